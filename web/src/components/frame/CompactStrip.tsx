import { memo } from "preact/compat";
import { Maximize2 } from "lucide-preact";
import type { Alert } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";

export interface CompactStripProps {
  latestOpenAlert: Alert | null;
  onlineCount: number;
  /** A data-loss alarm still on show: the strip carries it, in the error style. */
  dataLoss?: string;
  commands: ConsoleCommands;
}

/** The collapsed window's one line: the most urgent thing, and the way back to the full console. */
export const CompactStrip = memo(function CompactStrip({ latestOpenAlert, onlineCount, dataLoss = "", commands }: CompactStripProps) {
  return (
    <section class={dataLoss ? "collapsed-content data-loss" : "collapsed-content"}>
      <span class={dataLoss ? "status-dot red" : latestOpenAlert ? "status-dot amber" : "status-dot"} />
      <span class="compact-text">
        {dataLoss
          ? dataLoss
          : latestOpenAlert
          ? `${latestOpenAlert.title} · ${latestOpenAlert.host}`
          : `${onlineCount} services online · your little corner of the internet`}
      </span>
      {latestOpenAlert ? (
        <button type="button" class="button amber-button" onClick={commands.investigateLatestAlert}>
          <Maximize2 size={13} aria-hidden="true" />
          Investigate
        </button>
      ) : (
        <button type="button" class="button" onClick={() => commands.chooseWindowMode("bottom")}>
          <Maximize2 size={13} aria-hidden="true" />
          Expand
        </button>
      )}
    </section>
  );
});
