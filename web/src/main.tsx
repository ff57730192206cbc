import { render } from "preact";
import { connect } from "./api/connect";
import { App } from "./components/App";
import { createConsoleSession } from "./state/session";
import "./styles/theme.css";

function pageStorage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    // A browser with storage switched off throws on access; run without it.
    return null;
  }
}

const root = document.getElementById("root");
if (root) {
  render(<App session={createConsoleSession(connect(window), pageStorage())} />, root);
}
