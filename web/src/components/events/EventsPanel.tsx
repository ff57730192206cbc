import { ArrowRight } from "lucide-preact";
import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { ConsoleState } from "../../state/consoleState";
import { openAlerts, selectedServer } from "../../state/derived";
import { suggestCorrection } from "../../state/queryCompletion";
import { AlertList } from "./AlertList";
import { EventTable } from "./EventTable";
import { FieldStatisticsPanel } from "./FieldStatistics";
import { QueryBar } from "./QueryBar";
import "./EventsPanel.css";

/** The part of the page's state the Event stream tab reads. */
export type EventsState = Pick<
  ConsoleState,
  "selectedHost" | "queryText" | "activeQuery" | "queryError" | "searchResults" | "searchHistory"
>;

interface EventsPanelProps {
  world: WorldView;
  state: EventsState;
  commands: ConsoleCommands;
}

/** The Event stream tab: open alerts on the left, the searchable log on the right. */
export function EventsPanel({ world, state, commands }: EventsPanelProps) {
  const filtered = state.activeQuery !== "";
  const server = selectedServer(world, state);
  const rows = filtered ? state.searchResults : world.events;
  // Only a search that ran and found nothing gets a correction.
  const suggestion =
    filtered && rows.length === 0 && state.queryError === "" ? suggestCorrection(state.activeQuery, world.events) : null;
  return (
    <div class="events-panel">
      <AlertList
        openAlerts={openAlerts(world)}
        selectedHost={state.selectedHost}
        detection={world.detection}
        commands={commands}
      />
      <div class="logs-panel">
        <QueryBar
          queryText={state.queryText}
          activeQuery={state.activeQuery}
          queryError={state.queryError}
          events={world.events}
          searchHistory={state.searchHistory}
          commands={commands}
        />
        <div class="log-toolbar">
          <span class="log-mode">
            <span class="status-dot" />
            {filtered ? "FILTERED" : "LIVE"} TELEMETRY · newest first
          </span>
          {server && (
            <button type="button" class="text-button" onClick={() => commands.showTab("response")}>
              Respond on {server.id}
              <ArrowRight size={12} aria-hidden="true" />
            </button>
          )}
        </div>
        <div class="log-body">
          <EventTable
            events={rows}
            filterOn={commands.filterOn}
            suggestion={suggestion}
            applySuggestion={commands.runQuery}
          />
          <FieldStatisticsPanel events={rows} filterOn={commands.filterOn} />
        </div>
      </div>
    </div>
  );
}
