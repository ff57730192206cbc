// Keyboard reach of the event table's filter buttons. They are left out of
// the Tab order, so the table (one Tab stop) hands the arrow keys to them:
// Down or Right from the table enters the top row, Left and Right move along
// a row, Up and Down to the nearest button of the row above or below, Home
// and End to the first and last row, Escape back to the table. Enter or
// Space on a button filters on its value like a click.

const BUTTON = "button.cell-filter";

export function moveCellFocus(event: KeyboardEvent): void {
  const table = event.currentTarget as HTMLElement;
  const focused = document.activeElement;
  const current = focused instanceof HTMLElement && focused.matches(BUTTON) ? focused : null;
  const target = current ? nextFrom(table, current, event.key) : entryPoint(table, event.key);
  if (target === undefined) return;
  event.preventDefault();
  target.focus();
}

function entryPoint(table: HTMLElement, key: string): HTMLElement | undefined {
  if (key !== "ArrowDown" && key !== "ArrowRight") return undefined;
  return table.querySelector<HTMLElement>(BUTTON) ?? undefined;
}

function nextFrom(table: HTMLElement, current: HTMLElement, key: string): HTMLElement | undefined {
  const row = current.closest("tr");
  if (!row) return undefined;
  const inRow = buttonsOf(row);
  const column = inRow.indexOf(current);
  switch (key) {
    case "ArrowLeft":
      return inRow[column - 1];
    case "ArrowRight":
      return inRow[column + 1];
    case "ArrowUp":
      return sameField(row.previousElementSibling, current, column);
    case "ArrowDown":
      return sameField(row.nextElementSibling, current, column);
    case "Home":
      return sameField(row.parentElement?.firstElementChild ?? null, current, column);
    case "End":
      return sameField(row.parentElement?.lastElementChild ?? null, current, column);
    case "Escape":
      return table;
    default:
      return undefined;
  }
}

function buttonsOf(row: Element): HTMLElement[] {
  return [...row.querySelectorAll<HTMLElement>(BUTTON)];
}

// Rows differ in which values are buttons (no user, say): the button of the
// same field, else the one at the same place, else the row's last.
function sameField(row: Element | null, current: HTMLElement, column: number): HTMLElement | undefined {
  if (!row) return undefined;
  const buttons = buttonsOf(row);
  const field = current.dataset.field;
  return buttons.find((button) => button.dataset.field === field) ?? buttons[Math.min(column, buttons.length - 1)];
}
