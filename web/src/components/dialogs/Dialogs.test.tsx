// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/preact";
import { describe, expect, it } from "vitest";
import type { WorldView } from "../../api/types";
import { initialConsoleState, type ConsoleState } from "../../state/consoleState";
import { createStore, useStore } from "../../state/store";
import { makeCatalog } from "../../testing/catalog";
import { fakeCommands } from "../../testing/commands";
import { makeWorld } from "../../testing/world";
import { Dialogs } from "./Dialogs";

/** The dialogs on a page with two other buttons, driven by a real store. */
function renderPage(world: Partial<WorldView> = {}) {
  const store = createStore<ConsoleState>({
    ...initialConsoleState(null),
    world: makeWorld({ catalog: makeCatalog(), ...world }),
  });
  const commands = fakeCommands();
  // The dialogs' own actions reach the store, as the session's do.
  commands.closeShop.mockImplementation(() => store.update({ shopOpen: false }));
  commands.closeGuide.mockImplementation(() => store.update({ guideOpen: false }));
  commands.closeDialogs.mockImplementation(() =>
    store.update({ shopOpen: false, guideOpen: false, newRunOpen: false }),
  );
  commands.openNewRun.mockImplementation(() => store.update({ shopOpen: false, guideOpen: false, newRunOpen: true }));
  function Page() {
    const state = useStore(store);
    return (
      <>
        <button type="button">Add server</button>
        <button type="button">Field guide</button>
        <Dialogs world={state.world!} state={state} commands={commands} />
      </>
    );
  }
  render(<Page />);
  const set = (patch: Partial<ConsoleState>) => act(() => store.update(patch));
  return { store, commands, set };
}

function focused(): string {
  const active = document.activeElement as HTMLElement | null;
  return active?.getAttribute("aria-label") ?? active?.textContent ?? "";
}

/** Presses Tab (or Shift+Tab) on the focused element; true when the page's own move was kept. */
function tab(shiftKey = false): boolean {
  return fireEvent.keyDown(document.activeElement ?? document.body, { key: "Tab", shiftKey });
}

function openFrom(opener: string, set: (patch: Partial<ConsoleState>) => void, patch: Partial<ConsoleState>) {
  screen.getByRole("button", { name: opener }).focus();
  set(patch);
}

describe("Dialogs keyboard behaviour", () => {
  it.each([
    ["shop", "Add server", { shopOpen: true }, "Close server shop"],
    ["guide", "Field guide", { guideOpen: true }, "Close field guide"],
  ])("the %s takes the focus, and Escape closes it and gives the focus back", (_name, opener, patch, first) => {
    const { store, set } = renderPage();
    openFrom(opener, set, patch);
    expect(focused()).toBe(first);

    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(store.get().shopOpen).toBe(false);
    expect(store.get().guideOpen).toBe(false);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(focused()).toBe(opener);
  });

  it("Escape closes both dialogs when both are open", () => {
    const { store, set } = renderPage();
    openFrom("Add server", set, { shopOpen: true, guideOpen: true });
    expect(screen.getAllByRole("dialog")).toHaveLength(2);
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(store.get()).toMatchObject({ shopOpen: false, guideOpen: false });
    expect(focused()).toBe("Add server");
  });

  it("New run from the field guide takes the focus into its own dialog, and Escape gives it back", () => {
    const { store, set } = renderPage();
    openFrom("Field guide", set, { guideOpen: true });
    fireEvent.click(screen.getByRole("button", { name: "New run" }));
    expect(screen.getAllByRole("dialog").map((dialog) => dialog.getAttribute("aria-labelledby"))).toEqual([
      "new-run-title",
    ]);
    expect(focused()).toBe("Close new run");
    expect(tab(true)).toBe(false);
    expect(focused()).toBe("Start new run");
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(store.get().newRunOpen).toBe(false);
    expect(focused()).toBe("Field guide");
  });

  it("Tab wraps inside the shop both ways and moves as usual in between", () => {
    const { set } = renderPage();
    openFrom("Add server", set, { shopOpen: true });
    // Close button first, the storage card's buy button last.
    expect(tab(true)).toBe(false);
    expect(focused()).toBe("Buy server $120");
    expect(tab()).toBe(false);
    expect(focused()).toBe("Close server shop");
    expect(tab()).toBe(true);
    expect(focused()).toBe("Close server shop");
  });

  it("skips really disabled buttons: the last affordable card ends the ring", () => {
    // At $100 the core sells only the $90 web server.
    const { set } = renderPage({ cash: 100_000_000, rack_actions: { buy: ["web"], segment: true } });
    openFrom("Add server", set, { shopOpen: true });
    screen.getByRole("button", { name: "Buy server $90" }).focus();
    expect(tab()).toBe(false);
    expect(focused()).toBe("Close server shop");
    expect(tab(true)).toBe(false);
    expect(focused()).toBe("Buy server $90");
  });

  it("keeps the focus and the ring while an action is in flight", () => {
    const { set } = renderPage();
    openFrom("Field guide", set, { guideOpen: true });
    const run = screen.getByRole("button", { name: "Run exercise" });
    run.focus();
    set({ busy: true });
    expect(document.activeElement).toBe(run);
    expect(run.getAttribute("aria-disabled")).toBe("true");
    // Run exercise is still the last stop: Tab goes round, not out.
    expect(tab()).toBe(false);
    expect(focused()).toBe("Close field guide");
    expect(tab(true)).toBe(false);
    expect(document.activeElement).toBe(run);
  });

  it("brings a focus that fell to the page back into the dialog", () => {
    const { set } = renderPage();
    openFrom("Add server", set, { shopOpen: true });
    (document.activeElement as HTMLElement).blur();
    expect(tab()).toBe(false);
    expect(focused()).toBe("Close server shop");
    (document.activeElement as HTMLElement).blur();
    expect(tab(true)).toBe(false);
    expect(focused()).toBe("Buy server $120");
  });

  it("leaves keys alone once the dialogs are closed", () => {
    const { store, set } = renderPage();
    openFrom("Add server", set, { shopOpen: true });
    set({ shopOpen: false });
    expect(focused()).toBe("Add server");
    expect(tab()).toBe(true);
    set({ guideOpen: false, shopOpen: false, practiceKind: "web_compromise" });
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(store.get().practiceKind).toBe("web_compromise");
  });
});

describe("Dialogs backdrop", () => {
  it.each([
    ["shop", { shopOpen: true }, "shopOpen"],
    ["guide", { guideOpen: true }, "guideOpen"],
  ] as const)("a click on the %s's backdrop closes it; a click inside does not", (_name, patch, flag) => {
    const { store, set } = renderPage();
    set(patch);
    fireEvent.click(screen.getByRole("heading", { level: 2 }));
    expect(store.get()[flag]).toBe(true);
    fireEvent.click(document.querySelector(".modal-backdrop")!);
    expect(store.get()[flag]).toBe(false);
  });

  it("a purchase closes the shop and gives the focus back to the opener", async () => {
    const { store, commands, set } = renderPage();
    openFrom("Add server", set, { shopOpen: true });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Buy server $90" }));
    });
    expect(commands.act).toHaveBeenCalledTimes(1);
    expect(commands.expandConsole).toHaveBeenCalledWith("response");
    expect(store.get().shopOpen).toBe(false);
    expect(focused()).toBe("Add server");
  });
});
