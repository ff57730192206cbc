// Debian's Chromium, headless, with a new empty profile per launch. No
// browser is downloaded: playwright-core only drives the one installed.
import { mkdir, mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { artifactsDirectory, chromiumExecutable } from "./paths.mjs";

const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/** Resolves {context, page, close()}; the profile folder is removed on close. */
export async function launchBrowser() {
  const profile = await mkdtemp(path.join(os.tmpdir(), "vantorr-e2e-profile-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumExecutable,
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1280, height: 800 },
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    context,
    page,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/** Saves a screenshot of the page as <artifacts>/<name>.png. */
export async function saveScreenshot(page, name) {
  await mkdir(artifactsDirectory, { recursive: true });
  const file = path.join(artifactsDirectory, `${name}.png`);
  await page.screenshot({ path: file, fullPage: true });
  return file;
}
