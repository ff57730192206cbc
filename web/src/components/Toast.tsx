import { Activity, X } from "lucide-preact";
import "./Toast.css";

export interface ToastProps {
  notice: string;
  connectionError: string;
  onDismiss: () => void;
}

/** The notification: a lost connection wins over an action's notice. */
export function Toast({ notice, connectionError, onDismiss }: ToastProps) {
  const text = connectionError || notice;
  if (text === "") return null;
  return (
    <div class={connectionError ? "toast toast-error" : "toast"} role="status">
      <Activity size={15} />
      <span class="toast-text">{text}</span>
      <button type="button" aria-label="Dismiss notification" onClick={onDismiss}>
        <X size={14} />
      </button>
    </div>
  );
}
