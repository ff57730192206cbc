import { memo } from "preact/compat";
import { Search } from "lucide-preact";
import type { SecurityEvent } from "../../api/types";
import { formatClock } from "../../format";
import { eventMessageLine, eventRowClass } from "./eventRow";
import "./EventTable.css";

interface EventTableProps {
  /** Oldest first, as the world lists them; shown newest first. */
  events: readonly SecurityEvent[];
}

/**
 * The security event log as a table, newest on top: the live log, a search's
 * results or a report's timeline. Skipped entirely when its list holds the
 * same events as last time.
 */
export const EventTable = memo(function EventTable({ events }: EventTableProps) {
  const rows: SecurityEvent[] = [];
  for (let index = events.length - 1; index >= 0; index -= 1) rows.push(events[index]!);
  return (
    <div class="event-table" role="region" aria-label="Security event logs" tabIndex={0}>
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
            <EventRow key={event.id} event={event} />
          ))}
        </tbody>
      </table>
      {rows.length === 0 && (
        <div class="empty">
          <Search size={24} aria-hidden="true" />
          <strong>No matching events.</strong>
          <small>Try clearing the filter or waiting for new telemetry.</small>
        </div>
      )}
    </div>
  );
}, sameEvents);

// Events never change once written, so two lists with the same ids in the
// same order hold the same events. Comparing every id is what makes that
// true: two searches can give lists that agree at both ends and in length
// but differ in between. A refresh that brought no event still costs the
// table nothing but this walk over at most a few hundred numbers, also with
// a freshly decoded list.
function sameEvents(previous: EventTableProps, next: EventTableProps): boolean {
  const a = previous.events;
  const b = next.events;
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
  function EventRow({ event }: { event: SecurityEvent }) {
    return (
      <tr class={eventRowClass(event) || undefined}>
        <td class="event-time">{formatClock(event.tick)}</td>
        <td>
          <span class="event-kind">{event.event}</span>
          <span class="event-message">{eventMessageLine(event)}</span>
        </td>
        <td>{event.host}</td>
        <td>{event.source_ip}</td>
      </tr>
    );
  },
  (previous, next) => previous.event.id === next.event.id,
);
