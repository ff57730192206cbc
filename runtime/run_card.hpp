#pragma once
// The run card: a run started from a code, as text a player can paste in a
// chat. Its first line is for people ("Vantorr run card VT1-ESC-STD-...:
// score 412 at tick 3600"); its second is the card itself: the code, the
// journal (each action with a short check of the world after it) and the
// claimed result, as JSON compressed with Brotli and written in base64.
// Verifying replays the journal through the real core and compares every
// claim, so a card proves its result to anyone with the program.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model.hpp"
#include "result.hpp"

namespace vantorr {

// A card's text is refused unread above this size: a busy shift's card is
// some 4 KB, so anything near this is no card at all.
inline constexpr std::size_t kMaxRunCardBytes = 64 * 1024;
// "The run card is N bytes; a card is at most 65536.": the one refusal of a
// card's text that is too large, wherever it was read from.
std::string oversized_run_card_text(std::uintmax_t bytes);
// And its body may not unpack to more than this.
inline constexpr std::size_t kMaxRunCardBodyBytes = 1024 * 1024;

// What a run claims at its end.
struct RunResult {
    u64 tick = 0;
    i64 cash_gained = 0;  // whole dollars since the code's first world
    u64 data_lost_mb = 0;
    i64 score = 0;
    std::string best_grade;  // "" before the first incident report
    std::string digest;      // world_digest of the final world
    bool operator==(const RunResult&) const = default;
};

struct RunCard {
    std::string code;
    std::vector<JournalEntry> entries;
    std::vector<std::string> checks;  // one per entry: 8 hex digits summing up the world after it
    RunResult result;
    bool operator==(const RunCard&) const = default;
};

// The result a world that keeps a journal claims; fails for any other.
Result<RunResult> run_result_of(const World& world);

// The card of a world that keeps a journal. The journal is replayed to find
// each action's digest, and a world that does not replay to itself is
// refused: its card could never verify.
Result<RunCard> make_run_card(const World& world);

std::string write_run_card(const RunCard& card);

// Reads a card's text (its two lines; the first is not trusted). Every
// failure is one line: too large, not base64, not Brotli, not a card.
Result<RunCard> read_run_card(std::string_view text);

// Replays the card's journal from its code through the core and compares
// every claim: the result replayed, or one line naming the first difference.
Result<RunResult> verify_run_card(const RunCard& card);

// Reads a card's text and verifies it: the card, every claim of which held,
// or the one line that says why not (the card damaged, the first
// difference). The console's "check_run_card" and `vantorr-sim verify` both
// come here.
Result<RunCard> check_run_card(std::string_view text);

// "Verified VT1-ESC-STD-...: score 412, ...": the line of a card that verified.
std::string verified_text(const RunCard& card);

// "score 412, cash +$380, 24 MB lost, best grade A, at tick 3600, world 89ab...".
std::string describe_result(const RunResult& result);

}  // namespace vantorr
