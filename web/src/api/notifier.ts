import type { VantorrShell } from "./shell";

/** One notification of the desktop: a title, a line under it, and the key that names it. */
export interface DesktopNotification {
  /** The same key posted twice replaces the first rather than adding a second. */
  key: string;
  title: string;
  body: string;
}

/**
 * How the page tells the player something while they work in another
 * window: through the desktop shell's notifications, or the browser's
 * Notification API once the player allowed it.
 */
export interface Notifier {
  /**
   * Asks for leave to notify, where that takes leave; resolves whether the
   * page may. A browser asks the player only from a click or a key press.
   */
  ask(): Promise<boolean>;
  post(notification: DesktopNotification): void;
}

export const SHELL_NOTIFY_OPERATION = "notification.send";

export function shellNotifier(shell: VantorrShell): Notifier {
  return {
    ask: async () => true,
    post: (notification) => {
      // A notification that does not get through costs only itself.
      shell.invoke(SHELL_NOTIFY_OPERATION, { ...notification }).catch(() => {});
    },
  };
}

type NotificationApi = Pick<typeof Notification, "permission" | "requestPermission"> &
  (new (title: string, options?: NotificationOptions) => Notification);

export function browserNotifier(api: NotificationApi): Notifier {
  return {
    ask: async () => {
      if (api.permission === "granted") return true;
      if (api.permission === "denied") return false;
      try {
        return (await api.requestPermission()) === "granted";
      } catch {
        return false;
      }
    },
    post: ({ key, title, body }) => {
      if (api.permission !== "granted") return;
      try {
        new api(title, { body, tag: key });
      } catch {
        // Some browsers allow notifications only from a service worker.
      }
    },
  };
}

/** The desktop shell's notifier, the browser's, or none where the browser has no Notification API. */
export function notifierOf(page: Window, shell: VantorrShell | null): Notifier | null {
  if (shell !== null) return shellNotifier(shell);
  const api = (page as Window & { Notification?: NotificationApi }).Notification;
  return api !== undefined ? browserNotifier(api) : null;
}
