// The connection table with a clock of the test's own and a cutter that
// records which sockets it was asked to cut.

#include "connection_table.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vantorr::web {
namespace {

using namespace std::chrono_literals;
const auto kStart = ConnectionTable::Clock::time_point{} + 1000s;
const std::string kLoopback = "\x7f\x00\x00\x01";

class ConnectionTableTest : public ::testing::Test {
protected:
    std::vector<int> cut;
    // The caps are three in total and three per client. Every connection in these tests comes from
    // the same client address, so both caps bind at once. Each socket the table cuts is appended
    // to cut, in order.
    ConnectionTable table{[this](int socket) { cut.push_back(socket); }, ConnectionCaps{3, 3}};
};

// A connection still waiting for its head is cut just past kStart + kRequestHeadTimeout. One whose
// head arrived at kStart + 1s is cut just past that time plus kExchangeTimeout. One marked
// answering has no deadline until sending starts the answer deadline from the time it is given.
TEST_F(ConnectionTableTest, EachPhaseHasItsDeadlineAndACommandInProgressHasNone) {
    const auto waiting = table.open(10, kLoopback, kStart);
    const auto sending_body = table.open(11, kLoopback, kStart);
    const auto answered = table.open(12, kLoopback, kStart);
    table.head_received(sending_body, kStart + 1s);
    table.head_received(answered, kStart + 1s);
    table.answering(answered);

    table.cut_expired(kStart + kRequestHeadTimeout);
    EXPECT_TRUE(cut.empty()) << "nothing is cut at its deadline, only past it";
    table.cut_expired(kStart + kRequestHeadTimeout + 1ms);
    EXPECT_EQ(cut, std::vector<int>{10}) << "a head that takes too long, however it trickles in";
    table.cut_expired(kStart + 1s + kExchangeTimeout + 1ms);
    EXPECT_EQ(cut, (std::vector<int>{10, 11})) << "a body that takes too long";
    table.cut_expired(kStart + 1h);
    EXPECT_EQ(cut, (std::vector<int>{10, 11})) << "a command in progress is never cut";

    // Its answer has a deadline of its own, however slowly it is read.
    table.sending(answered, kStart + 1h);
    table.cut_expired(kStart + 1h + kAnswerDeadline);
    EXPECT_EQ(cut.size(), 2u);
    table.cut_expired(kStart + 1h + kAnswerDeadline + 1ms);
    EXPECT_EQ(cut, (std::vector<int>{10, 11, 12})) << "an answer read too slowly";
    (void)waiting;
}

// request_ended restarts the head timer from its own time. A connection answered an hour after
// opening is therefore measured from kStart + 1h, not from when it opened.
TEST_F(ConnectionTableTest, TheNextRequestOnAKeptAliveConnectionHasTheWholeHeadTimeAgain) {
    const auto id = table.open(10, kLoopback, kStart);
    table.head_received(id, kStart);
    table.answering(id);
    table.sending(id, kStart + 1s);
    table.request_ended(id, kStart + 1h);
    table.cut_expired(kStart + 1h + kRequestHeadTimeout);
    EXPECT_TRUE(cut.empty());
    table.cut_expired(kStart + 1h + kRequestHeadTimeout + 1ms);
    EXPECT_EQ(cut, std::vector<int>{10});
}

// Socket 2 is a stranger last active at 1s, socket 1 the signed-in player at 2s, and socket 3 a
// stranger at 3s. Opening a fourth passes the cap of three, so the older stranger, 2, is cut
// although it is mid-answer. Socket 5 then cuts stranger 3 rather than the newer stranger 4.
TEST_F(ConnectionTableTest, AMidAnswerStrangerIsCutBeforeThePlayer) {
    // A stranger reading a large answer a few bytes at a time.
    const auto slow_reader = table.open(2, kLoopback, kStart);
    table.head_received(slow_reader, kStart + 1s);
    table.answering(slow_reader);
    table.sending(slow_reader, kStart + 1s);
    // The player, idle between two polls on its kept-alive connection.
    const auto player = table.open(1, kLoopback, kStart + 2s);
    table.head_received(player, kStart + 2s);
    table.signed_in(player);
    table.answering(player);
    table.request_ended(player, kStart + 2s);
    table.open(3, kLoopback, kStart + 3s);
    EXPECT_TRUE(cut.empty());

    const auto fourth = table.open(4, kLoopback, kStart + 4s);
    EXPECT_EQ(cut, std::vector<int>{2}) << "the mid-answer stranger gives way, not the idle player";
    EXPECT_EQ(table.size(), 3u) << "a cut connection no longer counts";
    const auto fifth = table.open(5, kLoopback, kStart + 5s);
    EXPECT_EQ(cut, (std::vector<int>{2, 3})) << "a connection already cut is not picked again";

    // Among signed-in connections the least recently active gives way; the
    // one the player used last never does.
    table.head_received(fourth, kStart + 6s);
    table.signed_in(fourth);
    table.head_received(fifth, kStart + 7s);
    table.signed_in(fifth);
    // Sockets 1, 4 and 5 are now all signed in, last active at 2s, 6s and 7s. Socket 1 goes, and
    // 5, the most recent, is kept as the player's.
    table.open(6, kLoopback, kStart + 8s);
    EXPECT_EQ(cut, (std::vector<int>{2, 3, 1})) << "the least recently active signed-in connection goes";
    table.open(7, kLoopback, kStart + 9s);
    EXPECT_EQ(cut, (std::vector<int>{2, 3, 1, 6})) << "a stranger, however new, before a signed-in one";
}

// answering returns how many requests the connection carried before this one, giving 0, 1 and 2
// over the three rounds.
TEST_F(ConnectionTableTest, CountsTheRequestsAConnectionCarried) {
    const auto id = table.open(7, kLoopback, kStart);
    for (std::size_t i = 0; i < 3; ++i) {
        table.head_received(id, kStart);
        EXPECT_EQ(table.answering(id), i);
        table.request_ended(id, kStart);
    }
    table.closed(id);
    EXPECT_EQ(table.size(), 0u);
    // An id the table no longer holds is not an error: answering then gives 0, as for a fresh
    // connection's first request.
    EXPECT_EQ(table.answering(id), 0u) << "a closed connection is forgotten";
}

}  // namespace
}  // namespace vantorr::web
