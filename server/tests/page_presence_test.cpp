/*
 * Checks PagePresence, which decides when the clock starts and stops. Its inputs are a page asking
 * for the world under a name it chooses, a page leaving, and a periodic check. Each story feeds
 * its steps to a fresh PagePresence at whole seconds from a zero time point and compares every
 * returned ClockChange with the expected one. The first ask starts the clock, and the last open
 * page leaving stops it. Two minutes since a page last asked count it as gone, and a name that
 * left is not revived by a later ask.
 */
#include "page_presence.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vantorr::web {
namespace {

using std::chrono::seconds;

// Which of the three PagePresence calls a step makes.
enum class Happening { Asked, Left, Checked };

// One step of a story: at `second`, `what` happened for `page`; the clock
// must then do `decision`.
struct Step {
    int second;
    Happening what;
    const char* page;
    ClockChange decision;
};

struct Story {
    const char* why;
    std::vector<Step> steps;
};

// Turns a decision into text so a failed step prints a name; the trailing return covers a value
// outside the three enumerators.
const char* name_of(ClockChange change) {
    switch (change) {
        case ClockChange::None: return "none";
        case ClockChange::Stop: return "stop";
        case ClockChange::Start: return "start";
    }
    return "?";
}

constexpr auto kAsked = Happening::Asked;
constexpr auto kLeft = Happening::Left;
constexpr auto kChecked = Happening::Checked;
constexpr auto kNone = ClockChange::None;
constexpr auto kStop = ClockChange::Stop;
constexpr auto kStart = ClockChange::Start;

TEST(PagePresence, RunsTheClockOnlyWhileAPageIsOpen) {
    // In the throttled story the last ask is at 120, so the stop comes at 240, two minutes later,
    // and not at 239. In the story of a silent tab and a leaving one, page a has been silent 125
    // seconds when b leaves, so no page remains and the leave itself stops the clock.
    const Story stories[] = {
        {"held until the first page asks; nothing to stop before",
         {{0, kChecked, "", kNone}, {500, kChecked, "", kNone}, {501, kAsked, "a", kStart}, {502, kAsked, "a", kNone}}},
        {"the last page leaves",
         {{0, kAsked, "a", kStart}, {1, kAsked, "a", kNone}, {2, kLeft, "a", kStop}, {3, kChecked, "", kNone}}},
        {"one of two tabs leaves: the other keeps the clock; then it leaves too",
         {{0, kAsked, "a", kStart}, {0, kAsked, "b", kNone}, {5, kLeft, "a", kNone}, {6, kAsked, "b", kNone},
          {9, kLeft, "b", kStop}}},
        {"a request the leaving page sent before its beacon does not bring it back",
         {{0, kAsked, "a", kStart}, {4, kLeft, "a", kStop}, {4, kAsked, "a", kNone}, {5, kAsked, "a2", kStart}}},
        {"a crashed browser: two minutes of silence, not a second less",
         {{0, kAsked, "a", kStart}, {119, kChecked, "", kNone}, {120, kChecked, "", kStop},
          {121, kChecked, "", kNone}, {300, kAsked, "a", kStart}}},
        {"a throttled background tab asking once a minute keeps the clock",
         {{0, kAsked, "a", kStart}, {60, kAsked, "a", kNone}, {119, kChecked, "", kNone}, {120, kAsked, "a", kNone},
          {179, kChecked, "", kNone}, {239, kChecked, "", kNone}, {240, kChecked, "", kStop}}},
        {"a caller that names no page counts until silent; it cannot leave",
         {{0, kAsked, "", kStart}, {1, kLeft, "", kNone}, {100, kChecked, "", kNone}, {120, kChecked, "", kStop}}},
        {"a page that never asked leaves while another is open",
         {{0, kAsked, "a", kStart}, {1, kLeft, "z", kNone}, {2, kLeft, "a", kStop}}},
        {"a silent tab and a tab that leaves: the leave stops the clock",
         {{0, kAsked, "a", kStart}, {100, kAsked, "b", kNone}, {125, kLeft, "b", kStop}}},
        {"a page that left may come back under a new name after a reload",
         {{0, kAsked, "a", kStart}, {1, kLeft, "a", kStop}, {2, kAsked, "b", kStart}, {3, kAsked, "b", kNone}}},
    };
    for (const auto& story : stories) {
        PagePresence presence;
        const auto start = PagePresence::TimePoint{};
        for (std::size_t i = 0; i < story.steps.size(); ++i) {
            const Step& step = story.steps[i];
            const auto now = start + seconds(step.second);
            ClockChange decision = kNone;
            switch (step.what) {
                case kAsked: decision = presence.asked_for_world(step.page, now); break;
                case kLeft: decision = presence.left(step.page, now); break;
                case kChecked: decision = presence.checked(now); break;
            }
            // Comparing names rather than enum values makes a mismatch readable, and the message
            // names the story and step index.
            EXPECT_STREQ(name_of(decision), name_of(step.decision)) << story.why << ", step " << i;
        }
    }
}

TEST(PagePresence, SaysWhyTheClockStopped) {
    PagePresence presence;
    const auto start = PagePresence::TimePoint{};
    presence.asked_for_world("a", start);
    presence.left("a", start + seconds(1));
    EXPECT_EQ(presence.last_stop(), StopReason::LastPageLeft);
    presence.asked_for_world("b", start + seconds(2));
    // b asked at 2s, so a check at 122s is exactly two minutes later and stops the clock for
    // silence.
    presence.checked(start + seconds(122));
    EXPECT_EQ(presence.last_stop(), StopReason::Silence);
    EXPECT_FALSE(presence.running());
}

// Names are the caller's to invent; the pages followed stay bounded, and
// the page that asked last is always among them.
TEST(PagePresence, FollowsABoundedNumberOfPages) {
    // kept asks again after every new tab, so it stays the most recent asker while three times
    // kMaxPages names pass. After every tab leaves, leaving oldest changes nothing and leaving
    // kept stops the clock. So kept was still followed and no other page remained open.
    PagePresence presence;
    const auto start = PagePresence::TimePoint{};
    presence.asked_for_world("kept", start + seconds(1));
    presence.asked_for_world("oldest", start);
    for (std::size_t i = 0; i < PagePresence::kMaxPages * 3; ++i) {
        presence.asked_for_world("tab-" + std::to_string(i), start + seconds(2));
        presence.asked_for_world("kept", start + seconds(2));
    }
    for (std::size_t i = 0; i < PagePresence::kMaxPages * 3; ++i) {
        presence.left("tab-" + std::to_string(i), start + seconds(3));
    }
    EXPECT_EQ(presence.left("oldest", start + seconds(3)), ClockChange::None);
    EXPECT_EQ(presence.left("kept", start + seconds(3)), ClockChange::Stop);
}

}  // namespace
}  // namespace vantorr::web
