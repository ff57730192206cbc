// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { installDragRegions, operationForPress, startsDrag } from "./dragRegions";

function page(): HTMLElement {
  document.body.innerHTML = `
    <header data-vantorr-drag-region>
      <span id="title">Vantorr</span>
      <button id="close"><svg id="icon"></svg></button>
      <label id="label">Pace</label>
      <a id="link" href="#x">link</a>
      <a id="anchor">no target</a>
      <div id="editable" contenteditable="true">text</div>
      <div id="fake-button" role="button">go</div>
    </header>
    <main><span id="outside">body</span><button id="outside-button">ok</button></main>`;
  return document.body;
}

describe("startsDrag", () => {
  afterEach(() => {
    document.body.innerHTML = "";
  });

  it.each([
    ["the region itself", "header", true],
    ["plain text in the region", "#title", true],
    ["an anchor without a target, which is no control", "#anchor", true],
    ["a button in the region", "#close", false],
    ["an icon inside a button in the region", "#icon", false],
    ["a label in the region", "#label", false],
    ["a link in the region", "#link", false],
    ["an editable element in the region", "#editable", false],
    ["an element acting as a button", "#fake-button", false],
    ["text outside any region", "#outside", false],
    ["a button outside any region", "#outside-button", false],
  ])("a press on %s (%s) drags: %s", (_why, selector, drags) => {
    page();
    expect(startsDrag(document.querySelector(selector))).toBe(drags);
  });

  it("is false for targets that are not elements", () => {
    expect(startsDrag(null)).toBe(false);
    expect(startsDrag(window)).toBe(false);
  });
});

describe("installDragRegions", () => {
  function press(target: Element, init: MouseEventInit): MouseEvent {
    const event = new MouseEvent("mousedown", { bubbles: true, cancelable: true, ...init });
    target.dispatchEvent(event);
    return event;
  }

  it("moves the window on a press, toggles maximise on a double press, and nothing more on a third", () => {
    page();
    const invoke = vi.fn(() => Promise.resolve(null));
    installDragRegions(window, invoke);
    const title = document.querySelector("#title")!;
    const presses = [1, 2, 3].map((detail) => press(title, { button: 0, detail }));
    expect(invoke.mock.calls).toEqual([["window.start_dragging"], ["window.toggle_maximize"]]);
    expect(presses.every((event) => event.defaultPrevented)).toBe(true);
  });

  it("leaves controls, other buttons and presses outside the regions to the page", () => {
    page();
    const invoke = vi.fn(() => Promise.resolve(null));
    installDragRegions(window, invoke);
    const untouched = [
      press(document.querySelector("#close")!, { button: 0, detail: 1 }),
      press(document.querySelector("#title")!, { button: 2, detail: 1 }),
      press(document.querySelector("#outside")!, { button: 0, detail: 1 }),
    ];
    expect(invoke).not.toHaveBeenCalled();
    expect(untouched.some((event) => event.defaultPrevented)).toBe(false);
  });

  it("says nothing when the shell refuses to move the window", async () => {
    page();
    const refused = Promise.reject(new Error("no window"));
    const invoke = vi.fn(() => refused);
    installDragRegions(window, invoke);
    press(document.querySelector("#title")!, { button: 0, detail: 1 });
    await expect(refused).rejects.toThrow("no window");
    expect(invoke).toHaveBeenCalledOnce();
  });
});

describe("operationForPress", () => {
  it.each([
    [0, "window.start_dragging"],
    [1, "window.start_dragging"],
    [2, "window.toggle_maximize"],
    [3, null],
  ])("press %i in a row: %s", (detail, operation) => {
    expect(operationForPress(detail)).toBe(operation);
  });
});
