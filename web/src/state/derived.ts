import type { Alert, NoticeAnswer, Server, ServiceSpec, ShownReport, WorldView } from "../api/types";
import type { ConsoleState } from "./consoleState";

// Values every view computes from the world and the page state on each render.

// The core says which alerts are threats (news about the defence with one
// answer) and which are detections (signs of an attacker); an alert it has
// not described yet counts as a detection.
function isThreat(world: Pick<WorldView, "alert_notices">, alert: Alert): boolean {
  return world.alert_notices.some((notice) => notice.alert_id === alert.id && notice.kind === "threat");
}

/** The unresolved detections: threats are never counted, listed or investigated as one. */
export function openAlerts(world: Pick<WorldView, "alerts" | "alert_notices">): Alert[] {
  return world.alerts.filter((alert) => !alert.resolved && !isThreat(world, alert));
}

export function latestOpenAlert(world: WorldView): Alert | null {
  return openAlerts(world).at(-1) ?? null;
}

export interface OpenThreat {
  alert: Alert;
  answer: NoticeAnswer;
}

/** The newest unresolved threat with the one action that answers it. */
export function latestOpenThreat(world: Pick<WorldView, "alerts" | "alert_notices">): OpenThreat | null {
  for (const alert of [...world.alerts].reverse()) {
    if (alert.resolved) continue;
    const notice = world.alert_notices.find((candidate) => candidate.alert_id === alert.id);
    if (notice?.kind === "threat" && notice.answer) return { alert, answer: notice.answer };
  }
  return null;
}

/** The host actions the core would start on this host now. */
export function offeredActions(world: Pick<WorldView, "host_actions">, host: string): readonly string[] {
  return world.host_actions.find((offer) => offer.host === host)?.actions ?? [];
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
