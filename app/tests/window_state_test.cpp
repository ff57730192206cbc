/*
 * Exercises the window-state memory: parsing and formatting the JSON text, deciding what to record
 * from an observed window, and reading and writing the file on disk. kMainEntry is the exact
 * compact text of one "main" entry, and docked() is the same state as a struct. Most cases start
 * from that known-good pair and change one thing. File tests run in a TempDirectory fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_directory.hpp"
#include "window_state.hpp"

namespace vantorr::app {
namespace {

// Key order and spacing must match format_window_states' output byte for byte, since one test
// compares them directly.
constexpr const char* kMainEntry =
    R"({"main":{"width":1100,"height":330,"x":170,"y":595,"prev_x":10,"prev_y":20,)"
    R"("maximized":false,"visible":true,"decorated":false,"fullscreen":false}})";

WindowState docked() {
    // Positional order is width, height, x, y, prev_x, prev_y, maximized, visible, decorated,
    // fullscreen.
    return WindowState{1100, 330, 170, 595, 10, 20, false, true, false, false};
}

TEST(WindowStateFile, ReadsACompleteEntryAndIgnoresUnknownKeys) {
    const WindowStates states = parse_window_states(kMainEntry);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states.at("main"), docked());

    std::string with_extra = kMainEntry;
    // Inserting before the last two characters, the two closing braces, adds the extra key inside
    // the "main" entry.
    with_extra.insert(with_extra.size() - 2, R"(,"monitor":"HDMI-1")");
    EXPECT_EQ(parse_window_states(with_extra).at("main"), docked());
}

TEST(WindowStateFile, CorruptMeansAbsent) {
    const auto with = [](const std::string& from, const std::string& to) {
        std::string text = kMainEntry;
        // Each variant replaces the first occurrence of one fragment, so every fragment used must
        // occur in kMainEntry.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each case breaks one rule. 2147483648 is one past the int32 maximum and -2147483649 one
    // below its minimum. The last case shows that one bad entry discards the good "main" entry
    // too.
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"not JSON", "{main: width"},
        {"cut short", std::string(kMainEntry).substr(0, 40)},
        {"top level is an array", "[]"},
        {"entry is not an object", R"({"main":5})"},
        {"a key is missing", with(R"("fullscreen":false)", R"("other":false)")},
        {"width is a string", with(R"("width":1100)", R"("width":"1100")")},
        {"width is negative", with(R"("width":1100)", R"("width":-1)")},
        {"width is beyond 32 bits", with(R"("width":1100)", R"("width":4294967296)")},
        {"x is beyond 32 bits", with(R"("x":170)", R"("x":2147483648)")},
        {"y is below 32 bits", with(R"("y":595)", R"("y":-2147483649)")},
        {"x is fractional", with(R"("x":170)", R"("x":170.5)")},
        {"a flag is a number", with(R"("maximized":false)", R"("maximized":0)")},
        {"one good entry and one bad",
         with(R"({"main")", R"({"other":{"width":1},"main")")},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(parse_window_states(c.text).empty()) << c.why;
    }
}

TEST(WindowStateFile, WritesTheTenKeysInOrderAndReadsThemBack) {
    const WindowStates states{{"main", docked()}};
    EXPECT_EQ(format_window_states(states), kMainEntry);

    // Width sits at the uint32 maximum, x at the int32 minimum and y at the int32 maximum. The
    // minimum is written as -2147483647 - 1 because 2147483648 is not an int literal.
    const WindowState extremes{4294967295u, 1, -2147483647 - 1, 2147483647, -5, 7, true, false, true, true};
    const WindowStates round{{"main", extremes}};
    EXPECT_EQ(parse_window_states(format_window_states(round)), round);
}

TEST(WindowStateRecord, TakesSizeAndPositionOnlyFromAPlainWindow) {
    const WindowState before = docked();
    const auto now = [](auto change) {
        // Observation order is width, height, x, y, maximized, minimized, visible, decorated,
        // fullscreen; each case changes this plain window in one way.
        WindowObservation seen{1200, 400, 300, 200, false, false, true, false, false};
        change(seen);
        return seen;
    };
    const struct {
        const char* why;
        WindowObservation seen;
        bool geometry_taken;
    } cases[] = {
        {"plain window", now([](auto&) {}), true},
        {"maximised", now([](auto& s) { s.maximized = true; }), false},
        {"minimised", now([](auto& s) { s.minimized = true; }), false},
        {"zero width", now([](auto& s) { s.width = 0; }), false},
        {"zero height", now([](auto& s) { s.height = 0; }), false},
        {"position beyond 32 bits", now([](auto& s) { s.x = 1ll << 40; }), false},
        {"size beyond 32 bits", now([](auto& s) { s.width = 1ll << 40; }), false},
    };
    for (const auto& c : cases) {
        const WindowState recorded = record_window_state(before, c.seen);
        if (c.geometry_taken) {
            // The new position 300,200 differs from the remembered 170,595, so 170,595 becomes the
            // earlier position.
            EXPECT_EQ(recorded, (WindowState{1200, 400, 300, 200, 170, 595, false, true, false, false}))
                << c.why;
        } else {
            // When geometry is refused, the size, position and earlier position all stay as
            // remembered.
            EXPECT_EQ(recorded.width, before.width) << c.why;
            EXPECT_EQ(recorded.x, before.x) << c.why;
            EXPECT_EQ(recorded.prev_x, before.prev_x) << c.why;
        }
        // The flags are recorded in every case, whether or not the geometry was taken.
        EXPECT_EQ(recorded.maximized, c.seen.maximized) << c.why;
    }
}

TEST(WindowStateRecord, KeepsTheEarlierPositionOnlyWhenTheWindowMoved) {
    WindowObservation same_place{900, 300, 170, 595, false, false, true, false, false};
    // The position 170,595 is unchanged, so prev_x keeps 10 even though the size changed.
    EXPECT_EQ(record_window_state(docked(), same_place).prev_x, 10);

    // Nothing remembered yet: the earlier position is the current one.
    const WindowState first = record_window_state(std::nullopt, same_place);
    EXPECT_EQ(first, (WindowState{900, 300, 170, 595, 170, 595, false, true, false, false}));

    // Maximised on the first run: flags only, and no geometry to apply later.
    same_place.maximized = true;
    const WindowState maximised = record_window_state(std::nullopt, same_place);
    // With nothing remembered and the window maximised, width and height stay 0, so has_geometry
    // is false.
    EXPECT_FALSE(maximised.has_geometry());
    EXPECT_TRUE(maximised.maximized);
}

class WindowStateFiles : public ::testing::Test {
protected:
    test_support::TempDirectory directory_;
};

TEST_F(WindowStateFiles, WritesIntoMissingDirectoriesAndReadsBack) {
    const auto file = directory_.path() / "config" / "dev.vantorr.desktop" / ".window-state.json";
    EXPECT_TRUE(read_window_state_file(file).empty());
    const WindowStates states{{"main", docked()}};
    ASSERT_TRUE(write_window_state_file(file, states).ok());
    EXPECT_EQ(read_window_state_file(file), states);
    // The write goes through a ".partial" sibling, which must be gone after a successful rename.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
}

TEST_F(WindowStateFiles, AFailedWriteIsAValueNotACrash) {
    const auto blocker = directory_.path() / "not-a-directory";
    // A regular file where a directory is needed makes directory creation fail; that must come
    // back as a Status carrying a message.
    std::ofstream(blocker) << "x";
    const Status written = write_window_state_file(blocker / ".window-state.json", {{"main", docked()}});
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(written.error().empty());
}

}  // namespace
}  // namespace vantorr::app
