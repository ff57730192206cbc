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
  ])("names what is wrong with %j", (reply, reason) => {
    expect(readWorldView(reply)).toEqual({ ok: false, error: `The simulation sent an unreadable world: ${reason}` });
  });
});
