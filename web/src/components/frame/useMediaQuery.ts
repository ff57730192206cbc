import { useEffect, useState } from "preact/hooks";

/**
 * Whether the page's window matches the media query now, following every
 * change (a resized browser window, a docked desktop window). False where the
 * page has no way to ask, as in tests without a layout engine.
 */
export function useMediaQuery(query: string): boolean {
  const [matches, setMatches] = useState(() => typeof matchMedia === "function" && matchMedia(query).matches);
  useEffect(() => {
    if (typeof matchMedia !== "function") return undefined;
    const list = matchMedia(query);
    const update = () => setMatches(list.matches);
    update();
    list.addEventListener("change", update);
    return () => list.removeEventListener("change", update);
  }, [query]);
  return matches;
}
