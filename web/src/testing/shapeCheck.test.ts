import { checkShape, variantsOf } from "./shapeCheck";
import { readShape } from "./typeShape";

// The checker behind the view types test, on a small declaration with each
// kind of type the view uses: a drift of each kind must name its path.
const SOURCE = `
type Kind = "quiet" | "loud";
interface Item { kind: Kind; note: string | null; done: boolean; extra?: number }
export interface Root { count: number; items: Item[]; tags: string[]; flag: boolean | null }
`;
const shape = readShape("/fixture/root.ts", SOURCE, "Root");

const item = { kind: "quiet", note: null, done: false };
const root = { count: 1, items: [item], tags: ["a"], flag: null };

describe("checkShape", () => {
  it.each<[why: string, value: unknown, mismatches: string[]]>([
    ["JSON as declared", root, []],
    ["an optional key present", { ...root, items: [{ ...item, extra: 3 }] }, []],
    ["a number where a string is declared", { ...root, tags: [7] }, ["root.tags[0]: expected a string, found 7"]],
    [
      "a key renamed in the JSON",
      { ...root, items: [item, { kind: "loud", note: "x", finished: true }] },
      ["root.items[1].done: missing (declared in Item)", "root.items[1].finished: not declared in Item"],
    ],
    [
      "a value outside a union of literals",
      { ...root, items: [{ ...item, kind: "silent" }] },
      ['root.items[0].kind: expected Kind, found "silent"'],
    ],
    ["null where the type has no null", { ...root, count: null }, ["root.count: expected a number, found null"]],
    ["an object where a list is declared", { ...root, items: {} }, ["root.items: expected a list, found an object"]],
    ["not an object at all", [], ["root: expected Root, found a list"]],
  ])("%s", (_, value, mismatches) => {
    expect(checkShape(shape, value, "root").mismatches).toEqual(mismatches);
  });

  it("stops listing after twenty mismatches", () => {
    const tags = Array.from({ length: 50 }, (_, index) => index);
    expect(checkShape(shape, { ...root, tags }, "root").mismatches).toHaveLength(20);
  });
});

describe("variants", () => {
  it("names every option of every union and every list, and records the ones a value shows", () => {
    expect([...variantsOf(shape, "root")].sort()).toEqual([
      "Item.kind: \"loud\"",
      "Item.kind: \"quiet\"",
      "Item.note: null",
      "Item.note: string",
      "Root.flag: boolean",
      "Root.flag: null",
      "Root.items: not empty",
      "Root.tags: not empty",
    ]);
    expect([...checkShape(shape, { ...root, tags: [] }, "root").variants].sort()).toEqual([
      "Item.kind: \"quiet\"",
      "Item.note: null",
      "Root.flag: null",
      "Root.items: not empty",
    ]);
  });
});

describe("readShape", () => {
  it.each([
    ["a method", "export interface Root { run(): void }", "a JSON value cannot have the type () => void"],
    ["any", "export interface Root { loose: any }", "a JSON value cannot have the type any"],
    ["a missing type", "export interface Other { count: number }", "/fixture/root.ts declares no type Root"],
  ])("refuses %s", (_, source, message) => {
    expect(() => readShape("/fixture/root.ts", source, "Root")).toThrow(message);
  });
});
