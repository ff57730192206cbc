#include "view_writer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "authority.hpp"
#include "full_size_world.hpp"
#include "tick.hpp"
#include "view.hpp"
#include "event_log.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

// What the console got before the writer existed: a fresh view, freshly written.
std::string fresh_view_json(const World& world) {
    auto view = defender_view(world, local_operator(), world.identity.network_id);
    if (!view) throw std::logic_error("view refused: " + view.error());
    return view_to_json(view.value());
}

std::string written(ViewWriter& writer, const World& world) {
    auto json = writer.defender_view_json(world, local_operator(), world.identity.network_id);
    if (!json) throw std::logic_error("writer refused: " + json.error());
    return std::move(json).value();
}

std::size_t shown_events(const World& world) {
    std::size_t count = 0;
    for (const auto& event : world.events) count += !(world.identity.mode == WorldMode::Hosted &&
                                                      event.event == EventKind::CAMPAIGN_ENDED);
    return count;
}

// One world's history driven by a seeded generator: bursts of clock ticks
// with the built-in campaigns running, operator actions of every type (most
// refused, some accepted), and edits the clock and the actions never make but
// a world may hold (texts with quotes, control characters and multi-byte
// characters; alerts and servers changed in place; the mode switched).
class RandomHistory {
public:
    explicit RandomHistory(unsigned seed) : random_(seed) {
        world_.seed = random_() | 1;
        world_.next_attack_tick = 30;
    }

    const World& world() const { return world_; }

    void step() {
        switch (pick(10)) {
            case 0: case 1: case 2: case 3: {
                const int ticks = 1 + pick(pick(3) == 0 ? 600 : 12);
                for (int i = 0; i < ticks; ++i) tick(world_);
                return;
            }
            case 4: case 5: case 6: return act();
            case 7: return emit(world_, EventKind::SERVICE_STARTED, any_host(), odd_text(), "", "operator", odd_text());
            case 8: return edit_in_place();
            default: return contain_quickly();
        }
    }

private:
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    std::string any_host() {
        if (world_.servers.empty() || pick(8) == 0) return "NOWHERE-01";
        return world_.servers[static_cast<std::size_t>(pick(static_cast<int>(world_.servers.size())))].id;
    }

    std::string odd_text() {
        static const char* const kPieces[] = {"plain", "\"quoted\"", "back\\slash", "tab\there", "line\nbreak",
                                              "\x01\x1f", "\xC2\xB7", "\xE2\x86\x92", "\xF0\x9F\x94\x92", ""};
        std::string text;
        for (int i = pick(4); i >= 0; --i) text += kPieces[pick(10)];
        return text;
    }

    void act() {
        static const Action::Type kTypes[] = {
            Action::Type::Buy,         Action::Type::Deploy,     Action::Type::BlockSource,
            Action::Type::Isolate,     Action::Type::Resume,     Action::Type::RotateCredentials,
            Action::Type::DisableUser, Action::Type::EnableUser, Action::Type::Patch,
            Action::Type::Restore,     Action::Type::Segment,    Action::Type::Pause,
            Action::Type::Practice};
        static const char* const kKinds[] = {"web", "database", "storage", "brute_force", "stolen_credential",
                                             "web_compromise"};
        const Action::Type type = kTypes[pick(13)];
        std::string argument;
        if (type == Action::Type::Buy || type == Action::Type::Practice) argument = kKinds[pick(6)];
        if (type == Action::Type::BlockSource) argument = world_.campaign ? world_.campaign->source_ip : "192.0.2.9";
        if (type == Action::Type::Deploy || type == Action::Type::Isolate || type == Action::Type::Resume ||
            type == Action::Type::Patch || type == Action::Type::Restore) {
            argument = any_host();
        }
        world_.cash += 1'000'000'000;  // so that buying is sometimes accepted
        (void)apply(world_, local_operator(), Decision{world_.identity.network_id, Decision::Defend{{type, argument}}});
    }

    // Takes every foothold host offline, so campaigns end (and are reported)
    // often enough for the report list to fill and roll over.
    void contain_quickly() {
        if (!world_.campaign) return;
        // A copy: the last isolation contains the campaign, which removes it.
        const std::vector<Access> footholds = world_.campaign->current_access;
        for (const auto& access : footholds) {
            (void)apply(world_, local_operator(),
                        Decision{world_.identity.network_id, Decision::Defend{{Action::Type::Isolate, access.host}}});
        }
    }

    void edit_in_place() {
        switch (pick(6)) {
            case 0:
                if (!world_.alerts.empty()) {
                    auto& alert = world_.alerts[static_cast<std::size_t>(pick(static_cast<int>(world_.alerts.size())))];
                    alert.resolved = !alert.resolved;
                }
                return;
            case 1:
                world_.alerts.push_back(Alert{world_.next_event - 1, world_.tick, any_host(), odd_text(), odd_text(),
                                              odd_text(), "warning", false});
                if (world_.alerts.size() > kMaxAlerts) world_.alerts.erase(world_.alerts.begin());
                return;
            case 2:
                if (!world_.servers.empty()) world_.servers[0].traffic += 7;
                return;
            case 3:
                world_.cash = -world_.cash;
                return;
            case 4:
                world_.paused = pick(4) == 0;  // mostly running, so that campaigns come and go
                return;
            default:
                world_.identity.mode =
                    world_.identity.mode == WorldMode::Hosted ? WorldMode::LocalTraining : WorldMode::Hosted;
                return;
        }
    }

    std::mt19937 random_;
    World world_ = starting_world();
};

// The writer's answer is the fresh answer, byte for byte, at every state of
// long random histories: logs that roll over, reports rewritten on
// containment and rolling over, hosted and local worlds. Its kept texts never
// outgrow what the world shows.
TEST(ViewWriter, WritesWhatAFreshViewWritesAlongRandomHistories) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomHistory history(seed);
        ViewWriter writer;
        bool log_rolled_over = false;
        bool reports_rolled_over = false;
        for (int step = 0; step < 1'500; ++step) {
            history.step();
            const World& world = history.world();
            ASSERT_EQ(written(writer, world), fresh_view_json(world)) << "step " << step << ", tick " << world.tick;
            EXPECT_LE(writer.kept_events(), shown_events(world));
            EXPECT_LE(writer.kept_reports(), world.reports.size());
            log_rolled_over = log_rolled_over || world.events.front().id > 1;
            reports_rolled_over = reports_rolled_over || (!world.reports.empty() && world.reports.front().id > 1);
        }
        EXPECT_TRUE(log_rolled_over) << "the history never filled the log";
        EXPECT_TRUE(reports_rolled_over) << "the history never filled the report list; last report "
                                         << (history.world().reports.empty() ? 0 : history.world().reports.back().id);
    }
}

// A completed campaign is reported at once and reported again, under the same
// id, when it is contained: the first text must not stand in for the second.
TEST(ViewWriter, RewritesTheReportOfACampaignThatIsStillRunning) {
    World world = test_support::full_size_world();
    world.campaign->stage = AttackStage::Exfiltration;
    world.campaign->stage_since = world.tick;
    ViewWriter writer;
    while (world.campaign->stage != AttackStage::Complete) {
        tick(world);
        ASSERT_EQ(written(writer, world), fresh_view_json(world));
    }
    const IncidentReport completed = world.reports.back();
    ASSERT_EQ(completed.id, world.campaign->id);
    ASSERT_EQ(written(writer, world), fresh_view_json(world));

    const std::vector<Access> footholds = world.campaign->current_access;
    for (const auto& access : footholds) {
        ASSERT_TRUE(apply(world, local_operator(),
                          Decision{world.identity.network_id, Decision::Defend{{Action::Type::Isolate, access.host}}}));
    }
    ASSERT_FALSE(world.campaign) << "isolating every foothold host contains the campaign";
    ASSERT_EQ(world.reports.back().id, completed.id);
    ASSERT_NE(world.reports.back(), completed);
    EXPECT_EQ(written(writer, world), fresh_view_json(world));
    EXPECT_EQ(writer.kept_reports(), kMaxReports);
    EXPECT_EQ(writer.kept_events(), kMaxEvents);
}

// Worlds no clock or action makes, which a damaged save might still hold:
// two reports under one id, a log out of id order. Each record is written as
// itself, whatever was kept before.
TEST(ViewWriter, NeverMistakesOneRecordForAnotherUnderTheSameId) {
    World world = starting_world();
    for (int i = 0; i < 4; ++i) {
        emit(world, EventKind::SERVICE_STARTED, "WEB-01", "127.0.0.1", "", "operator", "e" + std::to_string(i));
    }
    IncidentReport first;
    first.id = 7;
    first.outcome = "Contained";
    IncidentReport second = first;
    second.outcome = "Data transferred";
    world.reports = {first, second};

    ViewWriter writer;
    ASSERT_EQ(written(writer, world), fresh_view_json(world));
    std::swap(world.reports[0], world.reports[1]);
    std::swap(world.events[1], world.events[3]);
    EXPECT_EQ(written(writer, world), fresh_view_json(world));
    std::swap(world.events[1], world.events[3]);
    EXPECT_EQ(written(writer, world), fresh_view_json(world));
}

TEST(ViewWriter, RefusesWhatTheViewRefusesAndKeepsItsTexts) {
    const World world = test_support::full_size_world();
    ViewWriter writer;
    ASSERT_EQ(written(writer, world), fresh_view_json(world));
    struct Row {
        const char* why;
        Principal principal;
        std::string network_id;
    };
    const Row rows[] = {{"another network", local_operator(), "other-network"},
                        {"another player", Principal{"someone-else"}, world.identity.network_id}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const auto refused = writer.defender_view_json(world, row.principal, row.network_id);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), "Network or campaign unavailable");
    }
    EXPECT_EQ(writer.kept_events(), kMaxEvents);
    EXPECT_EQ(writer.kept_reports(), kMaxReports);
    EXPECT_EQ(written(writer, world), fresh_view_json(world));
}

}  // namespace
}  // namespace vantorr
