#include "bridge_script.hpp"

namespace vantorr::app {

std::string_view bridge_script() {
    // Messages are JSON texts, so the page's arguments reach the program as
    // plain data however they were built. Replies arrive as JSON texts too and
    // are parsed here, never evaluated.
    static constexpr std::string_view kScript = R"js((() => {
  'use strict';
  if (window.vantorr) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vantorr;
  const pending = new Map();
  let nextId = 1;

  function invoke(command, args) {
    return new Promise((resolve, reject) => {
      if (!channel) { reject('The Vantorr shell is not reachable'); return; }
      const id = nextId++;
      let message;
      try {
        message = JSON.stringify({ id, command, args: args === undefined ? null : args });
      } catch (error) {
        reject('Command arguments cannot be sent: ' + String(error && error.message || error));
        return;
      }
      pending.set(id, { resolve, reject });
      channel.postMessage(message);
    });
  }

  function settle(id, ok, text) {
    const call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    if (!ok) { call.reject(text); return; }
    let value;
    try { value = JSON.parse(text); } catch (error) { call.reject('The shell sent a reply that is not JSON'); return; }
    call.resolve(value);
  }

  Object.defineProperty(window, '__vantorrSettle', { value: settle });
  Object.defineProperty(window, 'vantorr', { value: Object.freeze({ invoke }), enumerable: true });

  // A press on a drag region moves the window; buttons, links and fields
  // inside a region keep working as controls.
  const controls = 'button, a[href], input, select, textarea, label, [contenteditable=""], [contenteditable="true"], [role="button"]';
  function startsDrag(target) {
    if (!(target instanceof Element)) return false;
    const region = target.closest('[data-vantorr-drag-region]');
    if (!region) return false;
    const control = target.closest(controls);
    return !(control && region.contains(control));
  }
  window.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !startsDrag(event.target)) return;
    event.preventDefault();
    const operation = event.detail === 2 ? 'window.toggle_maximize' : 'window.start_dragging';
    if (event.detail <= 2) invoke(operation).catch(() => {});
  }, true);
})();
)js";
    return kScript;
}

}  // namespace vantorr::app
