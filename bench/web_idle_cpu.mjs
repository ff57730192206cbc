// The CPU time vantorr-web spends while the console is open in headless
// Chromium and nobody touches it: the page polls /api/state once a second and
// the clock ticks. Prints: idle_seconds=… cpu_percent=… (of one core).
// Usage: node bench/web_idle_cpu.mjs SIGN_IN_URL SERVER_PID [SECONDS]
import { readFileSync } from "node:fs";
import { launchBrowser } from "../e2e/lib/browser.mjs";

const [signInUrl, serverPid, secondsText = "30"] = process.argv.slice(2);
if (!signInUrl || !serverPid) {
  console.error("Usage: node bench/web_idle_cpu.mjs SIGN_IN_URL SERVER_PID [SECONDS]");
  process.exit(2);
}
const seconds = Number(secondsText);
// Linux reports process times in clock ticks; web_bench.sh passes the
// machine's rate (getconf CLK_TCK), 100 on every mainstream configuration.
const TICKS_PER_SECOND = Number(process.env.CLOCK_TICKS_PER_SECOND ?? 100);

/** User plus system CPU seconds of the process so far, from /proc. */
function cpuSeconds(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SECOND;
}

const browser = await launchBrowser();
try {
  await browser.page.goto(signInUrl);
  await browser.page.locator(".sim-clock").waitFor();
  const startCpu = cpuSeconds(serverPid);
  const started = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  const used = cpuSeconds(serverPid) - startCpu;
  console.log(`idle_seconds=${elapsed.toFixed(1)} cpu_percent=${((100 * used) / elapsed).toFixed(2)}`);
} finally {
  await browser.close();
}
