import { Plus } from "lucide-preact";
import type { ServiceSpec } from "../../api/types";
import { ActionButton } from "../ActionButton";
import { KindGlyph } from "../scene/KindGlyph";
import { shopCopy } from "./shopCopy";

interface ShopCardProps {
  service: ServiceSpec;
  busy: boolean;
  /** The core would refuse the purchase now (too little cash or a full rack). */
  unavailable: boolean;
  onBuy: () => void;
}

/** One catalogue service: what it is, what it nets, and its buy button. */
export function ShopCard({ service, busy, unavailable, onBuy }: ShopCardProps) {
  const copy = shopCopy(service.kind);
  return (
    <article class="shop-card">
      <div class="shop-card-text">
        <span class="shop-glyph">
          <KindGlyph kind={copy.glyph} size={25} />
        </span>
        <div class="eyebrow">
          {service.zone.toUpperCase()} / {service.port}
        </div>
        <h3>{service.name}</h3>
        <p>{copy.line}</p>
      </div>
      <div class="shop-economy">
        <strong>+${service.revenue_per_min - service.cost_per_min}</strong>
        <small>/min net</small>
        <span class="shop-operating">
          ${service.cost_per_min}/min operating
        </span>
      </div>
      <ActionButton class="button primary" busy={busy} disabled={unavailable} onClick={onBuy}>
        <Plus size={14} aria-hidden="true" />
        Buy server <b>${service.price}</b>
      </ActionButton>
    </article>
  );
}
