// The tariff interpreter on small fixture tariffs: periods, hour splits, bands, keys,
// the Mexico add-on, filled rows and the error results.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "brix.h"
#include "rate.h"

namespace {

// Prices single calls against literal dollar amounts and result codes, then checks the lookup
// tables and the ranking of plans. Each row of kCalls goes through Rate into BrixRateTariff, while
// the table and calendar tests read the brix arrays directly by index. The dispatcher tests sit
// one level higher: BrixHandler rates a run of calls over one plan or all of them, and handlengine
// then reads the ranking it left behind, so those reads must follow their own BrixHandler call
// before another one runs. Rows fill the struct by position, so reordering its fields silently
// shifts every row.
struct Call {
    const char* tariff;
    int rateClassIndex;
    int straight;
    // Differs from straight in many rows so that a band picked on the wrong distance shows:
    // FxTariffMiles is given 5 and 150, and its 2.00 is reached on the 150.
    int tariffMiles;
    // Clock time as hours * 100 + minutes, so 1659 is one minute before 17:00, and 1060 and 2400
    // are not times at all.
    int time;
    // Month * 100 + day: 604 is June 4. Never pad it to 0604, which C++ reads as an octal number.
    int date;
    int year;
    // The key looked up in keyed tariffs. 65531 has the same low 16 bits as -5, yet the two rows
    // expect different prices, which catches a key narrowed to 16 bits.
    int region;
    int nextIncrement;
    // Seconds. In FxThirtySix 60 s still costs the first price alone, but 61 s adds six steps,
    // because steps count from 30 s: 31 s left in 6 s steps rounds up to 6.
    int duration;
    // Either a price or one of the RateErr codes, held as a double. A value below zero is not by
    // itself an error row: FxMexico expects -5.59.
    double expected;
    const char* why;
};

// Holds the argument before nextIncrement at 60 and the last one at 0, so no row of the table
// exercises other values there.
double Rate(const Call& c) {
    return BrixRateTariff(c.tariff, c.rateClassIndex, c.straight, c.tariffMiles, c.time, c.date,
                          c.year, c.region, 60, c.nextIncrement, c.duration, 0);
}

// 1997-06-04 is a Wednesday, 1997-06-07 a Saturday, 1997-07-04 a Friday and a holiday of
// the calendars with K -1800, 18200 and 18400.
const Call kCalls[] = {
    {"FxSplit", 3, 5, 5, 1659, 604, 1997, 1, 60, 60, 0.30, "a minute call pays the first price"},
    {"FxSplit", 3, 5, 5, 1658, 604, 1997, 1, 60, 420, 0.30 + 0.20 + 4 * 0.10, "split at 17:00"},
    {"FxNoSplit", 3, 5, 5, 1658, 604, 1997, 1, 60, 420, 0.30 + 6 * 0.20, "no split"},
    {"FxSplit", 3, 5, 5, 750, 604, 1997, 1, 60, 1800, 0.10 + 9 * 0.05 + 19 * 0.20,
     "night into day"},
    {"FxSplit", 3, 5, 5, 2350, 604, 1997, 1, 60, 1800, 0.10 + 29 * 0.05, "23:50 looks at hour 0"},
    {"FxSplit", 3, 22, 5, 1000, 604, 1997, 1, 60, 60, 0.40, "a limit opens its band"},
    {"FxSplit", 3, 9999, 5, 1000, 604, 1997, 1, 60, 60, 0.50, "far distance, last band"},
    {"FxSplit", 3, 0, 5, 1000, 607, 1997, 1, 60, 60, 0.10, "Saturday is night"},
    {"FxHolidays", 3, 0, 0, 1000, 704, 1997, 1, 60, 60, 0.20, "July 4 is a holiday: evening"},
    {"FxHolidays", 3, 0, 0, 1000, 703, 1997, 1, 60, 60, 0.30, "July 3 is a weekday"},
    {"FxHolidaysTwin", 3, 0, 0, 1000, 703, 1997, 1, 60, 60, 0.30, "a twin name rates the same"},
    {"FxTwoColumns", 3, 0, 0, 2259, 604, 1997, 1, 60, 300, 0.10 + 3 * 0.10,
     "split on periods, not columns"},
    {"FxTwoColumns", 3, 0, 0, 1000, 604, 1997, 1, 60, 120, 0.50, "peak column"},
    {"FxThirtySix", 8, 500, 0, 1000, 604, 1997, 1, 6, 45, 0.288, "first price up to 60 s"},
    {"FxThirtySix", 8, 500, 0, 1000, 604, 1997, 1, 6, 60, 0.288, "first price at 60 s"},
    {"FxThirtySix", 8, 500, 0, 1000, 604, 1997, 1, 6, 61, 0.288 + 6 * 0.05, "steps after 30 s"},
    {"FxThirtySix", 8, 500, 0, 1000, 604, 1997, 1, 6, 90, 0.288 + 10 * 0.05, "ten steps"},
    {"FxThirtySix", 8, 500, 0, 1659, 604, 1997, 1, 6, 180, 0.288 + 5 * 0.05 + 15 * 0.032,
     "split, 30/6"},
    {"FxSixSecondSteps", 3, 0, 0, 1659, 604, 1997, 1, 60, 61, 0.28, "step count clamped before f"},
    {"FxNonAscending", 3, 100, 0, 1000, 604, 1997, 1, 60, 60, 1.00, "below the first limit"},
    {"FxNonAscending", 3, 500, 0, 1000, 604, 1997, 1, 60, 60, 1.00, "stops at 9999"},
    {"FxNonAscending", 3, 9999, 0, 1000, 604, 1997, 1, 60, 60, 4.00, "reaches every limit"},
    {"FxTariffMiles", 3, 5, 150, 1000, 604, 1997, 1, 60, 60, 2.00, "bands on tariff miles"},
    {"FxState", 0, 22, 0, 1000, 604, 1997, 1, 60, 60, 0.20, "state row and band"},
    {"FxState", 0, 5, 0, 1000, 604, 1997, -5, 60, 60, 0.50, "a negative key"},
    {"FxState", 0, 5, 0, 1000, 604, 1997, 65531, 60, 61, 0.40, "keys compare as 32-bit values"},
    {"FxState", 0, 5, 0, 1000, 604, 1997, 3, 60, 61, 0.40, "unlisted state: 0.20 a minute"},
    {"FxState", 20, 5, 0, 1000, 604, 1997, 3, 60, 61, 3.00, "unlisted, international class"},
    {"FxState", 0, 5, 0, 1000, 604, 1997, 9, 60, 60, 0.30, "filled row: median"},
    {"FxState", 0, 22, 0, 1000, 604, 1997, 9, 60, 60, 0.35, "filled row: clamped"},
    {"FxState", 0, 22, 0, 1000, 604, 1997, 11, 60, 60, 0.35, "filled row takes the common limits"},
    {"FxState", 0, 22, 0, 1000, 604, 1997, 12, 60, 60, 0.40, "row declared equal"},
    {"FxCountry", 20, 0, 0, 1000, 604, 1997, 52, 60, 120, 1.90, "country, day"},
    {"FxCountry", 20, 0, 0, 1300, 604, 1997, 52, 60, 60, 0.80, "country, evening"},
    {"FxCountry", 20, 0, 0, 2000, 604, 1997, 52, 60, 60, 0.80, "country, night"},
    {"FxCountry", 20, 0, 0, 1000, 604, 1997, 54, 60, 61, 3.00, "unlisted country"},
    {"FxMexico", 21, 0, 0, 1000, 604, 1997, 156, 60, 200, 6.36, "Mexico with its add-on"},
    {"FxMexico", 21, 0, 0, 2000, 604, 1997, 156, 60, 30, -5.59, "negative marker, short call"},
    {"FxMexico", 21, 0, 0, 2000, 604, 1997, 156, 60, 600, -5.59, "negative marker, long call"},
    {"FxMexicoOtherKeys", 21, 0, 0, 1000, 604, 1997, 156, 60, 61, 3.00, "no key 156: default"},
    {"FxMexicoUnkeyed", 21, 5, 0, 1859, 604, 1997, 0, 60, 300, 0.50 + 3 * 0.20,
     "unkeyed Mexico splits"},
    {"FxNoCalendar", 3, 0, 0, 1000, 604, 1997, 1, 60, 60, RateErrNoCalendar, "no calendar"},
    {"FxSplit", 3, 0, 0, 1000, 604, 1999, 1, 60, 60, RateErrNoCalendar, "1999 has no calendar"},
    {"FxSplit", 3, 0, 0, 1000, 229, 1997, 1, 60, 60, RateErrPeriodNotRated, "Feb 29 1997"},
    {"FxSplit", 3, 0, 0, 1000, 230, 1998, 1, 60, 60, RateErrPeriodNotRated, "Feb 30"},
    {"FxSplit", 3, 0, 0, 1000, 431, 1997, 1, 60, 60, RateErrPeriodNotRated, "Apr 31"},
    {"FxSplit", 3, 0, 0, 1000, 1301, 1997, 1, 60, 60, RateErrPeriodNotRated, "month 13"},
    {"FxSplit", 3, 0, 0, 1000, 132, 1997, 1, 60, 60, RateErrPeriodNotRated, "day 32"},
    {"FxSplit", 3, 0, 0, 1000, 0, 1997, 1, 60, 60, RateErrPeriodNotRated, "date 0"},
    {"FxSplit", 3, 0, 0, 2400, 604, 1997, 1, 60, 60, RateErrPeriodNotRated, "hour 24"},
    {"FxSplit", 3, 0, 0, 1060, 604, 1997, 1, 60, 60, RateErrPeriodNotRated, "minute 60"},
    {"FxState", 0, 5, 0, 1000, 604, INT_MAX, 1, 60, 60, RateErrNoCalendar, "year + K past 32 bits"},
    {"FxSplit", 3, 5, 5, 1000, 604, INT_MIN, 1, 60, 60, RateErrNoCalendar,
     "year + K below 32 bits"},
};

TEST(TariffInterpreter, PricesEveryFixtureCallAsTheRulesSay) {
    // The tolerance absorbs binary rounding in sums such as 0.30 + 0.20 + 4 * 0.10. EXPECT rather
    // than ASSERT lets the remaining rows run after a mismatch.
    for (const Call& c : kCalls)
        EXPECT_NEAR(Rate(c), c.expected, 1e-9) << c.tariff << ": " << c.why;
}

TEST(TariffInterpreter, UnknownTariffNameIsRefused) {
    EXPECT_EQ(BrixRateTariff("NoSuchTariff", 0, 0, 0, 1000, 604, 1997, 1, 60, 60, 60, 0),
              RateErrUnknownPlan);
    // A null name must give the same code as an unknown one instead of being read as a string.
    EXPECT_EQ(BrixRateTariff(nullptr, 0, 0, 0, 1000, 604, 1997, 1, 60, 60, 60, 0),
              RateErrUnknownPlan);
}

TEST(TariffInterpreter, FilledPricesAreMarked) {
    int t = brix::FindTariff("FxState");
    // Stops here on a failed lookup, since t indexes kTariffRecords next.
    ASSERT_GE(t, 0);
    const brix::TariffRecord& rec = brix::kTariffRecords[t];
    int filledRows = 0;
    for (int i = 0; i < rec.rowCount; ++i) {
        // Rows sit in one shared array; firstRow is where this tariff's run of rowCount rows
        // begins.
        const brix::TariffRow& row = brix::kTariffRows[rec.firstRow + i];
        bool anyPairFilled = false;
        // A row owns bandCount * columns consecutive pairs from firstPair, and one filled pair is
        // enough to mark the whole row.
        for (int p = 0; p < row.bandCount * rec.columns; ++p)
            anyPairFilled |= brix::kPairFilled[row.firstPair + p];
        EXPECT_EQ(row.filled, anyPairFilled) << "key " << row.key;
        filledRows += row.filled;
    }
    // Without this count the loop would also pass if no row and no pair were marked.
    EXPECT_EQ(filledRows, 2);  // keys 9 and 11; key 12 copies a published row
}

TEST(Calendars, DayKindsFollowTheRealCalendarAndTheHolidays) {
    int c197 = brix::FindCalendar(197), c20697 = brix::FindCalendar(20697);
    ASSERT_GE(c197, 0);
    ASSERT_GE(c20697, 0);
    // Indexes are calendar, month from 0 and day from 0, so [6][3] is July 4. The code is year +
    // K: 1997 - 1800 = 197.
    EXPECT_EQ(brix::kCalendars[c197][6][3], 3);                    // July 4 1997, holiday
    EXPECT_EQ(brix::kCalendars[c20697][6][3], 0);                  // no holidays: a Friday
    EXPECT_EQ(brix::kCalendars[c20697][5][6], 1);                  // June 7 1997, Saturday
    EXPECT_EQ(brix::kCalendars[c20697][5][7], 2);                  // June 8 1997, Sunday
    EXPECT_EQ(brix::kCalendars[c20697][1][28], brix::kNoDayKind);  // Feb 29 1997
    EXPECT_EQ(brix::FindCalendar(97), -1);
    // every code, and every number between and around them, finds the first calendar of
    // its code as a search from the start does
    int64_t low = brix::kCalendarCodes[0], high = low;
    for (int32_t code : brix::kCalendarCodes) {
        low = std::min<int64_t>(low, code);
        high = std::max<int64_t>(high, code);
    }
    int mismatches = 0;
    // The 64-bit counter keeps low - 3 and high + 3 from overflowing when a code lies near the
    // 32-bit limits.
    for (int64_t code = low - 3; code <= high + 3; ++code) {
        int first = -1;
        // Scanning backwards leaves the lowest matching index in first, which settles codes that
        // occur more than once.
        for (int i = brix::kCalendarCount - 1; i >= 0; --i)
            if (brix::kCalendarCodes[i] == code) first = i;
        mismatches += brix::FindCalendar(code) != first;
    }
    EXPECT_EQ(mismatches, 0);
    // Cut to 32 bits, the two extremes would become 0 and -1, so these calls also check that the
    // code is compared at full width.
    EXPECT_EQ(brix::FindCalendar(INT64_MIN), -1);
    EXPECT_EQ(brix::FindCalendar(INT64_MAX), -1);
}

TEST(Dispatcher, PrefersTheUsersCarrierAmongTiedPlans) {
    // plans 2 (MCI), 3 (AT&T) and 18 (AT&T) rate class 5 at the same price; the user is on
    // plan 27 (AT&T): the last tied plan of the user's carrier leads, the first moves down
    CallRecord r{5, 100, 100, 1000, 604, 1997, 1, 60, 60, 60};
    int plan = 0;
    double cost = 0;
    // Must succeed before the reads below, which take positions counted from 1, with field 1
    // giving the plan number.
    ASSERT_EQ(BrixHandler(RateAllPlans, 7, 27, 1, &r, &plan, &cost), 3);
    EXPECT_EQ(plan, 18);
    EXPECT_DOUBLE_EQ(cost, 0.30);
    EXPECT_EQ(handlengine(1, 1), 18);
    // The order is 18, 2, 3: plan 18 moves to the front and the others keep their order. Swapping
    // it with plan 2 would give 18, 3, 2.
    EXPECT_EQ(handlengine(2, 1), 2);
    EXPECT_EQ(handlengine(3, 1), 3);
    // A position past the three ranked plans reads as 0.
    EXPECT_EQ(handlengine(4, 1), 0);
}

TEST(Dispatcher, RanksOnlyPlansThatRateEveryCategoryOfTheRun) {
    CallRecord r[2] = {{5, 100, 100, 1000, 604, 1997, 1, 60, 60, 60},
                       {21, 0, 0, 1000, 604, 1997, 52, 60, 60, 60}};
    int plan = 0;
    double cost = 0;
    // Plans 2 and 18 also rate class 5 at 0.30, but drop out for lack of a class 21 price; ranked
    // on a partial sum they would look cheaper than plan 3 at 1.30.
    ASSERT_EQ(BrixHandler(RateAllPlans, 7, 1, 2, r, &plan, &cost), 1);
    EXPECT_EQ(plan, 3);
    EXPECT_DOUBLE_EQ(cost, 0.30 + 1.00);
}

TEST(Dispatcher, NegativeTariffResultIsTheRunErrorAndAddsNothing) {
    // plan 3 rates class 5 with FxHolidays
    CallRecord r{5, 100, 100, 1000, 604, 1997, 1, 60, 60, 60};
    int plan = 0;
    double cost = 0;
    EXPECT_EQ(BrixHandler(RateOnePlan, 7, 3, 1, &r, &plan, &cost), 1);
    EXPECT_DOUBLE_EQ(cost, 0.30);
    r.date = 229;  // no such day in 1997: the tariff refuses it, the plan has no cost
    // With nothing priced, the zero-cost code is returned in place of the tariff's own code.
    EXPECT_EQ(BrixHandler(RateOnePlan, 7, 3, 1, &r, &plan, &cost), RateErrZeroCost);
    CallRecord two[2] = {{5, 100, 100, 1000, 604, 1997, 1, 60, 60, 60},
                         {5, 100, 100, 1000, 229, 1997, 1, 60, 60, 60}};
    // Here the first call is priced, so the tariff's code for the second comes back, while cost
    // still holds the 0.30 of the first.
    EXPECT_EQ(BrixHandler(RateOnePlan, 7, 3, 2, two, &plan, &cost), RateErrPeriodNotRated);
    EXPECT_DOUBLE_EQ(cost, 0.30);
}

}  // namespace
