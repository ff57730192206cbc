#include "accept_world.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "json_write.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

// Every outside world meets the same steps in the same order; only the words
// before a damaged world's reason depend on where it came from. The version
// check comes before the invariants: a newer world is not a damaged one.
TEST(AcceptWorld, RefusesEachStepWithItsLineAndNamesDamageWithTheCallersWords) {
    const auto edited = [](auto edit) {
        nlohmann::json world = nlohmann::json::parse(world_to_json(starting_world()));
        edit(world);
        return world.dump();
    };
    const struct {
        const char* why;
        std::string text;
        std::string reason;
        bool damaged = true;
    } cases[] = {
        {"broken syntax", "{\"tick\": }", "parse error at line 1, column 10"},
        {"a missing field", edited([](auto& world) { world.erase("cash"); }), "missing field `cash`"},
        {"a newer format, even with broken invariants",
         edited([](auto& world) {
             world["format_version"] = 2;
             world["money_remainder"] = 75;
         }),
         "Unsupported world format", false},
        {"a broken invariant", edited([](auto& world) { world["money_remainder"] = -75; }),
         "money_remainder -75 is out of range -59 to 59"},
    };
    for (const auto& c : cases) {
        const auto plain = accept_world_text(c.text);
        const auto saved = accept_world_text(c.text, "Save could not be read: ");
        ASSERT_FALSE(plain) << c.why;
        ASSERT_FALSE(saved) << c.why;
        EXPECT_TRUE(plain.error().starts_with(c.reason)) << c.why << ": " << plain.error();
        EXPECT_EQ(saved.error(), (c.damaged ? "Save could not be read: " : "") + plain.error()) << c.why;
    }
}

TEST(AcceptWorld, TakesWhatTheGameWrites) {
    const std::string written = world_to_json(starting_world());
    const auto accepted = accept_world_text(written);
    ASSERT_TRUE(accepted) << accepted.error();
    EXPECT_EQ(world_to_json(accepted.value()), written);
    EXPECT_TRUE(accept_world(nlohmann::json::parse(written)));
}

}  // namespace
}  // namespace vantorr
