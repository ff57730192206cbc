/*
 * Starts an attack campaign against a randomly drawn online DMZ server, keeps its timeline of log
 * events, and closes it with an incident report. start_campaign fills world.campaign and snapshots
 * the rack's lost revenue and downtime, so build_report can later charge only the difference to
 * this campaign. update_timeline is called here and by detection, and copies only log events it
 * has not yet seen. finish_campaign acts only once the stage is Complete or Contained: a contained
 * campaign is removed, a completed one stays in the world and is reported once, and either way the
 * next attack waits out the cooldown.
 */
#include "campaign.hpp"

#include <string>

#include "catalog.hpp"
#include "enum_names.hpp"
#include "escalation.hpp"
#include "money.hpp"
#include "event_log.hpp"
#include "generator.hpp"
#include "recommendations.hpp"
#include "zone.hpp"

namespace vantorr {

namespace {

// The next campaign may start this many ticks after a report.
constexpr u64 kCampaignCooldown = 240;

// Each kind has its own text; the return after the switch covers a value outside the enumeration,
// which gets the web-compromise text.
std::string root_cause_of(CampaignKind kind) {
    switch (kind) {
        case CampaignKind::StolenCredential: return "Stolen deployment credential with broad host authorization";
        case CampaignKind::BruteForce: return "Weak, reused deployment credential on an exposed SSH service";
        case CampaignKind::WebCompromise: return "Unpatched public web service";
    }
    return "Unpatched public web service";
}

// Sums every server's lost revenue through add_money; build_report subtracts the total taken when
// the campaign started.
i64 total_lost_revenue(const World& world) {
    i64 sum = 0;
    for (const auto& server : world.servers) sum = add_money(sum, server.lost_revenue);
    return sum;
}

// A plain sum of downtime, compared with the start snapshot in the same way.
u64 total_downtime(const World& world) {
    u64 sum = 0;
    for (const auto& server : world.servers) sum += server.downtime;
    return sum;
}

// Looks up the display name of an attacker id; if no persona carries the id, the report shows the
// id itself.
std::string persona_name(const World& world, const std::string& id) {
    for (const auto& persona : world.attackers) {
        if (persona.id == id) return persona.name;
    }
    return id;  // unreachable for worlds that passed the reader's reference check
}

// Builds the report from the closed copy of the campaign and the world as it stands at closing.
// Times are counted from the campaign's start and set only when known: time_to_detect needs
// detected_at, and time_to_contain needs a contained campaign. Downtime and lost revenue are
// deltas against the start snapshots, so 1200 lost at closing against 900 at the start reports
// 300. Breach cost appears only in escalation worlds.
IncidentReport build_report(const World& world, const AttackCampaign& campaign, bool contained) {
    IncidentReport report;
    report.id = campaign.id;
    report.closed_tick = world.tick;
    report.outcome = contained ? kContainedOutcome : kDataTransferredOutcome;
    const auto cause = root_cause_of(campaign.kind);
    report.root_cause =
        campaign.affected_hosts.empty() ? "Attempted entry: " + cause + ". No access established." : cause;
    report.attacker = persona_name(world, campaign.attacker);
    if (campaign.detected_at) report.time_to_detect = *campaign.detected_at - campaign.started;
    if (contained) report.time_to_contain = world.tick - campaign.started;
    report.affected_hosts = campaign.affected_hosts;
    report.data_lost_mb = campaign.data_lost_mb;
    report.downtime_seconds = total_downtime(world) - campaign.downtime_at_start;
    report.lost_revenue = subtract_money(total_lost_revenue(world), campaign.lost_revenue_at_start);
    for (const auto& recommendation : recommendations()) report.recommendations.emplace_back(recommendation.text);
    report.timeline = campaign.timeline;
    if (world.escalation) report.breach_cost = breach_cost_of(campaign.data_lost_mb);
    return report;
}

}  // namespace

Status start_campaign(World& world, std::string_view kind_name) {
    // A running campaign is refused before the kind is looked at.
    if (world.campaign) return fail("An exercise is already running. Investigate and contain it first.");
    const auto kind = enum_from_name<CampaignKind>(kind_name);
    if (!kind) return fail("Unknown exercise");
    return start_campaign(world, *kind);
}

// Every refusal returns before the generator is drawn or any persona is touched, so a refused
// start leaves the world as it was.
Status start_campaign(World& world, CampaignKind kind) {
    if (world.campaign) return fail("An exercise is already running. Investigate and contain it first.");
    const AttackSpec* attack = attack_spec(kind);
    if (!attack) return fail("Unknown exercise");
    // Pointers into world.servers stay valid because nothing is added to the rack before the
    // target id is copied out.
    std::vector<const Server*> candidates;
    for (const auto& server : world.servers) {
        if (in_zone(server, Zone::dmz) && is_online(server, world.tick)) candidates.push_back(&server);
    }
    if (candidates.empty()) return fail("Deploy and resume a web server first.");
    // draw advances the world's generator; with three candidates, a draw of 7 picks index 1.
    const std::string target = candidates[draw(world) % candidates.size()]->id;

    Attacker* persona = nullptr;
    for (auto& candidate : world.attackers) {
        if (candidate.id == attack->attacker_id) {
            persona = &candidate;
            break;
        }
    }
    // A persona missing from the world only misses its attempt count; its stealth and skill then
    // fall back to 0 below.
    if (persona) persona->attempts += 1;

    AttackCampaign campaign;
    campaign.id = world.next_campaign;
    campaign.attacker = attack->attacker_id;
    campaign.target = target;
    // The last address part runs from 40 to 219: campaign id 5 gives 45, and id 185 gives 45
    // again.
    campaign.source_ip = std::string(kAttackerNetworkPrefix) + std::to_string(campaign.id % 180 + 40);
    campaign.objective = "Collect and transfer hosted data";
    campaign.kind = kind;
    campaign.stage = AttackStage::Reconnaissance;
    campaign.stage_since = world.tick;
    campaign.started = world.tick;
    campaign.stage_seconds = attack->stage_seconds;
    campaign.stealth_level = persona ? persona->stealth : 0;
    campaign.skill_level = persona ? persona->skill : 0;
    // By default the attacker holds the user's current credential version.
    campaign.discovered_credentials = {world.user.credential.version};
    // Escalation: a stolen credential is the one that leaked, so a rotation
    // after the leak has already made it useless; with no leak there is
    // nothing to steal, and the campaign is turned away at the door.
    if (world.escalation && kind == CampaignKind::StolenCredential) {
        campaign.discovered_credentials.clear();
        if (world.escalation->leaked_version) campaign.discovered_credentials = {*world.escalation->leaked_version};
    }
    campaign.known_hosts = {target};
    // Snapshots for build_report's deltas, taken before the campaign is stored.
    campaign.lost_revenue_at_start = total_lost_revenue(world);
    campaign.downtime_at_start = total_downtime(world);
    world.campaign = std::move(campaign);
    // Ids grow by one per started campaign, which lets finish_campaign match reports to campaigns
    // by id.
    world.next_campaign += 1;
    return {};
}

// Only events with an id above the timeline's last entry are considered, so repeated calls add
// nothing twice; an empty timeline starts from id 0. For example, with last id 40 and a log ending
// in ids 39, 40, 41, 42, the walk stops before 40 and copies 41 and 42, provided they are from the
// campaign's start on and are not visitor traffic.
void update_timeline(AttackCampaign& campaign, const World& world) {
    const u64 last = campaign.timeline.empty() ? 0 : campaign.timeline.back().id;
    // The log is ordered by id: walk back to the first newer event, then copy forward.
    auto first_new = world.events.end();
    while (first_new != world.events.begin() && std::prev(first_new)->id > last) --first_new;
    for (auto it = first_new; it != world.events.end(); ++it) {
        if (it->tick >= campaign.started && it->user != kVisitorUser) campaign.timeline.push_back(*it);
    }
    // Drops the oldest entries so only the newest kMaxTimeline remain.
    if (campaign.timeline.size() > kMaxTimeline) {
        campaign.timeline.erase(campaign.timeline.begin(),
                                campaign.timeline.end() - static_cast<std::ptrdiff_t>(kMaxTimeline));
    }
}

void finish_campaign(World& world) {
    if (!world.campaign) return;
    const AttackStage stage = world.campaign->stage;
    if (stage != AttackStage::Complete && stage != AttackStage::Contained) return;
    const bool contained = stage == AttackStage::Contained;
    const u64 id = world.campaign->id;
    // A Complete campaign stays in world.campaign, so later calls see it again; its existing
    // report prevents a second one.
    if (!contained) {
        for (const auto& report : world.reports) {
            if (report.id == id) return;  // a completed campaign is reported once
        }
    }

    // The end event is logged before the timeline update, so the update can copy it into the
    // report's timeline.
    emit(world, EventKind::CAMPAIGN_ENDED, world.campaign->target, world.campaign->source_ip, "", kSystemUser,
         contained ? "Campaign contained. Inspect recovery requirements before resuming hosts."
                   : "Observed transfer sequence ended. Affected hosts still require containment and clean "
                     "recovery.");
    update_timeline(*world.campaign, world);

    // Copied before the reset because build_report still needs the campaign after world.campaign
    // is cleared.
    AttackCampaign closed = *world.campaign;
    if (contained) {
        world.campaign.reset();
        // Only local training clears alerts when a campaign is contained.
        if (world.identity.mode == WorldMode::LocalTraining) {
            // A threat's alert is not the campaign's: it stays until the threat is answered.
            for (auto& alert : world.alerts) {
                if (!world.escalation || !is_threat_alert(alert)) alert.resolved = true;
            }
        }
    }
    // Replaces any earlier report with this id, such as the Data transferred report of a campaign
    // that is contained later, so each campaign keeps one report.
    std::erase_if(world.reports, [&](const IncidentReport& report) { return report.id == id; });
    world.reports.push_back(build_report(world, closed, contained));
    // Drops the oldest report once the bound is passed.
    if (world.reports.size() > kMaxReports) world.reports.erase(world.reports.begin());
    // Both outcomes start the cooldown at the closing tick: closing at tick 1000 allows the next
    // campaign from tick 1240.
    world.next_attack_tick = world.tick + kCampaignCooldown;
}

}  // namespace vantorr
