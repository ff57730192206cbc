// Where the page's main thread spends its time over a few refreshes: a V8 CPU
// profile through the DevTools Protocol, summed by function (self time).
// The page script is minified, so each function is also named by its place
// in the script (line:column); page_bench.mjs --page-build runs an
// unminified build instead, whose names can be read.
// The profiler's sample times are wall-clock times: on a loaded machine the
// shares are the reliable part, not the milliseconds.

const SAMPLING_INTERVAL_US = 100;

/** Profiles `page` while `during()` runs; resolves the functions by self time, longest first. */
export async function profileFunctions(context, page, during) {
  const cdp = await context.newCDPSession(page);
  try {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: SAMPLING_INTERVAL_US });
    await cdp.send("Profiler.start");
    await during();
    const { profile } = await cdp.send("Profiler.stop");
    return selfTimes(profile);
  } finally {
    await cdp.detach().catch(() => {});
  }
}

/** [{ name, place, ms }] from a Profiler.Profile, idle time left out. */
function selfTimes(profile) {
  const nodeById = new Map(profile.nodes.map((node) => [node.id, node]));
  const totals = new Map();
  profile.samples.forEach((id, index) => {
    const { functionName, url, lineNumber, columnNumber } = nodeById.get(id).callFrame;
    if (functionName === "(idle)") return;
    const file = url.slice(url.lastIndexOf("/") + 1);
    const place = file ? `${file}:${lineNumber + 1}:${columnNumber + 1}` : "";
    const key = `${functionName}\u0000${place}`;
    const entry = totals.get(key) ?? { name: functionName || "(anonymous)", place, ms: 0 };
    // A sample stands for the time until the next one.
    entry.ms += (profile.timeDeltas[index + 1] ?? SAMPLING_INTERVAL_US) / 1000;
    totals.set(key, entry);
  });
  return [...totals.values()].sort((a, b) => b.ms - a.ms);
}

const ANIMATION_WINDOW_MS = 20_000;

/**
 * The main thread's CPU time per second over a window as the page ships and
 * over one with prefers-reduced-motion (which the page's style sheet answers
 * by switching its animations off): what the animations cost.
 */
export async function animationCost(context, page) {
  const cdp = await context.newCDPSession(page);
  const cpuMsPerSecond = async () => {
    const taskSeconds = async () =>
      (await cdp.send("Performance.getMetrics")).metrics.find((metric) => metric.name === "TaskDuration").value;
    const before = await taskSeconds();
    await new Promise((resolve) => setTimeout(resolve, ANIMATION_WINDOW_MS));
    return ((await taskSeconds()) - before) * (1000 / (ANIMATION_WINDOW_MS / 1000));
  };
  try {
    await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
    const asShipped = await cpuMsPerSecond();
    await page.emulateMedia({ reducedMotion: "reduce" });
    const reducedMotion = await cpuMsPerSecond();
    return { asShipped, reducedMotion };
  } finally {
    await page.emulateMedia({ reducedMotion: null });
    await cdp.detach().catch(() => {});
  }
}
