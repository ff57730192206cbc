// Text forms shared by every view. Money is formatted with integer
// arithmetic only: a balance is a count of millionths that can reach 2^63,
// far beyond what a float divides exactly.

const MILLIONTHS_PER_CENT = 10_000n;

/** Millionths of a dollar as en-US dollars: "$1,234.57", "-$4.00". */
export function formatMoney(millionths: number | bigint): string {
  const amount = toWholeMillionths(millionths);
  if (amount === null) return "—";
  const negative = amount < 0n;
  const magnitude = negative ? -amount : amount;
  // Rounding the magnitude half up is rounding the amount half away from zero.
  const cents = (magnitude + MILLIONTHS_PER_CENT / 2n) / MILLIONTHS_PER_CENT;
  const dollars = groupThousands((cents / 100n).toString());
  const centDigits = (cents % 100n).toString().padStart(2, "0");
  return `${negative ? "-" : ""}$${dollars}.${centDigits}`;
}

function toWholeMillionths(value: number | bigint): bigint | null {
  if (typeof value === "bigint") return value;
  if (!Number.isFinite(value)) return null;
  // The core only sends integers; a fraction would be a foreign value, so it
  // is rounded like any other amount rather than rejected.
  const whole = value < 0 ? -Math.round(-value) : Math.round(value);
  return BigInt(whole);
}

function groupThousands(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ",");
}

/** Seconds as hours:minutes:seconds, "01:02:05"; hours are not capped at 99. */
export function formatClock(seconds: number): string {
  const total = Number.isFinite(seconds) ? Math.max(0, Math.floor(seconds)) : 0;
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor(total / 60) % 60;
  return [hours, minutes, total % 60].map(twoDigits).join(":");
}

function twoDigits(value: number): string {
  return String(value).padStart(2, "0");
}

/** An incident report id padded to three digits: 7 → "007", 1234 → "1234". */
export function formatIncidentNumber(id: number): string {
  return String(id).padStart(3, "0");
}

/**
 * The text to show for any failure: plain text as it is, else the message
 * it carries (an error's, or any object's; WebKit and the program reject
 * with either), else its text form.
 */
export function errorText(failure: unknown): string {
  if (typeof failure === "string") return failure;
  const message = (failure as { message?: unknown } | null | undefined)?.message;
  return String(message !== undefined ? message : failure);
}
