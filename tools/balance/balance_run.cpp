#include "balance_run.hpp"

#include <map>

#include "authority.hpp"
#include "tick.hpp"

namespace vantorr::balance {

namespace {

// The harness's own bookkeeping reads the whole world: it measures the run,
// it never tells the player anything.
class CampaignLedger {
public:
    void note(const World& world) {
        if (world.campaign) {
            const auto& c = *world.campaign;
            note_campaign(c.id, c.data_lost_mb);
            if (!first_access_ && !c.affected_hosts.empty()) first_access_ = world.tick;
        }
        // A campaign can start and close within one step: its report tells.
        for (const auto& report : world.reports) {
            note_campaign(report.id, report.data_lost_mb);
            if (!first_access_ && !report.affected_hosts.empty()) first_access_ = report.closed_tick;
        }
    }

    void fill(RunRecord& record) const {
        record.campaigns = lost_by_campaign_.size();
        for (const auto& [id, lost] : lost_by_campaign_) {
            record.data_lost_mb += lost;
            record.campaigns_data_free += lost == 0;
        }
        record.first_access = first_access_;
    }

private:
    void note_campaign(u64 id, u64 lost_mb) {
        u64& kept = lost_by_campaign_[id];
        if (lost_mb > kept) kept = lost_mb;
    }

    std::map<u64, u64> lost_by_campaign_;
    std::optional<u64> first_access_;
};

}  // namespace

bool is_costly(Action::Type type) {
    switch (type) {
        case Action::Type::Buy:
        case Action::Type::Patch:
        case Action::Type::Isolate:
        case Action::Type::Restore:
        case Action::Type::RotateCredentials:
        case Action::Type::DisableUser:
        case Action::Type::Segment: return true;
        default: return false;
    }
}

Result<RunRecord> run_player(const Player& player, const RunSettings& settings, u64 seconds) {
    auto started = new_run_world(settings);
    if (!started) return fail(started.error());
    World world = std::move(started).value();
    const Principal me = local_operator();
    const std::string network = world.identity.network_id;
    Reflexes reflexes(player.reaction, settings.seed);
    CampaignLedger ledger;
    RunRecord record;

    for (u64 step = 0; step < seconds; ++step) {
        auto view = defender_view(world, me, network);
        if (!view) return fail(view.error());
        for (const auto& wish : reflexes.due(player.policy(view.value()), world.tick)) {
            const Decision decision{network, Decision::Defend{wish.action}};
            if (!apply(world, me, decision)) continue;  // refused: tried again at the next look
            reflexes.done(wish.key);
            record.costly_decisions += is_costly(wish.action.type);
        }
        tick(world);
        ledger.note(world);
    }
    record.seconds = seconds;
    record.final_cash = world.cash;
    ledger.fill(record);
    return record;
}

}  // namespace vantorr::balance
