// Whole incidents played through the real core (actions, clock steps,
// campaign close, the defender view's review), each with the letter and the
// reasons a player should read: the grade follows what happened, before,
// during and after the campaign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixtures.hpp"
#include "actions.hpp"
#include "authority.hpp"
#include "escalation.hpp"
#include "run_settings.hpp"
#include "starting_world.hpp"
#include "tick.hpp"
#include "view.hpp"

namespace vantorr {
namespace {

// A world with no scheduled campaign or threat: each arc starts its own.
World quiet_world(RuleSet rules) {
    // Every arc starts from the standard pace and the default seed, so arcs under one rule set
    // begin from the same world.
    World world = new_run_world(RunSettings{rules, Pace::standard, kDefaultRunSeed}).value();
    // kNever stops the regular campaign schedule, and under escalation the threat schedule too, so
    // an arc's own practice step is what starts its campaign.
    world.next_attack_tick = kNever;
    if (world.escalation) world.escalation->next_threat_tick = kNever;
    return world;
}

// One thing the operator or the world does at a tick.
struct Step {
    u64 at = 0;
    Action action;
    bool leak = false;  // escalation: the deployment credential leaks instead
};

// Builds a step that applies one action at the given tick; the argument stays empty for actions
// that take none.
Step do_at(u64 at, Action::Type type, std::string argument = "") { return Step{at, Action{type, std::move(argument)}}; }
Step practice(u64 at, std::string kind) { return do_at(at, Action::Type::Practice, std::move(kind)); }
// A leak step carries a default action that play never applies, because the leak flag makes it
// call leak_credential instead.
Step leak(u64 at) { return Step{at, {}, true}; }

// One scripted incident: the steps to play, the tick the review is read at, and the grade, reasons
// and acted_on flags that review must give.
struct Arc {
    const char* name;
    RuleSet rules;
    std::vector<Step> steps;  // in tick order
    u64 until = 0;            // the tick the review is read at
    std::string grade;
    std::vector<std::string> reasons;
    std::vector<bool> acted_on;  // beside the four recommendations, in the report's order
};

// Steps run in order. The clock runs until each step's tick, so several steps at one tick run back
// to back after a single clock step, and a step whose tick has already passed runs at once. After
// the last step the clock runs on to until, so the campaign can close and the review can see what
// followed.
World play(const Arc& arc) {
    World world = quiet_world(arc.rules);
    for (const Step& step : arc.steps) {
        while (world.tick < step.at) tick(world);
        if (step.leak) {
            leak_credential(world);
            continue;
        }
        // A refused action marks the test failed but the arc goes on, so the later expectations
        // still report.
        const Status done = apply_action(world, step.action);
        EXPECT_TRUE(done.ok()) << arc.name << " at " << step.at << ": " << done;
    }
    while (world.tick < arc.until) tick(world);
    return world;
}

TEST(IncidentArc, EachArcGetsTheLetterAndReasonsOfWhatHappened) {
    using enum Action::Type;
    // The leak arc needs escalation rules; every other arc uses classic rules.
    const std::vector<Arc> arcs = {
        {"one-host compromise isolated, then restored after the close",
         RuleSet::classic,
         {practice(5, "brute_force"), do_at(34, Isolate, "WEB-01"), do_at(38, Restore, "WEB-01")},
         60,
         "A",
         {"Detected in 18 s, within the par of 30 s.",
          "Contained in 29 s, within the par of 60 s: isolating WEB-01 at 00:00:34 cut the attacker off.",
          "The attacker got in on WEB-01 and went no further.",
          "Every affected host was restored from a clean backup (the last 4 s after the close)."},
         {false, true, false, false}},
        {"one-host compromise isolated, not yet restored",
         RuleSet::classic,
         {practice(5, "brute_force"), do_at(34, Isolate, "WEB-01")},
         60,
         "B",
         {"Detected in 18 s, within the par of 30 s.",
          "Contained in 29 s, within the par of 60 s: isolating WEB-01 at 00:00:34 cut the attacker off.",
          "The attacker got in on WEB-01 and went no further.",
          "No clean restore of WEB-01 yet: isolate it, then restore it within 120 s of the close or before it serves "
          "again."},
         {false, false, false, false}},
        {"patched before a web compromise",
         RuleSet::classic,
         {do_at(2, Patch, "WEB-01"), practice(20, "web_compromise")},
         80,
         "A",
         {"Stopped by posture before any access: the patch at 00:00:02 closed the weakness before the exploit."},
         {false, true, false, true}},
        {"rotated after a leak, before a stolen credential was used",
         RuleSet::escalation,
         {leak(2), do_at(4, RotateCredentials), practice(10, "stolen_credential")},
         80,
         "A",
         {"Stopped by posture before any access: the rotation at 00:00:04 made the stolen credential useless."},
         {true, true, false, false}},
        {"password guessing ended by a patch's maintenance",
         RuleSet::classic,
         {practice(5, "brute_force"), do_at(20, Patch, "WEB-01")},
         60,
         "A",
         {"Stopped at the perimeter in 15 s (par 30 s): WEB-01 was in maintenance when the attacker tried to sign "
          "in."},
         {false, true, false, true}},
        {"undetected and stopped by a block made beforehand",
         RuleSet::classic,
         {do_at(2, BlockSource, "192.0.2.41"), practice(5, "web_compromise")},
         60,
         "A",
         {"Stopped by posture before any access: blocking 192.0.2.41 at 00:00:02 closed the perimeter."},
         {false, true, false, false}},
        {"data lost, never contained",
         RuleSet::classic,
         {practice(5, "brute_force")},
         200,
         "D",
         {"Detected in 18 s, within the par of 30 s.", "Not contained: the attacker finished the transfer sequence.",
          "The attacker got in on WEB-01 and went no further.", "24 MB of data left the network.",
          "No clean restore of WEB-01 yet: isolate it, then restore it within 120 s of the close or before it serves "
          "again."},
         {false, false, false, false}},
    };
    for (const Arc& arc : arcs) {
        const World world = play(arc);
        // With the schedules stopped, the practice campaign must have closed into exactly one
        // report by until; the ASSERT ends the test so front is never read from an empty list.
        ASSERT_EQ(world.reports.size(), 1u) << arc.name;
        // The review is read through the defender view for the local operator on the world's own
        // network, as a player would see it.
        const auto view = defender_view(world, local_operator(), world.identity.network_id);
        ASSERT_TRUE(view.ok()) << arc.name;
        const ReportReview& review = view.value().reports.front().review;
        EXPECT_EQ(review.grade, arc.grade) << arc.name;
        EXPECT_EQ(review.reasons, arc.reasons) << arc.name;
        // acted_on is compared as a whole vector, so its length has to match as well as each flag.
        EXPECT_EQ(review.acted_on, arc.acted_on) << arc.name;
    }
}

}  // namespace
}  // namespace vantorr
