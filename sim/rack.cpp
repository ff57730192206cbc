/*
 * Builds and looks up the rack's servers in the world's server list. add_server numbers a new
 * server by counting the servers of the same kind already present, authorises the deployment user
 * for the new id, then appends the server. The two find_server overloads do the same linear scan,
 * one for a mutable world and one for a const world.
 */
#include "rack.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalog.hpp"

namespace vantorr {

namespace {

// Pads to at least two digits: 7 gives "07", 12 stays "12", and 123 stays "123".
std::string two_digit_number(std::size_t number) {
    auto text = std::to_string(number);
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    return text;
}

}  // namespace

void add_server(World& world, std::string_view kind) {
    const ServiceSpec* service = service_spec(kind);
    if (!service) {
        std::fputs("validated service\n", stderr);
        std::abort();
    }
    std::size_t same_kind = 0;
    // With two servers of this kind already in the rack, the new id ends in "-03".
    for (const auto& server : world.servers) same_kind += server.kind == kind;
    auto id = service->prefix + "-" + two_digit_number(same_kind + 1);

    // The id is copied into the allowed hosts here, before it is moved into the server.
    world.user.allowed_hosts.push_back(id);
    Server server;
    server.id = std::move(id);
    server.kind = std::string(kind);
    server.zone = service->zone;
    server.backup = Backup{world.tick, true, true};
    world.servers.push_back(std::move(server));
}

Server* find_server(World& world, std::string_view id) {
    for (auto& server : world.servers) {
        if (server.id == id) return &server;
    }
    return nullptr;
}

const Server* find_server(const World& world, std::string_view id) {
    for (const auto& server : world.servers) {
        if (server.id == id) return &server;
    }
    return nullptr;
}

}  // namespace vantorr
