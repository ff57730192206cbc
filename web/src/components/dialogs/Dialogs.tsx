import { useLayoutEffect } from "preact/hooks";
import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { ConsoleState } from "../../state/consoleState";
import { runRuleSet } from "../../state/runLabel";
import { GuideDialog } from "./GuideDialog";
import { NewRunDialog } from "./NewRunDialog";
import { ShopDialog } from "./ShopDialog";
import { dialogFocusables, useDialogKeyboard } from "./useDialogKeyboard";

/** The part of the page's state the dialogs read. */
export type DialogsState = Pick<ConsoleState, "shopOpen" | "guideOpen" | "newRunOpen" | "busy" | "practiceKind" | "backgroundMotion" | "notificationsOn">;

export interface DialogsProps {
  world: WorldView;
  state: DialogsState;
  commands: ConsoleCommands;
}

/** The server shop, the field guide and the "New run" dialog, while one is open. */
export function Dialogs({ world, state, commands }: DialogsProps) {
  const { shopOpen, guideOpen, newRunOpen, busy } = state;
  useDialogKeyboard(shopOpen || guideOpen || newRunOpen, commands.closeDialogs);
  // Opened from the field guide, the dialog replaces it while the keyboard
  // trap stays armed: the focus follows into the new dialog.
  useLayoutEffect(() => {
    if (newRunOpen) dialogFocusables()?.items[0]?.focus();
  }, [newRunOpen]);
  return (
    <>
      {shopOpen && <ShopDialog world={world} busy={busy} commands={commands} />}
      {guideOpen && (
        <GuideDialog
          attacks={world.catalog.attacks}
          practiceKind={state.practiceKind}
          busy={busy}
          backgroundMotion={state.backgroundMotion}
          notificationsOn={state.notificationsOn}
          commands={commands}
        />
      )}
      {newRunOpen && <NewRunDialog current={runRuleSet(world)} busy={busy} commands={commands} />}
    </>
  );
}
