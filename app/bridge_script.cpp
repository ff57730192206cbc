#include "bridge_script.hpp"

namespace vantorr::app {

std::string_view bridge_script() {
    // Each call is one JSON text posted to the "vantorr" message handler;
    // WebKit settles the returned promise with the program's reply: a JSON
    // text (reply_delta.hpp), parsed here and never evaluated, or the failure
    // text.
    static constexpr std::string_view kScript = R"js((() => {
  'use strict';
  if (window.vantorr) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vantorr;

  function failureText(reason) {
    if (typeof reason === 'string') return reason;
    return String(reason && reason.message !== undefined ? reason.message : reason);
  }

  // The program sends each reply as the pieces this page does not hold yet
  // (a world changes by a few kilobytes a second, out of a megabyte). Per
  // command the page keeps a stream: the number and the pieces of the last
  // reply, and the queue that makes calls to one command go one after
  // another, so that each reply builds on the one before. Pieces are frozen:
  // the next reply shares the unchanged ones.
  const streams = new Map();
  function streamOf(command) {
    let stream = streams.get(command);
    if (!stream) streams.set(command, stream = { generation: 0, pieces: new Map(), queue: Promise.resolve() });
    return stream;
  }

  function freeze(value) {
    if (value !== null && typeof value === 'object' && !Object.isFrozen(value)) {
      Object.freeze(value);
      for (const key of Object.keys(value)) freeze(value[key]);
    }
    return value;
  }

  // Throws when the envelope does not build on what the stream holds; the
  // stream then keeps it, and the program sends everything on the next call.
  function assemble(stream, envelope) {
    if (!Number.isSafeInteger(envelope.gen) || envelope.gen <= 0) throw new Error('no reply number');
    if (envelope.base !== 0 && envelope.base !== stream.generation) throw new Error('out of step');
    const fresh = new Map();
    for (const [id, value] of envelope.fresh) fresh.set(id, freeze(value));
    const kept = envelope.base === 0 ? new Map() : stream.pieces;
    const pieces = new Map();
    const piece = (id) => {
      const value = fresh.has(id) ? fresh.get(id) : kept.get(id);
      if (value === undefined) throw new Error('missing piece');
      pieces.set(id, value);
      return value;
    };
    const list = (ids) => Object.freeze(ids.map(piece));
    const shape = envelope.shape;
    let value;
    if (Array.isArray(shape.object)) {
      value = Object.freeze(Object.fromEntries(shape.object.map(([key, ref]) => [key, Array.isArray(ref) ? list(ref) : piece(ref)])));
    } else if (Array.isArray(shape.array)) {
      value = list(shape.array);
    } else {
      value = piece(shape.value);
    }
    stream.generation = envelope.gen;
    stream.pieces = pieces;
    return value;
  }

  function receive(stream, text) {
    let envelope;
    try { envelope = JSON.parse(text); } catch (error) { throw 'The shell sent a reply that is not JSON'; }
    try {
      return assemble(stream, envelope);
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
    const call = stream.queue
      .then(() => channel.postMessage(message()))
      .then((text) => receive(stream, text))
      .catch((reason) => Promise.reject(failureText(reason)));
    stream.queue = call.catch(() => {});
    return call;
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
