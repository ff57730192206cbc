// Types of replyPieces.js, shared by the browser transport and the desktop
// program's bridge script (src/bridge/).

/** What one stream of replies holds: the last reply's number and pieces, and its queue of calls. */
export interface ReplyStream {
  generation: number;
  pieces: Map<number, unknown>;
  queue: Promise<unknown>;
}

export function createReplyStream(): ReplyStream;
export function replyInTurn<T>(stream: ReplyStream, call: () => Promise<T>): Promise<T>;
/** Throws when the envelope cannot be put together with what the stream holds. */
export function assembleReply(stream: ReplyStream, envelope: unknown): unknown;
