import { CONTAIN_PAR_SECONDS, DETECT_PAR_SECONDS, MISSED_SIGNAL_LIMIT, PERIMETER_PAR_SECONDS } from "@core/contract";

/** The field guide's section on how the incident review grades a report; the figures come from the core. */
export function GradingGuide() {
  return (
    <section class="grading-guide" aria-labelledby="grading-guide-title">
      <div class="eyebrow" id="grading-guide-title">
        HOW INCIDENTS ARE GRADED
      </div>
      <ul>
        <li>
          An attempt stopped at the perimeter within {PERIMETER_PAR_SECONDS}s, before any access, is an A.
        </li>
        <li>
          Otherwise each of these costs a letter: an alert later than {DETECT_PAR_SECONDS}s (two when nothing was
          detected), containment later than {CONTAIN_PAR_SECONDS}s or none, an attacker who got in, data lost,
          downtime with lost revenue, and an affected host with no clean restore.
        </li>
        <li>Data that left the network caps the grade at C, even when contained later; an uncontained campaign at D.</li>
        <li>
          The review lists up to {MISSED_SIGNAL_LIMIT} of the attack's events from before the first alert, each with a
          query that finds it in the Event stream.
        </li>
      </ul>
    </section>
  );
}
