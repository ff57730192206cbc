#include "connection_limits.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vantorr::web {
namespace {

using std::chrono::seconds;
const auto kStart = std::chrono::steady_clock::time_point{} + seconds(1000);

OpenConnection waiting(std::uint64_t id, std::string_view client, int since, bool signed_in = false) {
    return {id, client, true, signed_in, kStart + seconds(since)};
}
OpenConnection answering(std::uint64_t id, std::string_view client, int since) {
    return {id, client, false, false, kStart + seconds(since)};
}

TEST(ConnectionLimits, AFullTableMakesRoomByClosingTheLongestWaitingStranger) {
    const ConnectionCaps caps{.total = 4, .per_client = 3};
    const struct {
        const char* why;
        std::vector<OpenConnection> open;
        std::string_view client;
        Admission admission;
    } cases[] = {
        {"room in the table", {waiting(1, "a", 0), waiting(2, "b", 1)}, "c", {true, std::nullopt}},
        {"full: the longest waiting goes",
         {waiting(1, "a", 5), waiting(2, "b", 1), waiting(3, "c", 3), waiting(4, "a", 2)}, "d", {true, 2}},
        {"full: a signed-in connection outlasts strangers that waited less",
         {waiting(1, "a", 0, true), waiting(2, "b", 4), waiting(3, "c", 3), answering(4, "a", 0)}, "d", {true, 3}},
        {"full of signed-in ones: the longest waiting of them goes",
         {waiting(1, "a", 2, true), waiting(2, "a", 1, true), answering(3, "b", 0), answering(4, "b", 0)}, "c",
         {true, 2}},
        {"full and every one being answered: refused",
         {answering(1, "a", 0), answering(2, "b", 0), answering(3, "c", 0), answering(4, "d", 0)}, "e",
         {false, std::nullopt}},
        {"a client at its own cap gives way among its own",
         {waiting(1, "a", 3), waiting(2, "a", 4), waiting(3, "a", 2), waiting(4, "b", 0)}, "a", {true, 3}},
        {"a client at its cap with all its own busy: refused, others untouched",
         {answering(1, "a", 0), answering(2, "a", 0), answering(3, "a", 0), waiting(4, "b", 0)}, "a",
         {false, std::nullopt}},
        {"another client is not held to the first one's cap",
         {waiting(1, "a", 3), waiting(2, "a", 4), waiting(3, "a", 2)}, "b", {true, std::nullopt}},
    };
    for (const auto& row : cases) EXPECT_EQ(admit(row.open, row.client, caps), row.admission) << row.why;
}

}  // namespace
}  // namespace vantorr::web
