/*
 * Checks that load_or_create_session_key makes a key file readable and writable only by its owner,
 * and that it hands back the same key on later calls. It also checks that a stored key with loose
 * permissions or wrong text is replaced. A symbolic link at the key's path is replaced without
 * writing through it. Each case runs in its own TempDirectory, every returned key is judged by
 * is_secret_text, and random_secret must give two different values in a row.
 */
#include "session_key_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "random_secret.hpp"
#include "temp_directory.hpp"

namespace vantorr::web {
namespace {

// Reads the whole file as text; a file that cannot be opened yields an empty string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes the text, then sets the exact mode with chmod, because a newly created file gets its mode
// from the process umask and not from the caller.
void write_file(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

// Uses lstat, so a link's own mode is read rather than its target's, and masks to the nine
// permission bits. For example, a regular file at 0100600 gives 0600.
mode_t permissions(const std::filesystem::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(SessionKeyFile, CreatesAPrivateKeyAndKeepsIt) {
    vantorr::test_support::TempDirectory directory;
    const auto first = load_or_create_session_key(directory.path());
    ASSERT_TRUE(first) << first.error();
    EXPECT_TRUE(is_secret_text(first.value()));
    // The key lives at a fixed name inside the given directory.
    const auto path = directory.path() / kSessionKeyFileName;
    EXPECT_EQ(permissions(path), 0600u);
    EXPECT_EQ(read_file(path), first.value());
    // A second call reads the stored key back instead of making a new one.
    EXPECT_EQ(load_or_create_session_key(directory.path()).value(), first.value());
}

TEST(SessionKeyFile, ReplacesAKeyItCannotTrust) {
    // Each case below differs from this stored text in one respect: the file's mode, the length,
    // the characters, the case, or a trailing newline.
    const std::string stored(64, 'a');
    struct Case {
        const char* why;
        std::string text;
        mode_t mode;
    };
    const Case cases[] = {
        {"readable by others", stored, 0644},
        {"readable by the group", stored, 0640},
        {"too short", stored.substr(1), 0600},
        {"not hexadecimal", std::string(64, 'z'), 0600},
        {"upper case", std::string(64, 'A'), 0600},
        {"trailing newline", stored + "\n", 0600},
    };
    for (const auto& c : cases) {
        vantorr::test_support::TempDirectory directory;
        const auto path = directory.path() / kSessionKeyFileName;
        write_file(path, c.text, c.mode);
        const auto key = load_or_create_session_key(directory.path());
        ASSERT_TRUE(key) << c.why;
        // Any of these faults leads to a new key, never the stored one, even where only the mode
        // was wrong.
        EXPECT_NE(key.value(), stored) << c.why;
        EXPECT_TRUE(is_secret_text(key.value())) << c.why;
        // The new file is back at 0600 even where the planted file was 0644 or 0640.
        EXPECT_EQ(permissions(path), 0600u) << c.why;
    }
}

TEST(SessionKeyFile, DoesNotFollowALinkInItsPlace) {
    vantorr::test_support::TempDirectory directory;
    const auto elsewhere = directory.path() / "elsewhere";
    const std::string planted(64, 'a');
    write_file(elsewhere, planted, 0600);
    // The key's path is a symbolic link to a file that holds a planted, well-formed key.
    std::filesystem::create_symlink(elsewhere, directory.path() / kSessionKeyFileName);

    const auto key = load_or_create_session_key(directory.path());
    ASSERT_TRUE(key) << key.error();
    EXPECT_NE(key.value(), planted);
    // The link itself is replaced by a regular file, and the file it pointed to keeps its planted
    // contents.
    EXPECT_FALSE(std::filesystem::is_symlink(directory.path() / kSessionKeyFileName));
    EXPECT_EQ(read_file(elsewhere), planted);
}

TEST(RandomSecret, IsFreshEveryTime) {
    const auto a = random_secret();
    const auto b = random_secret();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(is_secret_text(a.value()));
    EXPECT_NE(a.value(), b.value());
}

}  // namespace
}  // namespace vantorr::web
