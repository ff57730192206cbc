#include "bridge_script.hpp"

#include <string>

#include "reply_pieces_script.hpp"

namespace vantorr::app {

std::string_view bridge_script() {
    // Each call is one JSON text posted to the "vantorr" message handler;
    // WebKit settles the returned promise with the program's reply: a JSON
    // text (reply_delta.hpp), parsed here and never evaluated, or the failure
    // text.
    static constexpr std::string_view kBeforePieces = R"js((() => {
  'use strict';
  if (window.vantorr) return;
)js";
    static constexpr std::string_view kAfterPieces = R"js(  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vantorr;

  function failureText(reason) {
    if (typeof reason === 'string') return reason;
    return String(reason && reason.message !== undefined ? reason.message : reason);
  }

  // The program sends each reply as the pieces this page does not hold yet;
  // per command the page keeps a stream (the reply pieces script, put at the
  // top of this one), so that each reply builds on the one before.
  const streams = new Map();
  function streamOf(command) {
    let stream = streams.get(command);
    if (!stream) streams.set(command, stream = createReplyStream());
    return stream;
  }

  function receive(stream, text) {
    let envelope;
    try { envelope = JSON.parse(text); } catch (error) { throw 'The shell sent a reply that is not JSON'; }
    try {
      return assembleReply(stream, envelope);
    } catch (error) {
      throw 'The shell sent a reply the page cannot put together';
    }
  }

  function invoke(command, args) {
    if (!channel) return Promise.reject('The Vantorr shell is not reachable');
    const name = String(command);
    let argsText;
    try {
      argsText = JSON.stringify(args === undefined ? null : args);
    } catch (error) {
      return Promise.reject('Command arguments cannot be sent: ' + failureText(error));
    }
    const stream = streamOf(name);
    const message = () => '{"command":' + JSON.stringify(name) + ',"args":' + (argsText === undefined ? 'null' : argsText) +
      ',"base":' + stream.generation + '}';
    return replyInTurn(stream, () => channel.postMessage(message()).then((text) => receive(stream, text)))
      .catch((reason) => Promise.reject(failureText(reason)));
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
    static const std::string script =
        std::string(kBeforePieces) + std::string(reply_pieces_script()) + std::string(kAfterPieces);
    return script;
}

}  // namespace vantorr::app
