#include "tick.hpp"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "campaign.hpp"
#include "catalog.hpp"
#include "detection.hpp"
#include "escalation.hpp"
#include "enum_names.hpp"
#include "money.hpp"
#include "progression.hpp"
#include "event_log.hpp"
#include "generator.hpp"
#include "zone.hpp"
#include "journal.hpp"

namespace vantorr {

namespace {

// Routine traffic is written every this many ticks.
constexpr u64 kRoutineTrafficPeriod = 6;
// A failed scheduled start is retried this many ticks later.
constexpr u64 kCampaignRetryDelay = 60;

struct CompletedMaintenance {
    std::string host;
    std::string kind;
};

bool pause_holds(const World& world) { return world.paused && world.identity.mode == WorldMode::LocalTraining; }

// Phase 3: maintenance completion, traffic, downtime and lost revenue.
std::vector<CompletedMaintenance> update_servers(World& world) {
    std::vector<CompletedMaintenance> completed;
    const bool starved = internal_services_starved(world);  // always false in a classic world
    for (auto& server : world.servers) {
        if (server.maintenance_kind && world.tick >= server.maintenance_until) {
            if (*server.maintenance_kind == "patch") server.patched = true;
            completed.push_back({server.id, std::move(*server.maintenance_kind)});
            server.maintenance_kind.reset();
        }
        const ServiceSpec* service = service_spec(server.kind);
        if (!server.deployed) {
            server.traffic = 0;
        } else if (is_online(server, world.tick)) {
            server.traffic = (static_cast<u64>(server.id.size()) + 7 * world.tick) % 31 + 12;
            // Escalation: an internal service up but cut off from the account
            // or the web tier loses its revenue without being down.
            if (starved && in_zone(server, Zone::internal) && service) {
                server.lost_revenue = add_money(server.lost_revenue, service->revenue_per_min * kMicrosPerDollar / 60);
            }
        } else {
            server.traffic = 0;
            server.downtime += 1;
            // Worlds from outside are checked for unknown kinds when read; a
            // server without a service simply has no revenue to lose.
            if (service) {
                server.lost_revenue = add_money(server.lost_revenue, service->revenue_per_min * kMicrosPerDollar / 60);
            }
        }
    }
    return completed;
}

// Phase 4: the log entries of finished maintenance, and the effect of a restore.
void report_maintenance(World& world, const std::vector<CompletedMaintenance>& completed) {
    for (const auto& job : completed) {
        if (job.kind == "restore") {
            std::erase_if(world.footholds, [&](const Access& a) { return a.host == job.host; });
            if (world.campaign) {
                std::erase_if(world.campaign->current_access, [&](const Access& a) { return a.host == job.host; });
            }
            emit(world, EventKind::BACKUP_RESTORED, job.host, kLocalhost, "", kOperatorUser,
                 "Clean backup restored. Sessions and endpoint persistence removed. Host remains isolated.");
        } else {
            emit(world, EventKind::SERVICE_PATCHED, job.host, kLocalhost, "", kOperatorUser,
                 "Patch complete. Web weakness removed; existing access is unaffected.");
            if (world.escalation) resolve_threat_alerts(world, kAdvisoryAlertTitle, job.host);
        }
    }
}

// Phase 5: book this second's share of the per-minute income, carrying the
// remainder exactly in sixtieths of a millionth.
void book_money(World& world) {
    const i64 total = net_per_min(world) * kMicrosPerDollar + world.money_remainder;
    world.cash = add_money(world.cash, total / 60);
    world.money_remainder = total % 60;
}

// Phase 6: one health-check request per online server every sixth tick.
void write_routine_traffic(World& world) {
    if (world.tick % kRoutineTrafficPeriod != 0) return;
    // emit only appends to the event log, so references into the rack stay valid.
    for (const auto& server : world.servers) {
        if (!is_online(server, world.tick)) continue;
        emit(world, EventKind::HTTP_REQUEST, server.id, "198.51.100.12", server.id, kVisitorUser,
             "GET /health 200 \xC2\xB7 routine synthetic service traffic");
    }
}

// Phase 7: start the scheduled campaign when it is due.
void start_due_campaign(World& world) {
    if (world.campaign || world.tick < world.next_attack_tick) return;
    // The first campaign is always password guessing; later ones are drawn
    // from the kinds in their declared order.
    constexpr u64 kKindCount = count_through(kLastCampaignKind);
    const auto kind = world.next_campaign == 1 ? CampaignKind::BruteForce
                                               : static_cast<CampaignKind>(draw(world) % kKindCount);
    if (!start_campaign(world, kind)) world.next_attack_tick = world.tick + kCampaignRetryDelay;
}

}  // namespace

void tick(World& world) {
    if (pause_holds(world)) return;
    if (shift_is_over(world)) return;  // a shift's clock stops at its end
    world.tick += 1;
    report_maintenance(world, update_servers(world));
    book_money(world);
    write_routine_traffic(world);
    if (world.escalation) run_due_threat(world);
    start_due_campaign(world);
    if (world.campaign) advance_campaign(world);
    detect(world);
    finish_campaign(world);
}

}  // namespace vantorr
