// The page left alone for a while, watched through the Chrome DevTools
// Protocol: the main thread's time per minute (Performance.getMetrics), and
// after a full collection at the start and after every minute the JS heap
// and the counts of DOM nodes and event listeners (which live outside the JS
// heap, so a page that leaks elements would not show in it).
// The collection runs between two minutes' windows, so its own time is not
// counted as the page's.
//
// The main thread's time is read twice: as CPU time (thread ticks), the work
// the page made, and as wall-clock task time, which on a shared machine also
// holds the time the thread waited for a core in the middle of a task.

const MINUTE_MS = 60_000;

async function metricValues(session) {
  const { metrics } = await session.send("Performance.getMetrics");
  return (name) => metrics.find((metric) => metric.name === name)?.value ?? NaN;
}

/** Sums of the main thread's work so far, in milliseconds, and the style recalculations (about one per frame). */
async function mainThreadTotals(session) {
  const value = await metricValues(session);
  return {
    task: 1000 * value("TaskDuration"),
    script: 1000 * value("ScriptDuration"),
    styleAndLayout: 1000 * (value("RecalcStyleDuration") + value("LayoutDuration")),
    styleRecalcs: value("RecalcStyleCount"),
  };
}

/** What the page holds after a full garbage collection: { heap (bytes), nodes, listeners }. */
async function heldAfterCollection(session) {
  await session.send("HeapProfiler.collectGarbage");
  const { usedSize } = await session.send("Runtime.getHeapUsage");
  const value = await metricValues(session);
  return { heap: usedSize, nodes: value("Nodes"), listeners: value("JSEventListeners") };
}

/**
 * Watches `page` for `minutes` (a fraction is allowed; it is one window).
 * Resolves { start, held[], windows[] }: what the page holds at the start and
 * after each window (heldAfterCollection), and per window { minutes, cpu:
 * {task, script, styleAndLayout}, wallTask } in ms and styleRecalcs.
 * `onWindow(window, held)` hears each one.
 */
export async function watchIdlePage(context, page, minutes, onWindow = () => {}) {
  const cpuSession = await context.newCDPSession(page);
  const wallSession = await context.newCDPSession(page);
  try {
    await cpuSession.send("Performance.enable", { timeDomain: "threadTicks" });
    await wallSession.send("Performance.enable", { timeDomain: "timeTicks" });
    const start = await heldAfterCollection(cpuSession);
    const held = [];
    const windows = [];
    for (let left = minutes; left > 0; left -= 1) {
      const span = Math.min(1, left);
      const cpuBefore = await mainThreadTotals(cpuSession);
      const wallBefore = await mainThreadTotals(wallSession);
      await new Promise((resolve) => setTimeout(resolve, span * MINUTE_MS));
      const cpuAfter = await mainThreadTotals(cpuSession);
      const wallAfter = await mainThreadTotals(wallSession);
      const window = {
        minutes: span,
        cpu: {
          task: cpuAfter.task - cpuBefore.task,
          script: cpuAfter.script - cpuBefore.script,
          styleAndLayout: cpuAfter.styleAndLayout - cpuBefore.styleAndLayout,
        },
        wallTask: wallAfter.task - wallBefore.task,
        styleRecalcs: cpuAfter.styleRecalcs - cpuBefore.styleRecalcs,
      };
      windows.push(window);
      held.push(await heldAfterCollection(cpuSession));
      onWindow(window, held.at(-1));
    }
    return { start, held, windows };
  } finally {
    await cpuSession.detach().catch(() => {});
    await wallSession.detach().catch(() => {});
  }
}
