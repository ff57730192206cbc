// One usage event as it is queued and sent: what happened, in which visit of
// which anonymous browser, where in the console, and on what kind of device.
import { cleanProperties, cutText } from "./cleanProperties";

export const MAX_EVENT_NAME_LENGTH = 120;
/** A duration above a day is a clock fault, not a measurement. */
export const MAX_DURATION_MS = 86_400_000;

export type DeviceType = "desktop" | "mobile" | "tablet";
export type BrowserName = "Edge" | "Firefox" | "Chrome" | "Safari" | "Other";
export type OperatingSystem = "iOS" | "Android" | "Windows" | "macOS" | "Linux" | "Other";

/** The JSON object sent for one event, keys in the order they are written. */
export interface EventRecord {
  id: string;
  event: string;
  sessionId: string;
  anonymousId: string;
  userId?: string;
  timestamp: string;
  properties: Record<string, unknown>;
  path: string;
  referrer: string;
  deviceType: DeviceType;
  browser: BrowserName;
  operatingSystem: OperatingSystem;
  version?: string;
  durationMs?: number;
}

/** What stays the same for every event of one page load. */
export interface PageFacts {
  referrer: string;
  deviceType: DeviceType;
  browser: BrowserName;
  operatingSystem: OperatingSystem;
  version?: string;
}

/** One event as the client asks for it, with the visit it belongs to. */
export interface EventInput {
  id: string;
  name: string;
  properties: Record<string, unknown>;
  durationMs?: number | undefined;
  sessionId: string;
  anonymousId: string;
  path: string;
  now: number;
}

export function buildEventRecord(input: EventInput, page: PageFacts): EventRecord {
  const record: EventRecord = {
    id: input.id,
    event: cutText(input.name, MAX_EVENT_NAME_LENGTH),
    sessionId: input.sessionId,
    anonymousId: input.anonymousId,
    timestamp: new Date(input.now).toISOString(),
    properties: cleanProperties(input.properties),
    path: input.path,
    referrer: page.referrer,
    deviceType: page.deviceType,
    browser: page.browser,
    operatingSystem: page.operatingSystem,
  };
  if (page.version !== undefined) record.version = page.version;
  const duration = input.durationMs;
  if (typeof duration === "number" && Number.isFinite(duration) && duration >= 0) {
    record.durationMs = Math.min(duration, MAX_DURATION_MS);
  }
  return record;
}

export function pageFacts(userAgent: string, documentReferrer: string): PageFacts {
  return {
    referrer: referrerWithoutQuery(documentReferrer),
    deviceType: deviceTypeOf(userAgent),
    browser: browserOf(userAgent),
    operatingSystem: operatingSystemOf(userAgent),
  };
}

/** Origin and path only: a referrer's query or fragment may carry someone's token. */
export function referrerWithoutQuery(referrer: string): string {
  if (referrer === "") return "";
  try {
    const url = new URL(referrer);
    return url.origin + url.pathname;
  } catch {
    return "";
  }
}

export function deviceTypeOf(userAgent: string): DeviceType {
  if (/ipad|tablet/i.test(userAgent)) return "tablet";
  if (/mobi|android/i.test(userAgent)) return "mobile";
  return "desktop";
}

// First match wins: Edge's text also names Chrome and Safari, Chrome's names Safari.
const BROWSERS: [string, BrowserName][] = [
  ["Edg/", "Edge"],
  ["Firefox/", "Firefox"],
  ["Chrome/", "Chrome"],
  ["Safari/", "Safari"],
];

export function browserOf(userAgent: string): BrowserName {
  return BROWSERS.find(([marker]) => userAgent.includes(marker))?.[1] ?? "Other";
}

// First match wins: iPhone texts say "like Mac OS X", Android texts say "Linux".
const SYSTEMS: [RegExp, OperatingSystem][] = [
  [/iPhone|iPad/, "iOS"],
  [/Android/, "Android"],
  [/Windows/, "Windows"],
  [/Mac/, "macOS"],
  [/Linux/, "Linux"],
];

export function operatingSystemOf(userAgent: string): OperatingSystem {
  return SYSTEMS.find(([pattern]) => pattern.test(userAgent))?.[1] ?? "Other";
}
