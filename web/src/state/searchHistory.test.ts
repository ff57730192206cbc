import { describe, expect, it } from "vitest";
import { SEARCH_HISTORY_KEY, type PageStorage } from "./pageStorage";
import { HISTORY_LENGTH, readSearchHistory, withRecentQuery, writeSearchHistory } from "./searchHistory";

function memoryStorage(initial: Record<string, string> = {}): PageStorage & { items: Record<string, string> } {
  const items = { ...initial };
  return {
    items,
    getItem: (key) => items[key] ?? null,
    setItem: (key, value) => {
      items[key] = value;
    },
  };
}

const refusing: PageStorage = {
  getItem: () => {
    throw new Error("SecurityError");
  },
  setItem: () => {
    throw new Error("QuotaExceededError");
  },
};

describe("recent searches", () => {
  it("keeps the newest first, each query once, and at most twenty", () => {
    let history: string[] = [];
    for (const query of ["a = 1", "b = 2", "a = 1", "c = 3"]) history = withRecentQuery(history, query);
    expect(history).toEqual(["c = 3", "a = 1", "b = 2"]);
    for (let index = 0; index < 30; index += 1) history = withRecentQuery(history, `host = H-${index}`);
    expect(history).toHaveLength(HISTORY_LENGTH);
    expect(history[0]).toBe("host = H-29");
    expect(history.at(-1)).toBe("host = H-10");
  });

  it("round-trips through local storage under its own key", () => {
    const storage = memoryStorage();
    writeSearchHistory(storage, ["host = WEB-01", "user = deploy"]);
    expect(Object.keys(storage.items)).toEqual([SEARCH_HISTORY_KEY]);
    expect(readSearchHistory(storage)).toEqual(["host = WEB-01", "user = deploy"]);
  });

  it.each([
    ["no storage", null],
    ["storage that throws", refusing],
    ["nothing stored", memoryStorage()],
    ["text that is not JSON", memoryStorage({ [SEARCH_HISTORY_KEY]: "host = WEB-01" })],
    ["JSON that is not a list", memoryStorage({ [SEARCH_HISTORY_KEY]: '{"q":1}' })],
  ])("%s reads as no history", (_why, storage) => {
    expect(readSearchHistory(storage)).toEqual([]);
  });

  it("drops what no search could be when reading, and writing to refusing storage costs nothing", () => {
    const stored = JSON.stringify(["host = A", 7, "", "host = A", "user = b", ...Array(30).fill("x = y")]);
    expect(readSearchHistory(memoryStorage({ [SEARCH_HISTORY_KEY]: stored }))).toEqual(["host = A", "user = b", "x = y"]);
    expect(() => writeSearchHistory(refusing, ["host = A"])).not.toThrow();
  });
});
