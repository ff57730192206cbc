import { Lock, RotateCcw } from "lucide-preact";
import type { User } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { ActionButton } from "../ActionButton";

interface IdentityControlsProps {
  user: User;
  busy: boolean;
  commands: ConsoleCommands;
}

/** The shared deployment account: its state, credential rotation, and disabling or enabling it. */
export function IdentityControls({ user, busy, commands }: IdentityControlsProps) {
  return (
    <section class="control-section">
      <div class="eyebrow">
        <Lock size={12} aria-hidden="true" />
        DEPLOYMENT IDENTITY
      </div>
      <div class="identity-line">
        <code>deploy</code>
        <span class={user.enabled ? "pill good" : "pill warn"}>{user.enabled ? "ENABLED" : "DISABLED"}</span>
        <small class="credential-version">credential v{user.credential.version}</small>
      </div>
      <div class="action-grid">
        <ActionButton
          class="button"
          busy={busy}
          onClick={() =>
            commands.act(
              { type: "rotate_credentials" },
              "Credential rotated. Old credentials invalidated; existing sessions remain.",
            )
          }
        >
          <RotateCcw size={13} aria-hidden="true" />
          Rotate credential
        </ActionButton>
        <ActionButton
          class="button"
          busy={busy}
          onClick={() =>
            user.enabled
              ? commands.act(
                  { type: "disable_user" },
                  "Account disabled and identity sessions revoked. Check endpoint persistence.",
                )
              : commands.act({ type: "enable_user" }, "Deployment account enabled.")
          }
        >
          <Lock size={13} aria-hidden="true" />
          {user.enabled ? "Disable account" : "Enable account"}
        </ActionButton>
      </div>
      <small class="control-note">
        {user.credential.weak
          ? "Shared credential · weak password · all hosts authorized"
          : "Strong credential · all hosts authorized"}
        <br />
        Disabling the account revokes sessions, not startup persistence.
      </small>
    </section>
  );
}
