#pragma once
// How a run starts: which rules it plays by, how often escalation's threats
// come, and the seed of its random draws. Classic with the default seed is
// exactly the world a new player has always started with.

#include <nlohmann/json.hpp>
#include <string_view>

#include "enum_names.hpp"
#include "model.hpp"
#include "result.hpp"
#include "starting_world.hpp"

namespace vantorr {

enum class RuleSet : u8 { classic, escalation };
// the last enumerator: a name table is sized by it, so it moves with a new one
inline constexpr RuleSet kLastRuleSet = RuleSet::escalation;

template <>
struct EnumNames<RuleSet> {
    static constexpr auto names = std::to_array<std::string_view>({"classic", "escalation"});
};
static_assert(EnumNames<RuleSet>::names.size() == count_through(kLastRuleSet));

// Pace (standard, calm) lives in model.hpp: an escalation world keeps it.

struct RunSettings {
    RuleSet rules = RuleSet::classic;
    // Only escalation's threat schedule reads the pace; classic has none.
    Pace pace = Pace::standard;
    u64 seed = kDefaultRunSeed;
};

// Their names, from the tables (EnumNames).
std::string_view rule_set_name(RuleSet rules);  // "classic", "escalation"
std::string_view pace_name(Pace pace);          // "standard", "calm"

// Each reads the whole text and fails with one line that quotes an excerpt
// of it and says what is accepted.
Result<RuleSet> parse_rule_set(std::string_view text);
Result<Pace> parse_pace(std::string_view text);
// A decimal seed from 1 to 2^64-1: the generator is xorshift64, whose state
// must never be 0.
Result<u64> parse_run_seed(std::string_view text);

// The one reader of a run's settings, for the console's "new_run", the
// runner's "new" and the programs' --new-run options: "ruleset"
// ("classic" or "escalation"), "pace" ("standard" or "calm") and "seed" (a
// whole number from 1 to 2^64-1, as a JSON number or as decimal text, for
// pages and scripts whose numbers stop at 2^53), each optional: a missing one
// takes RunSettings' default. Anything but an object (null too) is refused,
// and so is any other key ("Unknown argument \"rulset\": use ruleset, pace or
// seed."): either would otherwise start a run nobody asked for. Every failure
// is one line.
Result<RunSettings> read_run_settings(const nlohmann::json& settings);

// The first world of a run. Fails only for a seed of 0.
Result<World> new_run_world(const RunSettings& settings);

}  // namespace vantorr
