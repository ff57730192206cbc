import { memo } from "preact/compat";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { KindGlyph } from "./KindGlyph";
import { rackTileClass, SPARKLINE_BASE_HEIGHTS, type RackTile } from "./rackTile";

type RackItemProps = RackTile & { commands: ConsoleCommands };

/** One server of the rack, drawn as a small piece of hardware. */
export const RackItem = memo(function RackItem(props: RackItemProps) {
  const { commands, id } = props;
  const inspect = () => {
    commands.selectHost(id);
    commands.expandConsole("response");
  };
  return (
    <button type="button" class={rackTileClass(props)} aria-label={`Inspect ${id}`} onClick={inspect}>
      <span class="rack-name">
        {/* Blinks on a suspicious tile, even while the rest of the page stands still. */}
        <span class="status-dot alert-cue" />
        <span class="rack-id">{id}</span>
        <span class="rack-zone">{props.zone}</span>
      </span>
      <span class="rack-chassis">
        <span class="rack-cap">
          <span>S / S</span>
          <span>● ●</span>
        </span>
        {[0, 1, 2].map((unit) => (
          <RackUnit key={unit} unit={unit} />
        ))}
        <span class="rack-screen">
          <span class="rack-screen-text">{props.screenText}</span>
          <Sparkline online={props.online} />
        </span>
        <span class="rack-feet">
          <span />
          <span />
        </span>
      </span>
      <span class="rack-description">
        <KindGlyph kind={props.kindGlyph} size={11} />
        <span>{props.serviceName}</span>
      </span>
      <span class="rack-income">
        <span class="rack-rate">
          {props.incomeText}
          <small>/ min</small>
        </span>
        <small class="rack-note">{props.noteText}</small>
      </span>
      <span class="cable">
        <span class="cable-light" />
      </span>
    </button>
  );
});

function RackUnit({ unit }: { unit: number }) {
  return (
    <span class={`rack-unit unit-${unit}`}>
      <span class="screw" />
      <span class="vents">
        {Array.from({ length: 8 }, (_, slit) => (
          <span key={slit} />
        ))}
      </span>
      <span class="lights">
        <span class="light" />
        <span class="light" />
        <span class="light" />
      </span>
      <span class="screw" />
    </span>
  );
}

function Sparkline({ online }: { online: boolean }) {
  return (
    <span class="sparkline" aria-hidden="true">
      {SPARKLINE_BASE_HEIGHTS.map((base, bar) => (
        <span
          key={bar}
          style={{ height: `${online ? base / 2 : 2}px`, animationDelay: `${(bar * 0.12).toFixed(2)}s` }}
        />
      ))}
    </span>
  );
}
