import { memo } from "preact/compat";
import { ShieldCheck } from "lucide-preact";
import type { Alert, DetectionRule } from "../../api/types";
import { formatClock } from "../../format";
import type { ConsoleCommands } from "../../state/consoleCommands";

interface AlertListProps {
  openAlerts: Alert[];
  selectedHost: string;
  detection: DetectionRule;
  commands: ConsoleCommands;
}

/** The open detections, newest first, and the rule that raises them. */
export function AlertList({ openAlerts, selectedHost, detection, commands }: AlertListProps) {
  const newestFirst = [...openAlerts].reverse();
  return (
    <div class="alert-list">
      <div class="panel-label">
        <span>DETECTIONS</span>
        <span>{openAlerts.length} open</span>
      </div>
      {newestFirst.length === 0 ? (
        <div class="empty-alert">
          <ShieldCheck size={23} aria-hidden="true" />
          <strong>No open alerts</strong>
          <p>A quiet console is a good thing. Keep an eye on the evidence.</p>
        </div>
      ) : (
        newestFirst.map((alert) => (
          <AlertCard key={alert.id} alert={alert} selected={alert.host === selectedHost} commands={commands} />
        ))
      )}
      <div class="detector-info">
        <div class="eyebrow">ACTIVE DETECTION</div>
        <strong>Authentication burst</strong>
        <p>
          ≥ {detection.threshold} failures / {detection.window_seconds}s
          <br />
          <span class="detector-grouping">Grouped by source + host</span>
        </p>
      </div>
    </div>
  );
}

// Alerts change only in `resolved`, and resolved ones are not listed, so a
// card is redrawn only when its selection changes.
const AlertCard = memo(
  function AlertCard({ alert, selected, commands }: { alert: Alert; selected: boolean; commands: ConsoleCommands }) {
    return (
      <button
        type="button"
        class={selected ? "alert-card selected" : "alert-card"}
        onClick={() => commands.pivotToAlert(alert)}
      >
        <span class="alert-host-line">
          <span class="status-dot amber" />
          <span class="alert-host">{alert.host}</span>
          <small class="alert-time">{formatClock(alert.tick)}</small>
        </span>
        <strong class="alert-title">{alert.title}</strong>
        <p class="alert-detail">{alert.detail}</p>
        <code class="alert-source">{alert.source_ip}</code>
      </button>
    );
  },
  (previous, next) => previous.alert.id === next.alert.id && previous.selected === next.selected,
);
