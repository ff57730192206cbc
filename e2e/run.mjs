// Runs the end-to-end tests one file at a time (they start servers and a
// browser; two cores are shared with the build). Arguments name test files;
// none runs every file under tests/. Exits 77 (CTest's "skipped") with the
// reason when what the tests need is not installed.
import { spawnSync } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromiumExecutable, vantorrWeb } from "./lib/paths.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const files = process.argv.slice(2);
const testFiles =
  files.length > 0
    ? files
    : readdirSync(path.join(here, "tests"))
        .filter((name) => name.endsWith(".test.mjs"))
        .map((name) => path.join("tests", name));

function skip(reason) {
  console.log(`e2e skipped: ${reason}`);
  process.exit(77);
}

if (!existsSync(vantorrWeb)) skip(`no vantorr-web at ${vantorrWeb}; build it first`);
const needsBrowser = testFiles.some((file) => !file.includes("server_process"));
if (needsBrowser && !existsSync(path.join(here, "node_modules", "playwright-core"))) {
  skip("playwright-core is not installed; run scripts/setup (npm ci in e2e/)");
}
if (needsBrowser && !existsSync(chromiumExecutable)) skip(`no Chromium at ${chromiumExecutable}; apt-get install chromium`);

const result = spawnSync(process.execPath, ["--test", "--test-concurrency=1", ...testFiles], {
  cwd: here,
  stdio: "inherit",
});
process.exit(result.status ?? 1);
