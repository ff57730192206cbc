// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/preact";
import {
  ESCALATION_ROTATION_FEE_DOLLARS,
  MILLIONTHS_PER_DOLLAR,
  PATCH_SECONDS,
  RESTORE_FEE_DOLLARS,
  SEGMENT_FEE_DOLLARS,
} from "@core/contract";
import { describe, expect, it } from "vitest";
import type { Action } from "../../api/action";
import type { Server, WorldView } from "../../api/types";
import { initialConsoleState, type ConsoleState } from "../../state/consoleState";
import { makeCatalog } from "../../testing/catalog";
import { fakeCommands } from "../../testing/commands";
import { EVERY_HOST_ACTION, makeServer, makeWorld } from "../../testing/world";
import { ResponsePanel } from "./ResponsePanel";

interface Setup {
  /** The shown server, WEB-02, beside the untouched WEB-01. */
  server?: Partial<Server>;
  /** The host actions the core offers on WEB-02; every one unless given. */
  offers?: string[];
  world?: Partial<WorldView>;
  state?: Partial<ConsoleState>;
}

// The captions and thresholds follow the core's figures, whatever they are.
const PATCH = `Patch · ${PATCH_SECONDS}s`;
const RESTORE = `Restore · $${RESTORE_FEE_DOLLARS}`;
const SEGMENT = `Segment network · $${SEGMENT_FEE_DOLLARS}`;
const RESTORE_CASH = RESTORE_FEE_DOLLARS * MILLIONTHS_PER_DOLLAR;
const SEGMENT_CASH = SEGMENT_FEE_DOLLARS * MILLIONTHS_PER_DOLLAR;

function renderPanel({ server = {}, offers = EVERY_HOST_ACTION, world = {}, state = {} }: Setup = {}) {
  const commands = fakeCommands();
  const shown = makeWorld({
    catalog: makeCatalog(),
    servers: [makeServer(), makeServer({ id: "WEB-02", ...server })],
    host_actions: [
      { host: "WEB-01", actions: EVERY_HOST_ACTION },
      { host: "WEB-02", actions: offers },
    ],
    ...world,
  });
  const consoleState: ConsoleState = { ...initialConsoleState(null), world: shown, selectedHost: "WEB-02", ...state };
  const view = render(<ResponsePanel world={shown} state={consoleState} commands={commands} />);
  return { ...view, commands };
}

function button(name: string): HTMLButtonElement {
  return screen.getByRole("button", { name }) as HTMLButtonElement;
}

function hostActionCaptions(container: Element): string[] {
  return [...container.querySelectorAll(".response-host .action-grid button")].map((node) => node.textContent ?? "");
}

describe("ResponsePanel identity under the escalation rules", () => {
  const escalation = { ruleset_version: 1, pace: "standard" as const, breach_cost: 0, leaked_version: 3, advisories: 0, leaks: 1 };

  it.each([
    [3, "credential v3 · leaked"],
    [4, "credential v4"],
  ])("credential version %i reads %j", (version, text) => {
    const { container } = renderPanel({
      world: { escalation, user: { name: "deploy", enabled: true, allowed_hosts: [], credential: { version, weak: false } } },
    });
    expect(container.querySelector(".credential-version")?.textContent).toBe(text);
  });

  it("tells what rotating costs and what disabling the account stops", () => {
    const { container, commands } = renderPanel({ world: { escalation } });
    fireEvent.click(button("Rotate credential"));
    fireEvent.click(button("Disable account"));
    expect(commands.act.mock.calls).toEqual([
      [
        { type: "rotate_credentials" },
        `Credential rotated for $${ESCALATION_ROTATION_FEE_DOLLARS}. Old credentials invalidated; existing sessions remain.`,
      ],
      [
        { type: "disable_user" },
        "Account disabled and identity sessions revoked. Internal services stop earning until it is enabled again.",
      ],
    ]);
    const notes = [...container.querySelectorAll(".response-controls .control-note")].map((node) => node.textContent);
    expect(notes.at(-1)).toMatch(
      /Disabling the account revokes sessions, not startup persistence or web shells, and stops internal services earning\.$/,
    );
  });
});

describe("ResponsePanel asset workbench", () => {
  // What is disabled follows what the core offers on the host (its
  // `host_actions`); each case names the offers the core makes there.
  it.each([
    {
      name: "undeployed",
      server: { deployed: false },
      offers: ["deploy", "isolate", "resume", "patch"],
      pill: ["READY", "good"],
      captions: ["Deploy service", "Isolate host", PATCH, RESTORE],
      disabled: [false, false, false, true],
    },
    {
      name: "deployed",
      server: {},
      offers: ["isolate", "resume", "patch"],
      pill: ["ONLINE", "good"],
      captions: ["Isolate host", PATCH, RESTORE],
      disabled: [false, false, true],
    },
    {
      name: "isolated",
      server: { isolated: true },
      offers: ["resume", "patch", "restore"],
      pill: ["ISOLATED", "warn"],
      captions: ["Resume host", PATCH, RESTORE],
      disabled: [false, false, false],
    },
    {
      name: "in maintenance (12 s of a restore left)",
      server: { isolated: true, maintenance_until: 112, maintenance_kind: "restore" },
      offers: [],
      pill: ["restore · 12s", "warn"],
      captions: ["Resume host", PATCH, RESTORE],
      disabled: [true, true, true],
    },
    {
      name: "out of maintenance on the tick it ends",
      server: { maintenance_until: 100, maintenance_kind: null },
      offers: ["isolate", "resume", "patch"],
      pill: ["ONLINE", "good"],
      captions: ["Isolate host", PATCH, RESTORE],
      disabled: [false, false, true],
    },
    {
      name: "patched",
      server: { patched: true },
      offers: ["isolate", "resume"],
      pill: ["ONLINE", "good"],
      captions: ["Isolate host", "Patched", RESTORE],
      disabled: [false, true, true],
    },
  ])("a $name server: pill, buttons in order and what is disabled", ({ server, offers, pill, captions, disabled }) => {
    const { container } = renderPanel({ server, offers, world: { tick: 100 } });
    const shownPill = container.querySelector(".asset-title .pill");
    expect(shownPill?.textContent).toBe(pill[0]);
    expect(shownPill?.className).toBe(`pill ${pill[1]}`);
    expect(hostActionCaptions(container)).toEqual(captions);
    const buttons = [...container.querySelectorAll<HTMLButtonElement>(".response-host .action-grid button")];
    expect(buttons.map((node) => node.disabled)).toEqual(disabled);
    expect(button(RESTORE).title).toBe("Requires host isolation");
  });

  it("describes the service and the host's facts", () => {
    const { container } = renderPanel({ server: { downtime: 37 } });
    expect(screen.getByRole("heading").textContent).toBe("WEB-02");
    expect(container.querySelector(".asset-service")?.textContent).toBe("Web hosting · DMZ · port 443");
    const facts = [...container.querySelectorAll(".asset-facts dt, .asset-facts dd")].map((node) => node.textContent);
    expect(facts).toEqual([
      "Service patch",
      "Update available",
      "Recovery point",
      "Clean · immutable",
      "Cumulative downtime",
      "37s",
    ]);
    expect(container.querySelector(".response-note")?.textContent).toBe(
      "Isolate → rotate credentials → restore → resume.Patching closes a weakness; it does not evict an attacker.",
    );
  });

  // The lock a new player met: escalation recovers on credit, and a page
  // that applied the classic cash rule greyed Restore out at -$183.
  it("enables restore on credit when the core offers it, keeping its caption and tooltip", () => {
    renderPanel({
      server: { isolated: true },
      offers: ["resume", "patch", "restore"],
      world: { cash: -183 * MILLIONTHS_PER_DOLLAR },
    });
    expect(button(RESTORE).disabled).toBe(false);
    expect(button(RESTORE).title).toBe("Requires host isolation");
  });

  it("disables restore when the core does not offer it, whatever the cash", () => {
    renderPanel({ server: { isolated: true }, offers: ["resume", "patch"], world: { cash: RESTORE_CASH * 10 } });
    expect(button(RESTORE).disabled).toBe(true);
  });

  it("shows the first server when the selection names none, and the drop-down chooses another", () => {
    const { commands } = renderPanel({ state: { selectedHost: "GONE-09" } });
    const select = screen.getByRole("combobox", { name: "Selected asset" }) as HTMLSelectElement;
    expect(select.value).toBe("WEB-01");
    expect([...select.options].map((option) => option.text)).toEqual(["WEB-01", "WEB-02"]);
    expect(screen.getByRole("heading").textContent).toBe("WEB-01");

    select.value = "WEB-02";
    fireEvent(select, new Event("change", { bubbles: true }));
    expect(commands.selectHost).toHaveBeenCalledWith("WEB-02");
  });
});

describe("ResponsePanel actions", () => {
  it.each<[string, Setup, string, Action, string]>([
    ["isolate", {}, "Isolate host", { type: "isolate", host: "WEB-02" }, "Host isolated. All traffic denied; service income paused."],
    ["resume", { server: { isolated: true } }, "Resume host", { type: "resume", host: "WEB-02" }, "Host reconnected. Service resumed."],
    ["patch", {}, PATCH, { type: "patch", host: "WEB-02" }, `Patching service. ${PATCH_SECONDS} seconds of planned downtime.`],
    [
      "restore",
      { server: { isolated: true } },
      RESTORE,
      { type: "restore", host: "WEB-02" },
      "Restoring clean backup. Keep the host isolated until recovery completes.",
    ],
    ["segment", {}, SEGMENT, { type: "segment" }, "DMZ → internal administrative traffic is now denied."],
    [
      "rotate",
      {},
      "Rotate credential",
      { type: "rotate_credentials" },
      "Credential rotated. Old credentials invalidated; existing sessions remain.",
    ],
    [
      "disable",
      {},
      "Disable account",
      { type: "disable_user" },
      "Account disabled and identity sessions revoked. Check endpoint persistence.",
    ],
    [
      "enable",
      { world: { user: { name: "deploy", enabled: false, allowed_hosts: [], credential: { version: 1, weak: true } } } },
      "Enable account",
      { type: "enable_user" },
      "Deployment account enabled.",
    ],
  ])("%s sends its action with its own confirmation", (_name, setup, name, action, successText) => {
    const { commands } = renderPanel(setup);
    fireEvent.click(button(name));
    expect(commands.act).toHaveBeenCalledTimes(1);
    expect(commands.act).toHaveBeenCalledWith(action, successText);
  });

  // The confirmation is read off the world the core answered with: a server
  // deployed while a patch or restore runs earns nothing until it is done.
  it.each<[string, Partial<Server>, string]>([
    ["online", { deployed: true }, "WEB-02 deployed. Income is now flowing."],
    ["isolated", { deployed: true, isolated: true }, "WEB-02 deployed. Income is now flowing."],
    ["done on this tick", { deployed: true, maintenance_until: 100 }, "WEB-02 deployed. Income is now flowing."],
    [
      "in maintenance",
      { deployed: true, maintenance_until: 108, maintenance_kind: "patch" },
      "WEB-02 deployed. Income starts when maintenance completes.",
    ],
  ])("deploy confirms with the answered world's state: %s", (_name, answered, successText) => {
    const { commands } = renderPanel({ server: { deployed: false }, world: { tick: 100 } });
    fireEvent.click(button("Deploy service"));
    expect(commands.act).toHaveBeenCalledTimes(1);
    const [action, confirmation] = commands.act.mock.calls[0]!;
    expect(action).toEqual({ type: "deploy", host: "WEB-02" });
    const after = makeWorld({ tick: 100, servers: [makeServer(), makeServer({ id: "WEB-02", ...answered })] });
    expect(typeof confirmation === "function" ? confirmation(after) : confirmation).toBe(successText);
  });

  it("keeps every action control focusable but unusable while an action is in flight", () => {
    const { container, commands } = renderPanel({
      server: { deployed: false, isolated: true },
      state: { busy: true, blockSourceText: "192.0.2.41" },
    });
    const buttons = [...container.querySelectorAll<HTMLButtonElement>("button")];
    expect(buttons.map((node) => node.textContent)).toEqual([
      "Deploy service",
      "Resume host",
      PATCH,
      RESTORE,
      "Block source",
      SEGMENT,
      "Rotate credential",
      "Disable account",
    ]);
    for (const node of buttons) {
      expect(node.disabled).toBe(false);
      expect(node.getAttribute("aria-disabled")).toBe("true");
      node.focus();
      expect(document.activeElement).toBe(node);
      fireEvent.click(node);
    }
    fireEvent.submit(container.querySelector(".block-form")!);
    expect(commands.act).not.toHaveBeenCalled();
  });
});

describe("ResponsePanel perimeter firewall", () => {
  // Segment follows what the core offers (the view's `rack_actions`),
  // whatever the cash; the caption follows the network.
  it.each([
    [SEGMENT_CASH - 1, false, false, true],
    [SEGMENT_CASH, false, true, false],
    [-183 * MILLIONTHS_PER_DOLLAR, false, true, false],
    [900_000_000, false, false, true],
    [900_000_000, true, false, true],
  ])("segment with cash %i, segmented %s and offered %s is disabled: %s", (cash, segmented, offered, disabled) => {
    const { container } = renderPanel({
      world: { cash, network: { segmented, rules: [] }, rack_actions: { buy: [], segment: offered } },
    });
    const segment = container.querySelector<HTMLButtonElement>(".segment-button")!;
    expect(segment.disabled).toBe(disabled);
    expect(segment.textContent).toBe(segmented ? "DMZ → internal SSH denied" : SEGMENT);
    // The layers glyph always, the check mark only once segmented.
    expect(segment.querySelectorAll("svg")).toHaveLength(segmented ? 2 : 1);
  });

  it("lists each deny rule in the world's order", () => {
    const rule = (source: string) => ({ source, destination: "any", service: "any", action: "deny" });
    const { container } = renderPanel({
      world: { network: { segmented: false, rules: [rule("192.0.2.41"), rule("198.51.100.9")] } },
    });
    const lines = [...container.querySelectorAll(".rule-list code")].map((node) => node.textContent);
    expect(lines).toEqual(["DENY 192.0.2.41 → any", "DENY 198.51.100.9 → any"]);
    expect(container.querySelector(".rule-list .rule-deny")?.textContent).toBe("DENY");
  });

  it("an empty box disables Block source and Enter sends nothing", () => {
    const { container, commands } = renderPanel({ state: { blockSourceText: "" } });
    expect(button("Block source").disabled).toBe(true);
    fireEvent.submit(container.querySelector(".block-form")!);
    expect(commands.act).not.toHaveBeenCalled();
  });

  it.each(["   ", " 192.0.2.41 "])("the text %j is sent untrimmed by the button and by Enter", (text) => {
    const { container, commands } = renderPanel({ state: { blockSourceText: text } });
    const successText = "Source blocked at the perimeter. Inspect any established sessions.";
    expect(button("Block source").disabled).toBe(false);
    fireEvent.click(button("Block source"));
    fireEvent.submit(container.querySelector(".block-form")!);
    expect(commands.act.mock.calls).toEqual([
      [{ type: "block_source", source_ip: text }, successText],
      [{ type: "block_source", source_ip: text }, successText],
    ]);
    expect(commands.setBlockSourceText).not.toHaveBeenCalled();
  });

  it("the box keeps what is typed, spaces included", () => {
    const { commands } = renderPanel();
    const box = screen.getByRole("textbox", { name: "Source IP to block" }) as HTMLInputElement;
    expect(box.placeholder).toBe("192.0.2.41");
    fireEvent.input(box, { target: { value: " 10.0.0.5 " } });
    expect(commands.setBlockSourceText).toHaveBeenCalledWith(" 10.0.0.5 ");
  });
});

describe("ResponsePanel deployment identity", () => {
  it.each([
    [true, true, "ENABLED", "pill good", "Disable account", "Shared credential · weak password · all hosts authorized"],
    [true, false, "ENABLED", "pill good", "Disable account", "Strong credential · all hosts authorized"],
    [false, true, "DISABLED", "pill warn", "Enable account", "Shared credential · weak password · all hosts authorized"],
    [false, false, "DISABLED", "pill warn", "Enable account", "Strong credential · all hosts authorized"],
  ])("enabled %s, weak %s", (enabled, weak, pillText, pillClass, toggle, credentialNote) => {
    const { container } = renderPanel({
      world: { user: { name: "deploy", enabled, allowed_hosts: [], credential: { version: 4, weak } } },
    });
    const line = container.querySelector(".identity-line")!;
    expect(line.querySelector("code")?.textContent).toBe("deploy");
    expect(line.querySelector(".pill")?.className).toBe(pillClass);
    expect(line.querySelector(".pill")?.textContent).toBe(pillText);
    expect(line.querySelector(".credential-version")?.textContent).toBe("credential v4");
    expect(button(toggle)).toBeDefined();
    const notes = [...container.querySelectorAll(".response-controls .control-note")].map((node) => node.textContent);
    expect(notes).toEqual([
      "Prevents new ingress. Existing access can survive.",
      `${credentialNote}Disabling the account revokes sessions, not startup persistence.`,
    ]);
  });
});
