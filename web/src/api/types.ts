// The records the core sends to the console, under the core's own JSON key
// names, generated from the core's declarations at each build (see
// "@core/contract"). Re-exported here so the page names one home for them.

export type {
  Alert,
  AlertKind,
  AlertNotice,
  AttackSpec,
  Backup,
  CampaignKind,
  Catalog,
  Credential,
  DetectionRule,
  EscalationView,
  EventKind,
  FirewallRule,
  HostOffer,
  IncidentReport,
  MissedSignal,
  NoticeAction,
  NoticeAnswer,
  Network,
  ReportReview,
  ResponseTaken,
  Pace,
  SecurityEvent,
  Server,
  ServerEarnings,
  ServiceSpec,
  ShownReport,
  User,
  WorldView,
} from "@core/contract";
