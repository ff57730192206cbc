import { DEFAULT_PACE, ESCALATION_CALM_PACE_FACTOR, PACES, RULE_SETS, type RuleSet } from "@core/contract";
import { RotateCcw } from "lucide-preact";
import { useState } from "preact/hooks";
import { freshSeed } from "../../api/newRun";
import type { Pace } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { ActionButton } from "../ActionButton";
import { Modal } from "./Modal";
import "./NewRunDialog.css";

interface Words {
  label: string;
  text: string;
}

interface Choice<Value extends string> extends Words {
  value: Value;
}

// The words for each of the core's rule sets and paces: one the core adds
// does not compile until it has its words here.
const RULE_SET_WORDS: Record<RuleSet, Words> = {
  classic: { label: "Classic", text: "One campaign at a time, with a breather after each." },
  escalation: { label: "Escalation", text: "Advisories undo patches, leaks expose the credential and breaches keep costing: every defence needs upkeep." },
};

const PACE_WORDS: Record<Pace, Words> = {
  standard: { label: "Standard", text: "Threats on the usual schedule." },
  calm: { label: "Calm", text: `${timesAsLong(ESCALATION_CALM_PACE_FACTOR)} the time between threats, for a window that waits docked.` },
};

/** How many times as long, as a sentence starts it: "Twice", "3 times". */
function timesAsLong(factor: number): string {
  return factor === 2 ? "Twice" : `${factor} times`;
}

/** The core's names, in its order, each with its words. */
function choices<Value extends string>(names: readonly Value[], words: Record<Value, Words>): Choice<Value>[] {
  return names.map((value) => ({ value, ...words[value] }));
}

const RULE_SET_CHOICES = choices(RULE_SETS, RULE_SET_WORDS);
const PACE_CHOICES = choices(PACES, PACE_WORDS);

interface NewRunDialogProps {
  /** The rule set the current world plays by, chosen first. */
  current: RuleSet;
  busy: boolean;
  commands: ConsoleCommands;
}

/** Starting over: the rule set, the pace, what happens to the current world, and a confirmation. */
export function NewRunDialog({ current, busy, commands }: NewRunDialogProps) {
  const [ruleset, setRuleset] = useState<RuleSet>(current);
  const [pace, setPace] = useState<Pace>(DEFAULT_PACE);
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
        <ChoiceGroup legend="Rule set" name="new-run-ruleset" choices={RULE_SET_CHOICES} chosen={ruleset} onChoose={setRuleset} />
        <ChoiceGroup
          legend="Pace"
          name="new-run-pace"
          choices={PACE_CHOICES}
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
