#include "balance_run.hpp"

#include <algorithm>
#include <map>

#include "authority.hpp"
#include "escalation_rules.hpp"
#include "generator.hpp"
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

// When the player looks at the console: every second, or at glances drawn
// from their bounds by a generator of their own.
class Looks {
public:
    Looks(Glances glances, Pace pace, u64 seed)
        : glances_(glances),
          stretch_(pace == Pace::calm ? escalation_rules::kCalmPaceFactor : 1),
          state_(seed * 0xD1B54A32D192ED03ull | 1) {}

    bool now(u64 tick) {
        if (glances_.watches_always()) return true;
        if (tick < next_) return false;
        const u64 span = glances_.longest - glances_.shortest + 1;
        next_ = tick + (glances_.shortest + xorshift64(state_) % span) * stretch_;
        return true;
    }

private:
    Glances glances_;
    u64 stretch_;
    u64 state_;
    u64 next_ = 0;
};

// A glance lasts long enough to follow one thing with the next (isolate,
// then restore) before the player looks away again.
constexpr int kPassesPerGlance = 4;

// A Resume the recovery check refuses tells the player to restore the host
// first, and a player who reads it does: the log that showed the intruder
// may have scrolled on long before the player came back to reconnect it.
bool restore_after_refused_resume(World& world, const WorldView& view, const Action& refused, RunRecord& record) {
    if (refused.type != Action::Type::Resume) return false;
    const auto offer = std::find_if(view.host_actions.begin(), view.host_actions.end(),
                                    [&](const HostOffer& entry) { return entry.host == refused.argument; });
    if (offer == view.host_actions.end()) return false;
    const auto restore = action_type_name(Action::Type::Restore);
    if (std::find(offer->actions.begin(), offer->actions.end(), restore) == offer->actions.end()) return false;
    const Action action{Action::Type::Restore, refused.argument};
    if (!apply(world, local_operator(), Decision{world.identity.network_id, Decision::Defend{action}})) return false;
    record.costly_decisions += 1;
    return true;
}

}  // namespace

bool act_on_view(const Player& player, World& world, Reflexes& reflexes, RunRecord& record) {
    const Principal me = local_operator();
    const std::string& network = world.identity.network_id;
    auto view = defender_view(world, me, network);
    if (!view) return false;  // the local operator always sees its own world
    bool acted = false;
    for (const auto& wish : reflexes.due(player.policy(view.value()), world.tick)) {
        const Decision decision{network, Decision::Defend{wish.action}};
        if (!apply(world, me, decision)) {
            acted |= restore_after_refused_resume(world, view.value(), wish.action, record);
            continue;  // refused: tried again at the next look
        }
        reflexes.done(wish.key);
        record.costly_decisions += is_costly(wish.action.type);
        acted = true;
    }
    return acted;
}

bool is_locked(const World& world) {
    for (const auto& server : world.servers) {
        if (is_online(server, world.tick)) return false;
    }
    const Principal me = local_operator();
    for (const auto& server : world.servers) {
        for (const auto type : {Action::Type::Deploy, Action::Type::Resume, Action::Type::Restore}) {
            World trial = world;
            if (apply(trial, me, Decision{world.identity.network_id, Decision::Defend{Action{type, server.id}}})) {
                return false;
            }
        }
    }
    return true;
}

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
    Reflexes reflexes(player.reaction, settings.seed);
    Looks looks(player.glances, settings.pace, settings.seed);
    const int passes = player.glances.watches_always() ? 1 : kPassesPerGlance;
    CampaignLedger ledger;
    RunRecord record;
    record.starting_cash = world.cash;

    for (u64 step = 0; step < seconds; ++step) {
        if (looks.now(world.tick)) {
            for (int pass = 0; pass < passes && act_on_view(player, world, reflexes, record); ++pass) {
            }
        }
        tick(world);
        ledger.note(world);
    }
    record.seconds = seconds;
    record.final_cash = world.cash;
    record.locked = is_locked(world);
    ledger.fill(record);
    return record;
}

}  // namespace vantorr::balance
