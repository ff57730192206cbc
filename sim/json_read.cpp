/*
 * Parses JSON text and reads it into model types, turning every failure into a message that names
 * where it happened. The json_detail helpers throw JsonReadError with text built from the current
 * JsonPath. Readers push a segment before reading a field and pop it afterwards, so the path
 * always names the field in hand. parse_json_text catches the parser's own exceptions and returns
 * them as a failed Result on one line.
 */
#include "json_read.hpp"

#include "text_line.hpp"

namespace vantorr {

// Index segments are written as "[n]" and key segments are joined with dots, with no dot before
// the first segment. Keys servers, index 2 and key id give "servers[2].id"; a root index alone
// gives "[0]".
std::string JsonPath::text() const {
    std::string out;
    for (const auto& segment : segments_) {
        if (segment.is_index) {
            out += '[' + std::to_string(segment.index) + ']';
        } else {
            if (!out.empty()) out += '.';
            out += segment.key;
        }
    }
    return out;
}

namespace json_detail {

namespace {

std::string where(const JsonPath& path) {
    const auto text = path.text();
    // An empty path, meaning the document root, adds no " at" suffix to the message.
    return text.empty() ? std::string() : " at " + text;
}

std::string describe(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::number_float: return "a floating-point number";
        // Signed and unsigned integers both reach the default case.
        default: return "an integer";
    }
}

}  // namespace

void type_error(const JsonPath& path, std::string_view expected, const nlohmann::json& found) {
    throw JsonReadError("invalid type" + where(path) + ": expected " + std::string(expected) + ", found " +
                        describe(found));
}

void missing_field(const JsonPath& path, std::string_view name) {
    throw JsonReadError("missing field `" + std::string(name) + "`" + where(path));
}

void unknown_variant(const JsonPath& path, std::string_view found, const std::string_view* names,
                     std::size_t count) {
    // The expected names are each wrapped in backticks and joined with commas, in the order the
    // caller passes them.
    std::string message = "unknown variant `" + excerpt(found) + "`" + where(path) + ", expected one of ";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) message += ", ";
        message += '`' + std::string(names[i]) + '`';
    }
    throw JsonReadError(message);
}

void out_of_range(const JsonPath& path, const nlohmann::json& found, std::string_view type) {
    // dump() writes the integer as its JSON text, so the message shows the exact value that did
    // not fit.
    throw JsonReadError("invalid value" + where(path) + ": integer " + found.dump() + " does not fit the " +
                        std::string(type) + " field");
}

void read_string(const nlohmann::json& json, std::string& out, const JsonPath& path) {
    if (!json.is_string()) type_error(path, "a string", json);
    out = json.get_ref<const std::string&>();
}

// Reads a controller whose kind is required. An Npc kind ignores any player_id field; any other
// kind needs player_id as a string. The helpers throw on a problem, so execution goes on past each
// check only when the input is good.
void read_controller(const nlohmann::json& json, CampaignController& out, JsonPath& path) {
    if (!json.is_object()) type_error(path, "an object", json);
    const auto kind = json.find("kind");
    if (kind == json.end()) missing_field(path, "kind");
    // The path is pushed only after the field is found. A missing kind is reported at the
    // controller's own path, while a kind of the wrong type or name is reported at "kind".
    path.push("kind");
    if (!kind->is_string()) type_error(path, "a string", *kind);
    const auto& name = kind->get_ref<const std::string&>();
    using Kind = CampaignController::Kind;
    const auto& names = EnumNames<Kind>::names;
    const auto variant = enum_from_name<Kind>(name);
    // unknown_variant throws, so the dereferences of variant below run only once a variant was
    // found.
    if (!variant) unknown_variant(path, name, names.data(), names.size());
    path.pop();
    if (*variant == Kind::Npc) {
        // The whole controller is reset to its default, which drops any player_id left from an
        // earlier value.
        out = CampaignController{};
        return;
    }
    const auto player = json.find("player_id");
    if (player == json.end()) missing_field(path, "player_id");
    // Any variant other than Npc is read as a player controller.
    out.kind = CampaignController::Kind::Player;
    path.push("player_id");
    read_string(*player, out.player_id, path);
    path.pop();
}

}  // namespace json_detail

Result<nlohmann::json> parse_json_text(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // nlohmann prefixes its messages with an id in brackets; the rest names
        // the problem with its line and column.
        std::string message = error.what();
        if (const auto end = message.find("] "); message.starts_with("[json.exception.") && end != std::string::npos) {
            message.erase(0, end + 2);
        }
        // The message quotes the text it stopped in, which may be any bytes.
        return fail(one_line(message));
    }
}

Result<World> parse_world_json(std::string_view text) {
    // A parse failure is forwarded unchanged; otherwise the whole document is read as a World.
    auto document = parse_json_text(text);
    if (!document) return fail(document.error());
    return read_model<World>(document.value());
}

}  // namespace vantorr
