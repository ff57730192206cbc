import { WORLD_VIEW_FIELDS } from "@core/contract";
import { describe, expect, it } from "vitest";
import { makeWorld } from "../testing/world";
import { readWorldView } from "./replies";

describe("reading a world", () => {
  it("accepts a defender view", () => {
    const world = makeWorld();
    expect(readWorldView(world)).toEqual({ ok: true, value: world });
  });

  it.each([
    [[], "not an object"],
    [{ ...makeWorld(), cash: "12" }, '"cash" is not a number'],
    [{ ...makeWorld(), paused: 0 }, '"paused" is not true or false'],
    [{ ...makeWorld(), events: {} }, '"events" is not a list'],
    [{ ...makeWorld(), network: null }, '"network" is not an object'],
    [{ ...makeWorld(), detection: undefined }, '"detection" is not an object'],
    [{ ...makeWorld(), escalation: "calm" }, '"escalation" is not an object'],
  ])("names what is wrong with %j", (reply, reason) => {
    expect(readWorldView(reply)).toEqual({ ok: false, error: `The simulation sent an unreadable world: ${reason}` });
  });

  // The check follows the core's description of the view, so a key the core
  // adds is checked, and named, with no list on the page to update.
  it.each(WORLD_VIEW_FIELDS.filter(({ optional }) => !optional).map(({ key }) => key))("names a missing %s", (key) => {
    const reply: Record<string, unknown> = { ...makeWorld() };
    delete reply[key];
    const result = readWorldView(reply);
    expect(result.ok).toBe(false);
    expect(result.ok ? "" : result.error).toMatch(new RegExp(`^The simulation sent an unreadable world: "${key}" is not `));
  });
});
