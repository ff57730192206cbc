import { memo } from "preact/compat";
import { ChevronDown, Maximize2, Minimize2, Terminal } from "lucide-preact";
import type { Alert } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";

interface ConsoleBarProps {
  expanded: boolean;
  fullHeight: boolean;
  /** False where the open console has the whole height anyway (a low or narrow window). */
  offerFullHeight: boolean;
  openAlertCount: number;
  latestOpenAlert: Alert | null;
  commands: ConsoleCommands;
}

/** Opens and closes the security console; says what it is watching. */
export const ConsoleBar = memo(function ConsoleBar({
  expanded,
  fullHeight,
  offerFullHeight,
  openAlertCount,
  latestOpenAlert,
  commands,
}: ConsoleBarProps) {
  return (
    <div class="console-toggle">
      <button
        type="button"
        class={expanded ? "console-button active" : "console-button"}
        aria-expanded={expanded}
        onClick={commands.toggleConsole}
      >
        <Terminal size={14} aria-hidden="true" />
        Security console
        <span class={openAlertCount > 0 ? "count warn" : "count"}>{openAlertCount}</span>
        <ChevronDown class={expanded ? "rotate" : undefined} size={14} aria-hidden="true" />
      </button>
      <span class="console-summary">
        {latestOpenAlert
          ? `${latestOpenAlert.title} on ${latestOpenAlert.host}`
          : "Observing authentication, endpoints & network flows"}
      </span>
      {expanded && offerFullHeight && (
        <button
          type="button"
          class={fullHeight ? "full-height-button active" : "full-height-button"}
          aria-pressed={fullHeight}
          title={fullHeight ? "Show the scene again" : "Give the console the window's whole height"}
          onClick={commands.toggleFullHeight}
        >
          {fullHeight ? <Minimize2 size={13} aria-hidden="true" /> : <Maximize2 size={13} aria-hidden="true" />}
          Full height
        </button>
      )}
      <span class="shortcut">LOCAL SIMULATION</span>
    </div>
  );
});
