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
    ConnectionTable table{[this](int socket) { cut.push_back(socket); }, ConnectionCaps{3, 3}};
};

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

    // The next request on a kept-alive connection has the whole head time again.
    table.request_ended(answered, kStart + 1h);
    table.cut_expired(kStart + 1h + kRequestHeadTimeout);
    EXPECT_EQ(cut.size(), 2u);
    table.cut_expired(kStart + 1h + kRequestHeadTimeout + 1ms);
    EXPECT_EQ(cut, (std::vector<int>{10, 11, 12}));
    (void)waiting;
}

TEST_F(ConnectionTableTest, AFullTableCutsTheLongestWaitingStrangerNeverThePlayer) {
    const auto player = table.open(1, kLoopback, kStart);
    table.signed_in(player);
    table.open(2, kLoopback, kStart + 1s);
    table.open(3, kLoopback, kStart + 2s);
    EXPECT_TRUE(cut.empty());

    const auto fourth = table.open(4, kLoopback, kStart + 3s);
    EXPECT_EQ(cut, std::vector<int>{2}) << "the stranger who waited longest gives way, not the signed-in player";
    EXPECT_EQ(table.size(), 3u) << "a cut connection no longer counts";
    const auto fifth = table.open(5, kLoopback, kStart + 4s);
    EXPECT_EQ(cut, (std::vector<int>{2, 3})) << "a connection already cut is not picked again";

    // Connections being answered never give way; the player does, last of all.
    for (const auto id : {fourth, fifth}) {
        table.head_received(id, kStart + 5s);
        table.answering(id);
    }
    const auto sixth = table.open(6, kLoopback, kStart + 6s);
    EXPECT_EQ(cut, (std::vector<int>{2, 3, 1}));
    table.head_received(sixth, kStart + 6s);
    table.answering(sixth);
    table.open(7, kLoopback, kStart + 7s);
    EXPECT_EQ(cut, (std::vector<int>{2, 3, 1, 7})) << "with no one to give way, the newcomer is refused";
}

TEST_F(ConnectionTableTest, CountsTheRequestsAConnectionCarried) {
    const auto id = table.open(7, kLoopback, kStart);
    for (std::size_t i = 0; i < 3; ++i) {
        table.head_received(id, kStart);
        EXPECT_EQ(table.answering(id), i);
        table.request_ended(id, kStart);
    }
    table.closed(id);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.answering(id), 0u) << "a closed connection is forgotten";
}

}  // namespace
}  // namespace vantorr::web
