#include "world_check.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "catalog.hpp"
#include "escalation_rules.hpp"
#include "json_read.hpp"  // JsonPath, IsOptional, IsVector
#include "model_schema.hpp"
#include "money.hpp"
#include "run_code.hpp"
#include "text_line.hpp"

namespace vantorr {

namespace {

// The remainder is a count of sixtieths: its magnitude is always below 60.
constexpr i64 kMaxMoneyRemainder = 59;

std::string at(const JsonPath& path) { return path.text().empty() ? std::string() : " at " + path.text(); }

// ---- 1. list bounds ---------------------------------------------------------------

std::optional<std::string> too_long(std::string_view list, std::size_t size, std::size_t bound) {
    if (size <= bound) return std::nullopt;
    return std::string(list) + " has " + std::to_string(size) + " entries; the game keeps at most " +
           std::to_string(bound);
}

std::optional<std::string> check_list_bounds(const World& world) {
    if (auto failure = too_long("servers", world.servers.size(), kRackCapacity)) return failure;
    if (auto failure = too_long("events", world.events.size(), kMaxEvents)) return failure;
    if (auto failure = too_long("alerts", world.alerts.size(), kMaxAlerts)) return failure;
    if (auto failure = too_long("reports", world.reports.size(), kMaxReports)) return failure;
    if (world.campaign) {
        if (auto failure = too_long("campaign.timeline", world.campaign->timeline.size(), kMaxTimeline)) return failure;
    }
    for (std::size_t i = 0; i < world.reports.size(); ++i) {
        const auto name = "reports[" + std::to_string(i) + "].timeline";
        if (auto failure = too_long(name, world.reports[i].timeline.size(), kMaxTimeline)) return failure;
    }
    return std::nullopt;
}

// ---- 2. every text, counter and amount, walked through the JSON schemas ---------------

class ValueBounds {
public:
    std::optional<std::string> failure;

    template <class T>
    void visit(const T& value) {
        if (failure) return;
        if constexpr (std::is_same_v<T, std::string>) {
            if (value.size() > kMaxTextBytes) {
                fail("text" + at(path_) + " is " + std::to_string(value.size()) + " bytes long; at most " +
                     std::to_string(kMaxTextBytes));
            }
        } else if constexpr (std::is_same_v<T, u64>) {
            if (value > kMaxCounter) {
                fail("value" + at(path_) + " leaves no room to grow: " + std::to_string(value) + ", at most " +
                     std::to_string(kMaxCounter));
            }
        } else if constexpr (std::is_same_v<T, i64>) {
            if (value > kMaxMoney || value < -kMaxMoney) {
                fail("amount" + at(path_) + " is out of range: " + std::to_string(value) + ", at most \xC2\xB1" +
                     std::to_string(kMaxMoney));
            }
        } else if constexpr (json_detail::IsOptional<T>::value) {
            if (value) visit(*value);
        } else if constexpr (json_detail::IsVector<T>::value) {
            for (std::size_t i = 0; i < value.size() && !failure; ++i) {
                path_.push(i);
                visit(value[i]);
                path_.pop();
            }
        } else if constexpr (std::is_same_v<T, CampaignController>) {
            path_.push("player_id");
            visit(value.player_id);
            path_.pop();
        } else if constexpr (HasSchema<T>) {
            visit_fields(value);
        }
        // Booleans, enumerations and the narrow integers need no bound of their own.
    }

private:
    template <class Record>
    void visit_fields(const Record& record) {
        std::apply(
            [&](const auto&... fields) {
                (
                    [&](const auto& field) {
                        // The generators' states use all 64 bits by design.
                        if constexpr (std::is_same_v<Record, World>) {
                            if (field.name == "seed") return;
                        }
                        if constexpr (std::is_same_v<Record, EscalationState>) {
                            if (field.name == "generator") return;
                        }
                        path_.push(field.name);
                        visit(record.*(field.member));
                        path_.pop();
                    }(fields),
                    ...);
            },
            Schema<Record>::fields);
    }

    void fail(std::string text) { failure = std::move(text); }

    JsonPath path_;
};

// ---- 3 to 5 ------------------------------------------------------------------------

std::optional<std::string> check_money_remainder(const World& world) {
    if (world.money_remainder >= -kMaxMoneyRemainder && world.money_remainder <= kMaxMoneyRemainder) {
        return std::nullopt;
    }
    return "money_remainder " + std::to_string(world.money_remainder) + " is out of range " +
           std::to_string(-kMaxMoneyRemainder) + " to " + std::to_string(kMaxMoneyRemainder);
}

std::optional<std::string> check_event_ids(const World& world) {
    for (std::size_t i = 0; i < world.events.size(); ++i) {
        const u64 id = world.events[i].id;
        const auto where = " at events[" + std::to_string(i) + "].id";
        if (i > 0 && id <= world.events[i - 1].id) {
            return "event id " + std::to_string(id) + where + " does not follow " +
                   std::to_string(world.events[i - 1].id);
        }
        if (id >= world.next_event) {
            return "event id " + std::to_string(id) + where + " is not below next_event " +
                   std::to_string(world.next_event);
        }
    }
    return std::nullopt;
}

std::optional<std::string> check_unique_server_ids(const World& world) {
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < world.servers.size(); ++i) {
        const auto& id = world.servers[i].id;
        if (!seen.insert(id).second) {
            return "duplicate server id `" + excerpt(id) + "` at servers[" + std::to_string(i) + "].id";
        }
    }
    return std::nullopt;
}

// ---- 7. the escalation state -----------------------------------------------------

std::optional<std::string> check_escalation(const World& world) {
    if (!world.escalation) return std::nullopt;
    const EscalationState& state = *world.escalation;
    if (state.ruleset_version != escalation_rules::kRulesVersion) {
        return "escalation.ruleset_version " + std::to_string(state.ruleset_version) +
               " is not a version of the escalation rules this program knows (" +
               std::to_string(escalation_rules::kRulesVersion) + ")";
    }
    // xorshift64 never leaves 0: the threats would come in a fixed order.
    if (state.generator == 0) return "escalation.generator is 0; the generator would never move";
    return std::nullopt;
}

// ---- 8. the journal of a code run ------------------------------------------------

// A journal is replayed from its code, action by action: one that could
// never replay is a damaged save, not a run to keep playing.
std::optional<std::string> check_journal(const World& world) {
    if (!world.journal) return std::nullopt;
    const Journal& journal = *world.journal;
    if (auto code = decode_run_code(journal.code); !code) return "journal.code: " + code.error();
    u64 last = 0;
    for (std::size_t i = 0; i < journal.entries.size(); ++i) {
        const JournalEntry& entry = journal.entries[i];
        if (entry.tick < last || entry.tick > world.tick) {
            return "journal.entries[" + std::to_string(i) + "].tick " + std::to_string(entry.tick) +
                   " is out of order or after the world's tick";
        }
        last = entry.tick;
    }
    return std::nullopt;
}

Status check_world_references(const World& world) {
    for (std::size_t i = 0; i < world.servers.size(); ++i) {
        const auto& server = world.servers[i];
        if (!service_spec(server.kind)) {
            return fail("unknown server kind `" + excerpt(server.kind) + "` at servers[" + std::to_string(i) +
                        "].kind");
        }
    }
    if (world.campaign) {
        const auto& attacker = world.campaign->attacker;
        bool known = false;
        for (const auto& persona : world.attackers) known = known || persona.id == attacker;
        if (!known) return fail("unknown attacker `" + excerpt(attacker) + "` at campaign.attacker");
    }
    return {};
}

}  // namespace

Status check_world(const World& world) {
    if (auto failure = check_list_bounds(world)) return fail(*failure);
    ValueBounds bounds;
    bounds.visit(world);
    if (bounds.failure) return fail(*bounds.failure);
    if (auto failure = check_money_remainder(world)) return fail(*failure);
    if (auto failure = check_event_ids(world)) return fail(*failure);
    if (auto failure = check_unique_server_ids(world)) return fail(*failure);
    if (auto status = check_world_references(world); !status) return status;
    if (auto failure = check_escalation(world)) return fail(*failure);
    if (auto failure = check_journal(world)) return fail(*failure);
    return {};
}

}  // namespace vantorr
