#include "run_settings.hpp"

#include <charconv>
#include <string>

#include "escalation.hpp"
#include "starting_world.hpp"

namespace vantorr {

std::string_view rule_set_name(RuleSet rules) {
    return rules == RuleSet::escalation ? "escalation" : "classic";
}

std::string_view pace_name(Pace pace) { return pace == Pace::calm ? "calm" : "standard"; }

Result<RuleSet> parse_rule_set(std::string_view text) {
    if (text == "classic") return RuleSet::classic;
    if (text == "escalation") return RuleSet::escalation;
    return fail("Unknown rule set \"" + std::string(text) + "\": use classic or escalation.");
}

Result<Pace> parse_pace(std::string_view text) {
    if (text == "standard") return Pace::standard;
    if (text == "calm") return Pace::calm;
    return fail("Unknown pace \"" + std::string(text) + "\": use standard or calm.");
}

Result<u64> parse_run_seed(std::string_view text) {
    u64 seed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seed);
    if (text.empty() || error != std::errc() || stop != end || seed == 0) {
        return fail("Seed \"" + std::string(text) + "\" is not a whole number from 1 to 18446744073709551615.");
    }
    return seed;
}

Result<World> new_run_world(const RunSettings& settings) {
    if (settings.seed == 0) return fail("Seed 0 is not allowed: the generator would never move.");
    World world = starting_world();
    world.seed = settings.seed;
    // A classic world holds no escalation state at all, so it is written
    // exactly as it always was.
    if (settings.rules == RuleSet::escalation) {
        world.escalation = new_escalation_state(world.seed, settings.pace, world.tick);
    }
    return world;
}

}  // namespace vantorr
