import { memo } from "preact/compat";
import { ChevronDown, CircleQuestionMark, Maximize2, Network, PanelBottom, PanelRight } from "lucide-preact";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { WindowMode } from "../../state/consoleState";
import "./WorkspaceBar.css";

interface WorkspaceBarProps {
  paused: boolean;
  /** The rule set and pace the world plays by ("Classic", "Escalation · calm"). */
  run: string;
  windowMode: WindowMode;
  commands: ConsoleCommands;
}

/** The workspace's name and state, the field guide, and the window-mode buttons. */
export const WorkspaceBar = memo(function WorkspaceBar({ paused, run, windowMode, commands }: WorkspaceBarProps) {
  return (
    <div class="workspace-bar">
      <div class="workspace-name">
        <Network size={14} aria-hidden="true" />
        <span>homelab</span>
        <span class="slash">/</span>
        <span class="muted">production</span>
        <span class="pill good small">
          <span class="status-dot" />
          {paused ? "PAUSED" : "LIVE"}
        </span>
        <span class="run-rules" title="Rule set and pace of this run">
          {run}
        </span>
      </div>
      <div class="workspace-tools">
        <button
          type="button"
          class="text-button guide-button"
          aria-label="Field guide"
          onClick={commands.openGuide}
        >
          <CircleQuestionMark size={13} aria-hidden="true" />
          <span class="guide-caption">Field guide</span>
        </button>
        <span class="divider" aria-hidden="true" />
        <WindowModeButtons windowMode={windowMode} commands={commands} />
      </div>
    </div>
  );
});

const DOCKS = [
  { mode: "bottom", label: "Bottom dock", Glyph: PanelBottom, size: 15 },
  { mode: "right", label: "Right dock", Glyph: PanelRight, size: 15 },
  { mode: "floating", label: "Floating window", Glyph: Maximize2, size: 14 },
] as const;

function WindowModeButtons({ windowMode, commands }: { windowMode: WindowMode; commands: ConsoleCommands }) {
  return (
    <div class="window-modes">
      {DOCKS.map(({ mode, label, Glyph, size }) => (
        <button
          key={mode}
          type="button"
          class={mode === windowMode ? "mode-button active" : "mode-button"}
          aria-label={label}
          title={label}
          onClick={() => commands.chooseWindowMode(mode)}
        >
          <Glyph size={size} aria-hidden="true" />
        </button>
      ))}
      <button
        type="button"
        class="mode-button"
        aria-label="Collapse game"
        title="Collapse"
        onClick={() => commands.chooseWindowMode("collapsed")}
      >
        <ChevronDown size={16} aria-hidden="true" />
      </button>
    </div>
  );
}
