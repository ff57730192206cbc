import type { Server, WorldView } from "../../api/types";
import { inMaintenance } from "../../state/derived";

// How the workbench describes the shown server, worked out as plain values.

export interface AssetPill {
  text: string;
  tone: "good" | "warn";
}

/** The status pill: a running job wins over isolation, isolation over the service state. */
export function assetPill(server: Server, tick: number): AssetPill {
  if (inMaintenance(server)) {
    return { text: `${server.maintenance_kind} · ${server.maintenance_until - tick}s`, tone: "warn" };
  }
  if (server.isolated) return { text: "ISOLATED", tone: "warn" };
  return { text: server.deployed ? "ONLINE" : "READY", tone: "good" };
}

/**
 * The deploy button's confirmation, read from the world the core answered
 * with: a server deployed during a patch or restore earns nothing until the
 * job is done, so the notice must not say that income is flowing.
 */
export function deployedText(host: string, after: WorldView): string {
  const server = after.servers.find((candidate) => candidate.id === host);
  if (server && inMaintenance(server)) return `${host} deployed. Income starts when maintenance completes.`;
  return `${host} deployed. Income is now flowing.`;
}
