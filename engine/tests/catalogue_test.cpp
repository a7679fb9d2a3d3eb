// Plan catalogue exports, years and version.
#include <gtest/gtest.h>

#include <string>

#include "brix.h"

namespace {

// Checks that the catalogue maps names and numbers both ways: GetPlanNumber turns a name into a
// number, GetGuiPlan turns the number back into a name, and both fill buffers owned by the caller.
// Letter case is ignored in a lookup but blanks count, so plan 81 is found only with its leading
// blank. The round trip over the whole catalogue ties the two calls together.
TEST(Catalogue, GetPlanNumberFindsNamesInAnyCase) {
    char carrier[50] = "unchanged", info[32] = "unchanged";
    EXPECT_EQ(GetPlanNumber("sprint basic", carrier, info), 1);
    EXPECT_STREQ(carrier, "Sprint");
    EXPECT_STREQ(info, "1\t3\t60\t60");
    EXPECT_EQ(GetPlanNumber("Don't Know", carrier, info), RateErrUnknownPlan);  // without its blank
    EXPECT_EQ(GetPlanNumber(" DON'T KNOW", carrier, info), 81);
    EXPECT_STREQ(carrier, "DUMMY");
    EXPECT_STREQ(info, "3\t3\t60\t60");
    EXPECT_EQ(GetPlanNumber(nullptr, carrier, info), RateErrUnknownPlan);
}

TEST(Catalogue, GetPlanNumberWritesNothingWithoutBothBuffers) {
    char info[32] = "unchanged";
    EXPECT_EQ(GetPlanNumber("MCI Prism Plus", nullptr, info), 39);
    EXPECT_STREQ(info, "unchanged");
}

TEST(Catalogue, GetGuiPlanChecksTheNumber) {
    char name[100], carrier[50], info[32];
    // Zero is a bad argument, while 82, one past the last plan, is an unknown plan.
    EXPECT_EQ(GetGuiPlan(0, name, carrier, info), RateErrBadArgument);
    EXPECT_EQ(GetGuiPlan(82, name, carrier, info), RateErrUnknownPlan);
    ASSERT_EQ(GetGuiPlan(39, name, carrier, info), 0);
    EXPECT_STREQ(name, "MCI Prism Plus");
    EXPECT_STREQ(carrier, "MCI");
    EXPECT_STREQ(info, "3\t2\t30\t6");
    ASSERT_EQ(GetGuiPlan(65, name, carrier, info), 0);
    EXPECT_STREQ(carrier, "Frontier");
}

TEST(Catalogue, PlanNamesAreUniqueWithoutRegardToCase) {
    char name[100], carrier[50], info[32];
    for (int p = 1; p <= BrixPlanCount; ++p) {
        ASSERT_EQ(GetGuiPlan(p, name, carrier, info), 0);
        // Two plans sharing a name would get one number from the lookup, so one of them would fail
        // here.
        EXPECT_EQ(GetPlanNumber(name, carrier, info), p) << name;
    }
}

TEST(Catalogue, YearsAndVersion) {
    int* years = nullptr;
    ASSERT_EQ(GetYearVec(&years), 2);
    // Two-digit years, unlike the four-digit year in a call record.
    EXPECT_EQ(years[0], 97);
    EXPECT_EQ(years[1], 98);
    EXPECT_EQ(zembra(3), 603);
    EXPECT_EQ(zembra(5), 603);
    EXPECT_EQ(zembra(6), 10);
}

}  // namespace
