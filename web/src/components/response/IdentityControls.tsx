import { Lock, RotateCcw } from "lucide-preact";
import { ESCALATION_ROTATION_FEE_DOLLARS } from "@core/contract";
import type { EscalationView, User } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { ActionButton } from "../ActionButton";

interface IdentityControlsProps {
  user: User;
  busy: boolean;
  commands: ConsoleCommands;
  /** Present only in a run played by the escalation rules. */
  escalation?: EscalationView | undefined;
}

// Under escalation the account also carries the internal services, a
// rotation has a fee and a leak names the credential version it exposed.
export function identityTexts(escalation: EscalationView | undefined, user: User) {
  if (!escalation) {
    return {
      rotated: "Credential rotated. Old credentials invalidated; existing sessions remain.",
      disabled: "Account disabled and identity sessions revoked. Check endpoint persistence.",
      note: "Disabling the account revokes sessions, not startup persistence.",
      version: `credential v${user.credential.version}`,
    };
  }
  const leaked = escalation.leaked_version === user.credential.version;
  return {
    rotated: `Credential rotated for $${ESCALATION_ROTATION_FEE_DOLLARS}. Old credentials invalidated; existing sessions remain.`,
    disabled: "Account disabled and identity sessions revoked. Internal services stop earning until it is enabled again.",
    note: "Disabling the account revokes sessions, not startup persistence or web shells, and stops internal services earning.",
    version: `credential v${user.credential.version}${leaked ? " · leaked" : ""}`,
  };
}

/** The shared deployment account: its state, credential rotation, and disabling or enabling it. */
export function IdentityControls({ user, busy, commands, escalation }: IdentityControlsProps) {
  const texts = identityTexts(escalation, user);
  return (
    <section class="control-section">
      <div class="eyebrow">
        <Lock size={12} aria-hidden="true" />
        DEPLOYMENT IDENTITY
      </div>
      <div class="identity-line">
        <code>deploy</code>
        <span class={user.enabled ? "pill good" : "pill warn"}>{user.enabled ? "ENABLED" : "DISABLED"}</span>
        <small class="credential-version">{texts.version}</small>
      </div>
      <div class="action-grid">
        <ActionButton
          class="button"
          busy={busy}
          onClick={() =>
            commands.act({ type: "rotate_credentials" }, texts.rotated)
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
              ? commands.act({ type: "disable_user" }, texts.disabled)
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
        {texts.note}
      </small>
    </section>
  );
}
