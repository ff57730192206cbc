import {
  ADVISORY_ALERT_TITLE,
  ESCALATION_BREACH_DOLLARS_PER_MEGABYTE,
  ESCALATION_CALM_PACE_FACTOR,
  ESCALATION_CAMPAIGN_AFTER_THREAT_SECONDS,
  ESCALATION_EXPLOIT_AFTER_ADVISORY_SECONDS,
  ESCALATION_REPEAT_TRANSFER_SECONDS,
  ESCALATION_ROTATION_FEE_DOLLARS,
  EXPOSURE_ALERT_TITLE,
  PATCH_SECONDS,
} from "@core/contract";
import "./EscalationGuide.css";

// The field guide's part on the escalation rules: what changes under them
// and what each answer costs. The figures come from the core, so a tuned
// rule reads the same here.

export const ESCALATION_POINTS = [
  {
    lead: ADVISORY_ALERT_TITLE,
    text: `An advisory makes every web server unpatched again. Patch each one; ${PATCH_SECONDS} seconds of downtime close the hole until the next advisory.`,
  },
  {
    lead: EXPOSURE_ALERT_TITLE,
    text: `A leaked deployment credential lets the next stolen-credential campaign sign in. Rotating it ($${ESCALATION_ROTATION_FEE_DOLLARS}) makes the leaked copy useless.`,
  },
  {
    lead: "Attackers read the news too.",
    text: `When a threat lands and no campaign is running, the next one starts within ${ESCALATION_CAMPAIGN_AFTER_THREAT_SECONDS} seconds: answer the threat before it is used. An advisory's weakness is not exploited for its first ${ESCALATION_EXPLOIT_AFTER_ADVISORY_SECONDS} seconds (${ESCALATION_EXPLOIT_AFTER_ADVISORY_SECONDS * ESCALATION_CALM_PACE_FACTOR} at the calm pace).`,
  },
  {
    lead: "The account keeps the back office earning.",
    text: "Database and storage earn nothing while the deployment account is disabled or no web server is online. Disabling the account is a choice with a price.",
  },
  {
    lead: "A web shell ignores the account.",
    text: "A foothold gained through the web service stays open when the account is disabled. Isolate the host and restore it to remove it.",
  },
  {
    lead: "A breach keeps costing.",
    text: `Every megabyte transferred costs $${ESCALATION_BREACH_DOLLARS_PER_MEGABYTE}, and a finished campaign transfers again every ${ESCALATION_REPEAT_TRANSFER_SECONDS} seconds until it is contained. Rotating and restoring stay open to you even when cash runs out.`,
  },
] as const;

/** The escalation rules, explained to a player choosing or playing them. */
export function EscalationGuide() {
  return (
    <section class="escalation-guide" aria-labelledby="escalation-guide-title">
      <div class="eyebrow" id="escalation-guide-title">
        ESCALATION RULES
      </div>
      <p class="escalation-guide-intro">
        A run chosen with the escalation rules has no defence that lasts: every few minutes an advisory or a leaked
        credential undoes one, and every answer has a cost.
      </p>
      <ul class="escalation-guide-points">
        {ESCALATION_POINTS.map((point) => (
          <li key={point.lead}>
            <strong>{point.lead}</strong>
            <p>{point.text}</p>
          </li>
        ))}
      </ul>
    </section>
  );
}
