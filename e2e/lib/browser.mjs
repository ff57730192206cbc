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

const DEFAULT_VIEWPORT = { width: 1280, height: 800 };

/** Resolves {context, page, close()}; the profile folder is removed on close. */
export async function launchBrowser({ viewport = DEFAULT_VIEWPORT } = {}) {
  const profile = await mkdtemp(path.join(os.tmpdir(), "vantorr-e2e-profile-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumExecutable,
    headless: true,
    args: CHROMIUM_ARGS,
    viewport,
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

/**
 * A new browser at `viewport` ({width, height}) signed in to `server` (from
 * startServer), resolved once the console has replaced the connection screen:
 * {context, page, close()} like launchBrowser.
 */
export async function openConsole(server, viewport = DEFAULT_VIEWPORT) {
  const browser = await launchBrowser({ viewport });
  try {
    await browser.page.goto(server.signInUrl);
    await browser.page.getByRole("button", { name: /^Security console/ }).waitFor();
  } catch (error) {
    await browser.close();
    throw error;
  }
  return browser;
}

/**
 * Resizes the page to `viewport` and saves a screenshot named
 * <name>-<width>x<height>.png, so one scene can be kept at several sizes.
 */
export async function saveScreenshotAt(page, viewport, name) {
  await page.setViewportSize(viewport);
  // Let the layout settle at the new size before the picture is taken.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return saveScreenshot(page, `${name}-${viewport.width}x${viewport.height}`);
}
