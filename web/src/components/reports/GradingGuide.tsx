import { GRADING_RULES, MISSED_SIGNAL_LIMIT } from "@core/contract";

/** The field guide's section on how the incident review grades a report: the core's rubric, row by row. */
export function GradingGuide() {
  return (
    <section class="grading-guide" aria-labelledby="grading-guide-title">
      <div class="eyebrow" id="grading-guide-title">
        HOW INCIDENTS ARE GRADED
      </div>
      <ul>
        {GRADING_RULES.map((rule) => (
          <li key={rule.text}>{rule.text}</li>
        ))}
        <li>
          The review lists up to {MISSED_SIGNAL_LIMIT} of the attack's events from before the first alert, each with a
          query that finds it in the Event stream.
        </li>
      </ul>
    </section>
  );
}
