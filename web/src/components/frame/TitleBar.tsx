import { Minus, Pause, Pin, Play, Terminal, Wallet } from "lucide-preact";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { formatMoney } from "../../format";
import { ActionButton } from "../ActionButton";
import { Wordmark } from "../Wordmark";
import "./TitleBar.css";

export interface TitleBarProps {
  cash: number;
  netPerMin: number;
  paused: boolean;
  busy: boolean;
  alwaysOnTop: boolean;
  commands: ConsoleCommands;
}

// The desktop shell moves the window when an element carrying this
// attribute is dragged; the window has no decorations of its own.
export const dragRegion = { "data-vantorr-drag-region": "" };

/** The brand, the money figures and the window's own buttons. */
export function TitleBar({ cash, netPerMin, paused, busy, alwaysOnTop, commands }: TitleBarProps) {
  const PauseGlyph = paused ? Play : Pause;
  return (
    <header class="titlebar" {...dragRegion}>
      <div class="brand" {...dragRegion}>
        <span class="brand-icon">
          <Terminal size={18} aria-hidden="true" />
        </span>
        <Wordmark />
        <span class="alpha">PREVIEW 0.1</span>
      </div>
      <div class="economy">
        <Wallet class="wallet-icon" size={14} aria-hidden="true" />
        <strong class="balance">{formatMoney(cash)}</strong>
        <NetRate perMinute={netPerMin} />
      </div>
      <div class="window-actions">
        <ActionButton
          busy={busy}
          aria-label={paused ? "Resume simulation" : "Pause simulation"}
          title={paused ? "Resume" : "Pause"}
          onClick={() =>
            commands.act({ type: "pause" }, paused ? "Simulation resumed." : "Simulation paused. Take your time.")
          }
        >
          <PauseGlyph size={13} aria-hidden="true" />
        </ActionButton>
        <button
          type="button"
          class={alwaysOnTop ? "active" : undefined}
          aria-label="Toggle always on top"
          aria-pressed={alwaysOnTop}
          title="Always on top"
          onClick={commands.toggleAlwaysOnTop}
        >
          <Pin size={13} aria-hidden="true" />
        </button>
        <button type="button" aria-label="Minimize window" title="Minimize" onClick={commands.minimize}>
          <Minus size={13} aria-hidden="true" />
        </button>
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
