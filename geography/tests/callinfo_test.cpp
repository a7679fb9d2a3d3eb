// Mileage formulas and the classification of a pair of prefixes.
#include <gtest/gtest.h>

#include "internal.h"

namespace torvik {
namespace {

// Every record shares one area code, LATA and place, because the mileage functions read only v and
// h.
PrefixRecord At(int v, int h) {
    return PrefixRecord{201, 200, static_cast<std::int16_t>(v), static_cast<std::int16_t>(h),
                        224, 0};
}

TEST(Mileage, StraightAndTariff) {
    const struct {
        int dv, dh;
        unsigned long straight, tariff;
    } cases[] = {
        {0, 0, 1, 1},              // identical prefixes
        {3, 4, 2, 2},              // no reduction: trunc(sqrt(2 * 0.9)) + 1
        {150, 0, 48, 49},          // one reduction
        {130, 0, 42, 42},          // one reduction, least mileage 41 applies
        {4216, 6472, 2443, 2452},  // coast to coast
    };
    // The coast-to-coast row takes four reductions: 6472 and 4216 shrink to 80 and 52, whose
    // rounded thirds are 27 and 17. Then 1018 * 5904.9 has the root 2451, and 1 is added.
    for (const auto& c : cases) {
        const PrefixRecord a = At(5000, 1400);
        const PrefixRecord b = At(5000 + c.dv, 1400 + c.dh);
        EXPECT_EQ(StraightMiles(a, b), c.straight) << c.dv << "," << c.dh;
        EXPECT_EQ(TariffMiles(a, b), c.tariff) << c.dv << "," << c.dh;
        EXPECT_EQ(TariffMiles(b, a), c.tariff);
    }
}

// Both differences are 60000 and shrink to 20000, 6667, 2222, 741, 247 and 82. That is six
// reductions, so n reaches 7, past the end of the factor table.
TEST(Mileage, MoreThanSixReductionsGiveOne) {
    EXPECT_EQ(TariffMiles(At(-30000, -30000), At(30000, 30000)), 1u);
}

const PrefixRecord& Lookup(const char* number) {
    // FindPrefixRecord cuts its argument in place, so a literal cannot be passed directly.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s", number);
    const int slot = FindPrefixRecord(buf);
    EXPECT_GE(slot, 0) << number;
    // EXPECT_GE does not stop the test, so a missing prefix falls back to slot 0 instead of a
    // negative index.
    return kPrefixTable[slot < 0 ? 0 : slot];
}

TEST(Classify, PairsOfPrefixes) {
    const PrefixRecord& jerseyCity = Lookup("201200");
    const PrefixRecord& newark = Lookup("973230");
    const PrefixRecord& princeton = Lookup("609252");
    const PrefixRecord& newYork = Lookup("212555");
    const PrefixRecord& toronto = Lookup("416203");
    const PrefixRecord& sanJuan = Lookup("787722");
    const PrefixRecord& anchorage = Lookup("907222");
    // The origin comes first in ClassifyCall but second in CheckCallPair below.
    EXPECT_EQ(ClassifyCall(jerseyCity, newYork), 5);
    EXPECT_EQ(ClassifyCall(jerseyCity, princeton), 2);
    EXPECT_EQ(ClassifyCall(jerseyCity, newark), -2);
    EXPECT_EQ(ClassifyCall(jerseyCity, toronto), 6);
    EXPECT_EQ(ClassifyCall(jerseyCity, anchorage), 5);

    EXPECT_EQ(CheckCallPair(&newark, &jerseyCity), -2);
    EXPECT_EQ(CheckCallPair(&newYork, &jerseyCity), 0);
    EXPECT_EQ(CheckCallPair(&toronto, &jerseyCity), 0);   // to Canada: rated
    EXPECT_EQ(CheckCallPair(&jerseyCity, &toronto), -1);  // from Canada: not
    EXPECT_EQ(CheckCallPair(&sanJuan, &jerseyCity), -1);
    EXPECT_EQ(CheckCallPair(&jerseyCity, &sanJuan), -1);
    EXPECT_EQ(CheckCallPair(nullptr, &sanJuan), -1);
    // Toronto as a lone destination passes, in line with the pair above.
    EXPECT_EQ(CheckCallPair(&toronto, nullptr), 0);
    EXPECT_EQ(CheckCallPair(nullptr, nullptr), 0);
    EXPECT_EQ(StateOfPlace(jerseyCity), 28);
    EXPECT_EQ(StateOfPlace(anchorage), 67);
}

}  // namespace
}  // namespace torvik
