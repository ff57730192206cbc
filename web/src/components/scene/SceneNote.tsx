import { memo } from "preact/compat";
import { Activity, ArrowRight, RadioTower, ShieldAlert } from "lucide-preact";
import type { Alert } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";

interface SceneNoteProps {
  alert: Alert | null;
  hasReports: boolean;
  totalTraffic: number;
  commands: ConsoleCommands;
}

/** The aside beside the rack: the newest open alert with "Investigate", or a quiet status. */
export const SceneNote = memo(function SceneNote({ alert, hasReports, totalTraffic, commands }: SceneNoteProps) {
  if (alert) {
    return (
      <aside class="scene-note alert-note">
        <div class="note-title">
          <ShieldAlert size={19} aria-hidden="true" />
          SUSPICIOUS ACTIVITY
        </div>
        <h3>{alert.host}</h3>
        <p>{alert.title}. Follow the evidence before you act.</p>
        <button type="button" class="button amber-button" onClick={commands.investigateLatestAlert}>
          Investigate
          <ArrowRight size={14} aria-hidden="true" />
        </button>
      </aside>
    );
  }
  return (
    <aside class="scene-note">
      <div class="note-title">
        <RadioTower size={17} aria-hidden="true" />
        ON WATCH
      </div>
      <h3>{hasReports ? "Room to breathe." : "Let it hum."}</h3>
      <p>
        {hasReports
          ? "Review the incident, recover your services, and build a more resilient network."
          : "Your services earn while you work. We\u2019ll flag unusual activity here."}
      </p>
      <small class="quiet-stats">
        <Activity size={12} aria-hidden="true" />
        {totalTraffic} requests / sec
      </small>
    </aside>
  );
});
