import { render } from "preact";
import { analyticsPageOf } from "./analytics/analyticsPage";
import { startBrowserAnalytics } from "./analytics/startBrowserAnalytics";
import { connect } from "./api/connect";
import { notifierOf } from "./api/notifier";
import { findShell } from "./api/shell";
import { App } from "./components/App";
import { storageOf } from "./state/pageStorage";
import { createConsoleSession } from "./state/session";
import { holdMotionWhileHidden } from "./styles/motionHold";
import "./styles/theme.css";

const root = document.getElementById("root");
holdMotionWhileHidden(document);
if (root) {
  const shell = findShell(window);
  const session = createConsoleSession(connect(window), storageOf(() => window.localStorage), shell, notifierOf(window, shell));
  // Usage analytics: browser mode only, and only in a build with a key and an
  // endpoint; started before the first render so the first view is counted.
  startBrowserAnalytics(session, analyticsPageOf(window));
  render(<App session={session} />, root);
}
