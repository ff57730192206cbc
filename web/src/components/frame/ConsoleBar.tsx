import { memo } from "preact/compat";
import { ChevronDown, Terminal } from "lucide-preact";
import type { Alert } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";

interface ConsoleBarProps {
  expanded: boolean;
  openAlertCount: number;
  latestOpenAlert: Alert | null;
  commands: ConsoleCommands;
}

/** Opens and closes the security console; says what it is watching. */
export const ConsoleBar = memo(function ConsoleBar({
  expanded,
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
      <span class="shortcut">LOCAL SIMULATION</span>
    </div>
  );
});
