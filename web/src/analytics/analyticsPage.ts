// Everything the usage analytics reads from or does to the browser, in one
// place: the client and its tests work against this, the page hands in the
// real window.
import { onCLS, onINP, onLCP, onTTFB } from "web-vitals";
import { storageOf, type PageStorage } from "../state/pageStorage";
import type { SendChannel } from "./batchSender";
import { randomId } from "./randomId";

/** One report of a web performance metric. */
export interface WebMetric {
  name: string; // "LCP", "CLS", "INP" or "TTFB"
  value: number;
  id: string;
}

type Listeners = Pick<EventTarget, "addEventListener" | "removeEventListener">;

export interface AnalyticsPage extends SendChannel {
  /** The page's address now: history pushes change it. */
  address(): URL;
  readonly userAgent: string;
  readonly referrer: string;
  doNotTrack(): string | null;
  screenSize(): { width: number; height: number };
  /** Null when the browser refuses storage. */
  readonly localStorage: PageStorage | null;
  readonly sessionStorage: PageStorage | null;
  newId(): string;

  readonly window: Listeners;
  readonly document: Listeners & { readonly visibilityState: DocumentVisibilityState };
  readonly history: Pick<History, "pushState" | "replaceState">;
  /** Registers `report` for the four web metrics; there is no way to unregister. */
  watchWebMetrics(report: (metric: WebMetric) => void): void;
  /** The navigation's load-event end in milliseconds, when the load event has ended. */
  loadEventEnd(): number | null;
}

export function analyticsPageOf(page: Window): AnalyticsPage {
  return {
    address: () => new URL(page.location.href),
    userAgent: page.navigator.userAgent,
    referrer: page.document.referrer,
    doNotTrack: () => page.navigator.doNotTrack ?? (page as { doNotTrack?: string | null }).doNotTrack ?? null,
    screenSize: () => ({ width: page.screen.width, height: page.screen.height }),
    localStorage: storageOf(() => page.localStorage),
    sessionStorage: storageOf(() => page.sessionStorage),
    newId: () => randomId(page.crypto),
    sendBeacon: (url, body, type) => page.navigator.sendBeacon(url, new Blob([body], { type })),
    fetch: (url, init) => page.fetch(url, init),
    window: page,
    document: page.document,
    history: page.history,
    watchWebMetrics(report) {
      const forward = (metric: WebMetric) => report({ name: metric.name, value: metric.value, id: metric.id });
      onLCP(forward);
      onCLS(forward);
      onINP(forward);
      onTTFB(forward);
    },
    loadEventEnd() {
      const [navigation] = page.performance.getEntriesByType("navigation") as PerformanceNavigationTiming[];
      return navigation && navigation.loadEventEnd > 0 ? navigation.loadEventEnd : null;
    },
  };
}
