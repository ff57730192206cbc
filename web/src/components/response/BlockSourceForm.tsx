import type { ConsoleCommands } from "../../state/consoleCommands";
import { ActionButton } from "../ActionButton";

interface BlockSourceFormProps {
  blockSourceText: string;
  busy: boolean;
  commands: ConsoleCommands;
}

/**
 * The address box and "Block source". The text goes to the core exactly as
 * typed — the core validates addresses and answers with its own message —
 * and stays in the box afterwards, so a refused address can be corrected.
 */
export function BlockSourceForm({ blockSourceText, busy, commands }: BlockSourceFormProps) {
  const empty = blockSourceText === "";
  const block = () =>
    commands.act(
      { type: "block_source", source_ip: blockSourceText },
      "Source blocked at the perimeter. Inspect any established sessions.",
    );
  // Enter in the box submits the form; it may only do what the button could.
  const submit = (event: Event) => {
    event.preventDefault();
    if (!empty && !busy) block();
  };
  return (
    <form class="block-form" onSubmit={submit}>
      <input
        type="text"
        aria-label="Source IP to block"
        placeholder="192.0.2.41"
        spellcheck={false}
        autocomplete="off"
        value={blockSourceText}
        onInput={(event) => commands.setBlockSourceText(event.currentTarget.value)}
      />
      <ActionButton class="button" busy={busy} disabled={empty} onClick={block}>
        Block source
      </ActionButton>
    </form>
  );
}
