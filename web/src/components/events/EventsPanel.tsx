import { ArrowRight } from "lucide-preact";
import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { ConsoleState } from "../../state/consoleState";
import { openAlerts, selectedServer } from "../../state/derived";
import { suggestionFor } from "../../state/queryCompletion";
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
  // A refused query shows no rows: nothing was searched.
  const refused = filtered && state.queryError !== "";
  const rows = filtered ? state.searchResults : world.events;
  const suggestion = suggestionFor(state.activeQuery, refused, rows.length, world.events);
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
            <span class={refused ? "status-dot amber" : "status-dot"} />
            {refused ? "QUERY REFUSED · no rows shown" : `${filtered ? "FILTERED" : "LIVE"} TELEMETRY · newest first`}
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
            refused={refused}
            suggestion={suggestion}
            applySuggestion={commands.runQuery}
          />
          <FieldStatisticsPanel events={rows} filterOn={commands.filterOn} />
        </div>
      </div>
    </div>
  );
}
