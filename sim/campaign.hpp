#pragma once
// Starting and closing attack campaigns, the campaign timeline, and the
// incident report written when a campaign ends.

#include <string_view>

#include "model.hpp"
#include "result.hpp"

namespace vantorr {

// Every campaign's source address lies in this network, which is how the
// detection rules tell a foreign login.
inline constexpr std::string_view kAttackerNetworkPrefix = "192.0.2.";

// A report's outcome: its campaign was contained, or it was still running
// when the report closed.
inline constexpr std::string_view kContainedOutcome = "Contained";
inline constexpr std::string_view kDataTransferredOutcome = "Data transferred";

// Starts a campaign of an attack kind against an online DMZ server chosen by
// the world's generator. Refusals (the world is unchanged):
// "An exercise is already running. Investigate and contain it first.",
// "Unknown exercise", "Deploy and resume a web server first."
Status start_campaign(World& world, CampaignKind kind);
// The same for a kind named as the practice action and the catalogue name it
// ("brute_force", ...); an unknown name is an "Unknown exercise".
Status start_campaign(World& world, std::string_view kind_name);

// Reports a campaign whose stage is Complete (once) or Contained (then removes
// it); schedules the next campaign. Does nothing for a campaign still running.
void finish_campaign(World& world);

// Appends copies of the log events newer than the timeline's last one, from
// the campaign's start on, routine traffic left out; keeps the newest 256.
void update_timeline(AttackCampaign& campaign, const World& world);

}  // namespace vantorr
