import { Search } from "lucide-preact";
import type { ShownReport } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";

/** The report's after-action review: the grade and why, what was missed, what was done (the lessons beside the report's own list). */
export function AfterAction({ report, commands }: { report: ShownReport; commands: ConsoleCommands }) {
  const { review } = report;
  return (
    <section class="after-action" aria-label="After-action review">
      <div class="assessment">
        <span class={`grade-badge grade-${review.grade.toLowerCase()}`} aria-label={`Grade ${review.grade}`}>
          {review.grade}
        </span>
        <div>
          <div class="eyebrow">ASSESSMENT</div>
          <ul class="grade-reasons">
            {review.reasons.map((reason, index) => (
              <li key={index}>{reason}</li>
            ))}
          </ul>
        </div>
      </div>
      <div class="after-action-columns">
        <section>
          <div class="eyebrow">SIGNALS YOU COULD HAVE CAUGHT</div>
          {review.missed_signals.length === 0 ? (
            <p class="quiet">Nothing of the attack's came before the first alert.</p>
          ) : (
            <ul class="missed-signals">
              {review.missed_signals.map((signal) => (
                <li key={signal.query}>
                  <span class="signal-time">+{signal.seconds_in}s</span>
                  <span class="signal-body">
                    <strong>{signal.event}</strong> on {signal.host}
                    <code>{signal.query}</code>
                    <small>
                      {signal.matches} {signal.matches === 1 ? "event" : "events"} in the timeline
                    </small>
                  </span>
                  <button type="button" class="button" onClick={() => commands.searchTheLog(signal.query)}>
                    <Search size={13} aria-hidden="true" />
                    Search the log
                  </button>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section>
          <div class="eyebrow">WHAT YOU DID</div>
          {review.responses.length === 0 ? (
            <p class="quiet">No response was recorded while the campaign ran.</p>
          ) : (
            <ul class="responses">
              {review.responses.map((response, index) => (
                <li key={index}>
                  <span class="signal-time">+{response.seconds_in}s</span> {response.summary}
                </li>
              ))}
            </ul>
          )}
        </section>
      </div>
    </section>
  );
}
