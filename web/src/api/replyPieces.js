// Replies in pieces, put back together: the page's half of the program's
// reply streams (runtime/reply_delta.hpp). A world changes by a few
// kilobytes a second out of a megabyte, so the program sends only the
// pieces the page does not hold yet, and the page keeps, per stream, the
// number and the pieces of the last reply it put together. Pieces are
// frozen: the next reply shares the unchanged ones, and a view that finds
// the very object it drew last time can skip it.
//
// One file for both ways the page reaches the core: the browser transport
// imports it, and so does the desktop program's bridge script (src/bridge/),
// which the program injects before the page loads.

function freezeReplyValue(value) {
  if (value !== null && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const key of Object.keys(value)) freezeReplyValue(value[key]);
  }
  return value;
}

/** A stream holds nothing at first: its first call asks for reply 0, a complete one. */
function createReplyStream() {
  return { generation: 0, pieces: new Map(), queue: Promise.resolve() };
}

/**
 * Runs `call` once the stream's calls before it have ended, so that each
 * reply builds on the one before; a failed call does not hold up the next.
 */
function replyInTurn(stream, call) {
  const turn = stream.queue.then(call);
  stream.queue = turn.catch(() => {});
  return turn;
}

/**
 * The value of `envelope` ({gen, base, shape, fresh}) for a stream that holds
 * its last reply, which the envelope then replaces. Throws when the envelope
 * does not build on what the stream holds or lacks a piece; the stream then
 * keeps what it held, and the next reply builds on that again.
 */
function assembleReply(stream, envelope) {
  if (!Number.isSafeInteger(envelope.gen) || envelope.gen <= 0) throw new Error('no reply number');
  if (envelope.base !== 0 && envelope.base !== stream.generation) throw new Error('out of step');
  const fresh = new Map();
  for (const [id, value] of envelope.fresh) fresh.set(id, freezeReplyValue(value));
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

export { createReplyStream, replyInTurn, assembleReply };
