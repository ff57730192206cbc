/*
 * Writes model values as compact JSON text: it escapes strings, writes the campaign controller,
 * and writes the whole world into a buffer sized once. The header's template writer calls
 * write_json_string for every string and enumeration name, and write_controller for each
 * CampaignController. world_to_json counts events first, then passes one string through
 * write_json.
 */
#include "json_write.hpp"

namespace vantorr {

namespace {

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void append_escaped(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out.append("\\\""); return;
        case '\\': out.append("\\\\"); return;
        case '\b': out.append("\\b"); return;
        case '\f': out.append("\\f"); return;
        case '\n': out.append("\\n"); return;
        case '\r': out.append("\\r"); return;
        case '\t': out.append("\\t"); return;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(escaped, sizeof escaped);
        }
    }
}

}  // namespace

void write_json_string(std::string& out, std::string_view text) {
    out.push_back('"');
    // Start of the run of bytes not yet copied. For a"b, the quote at index 1 appends a and then
    // \", and the final append copies b.
    std::size_t clean_from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!needs_escape(c)) continue;
        out.append(text.substr(clean_from, i - clean_from));
        append_escaped(out, c);
        clean_from = i + 1;
    }
    out.append(text.substr(clean_from));
    out.push_back('"');
}

void write_controller(std::string& out, const CampaignController& controller) {
    out.append(R"({"kind":)");
    write_json_string(out, enum_name(controller.kind));
    if (controller.kind == CampaignController::Kind::Player) {
        out.append(R"(,"player_id":)");
        write_json_string(out, controller.player_id);
    }
    out.push_back('}');
}

std::string world_to_json(const World& world) {
    std::string out;
    // A full-size world is about 1.5 MB; one reservation avoids regrowth.
    std::size_t events = world.events.size();
    for (const auto& report : world.reports) events += report.timeline.size();
    if (world.campaign) events += world.campaign->timeline.size();
    out.reserve(4096 + events * 256);
    write_json(out, world);
    return out;
}

}  // namespace vantorr
