// Number normalisation, the prefix hash and the country prefix search.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "internal.h"
#include "torvik.h"

namespace torvik {
namespace {

TEST(NormalizeNumber, KindsAndRewrites) {
    const struct {
        const char* in;
        int kind;
        const char* out;
    } cases[] = {
        {"2012001234", 10, "2012001234"},
        {"  12012001234\t ", 1, "2012001234"},
        {"1-201-200-1234", 1, "-201-200-1234"},  // dashes stay
        {"011441234", 3, "441234"},
        {"001521234", 3, "521234"},
        {"1010288011441234", 3, "441234"},  // dial-around code, then 011
        {"101028812125551234", 1, "2125551234"},
        {"10102882", 10, "2"},
        {"1010288", -1, "1010288"},  // a dial-around code alone
        {"101", -1, "101"},
        {"", 10, ""},
        {"   ", 10, ""},
    };
    for (const auto& c : cases) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", c.in);
        EXPECT_EQ(NormalizeNumber(buf), c.kind) << c.in;
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

TEST(StripNonDigits, KeepsDigitsOnly) {
    char buf[] = " (201) 200-1234 x";
    StripNonDigits(buf);
    EXPECT_STREQ(buf, "2012001234");
}

TEST(FindPrefixRecord, RefusesWhatIsNotSixDigits) {
    for (const char* bad : {"", "20120", "20120a1234", "-201-200", "0000001234", "9990001234"}) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s", bad);
        EXPECT_EQ(FindPrefixRecord(buf), -1) << bad;
    }
    char buf[] = "2012001234";
    const int slot = FindPrefixRecord(buf);
    EXPECT_EQ(slot, (7 * 201 + 7000 * 200) % kPrefixSlots);
    EXPECT_STREQ(buf, "201200");  // cut in place
}

TEST(FindPrefixRecord, HomeSlotZeroIsNeverProbed) {
    // 7 * 574 + 7000 * 250 is a multiple of the table size: its chain is slot 0 alone.
    char buf[] = "574250";
    const int slot = FindPrefixRecord(buf);
    if (slot >= 0) {
        EXPECT_EQ(slot, 0);
    }
}

TEST(FindCountryByPrefix, FirstRowWhoseCodeBeginsTheDigits) {
    const struct {
        const char* digits;
        int row;
    } cases[] = {
        {"411234", 53},  // Liechtenstein before Switzerland
        {"521234", 56}, {"2131", 1}, {"71234", 74}, {"44", 89},
        {"6714", 34},   {"999", 0},  {"", 0},       {"4", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FindCountryByPrefix(c.digits), c.row) << c.digits;
}

// Every answer fits the size the header promises: heap buffers of exactly that
// size let the address sanitizer catch a write past it.
TEST(Buffers, PlaceAnswersFitTheirBuffer) {
    for (int slot = 0; slot < kPrefixSlots; slot += 7) {
        const PrefixRecord& r = kPrefixTable[slot];
        if (r.npa == 0) continue;
        std::vector<char> buf(TORVIK_PLACE_TEXT_SIZE);
        std::snprintf(buf.data(), buf.size(), "1%03d%03d", r.npa, r.nxx);
        ASSERT_EQ(Torvik_GetPlace(buf.data()), 0);
        const std::string expect =
            std::string(kPlaceTable[r.place].name) + "," + kPlaceTable[r.place].state;
        ASSERT_EQ(expect, buf.data());
    }
    for (int row = 1; row <= kCountryCount; ++row) {
        std::vector<char> buf(TORVIK_COUNTRY_TEXT_SIZE);
        ASSERT_GT(Torvik_GetCountry(row, buf.data()), 0);
        std::vector<char> name(TORVIK_COUNTRY_NAME_SIZE);
        std::snprintf(name.data(), name.size(), "011%s",
                      kCountryTable[row - 1].dial + std::strspn(kCountryTable[row - 1].dial, "X"));
        ASSERT_EQ(Torvik_GetPlace(name.data()), 1);
    }
}

}  // namespace
}  // namespace torvik
