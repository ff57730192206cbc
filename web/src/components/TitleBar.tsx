import { Pause, Play, Terminal, Wallet } from "lucide-preact";
import type { Action } from "../api/action";
import type { WorldView } from "../api/types";
import { formatClock, formatMoney } from "../format";
import { Wordmark } from "./Wordmark";
import "./TitleBar.css";

export interface TitleBarProps {
  world: WorldView;
  busy: boolean;
  runAction: (action: Action, successText: string) => void;
}

// The desktop shell moves the window when an element carrying this
// attribute is dragged; the window has no decorations of its own.
const dragRegion = { "data-vantorr-drag-region": "" };

export function TitleBar({ world, busy, runAction }: TitleBarProps) {
  return (
    <header class="titlebar" {...dragRegion}>
      <div class="brand" {...dragRegion}>
        <span class="brand-icon">
          <Terminal size={18} />
        </span>
        <Wordmark />
        <span class="alpha">PREVIEW 0.1</span>
      </div>
      <div class="economy">
        <span class="sim-clock">{formatClock(world.tick)}</span>
        <Wallet class="wallet-icon" size={14} />
        <strong class="balance">{formatMoney(world.cash)}</strong>
        <NetRate perMinute={world.net_per_min} />
      </div>
      <div class="window-actions">
        <PauseButton paused={world.paused} busy={busy} runAction={runAction} />
      </div>
    </header>
  );
}

/** "+$10/min" when earning; a loss reads "$-4/min", with the sign after the dollar. */
function NetRate({ perMinute }: { perMinute: number }) {
  const earning = perMinute >= 0;
  return (
    <span class={`net-rate ${earning ? "positive" : "negative"}`}>
      {earning ? "+" : ""}${perMinute}
      <small>/min</small>
    </span>
  );
}

function PauseButton({ paused, busy, runAction }: { paused: boolean } & Omit<TitleBarProps, "world">) {
  const Glyph = paused ? Play : Pause;
  return (
    <button
      type="button"
      aria-label={paused ? "Resume simulation" : "Pause simulation"}
      title={paused ? "Resume" : "Pause"}
      disabled={busy}
      onClick={() => runAction({ type: "pause" }, paused ? "Simulation resumed." : "Simulation paused. Take your time.")}
    >
      <Glyph size={13} />
    </button>
  );
}
