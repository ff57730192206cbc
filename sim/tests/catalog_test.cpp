#include <gtest/gtest.h>

#include "catalog.hpp"

namespace vantorr {
namespace {

TEST(Catalog, LooksUpKindsByteForByte) {
    EXPECT_EQ(service_spec("Web"), nullptr);
    ASSERT_NE(service_spec("storage"), nullptr);
    EXPECT_EQ(service_spec("storage")->port, 9000);
    EXPECT_EQ(service_spec("storage")->prefix, "STORE");
    ASSERT_NE(attack_spec("web_compromise"), nullptr);
    EXPECT_EQ(attack_spec("web_compromise")->stage_seconds, 12u);
    EXPECT_EQ(catalog().services.size(), 3u);
}

}  // namespace
}  // namespace vantorr
