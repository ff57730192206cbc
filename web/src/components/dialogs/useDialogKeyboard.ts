import { useLayoutEffect, useRef } from "preact/hooks";

// What Tab may land on inside a dialog, in document order. Controls that are
// only aria-disabled while an action is in flight stay in the set, so the
// focus never has to leave a button the player is on.
const FOCUSABLE = 'button:not(:disabled), select, input, textarea, [tabindex="0"]';

/** The focusable elements of the page's first dialog, looked up afresh each time: buttons enable and disable as cash changes. */
export function dialogFocusables(): { dialog: HTMLElement; items: HTMLElement[] } | null {
  const dialog = document.querySelector<HTMLElement>('[role="dialog"]');
  if (!dialog) return null;
  return { dialog, items: [...dialog.querySelectorAll<HTMLElement>(FOCUSABLE)] };
}

/**
 * The keyboard behaviour every dialog shares, active while any dialog is
 * open: the focus moves in, Tab and Shift+Tab wrap inside, Escape closes,
 * and the focus goes back to where the player was once all are closed.
 */
export function useDialogKeyboard(open: boolean, closeAll: () => void): void {
  // The latest close function, without re-arming the trap on every render.
  const close = useRef(closeAll);
  close.current = closeAll;

  // A layout effect runs before the browser paints, so a key pressed right
  // after opening already finds the focus inside.
  useLayoutEffect(() => {
    if (!open) return;
    const returnTo = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    dialogFocusables()?.items[0]?.focus();

    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.preventDefault();
        close.current();
      } else if (event.key === "Tab") {
        wrapTab(event);
      }
    };
    document.addEventListener("keydown", onKeyDown);
    return () => {
      document.removeEventListener("keydown", onKeyDown);
      if (returnTo?.isConnected) returnTo.focus();
    };
  }, [open]);
}

function wrapTab(event: KeyboardEvent): void {
  const found = dialogFocusables();
  if (!found || found.items.length === 0) return;
  const { dialog, items } = found;
  const first = items[0]!;
  const last = items[items.length - 1]!;
  const active = document.activeElement;
  // A control that became really disabled under the focus (a buy button
  // when cash drops) hands the focus to the page; bring it back in.
  const outside = !(active instanceof Node) || !dialog.contains(active);
  if (event.shiftKey ? outside || active === first : outside || active === last) {
    event.preventDefault();
    (event.shiftKey ? last : first).focus();
  }
}
