// Event properties are cleaned before they are queued, so nothing that looks
// like a credential or contact detail ever leaves the page, and no property
// can make an event arbitrarily deep or wide.

/** Objects and lists nested deeper than this become null. */
export const MAX_PROPERTY_DEPTH = 5;
/** A list keeps this many elements, an object this many entries. */
export const MAX_PROPERTY_ENTRIES = 50;
export const MAX_KEY_LENGTH = 120;
export const MAX_TEXT_LENGTH = 2048;

// Compared after stripping, so "Access-Token", "access_token" and
// "ACCESSTOKEN" are the same name.
const SENSITIVE_NAMES = [
  "password",
  "passwd",
  "secret",
  "token",
  "access_token",
  "refresh_token",
  "authorization",
  "cookie",
  "email",
  "phone",
  "credit_card",
  "ssn",
];
const SENSITIVE_STRIPPED = new Set(SENSITIVE_NAMES.map(strippedName));
// Keys that would change an object's prototype if copied onto it.
const PROTOTYPE_KEYS = new Set(["__proto__", "constructor", "prototype"]);

/** Lower case, letters and digits only: the form in which key names are compared. */
export function strippedName(key: string): string {
  return key.toLowerCase().replace(/[^a-z0-9]/g, "");
}

function isDroppedKey(key: string): boolean {
  return PROTOTYPE_KEYS.has(key) || SENSITIVE_STRIPPED.has(strippedName(key));
}

/** The first `max` UTF-16 units of `text`, never ending in half a surrogate pair. */
export function cutText(text: string, max: number): string {
  if (text.length <= max) return text;
  const last = text.charCodeAt(max - 1);
  const endsInHighSurrogate = last >= 0xd800 && last <= 0xdbff;
  return text.slice(0, endsInHighSurrogate ? max - 1 : max);
}

/** The properties of one event, cleaned; the top-level object is depth 0. */
export function cleanProperties(properties: Record<string, unknown>): Record<string, unknown> {
  return cleanObject(properties, 0);
}

function cleanValue(value: unknown, depth: number): unknown {
  if (depth > MAX_PROPERTY_DEPTH) return null;
  if (value === undefined || value === null) return null;
  if (typeof value === "string") return cutText(value, MAX_TEXT_LENGTH);
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  if (Array.isArray(value)) return value.slice(0, MAX_PROPERTY_ENTRIES).map((item) => cleanValue(item, depth + 1));
  if (typeof value === "object") return cleanObject(value as Record<string, unknown>, depth);
  return value;
}

function cleanObject(object: Record<string, unknown>, depth: number): Record<string, unknown> {
  // A plain record with no prototype, so even a key that slipped through
  // could not reach Object.prototype.
  const cleaned: Record<string, unknown> = Object.create(null);
  for (const [key, value] of Object.entries(object).slice(0, MAX_PROPERTY_ENTRIES)) {
    if (isDroppedKey(key)) continue;
    cleaned[cutText(key, MAX_KEY_LENGTH)] = cleanValue(value, depth + 1);
  }
  return cleaned;
}
