import { Wallet } from "lucide-preact";
import type { ServiceSpec, WorldView } from "../../api/types";
import { formatMoney } from "../../format";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { Modal } from "./Modal";
import { ShopCard } from "./ShopCard";
import "./ShopDialog.css";

interface ShopDialogProps {
  world: WorldView;
  busy: boolean;
  commands: ConsoleCommands;
}

/**
 * The server shop: one card per catalogue service and the cash available. A
 * card can buy only what the core says it would sell now (the view's
 * `rack_actions`), so that the rules of price and rack room live in the core.
 */
export function ShopDialog({ world, busy, commands }: ShopDialogProps) {
  const close = commands.closeShop;
  // Whatever the core answers, the player lands on the Response tab once it
  // has answered: a bought server is selected there, ready to deploy, and a
  // refusal is read in the notice. Waiting for the answer matters: an answer
  // that brings a new incident report opens the review, and the purchase must
  // still end on the Response tab.
  const buy = (service: ServiceSpec) => {
    close();
    void commands
      .act({ type: "buy", kind: service.kind }, "Server provisioned. Select it and deploy its service to start earning.")
      .then(() => commands.expandConsole("response"));
  };
  return (
    <Modal
      variant="shop"
      titleId="shop-title"
      eyebrow="MAKE ROOM FOR WHAT’S NEXT"
      title="Grow your homelab."
      closeLabel="Close server shop"
      onClose={close}
    >
      <p class="modal-lead">Every service earns its keep. Every service adds something to defend.</p>
      <div class="shop-cards">
        {world.catalog.services.map((service) => (
          <ShopCard
            key={service.kind}
            service={service}
            busy={busy}
            unavailable={!world.rack_actions.buy.includes(service.kind)}
            onBuy={() => buy(service)}
          />
        ))}
      </div>
      <footer class="modal-footer">
        <span class="shop-balance">
          <Wallet size={14} aria-hidden="true" />
          {formatMoney(world.cash)} available
        </span>
        <span>Provision first. Deploy when you’re ready.</span>
      </footer>
    </Modal>
  );
}
