// CPU time of a process and every descendant, read from /proc: the whole
// browser (its browser, renderer, GPU and utility processes) is every
// descendant of the Node process that launched it.
import { readFileSync, readdirSync } from "node:fs";

// Linux reports process times in clock ticks: 100 a second on every
// mainstream configuration (getconf CLK_TCK); CLOCK_TICKS_PER_SECOND overrides.
const TICKS_PER_SECOND = Number(process.env.CLOCK_TICKS_PER_SECOND ?? 100);

/** The fields of /proc/PID/stat after the command name, or null once it has ended. */
function statFields(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  } catch {
    return null;
  }
}

/** Every descendant of `root`, from the parent links in /proc. */
function descendants(root) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const fields = statFields(entry);
    if (!fields) continue;
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  const found = [];
  const queue = [...(children.get(root) ?? [])];
  while (queue.length > 0) {
    const pid = queue.shift();
    found.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return found;
}

/** User + system CPU seconds of one process so far, or null once it has ended. */
export function processCpuSeconds(pid) {
  const fields = statFields(pid);
  return fields ? (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SECOND : null;
}

/** A reading of the descendants of `root`: Map pid → user + system CPU seconds so far. */
export function readTreeCpu(root = process.pid) {
  const reading = new Map();
  for (const pid of descendants(root)) {
    const seconds = processCpuSeconds(pid);
    if (seconds !== null) reading.set(pid, seconds);
  }
  return reading;
}

/**
 * Percent of one core the tree used between two readings `seconds` apart. A
 * process started in between counts from zero; one that ended in between
 * takes its time with it.
 */
export function treeCpuPercent(before, after, seconds) {
  let used = 0;
  for (const [pid, cpu] of after) used += cpu - (before.get(pid) ?? 0);
  return (100 * used) / seconds;
}
