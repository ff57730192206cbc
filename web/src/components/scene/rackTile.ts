import { PUBLIC_ZONE } from "@core/contract";
import type { Server, ServerEarnings, WorldView } from "../../api/types";
import { inMaintenance, isOnline, openAlerts, serviceOf } from "../../state/derived";

// What a rack tile shows, worked out from the world as plain values so that
// a tile re-renders only when one of them changes.

export interface RackTile {
  id: string;
  zone: string;
  serviceName: string;
  kindGlyph: KindGlyph;
  selected: boolean;
  isolated: boolean;
  suspicious: boolean;
  online: boolean;
  screenText: string;
  incomeText: string;
  noteText: string;
}

export type KindGlyph = "database" | "storage" | "web";

export function kindGlyph(kind: string): KindGlyph {
  return kind === "database" || kind === "storage" ? kind : "web";
}

/**
 * Hosts with at least one unresolved alert about attacker activity; a
 * threat is news about the defence and leaves a tile unsuspicious.
 */
export function suspiciousHosts(world: Pick<WorldView, "alerts" | "alert_notices">): Set<string> {
  return new Set(openAlerts(world).map((alert) => alert.host));
}

// Under escalation an advisory can reopen a public web server at any time,
// so its tile says when it waits for a patch.
function awaitsUpdate(server: Server, world: Pick<WorldView, "escalation">): boolean {
  return world.escalation !== undefined && server.zone === PUBLIC_ZONE && !server.patched;
}

export function rackTile(
  server: Server,
  world: Pick<WorldView, "tick" | "catalog" | "escalation" | "earnings">,
  suspicious: Set<string>,
  selectedHost: string,
): RackTile {
  const service = serviceOf(world, server);
  const maintaining = inMaintenance(server);
  const online = isOnline(server);
  const isSuspicious = suspicious.has(server.id);
  const earnings = world.earnings.find((entry) => entry.host === server.id);
  return {
    id: server.id,
    zone: server.zone,
    serviceName: service?.name ?? server.kind,
    kindGlyph: kindGlyph(server.kind),
    selected: server.id === selectedHost,
    isolated: server.isolated,
    suspicious: isSuspicious,
    online,
    screenText: maintaining
      ? "MAINTENANCE"
      : server.isolated
        ? "ISOLATED"
        : server.deployed && isSuspicious
          ? "REVIEW ACTIVITY"
          : server.deployed && awaitsUpdate(server, world)
            ? "UPDATE AVAILABLE"
            : server.deployed
              ? "SERVICE ONLINE"
              : "READY TO DEPLOY",
    incomeText: incomeText(earnings),
    noteText: maintaining
      ? `${server.maintenance_until - world.tick}s left`
      : earnings?.reason
        ? earnings.reason
        : online
        ? `${server.traffic} req/s`
        : server.isolated
          ? "offline"
          : "undeployed",
  };
}

// What the server nets this minute as the core books it: a service cut off
// from what it depends on costs its upkeep like an offline one.
function incomeText(earnings: ServerEarnings | undefined): string {
  if (!earnings) return "";
  const net = earnings.net_per_min;
  return net >= 0 ? `+$${net}` : `\u2212$${-net}`;
}

export function rackTileClass(tile: RackTile): string {
  const classes = ["rack-item"];
  if (tile.selected) classes.push("selected");
  if (tile.isolated) classes.push("isolated");
  if (tile.suspicious) classes.push("suspicious");
  classes.push(tile.online ? "online" : "offline");
  return classes.join(" ");
}

/** The sparkline's fixed bar heights; an online tile draws each at half of it, in pixels. */
export const SPARKLINE_BASE_HEIGHTS = [14, 22, 11, 30, 20, 26, 12, 18, 34, 24, 17, 28, 20, 32, 14, 24] as const;
