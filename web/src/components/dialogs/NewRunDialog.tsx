import { RotateCcw } from "lucide-preact";
import { useState } from "preact/hooks";
import { freshSeed, type RuleSetName } from "../../api/newRun";
import type { Pace } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { ActionButton } from "../ActionButton";
import { Modal } from "./Modal";
import "./NewRunDialog.css";

interface Choice<Value extends string> {
  value: Value;
  label: string;
  text: string;
}

const RULE_SETS: readonly Choice<RuleSetName>[] = [
  { value: "classic", label: "Classic", text: "One campaign at a time, with a breather after each." },
  { value: "escalation", label: "Escalation", text: "Advisories undo patches, leaks expose the credential and breaches keep costing: every defence needs upkeep." },
];

const PACES: readonly Choice<Pace>[] = [
  { value: "standard", label: "Standard", text: "Threats on the usual schedule." },
  { value: "calm", label: "Calm", text: "Twice the time between threats, for a window that waits docked." },
];

interface NewRunDialogProps {
  /** The rule set the current world plays by, chosen first. */
  current: RuleSetName;
  busy: boolean;
  commands: ConsoleCommands;
}

/** Starting over: the rule set, the pace, what happens to the current world, and a confirmation. */
export function NewRunDialog({ current, busy, commands }: NewRunDialogProps) {
  const [ruleset, setRuleset] = useState<RuleSetName>(current);
  const [pace, setPace] = useState<Pace>("standard");
  return (
    <Modal
      variant="new-run"
      titleId="new-run-title"
      eyebrow="START OVER"
      title="Begin a new run."
      closeLabel="Close new run"
      onClose={commands.closeNewRun}
    >
      <div class="new-run-choices">
        <ChoiceGroup legend="Rule set" name="new-run-ruleset" choices={RULE_SETS} chosen={ruleset} onChoose={setRuleset} />
        <ChoiceGroup
          legend="Pace"
          name="new-run-pace"
          choices={PACES}
          chosen={pace}
          onChoose={setPace}
          note="The pace matters only for escalation; a classic run ignores it."
        />
      </div>
      <p class="new-run-consequence">
        Your current world is not deleted: it is kept as a backup file beside the save, named with today’s date. A
        new world then starts from its first second, with the starting rack and cash.
      </p>
      <footer class="new-run-actions">
        <button type="button" class="button" onClick={commands.closeNewRun}>
          Cancel
        </button>
        <ActionButton class="button primary" busy={busy} onClick={() => void commands.startNewRun({ ruleset, pace, seed: freshSeed() })}
        >
          <RotateCcw size={13} aria-hidden="true" />
          Start new run
        </ActionButton>
      </footer>
    </Modal>
  );
}

interface ChoiceGroupProps<Value extends string> {
  legend: string;
  name: string;
  choices: readonly Choice<Value>[];
  chosen: Value;
  onChoose: (value: Value) => void;
  note?: string;
}

function ChoiceGroup<Value extends string>({ legend, name, choices, chosen, onChoose, note }: ChoiceGroupProps<Value>) {
  const noteId = note ? `${name}-note` : undefined;
  return (
    <fieldset class="new-run-group" aria-describedby={noteId}>
      <legend class="eyebrow">{legend}</legend>
      {choices.map((choice) => (
        <label key={choice.value} class={choice.value === chosen ? "new-run-choice chosen" : "new-run-choice"}>
          <input
            type="radio"
            name={name}
            value={choice.value}
            checked={choice.value === chosen}
            onChange={() => onChoose(choice.value)}
          />
          <span>
            <strong>{choice.label}</strong>
            <span class="new-run-choice-text">{choice.text}</span>
          </span>
        </label>
      ))}
      {note && (
        <p id={noteId} class="new-run-note">
          {note}
        </p>
      )}
    </fieldset>
  );
}
