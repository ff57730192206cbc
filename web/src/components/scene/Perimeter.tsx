import { memo } from "preact/compat";
import { Globe, ShieldCheck } from "lucide-preact";
import type { ConsoleCommands } from "../../state/consoleCommands";

interface PerimeterProps {
  segmented: boolean;
  ruleCount: number;
  commands: ConsoleCommands;
}

/** The internet, the uplink and the perimeter firewall, which opens the Response tab. */
export const Perimeter = memo(function Perimeter({ segmented, ruleCount, commands }: PerimeterProps) {
  return (
    <div class="perimeter">
      <div class="internet-node">
        <Globe size={22} aria-hidden="true" />
        <span>INTERNET</span>
      </div>
      <div class="uplink" aria-hidden="true">
        <span class="uplink-dot" />
        <span class="uplink-dot" />
      </div>
      <button
        type="button"
        class="firewall-node"
        aria-label="Inspect firewall"
        onClick={() => commands.expandConsole("response")}
      >
        <ShieldCheck size={24} aria-hidden="true" />
        <strong>edge-fw</strong>
        <span class="firewall-kind">{segmented ? "SEGMENTED" : "BASIC FIREWALL"}</span>
        <span class="port-lights" aria-hidden="true">
          {Array.from({ length: 6 }, (_, port) => (
            <span key={port} />
          ))}
        </span>
      </button>
      <div class="perimeter-label">
        <span class="status-dot" />
        {ruleCount} blocked sources
      </div>
      <span class="elbow" aria-hidden="true" />
    </div>
  );
});
