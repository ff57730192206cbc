#include "busy_shift.hpp"

#include "actions.hpp"
#include "journal.hpp"
#include "run_code.hpp"
#include "tick.hpp"

namespace vantorr {

std::string busy_shift_code() { return shift_code_for({2026, 12, 17}); }

World busy_shift() {
    World world = new_code_run_world(busy_shift_code()).value();
    u64 advisories = 0;
    u64 leaks = 0;
    // A refusal (a patch while one runs) is what a real player meets too:
    // it changes nothing and is not journaled.
    while (!shift_is_over(world)) {
        tick(world);
        if (world.tick % 30 == 0) {
            (void)apply_action(world, Action{Action::Type::Pause, ""});
            (void)apply_action(world, Action{Action::Type::Pause, ""});
        }
        if (world.tick % 600 == 0) (void)apply_action(world, Action{Action::Type::Buy, "web"});
        if (world.escalation->advisories != advisories) {
            advisories = world.escalation->advisories;
            (void)apply_action(world, Action{Action::Type::Patch, "WEB-01"});
        }
        if (world.escalation->leaks != leaks) {
            leaks = world.escalation->leaks;
            (void)apply_action(world, Action{Action::Type::RotateCredentials, ""});
        }
    }
    return world;
}

}  // namespace vantorr
