import type { Alert, IncidentReport, Server, ServiceSpec, WorldView } from "../api/types";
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

/** The rack's size: the shop sells nothing once the world holds this many servers. */
export const RACK_SLOTS = 8;

export function inMaintenance(server: Server, tick: number): boolean {
  return server.maintenance_until > tick;
}

export function isOnline(server: Server, tick: number): boolean {
  return server.deployed && !server.isolated && !inMaintenance(server, tick);
}

/** The catalogue service a server runs; the catalogue lists every kind the world uses. */
export function serviceOf(world: Pick<WorldView, "catalog">, server: Pick<Server, "kind">): ServiceSpec | undefined {
  return world.catalog.services.find((spec) => spec.kind === server.kind);
}

export function onlineCount(world: WorldView): number {
  return world.servers.filter((server) => isOnline(server, world.tick)).length;
}

export function shownReport(world: WorldView, state: Pick<ConsoleState, "selectedReportId">): IncidentReport | null {
  return world.reports.find((report) => report.id === state.selectedReportId) ?? world.reports.at(-1) ?? null;
}
