import { memo } from "preact/compat";
import { formatClock } from "../../format";

interface FooterProps {
  onlineCount: number;
  serverCount: number;
  segmented: boolean;
  tick: number;
  paused: boolean;
}

/** Services online, the network's state, the autosave and the simulation clock. */
export const Footer = memo(function Footer({ onlineCount, serverCount, segmented, tick, paused }: FooterProps) {
  return (
    <footer class="footer">
      <div class="footer-group">
        <span class="status-dot" />
        <span>
          {onlineCount}/{serverCount} services online
        </span>
        <span class="separator">·</span>
        <span>{segmented ? "Segmented network" : "Flat network"}</span>
      </div>
      <div class="footer-group">
        <span class="save-dot" />
        <span>SQLite autosave</span>
        <span class="separator">·</span>
        <span class="sim-clock">{formatClock(tick)}</span>
        {paused && <span class="warn">PAUSED</span>}
      </div>
    </footer>
  );
});
