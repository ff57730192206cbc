// Frameless window dragging: a press on an element marked
// data-vantorr-drag-region moves the window, a double press toggles
// maximise. Buttons, links and fields inside a region keep working as
// controls.

const controls =
  'button, a[href], input, select, textarea, label, [contenteditable=""], [contenteditable="true"], [role="button"]';

/** Whether a press on `target` moves the window rather than reaching a control. */
export function startsDrag(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  const region = target.closest("[data-vantorr-drag-region]");
  if (!region) return false;
  const control = target.closest(controls);
  return !(control && region.contains(control));
}

/**
 * The window operation of the `detail`-th press in a row on a drag region:
 * the first moves the window, the second toggles maximise, later ones do
 * nothing (a triple press must not toggle it back).
 */
export function operationForPress(detail: number): string | null {
  if (detail === 2) return "window.toggle_maximize";
  return detail < 2 ? "window.start_dragging" : null;
}

/**
 * Listens for presses on `page` before the page's own handlers see them. A
 * press on a drag region never starts a text selection or a focus change;
 * its operation is sent through `invoke` and a refusal is left unsaid (the
 * window simply does not move).
 */
export function installDragRegions(page: Window, invoke: (command: string) => Promise<unknown>): void {
  page.addEventListener(
    "mousedown",
    (event) => {
      if (event.button !== 0 || !startsDrag(event.target)) return;
      event.preventDefault();
      const operation = operationForPress(event.detail);
      if (operation) invoke(operation).catch(() => {});
    },
    true,
  );
}
