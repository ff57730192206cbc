import { describe, expect, it } from "vitest";
import { MapStorage } from "../testing/analyticsPage";
import { keepAnonymousId, storedVisit, storeVisit, VISIT_EXPIRY_MS, visitAt } from "./visits";

describe("the anonymous id", () => {
  it("is taken from local storage when there is one, and stored when there is none", () => {
    const storage = new MapStorage();
    expect(keepAnonymousId(storage, "vantorr", "first")).toBe("first");
    expect(storage.getItem("qv_anon_vantorr")).toBe("first");
    expect(keepAnonymousId(storage, "vantorr", "second")).toBe("first");
  });

  it("is fresh for every load when storage is refused", () => {
    expect(keepAnonymousId(null, "vantorr", "fresh")).toBe("fresh");
  });
});

describe("the stored visit", () => {
  it("survives a round trip under qv_session_<name>", () => {
    const storage = new MapStorage();
    storeVisit(storage, "vantorr", { id: "v1", at: 1000 });
    expect(storage.getItem("qv_session_vantorr")).toBe('{"id":"v1","at":1000}');
    expect(storedVisit(storage, "vantorr")).toEqual({ id: "v1", at: 1000 });
  });

  it.each(["not json", "null", "[]", '{"id":1,"at":1}', '{"id":"v","at":"1"}', '{"id":"v"}'])(
    "is ignored when stored as %s",
    (text) => {
      const storage = new MapStorage();
      storage.setItem("qv_session_vantorr", text);
      expect(storedVisit(storage, "vantorr")).toBeNull();
    },
  );
});

describe("which visit an event belongs to", () => {
  const newId = () => "new";

  it.each([
    ["no visit yet", null, 0, { visit: { id: "new", at: 0 }, started: true }],
    ["the same visit at exactly 30 minutes", { id: "v", at: 0 }, VISIT_EXPIRY_MS, { visit: { id: "v", at: VISIT_EXPIRY_MS }, started: false }],
    ["a new visit a millisecond later", { id: "v", at: 0 }, VISIT_EXPIRY_MS + 1, { visit: { id: "new", at: VISIT_EXPIRY_MS + 1 }, started: true }],
  ])("%s", (_, current, now, expected) => {
    expect(visitAt(current, now, newId)).toEqual(expected);
  });
});
