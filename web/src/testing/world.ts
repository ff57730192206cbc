import type { Alert, SecurityEvent, Server, ShownReport, WorldView } from "../api/types";

// A small, valid defender view for tests: the starting world's one web server.

export function makeServer(overrides: Partial<Server> = {}): Server {
  return {
    id: "WEB-01",
    kind: "web",
    zone: "dmz",
    deployed: true,
    isolated: false,
    patched: false,
    maintenance_until: 0,
    maintenance_kind: null,
    backup: { tick: 0, immutable: true, clean: true },
    traffic: 40,
    downtime: 0,
    lost_revenue: 0,
    ...overrides,
  };
}

export function makeAlert(overrides: Partial<Alert> = {}): Alert {
  return {
    id: 1,
    tick: 10,
    host: "WEB-01",
    source_ip: "192.0.2.7",
    title: "Repeated failed logins",
    detail: "Check the source.",
    severity: "warning",
    resolved: false,
    ...overrides,
  };
}

export function makeReport(overrides: Partial<ShownReport> = {}): ShownReport {
  return {
    id: 1,
    closed_tick: 100,
    outcome: "Contained",
    root_cause: "Weak shared credential",
    attacker: "Packet Rat",
    time_to_detect: 20,
    time_to_contain: 60,
    affected_hosts: ["WEB-01"],
    data_lost_mb: 0,
    downtime_seconds: 0,
    lost_revenue: 0,
    recommendations: [],
    timeline: [],
    review: { grade: "B", reasons: [], missed_signals: [], responses: [], acted_on: [] },
    ...overrides,
  };
}

/** A failed login on WEB-01, `id` tens of seconds in. */
export function makeEvent(id: number, fields: Partial<SecurityEvent> = {}): SecurityEvent {
  return {
    id,
    tick: id * 10,
    event: "AUTH_LOGIN_FAILED",
    host: "WEB-01",
    source_ip: "192.0.2.41",
    destination: "",
    user: "deploy",
    message: "Password rejected",
    ...fields,
  };
}

/** Every host action, as a core that would accept each of them offers it. */
export const EVERY_HOST_ACTION = ["deploy", "isolate", "resume", "patch", "restore"];

/**
 * Unless a test says otherwise, the core offers every host action on every
 * server, every purchase in the catalogue and segmentation: a test of what
 * is disabled names the offers it means.
 */
export function makeWorld(overrides: Partial<WorldView> = {}): WorldView {
  const servers = overrides.servers ?? [makeServer()];
  const catalog = overrides.catalog ?? { services: [], attacks: [] };
  return {
    tick: 0,
    cash: 160_000_000,
    net_per_min: 10,
    paused: false,
    servers,
    network: { segmented: false, rules: [] },
    user: { name: "deploy", enabled: true, allowed_hosts: ["WEB-01"], credential: { version: 1, weak: true } },
    events: [],
    alerts: [],
    reports: [],
    catalog,
    detection: { id: "auth-burst", threshold: 5, window_seconds: 60 },
    alert_notices: [],
    host_actions: servers.map((server) => ({ host: server.id, actions: EVERY_HOST_ACTION })),
    rack_actions: { buy: catalog.services.map((service) => service.kind), segment: true },
    earnings: [],
    ...overrides,
  };
}
