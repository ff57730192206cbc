// Whether this page reports usage at all, and with which settings. The key
// and the endpoint are build settings (VANTORR_ANALYTICS_KEY and
// VANTORR_ANALYTICS_ENDPOINT, handed to the page by Vite); a build without
// them, the desktop window and a page not served over HTTP(S) report nothing.
import type { ConnectionMode } from "../api/transport";
import { fail, succeed, type Result } from "../result";

export interface UsageAnalyticsConfig {
  projectKeyName: string;
  projectKey: string;
  /** The absolute address batches are posted to. */
  endpoint: string;
  respectDoNotTrack: boolean;
  /** Left out of events when absent. */
  version?: string;
  /** The console view the operator is looking at now, e.g. "/rack". */
  viewPath: () => string;
  batchIntervalMs: number;
  automaticTracking: boolean;
}

export interface AnalyticsBuildSettings {
  key: string;
  endpoint: string;
}

/** The product's identifier, which names this project to the collector. */
export const PROJECT_KEY_NAME = "vantorr";
export const BATCH_INTERVAL_MS = 5_000;

export function analyticsBuildSettings(): AnalyticsBuildSettings {
  const env = import.meta.env as Record<string, string | undefined>;
  return { key: env.VITE_ANALYTICS_KEY ?? "", endpoint: env.VITE_ANALYTICS_ENDPOINT ?? "" };
}

export interface PageSituation {
  mode: ConnectionMode;
  address: URL;
  settings: AnalyticsBuildSettings;
  viewPath: () => string;
}

/** The client's configuration, or why this page reports nothing. */
export function analyticsConfig(page: PageSituation): Result<UsageAnalyticsConfig> {
  if (page.mode === "shell") return fail("inside the desktop window");
  if (!isHttp(page.address)) return fail("the page is not served over HTTP or HTTPS");
  const key = page.settings.key.trim();
  const endpointText = page.settings.endpoint.trim();
  if (key === "" || endpointText === "") return fail("this build has no analytics key or endpoint");
  const endpoint = collectionAddress(endpointText, page.address);
  if (!endpoint.ok) return endpoint;
  return succeed({
    projectKeyName: PROJECT_KEY_NAME,
    projectKey: key,
    endpoint: endpoint.value,
    respectDoNotTrack: true,
    viewPath: page.viewPath,
    batchIntervalMs: BATCH_INTERVAL_MS,
    automaticTracking: true,
  });
}

/**
 * The endpoint as an absolute address. Besides absolute HTTP(S) addresses a
 * path on the page's own origin ("/api/collect") is accepted, for the
 * collector vantorr-web serves itself.
 */
export function collectionAddress(endpoint: string, pageAddress: URL): Result<string> {
  const url = parseEndpoint(endpoint, pageAddress);
  if (url === null) return fail("the analytics endpoint is neither an absolute address nor a path");
  if (!isHttp(url)) return fail("the analytics endpoint must use http or https");
  if (url.username !== "" || url.password !== "") return fail("the analytics endpoint must not carry a user name or password");
  return succeed(url.href);
}

function parseEndpoint(endpoint: string, pageAddress: URL): URL | null {
  try {
    if (!isOwnOriginPath(endpoint)) return new URL(endpoint);
    const url = new URL(endpoint, pageAddress);
    // "/\host" is another host to a URL parser; a path must stay on the page's origin.
    return url.origin === pageAddress.origin ? url : null;
  } catch {
    return null;
  }
}

/** "/x" is a path; "//host/x" names another host. */
function isOwnOriginPath(endpoint: string): boolean {
  return endpoint.startsWith("/") && !endpoint.startsWith("//");
}

function isHttp(url: URL): boolean {
  return url.protocol === "http:" || url.protocol === "https:";
}
