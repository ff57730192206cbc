// Who and when, anonymously: a random id that stays with the browser (local
// storage) and a visit id that stays with the tab (per-tab storage) until 30
// minutes pass without an event.
import { readStored, writeStored, type PageStorage } from "../state/pageStorage";

export const VISIT_EXPIRY_MS = 1_800_000;

export interface Visit {
  id: string;
  at: number; // milliseconds since the epoch of the visit's last event
}

export function anonymousIdKey(projectKeyName: string): string {
  return `qv_anon_${projectKeyName}`;
}

export function visitKey(projectKeyName: string): string {
  return `qv_session_${projectKeyName}`;
}

/** The stored anonymous id, or `freshId` when there is none; stored either way. */
export function keepAnonymousId(storage: PageStorage | null, projectKeyName: string, freshId: string): string {
  const key = anonymousIdKey(projectKeyName);
  const id = readStored(storage, key) || freshId;
  writeStored(storage, key, id);
  return id;
}

/** The tab's stored visit, when the stored text is {"id": text, "at": number}. */
export function storedVisit(storage: PageStorage | null, projectKeyName: string): Visit | null {
  const text = readStored(storage, visitKey(projectKeyName));
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    if (typeof value !== "object" || value === null) return null;
    const { id, at } = value as { id?: unknown; at?: unknown };
    return typeof id === "string" && typeof at === "number" ? { id, at } : null;
  } catch {
    return null;
  }
}

export function storeVisit(storage: PageStorage | null, projectKeyName: string, visit: Visit): void {
  writeStored(storage, visitKey(projectKeyName), JSON.stringify({ id: visit.id, at: visit.at }));
}

/**
 * The visit an event at `now` belongs to: the current one, moved on to `now`,
 * or a new one (`started`) when there is none or it lapsed.
 */
export function visitAt(current: Visit | null, now: number, newId: () => string): { visit: Visit; started: boolean } {
  if (current === null || now - current.at > VISIT_EXPIRY_MS) {
    return { visit: { id: newId(), at: now }, started: true };
  }
  return { visit: { id: current.id, at: now }, started: false };
}
