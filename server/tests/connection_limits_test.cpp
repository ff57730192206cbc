/*
 * Checks admit, which decides whether a new connection from a client may join a table of open ones
 * and which open connection, if any, it cuts to make room. Each row gives the open connections,
 * the newcomer's client, the caps and the expected admission. The rows fix the order of victims. A
 * client at its own cap gives way only among its own connections. Strangers go before signed-in
 * ones, and the least recently active goes first. The most recently active signed-in connection is
 * never cut, so the newcomer is refused instead.
 */
#include "connection_limits.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vantorr::web {
namespace {

using std::chrono::seconds;
const auto kStart = std::chrono::steady_clock::time_point{} + seconds(1000);

// A larger active value is more recent. In the second row, id 2 at active 1 is the oldest of four
// strangers, so it is the one cut.
OpenConnection stranger(std::uint64_t id, std::string_view client, int active) {
    return {id, client, false, kStart + seconds(active)};
}
OpenConnection signed_in(std::uint64_t id, std::string_view client, int active) {
    return {id, client, true, kStart + seconds(active)};
}

TEST(ConnectionLimits, AFullTableCutsStrangersFirstAndNeverThePlayersConnection) {
    const ConnectionCaps caps{.total = 4, .per_client = 3};
    const struct {
        const char* why;
        std::vector<OpenConnection> open;
        std::string_view client;
        Admission admission;
        ConnectionCaps caps;
    } cases[] = {
        {"room in the table", {stranger(1, "a", 0), stranger(2, "b", 1)}, "c", {true, std::nullopt}, caps},
        {"full: the least recently active goes",
         {stranger(1, "a", 5), stranger(2, "b", 1), stranger(3, "c", 3), stranger(4, "a", 2)}, "d", {true, 2}, caps},
        {"full: a stranger goes before signed-in ones, however recently it was active",
         {signed_in(1, "a", 0), stranger(2, "b", 9), signed_in(3, "c", 3), signed_in(4, "a", 1)}, "d", {true, 2},
         caps},
        {"full of signed-in ones: the least recently active goes, the player's never",
         {signed_in(1, "a", 2), signed_in(2, "a", 1), signed_in(3, "b", 0), signed_in(4, "b", 7)}, "c", {true, 3},
         caps},
        {"a client at its own cap gives way among its own",
         {stranger(1, "a", 3), stranger(2, "a", 4), stranger(3, "a", 2), stranger(4, "b", 0)}, "a", {true, 3}, caps},
        {"a client at its cap with only the player's connection: the newcomer is refused",
         {signed_in(1, "a", 0), stranger(2, "b", 0)}, "a", {false, std::nullopt}, {.total = 4, .per_client = 1}},
        {"a full table holding only the player's connection refuses the newcomer",
         {signed_in(1, "a", 0)}, "b", {false, std::nullopt}, {.total = 1, .per_client = 1}},
        {"another client is not held to the first one's cap",
         {stranger(1, "a", 3), stranger(2, "a", 4), stranger(3, "a", 2)}, "b", {true, std::nullopt}, caps},
    };
    for (const auto& row : cases) EXPECT_EQ(admit(row.open, row.client, row.caps), row.admission) << row.why;
}

}  // namespace
}  // namespace vantorr::web
