#include "connection_limits.hpp"

#include <algorithm>

namespace vantorr::web {

static_assert(kListenBacklog >= 128, "a burst of clients must not wait in connect retries");
static_assert(kMaxConnectionsPerClient < kMaxConnections, "one client alone must not fill the table");
// Room below a desktop's default limit of 1024 descriptors for the
// program's own files.
static_assert(kMaxConnections + 64 < 1024, "the connections must leave descriptors for the program's files");

namespace {

// The connection that gives way among those `eligible`: one waiting for a
// request, never signed in before signed in, the longest waiting first.
template <class Eligible>
std::optional<std::uint64_t> pick_giving_way(std::span<const OpenConnection> open, Eligible eligible) {
    const OpenConnection* pick = nullptr;
    for (const auto& connection : open) {
        if (!connection.waiting || !eligible(connection)) continue;
        const auto rank = [](const OpenConnection& c) { return std::pair(c.signed_in, c.waiting_since); };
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
