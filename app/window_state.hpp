#pragma once
// The window-state memory: what ".window-state.json" holds for each window
// (keyed by window label, "main"), how it is read and written, and which parts
// of a window's current state are worth remembering at exit.
//
// Plain data in and out; the only I/O is in the two file functions at the end.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "result.hpp"

namespace vantorr::app {

// One window's remembered state. Sizes and positions are physical pixels:
// inner size, outer top-left corner.
struct WindowState {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The position remembered before the current one.
    std::int32_t prev_x = 0;
    std::int32_t prev_y = 0;
    bool maximized = false;
    bool visible = true;
    bool decorated = false;
    bool fullscreen = false;

    bool operator==(const WindowState&) const = default;

    // Size and position are applied only once they have been recorded.
    bool has_geometry() const { return width > 0 && height > 0; }
};

using WindowStates = std::map<std::string, WindowState, std::less<>>;

// What the shell sees of a window at exit, in physical pixels.
struct WindowObservation {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool maximized = false;
    bool minimized = false;
    bool visible = true;
    bool decorated = false;
    bool fullscreen = false;
};

// The file's JSON object. Anything that is not an object of complete entries
// with the right types and ranges is corrupt and yields no states at all.
WindowStates parse_window_states(std::string_view text);

// Compact JSON; each entry's keys in the file's order: width, height, x, y,
// prev_x, prev_y, maximized, visible, decorated, fullscreen.
std::string format_window_states(const WindowStates& states);

// The state to remember for a window now. Size and position are taken only
// while the window is neither maximised nor minimised and has a non-zero size
// that fits the file's ranges (a maximised size is not the one to come back
// to); otherwise the remembered ones stay. The four flags are taken as they are.
WindowState record_window_state(const std::optional<WindowState>& remembered,
                                const WindowObservation& now);

// A missing or unreadable file reads as no states.
WindowStates read_window_state_file(const std::filesystem::path& file);

// Writes the whole file, creating its directory. The caller may ignore the
// failure: losing the window geometry must not stop the program.
Status write_window_state_file(const std::filesystem::path& file, const WindowStates& states);

}  // namespace vantorr::app
