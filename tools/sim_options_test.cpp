/*
 * Tests vantorr-sim's command-line reading with tables of cases: which request the first argument
 * yields, and the exact one-line refusals. A last test checks that verify_card_file refuses an
 * oversized card by naming its whole size.
 */
#include "sim_options.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "temp_directory.hpp"
#include "verify_card.hpp"

namespace vantorr {
namespace {

TEST(ParseSimOptions, TheFirstArgumentDecides) {
    struct Case {
        std::vector<std::string_view> arguments;
        SimRequest request;
    };
    const Case cases[] = {
        {{}, SimRequest::Run},
        {{"--help"}, SimRequest::ShowHelp},
        {{"-h", "--version"}, SimRequest::ShowHelp},
        {{"--version", "--help"}, SimRequest::ShowVersion},
        {{"--help", "--verbose"}, SimRequest::ShowHelp},
        {{"verify", "card.txt"}, SimRequest::Verify},
    };
    for (const auto& c : cases) {
        const auto request = parse_sim_options(c.arguments);
        // ASSERT ends the test on a refusal, before value() is read from an error result.
        ASSERT_TRUE(request) << request.error();
        EXPECT_EQ(request.value(), c.request);
    }
}

TEST(ParseSimOptions, RefusesWithOneLine) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--verbose"}, "Unknown option: --verbose"},
        {{"--version=1"}, "Unknown option: --version=1"},
        {{"commands.jsonl"}, "vantorr-sim reads its commands from standard input, not from \"commands.jsonl\""},
        {{"verify"}, "vantorr-sim verify needs one FILE: the run card to check"},
        {{"verify", "a.txt", "b.txt"}, "vantorr-sim verify needs one FILE: the run card to check"},
    };
    for (const auto& c : cases) {
        const auto request = parse_sim_options(c.arguments);
        // The expected text is printed when the arguments were wrongly accepted.
        ASSERT_FALSE(request) << c.error;
        EXPECT_EQ(request.error(), c.error);
    }
}

// A file too large to be a card is refused with the size the card reader
// names, though only one byte past the limit is read.
TEST(VerifyCardFile, AnOversizedFileIsRefusedWithItsSize) {
    test_support::TempDirectory temp;
    const auto file = temp.path() / "card.txt";
    // The file holds 100000 bytes, past the 65536 limit; only 65537 are read, so the expected
    // message shows that the size comes from the file system, not from what was read.
    std::ofstream(file) << std::string(100'000, 'A');
    EXPECT_EQ(verify_card_file(file).error(), "The run card is 100000 bytes; a card is at most 65536.");
}

}  // namespace
}  // namespace vantorr
