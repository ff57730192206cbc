// The CPU time spent while the console is open in headless Chromium and
// nobody touches it (the page polls /api/state once a second and the clock
// ticks), for vantorr-web and for the browser: Chromium's whole process tree
// (browser, renderer, GPU and utility processes), which is every descendant
// of this Node process. Prints one line:
//   idle_seconds=… server_cpu_percent=… browser_cpu_percent=… browser_processes=…
//   refreshes=… refresh_bytes_median=… refresh_bytes_p90=… refresh_bytes_max=…
// (percent of one core). A browser process that ends inside the window takes
// its time with it; browser_processes counts those alive at the end. The
// refresh bytes are what the page received for each GET /api/state inside
// the window: the answer's head and its body as sent (compressed, if it was).
// Usage: node bench/web_idle_cpu.mjs SIGN_IN_URL SERVER_PID [SECONDS]
import { processCpuSeconds, readTreeCpu, treeCpuPercent } from "./lib/process_tree_cpu.mjs";
import { launchBrowser } from "../e2e/lib/browser.mjs";

const [signInUrl, serverPid, secondsText = "30"] = process.argv.slice(2);
if (!signInUrl || !serverPid) {
  console.error("Usage: node bench/web_idle_cpu.mjs SIGN_IN_URL SERVER_PID [SECONDS]");
  process.exit(2);
}
const seconds = Number(secondsText);
/** CPU seconds of the server, which must not end while it is measured. */
function serverCpuSeconds() {
  const seconds = processCpuSeconds(serverPid);
  if (seconds === null) throw new Error(`the server (process ${serverPid}) is not running`);
  return seconds;
}

/** The `fraction` quantile of `values` (nearest rank), or NaN when there are none. */
function quantile(values, fraction) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1)];
}

const browser = await launchBrowser();
try {
  let measuring = false;
  const sizes = [];
  browser.page.on("requestfinished", async (request) => {
    if (!measuring || new URL(request.url()).pathname !== "/api/state") return;
    const { responseBodySize, responseHeadersSize } = await request.sizes();
    sizes.push(responseBodySize + responseHeadersSize);
  });
  await browser.page.goto(signInUrl);
  await browser.page.locator(".sim-clock").waitFor();
  measuring = true;
  const before = readTreeCpu();
  const serverBefore = serverCpuSeconds();
  const started = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  measuring = false;
  const serverUsed = serverCpuSeconds() - serverBefore;
  const after = readTreeCpu();
  const percent = (used) => ((100 * used) / elapsed).toFixed(2);
  console.log(
    `idle_seconds=${elapsed.toFixed(1)} server_cpu_percent=${percent(serverUsed)} ` +
      `browser_cpu_percent=${treeCpuPercent(before, after, elapsed).toFixed(2)} browser_processes=${after.size} ` +
      `refreshes=${sizes.length} refresh_bytes_median=${quantile(sizes, 0.5)} ` +
      `refresh_bytes_p90=${quantile(sizes, 0.9)} refresh_bytes_max=${Math.max(...sizes)}`,
  );
} finally {
  await browser.close();
}
