// Worlds from outside that name what the program does not know.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "accept_world.hpp"
#include "campaign_fixtures.hpp"
#include "json_read.hpp"
#include "json_write.hpp"

namespace vantorr {
namespace {

// Round-trips a real world through JSON, damages one name, and requires accept_world to refuse it
// with an error quoting that name. The intact case ensures the fixture itself reads fine.
TEST(DamagedWorld, ReadingRefusesNamesTheProgramDoesNotKnow) {
    struct Case {
        const char* why;
        std::function<void(nlohmann::json&)> damage;
        const char* named;  // nullptr: reads fine
    };
    const Case cases[] = {
        {"an intact world with a campaign", [](nlohmann::json&) {}, nullptr},
        {"a campaign whose attacker names no persona",
         [](nlohmann::json& j) { j["campaign"]["attacker"] = "ghost-crew"; }, "ghost-crew"},
        {"a server of a kind not in the catalogue", [](nlohmann::json& j) { j["servers"][0]["kind"] = "mainframe"; },
         "mainframe"},
    };
    for (const auto& c : cases) {
        nlohmann::json json = nlohmann::json::parse(world_to_json(with_campaign("brute_force")));
        c.damage(json);
        const auto read = accept_world(json);
        if (!c.named) {
            EXPECT_TRUE(read.ok()) << c.why << ": " << read.error();
            continue;
        }
        ASSERT_FALSE(read.ok()) << c.why;
        EXPECT_NE(read.error().find(c.named), std::string::npos) << c.why << ": " << read.error();
    }
}

TEST(DamagedWorld, ACampaignAgainstAMissingServerEndsWithoutCrashing) {
    struct Case {
        const char* kind;
        bool target_authorised;
    };
    const Case cases[] = {
        {"brute_force", false}, {"brute_force", true},       {"stolen_credential", false},
        {"stolen_credential", true}, {"web_compromise", false}, {"web_compromise", true},
    };
    for (const auto& c : cases) {
        const std::string why = std::string(c.kind) + (c.target_authorised ? ", target authorised" : "");
        World world = with_campaign(c.kind);
        // Points the campaign at a host absent from the world. Every kind must end within two
        // hundred ticks, with its first report, id 1, marked Contained.
        world.campaign->target = "WEB-99";
        world.campaign->known_hosts = {"WEB-99"};
        // Rows with the user authorised on the missing host cover the case where access rules
        // would let the attacker reach it.
        if (c.target_authorised) world.user.allowed_hosts.push_back("WEB-99");
        for (int i = 0; i < 200; ++i) tick(world);
        ASSERT_FALSE(world.reports.empty()) << why;
        EXPECT_EQ(world.reports[0].id, 1u) << why;
        EXPECT_EQ(world.reports[0].outcome, "Contained") << why;
    }
}

}  // namespace
}  // namespace vantorr
