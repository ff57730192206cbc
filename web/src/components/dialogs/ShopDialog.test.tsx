// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/preact";
import { RACK_SLOTS } from "@core/contract";
import { describe, expect, it } from "vitest";
import type { WorldView } from "../../api/types";
import { makeCatalog } from "../../testing/catalog";
import { fakeCommands } from "../../testing/commands";
import { makeServer, makeWorld } from "../../testing/world";
import { shopCopy } from "./shopCopy";
import { ShopDialog } from "./ShopDialog";

function renderShop(world: Partial<WorldView> = {}, busy = false) {
  const commands = fakeCommands();
  const view = render(<ShopDialog world={makeWorld({ catalog: makeCatalog(), ...world })} busy={busy} commands={commands} />);
  return { ...view, commands };
}

function buyButtons(): HTMLButtonElement[] {
  return screen.getAllByRole("button", { name: /^Buy server/ }) as HTMLButtonElement[];
}

function servers(count: number) {
  return Array.from({ length: count }, (_, index) => makeServer({ id: `WEB-${String(index + 1).padStart(2, "0")}` }));
}

describe("ShopDialog", () => {
  it("is a modal dialog named by its heading", () => {
    renderShop();
    const dialog = screen.getByRole("dialog", { name: "Grow your homelab." });
    expect(dialog.className).toBe("modal shop");
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(dialog.getAttribute("aria-labelledby")).toBe("shop-title");
    expect(document.getElementById("shop-title")?.textContent).toBe("Grow your homelab.");
    expect(dialog.querySelector(".eyebrow")?.textContent).toBe("MAKE ROOM FOR WHAT’S NEXT");
    expect(dialog.querySelector(".modal-lead")?.textContent).toBe(
      "Every service earns its keep. Every service adds something to defend.",
    );
    expect(screen.getByRole("button", { name: "Close server shop" })).toBeDefined();
  });

  it("offers every catalogue service in order with its zone, line and economics", () => {
    const { container } = renderShop({ cash: 1_234_567_890 });
    const cards = [...container.querySelectorAll(".shop-card")].map((card) => [
      card.querySelector(".eyebrow")?.textContent,
      card.querySelector("h3")?.textContent,
      card.querySelector("p")?.textContent,
      card.querySelector(".shop-economy")?.textContent,
      card.querySelector("button")?.textContent,
    ]);
    expect(cards).toEqual([
      ["DMZ / 443", "Web hosting", "A little home on the public internet.", "+$10/min net$2/min operating", "Buy server $90"],
      ["INTERNAL / 5432", "Database", "Valuable records. Worth protecting.", "+$18/min net$6/min operating", "Buy server $150"],
      [
        "INTERNAL / 9000",
        "Object storage",
        "A dependable place for everyone’s files.",
        "+$14/min net$4/min operating",
        "Buy server $120",
      ],
    ]);
    expect(container.querySelector(".shop-card button b")?.textContent).toBe("$90");
    expect(container.querySelector(".modal-footer")?.textContent).toBe(
      "$1,234.57 availableProvision first. Deploy when you’re ready.",
    );
  });

  it.each([
    ["web", "web", "A little home on the public internet."],
    ["database", "database", "Valuable records. Worth protecting."],
    ["storage", "storage", "A dependable place for everyone’s files."],
    ["an unknown kind", "storage", "A dependable place for everyone’s files."],
  ])("a %s card shows the %s glyph", (kind, glyph, line) => {
    expect(shopCopy(kind)).toEqual({ glyph, line });
  });

  // A card buys only what the core says it would sell now (the view's
  // `rack_actions`), whatever the cash and the rack look like to the page.
  it.each([
    {
      name: "every purchase offered with no cash",
      buy: ["web", "database", "storage"],
      world: { cash: 0 },
      disabled: [false, false, false],
    },
    { name: "the database refused", buy: ["web", "storage"], world: { cash: 10_000_000_000 }, disabled: [false, true, false] },
    { name: "nothing offered", buy: [], world: { cash: 10_000_000_000 }, disabled: [true, true, true] },
    {
      name: "every purchase offered beside a full rack",
      buy: ["web", "database", "storage"],
      world: { servers: servers(RACK_SLOTS) },
      disabled: [false, false, false],
    },
  ])("$name: the buy buttons are disabled $disabled", ({ buy, world, disabled }) => {
    renderShop({ ...world, rack_actions: { buy, segment: true } });
    expect(buyButtons().map((node) => node.disabled)).toEqual(disabled);
  });

  it("buys, closes and, once the answer is in, opens the Response tab", async () => {
    const { commands } = renderShop();
    let answer!: () => void;
    commands.act.mockReturnValueOnce(new Promise<void>((resolve) => (answer = resolve)));
    fireEvent.click(buyButtons()[1]!);
    expect(commands.expandConsole).not.toHaveBeenCalled();
    answer();
    await Promise.resolve();
    expect(commands.act).toHaveBeenCalledWith(
      { type: "buy", kind: "database" },
      "Server provisioned. Select it and deploy its service to start earning.",
    );
    expect(commands.closeShop).toHaveBeenCalled();
    expect(commands.expandConsole).toHaveBeenCalledWith("response");
  });

  it("keeps the buy buttons focusable but unusable while an action is in flight", () => {
    const { commands } = renderShop({}, true);
    for (const node of buyButtons()) {
      expect(node.disabled).toBe(false);
      expect(node.getAttribute("aria-disabled")).toBe("true");
      fireEvent.click(node);
    }
    expect(commands.act).not.toHaveBeenCalled();
    expect(commands.closeShop).not.toHaveBeenCalled();
    expect(commands.expandConsole).not.toHaveBeenCalled();
  });
});
