import { Check, Layers, Shield } from "lucide-preact";
import type { Network } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { ActionButton } from "../ActionButton";
import { SEGMENT_FEE_DOLLARS } from "@core/contract";
import { SEGMENT_PRICE } from "../../state/coreRules";
import { BlockSourceForm } from "./BlockSourceForm";

interface FirewallControlsProps {
  network: Network;
  cash: number;
  blockSourceText: string;
  busy: boolean;
  commands: ConsoleCommands;
}

/** The perimeter: block a source address, the deny rules so far, and network segmentation. */
export function FirewallControls({ network, cash, blockSourceText, busy, commands }: FirewallControlsProps) {
  return (
    <section class="control-section">
      <div class="eyebrow">
        <Shield size={12} aria-hidden="true" />
        PERIMETER FIREWALL
      </div>
      <BlockSourceForm blockSourceText={blockSourceText} busy={busy} commands={commands} />
      <small class="control-note">Prevents new ingress. Existing access can survive.</small>
      <div class="rule-list">
        {network.rules.map((rule, index) => (
          // Rules are only ever appended, so the position names a rule.
          <code key={index}>
            <span class="rule-deny">DENY</span> {rule.source} → any
          </code>
        ))}
      </div>
      <ActionButton
        class="text-button segment-button"
        busy={busy}
        disabled={network.segmented || cash < SEGMENT_PRICE}
        onClick={() => commands.act({ type: "segment" }, "DMZ → internal administrative traffic is now denied.")}
      >
        <Layers size={13} aria-hidden="true" />
        {network.segmented ? (
          <>
            DMZ → internal SSH denied
            <Check size={12} aria-hidden="true" />
          </>
        ) : (
          `Segment network · $${SEGMENT_FEE_DOLLARS}`
        )}
      </ActionButton>
    </section>
  );
}
