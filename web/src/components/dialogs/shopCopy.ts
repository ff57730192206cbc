import type { KindGlyph } from "../scene/rackTile";

// How the shop presents a kind of service. Unlike the rack, which draws an
// unknown kind as a web server, the shop treats every kind it does not know
// as storage: a drive and a line about files.

export interface ShopCopy {
  glyph: KindGlyph;
  line: string;
}

export function shopCopy(kind: string): ShopCopy {
  if (kind === "web") return { glyph: "web", line: "A little home on the public internet." };
  if (kind === "database") return { glyph: "database", line: "Valuable records. Worth protecting." };
  return { glyph: "storage", line: "A dependable place for everyone’s files." };
}
