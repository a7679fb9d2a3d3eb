// The generated tables: layout facts that the lookups and the rating service rely on.
#include <gtest/gtest.h>

#include <cstring>

#include "internal.h"

namespace torvik {
namespace {

// Rows are numbered from one while the array starts at zero, so row 34 is element 33. New rows
// shift the fixed positions checked here.
TEST(Tables, CountryRowsAndOrder) {
    EXPECT_EQ(kCountryTable[0].id, 3);
    EXPECT_STREQ(kCountryTable[0].code, "AG");
    EXPECT_STREQ(kCountryTable[0].dial, "213");
    EXPECT_STREQ(kCountryTable[3].dial, "X54");
    EXPECT_EQ(kCountryTable[33].id, 100);  // Guam, row 34
    EXPECT_EQ(kCountryTable[55].id, 156);  // Mexico City, row 56
    EXPECT_STREQ(kCountryTable[55].code, "MX");
    EXPECT_STREQ(kCountryTable[52].name, "Liechtenstein");
    EXPECT_STREQ(kCountryTable[80].name, "Switzerland");
    EXPECT_STREQ(kCountryTable[93].name, "Zimbabwe");
    EXPECT_STREQ(kCountryTable[93].code, "ZI");
    // Strictly less on both keys: ids and names must rise together, and a repeated id or name
    // fails too. The comparison of names is by byte, so capitals sort before small letters.
    for (int i = 1; i < kCountryCount; ++i) {
        EXPECT_LT(kCountryTable[i - 1].id, kCountryTable[i].id);
        EXPECT_LT(std::strcmp(kCountryTable[i - 1].name, kCountryTable[i].name), 0) << i;
    }
}

// State indices count from one: NJ is 28 and lies in element 27. A code that no row has gives -1.
TEST(Tables, StatesAndRateClasses) {
    const struct {
        int index;
        const char* code;
        const char* name;
    } states[] = {{1, "AL", "Alabama"},        {28, "NJ", "New Jersey"},   {34, "OR", "Oragon"},
                  {43, "DC", "Washington DC"}, {49, "RI", "Rhode Ialand"}, {50, "HI", "Hawaii"},
                  {63, "PQ", "Quebec"},        {66, "PR", "Caribbean"},    {67, "AK", "Alaska"}};
    for (const auto& s : states) {
        EXPECT_STREQ(kStateTable[s.index - 1].code, s.code);
        EXPECT_STREQ(kStateTable[s.index - 1].name, s.name);
        EXPECT_EQ(FindStateIndex(s.code), s.index);
    }
    EXPECT_EQ(FindStateIndex("XX"), -1);
    // A class number is its row's position plus one, which leaves 0 free as the answer for the
    // last combination below.
    for (int i = 0; i < kRateClassCount; ++i) EXPECT_EQ(kRateClassTable[i].rateClass, i + 1);
    EXPECT_EQ(FindRateClass(1, 1, 5), 4);
    EXPECT_EQ(FindRateClass(2, 1, 6), 10);
    EXPECT_EQ(FindRateClass(1, 3, 7), 22);
    EXPECT_EQ(FindRateClass(2, 4, 1), 27);
    EXPECT_EQ(FindRateClass(1, 10, 2), 0);
}

TEST(Tables, JerseyCityInItsHomeSlot) {
    EXPECT_STREQ(kPlaceTable[0].name, "Jersey City");
    EXPECT_STREQ(kPlaceTable[0].state, "NJ");
    // For 201-200 the sum is 1407 + 1400000 = 1401407, taken modulo the table size. The record
    // must lie exactly there, not further along a probe chain.
    const int home = (7 * 201 + 7000 * 200) % kPrefixSlots;
    const PrefixRecord& r = kPrefixTable[home];
    EXPECT_EQ(r.npa, 201);
    EXPECT_EQ(r.nxx, 200);
    EXPECT_EQ(r.lata, 224);
    EXPECT_EQ(r.place, 0);
    // The coordinates may differ by up to 8 either way, so v passes from 4998 to 5014.
    EXPECT_NEAR(r.v, 5006, 8);
    EXPECT_NEAR(r.h, 1409, 8);
}

TEST(Tables, EveryStoredPrefixIsFoundWhereItLies) {
    int used = 0;
    for (int slot = 0; slot < kPrefixSlots; ++slot) {
        const PrefixRecord& r = kPrefixTable[slot];
        // An npa of zero marks an empty slot.
        if (r.npa == 0) continue;
        ++used;
        char number[32];
        // The number is written afresh for each slot because the search cuts its buffer to six
        // digits.
        std::snprintf(number, sizeof number, "%03d%03d1234", r.npa, r.nxx);
        // The search must return this very slot, so a second copy of a prefix, or a record its
        // probe chain cannot reach, fails here.
        ASSERT_EQ(FindPrefixRecord(number), slot) << number;
        ASSERT_GE(r.place, 0);
        ASSERT_LT(r.place, kPlaceCount);
    }
    // Without this count an empty table would pass the loop unnoticed.
    EXPECT_GT(used, 40000);
}

}  // namespace
}  // namespace torvik
