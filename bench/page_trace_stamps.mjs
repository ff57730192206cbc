// The main thread's CPU time at each mark the refresh probe stamps, read from
// a DevTools trace. On a machine shared with other work the wall clock
// (performance.now) also counts the time the thread waited for a core; the
// trace's thread time ("tts") counts only the time it ran.

const STAMP = /^page-bench (\d+) (\w+)$/;

/**
 * Traces `page` while `during()` runs; resolves { result, cpuMs(number, from, to) }:
 * the main thread's CPU time between two marks of one refresh in ms (NaN when
 * either stamp is missing from the trace).
 */
export async function traceStamps(context, page, during) {
  const cdp = await context.newCDPSession(page);
  const stamps = new Map();
  cdp.on("Tracing.dataCollected", ({ value }) => {
    for (const event of value) {
      const match = event.name === "TimeStamp" && STAMP.exec(event.args?.data?.message ?? "");
      if (match && event.tts !== undefined) stamps.set(`${match[1]} ${match[2]}`, event.tts);
    }
  });
  const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
  await cdp.send("Tracing.start", {
    traceConfig: { includedCategories: ["devtools.timeline"], recordMode: "recordAsMuchAsPossible" },
    transferMode: "ReportEvents",
  });
  try {
    const result = await during();
    return {
      result,
      cpuMs: (number, from, to) => {
        const start = stamps.get(`${number} ${from}`);
        const end = stamps.get(`${number} ${to}`);
        return start === undefined || end === undefined ? NaN : (end - start) / 1000;
      },
    };
  } finally {
    await cdp.send("Tracing.end");
    await complete;
    await cdp.detach().catch(() => {});
  }
}
