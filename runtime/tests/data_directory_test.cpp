/*
 * Tests how the per-user data directory is chosen from XDG_DATA_HOME and the home directory, and
 * how create_data_directory makes it. The choice is a pure function of the two optional values;
 * the creation tests use real directories under a temporary path and check modes, a repeat call,
 * and the system's error text when a file blocks the path.
 */
#include "data_directory.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "temp_directory.hpp"

namespace vantorr {
namespace {

TEST(DataDirectory, FollowsTheXdgRules) {
    struct Case {
        const char* why;
        std::optional<std::string> xdg_data_home;
        std::optional<std::string> home;
        std::string expected;
    };
    // An absolute XDG_DATA_HOME is used as the base; a relative one is ignored and the home
    // directory's .local/share is used instead.
    const Case cases[] = {
        {"XDG_DATA_HOME wins", "/data", "/home/ada", "/data/dev.vantorr.desktop"},
        {"relative XDG_DATA_HOME is ignored", "data", "/home/ada", "/home/ada/.local/share/dev.vantorr.desktop"},
        {"no XDG_DATA_HOME", std::nullopt, "/home/ada", "/home/ada/.local/share/dev.vantorr.desktop"},
    };
    for (const auto& c : cases) {
        auto directory = data_directory_from(c.xdg_data_home, c.home);
        ASSERT_TRUE(directory) << c.why << ": " << directory.error();
        EXPECT_EQ(directory.value(), c.expected) << c.why;
    }
    auto nowhere = data_directory_from(std::nullopt, std::nullopt);
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error(), "No per-user data directory: neither XDG_DATA_HOME nor a home directory is known");
}

TEST(DataDirectory, CreatesMissingParentsWithTheFileCreationMask) {
    test_support::TempDirectory temp;
    const auto directory = temp.path() / "a" / "b" / "dev.vantorr.desktop";
    // A mask of 027 turns the requested mode into 0750 for the target and its new parents alike;
    // the previous mask is put back right away so later tests are unaffected.
    const mode_t previous = ::umask(027);
    Status created = create_data_directory(directory);
    ::umask(previous);
    ASSERT_TRUE(created) << created.error();

    struct stat info {};
    ASSERT_EQ(::stat(directory.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);
    ASSERT_EQ(::stat((temp.path() / "a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);

    Status again = create_data_directory(directory);
    EXPECT_TRUE(again) << "an existing directory is not an error: " << again.error();
}

TEST(DataDirectory, FailsWithTheSystemTextWhenAFileIsInTheWay) {
    test_support::TempDirectory temp;
    std::ofstream(temp.path() / "occupied") << "not a directory";
    // Whether the file is the target itself or one of its parents, the refusal is the system's own
    // Not a directory text.
    for (const auto& directory : {temp.path() / "occupied", temp.path() / "occupied" / "inside"}) {
        Status created = create_data_directory(directory);
        ASSERT_FALSE(created) << directory;
        EXPECT_EQ(created.error(), "Not a directory") << directory;
    }
}

}  // namespace
}  // namespace vantorr
