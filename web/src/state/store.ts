import { useEffect, useState } from "preact/hooks";

/**
 * A small observable record. Changes are shallow patches; listeners hear
 * about a patch only when it changed at least one field, so setting a field
 * to the value it already holds is not an event.
 */
export interface Store<T extends object> {
  get(): T;
  update(patch: Partial<T>): void;
  subscribe(listener: (next: T, previous: T) => void): () => void;
}

export function createStore<T extends object>(initial: T): Store<T> {
  let state = initial;
  const listeners = new Set<(next: T, previous: T) => void>();
  return {
    get: () => state,
    update(patch) {
      const changed = (Object.keys(patch) as (keyof T)[]).some((key) => !Object.is(patch[key], state[key]));
      if (!changed) return;
      const previous = state;
      state = { ...state, ...patch };
      for (const listener of [...listeners]) listener(state, previous);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The store's current state, re-rendering the component whenever it changes. */
export function useStore<T extends object>(store: Store<T>): T {
  const [state, setState] = useState(store.get);
  useEffect(() => {
    const unsubscribe = store.subscribe((next) => setState(() => next));
    // Catch a change made between this render and the subscription.
    setState(() => store.get());
    return unsubscribe;
  }, [store]);
  return state;
}
