// The floor the console page is measured against: the least work any page
// can do per refresh to show the same event table. It asks for the same
// /api/state answer once a second (one request at a time, like the page),
// parses it with response.json() (timed by the same probe), and builds the
// same four-column table of all 600 events, newest first, with the same cells
// and classes, from scratch with plain DOM calls, replacing the previous one.

/** The floor's document: the page's own style sheet and a table box of the page's size. */
export function floorDocument({ styleSheetHref, tableWidth, tableHeight }) {
  return `<!doctype html>
<html lang="en">
  <head>
    <meta charset="UTF-8" />
    <link rel="icon" href="data:," />
    <link rel="stylesheet" href="${styleSheetHref}" />
    <title>Event table floor</title>
  </head>
  <body>
    <div class="event-table" style="width: ${tableWidth}px; height: ${tableHeight}px"></div>
  </body>
</html>`;
}

/**
 * Runs in the floor's document (page.evaluate): starts the refresh. The cell
 * texts follow the page's formatClock, eventRowClass and eventMessageLine
 * (web/src); a change there should be copied here.
 */
export function startFloorRefresh() {
  const REFRESH_INTERVAL_MS = 1000;
  const box = document.querySelector(".event-table");

  const twoDigits = (value) => String(value).padStart(2, "0");
  const clock = (seconds) => {
    const total = Number.isFinite(seconds) ? Math.max(0, Math.floor(seconds)) : 0;
    return [Math.floor(total / 3600), Math.floor(total / 60) % 60, total % 60].map(twoDigits).join(":");
  };
  const rowClass = (event) => {
    if (event.event.includes("FAILED") || event.event === "DATA_TRANSFER") return "event-warning";
    if (event.user === "operator" || event.event === "FIREWALL_BLOCK") return "event-action";
    return "";
  };
  const messageLine = (event) => {
    let line = event.message;
    if (event.user !== "" && event.user !== "visitor") line += ` · user=${event.user}`;
    if (event.destination !== "") line += ` · dst=${event.destination}`;
    return line;
  };
  const element = (tag, className, text) => {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  };

  const head = () => {
    const columns = element("colgroup");
    for (const name of ["col-time", "col-event", "col-asset", "col-source"]) columns.append(element("col", name));
    const row = element("tr");
    for (const title of ["TIME", "EVENT / EVIDENCE", "ASSET", "SOURCE"]) {
      const cell = element("th", "", title);
      cell.scope = "col";
      row.append(cell);
    }
    const thead = element("thead");
    thead.append(row);
    return [columns, thead];
  };

  const eventRow = (event) => {
    const what = element("td");
    what.append(element("span", "event-kind", event.event), element("span", "event-message", messageLine(event)));
    const row = element("tr", rowClass(event));
    row.append(element("td", "event-time", clock(event.tick)), what, element("td", "", event.host), element("td", "", event.source_ip));
    return row;
  };

  const table = (events) => {
    const body = element("tbody");
    for (let index = events.length - 1; index >= 0; index -= 1) body.append(eventRow(events[index]));
    const whole = element("table");
    whole.append(...head(), body);
    return whole;
  };

  let inFlight = false;
  const refresh = async () => {
    if (inFlight) return;
    inFlight = true;
    try {
      const response = await fetch("/api/state");
      const world = await response.json();
      box.replaceChildren(table(world.events));
    } finally {
      inFlight = false;
    }
  };
  void refresh();
  setInterval(() => void refresh(), REFRESH_INTERVAL_MS);
}
