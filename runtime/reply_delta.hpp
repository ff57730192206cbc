#pragma once
// Replies sent as pieces the page does not hold yet.
//
// Each second the page asks for the whole world, about a megabyte of JSON
// at full size, of which a few hundred bytes changed. Copying and parsing
// all of it every second is most of what the console costs while idle, so
// the program remembers the pieces (json_pieces.hpp) of its recent replies
// and sends only the ones the page does not hold; the page puts the value
// back together from the pieces it kept (web/src/api/replyPieces.js). The
// desktop program keeps one stream per command of its command channel,
// vantorr-web one for GET /api/state.
//
// The reply is an envelope:
//   {"gen": <this reply's number>, "base": <the reply it builds on, 0 if none>,
//    "shape": {"object": [[<key>, <id> or [<id>, ...]], ...]}
//           | {"array": [<id>, ...]} | {"value": <id>},
//    "fresh": [[<id>, <piece>], ...]}
// A piece that the base reply held keeps its id and is not sent again; equal
// pieces share one id. The page names the reply it holds in each call; when
// that is not one of the replies the program keeps (the page was reloaded,
// or it holds a reply too old), the base is 0 and every piece is fresh.
//
// Reply numbers stay below 2^53, so that the page reads them exactly.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantorr {

struct ReplyDeltaSettings {
    // How many of its latest replies the program can build on. One suits a
    // single page asking in turn; pages that ask in turns of their own (two
    // browser tabs) each hold a different one.
    std::size_t kept_replies = 1;
    // The first reply's number. A page that outlives the program (a browser
    // tab across a restart) must not find its reply's number given to
    // another reply: a program that can be restarted under a page starts at
    // a number of its own.
    std::uint64_t first_reply = 1;
};

class ReplyDelta {
public:
    ReplyDelta() = default;
    explicit ReplyDelta(ReplyDeltaSettings settings);

    // The envelope of `json` for a page that holds reply `page_holds` (0: none).
    // A text that cannot be cut (json_pieces.hpp) is returned unchanged and
    // leaves what is held as it was; the page's JSON.parse then refuses it,
    // as it refuses an envelope around a piece that is not JSON.
    std::string encode(std::string json, std::uint64_t page_holds);

private:
    // A piece's text with its hash, computed once: each piece is looked up
    // in two maps and entered in one, a megabyte of them every second.
    struct Piece {
        std::string_view text;
        std::size_t hash = 0;
        bool operator==(const Piece& other) const { return hash == other.hash && text == other.text; }
    };
    struct PieceHash {
        std::size_t operator()(const Piece& piece) const noexcept { return piece.hash; }
    };
    struct Held {
        std::unique_ptr<const std::string> text;                 // never moves, the pieces point into it
        std::unordered_map<Piece, std::uint64_t, PieceHash> ids;  // piece -> id
        std::uint64_t generation = 0;
    };

    std::size_t kept_replies_ = 1;
    std::deque<Held> held_;  // the kept replies, oldest first
    std::uint64_t last_generation_ = 0;
    std::uint64_t last_id_ = 0;
};

}  // namespace vantorr
