import type { JSX } from "preact";

type ActionButtonProps = Omit<JSX.HTMLAttributes<HTMLButtonElement>, "disabled" | "onClick"> & {
  /** An action is in flight. */
  busy: boolean;
  /** Reasons besides `busy` that make the control unusable. */
  disabled?: boolean;
  onClick: () => void;
};

/**
 * A button that sends an action. While another action is in flight it is
 * marked unavailable (aria-disabled) but stays focusable and ignores clicks:
 * a really disabled button would drop the keyboard focus to the page, and
 * inside a dialog the next Tab would leave the dialog.
 */
export function ActionButton({ busy, disabled = false, onClick, children, ...rest }: ActionButtonProps) {
  return (
    <button
      type="button"
      {...rest}
      disabled={disabled}
      aria-disabled={busy && !disabled ? "true" : undefined}
      onClick={() => {
        if (!busy) onClick();
      }}
    >
      {children}
    </button>
  );
}
