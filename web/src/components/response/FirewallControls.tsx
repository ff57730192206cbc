import { Check, Layers, Shield } from "lucide-preact";
import type { Network } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { ActionButton } from "../ActionButton";
import { SEGMENT_FEE_DOLLARS } from "@core/contract";
import { BlockSourceForm } from "./BlockSourceForm";

interface FirewallControlsProps {
  network: Network;
  /** Whether the core would segment the network now (the view's `rack_actions.segment`). */
  segmentOffered: boolean;
  blockSourceText: string;
  busy: boolean;
  commands: ConsoleCommands;
}

/**
 * The perimeter: block a source address, the deny rules so far, and network
 * segmentation, offered only when the core would segment now, so that its
 * fee and its once-only rule live in the core.
 */
export function FirewallControls({ network, segmentOffered, blockSourceText, busy, commands }: FirewallControlsProps) {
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
        disabled={!segmentOffered}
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
