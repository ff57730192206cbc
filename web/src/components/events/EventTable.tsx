import { memo } from "preact/compat";
import { Search } from "lucide-preact";
import type { SecurityEvent } from "../../api/types";
import { formatClock } from "../../format";
import { isSearchField, isWritableValue, type SearchField } from "../../state/queryFilters";
import { eventRowClass, shownUser } from "./eventRow";
import { moveCellFocus } from "./cellFocus";
import "./EventTable.css";

export type FilterOn = (field: SearchField, value: string) => void;

interface EventTableProps {
  /** Oldest first, as the world lists them; shown newest first. */
  events: readonly SecurityEvent[];
  /** Makes the event, host, source and user values buttons that filter on them (the Event stream's table). */
  filterOn?: FilterOn;
  /** The search's query was refused, so the empty table says that rather than "No matching events.". */
  refused?: boolean;
  /** A corrected query offered in the empty table, and what applies it. */
  suggestion?: string | null;
  applySuggestion?: (query: string) => void;
}

/**
 * The security event log as a table, newest on top: the live log, a search's
 * results or a report's timeline. Skipped entirely when its list holds the
 * same events as last time.
 */
export const EventTable = memo(function EventTable({
  events,
  filterOn,
  refused = false,
  suggestion,
  applySuggestion,
}: EventTableProps) {
  const rows: SecurityEvent[] = [];
  for (let index = events.length - 1; index >= 0; index -= 1) rows.push(events[index]!);
  return (
    <div
      class="event-table"
      role="region"
      aria-label="Security event logs"
      tabIndex={0}
      onKeyDown={filterOn ? moveCellFocus : undefined}
      onClick={filterOn ? (event) => filterFromCell(event, filterOn) : undefined}
    >
      <table>
        <colgroup>
          <col class="col-time" />
          <col class="col-event" />
          <col class="col-asset" />
          <col class="col-source" />
        </colgroup>
        <thead>
          <tr>
            <th scope="col">TIME</th>
            <th scope="col">EVENT / EVIDENCE</th>
            <th scope="col">ASSET</th>
            <th scope="col">SOURCE</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((event) => (
            <EventRow key={event.id} event={event} filterOn={filterOn} />
          ))}
        </tbody>
      </table>
      {rows.length === 0 && (
        <div class="empty">
          <Search size={24} aria-hidden="true" />
          {refused ? (
            <>
              <strong>No search ran.</strong>
              <small>Mend the query as its message says, or clear the filter.</small>
            </>
          ) : (
            <>
              <strong>No matching events.</strong>
              <small>Try clearing the filter or waiting for new telemetry.</small>
            </>
          )}
          {suggestion && applySuggestion && (
            <button
              type="button"
              class="text-button did-you-mean"
              aria-label={`Did you mean ${suggestion}?`}
              onClick={() => applySuggestion(suggestion)}
            >
              Did you mean <code>{suggestion}</code>?
            </button>
          )}
        </div>
      )}
    </div>
  );
}, sameTable);

function sameTable(previous: EventTableProps, next: EventTableProps): boolean {
  return (
    previous.filterOn === next.filterOn &&
    previous.refused === next.refused &&
    previous.suggestion === next.suggestion &&
    previous.applySuggestion === next.applySuggestion &&
    sameEvents(previous.events, next.events)
  );
}

// Events never change once written, so two lists with the same ids in the
// same order hold the same events. Comparing every id is what makes that
// true: two searches can give lists that agree at both ends and in length
// but differ in between. A refresh that brought no event still costs the
// table nothing but this walk over at most a few hundred numbers, also with
// a freshly decoded list.
export function sameEvents(a: readonly SecurityEvent[], b: readonly SecurityEvent[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  for (let index = 0; index < a.length; index += 1) {
    if (a[index]!.id !== b[index]!.id) return false;
  }
  return true;
}

// An event never changes once written, so a row with the same id is the same
// row: it is drawn once and skipped on every later refresh, also when the
// refresh decoded a fresh copy of it.
const EventRow = memo(
  function EventRow({ event, filterOn }: { event: SecurityEvent; filterOn: FilterOn | undefined }) {
    const user = shownUser(event);
    return (
      <tr class={eventRowClass(event) || undefined}>
        <td class="event-time">{formatClock(event.tick)}</td>
        <td>
          <span class="event-kind">
            <CellValue field="event" value={event.event} filterOn={filterOn} />
          </span>
          <span class="event-message">
            {event.message}
            {user && (
              <>
                {" · user="}
                <CellValue field="user" value={user} filterOn={filterOn} />
              </>
            )}
            {event.destination !== "" && ` · dst=${event.destination}`}
          </span>
        </td>
        <td>
          <CellValue field="host" value={event.host} filterOn={filterOn} />
        </td>
        <td>
          <CellValue field="source_ip" value={event.source_ip} filterOn={filterOn} />
        </td>
      </tr>
    );
  },
  (previous, next) => previous.event.id === next.event.id && previous.filterOn === next.filterOn,
);

// One listener for the whole table rather than one per value: a full log
// holds some two thousand of these buttons.
function filterFromCell(event: MouseEvent, filterOn: FilterOn): void {
  const target = event.target instanceof Element ? event.target.closest<HTMLElement>(".cell-filter") : null;
  const field = target?.dataset.field;
  if (target && field && isSearchField(field)) filterOn(field, target.textContent ?? "");
}

/**
 * A value the player can filter on, as a button; plain text in a report's
 * timeline and for a value no filter can name. The buttons are out of the
 * Tab order (hundreds of rows would bury the rest of the page); the arrow
 * keys reach them from the table (cellFocus.ts).
 */
function CellValue({ field, value, filterOn }: { field: SearchField; value: string; filterOn: FilterOn | undefined }) {
  if (!filterOn || !isWritableValue(value)) return <>{value}</>;
  return (
    <button
      type="button"
      class="cell-filter"
      data-field={field}
      tabIndex={-1}
      aria-label={`Filter on ${field} = ${value}`}
    >
      {value}
    </button>
  );
}
