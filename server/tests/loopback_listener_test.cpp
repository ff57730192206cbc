// The listening socket's ownership: closed when dropped, left open once
// released to its new owner (the HTTP engine).

#include "loopback_listener.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

namespace vantorr::web {
namespace {

// Binding to port 0 lets the system pick a free port, which bound_port reads back. A second
// listener on that port must then fail with the system's own error text.
TEST(LoopbackListener, ASocketIsClosedWhenDroppedAndNotOnceReleased) {
    auto first = listen_on_loopback("127.0.0.1", 0);
    ASSERT_TRUE(first) << first.error();
    const auto port = bound_port(first.value());
    ASSERT_TRUE(port) << port.error();
    ASSERT_NE(port.value(), 0);

    const auto taken = listen_on_loopback("127.0.0.1", port.value());
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), "Address already in use");

    // release hands the descriptor out. Destroying the moved-out listener afterwards must leave
    // the port taken until the descriptor is closed by hand.
    const int released = first.value().release();
    { const auto dropped = std::move(first).value(); }
    EXPECT_FALSE(listen_on_loopback("127.0.0.1", port.value())) << "a released socket is its new owner's to close";
    ::close(released);
    {
        // The scope destroys again at the brace, which frees the port for the last check.
        auto again = listen_on_loopback("127.0.0.1", port.value());
        ASSERT_TRUE(again) << "the port is free once its owner closed it: " << again.error();
    }
    EXPECT_TRUE(listen_on_loopback("127.0.0.1", port.value())) << "a dropped socket is closed";
}

TEST(LoopbackListener, ANameIsNotAnAddress) {
    const auto named = listen_on_loopback("localhost", 0);
    ASSERT_FALSE(named);
    EXPECT_EQ(named.error(), "not an IP address");
}

}  // namespace
}  // namespace vantorr::web
