// UsageAnalytics, the client: records events into a bounded queue, sends
// them in batches (by beacon when the page goes away, by request otherwise),
// backs off while the endpoint fails, and keeps the visit and anonymous ids.
// Every failure stays in here: the console never notices the analytics.
import type { AnalyticsPage, WebMetric } from "./analyticsPage";
import type { UsageAnalyticsConfig } from "./analyticsConfig";
import { startAutomaticTracking } from "./automaticTracking";
import { batchBody, beaconBatch, nextSendDelayMs, postBatch } from "./batchSender";
import { cutText, MAX_TEXT_LENGTH } from "./cleanProperties";
import { nextBatch, queuedEvent, withEvent, withoutEvents, MAX_BATCH_EVENTS, type QueuedEvent } from "./eventQueue";
import { buildEventRecord, pageFacts, type PageFacts } from "./eventRecord";
import { keepAnonymousId, storedVisit, storeVisit, visitAt, type Visit } from "./visits";

const UTM_PARAMETERS = ["utm_source", "utm_medium", "utm_campaign", "utm_content", "utm_term"];
const MAX_UTM_LENGTH = 120;

export interface UsageAnalytics {
  start(config: UsageAnalyticsConfig): void;
  record(name: string, properties?: Record<string, unknown>, durationMs?: number): void;
  pageView(): void;
  /** Sends a batch now; in beacon form every waiting event goes, by as many beacons as it takes. */
  sendNow(form?: "request" | "beacon"): void;
  stop(): void;
  /** For tests and diagnostics. */
  queuedEventCount(): number;
}

/** Everything one run of the client knows; a new start makes a new run. */
interface Run {
  config: UsageAnalyticsConfig;
  facts: PageFacts;
  anonymousId: string;
  visit: Visit | null;
  queue: QueuedEvent[];
  /** Ids of the batch a request is carrying now; a beacon must not send them twice. */
  inFlight: Set<string>;
  consecutiveFailures: number;
  timer: ReturnType<typeof setTimeout> | undefined;
  lastViewPath: string;
  undoTracking: () => void;
}

export function createUsageAnalytics(page: AnalyticsPage): UsageAnalytics {
  let run: Run | null = null;

  function start(config: UsageAnalyticsConfig): void {
    stop();
    try {
      if (!config.projectKeyName || !config.projectKey) return;
      if (config.respectDoNotTrack && page.doNotTrack() === "1") return;
      const facts = pageFacts(page.userAgent, page.referrer);
      if (config.version !== undefined) facts.version = config.version;
      run = {
        config,
        facts,
        anonymousId: keepAnonymousId(page.localStorage, config.projectKeyName, page.newId()),
        visit: storedVisit(page.sessionStorage, config.projectKeyName),
        queue: [],
        inFlight: new Set(),
        consecutiveFailures: 0,
        timer: undefined,
        lastViewPath: "",
        undoTracking: () => {},
      };
      if (config.automaticTracking) {
        pageView();
        run.undoTracking = startAutomaticTracking(page, trackingHandlers());
      }
    } catch {
      stop();
    }
  }

  function trackingHandlers() {
    return {
      pathMayHaveChanged: () => {
        if (run && run.config.viewPath() !== run.lastViewPath) pageView();
      },
      metric: (metric: WebMetric) =>
        record("performance", { metric: metric.name, value: metric.value, metric_id: metric.id }, metric.value),
      pageLoad: (milliseconds: number) =>
        record("performance", { metric: "page_load", value: milliseconds }, milliseconds),
      error: (error: Error) =>
        record("error", { name: error.name, message: error.message, stack: cutText(error.stack ?? "", MAX_TEXT_LENGTH) }),
      hidden: () => sendNow("beacon"),
      unloading: () => {
        record("session_end");
        sendNow("beacon");
      },
    };
  }

  function record(name: string, properties: Record<string, unknown> = {}, durationMs?: number): void {
    const current = run;
    if (!current) return;
    try {
      const now = Date.now();
      const { visit, started } = visitAt(current.visit, now, page.newId);
      current.visit = visit;
      storeVisit(page.sessionStorage, current.config.projectKeyName, visit);
      // A new visit announces itself just before the event that began it.
      if (started) enqueue(current, "session_start", {}, undefined, now);
      enqueue(current, name, properties, durationMs, now);
      afterRecording(current);
    } catch {
      // An event that cannot be encoded is lost; nothing else is.
    }
  }

  function enqueue(
    current: Run,
    name: string,
    properties: Record<string, unknown>,
    durationMs: number | undefined,
    now: number,
  ): void {
    const sessionId = current.visit?.id ?? "";
    const input = { id: page.newId(), name, properties, durationMs, sessionId, anonymousId: current.anonymousId };
    const event = queuedEvent(buildEventRecord({ ...input, path: current.config.viewPath(), now }, current.facts));
    if (event) current.queue = withEvent(current.queue, event);
  }

  // A full batch goes at once, unless the endpoint is failing: then it waits
  // for the backed-off send, or every new event would cost a request.
  function afterRecording(current: Run): void {
    const fullBatchWaiting = current.queue.length >= MAX_BATCH_EVENTS;
    if (fullBatchWaiting && current.consecutiveFailures === 0) {
      sendNow();
      return;
    }
    if (current.timer === undefined) schedule(current, current.config.batchIntervalMs);
  }

  function schedule(current: Run, delayMs: number): void {
    clearTimeout(current.timer);
    current.timer = setTimeout(() => {
      current.timer = undefined;
      sendNow();
    }, delayMs);
  }

  function pageView(): void {
    const current = run;
    if (!current) return;
    try {
      const address = page.address();
      const screen = page.screenSize();
      const properties: Record<string, unknown> = {
        hostname: address.hostname,
        screen_width: screen.width,
        screen_height: screen.height,
      };
      for (const name of UTM_PARAMETERS) {
        const value = address.searchParams.get(name);
        if (value !== null) properties[name] = cutText(value, MAX_UTM_LENGTH);
      }
      current.lastViewPath = current.config.viewPath();
      record("page_view", properties);
    } catch {
      // absorbed like every other recording failure
    }
  }

  function sendNow(form: "request" | "beacon" = "request"): void {
    const current = run;
    if (!current || current.queue.length === 0) return;
    try {
      if (form === "beacon") {
        sendByBeacons(current);
      } else if (current.inFlight.size === 0) {
        clearTimeout(current.timer);
        current.timer = undefined;
        void sendByRequest(current, nextBatch(current.queue));
      }
    } catch {
      // The events stay queued for the next send.
    }
  }

  // The page may be going away: everything waiting goes now, in as many
  // beacons as it takes, so the closing "session_end" is never left behind
  // a full queue. Events a request is already carrying are not sent twice.
  function sendByBeacons(current: Run): void {
    for (;;) {
      const batch = nextBatch(current.queue, current.inFlight);
      if (batch.length === 0) return;
      const body = batchBody(current.config.projectKeyName, current.config.projectKey, batch);
      if (!beaconBatch(page, current.config.endpoint, body)) {
        // Refused (the browser's beacon quota is spent): a request may still go.
        if (current.inFlight.size === 0) {
          clearTimeout(current.timer);
          current.timer = undefined;
          void sendByRequest(current, batch);
        }
        return;
      }
      current.queue = withoutEvents(current.queue, batch);
    }
  }

  async function sendByRequest(current: Run, batch: QueuedEvent[]): Promise<void> {
    for (const event of batch) current.inFlight.add(event.id);
    const body = batchBody(current.config.projectKeyName, current.config.projectKey, batch);
    const outcome = await postBatch(page, current.config.endpoint, body);
    current.inFlight.clear();
    if (run !== current) return; // stopped meanwhile: the queue is gone
    if (outcome === "failed") {
      current.consecutiveFailures += 1;
    } else {
      // A refused batch would be refused again: it is dropped, not retried.
      current.queue = withoutEvents(current.queue, batch);
      current.consecutiveFailures = 0;
    }
    if (current.queue.length > 0) schedule(current, nextSendDelayMs(current.consecutiveFailures));
  }

  function stop(): void {
    const current = run;
    run = null;
    if (!current) return;
    clearTimeout(current.timer);
    current.queue = [];
    try {
      current.undoTracking();
    } catch {
      // The hooks were ours; a page that replaced them keeps its own.
    }
  }

  return { start, record, pageView, sendNow, stop, queuedEventCount: () => run?.queue.length ?? 0 };
}
