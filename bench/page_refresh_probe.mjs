// Times each refresh of a page from outside the page's own code. Installed
// with page.addInitScript, so it runs before the page's scripts; the page
// itself ships no timing code.
//
// It wraps window.fetch for GET /api/state and, for every answer, records:
//   started     the page asked for the world
//   received    the whole body is in the page (read as text by the probe)
//   parseStart  the page called response.json() (the probe parses the text).
//               Without the probe, json() reads, decodes and parses in one
//               go; here the reading and decoding count as the receive, and
//               JSON.parse as the page's work.
//   parsed      JSON.parse is done and the value goes back to the page
//   rendered    the page's render and commit are done. Everything the page
//               does with a new world runs in microtasks of the task that
//               parsed it (Preact renders in a microtask), a handful of hops
//               deep, so a chain of MICROTASK_HOPS hops queued when the value
//               goes back ends after them, in the same task: no timer or
//               rendering frame of the browser can get in between.
//   laidOut     style and layout of the new DOM are done, forced at once by
//               reading a layout property; the next frame would do this work
//               anyway, so it is moved, not added.
//   lateCommit  the DOM still changed after `rendered` in the same task (a
//               mutation observer saw it), so the chain was too short and
//               `rendered` too early; the bench counts these.
//   number      the refresh's number; every time above is also stamped into
//               a DevTools trace, when one runs, as "page-bench <number>
//               <mark>" (console.timeStamp), for the main thread's own CPU
//               time at each (see page_trace_stamps.mjs)
//   waiting, transfer  Resource Timing's request→first byte and first
//               byte→last byte of the same request;
//   handover    Resource Timing's last byte→`received`: the body decoded to
//               text and the main thread free to take it.
//
// Samples wait in the page until taken (window.__refreshProbe.take()), and at
// most LIMIT of them are kept, so a long run cannot grow the page's heap
// through the probe. The resource timing buffer is cleared after each answer
// for the same reason.
export function installRefreshProbe() {
  const LIMIT = 1000;
  const MICROTASK_HOPS = 200;
  const STATE_PATH = "/api/state";
  const samples = [];
  const pageFetch = window.fetch;
  let refreshes = 0;
  const stamp = (number, mark) => console.timeStamp(`page-bench ${number} ${mark}`);

  let lastMutation = 0;
  new MutationObserver(() => (lastMutation = performance.now())).observe(document, {
    subtree: true,
    childList: true,
    attributes: true,
    characterData: true,
  });

  const afterMicrotasks = (callback) => {
    let left = MICROTASK_HOPS;
    const hop = () => (--left > 0 ? queueMicrotask(hop) : callback());
    queueMicrotask(hop);
  };

  const isStateRequest = (input, init) => {
    const request = input instanceof Request ? input : null;
    const url = new URL(request ? request.url : String(input), location.href);
    const method = (init?.method ?? request?.method ?? "GET").toUpperCase();
    return url.origin === location.origin && url.pathname === STATE_PATH && method === "GET" ? url.href : null;
  };

  const transferTimes = (href, received) => {
    const entry = performance.getEntriesByName(href, "resource").at(-1);
    performance.clearResourceTimings();
    if (!entry || entry.responseStart === 0) return { waiting: NaN, transfer: NaN, handover: NaN };
    return {
      waiting: entry.responseStart - entry.requestStart,
      transfer: entry.responseEnd - entry.responseStart,
      handover: received - entry.responseEnd,
    };
  };

  window.fetch = async function probedFetch(input, init) {
    const href = isStateRequest(input, init);
    if (href === null) return pageFetch.call(this, input, init);

    refreshes += 1;
    const number = refreshes;
    stamp(number, "started");
    const started = performance.now();
    const response = await pageFetch.call(this, input, init);
    const text = await response.text();
    const received = performance.now();
    stamp(number, "received");

    // The body is spent; the page's response.json() now parses the text read
    // above. An own property shadows Response.prototype.json, so the page
    // keeps the browser's own Response (no copy of the 1.2 MB body).
    response.json = async () => {
      stamp(number, "parseStart");
      const parseStart = performance.now();
      const value = JSON.parse(text);
      const parsed = performance.now();
      stamp(number, "parsed");
      afterMicrotasks(() => {
        const rendered = performance.now();
        stamp(number, "rendered");
        void document.documentElement.offsetHeight;
        const laidOut = performance.now();
        stamp(number, "laidOut");
        afterMicrotasks(() => {
          if (samples.length >= LIMIT) return;
          samples.push({
            number,
            started,
            received,
            parseStart,
            parsed,
            rendered,
            laidOut,
            lateCommit: lastMutation > rendered,
            bytes: text.length,
            ...transferTimes(href, received),
          });
        });
      });
      return value;
    };
    return response;
  };

  Object.defineProperty(window, "__refreshProbe", {
    value: Object.freeze({ take: () => samples.splice(0) }),
  });
}
