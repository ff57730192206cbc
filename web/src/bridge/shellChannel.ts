// window.vantorr.invoke over WebKit's "vantorr" message handler. Each call
// is one JSON text; WebKit settles the returned promise with the program's
// reply: a JSON text in pieces (runtime/reply_delta.hpp), parsed here and
// never evaluated, or the failure text.

import type { VantorrShell } from "../api/shell";
import { errorText } from "../format";
import { assembleReply, createReplyStream, replyInTurn, type ReplyStream } from "../api/replyPieces";

/** The part of WebKit's script message handler the bridge uses. */
export interface MessageChannel {
  postMessage(message: string): Promise<unknown>;
}

function receive(stream: ReplyStream, text: unknown): unknown {
  let envelope: unknown;
  try {
    envelope = JSON.parse(text as string);
  } catch {
    throw "The shell sent a reply that is not JSON";
  }
  try {
    return assembleReply(stream, envelope);
  } catch {
    throw "The shell sent a reply the page cannot put together";
  }
}

/**
 * The shell object over `channel` (none when the page is not in the desktop
 * program). The program sends each reply as the pieces this page does not
 * hold yet; per command the page keeps a stream, so that each reply builds on
 * the one before.
 */
export function createShell(channel: MessageChannel | undefined): VantorrShell {
  const streams = new Map<string, ReplyStream>();
  function streamOf(command: string): ReplyStream {
    let stream = streams.get(command);
    if (!stream) streams.set(command, (stream = createReplyStream()));
    return stream;
  }

  function invoke(command: string, args?: Record<string, unknown>): Promise<unknown> {
    if (!channel) return Promise.reject("The Vantorr shell is not reachable");
    const reachable = channel;
    const name = String(command);
    let argsText: string | undefined;
    try {
      argsText = JSON.stringify(args === undefined ? null : args);
    } catch (error) {
      return Promise.reject("Command arguments cannot be sent: " + errorText(error));
    }
    const stream = streamOf(name);
    const message = () =>
      '{"command":' + JSON.stringify(name) + ',"args":' + (argsText === undefined ? "null" : argsText) +
      ',"base":' + stream.generation + "}";
    return replyInTurn(stream, () => reachable.postMessage(message()).then((text) => receive(stream, text))).catch(
      // Rejections carry plain text, whatever the engine or the program rejected with.
      (reason: unknown) => Promise.reject(errorText(reason)),
    );
  }

  return Object.freeze({ invoke });
}
