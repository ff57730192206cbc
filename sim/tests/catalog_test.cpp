#include <gtest/gtest.h>

#include "catalog.hpp"
#include "enum_names.hpp"
#include "zone.hpp"

namespace vantorr {
namespace {

TEST(Catalog, LooksUpKindsByteForByte) {
    EXPECT_EQ(service_spec("Web"), nullptr);
    ASSERT_NE(service_spec("storage"), nullptr);
    EXPECT_EQ(service_spec("storage")->port, 9000);
    EXPECT_EQ(service_spec("storage")->prefix, "STORE");
    ASSERT_NE(attack_spec(CampaignKind::WebCompromise), nullptr);
    EXPECT_EQ(attack_spec(CampaignKind::WebCompromise)->stage_seconds, 12u);
    // Every campaign kind has its attack in the catalogue.
    for (std::size_t i = 0; i < count_through(kLastCampaignKind); ++i) {
        EXPECT_NE(attack_spec(static_cast<CampaignKind>(i)), nullptr) << i;
    }
    EXPECT_EQ(catalog().services.size(), 3u);
}

// The rules ask in_zone about a server, whose zone the catalogue gave it: a
// zone the table does not name would leave that server in neither zone.
TEST(Catalog, PutsEveryServiceInANamedZone) {
    for (const auto& service : catalog().services) {
        EXPECT_TRUE(enum_from_name<Zone>(service.zone)) << service.kind << ": " << service.zone;
    }
    EXPECT_EQ(service_spec("web")->zone, enum_name(Zone::dmz));
    EXPECT_EQ(service_spec("database")->zone, enum_name(Zone::internal));
}

}  // namespace
}  // namespace vantorr
