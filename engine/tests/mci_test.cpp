// The MCI rate data (tariffs/mci.txt) rated through the engine: the worked examples of
// the MCI tables, the post-rating rules around them and the cells the data fills.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brix.h"
#include "tariffdata.h"

namespace {

constexpr double kTolerance = 1e-9;

// Calendar of 1997: March 4 is a Tuesday, June 1 a Sunday, June 4 a Wednesday, June 7 a
// Saturday, July 4 a Friday, January 1 a Wednesday.
constexpr int kTue = 304, kSun = 601, kWed = 604, kSat = 607, kJul4 = 704;

// Plan increments of the catalogue: MCI Prism Plus bills 30 s, then 6 s steps.
int FirstIncrement(int plan) {
    // Length in seconds of the first billing step. A Prism Plus call of up to 60 s still costs
    // just the first price, as the examples of 45 s and 60 s show; beyond that the steps are
    // counted from second 30.
    return plan == 39 ? 30 : 60;
}
// Length in seconds of each later step, a started step counting in full. Prism Plus at 61 s has 31
// s after the first 30, which makes six steps: 0.288 + 6 * 0.05 = 0.588. At 90 s it is ten steps
// and 0.788.
int NextIncrement(int plan) {
    return plan == 39 ? 6 : 60;
}

// One call of 1997 (unless a year is given) and its stated cost.
struct Call {
    // Counted from 1. The call record takes it as it stands, whereas BrixRateTariff wants it less
    // 1.
    int rateClass;
    // The two kinds of distance table read a limit differently. In the interstate examples a limit
    // opens its row, so 21 miles is still in the row of 10 and 22 starts the next. In the
    // intrastate ones it closes its band, so in Arizona 15 miles is band 0 and 16 miles is band 1.
    int miles;
    // Clock time as hour * 100 + minute on the 24-hour clock. Write it without leading zeros,
    // since C++ reads a literal that starts with 0 as octal: 30 is 00:30 and 800 is 08:00.
    int time;
    // Month * 100 + day, without the year: 1127 is November 27. The weekday follows from the year
    // that the test supplies, so a date moved to another year may fall in another rate period.
    int date;
    // A state key for the intrastate classes and a country key for the Mexican and international
    // ones. The same number can thus mean either: 3 is Arkansas under class 1 and Algeria under
    // class 21.
    int region;
    // Seconds, not yet rounded to billing steps.
    int duration;
    // Total for the whole call, not a price per minute. The direct tariff examples also put zero
    // and negative results here.
    double cost;
    // Names the rule that the example pins down; it is shown with the parameter and in the failure
    // messages.
    const char* why;
};

// A call under one plan, the user's own plan being that plan (no carrier surcharge).
struct PlanCall {
    // Also selects the billing steps through FirstIncrement and NextIncrement, so a new plan with
    // other steps has to be added there too.
    int plan;
    Call c;
};

// Several costs come from rules applied after the tariff. Without a usable price a domestic
// started minute costs 0.20, so 90 s is 0.40, and an international or Mexican one 1.50, so 61 s is
// 3.00. The Sunday rule gives 0.05 per started minute: 150 s is 3 * 0.05 = 0.15. In a split call
// the part after the boundary counts one step fewer than its minutes: Alabama at 16:58 for 300 s
// is 2 * 0.174 + 2 * 0.114 = 0.576.
const PlanCall kPlanCalls[] = {
    // MCI Basic interstate and Canada
    {2, {9, 15, 1000, kWed, 1, 60, 0.295, "business interstate, row of 10"}},
    {2, {9, 21, 1000, kWed, 1, 60, 0.295, "21 miles is still the row of 10"}},
    {2, {9, 22, 1000, kWed, 1, 60, 0.305, "a limit opens its row"}},
    {2, {9, 500, 1000, kWed, 1, 180, 0.995, "three minutes by day"}},
    {2, {9, 500, 1659, kWed, 1, 180, 0.58, "split at 17:00"}},
    {2, {9, 500, 1000, kJul4, 1, 60, 0.265, "July 4 is a holiday: evening"}},
    {2, {10, 500, 1000, kJul4, 1, 60, 0.6, "Canada has no holidays"}},
    {2, {10, 500, 1759, kWed, 1, 180, 1.82, "Canada never splits"}},
    {2, {4, 500, 1659, kWed, 1, 180, 0.39, "residential, day into evening"}},
    {2, {4, 500, 2259, kWed, 1, 180, 0.26, "evening into night splits, one column"}},
    {2, {4, 500, 2200, kWed, 1, 180, 0.39, "evening, not split"}},
    {2, {4, 9998, 1000, kWed, 1, 60, 0.26, "below 9999 the first row"}},
    {2, {4, 9999, 1000, kWed, 1, 180, 0.60, "zero row: the default per minute"}},
    {2, {19, 70, 1000, kWed, 1, 60, 0.41, "row of 70"}},
    {2, {19, 69, 1000, kWed, 1, 60, 0.40, "row of 55"}},
    {2, {4, 500, 2000, kSun, 1, 150, 0.15, "Sunday rule, residential interstate"}},
    {25, {4, 500, 2000, kSun, 1, 150, 0.15, "Sunday rule under a calling plan"}},
    {2, {5, 500, 2000, kSun, 1, 150, 0.15, "Sunday rule, residential Canada"}},
    {10, {4, 500, 2000, kSun, 1, 150, 0.39, "plan MCI keeps the tariff's Sunday price"}},
    {2, {9, 500, 2000, kSun, 1, 150, 0.695, "business keeps the Sunday price"}},
    {2, {14, 500, 2000, kSun, 1, 150, 0.89, "number kind 2 keeps the Sunday price"}},

    // calling-plan domestic tariffs
    {39, {9, 500, 1000, kWed, 1, 45, 0.288, "Prism Plus, first price"}},
    {39, {9, 500, 1000, kWed, 1, 60, 0.288, "Prism Plus, 60 s is the first price"}},
    {39, {9, 500, 1000, kWed, 1, 61, 0.588, "Prism Plus, six steps after 30 s"}},
    {39, {9, 500, 1000, kWed, 1, 90, 0.788, "Prism Plus, ten steps"}},
    {39, {9, 500, 1659, kWed, 1, 180, 1.018, "Prism Plus, split"}},
    {37, {9, 530, 1000, kWed, 1, 60, 0.465, "Prism II, row of 530"}},
    {38, {9, 530, 1000, kWed, 1, 60, 0.61, "Prism III, row of 345"}},
    {38, {9, 630, 1000, kWed, 1, 60, 0.68, "Prism III, row of 630"}},
    {37, {9, 530, 1000, kSun, 1, 60, 0.312, "business keeps the Sunday price"}},
    {36, {9, 5, 1000, kWed, 1, 180, 0.398, "Preferred Type 2, near"}},
    {36, {9, 3000, 1000, kWed, 1, 180, 0.398, "Preferred Type 2, far"}},
    {36, {9, 5, 1759, kWed, 1, 180, 0.398, "17:59 is still day"}},
    {36, {9, 5, 1000, kSat, 1, 60, 0.119, "Saturday is evening"}},
    {26, {5, 500, 1000, kWed, 1, 180, 2.34, "Friends Canada by day"}},
    {26, {5, 500, 1659, kWed, 1, 180, 2.34, "Friends Canada, no split"}},
    {26, {5, 500, 1700, kWed, 1, 180, 0.87, "Friends Canada at night"}},
    {26, {5, 500, 1000, kSat, 1, 60, 0.29, "Friends Canada on Saturday"}},
    {25, {5, 500, 1000, kWed, 1, 180, 1.323, "Preferred Type 1 Canada by day"}},
    {25, {5, 500, 2000, kWed, 1, 180, 0.808, "Preferred Type 1 Canada, evening"}},
    {25, {5, 500, 1000, kSun, 1, 180, 0.15, "Sunday rule, Preferred Type 1 Canada"}},
    {26, {5, 500, 1000, kSun, 1, 180, 0.15, "Sunday rule, Friends Canada"}},

    // Mexico: key 156 plus the add-on row
    {2, {24, 0, 1000, kWed, 156, 60, 1.55, "business Mexico, first minute"}},
    {2, {24, 0, 1000, kWed, 156, 61, 2.96, "business Mexico, two minutes"}},
    {2, {24, 0, 2200, kWed, 156, 60, 1.05, "business Mexico at night"}},
    {2, {24, 500, 1000, kWed, 156, 60, 2.09, "business Mexico, row of 430"}},
    {2, {24, 54, 1000, kWed, 156, 60, 1.59, "54 miles, row of 22"}},
    {2, {24, 55, 1000, kWed, 156, 60, 1.75, "55 miles, row of 55"}},
    {2, {24, 20000, 1000, kWed, 156, 60, 2.17, "far, row of 3000"}},
    {2, {24, 0, 2200, kJul4, 156, 60, 1.05, "July 4 is an ordinary Friday"}},
    {2, {22, 0, 1000, kWed, 156, 120, 2.53, "residential Mexico"}},
    {2, {22, 0, 1859, kWed, 156, 300, 6.34, "residential Mexico, no split"}},
    {2, {22, 0, 1600, kSun, 156, 60, 1.26, "Sunday afternoon is day"}},
    {2, {22, 0, 1500, kSun, 156, 60, 0.85, "Sunday morning is night"}},
    {2, {26, 0, 1000, kWed, 156, 120, 2.59, "number kind 4 Mexico"}},
    {2, {22, 0, 1000, kWed, 100, 61, 3.00, "a country without a key"}},

    // business intrastate
    {2, {6, 5, 1000, kWed, 43, 90, 0.40, "no row for DC"}},
    {2, {6, 5, 1000, kWed, 50, 90, 0.40, "no row for Hawaii"}},
    {2, {16, 5, 1000, kWed, 4, 90, 0.40, "number kind 2 has no California row"}},
    {2, {6, 15, 1000, kWed, 2, 60, 0.18, "Arizona band 0"}},
    {2, {6, 16, 1000, kWed, 2, 60, 0.23, "Arizona band 1"}},
    {2, {6, 21, 1000, kWed, 2, 60, 0.23, "Arizona band 1 to 21 miles"}},
    {2, {6, 22, 1000, kWed, 2, 60, 0.28, "Arizona band 2"}},
    {2, {6, 15, 1658, kWed, 2, 300, 0.18 + 0.079 + 2 * 0.051, "day into evening"}},
    {2, {16, 15, 1000, kWed, 2, 60, 0.18, "number kind 2 Arizona"}},
    {2, {6, 5, 1000, kWed, 9, 90, 0.40, "Georgia zero row: the default per minute"}},
    {2, {6, 500, 1000, kWed, 17, 60, 0.177, "Massachusetts: band 0 below 9999"}},
    {2, {6, 500, 2000, kWed, 17, 120, 0.15, "Massachusetts evening"}},
    {2, {6, 9999, 1000, kWed, 17, 120, 0.40, "Massachusetts band 5 by day is zero"}},
    {2, {6, 9999, 2000, kWed, 17, 60, 0.16, "Massachusetts band 5 evening"}},
    {2, {6, 13, 1000, kWed, 22, 60, 0.1, "Missouri band 0"}},
    {2, {6, 14, 1000, kWed, 22, 60, 0.14, "Missouri band 1"}},
    {2, {6, 24, 1000, kWed, 24, 180, 3 * 0.464, "Montana, one band"}},
    {2, {6, 15, 2000, kSun, 2, 150, 0.15, "Sunday rule, class 6"}},
    {36, {6, 15, 2000, kSun, 2, 150, 0.15, "Sunday rule, class 6, calling plan"}},
    {2, {16, 15, 2000, kSun, 2, 150, 0.11 + 2 * 0.051, "class 16 keeps the Sunday price"}},
    {10, {6, 15, 2000, kSun, 2, 150, 0.11 + 2 * 0.051, "plan MCI keeps the Sunday price"}},
    {2, {16, 10, 1000, kWed, 40, 60, 0.09, "Utah: 10 miles is still band 0"}},
    {2, {16, 9999, 1000, kWed, 40, 60, 0.195, "Utah band 1"}},

    // residential intrastate, rate class 1
    {2, {1, 35, 1000, kWed, 1, 60, 0.174, "Alabama band 3"}},
    {2, {1, 35, 1000, kWed, 43, 150, 0.60, "no row for DC"}},
    {2, {1, 35, 2300, kSat, 50, 150, 0.60, "no row for Hawaii"}},
    {2, {1, 35, 1000, kWed, 67, 150, 0.60, "no row for Alaska"}},
    {2, {1, 35, 1000, kWed, 0, 150, 0.60, "region 0"}},
    {2, {1, 35, 1015, kWed, 1, 150, 0.522, "Alabama, 150 s"}},
    {2, {1, 35, 1658, kWed, 1, 300, 0.576, "Alabama, split into evening"}},
    {2, {1, 15, 1000, kWed, 1, 60, 0.124, "Alabama 15 miles"}},
    {2, {1, 16, 1000, kWed, 1, 60, 0.144, "Alabama 16 miles"}},
    {2, {1, 5, 1000, kWed, 9, 90, 0.40, "Georgia zero row: the default per minute"}},
    {2, {1, 22, 1000, kWed, 9, 60, 0.26, "Georgia band 2"}},
    {2, {1, 0, 1000, kWed, 2, 60, 0.15, "one-band Arizona, near"}},
    {2, {1, 20000, 1000, kWed, 2, 60, 0.15, "one-band Arizona, far"}},
    {2, {1, 35, 1000, kJul4, 1, 60, 0.114, "July 4 is evening"}},
    {2, {1, 35, 1000, 1127, 1, 60, 0.114, "Thanksgiving is evening"}},
    {2, {1, 35, 1000, kSat, 1, 60, 0.084, "Saturday is night"}},
    {2, {1, 50, 1000, kWed, 31, 120, 0.297 + 0.185, "New York band 1"}},
    {25, {1, 35, 1000, kSun, 1, 150, 0.15, "Sunday rule, class 1"}},
    {2, {1, 35, 1000, kWed, 3, 60, 0.2, "Arkansas band 5"}},
    {2, {6, 35, 1000, kWed, 3, 60, 0.2, "class 6 Arkansas is the residential row"}},
    // published pairs of rows whose other pairs are open
    {2, {1, 30, 1000, kWed, 12, 120, 0.181 + 0.118, "Illinois band 1 by day"}},
    {2, {1, 5000, 2000, kWed, 19, 120, 0.3 + 0.33, "Maine evening"}},

    // international
    {2, {23, 0, 1000, kWed, 252, 60, 1.57, "business, United Kingdom"}},
    {2, {23, 0, 2300, kSun, 252, 61, 3.14, "business, one column at any hour"}},
    {2, {23, 0, 1000, kWed, 100, 61, 3.00, "business has no Guam key"}},
    {2, {21, 0, 800, kWed, 3, 60, 2.19, "Algeria, first price"}},
    {2, {21, 0, 1000, kWed, 252, 150, 3.26, "United Kingdom by day"}},
    {2, {21, 0, 2000, kWed, 252, 150, 4.22, "United Kingdom at night"}},
    {2, {21, 0, 2000, kSun, 252, 150, 4.22, "Sunday as a weekday"}},
    {2, {21, 0, 1150, kWed, 252, 1200, 21.79, "no split at noon"}},
    {2, {21, 0, 1400, kWed, 191, 121, 26.50, "Paraguay evening"}},
    {2, {21, 500, 1000, kWed, 252, 150, 3.26, "distance plays no part"}},
    {26, {21, 0, 30, kWed, 92, 60, 0.88, "Friends, Germany at 00:30"}},
    {26, {21, 0, 100, kWed, 92, 60, 1.70, "Friends, Germany at 01:00"}},
    {26, {21, 0, 1200, kWed, 92, 60, 0.88, "Friends, Germany at noon"}},
    {26, {21, 0, 1000, kSat, 92, 60, 0.88, "Friends, Germany on Saturday"}},
    {26, {21, 0, 1000, kWed, 5, 121, 20.84, "Friends, Andorra"}},
    {26, {21, 0, 1400, 101, 92, 60, 0.88, "January 1 is no holiday"}},
    {2, {25, 0, 1000, kWed, 252, 60, 1.33, "number kind 4 by day"}},
    {2, {25, 0, 1400, kWed, 252, 60, 1.33, "number kind 4, evening"}},
    {2, {25, 0, 2000, kWed, 252, 60, 0.95, "number kind 4 at night"}},
    {33, {21, 0, 1000, kWed, 85, 300, 2.80, "World Savings, France"}},
    {33, {21, 0, 1000, kWed, 74, 300, 7.50, "World Savings has no Ecuador key"}},
    {33, {21, 0, 1000, kWed, 74, 30, 1.50, "a started minute"}},
    {2, {21, 0, 1000, kWed, 156, 61, 3.00, "Mexico City under class 21"}},
    {2, {23, 0, 1000, kWed, 156, 61, 3.00, "Mexico City under class 23"}},
    {2, {25, 0, 1000, kWed, 156, 61, 3.00, "Mexico City under class 25"}},

    // residential intrastate, rate class 11
    {2, {11, 5, 1000, kWed, 43, 61, 0.40, "no row for DC"}},
    {2, {11, 5, 1000, kWed, 67, 61, 0.40, "no row for Alaska"}},
    {2, {11, 5, 1000, kTue, 1, 180, 0.417, "Alabama row 0"}},
    {2, {11, 0, 1000, kTue, 1, 180, 0.417, "distance 0 is row 0"}},
    {2, {11, 9999, 1000, kTue, 1, 60, 0.229, "Alabama last row"}},
    {2, {11, 5000, 1000, kWed, 2, 180, 0.75, "Arizona by day"}},
    {2, {11, 5, 1658, kWed, 2, 300, 0.50, "Arizona: a day call adds nothing past the hour"}},
    {2, {11, 9999, 1000, kWed, 40, 60, 0.195, "Utah row 1"}},
    {2, {11, 5, 1000, kWed, 9, 90, 0.40, "Georgia row 0: the default per minute"}},
    {2, {11, 21, 2000, kWed, 9, 61, 0.40, "Georgia row 1 in the evening"}},
    // published pairs of rows whose other pairs are open
    {2, {11, 22, 1000, kWed, 9, 120, 0.21 + 0.15, "Georgia row 2 by day"}},
    {2, {11, 29, 2000, kWed, 9, 120, 0.157 + 0.112, "Georgia row 2 evening"}},
    {2, {11, 29, 1000, kSat, 9, 120, 0.136 + 0.097, "Georgia row 2 night"}},
    {2, {11, 15, 1000, kSat, 11, 120, 0.15 + 0.16, "Idaho night, row 0"}},
    {2, {11, 21, 1000, kSat, 11, 120, 0.15 + 0.16, "Idaho night, row 1"}},
    {2, {11, 5, 1000, kWed, 19, 120, 2 * 0.54, "Maine by day"}},
    {2, {11, 5000, 1000, kSat, 19, 120, 2 * 0.21, "Maine at night"}},
    {2, {11, 5, 1000, kWed, 21, 120, 0.18 + 0.13, "Minnesota row 0 by day"}},
    {2, {11, 9999, 1000, kWed, 21, 120, 0.44 + 0.34, "Minnesota row 14 by day"}},
    {2, {11, 500, 2000, kWed, 21, 120, 2 * 0.14, "Minnesota evening"}},
    {2, {11, 5, 1000, kSat, 30, 120, 0.16 + 0.06, "Nevada row 0 at night"}},
    {2, {11, 9999, 1000, kWed, 30, 120, 0.5 + 0.33, "Nevada row 6 by day"}},
    {2, {21, 0, 1000, kWed, 6, 60, 4.46, "Angola, the dearest day price"}},
    {2, {21, 0, 2000, kWed, 6, 120, 3.67 + 3.68, "Angola at night"}},
    {2, {21, 0, 2000, kWed, 92, 60, 0.81, "Germany, the cheapest night price"}},
    {26, {21, 0, 1000, kWed, 50, 60, 5.88, "Friends, Central African Rep by day"}},
    {26, {21, 0, 2000, kWed, 50, 60, 4.01, "Friends, Central African Rep at night"}},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// PlanCall. Without it a failing example would be listed as raw bytes.
void PrintTo(const PlanCall& p, std::ostream* os) {
    *os << "plan " << p.plan << " class " << p.c.rateClass << ": " << p.c.why;
}

// Adds no state of its own; TEST_P needs a named fixture type that carries the parameter.
class MciPlanCall : public testing::TestWithParam<PlanCall> {};

// Takes the full path through the dispatcher, so the cost includes the rules applied after the
// tariff. MciTariffCall below rates some of the same calls without them: class 6 in Georgia for 90
// s costs 0.40 here and 0.0 there.
TEST_P(MciPlanCall, CostsWhatTheTablesSay) {
    const int plan = GetParam().plan;
    const Call& c = GetParam().c;
    // The fields are filled by position and are all integers, so two swapped values would still
    // compile. The distance goes in twice, and the year is fixed at 1997, which the dates of
    // kPlanCalls rely on.
    CallRecord r{c.rateClass,
                 c.miles,
                 c.miles,
                 c.time,
                 c.date,
                 1997,
                 c.region,
                 FirstIncrement(plan),
                 NextIncrement(plan),
                 c.duration};
    // Filled by the call below but not checked; the test judges the return value and the cost.
    int rated = 0;
    double cost = 0;
    // An assertion, because the cost means nothing if the call did not return 1. It ends just this
    // example, and the others still run.
    ASSERT_EQ(BrixHandler(RateOnePlan, PlanKindMaskAll, plan, 1, &r, &rated, &cost), 1) << c.why;
    EXPECT_NEAR(cost, c.cost, kTolerance) << c.why;
}

// Each array entry becomes a test of its own, named by its index. Inserting a row in the middle
// therefore renumbers the tests after it, which matters to anyone who filters by name.
INSTANTIATE_TEST_SUITE_P(Examples, MciPlanCall, testing::ValuesIn(kPlanCalls));

// Results that the dispatcher would hide: negative markers, zero rows and calendar errors.
struct TariffCall {
    // Name of the tariff record as the rate data spells it; it replaces the choice by plan that
    // the dispatcher makes.
    const char* tariff;
    // Given per example because the calendar depends on it: 1998 is rated, while 1999 yields -112.
    int year;
    // Its cost may be negative here. A marker of -7 counts once whatever the length, so 60 s and
    // 600 s both give -7.0. When a call runs out of the marked period, the later steps are added
    // to it: -7.0 + 2 * 0.15 = -6.70.
    Call c;
};

// clang-format off
const TariffCall kTariffCalls[] = {
    {"MciBasicResInterstate", 1997, {4, 9999, 1000, kWed, 1, 180, 0.0, "the zero row"}},
    {"MciBasicBusIntrastate", 1997, {6, 5, 1000, kWed, 9, 90, 0.0, "Georgia zero row"}},
    {"MciBasicBusIntrastate", 1997, {6, 9999, 1000, kWed, 17, 90, 0.0, "Massachusetts band 5"}},
    {"MciBasicResIntrastate", 1997, {1, 5, 1000, kWed, 9, 600, 0.0, "Georgia zero row"}},
    {"MciBasicResIntrastate", 1997, {1, 5, 1659, kWed, 9, 600, 0.0, "Georgia zero row, split"}},
    {"MciBasicResIntrastate", 1997, {1, 5, 2000, kWed, 2, 60, -7.0, "Arizona evening marker"}},
    {"MciBasicResIntrastate", 1997, {1, 5, 2000, kWed, 2, 600, -7.0, "any length"}},
    {"MciBasicResIntrastate", 1997, {1, 9999, 300, kSat, 2, 600, -7.0, "Arizona night marker"}},
    {"MciBasicResIntrastate", 1997, {1, 5, 758, kWed, 2, 300, -7.0 + 2 * 0.15, "marker + day tail"}},
    {"MciBasicResKind2Intrastate", 1997, {11, 5, 2000, kWed, 2, 60, -7.0, "Arizona marker"}},
    {"MciBasicResKind2Intrastate", 1997, {11, 5, 758, kWed, 2, 300, -7.0 + 2 * 0.25, "marker + day tail"}},
    {"MciBasicResKind2Intrastate", 1997, {11, 5, 2258, kWed, 2, 600, -7.0, "evening into night"}},
    {"MciBasicResKind2Intrastate", 1997, {11, 5, 1000, kWed, 9, 90, 0.0, "Georgia row 0"}},
    {"MciBasicResKind2Intrastate", 1997, {11, 16, 1659, kWed, 9, 600, 0.0, "Georgia row 1, split"}},
    {"MciWorldSavingsResIntl", 1999, {21, 0, 1000, kWed, 74, 300, -112.0, "calendar before key"}},
    {"MciBasicResIntrastate", 1998, {1, 35, 1000, 907, 1, 60, 0.114, "Labor Day 1998 is evening"}},
    {"MciBasicBusCanada", 1999, {10, 500, 1000, kWed, 1, 60, -112.0, "no calendar for 1999"}},
};
// clang-format on

void PrintTo(const TariffCall& t, std::ostream* os) {
    *os << t.tariff << ": " << t.c.why;
}

// Kept apart from MciPlanCall because its parameter has a tariff name and a year in place of a
// plan.
class MciTariffCall : public testing::TestWithParam<TariffCall> {};

// Calls the tariff by name and expects its raw result. The World Savings example also fixes the
// order of the checks: key 74 has no row and 1999 has no calendar, and the calendar error is the
// one that must come back.
TEST_P(MciTariffCall, ReturnsTheTariffsOwnResult) {
    const TariffCall& t = GetParam();
    const Call& c = t.c;
    // The class is passed less 1 because this entry point counts classes from 0. Both steps are 60
    // s, as none of these examples belongs to a plan with shorter ones.
    double cost = BrixRateTariff(t.tariff, c.rateClass - 1, c.miles, c.miles, c.time, c.date,
                                 t.year, c.region, 60, 60, c.duration, 1);
    EXPECT_NEAR(cost, c.cost, kTolerance) << t.tariff << ": " << c.why;
}

// The prefix may repeat the one used above, since the full test name also contains the fixture.
INSTANTIATE_TEST_SUITE_P(Examples, MciTariffCall, testing::ValuesIn(kTariffCalls));

// Prices one fixed call, 120 s on a Wednesday at 10:00, so that just tariff, class, state and
// distance vary. Two minutes are used so that the first and the additional price both enter the
// result.
double Rate(const char* tariff, int rateClass, int region, int miles) {
    return BrixRateTariff(tariff, rateClass - 1, miles, miles, 1000, kWed, 1997, region, 60, 60,
                          120, 1);
}

// Rows whose prices are filled: only the band that a distance reaches is certain.
TEST(MciTariffs, ShortListsKeepTheLastBandForLongerCalls) {
    // Each tariff goes with the rate class it serves, counted from 1; Rate does the conversion.
    const std::pair<const char*, int> tariffs[] = {{"MciBasicBusIntrastate", 6},
                                                   {"MciBasicBusKind2Intrastate", 16},
                                                   {"MciBasicResIntrastate", 1},
                                                   {"MciBasicResKind2Intrastate", 11}};
    // Florida's lists end at 624 miles. Distances of 700 and 9999 lie beyond the last limit and
    // must cost what 624 does, instead of failing or falling to zero. The prices themselves are
    // not stated, because filled values may change with the data.
    for (auto [t, rateClass] : tariffs) {
        EXPECT_DOUBLE_EQ(Rate(t, rateClass, 8, 700), Rate(t, rateClass, 8, 624)) << t << " Florida";
        EXPECT_DOUBLE_EQ(Rate(t, rateClass, 8, 9999), Rate(t, rateClass, 8, 624))
            << t << " Florida";
    }
    // State 42 ends at 999 miles in this record, so 1000 is the first distance past the list.
    EXPECT_DOUBLE_EQ(Rate("MciBasicBusKind2Intrastate", 16, 42, 1000),
                     Rate("MciBasicBusKind2Intrastate", 16, 42, 999));
    // The same limit of 999 in the other record, tried with a distance far beyond it.
    EXPECT_DOUBLE_EQ(Rate("MciBasicResKind2Intrastate", 11, 42, 5000),
                     Rate("MciBasicResKind2Intrastate", 11, 42, 999));
    // Massachusetts: every distance below 9999 in band 0
    EXPECT_DOUBLE_EQ(Rate("MciBasicBusIntrastate", 6, 17, 9998),
                     Rate("MciBasicBusIntrastate", 6, 17, 0));
}

// Rates the same call under both names of a pair and compares the results with each other, not
// with a stated price. A change made to one record of a pair but not to its twin shows up here.
TEST(MciTariffs, TwinNamesAreOneRecord) {
    const std::pair<const char*, const char*> twins[] = {
        {"MciBasicBusCanada", "MciBasicResCanada"},
        {"MciBasicBusKind2Canada", "MciBasicResKind2Canada"},
        {"MciBasicBusKind4Mexico", "MciBasicResKind4Mexico"},
    };
    // The distances are spread so that a difference in a near or a far row is noticed. Exact
    // equality is right, since equal data takes both calls through the same arithmetic.
    for (auto [a, b] : twins)
        for (int miles : {0, 100, 700, 5000})
            EXPECT_EQ(BrixRateTariff(a, 20, miles, miles, 1000, kWed, 1997, 156, 60, 60, 150, 1),
                      BrixRateTariff(b, 20, miles, miles, 1000, kWed, 1997, 156, 60, 60, 150, 1))
                << a << " / " << b << " at " << miles;
}

// Plan "MCI" adds its surcharge when the user's own plan is of another carrier.
TEST(MciTariffs, PlanMciAddsItsSurchargeForOtherCarriersUsers) {
    // The same call as the example of class 9 with three minutes by day, which costs 0.995 before
    // any surcharge.
    CallRecord r{9, 500, 500, 1000, kWed, 1997, 1, 60, 60, 180};
    // Here the first 1 is the user's own plan. It differs from plan 10, and that is what brings in
    // the surcharge; in kPlanCalls plan 10 is the user's own and has none. The output pointers may
    // be null because the results are fetched afterwards, so this call must come before
    // KqGetResults.
    ASSERT_GT(BrixHandler(RateAllPlans, PlanKindMaskAll, 1, 1, &r, nullptr, nullptr), 0);
    // Set once plan 10 turns up, as the loop alone would pass without having compared anything.
    bool found = false;
    // Positions count from 1 and are searched in full, so the test does not depend on where plan
    // 10 is ranked.
    for (int position = 1; position <= 82; ++position) {
        PlanResultSummary s{};
        // A negative return means that this position gave no result; it is skipped and the search
        // goes on.
        if (KqGetResults(position, &s) < 0 || s.plan != 10) continue;
        // The surcharge is added once to the call, not per minute: 0.995 + 1.30 = 2.295.
        EXPECT_NEAR(s.total, 0.995 + 1.30, kTolerance);
        found = true;
    }
    EXPECT_TRUE(found);
}

// The data as the rate-data compiler resolves it, open rows filled.
const tariffc::Database& Resolved() {
    // Loaded on first use and then shared by the tests in this process, so they must not alter it.
    // It is deliberately not deleted, which keeps references into it valid until the process ends.
    static const tariffc::Database* db = [] {
        auto* d = new tariffc::Database;
        tariffc::Diagnostics diag;
        tariffc::LoadDirectory(TARIFF_DATA_DIR, *d, diag);
        // Resolving needs data that loaded without errors; otherwise it would add follow-on
        // messages that hide the first cause.
        if (diag.errors == 0) tariffc::Resolve(*d, diag);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // returns a pointer. The failure is reported once, in whichever test asks for the data
        // first.
        EXPECT_EQ(diag.errors, 0) << (diag.messages.empty() ? "" : diag.messages[0]);
        return d;
    }();
    return *db;
}

// Returns a reference and so cannot report a missing row by a null value. It throws instead, and
// GoogleTest turns the exception into a failure of the running test. The reference stays valid
// because the database lives on.
const tariffc::Row& RowOf(const char* tariff, int key) {
    const tariffc::Database& db = Resolved();
    auto it = db.nameIndex.find(tariff);
    if (it == db.nameIndex.end()) throw std::runtime_error(std::string("no tariff ") + tariff);
    // Takes the first row with the key, so a second row with the same key would go unnoticed here.
    for (const tariffc::Row& w : db.records[it->second].rows)
        if (w.key == key) return w;
    throw std::runtime_error(std::string(tariff) + " has no key " + std::to_string(key));
}

// Compares both prices exactly, without the tolerance, and ignores the filled flag: a published
// pair and a filled one with equal prices count as the same.
bool SamePair(const tariffc::Pair& a, const tariffc::Pair& b) {
    return a.first == b.first && a.additional == b.additional;
}

// The 48 state keys with a row in both residential records. Key 43, DC, is left out because it has
// none, and RowOf would throw for it.
const int kIntrastateKeys[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                               17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                               33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 44, 45, 46, 47, 48, 49};

// Checks the last limit of each state's list in both residential records. The maps hold the
// exceptions; a key missing from them must end at 9999.
TEST(MciTariffs, BandListsEndWhereTheTablesSay) {
    // The exceptions differ between the records: key 1 ends at 410 here but at 9999 in class 11,
    // and key 23 does the reverse with 392 there.
    const std::map<int, int> class1 = {{1, 410},  {8, 624},  {15, 430}, {16, 430},
                                       {27, 124}, {42, 999}, {45, 392}};
    const std::map<int, int> class11 = {{8, 624},  {15, 430}, {16, 430}, {23, 392},
                                        {45, 392}, {27, 124}, {49, 124}, {42, 999}};
    for (int key : kIntrastateKeys) {
        // Looks up with find, because operator[] would not compile on a const map and would
        // otherwise insert a 0.
        auto last = [](const std::map<int, int>& m, int k) {
            auto it = m.find(k);
            return it == m.end() ? 9999 : it->second;
        };
        EXPECT_EQ(RowOf("MciBasicResIntrastate", key).limits.back(), last(class1, key)) << key;
        EXPECT_EQ(RowOf("MciBasicResKind2Intrastate", key).limits.back(), last(class11, key))
            << key;
    }
}

// Tests the sets in both directions: a listed state must have equal lists and an unlisted one must
// have different ones. Changing one record alone can therefore break either side.
TEST(MciTariffs, BandListsThatTheTablesDeclareEqual) {
    // the residential records: the same lists in 29 states, different ones in the other 19
    const std::set<int> sameResidential = {2,  3,  6,  8,  9,  10, 12, 13, 14, 15,
                                           16, 19, 20, 22, 24, 25, 26, 27, 28, 29,
                                           30, 31, 33, 34, 36, 37, 38, 39, 45};
    // the business records: the same lists in 24 of the 41 states of rate class 16
    const std::set<int> sameBusiness = {2,  3,  7,  8,  11, 12, 13, 14, 15, 16, 19, 20,
                                        22, 24, 25, 27, 29, 30, 31, 33, 34, 35, 38, 44};
    // A set drops duplicates silently, so a key typed twice in place of another would shorten it;
    // the size check catches that.
    ASSERT_EQ(sameResidential.size(), 29u);
    // The same guard for the business set.
    ASSERT_EQ(sameBusiness.size(), 24u);
    for (int key : kIntrastateKeys) {
        // Both sides are truth values. Key 42 shows why whole lists are compared: both of its
        // lists end at 999, yet they must differ.
        EXPECT_EQ(RowOf("MciBasicResIntrastate", key).limits ==
                      RowOf("MciBasicResKind2Intrastate", key).limits,
                  sameResidential.count(key) == 1)
            << key;
        // The seven states without a row in the second business record. They have to be skipped
        // before RowOf is called, since it would throw and end the test; 48 - 7 leaves the 41
        // states.
        const bool noKind2Row =
            key == 4 || key == 9 || key == 28 || key == 36 || key == 45 || key == 46 || key == 47;
        if (noKind2Row) continue;
        EXPECT_EQ(RowOf("MciBasicBusIntrastate", key).limits ==
                      RowOf("MciBasicBusKind2Intrastate", key).limits,
                  sameBusiness.count(key) == 1)
            << key;
    }
    // rows equal in band list and prices: rate class 1 and 6
    for (int key : {3, 12, 15, 20, 23, 25, 29, 33, 38}) {
        // For these nine states the prices are compared too, pair by pair over all three columns,
        // so an edit to one of the two rows must be made in the other as well.
        const tariffc::Row& a = RowOf("MciBasicResIntrastate", key);
        const tariffc::Row& b = RowOf("MciBasicBusIntrastate", key);
        // Must hold before the loop, which takes its band count from a and uses it to index b.
        ASSERT_EQ(a.limits, b.limits) << key;
        for (size_t band = 0; band < a.bands.size(); ++band)
            for (int c = 0; c < 3; ++c)
                EXPECT_TRUE(SamePair(a.bands[band][c], b.bands[band][c]))
                    << key << " band " << band;
    }
}

// These relations bind prices that the tables leave open, so they restrict what may be filled in.
// The columns are 0 for day, 1 for evening and 2 for night.
TEST(MciTariffs, RowRelationsHoldForOpenPrices) {
    // one-band residential states: evening = night
    for (int key : {2, 7, 11, 17, 21, 35, 44, 46, 48}) {
        const tariffc::Row& w = RowOf("MciBasicResIntrastate", key);
        // Confirms the single band first, since the next check looks at band 0 alone.
        ASSERT_EQ(w.limits, std::vector<int>{9999}) << key;
        EXPECT_TRUE(SamePair(w.bands[0][1], w.bands[0][2])) << key;
    }
    // rate class 11: periods 1 and 2 alike in five states, all three in Nevada and Utah
    for (int key : {2, 21, 28, 30, 40}) {
        // Unlike the states above, these may have several bands, and the relation must hold in
        // each of them.
        const tariffc::Row& w = RowOf("MciBasicResKind2Intrastate", key);
        for (size_t band = 0; band < w.bands.size(); ++band) {
            EXPECT_TRUE(SamePair(w.bands[band][1], w.bands[band][2])) << key << " band " << band;
            // Together with the check just made, this makes all three columns equal in states 30
            // and 40.
            if (key == 30 || key == 40) {
                EXPECT_TRUE(SamePair(w.bands[band][0], w.bands[band][1]))
                    << key << " band " << band;
            }
        }
    }
    // residential international: evening = day but for India, the Netherlands and Paraguay
    const tariffc::Database& db = Resolved();
    // The lookup uses at, so a renamed record throws instead of yielding some other record.
    for (const char* t : {"MciBasicResIntl", "MciBasicResKind4Intl"})
        for (const tariffc::Row& w : db.records[db.nameIndex.at(t)].rows) {
            // The three exceptions apply to the first record alone; in the second one these keys
            // must obey the relation like the rest.
            if (std::string(t) == "MciBasicResIntl" &&
                (w.key == 111 || w.key == 172 || w.key == 191))
                continue;
            // Band 0 is enough, as distance plays no part in these tariffs.
            EXPECT_TRUE(SamePair(w.bands[0][0], w.bands[0][1])) << t << " " << w.key;
        }
    // published pairs stay published, open ones are marked filled
    const tariffc::Row& georgia = RowOf("MciBasicResKind2Intrastate", 9);
    // The evening pair behind the example 0.157 + 0.112 in kPlanCalls. If it were marked filled, a
    // published price would have been taken for an open one.
    EXPECT_FALSE(georgia.bands[2][1].filled);
    EXPECT_TRUE(georgia.bands[3][1].filled);
    const tariffc::Row& maine = RowOf("MciBasicResIntrastate", 19);
    // The evening pair of the Maine example, 0.3 + 0.33. The same band by day is open, so the flag
    // belongs to a pair and not to a whole row.
    EXPECT_FALSE(maine.bands[6][1].filled);
    EXPECT_TRUE(maine.bands[6][0].filled);
}

// Pairs of which the tables give one price: that price stays, the other half is filled
// and keeps the additional price at or below the first, as these rows do.
TEST(MciTariffs, HalfGivenPairsKeepTheirPublishedHalf) {
    // One pair, found by tariff, state key, band and column, with the half that is published.
    struct Half {
        const char* tariff;
        int key, band, column;
        // True if the published price is the one for the first minute, false if it is the
        // additional one.
        bool firstGiven;
        double price;
    };
    // The mixed cases matter: Arkansas fixes the first price at 0.2, so the filled additional one
    // may be at most 0.2. Illinois band 0 fixes the additional price at 0.16, so the filled first
    // one must be at least 0.16.
    const Half halves[] = {
        {"MciBasicResIntrastate", 3, 5, 0, true, 0.2},     // Arkansas, 31 miles
        {"MciBasicResIntrastate", 12, 0, 0, false, 0.16},  // Illinois
        {"MciBasicResIntrastate", 12, 1, 1, false, 0.138},
        {"MciBasicResIntrastate", 25, 1, 1, false, 0.082},  // North Carolina
        {"MciBasicResIntrastate", 25, 1, 2, false, 0.087},
        {"MciBasicResIntrastate", 45, 5, 0, false, 0.24},  // Wisconsin
        {"MciBasicResIntrastate", 45, 6, 0, false, 0.225},
        {"MciBasicResKind2Intrastate", 4, 8, 0, false, 0.18},  // California
        {"MciBasicResKind2Intrastate", 4, 9, 0, false, 0.17},
        {"MciBasicResKind2Intrastate", 4, 14, 0, false, 0.2},
        {"MciBasicResKind2Intrastate", 4, 15, 0, false, 0.17},
        {"MciBasicResKind2Intrastate", 9, 6, 0, true, 0.27},  // Georgia
        {"MciBasicResKind2Intrastate", 9, 7, 0, true, 0.269},
        {"MciBasicResKind2Intrastate", 44, 0, 0, true, 0.27},  // Washington
        {"MciBasicResKind2Intrastate", 44, 1, 0, true, 0.26},
    };
    for (const Half& h : halves) {
        const tariffc::Row& w = RowOf(h.tariff, h.key);
        // Guards the index below; a shortened list would otherwise be read past its end. The cast
        // avoids comparing a signed with an unsigned number.
        ASSERT_LT(static_cast<size_t>(h.band), w.bands.size()) << h.tariff << " " << h.key;
        const tariffc::Pair& p = w.bands[h.band][h.column];
        // Exact comparison works because the price comes straight from the data, with no
        // arithmetic in between.
        EXPECT_EQ(h.firstGiven ? p.first : p.additional, h.price)
            << h.tariff << " " << h.key << " band " << h.band;
        // The flag is set for the whole pair as soon as one half is filled, even though the other
        // half is published.
        EXPECT_TRUE(p.filled) << h.tariff << " " << h.key << " band " << h.band;
        // Holds for the rows listed here and is no general rule: other rows charge more for the
        // additional minute than for the first, as the next test shows.
        EXPECT_LE(p.additional, p.first) << h.tariff << " " << h.key << " band " << h.band;
    }
}

// Rows whose additional price is the first plus a fixed amount.
TEST(MciTariffs, FixedDifferencesHoldInEveryPair) {
    // Checks additional minus first in each pair of a row. The last parameter is a predicate on
    // band and column that returns true for pairs to leave out, so each caller can state its own
    // exceptions.
    auto expectOffset = [](const char* tariff, const tariffc::Row& w, double offset,
                           auto&& except) {
        // Visits the bands and columns that the row really has, so it serves one-band and
        // many-band rows alike.
        for (size_t band = 0; band < w.bands.size(); ++band)
            for (size_t c = 0; c < w.bands[band].size(); ++c) {
                if (except(band, c)) continue;
                const tariffc::Pair& p = w.bands[band][c];
                // The tolerance is needed here because the difference of two decimal prices is
                // rarely exactly 0.01 in binary.
                EXPECT_NEAR(p.additional - p.first, offset, kTolerance)
                    << tariff << " " << w.key << " band " << band << " column " << c;
            }
    };
    // The predicate for rows without exceptions.
    auto none = [](size_t, size_t) { return false; };
    // Mississippi (the business row, which the residential one equals): 0.001 below
    expectOffset("MciBasicBusIntrastate", RowOf("MciBasicBusIntrastate", 23), -0.001, none);
    expectOffset("MciBasicResIntrastate", RowOf("MciBasicResIntrastate", 23), -0.001, none);
    // New Jersey: 0.01 above
    expectOffset("MciBasicResIntrastate", RowOf("MciBasicResIntrastate", 28), 0.01, none);
    // Virginia: 0.01 above; the evening pairs of bands 0 and 1, equal in the tables, are
    // beyond what the row relation expresses and not checked
    expectOffset("MciBasicResIntrastate", RowOf("MciBasicResIntrastate", 41), 0.01,
                 [](size_t band, size_t c) { return band < 2 && c == 1; });
    // residential international: 0.01 above but in Paraguay's evening pair
    const tariffc::Database& db = Resolved();
    // The offset can be traced in the United Kingdom examples: a day call of 150 s is three
    // minutes, 1.08 + 2 * 1.09 = 3.26, and at night 1.40 + 2 * 1.41 = 4.22.
    const tariffc::Record& intl = db.records[db.nameIndex.at("MciBasicResIntl")];
    // The loop checks whatever rows it finds, so the count makes sure that none was lost or added
    // on loading.
    ASSERT_EQ(intl.rows.size(), 93u);
    for (const tariffc::Row& w : intl.rows)
        expectOffset("MciBasicResIntl", w, 0.01,
                     [&](size_t, size_t c) { return w.key == 191 && c == 1; });
}

// The cells that the MCI records fill, plan by plan.
TEST(MciTariffs, FillTheListedCells) {
    // Plan number and the rate classes that the MCI data serves under it. Whoever adds or removes
    // a cell in the data must change this list and the total below.
    const std::pair<int, std::vector<int>> lists[] = {
        {2, {1, 4, 5, 6, 9, 10, 11, 14, 15, 16, 19, 20, 21, 22, 23, 24, 25, 26, 28}},
        {25, {1, 4, 5, 11, 14, 15, 21, 22, 25, 26}},
        {26, {1, 5, 11, 14, 15, 21, 22, 25, 26}},
        {33, {1, 4, 5, 11, 14, 15, 21, 22, 25, 26}},
        {36, {6, 9, 10, 16, 19, 20, 23, 24, 28}},
        {37, {6, 9, 10, 16, 19, 20, 23, 24, 28}},
        {38, {6, 9, 10, 16, 19, 20, 23, 24, 28}},
        {39, {6, 9, 10, 16, 19, 20, 23, 24, 28}},
        {40, {6, 9, 10, 16, 19, 20, 23, 24, 28}},
        {50, {1, 5, 11, 14, 15, 21, 22, 25, 26}},
        {56, {5, 11, 14, 15, 21, 22, 25, 26}},
        {57, {10, 20, 23, 24, 28}},
        {58, {1, 5, 11, 14, 15, 21, 22, 25, 26}},
        {59, {1, 5, 11, 14, 15, 21, 22, 25, 26}},
        {60, {1, 5, 11, 14, 15, 21, 22, 25, 26}},
        {69, {1, 5, 11, 14, 15, 21, 22, 25, 26}},
    };
    std::set<std::pair<int, int>> expected;
    // Flattens the lists into pairs of plan and class, the form in which the records hold their
    // cells.
    for (const auto& [plan, classes] : lists)
        for (int c : classes) expected.insert({plan, c});
    // Guards the list itself: a class typed twice under a plan would vanish in the set and lower
    // the count.
    ASSERT_EQ(expected.size(), 151u);

    // A fresh load, separate from the shared database and not resolved, since the cells are
    // already there after loading.
    tariffc::Database db;
    tariffc::Diagnostics diag;
    tariffc::LoadDirectory(TARIFF_DATA_DIR, db, diag);
    ASSERT_EQ(diag.errors, 0) << (diag.messages.empty() ? "" : diag.messages[0]);
    std::set<std::pair<int, int>> filled;
    for (const tariffc::Record& r : db.records)
        if (r.file == "mci.txt") {
            // Cells are gathered over all records of the file, so a clash between two different
            // records is found as well.
            for (auto cell : r.cells) {
                // The insertion reports false if the cell is already there, which means that two
                // entries claim the same plan and class.
                EXPECT_TRUE(filled.insert(cell).second) << cell.first << ":" << cell.second;
            }
        }
    // Comparing whole sets catches both a missing cell and one that is not on the list.
    EXPECT_EQ(filled, expected);
}

}  // namespace
