#include "bridge_script.hpp"

namespace vantorr::app {

std::string_view bridge_script() {
    // Each call is one JSON text posted to the "vantorr" message handler;
    // WebKit settles the returned promise with the program's reply: a JSON
    // text, parsed here and never evaluated, or the failure text.
    static constexpr std::string_view kScript = R"js((() => {
  'use strict';
  if (window.vantorr) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vantorr;

  function failureText(reason) {
    if (typeof reason === 'string') return reason;
    return String(reason && reason.message !== undefined ? reason.message : reason);
  }

  function invoke(command, args) {
    if (!channel) return Promise.reject('The Vantorr shell is not reachable');
    let message;
    try {
      message = JSON.stringify({ command: String(command), args: args === undefined ? null : args });
    } catch (error) {
      return Promise.reject('Command arguments cannot be sent: ' + failureText(error));
    }
    return new Promise((resolve, reject) => {
      channel.postMessage(message).then((text) => {
        let value;
        try { value = JSON.parse(text); } catch (error) { reject('The shell sent a reply that is not JSON'); return; }
        resolve(value);
      }, (reason) => reject(failureText(reason)));
    });
  }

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
