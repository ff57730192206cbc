import type { DesktopNotification } from "../api/notifier";
import type { Alert, AlertNotice } from "../api/types";
import { NOTIFICATIONS_KEY, writeStored } from "./pageStorage";
import type { ConsoleSession } from "./session";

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
 * focused and the player has notifications on. An alert is new when the
 * world before this one did not hold it, so the first world after a load
 * brings nothing up, and an alert that arrived while notifications were off
 * or the window was focused stays quiet once it was on show: a refresh, a
 * reload or turning notifications on never brings an old one up again.
 * Returns the function that stops it.
 */
export function startAlertNotifications(session: ConsoleSession, focused: () => boolean): () => void {
  return session.store.subscribe((next, previous) => {
    const { notifier } = session;
    const world = next.world;
    const before = previous.world;
    if (!next.notificationsOn || notifier === null || focused()) return;
    if (world === null || before === null || world === before) return;
    const onShow = new Set(before.alerts.map(alertKey));
    for (const alert of world.alerts) {
      if (alert.resolved || onShow.has(alertKey(alert))) continue;
      const notice = world.alert_notices.find((candidate) => candidate.alert_id === alert.id);
      if (notice !== undefined) notifier.post(notificationOf(notice, alert));
    }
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
