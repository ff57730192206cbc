/*
 * Appends security events to the world's bounded log, stamping each with the world's running event
 * counter and the current tick.
 */
#include "event_log.hpp"

#include <string>

namespace vantorr {

void emit(World& world, EventKind kind, std::string_view host, std::string_view source_ip,
          std::string_view destination, std::string_view user, std::string_view message) {
    world.events.push_back(SecurityEvent{world.next_event, world.tick, kind, std::string(host),
                                         std::string(source_ip), std::string(destination), std::string(user),
                                         std::string(message)});
    world.next_event += 1;
    // Each call adds exactly one event, so dropping one from the front holds the log at kMaxEvents
    // while the ids keep rising.
    if (world.events.size() > kMaxEvents) world.events.pop_front();
}

}  // namespace vantorr
