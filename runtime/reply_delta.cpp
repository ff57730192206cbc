/*
 * Encodes each JSON reply as a difference from a reply the page already holds. encode cuts the
 * text into pieces and gives each distinct piece an id. It reuses the ids of pieces found in the
 * named base reply and sends only the text of new pieces, beside a shape made of ids. The reply
 * just encoded is then held, with its text and id map, for later calls to build on. Piece ids are
 * counted up across all calls, so a fresh id is not one handed out before.
 */
#include "reply_delta.hpp"

#include <functional>
#include <optional>
#include <vector>
#include <utility>

#include "json_pieces.hpp"

namespace vantorr {
namespace {

// What "[<id>,...]," adds around a fresh piece, at most: 20 digits and 4 marks.
constexpr std::size_t kFreshEntryFrame = 24;

// Used to size the new id map up front: one entry per piece at most, fewer when pieces repeat.
std::size_t piece_count(const JsonPieces& cut) {
    std::size_t count = 0;
    for (const auto& slot : cut.slots) count += slot.pieces.size();
    return count;
}

// Above this a reply number would no longer be exact in the page's numbers.
constexpr std::uint64_t kLastExactNumber = (std::uint64_t{1} << 53) - 1;

}  // namespace

// A kept_replies of 0 becomes 1, so the reply just sent is always held. A first_reply of 0, or one
// above half the exact range, falls back to 1. Otherwise the counter starts one below it: 1000
// gives a first gen of 1000.
ReplyDelta::ReplyDelta(ReplyDeltaSettings settings)
    : kept_replies_(settings.kept_replies == 0 ? 1 : settings.kept_replies),
      last_generation_(settings.first_reply == 0 || settings.first_reply > kLastExactNumber / 2
                           ? 0
                           : settings.first_reply - 1) {}

std::string ReplyDelta::encode(std::string json, std::uint64_t page_holds) {
    // The pieces point into `owned`, whose text never moves from here on.
    auto owned = std::make_unique<std::string>(std::move(json));
    const std::optional<JsonPieces> cut = cut_json(*owned);
    if (!cut) return std::move(*owned);
    const Held* base = nullptr;
    for (const Held& kept : held_) {
        // Generations start at 1, so a page_holds of 0 matches no held reply.
        if (page_holds != 0 && kept.generation == page_holds) base = &kept;
    }
    const bool based = base != nullptr;
    Held next{std::move(owned), {}, ++last_generation_};
    next.ids.reserve(piece_count(*cut));

    std::vector<std::pair<std::uint64_t, std::string_view>> fresh;
    std::size_t fresh_bytes = 0;
    const auto kept_id = [&](const Piece& piece) -> std::optional<std::uint64_t> {
        if (!based) return std::nullopt;
        const auto kept = base->ids.find(piece);
        if (kept == base->ids.end()) return std::nullopt;
        return kept->second;
    };
    const auto id_of = [&](std::string_view text) {
        const Piece piece{text, std::hash<std::string_view>{}(text)};
        // A piece repeated within this reply reuses the id it got earlier in this reply.
        if (const auto found = next.ids.find(piece); found != next.ids.end()) return found->second;
        std::uint64_t id = 0;
        if (const auto kept = kept_id(piece)) {
            id = *kept;
        } else {
            // A piece that is neither repeated nor in the base gets a new id, and its text is
            // sent.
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
                // The key is copied from the cut as it stands.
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
    // A base of 0 tells the page to rebuild from the fresh pieces alone.
    envelope.append(",\"base\":").append(std::to_string(based ? base->generation : 0));
    envelope.append(",\"shape\":").append(shape);
    envelope.append(",\"fresh\":[");
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (i > 0) envelope += ',';
        envelope.append("[").append(std::to_string(fresh[i].first)).append(",").append(fresh[i].second).append("]");
    }
    envelope.append("]}");
    held_.push_back(std::move(next));
    while (held_.size() > kept_replies_) held_.pop_front();
    return envelope;
}

}  // namespace vantorr
