import { describe, expect, it, vi } from "vitest";
import type { DesktopNotification, Notifier } from "../api/notifier";
import type { Alert, AlertNotice, WorldView } from "../api/types";
import { fakeTransport } from "../testing/transport";
import { makeAlert, makeWorld } from "../testing/world";
import {
  NOTIFICATIONS_REFUSED_TEXT,
  setNotifications,
  startAlertNotifications,
} from "./alertNotifications";
import { NOTIFICATIONS_KEY } from "./pageStorage";
import { createConsoleSession } from "./session";

const alert = (id: number, fields: Partial<Alert> = {}) =>
  makeAlert({ id, tick: id * 100, host: "WEB-01", title: "Security advisory", resolved: false, ...fields });

const threat = (a: Alert): AlertNotice => ({
  alert_id: a.id,
  kind: "threat",
  host: a.host,
  answer: { label: `Patch ${a.host}`, action: { type: "patch", host: a.host } },
});
const detection = (a: Alert): AlertNotice => ({ alert_id: a.id, kind: "detection", host: a.host, answer: null });

/** A world with these alerts and, for each, its notice (a sample of the view's "alert_notices"). */
function worldWith(alerts: Alert[], notice: (a: Alert) => AlertNotice = threat): WorldView {
  return { ...makeWorld({ alerts }), alert_notices: alerts.map(notice) } as WorldView;
}

function setUp({ on = true, focused = false } = {}) {
  const posted: DesktopNotification[] = [];
  const notifier: Notifier = { ask: vi.fn(async () => true), post: (n) => posted.push(n) };
  const session = createConsoleSession(fakeTransport(), null, null, notifier);
  session.store.update({ notificationsOn: on });
  const focus = { now: focused };
  const stop = startAlertNotifications(session, () => focus.now);
  const show = (world: WorldView) => session.store.update({ world });
  return { session, posted, focus, stop, show, notifier };
}

describe("alert notifications", () => {
  it("notifies each new open alert once, naming the host and the answer, and never again across refreshes", () => {
    const { posted, show } = setUp();
    show(worldWith([alert(1)]));
    expect(posted).toEqual([]); // on show when the page came up: not new
    show(worldWith([alert(1), alert(2, { host: "WEB-02" })]));
    show(worldWith([alert(1), alert(2, { host: "WEB-02" })]));
    show(worldWith([alert(1), alert(2, { host: "WEB-02", resolved: true })]));
    expect(posted).toEqual([
      { key: "alert-2-200", title: "Threat on WEB-02: Security advisory", body: "Answer: Patch WEB-02" },
    ]);
  });

  it("names a detection by its title and host, with no answer to give", () => {
    const { posted, show } = setUp();
    show(worldWith([]));
    show(worldWith([alert(1, { title: "Credential stuffing" })], detection));
    expect(posted).toEqual([
      { key: "alert-1-100", title: "Credential stuffing on WEB-01", body: "Follow the evidence in the security console." },
    ]);
  });

  it.each([
    ["the window is focused", { focused: true }],
    ["notifications are off", { on: false }],
  ])("stays quiet while %s, and does not bring the alert up later", (_why, setting) => {
    const { posted, show, focus, session } = setUp(setting);
    show(worldWith([]));
    show(worldWith([alert(1)]));
    focus.now = false;
    session.store.update({ notificationsOn: true });
    show(worldWith([alert(1)]));
    expect(posted).toEqual([]);
  });

  it("tells a new run's alert from the old run's with the same id, and ignores a view without notices", () => {
    const { posted, show } = setUp();
    show(worldWith([alert(1, { tick: 900 })]));
    show(makeWorld({ alerts: [alert(1, { tick: 900 }), alert(2)] }));
    show(worldWith([alert(1, { tick: 40 })]));
    expect(posted.map((n) => n.key)).toEqual(["alert-1-40"]);
  });

  it("a reload does not repeat what was on show: the first world only counts as seen", () => {
    const first = setUp();
    first.show(worldWith([alert(1)]));
    first.stop();
    const reloaded = setUp();
    reloaded.show(worldWith([alert(1), alert(2)]));
    reloaded.show(worldWith([alert(1), alert(2)]));
    expect([...first.posted, ...reloaded.posted]).toEqual([]);
  });
});

describe("the Notifications switch", () => {
  function sessionWith(notifier: Notifier | null) {
    const stored = new Map<string, string>();
    const storage = { getItem: (key: string) => stored.get(key) ?? null, setItem: (key: string, value: string) => void stored.set(key, value) };
    return { session: createConsoleSession(fakeTransport(), storage, null, notifier), stored };
  }

  it("turns on once leave is given, and is remembered", async () => {
    const { session, stored } = sessionWith({ ask: async () => true, post: () => {} });
    await setNotifications(session, true);
    expect(session.store.get().notificationsOn).toBe(true);
    expect(stored.get(NOTIFICATIONS_KEY)).toBe("true");
    await setNotifications(session, false);
    expect(stored.get(NOTIFICATIONS_KEY)).toBe("false");
  });

  it.each([
    ["the player refuses", { ask: async () => false, post: () => {} }],
    ["the browser cannot notify", null],
  ])("stays off with a notice when %s", async (_why, notifier) => {
    const { session, stored } = sessionWith(notifier);
    await setNotifications(session, true);
    expect(session.store.get()).toMatchObject({ notificationsOn: false, notice: NOTIFICATIONS_REFUSED_TEXT });
    expect(stored.has(NOTIFICATIONS_KEY)).toBe(false);
  });
});
