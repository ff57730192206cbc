import { render } from "preact";
import { analyticsPageOf } from "./analytics/analyticsPage";
import { startBrowserAnalytics } from "./analytics/startBrowserAnalytics";
import { connect } from "./api/connect";
import { findShell } from "./api/shell";
import { App } from "./components/App";
import type { PageStorage } from "./state/pageStorage";
import { createConsoleSession } from "./state/session";
import "./styles/theme.css";

function pageStorage(): PageStorage | null {
  try {
    return window.localStorage;
  } catch {
    // A browser with storage switched off throws on access; run without it.
    return null;
  }
}

const root = document.getElementById("root");
if (root) {
  const session = createConsoleSession(connect(window), pageStorage(), findShell(window));
  // Usage analytics: browser mode only, and only in a build with a key and an
  // endpoint; started before the first render so the first view is counted.
  startBrowserAnalytics(session, analyticsPageOf(window));
  render(<App session={session} />, root);
}
