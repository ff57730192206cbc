// The console page in headless Chromium against vantorr-web on the
// full-size world: the cost of one refresh, the same table drawn by plain DOM
// calls as the floor, the main thread's time while the page idles, and the JS
// heap over a long idle run. bench/page_bench.sh starts the server.
//
// Usage: node bench/page_bench.mjs SIGN_IN_URL [--minutes N] [--refreshes N]
//          [--profile] [--page-build DIR] [--check]
//   --minutes N    how long the page idles for the main-thread and heap
//                  figures (default 10; a fraction is allowed for a quick look)
//   --refreshes N  refreshes timed for each refresh figure (default 60)
//   --profile      also shows where the page's main thread spends its time
//   --page-build DIR  runs the page's script from DIR/assets instead of the
//                  one vantorr-web serves, e.g. an unminified build for a
//                  readable profile (in web/: npx vite build --minify false
//                  --outDir DIR); the refresh figures' tab then has request
//                  interception on, which slows its receive a little
//   --check        exit 1 when a target below is missed (else only report)
//
// Refresh figures are the main thread's CPU time (see page_trace_stamps.mjs),
// with the wall clock beside them: the machine is shared, and the wall clock
// also counts the time other programs held the core.
import { readdir, readFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { launchBrowser } from "../e2e/lib/browser.mjs";
import { animationCost, profileFunctions } from "./page_cpu_profile.mjs";
import { floorDocument, startFloorRefresh } from "./page_floor.mjs";
import { watchIdlePage } from "./page_idle_heap.mjs";
import { measureMotionStates } from "./page_motion_states.mjs";
import { readTreeCpu, treeCpuPercent } from "./lib/process_tree_cpu.mjs";
import { installRefreshProbe } from "./page_refresh_probe.mjs";
import { traceStamps } from "./page_trace_stamps.mjs";

const TARGETS = {
  pageWorkMedianMs: 8,
  pageToFloorRatio: 1.5,
  // After a full collection the heap still moves by some tens of kilobytes
  // (compiled code, inline caches); one world kept per refresh is 1 MB or more.
  heapGrowthMB: 0.5,
  // Chromium's whole tree while the page idles with the console open, % of one core.
  browserIdlePercent: 5,
  // The same tree with the page visible, unfocused and unhovered: still but for the alert blink.
  browserBackgroundPercent: 5,
  // The pointer over a still page → its first moving frame.
  pointerEnterMs: 100,
};
const WARM_UP_REFRESHES = 5; // the first ones run cold code
const FLOOR_PATH = "/__page-bench-floor"; // answered by the bench, never by the server
const PROFILED_REFRESHES = 20;
const EVENT_ROWS = ".event-table tbody tr";

function parseArguments(args) {
  const options = { signInUrl: "", minutes: 10, refreshes: 60, profile: false, pageBuild: "", check: false };
  for (let index = 0; index < args.length; index += 1) {
    const arg = args[index];
    if (arg === "--check") options.check = true;
    else if (arg === "--profile") options.profile = true;
    else if (arg === "--page-build") {
      options.pageBuild = args[++index] ?? "";
      if (options.pageBuild === "") usage("--page-build needs a directory");
    } else if (arg === "--minutes" || arg === "--refreshes") {
      const value = Number(args[++index]);
      if (!(value > 0)) usage(`${arg} needs a positive number`);
      options[arg.slice(2)] = arg === "--refreshes" ? Math.ceil(value) : value;
    } else if (!arg.startsWith("--") && options.signInUrl === "") options.signInUrl = arg;
    else usage(`unknown argument ${arg}`);
  }
  if (options.signInUrl === "") usage("the sign-in address is missing");
  return options;
}

function usage(problem) {
  console.error(`page_bench: ${problem}`);
  console.error(
    "Usage: node bench/page_bench.mjs SIGN_IN_URL [--minutes N] [--refreshes N] [--profile] [--page-build DIR] [--check]",
  );
  process.exit(2);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function percentile(values, fraction) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1)];
}
const median = (values) => percentile(values, 0.5);
const ms = (value) => value.toFixed(2);
const mb = (bytes) => (bytes / 1e6).toFixed(2);
const spread = (values) => `median=${ms(median(values))} ms p95=${ms(percentile(values, 0.95))} ms`;
/** The machine's load when a figure was taken, to read it by: the machine is shared. */
const load = () => `(load average ${os.loadavg().map((value) => value.toFixed(2)).join(" ")}, ${os.cpus().length} cores)`;
/** A figure as CPU time with the wall clock beside it. */
const cpuAndWall = (figure) => `CPU ${spread(figure.cpu)}; wall clock ${spread(figure.wall)}`;

/** Opens the security console on its Event stream tab and waits for the event table's rows. */
async function openEventStream(page) {
  const toggle = page.getByRole("button", { name: /Security console/ });
  await toggle.waitFor();
  if ((await toggle.getAttribute("aria-expanded")) !== "true") await toggle.click();
  await page.getByRole("button", { name: /Event stream/ }).click();
  await page.locator(EVENT_ROWS).first().waitFor();
  return page.locator(EVENT_ROWS).count();
}

async function closeConsole(page) {
  const toggle = page.getByRole("button", { name: /Security console/ });
  if ((await toggle.getAttribute("aria-expanded")) === "true") await toggle.click();
  await page.locator(".security-console").waitFor({ state: "detached" });
}

/** The probe's next `count` samples after a warm-up. */
async function collectSamples(page, count) {
  await page.evaluate(() => window.__refreshProbe.take());
  const kept = [];
  let skipped = WARM_UP_REFRESHES;
  const deadline = Date.now() + (count + WARM_UP_REFRESHES) * 3000 + 30_000;
  while (kept.length < count) {
    if (Date.now() > deadline) throw new Error(`only ${kept.length} of ${count} refreshes were timed`);
    await sleep(1000);
    for (const sample of await page.evaluate(() => window.__refreshProbe.take())) {
      if (skipped > 0) skipped -= 1;
      else if (kept.length < count) kept.push(sample);
    }
  }
  return kept;
}

/**
 * Times `count` refreshes of `page`: each span between two probe marks as
 * { cpu[], wall[] } in ms, and Resource Timing's parts of the receive.
 */
async function timeRefreshes(context, page, count) {
  const { result: samples, cpuMs } = await traceStamps(context, page, () => collectSamples(page, count));
  const span = (from, to) => ({
    cpu: samples.map((s) => cpuMs(s.number, from, to)).filter(Number.isFinite),
    wall: samples.map((s) => s[to] - s[from]),
  });
  return {
    bytes: median(samples.map((s) => s.bytes)),
    late: samples.filter((s) => s.lateCommit).length,
    untraced: samples.filter((s) => !Number.isFinite(cpuMs(s.number, "started", "laidOut"))).length,
    receive: span("started", "received"),
    waiting: samples.map((s) => s.waiting).filter(Number.isFinite),
    transfer: samples.map((s) => s.transfer).filter(Number.isFinite),
    handover: samples.map((s) => s.handover).filter(Number.isFinite),
    parse: span("parseStart", "parsed"),
    work: span("parseStart", "rendered"),
    workAndLayout: span("parseStart", "laidOut"),
  };
}

/** Opens the floor in its own tab of the same origin, then `closePrevious()`; resolves the tab. */
async function openFloor(context, origin, tableBox, closePrevious) {
  const page = await context.newPage();
  await closePrevious();
  await page.addInitScript(installRefreshProbe);
  // Only the floor's document is answered here; unrouting afterwards keeps
  // request interception off the timed /api/state requests.
  await page.route(`${origin}${FLOOR_PATH}`, (route) =>
    route.fulfill({ contentType: "text/html; charset=utf-8", body: floorDocument(tableBox) }),
  );
  await page.goto(`${origin}${FLOOR_PATH}`);
  await page.unrouteAll();
  await page.evaluate(startFloorRefresh);
  await page.locator(EVENT_ROWS).first().waitFor();
  return page;
}

/** Answers the page's script request with the one script of another build of the page. */
async function servePageScript(page, buildDirectory) {
  const assets = path.join(buildDirectory, "assets");
  const scripts = (await readdir(assets)).filter((name) => name.endsWith(".js"));
  if (scripts.length !== 1) throw new Error(`${assets} holds ${scripts.length} scripts; the page build has one`);
  const body = await readFile(path.join(assets, scripts[0]), "utf8");
  await page.route("**/assets/*.js", (route) => route.fulfill({ contentType: "text/javascript", body }));
  console.log(`page_bench: the page runs ${path.join(assets, scripts[0])}`);
}

/** Where the main thread's time goes with the console open: functions, and the animations' share. */
async function profilePage(context, page) {
  const functions = await profileFunctions(context, page, () => sleep(PROFILED_REFRESHES * 1000));
  const animations = await animationCost(context, page);
  return { functions, animations };
}

function printProfile({ functions, animations }) {
  const total = functions.reduce((sum, entry) => sum + entry.ms, 0);
  console.log(
    `profile: main thread busy ${ms(total / PROFILED_REFRESHES)} ms per second (one refresh each, wall clock), ` +
      `console open, by function (self time; "(program)" is the browser's work outside JS: ` +
      `receiving, style, layout, paint):`,
  );
  for (const entry of functions.slice(0, 15)) {
    const share = ((100 * entry.ms) / total).toFixed(1);
    console.log(`  ${ms(entry.ms / PROFILED_REFRESHES).padStart(7)} ms ${share.padStart(5)} %  ${entry.name}  ${entry.place}`);
  }
  console.log(
    `profile: main-thread CPU per second, console open: ${ms(animations.asShipped)} ms as shipped, ` +
      `${ms(animations.reducedMotion)} ms with prefers-reduced-motion (the page's animations off)`,
  );
}

/**
 * The refresh figures: the page with the console open on the Event stream,
 * then closed, then the floor in a tab of its own. Resolves them with the
 * floor's tab still open: the session lasts only while a tab is.
 */
async function measureRefreshes(context, page, options) {
  const origin = new URL(options.signInUrl).origin;
  if (options.pageBuild) await servePageScript(page, options.pageBuild);
  await page.addInitScript(installRefreshProbe);
  await page.goto(options.signInUrl);
  const rows = await openEventStream(page);
  const tableBox = await page.evaluate(() => {
    const box = document.querySelector(".event-table").getBoundingClientRect();
    return {
      styleSheetHref: document.querySelector('link[rel="stylesheet"]').href,
      tableWidth: Math.round(box.width),
      tableHeight: Math.round(box.height),
    };
  });
  const open = await timeRefreshes(context, page, options.refreshes);
  const profile = options.profile ? await profilePage(context, page) : null;
  await closeConsole(page);
  const closed = await timeRefreshes(context, page, options.refreshes);
  // The session cookie lasts while the browser has a page open, so each
  // page is closed only once the next one is open.
  const floorPage = await openFloor(context, origin, tableBox, () => page.close());
  const floor = await timeRefreshes(context, floorPage, options.refreshes);
  return { rows, open, closed, floor, profile, floorPage };
}

/** Prints the refresh figures; resolves the page/floor ratio. */
function printRefreshFigures({ rows, open, closed, floor }, options) {
  console.log(
    `page_bench: full-size world, /api/state ${mb(open.bytes)} MB, ${rows} event rows, ` +
      `${options.refreshes} timed refreshes per figure after ${WARM_UP_REFRESHES} warm-up ones ${load()}`,
  );
  console.log(`refresh receive (request sent → whole body in the page, server included), wall clock ${spread(open.receive.wall)}`);
  console.log(
    `  of which waiting for the first byte median=${ms(median(open.waiting))} ms, ` +
      `body transfer median=${ms(median(open.transfer))} ms, ` +
      `last byte → text in the page median=${ms(median(open.handover))} ms (Resource Timing)`,
  );
  // Only the floor's tab is quiet enough for this: in the page, animation
  // frames run between the request and the answer and would be counted.
  console.log(
    `refresh receive, the browser's main-thread CPU (request sent → whole body in the page: ` +
      `read and decoded; measured in the floor's tab) ${spread(floor.receive.cpu)}`,
  );
  console.log(`refresh page work (parse+render+commit), console open on Event stream: ${cpuAndWall(open.work)}`);
  console.log(`  of which JSON.parse: CPU median=${ms(median(open.parse.cpu))} ms`);
  console.log(`refresh page work + style and layout, console open: ${cpuAndWall(open.workAndLayout)}`);
  console.log(`refresh page work (parse+render+commit), console closed: ${cpuAndWall(closed.work)}`);
  console.log(`floor (plain DOM: parse + build the whole 600-row table): ${cpuAndWall(floor.work)}`);
  console.log(`floor + style and layout: ${cpuAndWall(floor.workAndLayout)}`);
  const ratio = median(open.work.cpu) / median(floor.work.cpu);
  console.log(`ratio page/floor (CPU medians of parse+render+commit)=${ratio.toFixed(2)}`);
  const late = open.late + closed.late + floor.late;
  if (late > 0) console.log(`  warning: in ${late} refreshes the DOM changed after the end mark; see page_refresh_probe.mjs`);
  const untraced = open.untraced + closed.untraced + floor.untraced;
  if (untraced > 0) console.log(`  warning: ${untraced} refreshes are missing from the trace; their CPU figures are left out`);
  return ratio;
}

/** The idle figures, on a new tab without the probe: nothing but the page itself is on its heap. */
async function measureIdle(context, options, previousPage) {
  const page = await context.newPage();
  await previousPage.close();
  await page.goto(`${new URL(options.signInUrl).origin}/`);
  await openEventStream(page);
  await sleep(5000);
  const treeBefore = readTreeCpu();
  const idleStarted = performance.now();
  const idle = await watchIdlePage(context, page, options.minutes, (window, held) =>
    console.log(
      `  idle minute: main-thread CPU ${ms(window.cpu.task / window.minutes)} ms ` +
        `(script ${ms(window.cpu.script / window.minutes)}, style+layout ${ms(window.cpu.styleAndLayout / window.minutes)}), ` +
        `wall-clock task time ${ms(window.wallTask / window.minutes)} ms, ` +
        `${(window.styleRecalcs / (60 * window.minutes)).toFixed(1)} style recalcs/s; ` +
        `after GC heap ${mb(held.heap)} MB, ${held.nodes} DOM nodes, ${held.listeners} listeners ${load()}`,
    ),
  );
  // The browser's whole process tree: what the player's machine pays for the
  // page left open (the renderer's compositor and raster threads and the GPU
  // process draw the animations outside the main thread). The garbage
  // collections between the minutes are counted too; they are a small part.
  const treePercent = treeCpuPercent(treeBefore, readTreeCpu(), (performance.now() - idleStarted) / 1000);
  console.log(
    `Chromium's whole process tree, idle with the console open: ${treePercent.toFixed(2)} % of one core ` +
      `(target ${TARGETS.browserIdlePercent} %) ${load()}`,
  );
  // Over the whole run: a single minute swings with the frames the machine can render.
  const minutes = idle.windows.reduce((sum, window) => sum + window.minutes, 0);
  const perMinute = (read) => idle.windows.reduce((sum, window) => sum + read(window), 0) / minutes;
  console.log(
    `main-thread per idle minute (console open, all tasks, mean of ${options.minutes} min): ` +
      `CPU=${ms(perMinute((w) => w.cpu.task))} ms ` +
      `(script ${ms(perMinute((w) => w.cpu.script))} ms, style+layout ${ms(perMinute((w) => w.cpu.styleAndLayout))} ms); ` +
      `wall-clock task time=${ms(perMinute((w) => w.wallTask))} ms; ` +
      `${(perMinute((w) => w.styleRecalcs) / 60).toFixed(1)} style recalcs/s (about one per rendered frame) ${load()}`,
  );
  const end = idle.held.at(-1);
  const growth = end.heap - idle.start.heap;
  console.log(
    `heap start=${mb(idle.start.heap)} MB end=${mb(end.heap)} MB growth=${mb(growth)} MB ` +
      `(JS heap after GC, ${options.minutes} min idle, console open); ` +
      `DOM nodes ${idle.start.nodes} → ${end.nodes}, event listeners ${idle.start.listeners} → ${end.listeners}`,
  );
  return { growth, treePercent, page };
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const missed = [];
  const browser = await launchBrowser();
  try {
    const refreshes = await measureRefreshes(browser.context, browser.page, options);
    const ratio = printRefreshFigures(refreshes, options);
    if (refreshes.profile) printProfile(refreshes.profile);
    const idle = await measureIdle(browser.context, options, refreshes.floorPage);
    const { growth, treePercent } = idle;
    const origin = new URL(options.signInUrl).origin;
    const motion = await measureMotionStates(browser.context, origin, () => idle.page.close(), (state, percent) =>
      console.log(`Chromium's whole process tree, console closed, ${state}: ${percent.toFixed(2)} % of one core ${load()}`),
    );
    console.log(
      `pointer over a still page → first moving frame: median=${ms(median(motion.pointerEnterMs))} ms ` +
        `(times: ${motion.pointerEnterMs.map(ms).join(" ")} ms; target ${TARGETS.pointerEnterMs} ms) ${load()}`,
    );
    if (motion.background > TARGETS.browserBackgroundPercent) {
      missed.push(`Chromium's tree in the background over ${TARGETS.browserBackgroundPercent} % of one core`);
    }
    if (!(median(motion.pointerEnterMs) <= TARGETS.pointerEnterMs)) {
      missed.push(`pointer enter to first moving frame over ${TARGETS.pointerEnterMs} ms`);
    }

    if (median(refreshes.open.work.cpu) > TARGETS.pageWorkMedianMs) {
      missed.push(`page work median (CPU) over ${TARGETS.pageWorkMedianMs} ms`);
    }
    if (ratio > TARGETS.pageToFloorRatio) missed.push(`page/floor ratio over ${TARGETS.pageToFloorRatio}`);
    if (growth / 1e6 > TARGETS.heapGrowthMB) missed.push(`heap grew by more than ${TARGETS.heapGrowthMB} MB`);
    if (treePercent > TARGETS.browserIdlePercent) {
      missed.push(`Chromium's tree idle over ${TARGETS.browserIdlePercent} % of one core`);
    }
  } finally {
    await browser.close();
  }
  for (const target of missed) console.log(`target missed: ${target}`);
  if (options.check && missed.length > 0) process.exit(1);
}

await main();
