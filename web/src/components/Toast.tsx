import { Activity, X } from "lucide-preact";
import "./Toast.css";

export interface ToastProps {
  notice: string;
  connectionError: string;
  /** A notice with this text is a failure, shown in the error style. */
  windowFailure?: string;
  /** A notice with this text is data leaving the network, shown in the error style. */
  dataLossAlarm?: string;
  onDismiss: () => void;
}

/**
 * The notification: a lost connection wins over an action's notice. The
 * status region stays in the page while empty, so that screen readers, which
 * announce changes to a live region they already know, read each new text.
 */
export function Toast({ notice, connectionError, windowFailure = "", dataLossAlarm = "", onDismiss }: ToastProps) {
  const text = connectionError || notice;
  const classes = ["toast"];
  if (connectionError || (notice !== "" && (notice === windowFailure || notice === dataLossAlarm))) classes.push("toast-error");
  if (text === "") classes.push("toast-empty");
  return (
    <div class={classes.join(" ")} role="status">
      {text !== "" && (
        <>
          <Activity size={15} aria-hidden="true" />
          <span class="toast-text">{text}</span>
          <button type="button" aria-label="Dismiss notification" onClick={onDismiss}>
            <X size={14} aria-hidden="true" />
          </button>
        </>
      )}
    </div>
  );
}
