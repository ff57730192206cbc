import { Play, RotateCcw } from "lucide-preact";
import type { AttackSpec, CampaignKind } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { BackgroundMotion } from "../../state/consoleState";
import { FIRST_INCIDENT_SECONDS } from "@core/contract";
import { ActionButton } from "../ActionButton";
import { EscalationGuide } from "./EscalationGuide";
import { GuideSettings } from "./GuideSettings";
import { Modal } from "./Modal";
import { GradingGuide } from "../reports/GradingGuide";
import "./GuideDialog.css";

const STEPS = [
  {
    number: "01",
    lead: "Build something worth defending.",
    text: "Your first site is already earning. Buy a server, select it, and deploy its service.",
  },
  {
    number: "02",
    lead: "An alert is a lead, not a verdict.",
    text: `Inspect failures, successful logins, new processes, and unfamiliar connections. The first incident starts after ${FIRST_INCIDENT_SECONDS} simulated seconds.`,
  },
  {
    number: "03",
    lead: "Match the response to the evidence.",
    text: "Block a source before access. After compromise, isolate hosts, rotate credentials, restore clean backups, then resume.",
  },
  {
    number: "04",
    lead: "Make the next incident smaller.",
    text: "Patch exposed services. Separate internal administration from the DMZ. Read the postmortem.",
  },
] as const;

interface GuideDialogProps {
  attacks: AttackSpec[];
  practiceKind: CampaignKind;
  busy: boolean;
  backgroundMotion: BackgroundMotion;
  notificationsOn: boolean;
  commands: ConsoleCommands;
}

/** The field guide: four steps of the game and a practice exercise to start. */
export function GuideDialog({ attacks, practiceKind, busy, backgroundMotion, notificationsOn, commands }: GuideDialogProps) {
  const close = commands.closeGuide;
  const runExercise = () => {
    commands.act(
      { type: "practice", kind: practiceKind },
      "Exercise started. Watch for evidence as the campaign unfolds.",
    );
    close();
  };
  return (
    <Modal
      variant="guide"
      titleId="guide-title"
      eyebrow="THE OPERATOR’S FIELD GUIDE"
      title="Stay curious. Follow the evidence."
      closeLabel="Close field guide"
      onClose={close}
    >
      <ol class="guide-steps">
        {STEPS.map((step) => (
          <li key={step.number}>
            <span class="guide-number">{step.number}</span>
            <div>
              <strong>{step.lead}</strong>
              <p>{step.text}</p>
            </div>
          </li>
        ))}
      </ol>
      <GradingGuide />
      <EscalationGuide />
      <div class="guide-new-run">
        <p>Want a different challenge? Start over with classic or escalation rules.</p>
        <button type="button" class="button" onClick={commands.openNewRun}>
          <RotateCcw size={13} aria-hidden="true" />
          New run
        </button>
      </div>
      <GuideSettings backgroundMotion={backgroundMotion} notificationsOn={notificationsOn} commands={commands} />
      <div class="practice-box">
        <div class="eyebrow">SANDBOX EXERCISE</div>
        <p class="practice-description">Start a simulated incident now. It affects your current homelab.</p>
        <div class="practice-controls">
          <select
            aria-label="Practice incident type"
            value={practiceKind}
            onChange={(event) => {
              const chosen = attacks.find((attack) => attack.kind === event.currentTarget.value);
              if (chosen) commands.choosePractice(chosen.kind);
            }}
          >
            {attacks.map((attack) => (
              <option key={attack.kind} value={attack.kind}>
                {attack.name}
              </option>
            ))}
          </select>
          <ActionButton class="button primary" busy={busy} onClick={runExercise}>
            <Play size={13} aria-hidden="true" />
            Run exercise
          </ActionButton>
        </div>
      </div>
      <p class="footnote">
        Everything here is fictional and simulated locally. Closing the app freezes time. Pause whenever you need.
      </p>
    </Modal>
  );
}
