import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { ConsoleState } from "../../state/consoleState";
import { GuideDialog } from "./GuideDialog";
import { ShopDialog } from "./ShopDialog";
import { useDialogKeyboard } from "./useDialogKeyboard";

/** The part of the page's state the dialogs read. */
export type DialogsState = Pick<ConsoleState, "shopOpen" | "guideOpen" | "busy" | "practiceKind">;

export interface DialogsProps {
  world: WorldView;
  state: DialogsState;
  commands: ConsoleCommands;
}

/** The server shop and the field guide, while either is open. */
export function Dialogs({ world, state, commands }: DialogsProps) {
  const { shopOpen, guideOpen, busy } = state;
  useDialogKeyboard(shopOpen || guideOpen, commands.closeDialogs);
  return (
    <>
      {shopOpen && <ShopDialog world={world} busy={busy} commands={commands} />}
      {guideOpen && (
        <GuideDialog
          attacks={world.catalog.attacks}
          practiceKind={state.practiceKind}
          busy={busy}
          commands={commands}
        />
      )}
    </>
  );
}
