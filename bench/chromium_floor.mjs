// The floor under browser mode's idle figure (page_bench.sh): Debian's
// Chromium, headless and launched as the end-to-end tests and page_bench
// launch it, showing the pages of bench/floor_pages/ (webkit_floor.sh shows
// WebKitGTK the same ones) in page_bench's viewport. For each page: CPU of
// Chromium's whole process tree, median of three 10 s windows after 6 s of
// settling, each window listed with the machine's load.
// Usage: node bench/chromium_floor.mjs   (needs npm ci in e2e/)
import { readdirSync } from "node:fs";
import { loadavg } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { launchBrowser } from "../e2e/lib/browser.mjs";
import { readTreeCpu, treeCpuPercent } from "./lib/process_tree_cpu.mjs";

const PAGES = ["still", "blink", "packet", "packet-glow", "three"];
const SETTLE_MS = 6000;
const WINDOW_MS = 10_000;
const WINDOWS = 3;

const pagesDirectory = path.join(path.dirname(fileURLToPath(import.meta.url)), "floor_pages");
const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

async function idleWindows(name) {
  const browser = await launchBrowser();
  try {
    await browser.page.goto(pathToFileURL(path.join(pagesDirectory, `${name}.html`)).href);
    await sleep(SETTLE_MS);
    const windows = [];
    for (let window = 0; window < WINDOWS; window += 1) {
      const before = readTreeCpu();
      const started = performance.now();
      await sleep(WINDOW_MS);
      windows.push(treeCpuPercent(before, readTreeCpu(), (performance.now() - started) / 1000));
    }
    return windows;
  } finally {
    await browser.close();
  }
}

const missing = PAGES.filter((name) => !readdirSync(pagesDirectory).includes(`${name}.html`));
if (missing.length > 0) throw new Error(`chromium_floor: missing pages: ${missing.join(", ")}`);

console.log(`Chromium floor (${new Date().toISOString()})`);
console.log(`${"page".padEnd(12)} ${"CPU %".padStart(8)}  windows, load`);
for (const name of PAGES) {
  const windows = await idleWindows(name);
  const median = [...windows].sort((a, b) => a - b)[Math.floor(WINDOWS / 2)];
  const listed = windows.map((percent) => percent.toFixed(2)).join(" ");
  console.log(`${name.padEnd(12)} ${median.toFixed(2).padStart(8)}  ${listed}, load ${loadavg()[0].toFixed(2)}`);
}
