import { render } from "preact";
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
  render(<App session={session} />, root);
}
