/*
 * Checks `add_server`: ids are numbered per kind in the order added, so WEB-03 follows even after
 * a database. Each server is appended to `allowed_hosts`, a new server starts undeployed, and the
 * database goes to the internal zone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rack.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

TEST(AddServer, NumbersServersPerKindAndAuthorisesThem) {
    World world = starting_world();
    add_server(world, "web");
    add_server(world, "database");
    add_server(world, "web");
    add_server(world, "storage");
    std::vector<std::string> ids;
    for (const auto& server : world.servers) ids.push_back(server.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"WEB-01", "WEB-02", "DB-01", "WEB-03", "STORE-01"}));
    EXPECT_EQ(world.user.allowed_hosts, ids);
    EXPECT_FALSE(world.servers.back().deployed);
    EXPECT_EQ(world.servers[2].zone, "internal");
}

}  // namespace
}  // namespace vantorr
