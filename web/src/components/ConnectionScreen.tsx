import { Activity, Terminal } from "lucide-preact";
import type { ConnectionMode } from "../api/transport";
import { Wordmark } from "./Wordmark";
import "./ConnectionScreen.css";

export interface ConnectionScreenProps {
  connectionError: string;
  mode: ConnectionMode;
}

/** Shown until the first world arrives: booting, or waiting with the reason. */
export function ConnectionScreen({ connectionError, mode }: ConnectionScreenProps) {
  const waiting = connectionError !== "";
  return (
    <main class="connection-screen">
      <div class="connection-brand">
        <Terminal size={24} />
        <Wordmark />
      </div>
      <Activity class="loading-icon" size={22} />
      <h1>{waiting ? "Waiting for the simulation" : "Booting your homelab…"}</h1>
      <p>{waiting ? connectionError : "Connecting to the local simulation engine."}</p>
      {mode === "browser" && (
        // In a browser the page needs the program that serves it and its /api/ requests.
        <code class="connection-command">vantorr-web</code>
      )}
    </main>
  );
}
