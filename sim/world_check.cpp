/*
 * Checks a World that comes from outside against eight rules in a fixed order and returns the
 * first failure as one line of text, or success when all pass. check_world runs the checks as a
 * list of free functions that share one signature and stops at the first failing Status. Most
 * checks scan one list or field directly. The value-bounds check instead walks the whole world
 * through each type's Schema field list, and its ValueBounds visitor carries a JsonPath so that a
 * message can say where the bad value sits.
 */
#include "world_check.hpp"

#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "catalog.hpp"
#include "escalation_rules.hpp"
#include "journal.hpp"
#include "json_read.hpp"  // JsonPath, IsOptional, IsVector
#include "model_schema.hpp"
#include "money.hpp"
#include "run_code.hpp"
#include "text_line.hpp"

namespace vantorr {

namespace {

// The remainder is a count of sixtieths: its magnitude is always below 60.
constexpr i64 kMaxMoneyRemainder = 59;

// Builds the location suffix of a message: an empty path gives nothing, so a value at the root of
// the world is named without " at ".
std::string at(const JsonPath& path) { return path.text().empty() ? std::string() : " at " + path.text(); }

// ---- 1. list bounds ---------------------------------------------------------------

Status too_long(std::string_view list, std::size_t size, std::size_t bound) {
    // A size equal to the bound passes and one entry more fails, so the bound is the largest
    // allowed count.
    if (size <= bound) return {};
    return fail(std::string(list) + " has " + std::to_string(size) + " entries; the game keeps at most " +
                std::to_string(bound));
}

Status check_list_bounds(const World& world) {
    // Each list is checked in turn and the first one over its bound is the one reported.
    if (auto status = too_long("servers", world.servers.size(), kRackCapacity); !status) return status;
    if (auto status = too_long("events", world.events.size(), kMaxEvents); !status) return status;
    if (auto status = too_long("alerts", world.alerts.size(), kMaxAlerts); !status) return status;
    if (auto status = too_long("reports", world.reports.size(), kMaxReports); !status) return status;
    const auto actions = world.operator_actions.size();
    if (auto status = too_long("operator_actions", actions, kMaxOperatorActions); !status) return status;
    // The campaign is optional, so its timeline is bounded only when a campaign exists.
    if (world.campaign) {
        const auto size = world.campaign->timeline.size();
        if (auto status = too_long("campaign.timeline", size, kMaxTimeline); !status) return status;
    }
    for (std::size_t i = 0; i < world.reports.size(); ++i) {
        // Each report's timeline is named by its index, such as "reports[3].timeline", so the
        // message points at the one that is too long.
        const auto name = "reports[" + std::to_string(i) + "].timeline";
        if (auto status = too_long(name, world.reports[i].timeline.size(), kMaxTimeline); !status) return status;
    }
    return {};
}

// ---- 2. every text, counter and amount, walked through the JSON schemas ---------------

class ValueBounds {
public:
    // Starts as success and is public so that check_value_bounds can read the verdict after the
    // walk; it holds the first refusal only.
    Status status;

    // Chooses the check from the static type of the value; a type that matches no branch passes
    // without a check.
    template <class T>
    void visit(const T& value) {
        // Once a refusal is recorded every later visit returns at once, so the walk ends early and
        // the first refusal is kept.
        if (!status) return;
        if constexpr (std::is_same_v<T, std::string>) {
            if (value.size() > kMaxTextBytes) {
                refuse("text" + at(path_) + " is " + std::to_string(value.size()) + " bytes long; at most " +
                     std::to_string(kMaxTextBytes));
            }
        } else if constexpr (std::is_same_v<T, u64>) {
            if (value > kMaxCounter) {
                refuse("value" + at(path_) + " leaves no room to grow: " + std::to_string(value) + ", at most " +
                     std::to_string(kMaxCounter));
            }
        } else if constexpr (std::is_same_v<T, i64>) {
            if (value > kMaxMoney || value < -kMaxMoney) {
                refuse("amount" + at(path_) + " is out of range: " + std::to_string(value) + ", at most \xC2\xB1" +
                     std::to_string(kMaxMoney));
            }
        } else if constexpr (json_detail::IsOptional<T>::value) {
            if (value) visit(*value);
        } else if constexpr (json_detail::IsVector<T>::value) {
            // The loop also tests status, so it stops at the first bad element; the index is
            // pushed so that a message names the element.
            for (std::size_t i = 0; i < value.size() && status; ++i) {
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
    // Expands a fold over the tuple of field descriptors in Schema<Record>::fields, one lambda
    // call per field, where each descriptor gives a name and a member pointer.
    template <class Record>
    void visit_fields(const Record& record) {
        std::apply(
            [&](const auto&... fields) {
                (
                    [&](const auto& field) {
                        // The generators' states use all 64 bits by design.
                        if constexpr (std::is_same_v<Record, World>) {
                            // A skipped field is never pushed onto the path and never visited, so
                            // its value has no bound at all.
                            if (field.name == "seed") return;
                        }
                        if constexpr (std::is_same_v<Record, EscalationState>) {
                            if (field.name == "generator") return;
                        }
                        // Every push is matched by a pop after the visit, so path_ always names
                        // the field being visited and returns to the parent afterwards.
                        path_.push(field.name);
                        visit(record.*(field.member));
                        path_.pop();
                    }(fields),
                    ...);
            },
            Schema<Record>::fields);
    }

    // Only reached while status is still success, because visit returns early after a failure, so
    // no refusal is overwritten.
    void refuse(std::string text) { status = fail(std::move(text)); }

    JsonPath path_;
};

// ---- 3 to 5 ------------------------------------------------------------------------

Status check_money_remainder(const World& world) {
    // The range is inclusive: -59 and 59 pass, 60 and -60 fail.
    if (world.money_remainder >= -kMaxMoneyRemainder && world.money_remainder <= kMaxMoneyRemainder) return {};
    return fail("money_remainder " + std::to_string(world.money_remainder) + " is out of range " +
                std::to_string(-kMaxMoneyRemainder) + " to " + std::to_string(kMaxMoneyRemainder));
}

Status check_event_ids(const World& world) {
    for (std::size_t i = 0; i < world.events.size(); ++i) {
        const u64 id = world.events[i].id;
        const auto where = " at events[" + std::to_string(i) + "].id";
        // Ids must rise strictly, so a repeated id fails as well. With ids 4, 4, the second one
        // fails at index 1.
        if (i > 0 && id <= world.events[i - 1].id) {
            return fail("event id " + std::to_string(id) + where + " does not follow " +
                        std::to_string(world.events[i - 1].id));
        }
        // Every id is compared, not only the last. With next_event 10, an id of 10 fails and 9
        // passes.
        if (id >= world.next_event) {
            return fail("event id " + std::to_string(id) + where + " is not below next_event " +
                        std::to_string(world.next_event));
        }
    }
    return {};
}

Status check_unique_server_ids(const World& world) {
    // Holds views into the server ids; the world is const and is not changed during the loop, so
    // the views stay valid.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < world.servers.size(); ++i) {
        const auto& id = world.servers[i].id;
        // insert reports false for an id already in the set, so the message names the index of the
        // second copy.
        if (!seen.insert(id).second) {
            return fail("duplicate server id `" + excerpt(id) + "` at servers[" + std::to_string(i) + "].id");
        }
    }
    return {};
}

// ---- 7. the escalation state -----------------------------------------------------

Status check_escalation(const World& world) {
    // A world without an escalation state passes this check.
    if (!world.escalation) return {};
    const EscalationState& state = *world.escalation;
    // Only the exact rules version passes; both older and newer numbers fail.
    if (state.ruleset_version != escalation_rules::kRulesVersion) {
        return fail("escalation.ruleset_version " + std::to_string(state.ruleset_version) +
                    " is not a version of the escalation rules this program knows (" +
                    std::to_string(escalation_rules::kRulesVersion) + ")");
    }
    // xorshift64 never leaves 0: the threats would come in a fixed order.
    if (state.generator == 0) return fail("escalation.generator is 0; the generator would never move");
    return {};
}

// ---- 8. the journal of a code run ------------------------------------------------

// A journal is replayed from its code, action by action: one that could
// never replay is a damaged save, not a run to keep playing.
Status check_journal(const World& world) {
    // A world without a journal passes this check.
    if (!world.journal) return {};
    const Journal& journal = *world.journal;
    // The code only has to decode; the decoded value is not used here.
    if (auto code = decode_run_code(journal.code); !code) return fail("journal.code: " + code.error());
    // Ticks may repeat but must not go down or pass the world's tick. With world.tick 5, the ticks
    // 3, 3, 5 pass, and 5 followed by 4 fails.
    u64 last = 0;
    for (std::size_t i = 0; i < journal.entries.size(); ++i) {
        const JournalEntry& entry = journal.entries[i];
        if (entry.tick < last || entry.tick > world.tick) {
            return fail("journal.entries[" + std::to_string(i) + "].tick " + std::to_string(entry.tick) +
                        " is out of order or after the world's tick");
        }
        last = entry.tick;
        // Replaying the run reads every entry back as an action.
        if (auto action = journal_action(entry); !action) {
            return fail("journal.entries[" + std::to_string(i) + "] is no action: " + action.error());
        }
    }
    return {};
}

Status check_world_references(const World& world) {
    for (std::size_t i = 0; i < world.servers.size(); ++i) {
        const auto& server = world.servers[i];
        // A server kind that service_spec does not find in the catalogue fails, and the message
        // gives the server's index.
        if (!service_spec(server.kind)) {
            return fail("unknown server kind `" + excerpt(server.kind) + "` at servers[" + std::to_string(i) +
                        "].kind");
        }
    }
    if (world.campaign) {
        const auto& attacker = world.campaign->attacker;
        bool known = false;
        // A linear scan over the world's personas; known stays true once any id matches.
        for (const auto& persona : world.attackers) known = known || persona.id == attacker;
        if (!known) return fail("unknown attacker `" + excerpt(attacker) + "` at campaign.attacker");
    }
    return {};
}

Status check_value_bounds(const World& world) {
    ValueBounds bounds;
    bounds.visit(world);
    return bounds.status;
}

}  // namespace

Status check_world(const World& world) {
    // In the order world_check.hpp lists; the first broken rule is the answer.
    for (const auto check : {check_list_bounds, check_value_bounds, check_money_remainder, check_event_ids,
                             check_unique_server_ids, check_world_references, check_escalation, check_journal}) {
        // The checks run in list order, so an earlier check's message wins over a later one.
        if (auto status = check(world); !status) return status;
    }
    return {};
}

}  // namespace vantorr
