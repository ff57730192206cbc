// A browser for the usage-analytics tests: storage in maps, a beacon and a
// fetch that record what they were given and answer as the test says, event
// targets the test can fire, and a history that moves the address.
import type { AnalyticsPage, WebMetric } from "../analytics/analyticsPage";
import type { PageStorage } from "../state/pageStorage";

export const CHROME_ON_LINUX =
  "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";

export class MapStorage implements PageStorage {
  readonly items = new Map<string, string>();
  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    this.items.set(key, value);
  }
}

/** How the fake endpoint answers one request: a status, a network failure, or never (until aborted). */
export type FakeAnswer = number | "network failure" | "no answer";

export interface SentBatch {
  via: "beacon" | "request";
  url: string;
  body: { projectKey: string; key: string; events: Record<string, unknown>[] };
  /** The beacon's content type; a request's is in `init`. */
  type?: string;
  init?: RequestInit;
}

export interface FakeAnalyticsPage extends AnalyticsPage {
  /** Targets the test fires events at. */
  readonly window: EventTarget;
  readonly document: EventTarget & { readonly visibilityState: DocumentVisibilityState };
  /** Every batch handed to the beacon or to fetch, decoded, in order. */
  sent: SentBatch[];
  /** Answers for the coming requests, first to last; 200 once they run out. */
  answers: FakeAnswer[];
  /** Whether the beacon facility takes what it is given. */
  acceptBeacons: boolean;
  doNotTrackValue: string | null;
  visibility: DocumentVisibilityState;
  local: MapStorage;
  session: MapStorage;
  metricReporters: ((metric: WebMetric) => void)[];
  loadEnd: number | null;
  /** Events of every batch sent so far, in order. */
  sentEvents(): Record<string, unknown>[];
}

export function fakeAnalyticsPage(options: { href?: string; userAgent?: string; referrer?: string } = {}) {
  let address = new URL(options.href ?? "http://127.0.0.1:7430/");
  let ids = 0;
  const local = new MapStorage();
  const session = new MapStorage();
  const windowTarget = new EventTarget();
  const documentTarget = new EventTarget();
  const moveTo = (url?: string | URL | null) => {
    if (url !== undefined && url !== null) address = new URL(url, address);
  };

  const page: FakeAnalyticsPage = {
    sent: [],
    answers: [],
    acceptBeacons: true,
    doNotTrackValue: null,
    visibility: "visible",
    local,
    session,
    metricReporters: [],
    loadEnd: null,
    sentEvents: () => page.sent.flatMap((batch) => batch.body.events),

    address: () => new URL(address),
    userAgent: options.userAgent ?? CHROME_ON_LINUX,
    referrer: options.referrer ?? "",
    doNotTrack: () => page.doNotTrackValue,
    screenSize: () => ({ width: 1920, height: 1080 }),
    localStorage: local,
    sessionStorage: session,
    newId: () => `00000000-0000-4000-8000-${String(++ids).padStart(12, "0")}`,
    sendBeacon(url, body, type) {
      if (!page.acceptBeacons) return false;
      page.sent.push({ via: "beacon", url, body: JSON.parse(body), type });
      return true;
    },
    fetch(url, init) {
      page.sent.push({ via: "request", url, body: JSON.parse(String(init.body)), init });
      return answer(page.answers.shift() ?? 200, init.signal);
    },
    window: windowTarget,
    document: Object.defineProperty(documentTarget, "visibilityState", { get: () => page.visibility }) as EventTarget & {
      readonly visibilityState: DocumentVisibilityState;
    },
    history: {
      pushState: (_data: unknown, _unused: string, url?: string | URL | null) => moveTo(url),
      replaceState: (_data: unknown, _unused: string, url?: string | URL | null) => moveTo(url),
    },
    watchWebMetrics: (report) => void page.metricReporters.push(report),
    loadEventEnd: () => page.loadEnd,
  };
  return page;
}

function answer(answer: FakeAnswer, signal: AbortSignal | null | undefined): Promise<{ status: number }> {
  if (typeof answer === "number") return Promise.resolve({ status: answer });
  if (answer === "network failure") return Promise.reject(new TypeError("Failed to fetch"));
  return new Promise((_resolve, reject) => {
    signal?.addEventListener("abort", () => reject(new DOMException("The operation was aborted.", "AbortError")));
  });
}
