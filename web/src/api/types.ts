// The records the core sends to the console, under the core's own JSON key
// names. Integers arrive as JSON numbers; `cash` and `lost_revenue` are
// millionths of a dollar, every `tick` is a count of simulated seconds.
// viewTypes.test.ts holds WorldView and everything it refers to against the
// view JSON the real vantorr-sim writes, key for key in both directions, so a
// change on either side fails there until the other side follows.

export type EventKind =
  | "AUTH_LOGIN_FAILED"
  | "AUTH_LOGIN_SUCCESS"
  | "HTTP_REQUEST"
  | "PROCESS_STARTED"
  | "FILE_CREATED"
  | "NETWORK_CONNECTION"
  | "FIREWALL_BLOCK"
  | "DATA_TRANSFER"
  | "SERVICE_STARTED"
  | "SERVICE_STOPPED"
  | "HOST_ISOLATED"
  | "SOURCE_BLOCKED"
  | "CREDENTIAL_ROTATED"
  | "USER_DISABLED"
  | "SERVICE_PATCHED"
  | "BACKUP_RESTORED"
  | "NETWORK_SEGMENTED"
  | "CAMPAIGN_ENDED";

export interface Backup {
  tick: number;
  immutable: boolean;
  clean: boolean;
}

export interface Server {
  id: string;
  kind: string;
  zone: string;
  deployed: boolean;
  isolated: boolean;
  patched: boolean;
  maintenance_until: number;
  maintenance_kind: string | null;
  backup: Backup;
  traffic: number;
  downtime: number;
  lost_revenue: number;
}

export interface FirewallRule {
  source: string;
  destination: string;
  service: string;
  action: string;
}

export interface Network {
  segmented: boolean;
  rules: FirewallRule[];
}

export interface Credential {
  version: number;
  weak: boolean;
}

export interface User {
  name: string;
  enabled: boolean;
  allowed_hosts: string[];
  credential: Credential;
}

export interface SecurityEvent {
  id: number;
  tick: number;
  event: EventKind;
  host: string;
  source_ip: string;
  destination: string;
  user: string;
  message: string;
}

export interface Alert {
  id: number;
  tick: number;
  host: string;
  source_ip: string;
  title: string;
  detail: string;
  severity: string;
  resolved: boolean;
}

export interface IncidentReport {
  id: number;
  closed_tick: number;
  outcome: string;
  root_cause: string;
  attacker: string;
  time_to_detect: number | null;
  time_to_contain: number | null;
  affected_hosts: string[];
  data_lost_mb: number;
  downtime_seconds: number;
  lost_revenue: number;
  recommendations: string[];
  timeline: SecurityEvent[];
}

export interface ServiceSpec {
  kind: string;
  name: string;
  prefix: string;
  zone: string;
  price: number;
  revenue_per_min: number;
  cost_per_min: number;
  port: number;
}

export interface AttackSpec {
  kind: string;
  name: string;
  attacker_id: string;
  stage_seconds: number;
}

export interface Catalog {
  services: ServiceSpec[];
  attacks: AttackSpec[];
}

export interface DetectionRule {
  id: string;
  threshold: number;
  window_seconds: number;
}

/** What the console knows of the world: the defender's view. */
export interface WorldView {
  tick: number;
  cash: number;
  net_per_min: number;
  paused: boolean;
  servers: Server[];
  network: Network;
  user: User;
  events: SecurityEvent[];
  alerts: Alert[];
  reports: IncidentReport[];
  catalog: Catalog;
  detection: DetectionRule;
}
