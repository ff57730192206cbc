import { Database, Globe, HardDrive } from "lucide-preact";
import type { KindGlyph as Kind } from "./rackTile";

/** A server kind's glyph: a cylinder for databases, a drive for storage, a globe for the rest. */
export function KindGlyph({ kind, size }: { kind: Kind; size: number }) {
  const Glyph = kind === "database" ? Database : kind === "storage" ? HardDrive : Globe;
  return <Glyph size={size} aria-hidden="true" />;
}
