// The console page's one use of the usage analytics: in browser mode, with a
// build that names a key and an endpoint, start the client and report each
// console view as a page view. Everywhere else nothing starts.
import type { ConsoleSession } from "../state/session";
import type { AnalyticsPage } from "./analyticsPage";
import { analyticsBuildSettings, analyticsConfig, type AnalyticsBuildSettings } from "./analyticsConfig";
import { trackConsoleViewPaths } from "./consoleViewPaths";
import { createUsageAnalytics, type UsageAnalytics } from "./usageAnalytics";

/** The running client, or null when this page reports nothing. */
export function startBrowserAnalytics(
  session: Pick<ConsoleSession, "mode" | "store">,
  page: AnalyticsPage,
  settings: AnalyticsBuildSettings = analyticsBuildSettings(),
): UsageAnalytics | null {
  try {
    const client = createUsageAnalytics(page);
    const views = trackConsoleViewPaths(session.store, () => client.pageView());
    const config = analyticsConfig({ mode: session.mode, address: page.address(), settings, viewPath: views.current });
    if (!config.ok) {
      views.stop();
      return null;
    }
    client.start(config.value);
    return client;
  } catch {
    return null; // the console runs the same without its analytics
  }
}
