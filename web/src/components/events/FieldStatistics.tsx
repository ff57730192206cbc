import { memo } from "preact/compat";
import type { SecurityEvent } from "../../api/types";
import { fieldStatistics } from "../../state/fieldStatistics";
import { isWritableValue } from "../../state/queryFilters";
import { sameEvents, type FilterOn } from "./EventTable";

interface FieldStatisticsProps {
  /** The rows the table shows. */
  events: readonly SecurityEvent[];
  filterOn: FilterOn;
}

/**
 * Beside the table: per field, the most frequent values of its rows, each a
 * button that narrows the query to it. Counted only when the rows change,
 * not on every refresh (the same ids mean the same rows, as for the table).
 */
export const FieldStatisticsPanel = memo(
  function FieldStatisticsPanel({ events, filterOn }: FieldStatisticsProps) {
    const statistics = fieldStatistics(events);
    return (
      <aside class="field-stats" aria-label="Field statistics">
        <div class="panel-label">
          <span>FIELDS</span>
          <span>{events.length} rows</span>
        </div>
        {statistics.map(({ field, top, more }) => (
          <section key={field} class="field-stat" aria-label={field}>
            <h3 class="field-name">{field}</h3>
            {top.length === 0 && <p class="field-none">no values</p>}
            <ul>
              {top.map(({ value, count, share }) => (
                <li key={value}>
                  <button
                    type="button"
                    class="field-value"
                    disabled={!isWritableValue(value)}
                    aria-label={`Filter on ${field} = ${value}, ${count} of ${events.length} rows`}
                    onClick={() => filterOn(field, value)}
                  >
                    <span class="field-value-text">{value}</span>
                    <span class="field-count">{count}</span>
                    <span class="share-bar" aria-hidden="true">
                      <span style={{ width: `${Math.max(2, Math.round(share * 100))}%` }} />
                    </span>
                  </button>
                </li>
              ))}
            </ul>
            {more > 0 && <p class="field-more">+{more} more</p>}
          </section>
        ))}
      </aside>
    );
  },
  (previous, next) => previous.filterOn === next.filterOn && sameEvents(previous.events, next.events),
);
