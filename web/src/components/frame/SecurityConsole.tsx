import { Activity, FileClock, Shield } from "lucide-preact";
import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { ConsoleState, ConsoleTab } from "../../state/consoleState";
import { EventsPanel, type EventsState } from "../events/EventsPanel";
import { ReportsPanel, type ReportsState } from "../reports/ReportsPanel";
import { ResponsePanel, type ResponseState } from "../response/ResponsePanel";

/** The part of the page's state the console reads: its tab's, and each tab's own. */
export type SecurityConsoleState = Pick<ConsoleState, "consoleTab"> &
  EventsState &
  ResponseState &
  ReportsState;

interface SecurityConsoleProps {
  world: WorldView;
  state: SecurityConsoleState;
  /** The console takes the scene's room: asked for, or a window too small for both. */
  fullHeight: boolean;
  commands: ConsoleCommands;
}

/** The tab strip and the chosen tab: Event stream, Response or Incident review. */
export function SecurityConsole({ world, state, fullHeight, commands }: SecurityConsoleProps) {
  const tab = state.consoleTab;
  const reportCount = world.reports.length;
  return (
    // At full height the frame folds the scene away (frame.css).
    <section class={fullHeight ? "security-console full-height" : "security-console"}>
      <div class="console-tabs">
        <TabButton tab="events" current={tab} commands={commands}>
          <Activity size={14} aria-hidden="true" />
          Event stream
          <span class="tab-count">{world.events.length}</span>
        </TabButton>
        <TabButton tab="response" current={tab} commands={commands}>
          <Shield size={14} aria-hidden="true" />
          Response
        </TabButton>
        <TabButton tab="reports" current={tab} commands={commands}>
          <FileClock size={14} aria-hidden="true" />
          Incident review
          {reportCount > 0 && <span class="tab-count">{reportCount}</span>}
        </TabButton>
        <span class="console-id">SOC / 01</span>
      </div>
      {tab === "events" && <EventsPanel world={world} state={state} commands={commands} />}
      {tab === "response" && <ResponsePanel world={world} state={state} commands={commands} />}
      {tab === "reports" && <ReportsPanel world={world} state={state} commands={commands} />}
    </section>
  );
}

function TabButton({
  tab,
  current,
  commands,
  children,
}: {
  tab: ConsoleTab;
  current: ConsoleTab;
  commands: ConsoleCommands;
  children: preact.ComponentChildren;
}) {
  const selected = tab === current;
  return (
    <button
      type="button"
      class={selected ? "console-tab selected" : "console-tab"}
      aria-pressed={selected}
      onClick={() => commands.showTab(tab)}
    >
      {children}
    </button>
  );
}
