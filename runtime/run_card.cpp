/*
 * Makes, writes, reads and verifies run cards. make_run_card replays a journaled world's actions
 * to record a short check of the world after each one. It refuses a run that does not replay to
 * its own digest or would not fit, and it attaches the claimed result. write_run_card writes a
 * readable title line over a base64 line of the card's Brotli-compressed JSON body. read_run_card
 * reverses that, using only the last non-blank line, verify_run_card replays the journal comparing
 * each check and then each claim, and check_run_card chains the two.
 */
#include "run_card.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include "journal.hpp"
#include "json_read.hpp"
#include "json_write.hpp"
#include "money.hpp"
#include "replay.hpp"
#include "shift_score.hpp"
#include "text_line.hpp"

namespace vantorr {

namespace {

// Start of the title line, which is followed by the code and the described result.
constexpr std::string_view kTitle = "Vantorr run card ";
constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Eight hex digits of the world after each action: enough that a changed
// action is caught at that action, small enough for a busy shift's card.
constexpr std::size_t kCheckDigits = 8;

// Every three bytes become four characters, and a short final group is padded with '='. So 4 bytes
// give 8 characters: the last group is two characters and two '='.
std::string base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The group holds the bytes high to low in 24 bits and is read six bits at a time.
        u32 group = static_cast<u32>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<u32>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[(group >> 18) & 63];
        out += kBase64[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[group & 63] : '=';
    }
    return out;
}

// Padding is stripped first, and any other character outside the alphabet fails, whitespace
// included. Only complete bytes come out: two characters give 12 bits, which make one byte, and
// the 4 bits left over are dropped.
std::optional<std::string> unbase64(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    std::string out;
    u32 group = 0;
    int bits = 0;
    for (const char c : text) {
        const auto value = kBase64.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        // Older bits may shift out of the 32-bit group; only the low bits are ever read.
        group = (group << 6) | static_cast<u32>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return out;
}

std::string compress(const std::string& bytes) {
    // The buffer is sized to Brotli's worst-case bound so that a single call fits. It is then cut
    // to the bytes written, or to nothing if compression failed.
    std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
    std::string out(size, '\0');
    const bool done = BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, bytes.size(),
                                            reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                                            reinterpret_cast<uint8_t*>(out.data()));
    out.resize(done ? size : 0);
    return out;
}

// Unpacks at most kMaxRunCardBodyBytes: a small card may not unpack into a
// huge one.
Result<std::string> decompress(const std::string& bytes) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return fail("The run card could not be unpacked: out of memory.");
    std::string out;
    std::array<uint8_t, 16 * 1024> buffer{};
    std::size_t available_in = bytes.size();
    const auto* next_in = reinterpret_cast<const uint8_t*>(bytes.data());
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    // Output is drawn 16 KiB at a time while the decoder wants more room and the total is within
    // the limit. A body cut short stops with the decoder needing more input, which is not success.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT && out.size() <= kMaxRunCardBodyBytes) {
        std::size_t available_out = buffer.size();
        uint8_t* next_out = buffer.data();
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
    }
    BrotliDecoderDestroyInstance(state);
    // Size is judged before the result, so a stream stopped at the limit reports its size rather
    // than damage.
    if (out.size() > kMaxRunCardBodyBytes) return fail("The run card unpacks to more than 1 MB: it is no card.");
    if (result != BROTLI_DECODER_RESULT_SUCCESS) return fail("The run card is damaged: its body does not unpack.");
    return out;
}

// The field names match those that read_result expects.
nlohmann::json result_json(const RunResult& result) {
    return {{"tick", result.tick},         {"cash_gained", result.cash_gained}, {"data_lost_mb", result.data_lost_mb},
            {"score", result.score},       {"best_grade", result.best_grade},   {"digest", result.digest}};
}

// A missing key or a value of the wrong JSON type throws, and each such case becomes the same
// damaged line.
Result<RunResult> read_result(const nlohmann::json& json) {
    const auto damaged = [] { return fail("The run card is damaged: its result is not readable."); };
    if (!json.is_object()) return damaged();
    RunResult result;
    try {
        result.tick = json.at("tick").get<u64>();
        result.cash_gained = json.at("cash_gained").get<i64>();
        result.data_lost_mb = json.at("data_lost_mb").get<u64>();
        result.score = json.at("score").get<i64>();
        result.best_grade = json.at("best_grade").get<std::string>();
        result.digest = json.at("digest").get<std::string>();
    } catch (const nlohmann::json::exception&) {
        return damaged();
    }
    return result;
}

// Each entry as [tick, type, argument, check]: a card's bulk is its journal,
// and arrays keep it short before compression.
Result<RunCard> read_body(const nlohmann::json& json) {
    // Each failure names what is wrong, e.g. "The run card is damaged: it holds no journal."
    const auto damaged = [](const std::string& what) { return fail("The run card is damaged: " + what + "."); };
    if (!json.is_object()) return damaged("its body is not a card");
    RunCard card;
    const auto code = json.find("code");
    if (code == json.end() || !code->is_string()) return damaged("it names no code");
    card.code = code->get<std::string>();
    const auto entries = json.find("journal");
    if (entries == json.end() || !entries->is_array()) return damaged("it holds no journal");
    for (const auto& entry : *entries) {
        // The message numbers actions from 1, counting those already read.
        if (!entry.is_array() || entry.size() != 4 || !entry[0].is_number_unsigned() || !entry[1].is_string() ||
            !entry[2].is_string() || !entry[3].is_string()) {
            return damaged("action " + std::to_string(card.entries.size() + 1) + " is not readable");
        }
        card.entries.push_back({entry[0].get<u64>(), entry[1].get<std::string>(), entry[2].get<std::string>()});
        // Checks are kept parallel to entries, one per action in the same order.
        card.checks.push_back(entry[3].get<std::string>());
    }
    const auto result = json.find("result");
    if (result == json.end()) return damaged("it claims no result");
    auto claimed = read_result(*result);
    if (!claimed) return fail(claimed.error());
    card.result = claimed.value();
    return card;
}

// The first claim the replay does not bear out, or nothing.
std::optional<std::string> first_difference(const RunResult& claimed, const RunResult& replayed) {
    const auto differs = [](const std::string& what, const std::string& card, const std::string& replay) {
        return "The card claims " + what + " " + card + "; the replay gives " + replay + ".";
    };
    // Claims are compared in a fixed order, and only the first that differs is named; the final
    // world's digest comes last.
    if (claimed.tick != replayed.tick) return differs("tick", std::to_string(claimed.tick), std::to_string(replayed.tick));
    if (claimed.cash_gained != replayed.cash_gained) {
        return differs("cash", dollar_text(claimed.cash_gained, true), dollar_text(replayed.cash_gained, true));
    }
    if (claimed.data_lost_mb != replayed.data_lost_mb) {
        return differs("data lost", std::to_string(claimed.data_lost_mb) + " MB", std::to_string(replayed.data_lost_mb) + " MB");
    }
    if (claimed.score != replayed.score) return differs("score", std::to_string(claimed.score), std::to_string(replayed.score));
    if (claimed.best_grade != replayed.best_grade) {
        return differs("best grade", quoted_excerpt(claimed.best_grade), quoted_excerpt(replayed.best_grade));
    }
    if (claimed.digest != replayed.digest) return differs("final world", excerpt(claimed.digest), replayed.digest);
    return std::nullopt;
}

// The world after an action, in brief: the clock, the money, the
// generators and the counters every action or tick moves, the size of each
// list an action grows, and the newest event and journal entry. A changed
// action changes one of these at once; writing the whole world's JSON after
// every action cost nearly all of a replay, so only the final digest does.
std::string check_of(const World& world) {
    std::string summary = "[";
    const auto add = [&](const auto& value) {
        if (summary.size() > 1) summary.push_back(',');
        write_json(summary, value);
    };
    add(world.tick);
    add(world.cash);
    add(world.money_remainder);
    add(world.seed);
    // No escalation, no event or no journal entry each still writes an empty value, so the fields
    // after it keep their places in the array.
    add(world.escalation ? std::optional<u64>(world.escalation->generator) : std::nullopt);
    add(world.next_event);
    add(world.next_campaign);
    add(world.next_attack_tick);
    add(world.paused);
    add(world.servers.size());
    add(world.alerts.size());
    add(world.reports.size());
    add(world.footholds.size());
    add(world.operator_actions.size());
    if (world.events.empty()) {
        add(std::optional<u64>());
    } else {
        add(world.events.back());
    }
    if (!world.journal || world.journal->entries.empty()) {
        add(std::optional<u64>());
    } else {
        add(world.journal->entries.back());
    }
    summary.push_back(']');
    // The summary array is digested, and only its first kCheckDigits hex digits are kept.
    return text_digest(summary).substr(0, kCheckDigits);
}

// The card's JSON body, before compression.
std::string body_of(const RunCard& card) {
    nlohmann::json entries = nlohmann::json::array();
    for (std::size_t i = 0; i < card.entries.size(); ++i) {
        const JournalEntry& entry = card.entries[i];
        // An entry past the end of checks gets an empty check string, which read_body still
        // accepts as a string.
        entries.push_back({entry.tick, entry.action, entry.argument, i < card.checks.size() ? card.checks[i] : ""});
    }
    const nlohmann::json body{{"code", card.code}, {"journal", entries}, {"result", result_json(card.result)}};
    return body.dump();
}

// One line: kTitle, the code, ": " and the described result, ending in a newline.
std::string title_line(const RunCard& card) { return std::string(kTitle) + card.code + ": " + describe_result(card.result) + "\n"; }

std::string card_text(const RunCard& card, const std::string& body) { return title_line(card) + base64(compress(body)) + "\n"; }

// Whether read_run_card would take the card's text. Compressing at full
// quality costs milliseconds, and a body that would fit even if Brotli
// could not shrink it at all needs none.
bool fits_a_card(const RunCard& card) {
    const std::string body = body_of(card);
    if (body.size() > kMaxRunCardBodyBytes) return false;
    // The worst case is the title, the base64 of Brotli's bound and one newline. For a 10,000-byte
    // body the bound is a little over 10,000 bytes, about 13.4 KB of base64, well under 64 KiB, so
    // nothing is compressed.
    const std::size_t worst = title_line(card).size() + (BrotliEncoderMaxCompressedSize(body.size()) + 2) / 3 * 4 + 1;
    // Only a bound above the limit pays for a real compression to measure the text.
    return worst <= kMaxRunCardBytes || card_text(card, body).size() <= kMaxRunCardBytes;
}

}  // namespace

std::string oversized_run_card_text(std::uintmax_t bytes) {
    // Given 70000, this gives "The run card is 70000 bytes; a card is at most 65536."
    return "The run card is " + std::to_string(bytes) + " bytes; a card is at most " + std::to_string(kMaxRunCardBytes) + ".";
}

Result<RunResult> run_result_of(const World& world) {
    auto score = score_shift(world);
    if (!score) return fail(score.error());
    RunResult result;
    result.tick = world.tick;
    // Integer division drops any fraction of a dollar.
    result.cash_gained = score.value().cash_gained / kMicrosPerDollar;
    result.data_lost_mb = score.value().data_lost_mb;
    result.score = score.value().total;
    result.best_grade = score.value().best_grade;
    result.digest = world_digest(world);
    return result;
}

Result<RunCard> make_run_card(const World& world) {
    // The checks run cheapest first: the journal, free play after a shift, the tick limit, and
    // then the replay itself.
    if (!world.journal) return fail("This run was not started from a code, so it has no run card.");
    // Replay stops the clock at the shift's end, as the shift did; the
    // journal does not record that the end was lifted, so play after it
    // could never replay.
    if (world.escalation && !world.journal->shift_end) {
        return fail("A shift played on as a free run has no card: its card was the shift's.");
    }
    if (world.tick > kMaxReplayTicks) {
        return fail("This run is at tick " + std::to_string(world.tick) + "; a card replays at most " +
                    std::to_string(kMaxReplayTicks) + " ticks (one simulated day).");
    }
    RunCard card;
    card.code = world.journal->code;
    card.entries = world.journal->entries;
    // Each action's check is appended in the order the replay reports actions, so the checks line
    // up with the entries.
    auto replayed = replay_journal(card.code, card.entries, world.tick, [&](std::size_t, const World& after) -> Status {
        card.checks.push_back(check_of(after));
        return {};
    });
    if (!replayed) return fail("This run does not replay: " + replayed.error());
    auto result = run_result_of(world);
    if (!result) return fail(result.error());
    // The result's digest comes from the live world, and the replay must reach that same digest.
    if (world_digest(replayed.value()) != result.value().digest) {
        return fail("This run does not replay to the world it holds, so its card would not verify.");
    }
    card.result = result.value();
    // A card that reading would refuse is no card: say so now, not when a
    // friend pastes it.
    if (!fits_a_card(card)) {
        return fail("This run has too many actions for a card of at most " + std::to_string(kMaxRunCardBytes) + " bytes.");
    }
    return card;
}

// The body is built afresh from the card on each call.
std::string write_run_card(const RunCard& card) { return card_text(card, body_of(card)); }

Result<RunCard> read_run_card(std::string_view text) {
    // The size is checked before any scanning, so an oversized text costs nothing more.
    if (text.size() > kMaxRunCardBytes) return fail(oversized_run_card_text(text.size()));
    // The body is the last line that is not blank; the readable line above
    // it is for people and is not trusted.
    std::string_view body;
    std::size_t start = 0;
    // Using <= lets a text that ends in a newline visit its empty last line. Blank lines are
    // skipped, so the title, trailing blank lines and CR line ends never reach the decoder, and a
    // one-line text is taken as its own body.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (!line.empty()) body = line;
        start = end + 1;
    }
    if (body.empty()) return fail("The run card is empty.");
    const auto packed = unbase64(body);
    if (!packed) return fail("The run card is damaged: its last line is not base64.");
    auto unpacked = decompress(*packed);
    if (!unpacked) return fail(unpacked.error());
    // Parsing without exceptions marks bad JSON as discarded instead of throwing.
    auto json = nlohmann::json::parse(unpacked.value(), nullptr, false);
    if (json.is_discarded()) return fail("The run card is damaged: its body is not JSON.");
    return read_body(json);
}

Result<RunResult> verify_run_card(const RunCard& card) {
    // Replays up to the card's claimed tick. Each action must match its check, and a card with
    // fewer checks than actions fails at the first action that has no check.
    auto replayed = replay_journal(card.code, card.entries, card.result.tick, [&](std::size_t i, const World& after) -> Status {
        if (i < card.checks.size() && card.checks[i] == check_of(after)) return {};
        return fail("Action " + std::to_string(i + 1) + " (" + excerpt(describe_entry(card.entries[i])) +
                    ") leaves a different world than the card claims.");
    });
    // The replay's failure is folded to a single line for the caller.
    if (!replayed) return fail(one_line(replayed.error()));
    auto result = run_result_of(replayed.value());
    if (!result) return fail(result.error());
    // Every per-action check can match and the result still differ, e.g. when a claimed score was
    // changed after the card was written.
    if (auto difference = first_difference(card.result, result.value())) return fail(*difference);
    return result;
}

Result<RunCard> check_run_card(std::string_view text) {
    auto card = read_run_card(text);
    if (!card) return fail(card.error());
    if (auto verified = verify_run_card(card.value()); !verified) return fail(verified.error());
    return card;
}

std::string verified_text(const RunCard& card) { return "Verified " + card.code + ": " + describe_result(card.result); }

std::string describe_result(const RunResult& result) {
    std::string text = "score " + std::to_string(result.score) + ", cash " + dollar_text(result.cash_gained, true) + ", " +
                       std::to_string(result.data_lost_mb) + " MB lost";
    // The best grade is left out while it is empty.
    if (!result.best_grade.empty()) text += ", best grade " + result.best_grade;
    return text + ", at tick " + std::to_string(result.tick) + ", world " + result.digest;
}

}  // namespace vantorr
