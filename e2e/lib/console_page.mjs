// Steps on the console page that several suites take the same way, by the
// roles and texts a player sees.
import assert from "node:assert/strict";

/** The event table's body rows as [event, asset, source], top to bottom. */
export function tableRows(page) {
  return page
    .getByRole("region", { name: "Security event logs" })
    .locator("tbody")
    .getByRole("row")
    .evaluateAll((rows) => rows.map((row) => [...row.cells].slice(1).map((cell) => cell.firstChild?.textContent ?? "")));
}

/** Waits until the table shows exactly `events` (the core's answer, oldest first). */
export async function waitForRows(page, events) {
  const expected = [...events].reverse().map((event) => [event.event, event.host, event.source_ip]);
  await page.waitForFunction(
    (count) => document.querySelectorAll('[aria-label="Security event logs"] tbody tr').length === count,
    expected.length,
    { timeout: 10_000 },
  );
  assert.deepEqual(await tableRows(page), expected);
}

/** Opens the console tab whose caption starts with `caption`, and waits until it shows as the one open. */
export async function showTab(page, caption) {
  await page.getByRole("button", { name: new RegExp(`^${caption}`) }).click();
  await page.getByRole("button", { name: new RegExp(`^${caption}`), pressed: true }).waitFor();
}

/**
 * The window's blur and the pointer leaving, sent to the page as a browser
 * sends them when the player moves to another window (headless Chromium
 * counts every page as focused and never moves the pointer away).
 */
export async function leaveThePage(page) {
  await page.evaluate(() => {
    window.dispatchEvent(new FocusEvent("blur"));
    document.body.dispatchEvent(new PointerEvent("pointerout", { bubbles: true, relatedTarget: null }));
  });
}
