/*
 * Turns each JSON reply into an envelope from which the page rebuilds it out of pieces it may
 * already hold. cut_json splits the reply, every distinct piece text gets a numeric id, and only
 * texts the page lacks travel under "fresh", while "shape" lays the ids out as the reply was. The
 * ids of the last reply stay in held_, so a page that reports holding that generation is sent only
 * new pieces; any other generation, zero included, gets every piece afresh with base 0.
 */
#include "reply_delta.hpp"

#include <functional>
#include <optional>
#include <vector>
#include <utility>

#include "json_pieces.hpp"

namespace vantorr::app {
namespace {

// What "[<id>,...]," adds around a fresh piece, at most: 20 digits and 4 marks.
constexpr std::size_t kFreshEntryFrame = 24;

// An upper bound for the id map, since duplicate texts share one entry.
std::size_t piece_count(const JsonPieces& cut) {
    std::size_t count = 0;
    for (const auto& slot : cut.slots) count += slot.pieces.size();
    return count;
}

}  // namespace

std::string ReplyDelta::encode(std::string json, std::uint64_t page_holds) {
    // The pieces point into `owned`, whose text never moves from here on.
    auto owned = std::make_unique<std::string>(std::move(json));
    const std::optional<JsonPieces> cut = cut_json(*owned);
    // A reply cut_json cannot split goes out as it came, with no envelope and without using up a
    // generation number.
    if (!cut) return std::move(*owned);
    const bool based = page_holds != 0 && page_holds == held_.generation;
    Held next{std::move(owned), {}, ++last_generation_};
    next.ids.reserve(piece_count(*cut));

    std::vector<std::pair<std::uint64_t, std::string_view>> fresh;
    std::size_t fresh_bytes = 0;
    const auto id_of = [&](std::string_view text) {
        const Piece piece{text, std::hash<std::string_view>{}(text)};
        // A text repeated within this reply keeps the one id it got first, so it is sent once.
        if (const auto found = next.ids.find(piece); found != next.ids.end()) return found->second;
        std::uint64_t id = 0;
        // Old ids are reused only when the page holds held_'s generation, so the shape never names
        // an id the page has not seen.
        if (const auto kept = based ? held_.ids.find(piece) : held_.ids.end(); kept != held_.ids.end()) {
            id = kept->second;
        } else {
            id = ++last_id_;
            fresh.emplace_back(id, text);
            fresh_bytes += text.size() + kFreshEntryFrame;
        }
        next.ids.emplace(piece, id);
        return id;
    };
    // A slot's ids: "[<id>,...]" for an array sent element by element, else "<id>".
    const auto append_slot = [&](std::string& out, const JsonSlot& slot) {
        if (!slot.spread) {
            out += std::to_string(id_of(slot.pieces.front()));
            return;
        }
        out += '[';
        for (std::size_t i = 0; i < slot.pieces.size(); ++i) {
            if (i > 0) out += ',';
            out += std::to_string(id_of(slot.pieces[i]));
        }
        out += ']';
    };

    std::string shape;
    switch (cut->kind) {
        case JsonPieces::Kind::Object:
            shape = "{\"object\":[";
            for (std::size_t i = 0; i < cut->slots.size(); ++i) {
                if (i > 0) shape += ',';
                shape.append("[").append(cut->slots[i].key).append(",");
                append_slot(shape, cut->slots[i]);
                shape += ']';
            }
            shape += "]}";
            break;
        case JsonPieces::Kind::Array:
            shape = "{\"array\":";
            append_slot(shape, cut->slots.front());
            shape += '}';
            break;
        case JsonPieces::Kind::Value:
            shape = "{\"value\":";
            append_slot(shape, cut->slots.front());
            shape += '}';
            break;
    }

    // One allocation for the whole envelope: the first reply is a megabyte.
    std::string envelope;
    envelope.reserve(shape.size() + fresh_bytes + 64);
    envelope.append("{\"gen\":").append(std::to_string(next.generation));
    // Base 0 tells the page that fresh carries every piece the shape names.
    envelope.append(",\"base\":").append(std::to_string(based ? held_.generation : 0));
    envelope.append(",\"shape\":").append(shape);
    envelope.append(",\"fresh\":[");
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (i > 0) envelope += ',';
        envelope.append("[").append(std::to_string(fresh[i].first)).append(",").append(fresh[i].second).append("]");
    }
    envelope.append("]}");
    // held_ becomes this reply without waiting for the page to confirm it; the old text is freed
    // only here, after its views were last read.
    held_ = std::move(next);
    return envelope;
}

}  // namespace vantorr::app
