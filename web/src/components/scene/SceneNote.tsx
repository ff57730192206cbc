import { memo } from "preact/compat";
import { Activity, ArrowRight, Megaphone, RadioTower, ShieldAlert } from "lucide-preact";
import type { Action } from "../../api/action";
import type { Alert, NoticeAnswer } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { OpenThreat } from "../../state/derived";

interface SceneNoteProps {
  alert: Alert | null;
  /** The newest open threat, shown only while no detection is open. */
  threat: OpenThreat | null;
  /** The notice once the threat's answer has been accepted. */
  answeredText: (answer: NoticeAnswer) => string;
  hasReports: boolean;
  totalTraffic: number;
  commands: ConsoleCommands;
}

/**
 * The aside beside the rack: the newest open detection with "Investigate";
 * else the newest threat with the one action that answers it; else a quiet
 * status. A threat is news about the defence, so it never points the
 * investigation (or the block box) at the console's own address.
 */
export const SceneNote = memo(function SceneNote({
  alert,
  threat,
  answeredText,
  hasReports,
  totalTraffic,
  commands,
}: SceneNoteProps) {
  if (!alert && threat) {
    const { answer } = threat;
    return (
      <aside class="scene-note threat-note" aria-label="Threat notice">
        <div class="note-title">
          <Megaphone size={17} aria-hidden="true" />
          THREAT NOTICE
        </div>
        <h3>{threat.alert.host}</h3>
        <p>{threat.alert.title}. {threat.alert.detail}</p>
        <button
          type="button"
          class="button amber-button"
          onClick={() => void commands.act(answer.action as Action, answeredText(answer))}
        >
          {answer.label}
        </button>
      </aside>
    );
  }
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
