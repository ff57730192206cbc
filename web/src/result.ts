// Failures are values: every operation that can fail hands back either its
// value or the one line of text the operator will read.
export type Result<T> = { ok: true; value: T } | { ok: false; error: string };

export function succeed<T>(value: T): Result<T> {
  return { ok: true, value };
}

export function fail<T>(error: string): Result<T> {
  return { ok: false, error };
}
