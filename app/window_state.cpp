/*
 * Converts window states between JSON text and WindowState values, decides what of an observed
 * window to keep, and stores the file through a ".partial" sibling that is renamed into place.
 * Parsing is all or nothing: any entry with a missing key, a wrong JSON kind or an out-of-range
 * number empties the whole result. record_window_state starts from the remembered state. It always
 * copies the observation's flags, and takes size and position only when geometry_is_recordable
 * approves them.
 */
#include "window_state.hpp"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace vantorr::app {
namespace {

using nlohmann::json;

// The parser stores non-negative integers as unsigned and negative ones as signed, so both kinds
// are checked against Int's limits. Floats such as 170.5, strings and booleans give nullopt. For
// uint32_t, -1 fails the minimum of 0 and 4294967296 exceeds the maximum.
template <class Int>
std::optional<Int> integer_in_range(const json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return std::nullopt;
        return static_cast<Int>(number);
    }
    // Only signed values get here, because the unsigned kind has already returned.
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < static_cast<std::int64_t>(std::numeric_limits<Int>::min())) return std::nullopt;
        if (number > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) return std::nullopt;
        return static_cast<Int>(number);
    }
    return std::nullopt;
}

// Reads one field into `target`; false when it is missing or of the wrong kind.
template <class Int>
bool read_integer(const json& entry, const char* key, Int& target) {
    const auto found = entry.find(key);
    if (found == entry.end()) return false;
    const auto number = integer_in_range<Int>(*found);
    if (!number) return false;
    // target is written only after the value has passed the range check.
    target = *number;
    return true;
}

bool read_flag(const json& entry, const char* key, bool& target) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_boolean()) return false;
    target = found->get<bool>();
    return true;
}

std::optional<WindowState> parse_entry(const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    WindowState state;
    // The && chain stops at the first missing or invalid field, and the partly filled state is
    // then discarded.
    const bool complete = read_integer(entry, "width", state.width) &&
                          read_integer(entry, "height", state.height) &&
                          read_integer(entry, "x", state.x) && read_integer(entry, "y", state.y) &&
                          read_integer(entry, "prev_x", state.prev_x) &&
                          read_integer(entry, "prev_y", state.prev_y) &&
                          read_flag(entry, "maximized", state.maximized) &&
                          read_flag(entry, "visible", state.visible) &&
                          read_flag(entry, "decorated", state.decorated) &&
                          read_flag(entry, "fullscreen", state.fullscreen);
    if (!complete) return std::nullopt;
    return state;
}

template <class Int>
bool fits(std::int64_t value) {
    // The check is done in int64, the observation's type; the uint32 limits 0 to 4294967295 both
    // fit in it.
    return value >= static_cast<std::int64_t>(std::numeric_limits<Int>::min()) &&
           value <= static_cast<std::int64_t>(std::numeric_limits<Int>::max());
}

bool geometry_is_recordable(const WindowObservation& now) {
    // Without these checks, the narrowing casts in record_window_state could wrap a huge or
    // negative value. A maximised or minimised window's size is refused because it is not the one
    // to return to.
    return !now.maximized && !now.minimized && now.width > 0 && now.height > 0 &&
           fits<std::uint32_t>(now.width) && fits<std::uint32_t>(now.height) &&
           fits<std::int32_t>(now.x) && fits<std::int32_t>(now.y);
}

}  // namespace

WindowStates parse_window_states(std::string_view text) {
    // With exceptions off, malformed or truncated text yields a discarded value; it is not an
    // object, so the result is empty.
    const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return {};
    WindowStates states;
    for (const auto& [label, entry] : document.items()) {
        auto state = parse_entry(entry);
        // One bad entry empties the whole result rather than just dropping itself.
        if (!state) return {};
        states.emplace(label, *state);
    }
    return states;
}

std::string format_window_states(const WindowStates& states) {
    // ordered_json keeps insertion order, so keys come out in the order written below; labels
    // follow the map's sorted order.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const auto& [label, state] : states) {
        nlohmann::ordered_json entry;
        entry["width"] = state.width;
        entry["height"] = state.height;
        entry["x"] = state.x;
        entry["y"] = state.y;
        entry["prev_x"] = state.prev_x;
        entry["prev_y"] = state.prev_y;
        entry["maximized"] = state.maximized;
        entry["visible"] = state.visible;
        entry["decorated"] = state.decorated;
        entry["fullscreen"] = state.fullscreen;
        document[label] = std::move(entry);
    }
    // dump() with no indent gives compact text with no spaces, as the tests compare.
    return document.dump();
}

WindowState record_window_state(const std::optional<WindowState>& remembered,
                                const WindowObservation& now) {
    // With nothing remembered the defaults start the state, with zero size, so has_geometry stays
    // false until a recordable observation arrives.
    WindowState state = remembered.value_or(WindowState{});
    if (geometry_is_recordable(now)) {
        const auto x = static_cast<std::int32_t>(now.x);
        const auto y = static_cast<std::int32_t>(now.y);
        // On the first recorded geometry, the earlier position is the current one. After that it
        // moves only when the position changes, so saving twice in place keeps it. For example,
        // remembered 170,595 with earlier 10,20, observed now at 300,200, gives earlier 170,595.
        if (!remembered || !remembered->has_geometry()) {
            state.prev_x = x;
            state.prev_y = y;
        } else if (x != state.x || y != state.y) {
            state.prev_x = state.x;
            state.prev_y = state.y;
        }
        state.width = static_cast<std::uint32_t>(now.width);
        state.height = static_cast<std::uint32_t>(now.height);
        state.x = x;
        state.y = y;
    }
    // The flags are copied whatever the geometry decision was.
    state.maximized = now.maximized;
    state.visible = now.visible;
    state.decorated = now.decorated;
    state.fullscreen = now.fullscreen;
    return state;
}

WindowStates read_window_state_file(const std::filesystem::path& file) {
    // A failed open, as for a missing file, yields no states rather than an error.
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parse_window_states(text.str());
}

Status write_window_state_file(const std::filesystem::path& file, const WindowStates& states) {
    std::error_code error;
    // The error_code overload reports a failure as a value, for example when a file stands where a
    // directory is needed.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return fail(error.message());
    // Written beside the file and renamed over it, so a crash mid-write never
    // leaves a half file (which would read as corrupt and forget the geometry).
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot write " + partial.string());
        out << format_window_states(states);
        // flush reports a failed write while the stream is still open; the close at the end of the
        // block is not checked.
        if (!out.flush()) return fail("cannot write " + partial.string());
    }
    // rename replaces any existing file, so readers see either the old whole file or the new one.
    std::filesystem::rename(partial, file, error);
    if (error) {
        // The partial file is removed so it is not left behind; a failure here overwrites error
        // and is not reported.
        std::filesystem::remove(partial, error);
        return fail("cannot replace " + file.string());
    }
    return Status::success();
}

}  // namespace vantorr::app
