import type { Alert, Server, ServiceSpec, ShownReport, WorldView } from "../api/types";
import type { ConsoleState } from "./consoleState";

// Values every view computes from the world and the page state on each render.

export function openAlerts(world: Pick<WorldView, "alerts">): Alert[] {
  return world.alerts.filter((alert) => !alert.resolved);
}

export function latestOpenAlert(world: WorldView): Alert | null {
  return openAlerts(world).at(-1) ?? null;
}

export function selectedServer(world: WorldView, state: Pick<ConsoleState, "selectedHost">): Server | null {
  return world.servers.find((server) => server.id === state.selectedHost) ?? world.servers[0] ?? null;
}

// Read from the view's own fields rather than from the core's clock rule:
// the core names a server's maintenance job from its start until the tick
// that completes it, and clears the name then (viewTypes.test.ts holds this
// against the real core).
export function inMaintenance<S extends Pick<Server, "maintenance_kind">>(
  server: S,
): server is S & { maintenance_kind: string } {
  return server.maintenance_kind !== null;
}

export function isOnline(server: Pick<Server, "deployed" | "isolated" | "maintenance_kind">): boolean {
  return server.deployed && !server.isolated && !inMaintenance(server);
}

/** The catalogue service a server runs; the catalogue lists every kind the world uses. */
export function serviceOf(world: Pick<WorldView, "catalog">, server: Pick<Server, "kind">): ServiceSpec | undefined {
  return world.catalog.services.find((spec) => spec.kind === server.kind);
}

export function onlineCount(world: WorldView): number {
  return world.servers.filter(isOnline).length;
}

export function shownReport(world: WorldView, state: Pick<ConsoleState, "selectedReportId">): ShownReport | null {
  return world.reports.find((report) => report.id === state.selectedReportId) ?? world.reports.at(-1) ?? null;
}
