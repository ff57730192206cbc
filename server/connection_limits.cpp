#include "connection_limits.hpp"

#include <algorithm>

namespace vantorr::web {

static_assert(kListenBacklog >= 128, "a burst of clients must not wait in connect retries");
static_assert(kMaxConnectionsPerClient < kMaxConnections, "one client alone must not fill the table");
// Room below a desktop's default limit of 1024 descriptors for the
// program's own files.
static_assert(kMaxConnections + 64 < 1024, "the connections must leave descriptors for the program's files");

namespace {

// The connection the player is using now: never cut for anyone else.
std::optional<std::uint64_t> players_connection(std::span<const OpenConnection> open) {
    const OpenConnection* latest = nullptr;
    for (const auto& connection : open) {
        if (connection.signed_in && (!latest || connection.last_active > latest->last_active)) latest = &connection;
    }
    if (!latest) return std::nullopt;
    return latest->id;
}

// The connection that gives way among those `eligible`: a stranger before
// a signed-in one, then the least recently active; never the player's.
template <class Eligible>
std::optional<std::uint64_t> pick_giving_way(std::span<const OpenConnection> open, Eligible eligible) {
    const auto protected_id = players_connection(open);
    const OpenConnection* pick = nullptr;
    const auto rank = [](const OpenConnection& c) { return std::pair(c.signed_in, c.last_active); };
    for (const auto& connection : open) {
        if (connection.id == protected_id || !eligible(connection)) continue;
        if (!pick || rank(connection) < rank(*pick)) pick = &connection;
    }
    if (!pick) return std::nullopt;
    return pick->id;
}

Admission make_room(std::optional<std::uint64_t> giving_way) {
    if (!giving_way) return Admission{false, std::nullopt};
    return Admission{true, giving_way};
}

}  // namespace

Admission admit(std::span<const OpenConnection> open, std::string_view client, const ConnectionCaps& caps) {
    const auto from_client = static_cast<std::size_t>(
        std::count_if(open.begin(), open.end(), [&](const OpenConnection& c) { return c.client == client; }));
    if (from_client >= caps.per_client) {
        return make_room(pick_giving_way(open, [&](const OpenConnection& c) { return c.client == client; }));
    }
    if (open.size() >= caps.total) {
        return make_room(pick_giving_way(open, [](const OpenConnection&) { return true; }));
    }
    return Admission{};
}

}  // namespace vantorr::web
