import type { Action } from "../api/action";
import type { DesktopNotification } from "../api/notifier";
import type { Alert, WorldView } from "../api/types";
import { NOTIFICATIONS_KEY, writeStored } from "./pageStorage";
import type { ConsoleSession } from "./session";

/** The view's word on one of its alerts: a threat with the action that answers it, or a detection. */
export interface AlertNotice {
  alert_id: number;
  kind: "threat" | "detection";
  host: string;
  answer: null | { label: string; action: Action };
}

/** The view's notices; a view from a core without them has none. */
export function alertNoticesOf(world: WorldView): AlertNotice[] {
  const notices = (world as WorldView & { alert_notices?: unknown }).alert_notices;
  return Array.isArray(notices) ? (notices as AlertNotice[]) : [];
}

/**
 * An alert's name across refreshes and reloads. Ids start again with each
 * new run; the tick it was raised at tells a new run's alert 1 from the old
 * run's.
 */
const alertKey = (alert: Alert) => `alert-${alert.id}-${alert.tick}`;

export function notificationOf(notice: AlertNotice, alert: Alert): DesktopNotification {
  const title = notice.kind === "threat" ? `Threat on ${notice.host}: ${alert.title}` : `${alert.title} on ${notice.host}`;
  const body = notice.answer !== null ? `Answer: ${notice.answer.label}` : "Follow the evidence in the security console.";
  return { key: alertKey(alert), title, body };
}

/**
 * One notification per open alert that arrives while the page is not
 * focused and the player has notifications on. Alerts already on show when
 * the page gets its first world are not new; every alert is counted as
 * seen once it was on show, whether or not it was notified, so a refresh, a
 * reload or turning notifications on never brings an old one up again.
 * Returns the function that stops it.
 */
export function startAlertNotifications(session: ConsoleSession, focused: () => boolean): () => void {
  let seen: Set<string> | null = null;
  return session.store.subscribe((next, previous) => {
    const world = next.world;
    if (world === null || world === previous.world) return;
    const alerts = new Map(world.alerts.map((alert) => [alert.id, alert]));
    const arrived: DesktopNotification[] = [];
    const first = seen === null;
    seen ??= new Set();
    for (const notice of alertNoticesOf(world)) {
      const alert = alerts.get(notice.alert_id);
      if (alert === undefined || seen.has(alertKey(alert))) continue;
      seen.add(alertKey(alert));
      if (!first && !alert.resolved) arrived.push(notificationOf(notice, alert));
    }
    if (!next.notificationsOn || session.notifier === null || focused()) return;
    for (const notification of arrived) session.notifier.post(notification);
  });
}

/**
 * The field guide's "Notifications" switch. Turning it on asks for leave
 * first (the browser asks the player; this runs from their click), and
 * stays off when it is refused.
 */
export async function setNotifications(session: ConsoleSession, on: boolean): Promise<void> {
  if (on) {
    const allowed = session.notifier !== null && (await session.notifier.ask());
    if (!allowed) {
      session.store.update({ notice: NOTIFICATIONS_REFUSED_TEXT });
      return;
    }
  }
  writeStored(session.storage, NOTIFICATIONS_KEY, String(on));
  session.store.update({ notificationsOn: on });
}

export const NOTIFICATIONS_REFUSED_TEXT = "Notifications are not allowed in this browser: allow them for this page in its settings.";
