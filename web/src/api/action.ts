// The operator's actions, as the core reads them: one object tagged by "type".

export type Action =
  | { type: "buy"; kind: string }
  | { type: "deploy"; host: string }
  | { type: "block_source"; source_ip: string }
  | { type: "isolate"; host: string }
  | { type: "resume"; host: string }
  | { type: "rotate_credentials" }
  | { type: "disable_user" }
  | { type: "enable_user" }
  | { type: "patch"; host: string }
  | { type: "restore"; host: string }
  | { type: "segment" }
  | { type: "pause" }
  | { type: "practice"; kind: string };
