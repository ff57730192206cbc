#include "accept_world.hpp"

#include <string>

#include "json_read.hpp"
#include "text_line.hpp"
#include "world_check.hpp"

namespace vantorr {

namespace {

Failure unreadable(std::string_view prefix, const std::string& problem) {
    return fail(std::string(prefix) + one_line(problem));
}

}  // namespace

Result<World> accept_world(const nlohmann::json& document, std::string_view unreadable_prefix) {
    auto world = read_model<World>(document);
    if (!world) return unreadable(unreadable_prefix, world.error());
    if (world.value().format_version != kFormatVersion) return fail(std::string(kUnsupportedWorldFormat));
    // A damaged or hand-edited world is refused here, where someone can still
    // be told, rather than misbehaving in a tick or in every later save.
    if (auto checked = check_world(world.value()); !checked) return unreadable(unreadable_prefix, checked.error());
    return world;
}

Result<World> accept_world_text(std::string_view text, std::string_view unreadable_prefix) {
    auto document = parse_json_text(text);
    if (!document) return unreadable(unreadable_prefix, document.error());
    return accept_world(document.value(), unreadable_prefix);
}

}  // namespace vantorr
