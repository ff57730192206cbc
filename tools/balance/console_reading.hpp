#pragma once
// What a scripted player reads off the console: only the defender view, the
// same data the page shows (servers, identity, network, alerts, the log).

#include <string>
#include <string_view>
#include <vector>

#include "view.hpp"

namespace vantorr::balance {

bool owns_internal_server(const WorldView& view);
bool is_blocked(const WorldView& view, std::string_view source_ip);
const Server* find_shown_server(const WorldView& view, std::string_view id);

// The open alerts with this title: one of the core's own (kExposureAlertTitle,
// kAuthAnomalyAlertTitle), as the console shows it.
std::vector<const Alert*> open_alerts(const WorldView& view, std::string_view title);

// The hosts the log shows an intruder working on since their last clean
// restore: a login, an unexpected process or an outbound transfer, which are
// what the console's alerts point at and what a look at the host's log shows.
std::vector<std::string> hosts_with_intruder(const WorldView& view);

}  // namespace vantorr::balance
