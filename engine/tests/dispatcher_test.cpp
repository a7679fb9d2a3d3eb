// The rating run with the real catalogue: argument and record checks, the engine's own
// plan variants, the post-rating rule, fees and ranking.
#include <gtest/gtest.h>

#include "brix.h"
#include "rate.h"

namespace {

// Runs hand-built calls through BrixHandler and then reads what the run left in the engine:
// handlengine and KqGetResults give rows of the result table, BrixUnratedCount the calls a plan
// could not rate. Those reads take no handle, so they must follow the run they are about, before
// another run replaces its results. The later tests skip the handler and check its parts directly:
// the post-rating rule, the cell table, the weekday and the fee rules. Plan and class numbers
// start at 1 in calls and records, but at 0 as table indexes.
CallRecord Record(int rateClass, int duration, int time = 1000, int date = 604, int year = 1997,
                  int region = 1) {
    // The values follow the field order of CallRecord: both mileages are 100 and both increments
    // 60. The default date, June 4 1997, is a Wednesday, which keeps the Sunday rule out of tests
    // that do not ask for it.
    return CallRecord{rateClass, 100, 100, time, date, year, region, 60, 60, duration};
}

TEST(Dispatcher, RefusesBadArgumentsAndRecords) {
    CallRecord ok = Record(9, 60);
    int plan = -7;
    double cost = -7;
    // The expected value is 1 for an accepted call, otherwise the error code. The region is
    // checked before the upper limit of the class: class 29 with region 1 fails on the region, and
    // only with region 52, which suits an international class, is the class itself refused.
    struct Case {
        int mode, mask, plan, count;
        CallRecord record;
        int expected;
    } cases[] = {
        {0, 7, 52, 1, ok, RateErrBadArgument},
        {5, 7, 52, 1, ok, RateErrBadArgument},
        {3, 8, 52, 1, ok, RateErrBadArgument},
        {1, 8, 52, 1, ok, 1},  // modes 1 and 2 rate with every kind on
        {1, 7, 0, 1, ok, RateErrBadArgument},
        {1, 7, 82, 1, ok, RateErrBadArgument},
        {1, 7, 52, 0, ok, RateErrBadArgument},
        {1, 7, 52, 1, Record(0, 60), RateErrBadArgument},
        {1, 7, 52, 1, Record(29, 60, 1000, 604, 1997, 52), RateErrBadArgument},
        {1, 7, 52, 1, Record(29, 60), RateErrRegionNotRated},
        {1, 7, 52, 1, Record(21, 60, 1000, 604, 1997, 1), RateErrRegionNotRated},
        {1, 7, 52, 1, Record(9, 0), RateErrBadArgument},
        {1, 7, 52, 1, Record(9, 60, -1), RateErrBadArgument},
        {1, 7, 52, 1, Record(9, 60, 1000, 65), RateErrBadArgument},
        {1, 7, 52, 1, Record(9, 60, 1000, 604, 1999), RateErrYearNotRated},
        {1, 7, 52, 1, Record(9, 60, 1000, 604, 1998), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrixHandler(c.mode, c.mask, c.plan, c.count, &c.record, &plan, &cost), c.expected)
            << "mode " << c.mode << " mask " << c.mask << " plan " << c.plan << " class "
            << c.record.rateClass;
    }
    // Record() cannot set increments or miles, so these cases change a copy of the good record.
    CallRecord zeroIncrement = ok;
    zeroIncrement.nextIncrement = 0;
    EXPECT_EQ(BrixHandler(1, 7, 52, 1, &zeroIncrement, &plan, &cost), RateErrBadArgument);
    CallRecord negativeMiles = ok;
    negativeMiles.tariffMiles = -1;
    EXPECT_EQ(BrixHandler(1, 7, 52, 1, &negativeMiles, &plan, &cost), RateErrBadArgument);
    EXPECT_EQ(BrixHandler(1, 7, 52, 1, nullptr, &plan, &cost), RateErrBadArgument);
}

TEST(Dispatcher, EarlyFailureLeavesOutValuesUnwritten) {
    CallRecord bad = Record(9, 60, 1000, 604, 1999);
    // No plan has the number -7, so an untouched value can be told from a written one.
    int plan = -7;
    double cost = -7;
    EXPECT_EQ(BrixHandler(4, 7, 52, 1, &bad, &plan, &cost), RateErrYearNotRated);
    EXPECT_EQ(plan, -7);
    EXPECT_EQ(cost, -7);
}

// One call under one plan. The expected cost holds no monthly fee, because the cases run in mode
// 1.
struct Priced {
    int plan;
    CallRecord record;
    double expected;
    const char* why;
};

TEST(Dispatcher, EngineVariantsPriceAsTheirPlansSay) {
    const Priced cases[] = {
        {52, Record(9, 30), 0.072, "30 s on the 30/6 plan"},
        {52, Record(9, 31), 0.0768, "one 6-second step"},
        {67, Record(9, 13), 0.0375, "6-second plan"},
        {44, Record(4, 61), 0.20, "per minute"},
        {66, Record(4, 125), 0.525, "peak, 6-second steps"},
        {66, Record(4, 125, 2000), 0.10 + 11 * 0.01, "off-peak, 6-second steps"},
        {61, Record(4, 61), 0.54, "peak per minute"},
        {46, Record(4, 125, 2000), 0.10 + 2 * 0.25, "off-peak first plus minutes"},
        {69, Record(4, 70), 0.25 + 10 * 0.004167, "peak per second"},
        {75, Record(9, 600, 1000, 103, 1997), 0.000001, "Friday, January 3 1997, is free"},
        {81, Record(4, 60), -999.0, "don't know"},
    };
    for (const Priced& c : cases) {
        int plan = 0;
        double cost = 0;
        EXPECT_EQ(BrixHandler(RateOnePlan, 7, c.plan, 1, &c.record, &plan, &cost), 1) << c.why;
        EXPECT_EQ(plan, c.plan);
        // The tolerance must stay well below 0.000001, the price of a free Friday, or a cost of 0
        // would pass for it.
        EXPECT_NEAR(cost, c.expected, 1e-9) << c.why;
    }
}

TEST(Dispatcher, PlanWithoutARateFunctionForTheClassCostsNothing) {
    CallRecord r = Record(1, 60);
    int plan = 0;
    // Starts at -1 to show that this error, unlike a refused record, still writes the cost.
    double cost = -1;
    EXPECT_EQ(BrixHandler(RateOnePlan, 7, 52, 1, &r, &plan, &cost), RateErrZeroCost);
    EXPECT_EQ(cost, 0.0);
}

// The first digit of the info text is the plan's kind. Mask bit 4 turns on kind 1, bit 2 kind 2
// and bit 1 kind 3, so mask 5 allows kinds 1 and 3.
TEST(Dispatcher, PlanKindMaskSwitchesKindsOff) {
    CallRecord r = Record(9, 60);
    int plan = 0;
    double cost = 0;
    char name[100], carrier[50], info[32];
    struct Case {
        int mask;
        bool kindOn[4];
    } cases[] = {{2, {false, false, true, false}},
                 {5, {false, true, false, true}},
                 {1, {false, false, false, true}}};
    for (const Case& c : cases) {
        int ranked = BrixHandler(RateAllPlans, c.mask, 1, 1, &r, &plan, &cost);
        ASSERT_GE(ranked, 0);
        for (int pos = 1; pos <= ranked; ++pos) {
            // Field 1 of a ranked row is the plan number, returned as a double; field 2 is the
            // cost that the rows are sorted by, cheapest first.
            int p = static_cast<int>(handlengine(pos, 1));
            ASSERT_EQ(GetGuiPlan(p, name, carrier, info), 0);
            EXPECT_TRUE(c.kindOn[info[0] - '0']) << "mask " << c.mask << " ranked plan " << p;
            if (pos > 1) {
                EXPECT_LE(handlengine(pos - 1, 2), handlengine(pos, 2));
            }
        }
    }
    // plan 52, a named plan, rates class 9 at 0.096 and is ranked among them
    int ranked = BrixHandler(RateAllPlans, 1, 1, 1, &r, &plan, &cost);
    EXPECT_GT(ranked, 5);
    // Plan 52 asks 0.072 for 30 s and five steps of 0.0048 for the rest, 0.096 in all, so the best
    // cost cannot be higher.
    EXPECT_LE(cost, 0.096);
    bool found = false;
    for (int pos = 1; pos <= ranked; ++pos)
        if (handlengine(pos, 1) == 52) {
            found = true;
            EXPECT_NEAR(handlengine(pos, 2), 0.096, 1e-12);
        }
    EXPECT_TRUE(found);
}

TEST(Dispatcher, DontKnowUserIsNeverRanked) {
    CallRecord r = Record(4, 60);
    int plan = 0;
    double cost = 0;
    // Plan 81 prices a call at -999, so it would come first in an ascending ranking if it were let
    // in.
    int ranked = BrixHandler(RateAllPlansWithFees, 7, 81, 1, &r, &plan, &cost);
    ASSERT_GT(ranked, 0);
    for (int pos = 1; pos <= ranked; ++pos) EXPECT_NE(handlengine(pos, 1), 81);
}

TEST(Dispatcher, PlanThatCannotRateEveryCallIsNotRanked) {
    using brix::CellKind, brix::kCells, brix::kPlanCount;
    // A residential interstate call (class 4) and one of a class that some plans rating
    // class 4 leave empty: those plans rate the first call only.
    int gap = 0;
    // Takes the class from the cell table instead of fixing one, so the test survives changes to
    // the table. Both loops stop at the first class from 11 to 20 that some plan leaves empty
    // although it rates class 4.
    for (int c = 11; c <= 20 && gap == 0; ++c)
        for (int p = 1; p <= kPlanCount && gap == 0; ++p)
            if (kCells[p - 1][3].kind != CellKind::Empty &&
                kCells[p - 1][c - 1].kind == CellKind::Empty)
                gap = c;
    ASSERT_NE(gap, 0);
    const CallRecord calls[] = {Record(4, 600), Record(gap, 600)};
    for (int mode : {RateAllPlans, RateAllPlansWithFees}) {
        int plan = 0;
        double cost = 0;
        const int ranked = BrixHandler(mode, 7, 3, 2, calls, &plan, &cost);
        ASSERT_GT(ranked, 0);
        int partial = 0;
        for (int p = 1; p <= kPlanCount; ++p) {
            const bool rates4 = kCells[p - 1][3].kind != CellKind::Empty;
            const bool ratesGap = kCells[p - 1][gap - 1].kind != CellKind::Empty;
            // A plan that rates just one of the two calls, whichever it is, must report one
            // unrated call.
            if (p != 81 && rates4 != ratesGap) {
                ++partial;
                EXPECT_EQ(BrixUnratedCount(p), 1) << "plan " << p;
            }
            // Such a plan has a total for one call only, which would look cheap beside plans that
            // paid for both.
            if (rates4 && !ratesGap) {
                for (int pos = 1; pos <= ranked; ++pos)
                    EXPECT_NE(handlengine(pos, 1), p) << "plan " << p << " ranked, mode " << mode;
            }
        }
        // Without a partial plan the checks above would have passed without testing anything.
        EXPECT_GT(partial, 0);
        for (int pos = 1; pos <= ranked; ++pos)
            EXPECT_EQ(BrixUnratedCount(static_cast<int>(handlengine(pos, 1))), 0);
    }
    EXPECT_EQ(BrixUnratedCount(0), RateErrBadArgument);
    EXPECT_EQ(BrixUnratedCount(82), RateErrBadArgument);
    EXPECT_EQ(BrixUnratedCount(81), 2);  // the placeholder plan rates nothing
}

// A 61-second call counts as two started minutes: 2 x 0.05 on Sunday, 2 x 0.25 on Monday.
TEST(Dispatcher, SundayRuleChargesMciPlansFiveCentsAMinute) {
    // June 8 1997 is a Sunday; plan 59 is an MCI plan (flat 0.25 a minute), plan 26 too
    CallRecord r = Record(4, 61, 1000, 608);
    int plan = 0;
    double cost = 0;
    EXPECT_EQ(BrixHandler(RateOnePlan, 7, 59, 1, &r, &plan, &cost), 1);
    EXPECT_NEAR(cost, 0.10, 1e-12);
    r.date = 609;  // Monday
    EXPECT_EQ(BrixHandler(RateOnePlan, 7, 59, 1, &r, &plan, &cost), 1);
    EXPECT_NEAR(cost, 0.50, 1e-12);
}

TEST(Dispatcher, ResultReadsCheckPositionsAndFields) {
    PlanResultSummary s;
    EXPECT_EQ(KqGetResults(0, &s), RateErrBadArgument);
    EXPECT_EQ(KqGetResults(83, &s), RateErrBadArgument);
    // The table takes position 82, one more than there are plans.
    EXPECT_EQ(KqGetResults(82, &s), 0);
    EXPECT_EQ(handlengine(1, 6), RateErrEmptyPlan);
    EXPECT_EQ(handlengine(0, 1), RateErrBadArgument);
    EXPECT_EQ(handlengine(83, 1), RateErrBadArgument);
}

// Without ranking, a plan's result stays in the row of its own number, so plan 70 is read at
// position 70 and not at 1.
TEST(Dispatcher, ModeOneLeavesTheTableUnranked) {
    CallRecord r = Record(9, 60);
    int plan = 0;
    double cost = 0;
    ASSERT_EQ(BrixHandler(RateOnePlan, 7, 70, 1, &r, &plan, &cost), 1);
    EXPECT_EQ(handlengine(70, 1), 70);
    EXPECT_NEAR(handlengine(70, 2), 0.133, 1e-12);
    EXPECT_NEAR(handlengine(70, 3), 0.133, 1e-12);
}

TEST(PostRateAdjust, ZeroBecomesTheDefaultPriceAndMciSundaysCostFiveCents) {
    // rate class index, miles, time, date, year, region, increments, duration, plan index
    brix::RateArgs intl{20, 0, 0, 1000, 604, 1997, 52, 60, 60, 61, 2};
    // A zero price is replaced by a default that differs by class: 3.00 for this international
    // call of 61 s, 0.60 for the domestic one of 121 s.
    EXPECT_DOUBLE_EQ(brix::PostRateAdjust(0.0, intl), 3.00);
    brix::RateArgs domestic{3, 10, 10, 1000, 604, 1997, 1, 60, 60, 121, 2};
    EXPECT_DOUBLE_EQ(brix::PostRateAdjust(0.0, domestic), 0.60);
    // A negative value is not a missing price and passes through unchanged on a weekday.
    EXPECT_DOUBLE_EQ(brix::PostRateAdjust(-7.0, domestic), -7.0);
    brix::RateArgs sunday{5, 10, 10, 1000, 608, 1997, 1, 60, 60, 61, 39};  // plan 40 "MCI Prism"
    EXPECT_DOUBLE_EQ(brix::PostRateAdjust(0.42, sunday), 0.10);
    // The Sunday rule does not look at the incoming price, so it replaces even a negative one: two
    // started minutes at 0.05.
    EXPECT_DOUBLE_EQ(brix::PostRateAdjust(-7.0, sunday), 0.10);
    sunday.planIndex = 9;  // plan 10 "MCI": its tariff's price stands
    EXPECT_DOUBLE_EQ(brix::PostRateAdjust(0.42, sunday), 0.42);
    sunday.planIndex = 39;
    sunday.rateClassIndex = 6;  // class 7 and above: no Sunday rule
    EXPECT_DOUBLE_EQ(brix::PostRateAdjust(0.42, sunday), 0.42);
}

TEST(CellTable, HoldsEveryCarrierCellAndEveryEngineVariant) {
    // One slot for each cell kind, indexed by the enum's value. A further kind needs a larger
    // array, or the count is written past its end.
    int counts[6] = {};
    for (const auto& plan : brix::kCells)
        for (const brix::Cell& cell : plan) ++counts[static_cast<int>(cell.kind)];
    // The totals are exact, so adding, removing or changing the kind of a cell in the table means
    // updating them here.
    EXPECT_EQ(counts[static_cast<int>(brix::CellKind::Tariff)], 137 + 151 + 144 + 321);
    EXPECT_EQ(counts[static_cast<int>(brix::CellKind::Surcharge)], 72);
    EXPECT_EQ(counts[static_cast<int>(brix::CellKind::Flat)],
              39);  // 38 functions, one in two cells
    EXPECT_EQ(counts[static_cast<int>(brix::CellKind::PeakOffPeak)], 8);
    EXPECT_EQ(counts[static_cast<int>(brix::CellKind::FreeFriday)], 1);
    for (int c = 0; c < brix::kRateClassCount; ++c)
        EXPECT_EQ(brix::kCells[80][c].kind, brix::CellKind::Empty);  // " Don't Know" rates nothing
}

// Arguments are day, month, year, and the result runs from 1 for Sunday to 7 for Saturday: January
// 3 1997, a Friday, gives 6.
TEST(DayOfWeek, CountsFromSunday) {
    EXPECT_EQ(brix::DayOfWeek(1, 1, 1997), 4);
    EXPECT_EQ(brix::DayOfWeek(4, 1, 1998), 1);
    EXPECT_EQ(brix::DayOfWeek(3, 1, 1997), 6);
    EXPECT_EQ(brix::DayOfWeek(7, 6, 1997), 7);
}

TEST(Fees, CategoryAndTotalRules) {
    using brix::ApplyFee;
    using brix::kCategoryFees;
    using brix::kTotalFees;
    // Each case points at a live table entry, so editing a fee shows up here. The pairs sit on
    // both sides of a limit: at index 57, 9.495 stays but 9.50 drops by 15% to 8.075, with no
    // rounding to cents. At index 72 the two tables chain: 30.00 becomes 25.05 by category, and
    // the total rule brings 25.05 back to 30.00.
    struct Case {
        const brix::FeeRule& rule;
        double in, out;
    } cases[] = {
        {kCategoryFees[57][0], 9.49, 9.49},   {kCategoryFees[57][0], 9.495, 9.495},
        {kCategoryFees[57][0], 9.50, 8.075},  {kCategoryFees[59][0], 20.00, 25.00},
        {kCategoryFees[59][0], 25.01, 25.01}, {kTotalFees[59], 5.00, 10.00},
        {kTotalFees[59], 5.01, 5.01},         {kCategoryFees[72][0], 29.99, 29.99},
        {kCategoryFees[72][0], 30.00, 25.05}, {kTotalFees[72], 25.05, 30.00},
        {kTotalFees[74], 12.00, 50.00},       {kTotalFees[74], 60.00, 60.00},
        {kCategoryFees[52][1], 20.00, 18.00}, {kCategoryFees[0][0], 7.00, 7.00},
        {kTotalFees[51], 1.00, 16.00},        {kCategoryFees[48][0], 59.99, 59.99},
    };
    for (const Case& c : cases) EXPECT_NEAR(ApplyFee(c.rule, c.in), c.out, 1e-9) << c.in;
}

TEST(Fees, ModesTwoAndFourChargeThemModesOneAndThreeDoNot) {
    CallRecord r = Record(9, 60);  // plan 52: 0.072 + 1 step, fee + 15.00
    int plan = 0;
    double cost = 0;
    ASSERT_EQ(BrixHandler(RateOnePlan, 7, 52, 1, &r, &plan, &cost), 1);
    EXPECT_NEAR(cost, 0.072 + 5 * 0.0048, 1e-12);
    ASSERT_GT(BrixHandler(RateOnePlanWithFees, 7, 52, 1, &r, &plan, &cost), 0);
    // The fee is added once to the total, not per minute or step: 0.096 becomes 15.096.
    EXPECT_NEAR(cost, 0.072 + 5 * 0.0048 + 15.00, 1e-12);
    ASSERT_GT(BrixHandler(RateAllPlansWithFees, 7, 52, 1, &r, &plan, &cost), 0);
    ASSERT_GT(BrixHandler(RateAllPlans, 7, 52, 1, &r, &plan, &cost), 0);
    // a plan with no rated call gets no monthly fee and is not ranked
    CallRecord residential = Record(1, 60);
    // Plan 52 has no rate for class 1. If the 15.00 fee were charged anyway, its total would no
    // longer be zero and it could be ranked as if it had rated the call.
    int ranked = BrixHandler(RateAllPlansWithFees, 7, 52, 1, &residential, &plan, &cost);
    for (int pos = 1; pos <= ranked; ++pos) EXPECT_NE(handlengine(pos, 1), 52);
}

}  // namespace
