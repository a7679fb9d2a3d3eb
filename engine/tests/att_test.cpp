// The AT&T rate data (tariffs/att.txt): the published examples and edge cases, rated
// through the engine as the plan holding the cell would rate them, and the plans' cells.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brix.h"
#include "tariffdata.h"

namespace {

// Costs are sums of binary doubles, so they are compared within a margin far below the smallest
// price difference in the tables.
constexpr double kTolerance = 1e-9;

// 1997 dates: Tuesday 4 March, Wednesday 5 March, Saturday 8 March, Sunday 9 March,
// New Year's Day (a Wednesday), Independence Day (a Friday), Christmas Day (a Thursday).
constexpr int kTue = 304, kWed = 305, kSat = 308, kSun = 309, kNewYear = 101, kJuly4 = 704,
              kXmas = 1225;

// One test call. The year is left out because Record always sets 1997, the year the date constants
// above belong to; another year would move their days of the week.
struct Call {
    int rateClass;
    // Setting both distances alike keeps a case independent of which of the two its tariff uses
    // for the bands.
    int miles;  // tariff miles; straight miles are set equal
    int time;
    int date;
    int region;
    int duration;
};

// Both increments default to one minute. A test that depends on other increments passes them
// explicitly, as the Plan Q test does with 30 and 6.
CallRecord Record(const Call& c, int first = 60, int next = 60) {
    return CallRecord{c.rateClass, c.miles,  c.miles, c.time, c.date,
                      1997,        c.region, first,   next,   c.duration};
}

// Mode 1: the user's own plan is the rated plan, so no carrier surcharge applies.
double RatePlan(int plan, const Call& c, int first = 60, int next = 60) {
    // The cost starts at -1, which no case in kPlanCases expects, so a run that leaves it
    // unwritten cannot match by accident. A return value of 1 is the one plan rated; a failed
    // check is recorded and the cost is still returned, so the remaining cases go on.
    CallRecord r = Record(c, first, next);
    int outPlan = 0;
    double cost = -1;
    int rc = BrixHandler(RateOnePlan, PlanKindMaskAll, plan, 1, &r, &outPlan, &cost);
    EXPECT_EQ(rc, 1) << "plan " << plan << " class " << c.rateClass;
    return cost;
}

// Rates by tariff name, without a plan, so neither a carrier surcharge nor the default price can
// cover the tariff's own result. The arguments after the name follow the order of RateArgs: the
// class goes in as class - 1, and the closing 2 is the index of plan 3.
double RateTariff(const char* name, const Call& c, int first = 60, int next = 60) {
    return BrixRateTariff(name, c.rateClass - 1, c.miles, c.miles, c.time, c.date, 1997, c.region,
                          first, next, c.duration, 2);
}

// Region numbers of international calls. The enum is unscoped so that the names convert to the int
// region of a Call; in the domestic cases the same field holds small state numbers, such as 1 for
// Alabama and 9 for Georgia.
enum {
    UK = 252,
    Finland = 84,
    Thailand = 238,
    Guam = 100,
    Mexico = 156,
    Algeria = 3,
    India = 111,
    Egypt = 75
};

// A call and what it must cost as the given plan rates it. The cost is the one after the
// post-rating rule, so a call its tariff has no price for shows the default price: 61 seconds are
// two started minutes, 0.40 at home and 3.00 abroad.
struct PlanCase {
    // Printed when the case fails, and the one clue to which row of the table it was.
    const char* what;
    int plan;
    Call call;
    double cost;
};

// clang-format off
const PlanCase kPlanCases[] = {
    // Interstate and Canada
    {"business interstate, 1200 miles, 150 s", 3, {9, 1200, 1015, kWed, 1, 150}, 1.005},
    {"business interstate, 924 miles is band 0", 3, {9, 924, 1015, kWed, 1, 60}, 0.31},
    {"business interstate, 925 miles is band 1", 3, {9, 925, 1015, kWed, 1, 60}, 0.335},
    {"business interstate, 9999 miles is the last band", 3, {9, 9999, 1015, kWed, 1, 60}, 0.439},
    {"Plan Q Canada, 75 s", 43, {10, 100, 1015, kWed, 1, 75}, 0.141},
    {"Plan Q Canada, 60 s", 43, {10, 100, 1015, kWed, 1, 60}, 0.093},
    {"Plan Q Canada, 45 s", 43, {10, 100, 1015, kWed, 1, 45}, 0.093},
    {"residential interstate split at 17:00", 3, {4, 500, 1658, kWed, 1, 300}, 0.88},
    {"CustomNet, 0 miles", 35, {9, 0, 1015, kWed, 1, 60}, 1.00},
    {"CustomNet, 9999 miles", 35, {9, 9999, 1015, kWed, 1, 60}, 1.00},
    {"One Rate split at 17:00", 18, {4, 800, 1658, kWed, 1, 300}, 0.60},
    {"Simple Rate split at 23:00", 30, {4, 800, 2250, kWed, 1, 1200}, 1.90},
    {"Overseas One Rate Canada, Saturday night", 29, {5, 300, 2359, kSat, 1, 125}, 0.36},
    {"Overseas One Rate Canada, weekday noon", 29, {5, 3000, 1230, kWed, 1, 125}, 0.36},
    {"Reach Out World Canada, weekday 13:59, not split", 27, {5, 300, 1359, kWed, 1, 180}, 1.77},
    {"Reach Out World Canada, weekday hour 2", 27, {5, 300, 200, kWed, 1, 120}, 0.48},
    {"Reach Out World Canada, weekday hour 18", 27, {5, 300, 1830, kWed, 1, 120}, 0.48},
    {"Reach Out World Canada, Sunday", 27, {5, 300, 1000, kSun, 1, 120}, 0.48},
    {"Reach Out World Canada, New Year's Day as a weekday", 27, {5, 300, 1000, kNewYear, 1, 60}, 0.59},
    {"Basic Canada, New Year's Day is a holiday", 3, {10, 0, 1000, kNewYear, 1, 60}, 0.23},
    {"Basic Canada, Independence Day is a weekday", 3, {10, 0, 1000, kJuly4, 1, 60}, 0.30},
    {"Basic Canada, Christmas is a holiday", 3, {10, 0, 1000, kXmas, 1, 60}, 0.23},
    // Mexico
    {"residential Mexico, 200 s", 3, {22, 0, 1000, kWed, Mexico, 200}, 6.36},
    {"residential Mexico, off-peak alike", 3, {22, 0, 2000, kWed, Mexico, 200}, 6.36},
    {"business Mexico, 60 s", 3, {24, 0, 1000, kWed, Mexico, 60}, 1.59},
    {"business Mexico, 61 s", 3, {24, 0, 1000, kWed, Mexico, 61}, 3.18},
    {"business Mexico, Sunday 16:00 is peak", 3, {24, 0, 1600, kSun, Mexico, 60}, 1.59},
    {"business Mexico, New Year's Day as a weekday", 3, {24, 3000, 1000, kNewYear, Mexico, 60}, 1.91},
    {"kind-4 Mexico, peak", 3, {26, 0, 1000, kWed, Mexico, 60}, 1.34},
    {"kind-4 Mexico, off-peak", 3, {28, 0, 2000, kWed, Mexico, 60}, 0.90},
    {"Mexico tariff, another country", 3, {22, 0, 1000, kWed, UK, 61}, 3.00},
    // Business intrastate
    {"business Alabama, 20 miles, 60 s", 3, {6, 20, 1000, kTue, 1, 60}, 0.14},
    {"business Alabama, 20 miles, 61 s", 3, {6, 20, 1000, kTue, 1, 61}, 0.28},
    {"business Alabama, 20 miles, 150 s", 3, {6, 20, 1000, kTue, 1, 150}, 0.42},
    {"business Alabama, 15 miles is band 0", 35, {6, 15, 1000, kTue, 1, 60}, 0.13},
    {"business Alabama, 16 miles is band 1", 43, {6, 16, 1000, kTue, 1, 60}, 0.14},
    {"business Alabama, Saturday", 52, {6, 20, 1000, kSat, 1, 60}, 0.11},
    {"business Alabama, New Year's Day", 70, {6, 20, 1000, kNewYear, 1, 60}, 0.12},
    {"business Alabama, Independence Day", 3, {6, 20, 1000, kJuly4, 1, 60}, 0.12},
    {"business Alabama, Labor Day", 3, {6, 20, 1000, 901, 1, 60}, 0.12},
    {"business Alabama, Thanksgiving", 3, {6, 20, 1000, 1127, 1, 60}, 0.12},
    {"business Alabama, Christmas", 3, {6, 20, 1000, kXmas, 1, 60}, 0.12},
    {"business Alabama, 16:59 split at 17:00", 3, {6, 20, 1659, kTue, 1, 180}, 0.26},
    {"business Alabama, 15:59 into another day hour: not split", 3, {6, 20, 1559, kTue, 1, 180}, 0.42},
    {"business kind-2 Alabama, same row", 3, {16, 20, 1000, kTue, 1, 150}, 0.42},
    {"business Arizona, 500 miles is band 4", 3, {6, 500, 1000, kTue, 2, 61}, 0.69},
    {"business Maine, 0 miles", 3, {6, 0, 1000, kTue, 19, 60}, 0.54},
    {"business Maine, 5000 miles", 3, {6, 5000, 1000, kTue, 19, 60}, 0.54},
    {"business kind-2 Maine", 3, {16, 300, 1800, kTue, 19, 60}, 0.33},
    {"business Illinois: no row", 3, {6, 10, 1000, kTue, 12, 61}, 0.40},
    {"business kind-2 Illinois, 10 miles", 3, {16, 10, 1000, kTue, 12, 61}, 0.38},
    {"business kind-2 Michigan: no row", 3, {16, 10, 1000, kTue, 20, 61}, 0.40},
    {"business Washington DC: no row", 3, {6, 10, 1000, kTue, 43, 61}, 0.40},
    {"business kind-2 Hawaii: no row", 3, {16, 10, 1000, kTue, 50, 61}, 0.40},
    {"business Alaska: no row", 3, {6, 10, 1000, kTue, 67, 61}, 0.40},
    {"business region 0: no row", 3, {6, 10, 1000, kTue, 0, 61}, 0.40},
    {"business Georgia below 22 miles: default price", 3, {6, 21, 1000, kTue, 9, 90}, 0.40},
    {"business Georgia from 22 miles", 3, {6, 22, 1000, kTue, 9, 90}, 0.20},
    {"business Washington, 292 miles in the evening: default price", 3, {6, 292, 1800, kTue, 44, 61}, 0.40},
    {"business Washington, 292 miles by day", 3, {6, 292, 1000, kTue, 44, 61}, 0.617},
    {"business kind-2 Washington, 123 miles", 3, {16, 123, 1000, kTue, 44, 60}, 0.19},
    {"business kind-2 Washington, 124 miles", 3, {16, 124, 1000, kTue, 44, 60}, 0.24},
    {"business kind-2 Idaho, one price", 3, {16, 500, 2300, kTue, 11, 61}, 0.80},
    {"business kind-2 Georgia from 22 miles, day", 3, {16, 22, 1000, kTue, 9, 61}, 0.40},
    {"business kind-2 Georgia at 124 miles, day", 35, {16, 124, 1000, kTue, 9, 61}, 0.52},
    {"business kind-2 Georgia at 9999 miles, day", 43, {16, 9999, 1000, kTue, 9, 60}, 0.26},
    // Residential intrastate
    {"residential: Washington DC, 180 s", 3, {1, 25, 1015, kWed, 43, 180}, 0.60},
    {"residential kind-2: Alaska, 180 s", 3, {11, 25, 1015, kWed, 67, 180}, 0.60},
    {"residential: region 0, 180 s", 18, {1, 25, 1015, kWed, 0, 180}, 0.60},
    {"residential: region 51, 180 s", 27, {11, 25, 1015, kWed, 51, 180}, 0.60},
    {"residential Alabama, 25 miles", 3, {1, 25, 1015, kWed, 1, 180}, 0.54},
    {"residential kind-2 Alabama, 25 miles", 3, {11, 25, 1015, kWed, 1, 180}, 0.495},
    {"residential Alabama, Saturday night", 29, {1, 25, 2100, kSat, 1, 180}, 0.33},
    {"residential Alabama, Independence Day", 30, {1, 25, 1015, kJuly4, 1, 180}, 0.39},
    {"residential Alabama, 15 miles", 44, {1, 15, 1015, kWed, 1, 60}, 0.14},
    {"residential Alabama, 16 miles", 45, {1, 16, 1015, kWed, 1, 60}, 0.15},
    {"residential Arizona, 60 s", 3, {1, 5, 1015, kWed, 2, 60}, 0.24},
    {"residential Arizona, 61 s", 3, {1, 5, 1015, kWed, 2, 61}, 0.35},
    {"residential kind-2 Arizona, 61 s", 48, {11, 5, 1015, kWed, 2, 61}, 0.35},
    {"residential Georgia, 10 miles, 90 s: default price", 3, {1, 10, 1015, kWed, 9, 90}, 0.40},
    {"residential kind-2 Georgia, 21 miles: default price", 3, {11, 21, 1015, kWed, 9, 90}, 0.40},
    {"residential Georgia, 22 miles", 3, {1, 22, 1015, kWed, 9, 90}, 0.36},
    {"residential kind-2 Georgia, 22 miles, evening", 3, {11, 22, 1815, kWed, 9, 90}, 0.42},
    {"residential Maine, any distance", 3, {1, 9999, 2000, kWed, 19, 60}, 0.33},
    {"residential kind-2 Maine, night", 3, {11, 0, 300, kWed, 19, 60}, 0.21},
    {"residential New York, 9999 miles", 3, {1, 9999, 1015, kWed, 31, 120}, 0.50},
    {"residential kind-2 New York, 44 miles", 3, {11, 44, 1815, kWed, 31, 120}, 0.38},
    {"plan 11 for an AT&T user: as plan 3", 11, {1, 25, 1015, kWed, 1, 180}, 0.54},
    // International
    {"residential United Kingdom, 10:30", 3, {21, 0, 1030, kWed, UK, 185}, 4.56},
    {"residential United Kingdom, 20:00", 3, {21, 0, 2000, kWed, UK, 185}, 3.32},
    {"residential Finland, 10:30", 3, {21, 0, 1030, kWed, Finland, 185}, 6.77},
    {"Overseas One Rate, Thailand: not listed", 29, {21, 0, 1030, kWed, Thailand, 125}, 4.50},
    {"Overseas One Rate, United Kingdom, Sunday night", 29, {21, 0, 2330, kSun, UK, 125}, 0.36},
    {"residential United Kingdom, 1 s", 18, {21, 0, 1030, kWed, UK, 1}, 1.14},
    {"residential United Kingdom, 60 s", 30, {21, 0, 1030, kWed, UK, 60}, 1.14},
    {"residential United Kingdom, 61 s", 44, {21, 0, 1030, kWed, UK, 61}, 2.28},
    {"residential Guam: not listed", 3, {21, 0, 1030, kWed, Guam, 61}, 3.00},
    {"business Guam: not listed", 3, {23, 0, 1030, kWed, Guam, 61}, 3.00},
    {"Reach Out World Guam", 27, {21, 0, 1030, kSat, Guam, 61}, 1.60},
    {"Overseas One Rate Guam", 29, {21, 0, 1030, kWed, Guam, 61}, 1.68},
    {"business kind-4 Guam", 3, {27, 0, 1030, kWed, Guam, 61}, 6.14},
    {"residential kind-4 Guam, off-peak", 3, {25, 0, 2030, kWed, Guam, 61}, 3.95},
    {"residential Mexico City: not listed", 3, {21, 0, 1030, kWed, Mexico, 61}, 3.00},
    {"Reach Out World Mexico City: not listed", 27, {21, 0, 1030, kWed, Mexico, 61}, 3.00},
    {"Overseas One Rate Mexico City: not listed", 29, {21, 0, 1030, kWed, Mexico, 61}, 3.00},
    {"business Mexico City: not listed", 3, {23, 0, 1030, kWed, Mexico, 61}, 3.00},
    {"residential kind-4 Mexico City: not listed", 3, {25, 0, 1030, kWed, Mexico, 61}, 3.00},
    {"business kind-4 Mexico City: not listed", 3, {27, 0, 1030, kWed, Mexico, 61}, 3.00},
    {"Reach Out World Algeria, weekday 00:30", 27, {21, 0, 30, kWed, Algeria, 120}, 4.14},
    {"Reach Out World Algeria, weekday 12:00", 27, {21, 0, 1200, kWed, Algeria, 120}, 4.14},
    {"Reach Out World Algeria, weekday 01:00", 27, {21, 0, 100, kWed, Algeria, 120}, 2.74},
    {"Reach Out World Algeria, Saturday 12:00", 27, {21, 0, 1200, kSat, Algeria, 120}, 2.74},
    {"Reach Out World Algeria, Sunday 20:00", 27, {21, 0, 2000, kSun, Algeria, 120}, 2.74},
    {"Reach Out World Algeria, Christmas 01:00 as a weekday", 27, {21, 0, 100, kXmas, Algeria, 120}, 2.74},
    {"business India, 11:59", 3, {23, 0, 1159, kWed, India, 120}, 6.84},
    {"business India, 17:00", 35, {23, 0, 1700, kWed, India, 120}, 6.84},
    {"business kind-4 Egypt, evening", 3, {27, 0, 1300, kWed, Egypt, 60}, 26.74},
    {"business kind-4 Egypt, evening, 61 s", 43, {27, 0, 1300, kWed, Egypt, 61}, 28.49},
    {"business kind-4 Algeria, day, 61 s", 52, {27, 0, 1000, kWed, Algeria, 61}, 6.12},
    {"business kind-4 Philippines, night, 61 s", 70, {27, 0, 2300, kSat, 193, 61}, 3.74},
    {"residential kind-4 Philippines, off-peak, 61 s", 45, {25, 0, 1300, kWed, 193, 61}, 4.36},
    {"residential kind-4 France, peak, 61 s", 46, {25, 0, 600, kSun, 85, 61}, 2.98},
};
// clang-format on

TEST(AttTariffs, PublishedCasesThroughThePlans) {
    // Each case is a run of its own over a single record, so no cost carries over. Many cases come
    // in pairs around a limit: 924 miles cost 0.31 a minute and 925 miles 0.335, and 150 seconds
    // at 1200 miles are three started minutes, 3 * 0.335 = 1.005.
    for (const PlanCase& c : kPlanCases)
        EXPECT_NEAR(RatePlan(c.plan, c.call), c.cost, kTolerance) << c.what;
}

// Both expected costs are those kPlanCases lists for the same calls with increments of 60 and 60,
// so the two tests must change together.
TEST(AttTariffs, PlanQCountsInItsOwnIncrements) {
    // The catalogue's increments of plan 43 (30 and 6 seconds) leave every cost unchanged.
    EXPECT_NEAR(RatePlan(43, {10, 100, 1015, kWed, 1, 75}, 30, 6), 0.141, kTolerance);
    // The interstate cell of plan 43 holds the basic business tariff, not Plan Q's own, and must
    // be just as indifferent to the increments.
    EXPECT_NEAR(RatePlan(43, {9, 1200, 1015, kWed, 1, 150}, 30, 6), 1.005, kTolerance);
}

// Results the dispatcher would hide: negative markers and zero prices.
struct RawCase {
    // Unlike PlanCase this names a tariff instead of a plan, because the expected value is the
    // tariff's own result before any plan touches it.
    const char* what;
    const char* tariff;
    Call call;
    // Either a negative marker or 0.0. A marker is not a price and does not grow with the call:
    // business Mexico off-peak gives -5.59 for 30 seconds and for 600.
    double result;
};

// clang-format off
const RawCase kRawCases[] = {
    {"business Mexico off-peak, 30 s", "AttBasicBusMexico", {24, 0, 2000, kWed, Mexico, 30}, -5.59},
    {"business Mexico off-peak, 600 s", "AttBasicBusMexico", {24, 500, 2000, kWed, Mexico, 600}, -5.59},
    {"business Mexico, Saturday", "AttBasicBusMexico", {24, 0, 1200, kSat, Mexico, 120}, -5.59},
    {"business Mexico, Sunday 15:59", "AttBasicBusMexico", {24, 0, 1559, kSun, Mexico, 120}, -5.59},
    {"business India, 12:00", "AttBasicBusIntl", {23, 0, 1200, kWed, India, 300}, -7.0},
    {"business Nepal, 16:59", "AttBasicBusIntl", {23, 0, 1659, kWed, 171, 61}, -7.0},
    {"business kind-4 India, 12:00", "AttBasicBusKind4Intl", {27, 0, 1200, kWed, India, 300}, -7.0},
    {"business Georgia, 21 miles", "AttBasicBusIntrastate", {6, 21, 1000, kTue, 9, 90}, 0.0},
    {"business kind-2 Georgia, 15 miles", "AttBasicBusKind2Intrastate", {16, 15, 1000, kTue, 9, 90}, 0.0},
    {"business Washington, 292 miles, evening", "AttBasicBusIntrastate", {6, 292, 1800, kTue, 44, 61}, 0.0},
    {"business Washington, 9999 miles, evening", "AttBasicBusIntrastate", {6, 9999, 1800, kTue, 44, 61}, 0.0},
    {"residential Georgia, 10 miles", "AttBasicResIntrastate", {1, 10, 1015, kWed, 9, 90}, 0.0},
    {"residential kind-2 Georgia, 16 miles", "AttBasicResKind2Intrastate", {11, 16, 1015, kWed, 9, 90}, 0.0},
};
// clang-format on

TEST(AttTariffs, RawTariffResults) {
    // The same call can stand in both tables with different results. Business Georgia at 21 miles
    // for 90 seconds gives 0.0 here, while kPlanCases expects 0.40, because the post-rating rule
    // turns the zero into two started minutes at 0.20.
    for (const RawCase& c : kRawCases)
        EXPECT_NEAR(RateTariff(c.tariff, c.call), c.result, kTolerance) << c.what;
}

TEST(AttTariffs, NegativeMarkerIsTheRunError) {
    // An off-peak business call to Mexico adds nothing and becomes the run's error.
    CallRecord r[2] = {Record({24, 0, 2000, kWed, Mexico, 120}),
                       Record({6, 20, 1000, kTue, 1, 60})};
    // The failing call comes first, so the test also shows that the record after it is still
    // rated.
    int plan = 0;
    double cost = 0;
    // The marker of this call is -5.59, as in kRawCases. The run returns it as an integer with the
    // fraction cut off, hence -5 and not the nearest integer, -6.
    EXPECT_EQ(BrixHandler(RateOnePlan, PlanKindMaskAll, 3, 2, r, &plan, &cost), -5);
    // The cost of the second record alone: one minute of business Alabama at 20 miles. Had the
    // marker been added, the sum would be negative.
    EXPECT_NEAR(cost, 0.14, kTolerance);
}

// The rate data as the compiler resolves it: published pairs of partly open rows are kept,
// only the open pairs are filled, and filled rows keep the relations the tables state.
class AttResolvedData : public ::testing::Test {
protected:
    // Loads and resolves the tariff directory once for the whole suite. The tests share the result
    // and must only read it, since a change made by one would be seen by the next.
    static void SetUpTestSuite() {
        db_ = new tariffc::Database;
        tariffc::Diagnostics diag;
        tariffc::LoadDirectory(TARIFF_DATA_DIR, *db_, diag);
        // Resolving needs a complete load, so it is skipped after a load error; the assertion
        // below then reports the first message of whichever step failed.
        if (diag.errors == 0) tariffc::Resolve(*db_, diag);
        ASSERT_EQ(diag.errors, 0) << (diag.messages.empty() ? "" : diag.messages[0]);
    }
    // Pairs with the new in SetUpTestSuite. References and row pointers handed out by Rec and
    // RowOf point into this database and end with it.
    static void TearDownTestSuite() { delete db_; }

    // Finds a record by its first name; further names of the same record are not searched. An
    // unknown name is recorded as a failure and the first record is returned, because the function
    // must give back a valid reference and a fatal assertion cannot be used where a value is
    // returned.
    static const tariffc::Record& Rec(const char* name) {
        for (const tariffc::Record& r : db_->records)
            if (r.names[0] == name) return r;
        ADD_FAILURE() << "no record " << name;
        return db_->records.front();
    }
    // Finds a row by region key. An unknown key records a failure and gives null, so callers
    // assert on the pointer before using it.
    static const tariffc::Row* RowOf(const tariffc::Record& r, int key) {
        for (const tariffc::Row& w : r.rows)
            if (w.key == key) return &w;
        ADD_FAILURE() << "no key " << key << " in " << r.names[0];
        return nullptr;
    }

    static tariffc::Database* db_;
};
// Null until SetUpTestSuite runs, so Rec and RowOf may be called from the suite's tests but not
// from static initializers.
tariffc::Database* AttResolvedData::db_ = nullptr;

TEST_F(AttResolvedData, GeorgiaKeepsItsPublishedPairsAndFillsTheOthersInBounds) {
    using P = std::pair<double, double>;
    // No pair expected here has a negative price, so -1 cannot be confused with one.
    const P none{-1, -1};  // open: filled by the data tool
    // A published price of zero, which is not the same as an open pair: it must stay zero and must
    // not be marked as filled.
    const P zero{0, 0};
    // clang-format off
    struct Case {
        const char* tariff;
        // Applies to the filled pairs only; the published ones are compared with their exact
        // values.
        double high;                        // upper bound of the tariff's prices
        // The list may stop early: bands past its end count as open. The two residential tariffs
        // list three bands, so bands 3 to 10 must all be filled, while the business one spells out
        // all eleven.
        std::vector<std::vector<P>> bands;  // published pairs of bands 0.., day/evening/night
    } cases[] = {
        {"AttBasicResIntrastate",      0.78, {{zero, zero, zero}, {zero, zero, zero}, {{0.18, 0.18}, {0.16, 0.16}, {0.13, 0.13}}}},
        {"AttBasicResKind2Intrastate", 0.78, {{zero, zero, zero}, {zero, zero, zero}, {{0.27, 0.27}, {0.21, 0.21}, {0.18, 0.18}}}},
        {"AttBasicBusKind2Intrastate", 0.58, {{zero, zero, zero}, {zero, zero, zero}, {{0.20, 0.20}, none, none},
                                              {none, none, none}, {none, none, none}, {none, none, none}, {none, none, none},
                                              {{0.26, 0.26}, none, none}, {{0.26, 0.26}, none, none},
                                              {{0.26, 0.26}, none, none}, {{0.26, 0.26}, none, none}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Key 9 is Georgia.
        const tariffc::Row* w = RowOf(Rec(c.tariff), 9);
        ASSERT_NE(w, nullptr);
        // Fatal on purpose: with fewer bands the loop would pass without looking at the pairs that
        // were lost.
        ASSERT_EQ(w->bands.size(), 11u) << c.tariff;
        for (size_t b = 0; b < w->bands.size(); ++b)
            for (int col = 0; col < 3; ++col) {
                const tariffc::Pair& p = w->bands[b][col];
                // Picks the expected pair, or the open mark for a band the case does not list.
                P want = b < c.bands.size() ? c.bands[b][col] : none;
                if (want == none) {
                    EXPECT_TRUE(p.filled) << c.tariff << " band " << b << " column " << col;
                    // A filled price is an estimate by the data tool, so the test fixes no value,
                    // only the range from 0 to the tariff's upper bound.
                    EXPECT_GE(p.first, 0);
                    EXPECT_LE(p.first, c.high);
                    EXPECT_GE(p.additional, 0);
                    EXPECT_LE(p.additional, c.high);
                } else {
                    EXPECT_FALSE(p.filled) << c.tariff << " band " << b << " column " << col;
                    // Compared exactly, without kTolerance: a published price must come through
                    // loading and resolving as the very double its decimal text stands for.
                    EXPECT_EQ(P(p.first, p.additional), want) << c.tariff << " band " << b;
                }
            }
    }
}

// Checks two relations over the whole table: within a pair the first and the additional price
// differ, and from day to evening to night neither price rises. Rows holding a marker and the row
// of Egypt are exempt from the second.
TEST_F(AttResolvedData, BusinessKind4PairsDifferAndNeverRise) {
    const tariffc::Record& r = Rec("AttBasicBusKind4Intl");
    ASSERT_EQ(r.rows.size(), 93u);
    int filledRows = 0;
    for (const tariffc::Row& w : r.rows) {
        const auto& p = w.bands[0];
        // Adds 1 when the day pair is filled; the day column stands for the whole row.
        filledRows += p[0].filled;
        // India and key 171 have no evening price but a marker in that column, the same -7.00 that
        // kRawCases expects for both.
        const bool marked = w.key == India || w.key == 171;
        for (int col = 0; col < 3; ++col) {
            // The marker is stored in both halves of the pair, so the check for different prices
            // would fail on it.
            if (marked && col == 1) continue;  // the -7.00/-7.00 marker
            EXPECT_NE(p[col].first, p[col].additional) << "key " << w.key << " column " << col;
        }
        // A marker of -7.00 between two real prices would make the night price look like a rise.
        // Egypt's first evening minute alone costs 26.74 in kPlanCases.
        if (marked || w.key == Egypt) continue;
        // Starts at column 1, because every column is compared with the one to its left.
        for (int col = 1; col < 3; ++col) {
            EXPECT_LE(p[col].first, p[col - 1].first) << "key " << w.key;
            EXPECT_LE(p[col].additional, p[col - 1].additional) << "key " << w.key;
        }
    }
    // 81 of the 93 rows have a filled day pair, which leaves 12 with a published one. Publishing a
    // further row in the data changes this count.
    EXPECT_EQ(filledRows, 81);
}

// Residential kind-4 rows: Algeria to France in table order, Ireland and the United Arab
// Emirates have equal pairs; these seven have prices of their own; the other 54 hold the
// business kind-4 day and night pairs, whose prices differ.
const std::set<int> kResKind4EqualRows = {3,  5,  6,  13, 15, 17, 19, 23, 27,  28, 29,
                                          34, 35, 37, 41, 50, 52, 53, 57, 62,  63, 66,
                                          67, 74, 75, 76, 80, 83, 84, 85, 119, 251};
// Together with the set above this splits the 93 rows of the tariff: 32 with equal pairs, these 7,
// and the 54 that follow the business tariff. A key moved between groups changes the counts in the
// tests below.
const std::set<int> kResKind4OwnRows = {102, 117, 120, 193, 217, 232, 268};

TEST_F(AttResolvedData, ResidentialKind4HasThe32RowsOfEqualPairs) {
    // Guards the list itself: a key typed twice would vanish in the set and leave fewer than 32.
    ASSERT_EQ(kResKind4EqualRows.size(), 32u);
    const tariffc::Record& r = Rec("AttBasicResKind4Intl");
    ASSERT_EQ(r.rows.size(), 93u);
    std::set<int> found;
    for (const tariffc::Row& w : r.rows) {
        const auto& p = w.bands[0];
        // A row counts only when both its day pair and its second pair have equal halves; one
        // equal pair is not enough.
        if (p[0].first == p[0].additional && p[1].first == p[1].additional) found.insert(w.key);
    }
    // Comparing whole sets catches a listed row whose prices differ as well as an unlisted row
    // whose prices are equal.
    EXPECT_EQ(found, kResKind4EqualRows);
}

TEST_F(AttResolvedData, ResidentialKind4Holds54BusinessDayAndNightPairs) {
    const tariffc::Record& res = Rec("AttBasicResKind4Intl");
    const tariffc::Record& bus = Rec("AttBasicBusKind4Intl");
    int rows = 0;
    for (const tariffc::Row& w : res.rows) {
        // Skips the rows of the other two groups, so whatever remains must be a copy of the
        // business row with the same key.
        if (kResKind4EqualRows.count(w.key) || kResKind4OwnRows.count(w.key)) continue;
        ++rows;
        const tariffc::Row* b = RowOf(bus, w.key);
        ASSERT_NE(b, nullptr);
        // Maps a residential column to the business column it is taken from: column 1 here is
        // compared with column 2 there, so the business evening prices are passed over.
        const int source[2] = {0, 2};  // day; evening and night are the business night pair
        for (int col = 0; col < 2; ++col) {
            const tariffc::Pair& got = w.bands[0][col];
            const tariffc::Pair& want = b->bands[0][source[col]];
            // Exact equality is right here, because the values are copies and not results of
            // arithmetic.
            EXPECT_EQ(got.first, want.first) << "key " << w.key << " column " << col;
            EXPECT_EQ(got.additional, want.additional) << "key " << w.key << " column " << col;
            // The mark travels with the price: a pair taken from a filled business pair must count
            // as filled too.
            EXPECT_EQ(got.filled, want.filled) << "key " << w.key << " column " << col;
        }
    }
    // 93 rows less 32 and less 7. The count keeps the loop from passing because it skipped too
    // much.
    EXPECT_EQ(rows, 54);
}

// The cost of plan 11 when the user's own plan (MCI Basic) is not an AT&T plan.
double Plan11ForOtherUser(const Call& c) {
    CallRecord r = Record(c);
    int best = 0;
    double cost = 0;
    // Ranks all plans for a user of plan 2 and returns how many were ranked. The result positions
    // read below belong to this run, so no other run may come between.
    int count = BrixHandler(RateAllPlans, PlanKindMaskDefault, 2, 1, &r, &best, &cost);
    // Positions start at 1 and follow the ranking, not the plan number, so plan 11 has to be
    // searched for.
    for (int position = 1; position <= count; ++position) {
        PlanResultSummary s{};
        if (KqGetResults(position, &s) == 0 && s.plan == 11) return s.total;
    }
    // The 0 returned after this matches no expected cost, so the caller's comparison fails as
    // well.
    ADD_FAILURE() << "plan 11 not ranked";
    return 0;
}

// The surcharge is 1.30 a call, whatever its length: the same calls cost 0.54, 0.42, 1.005 and
// 4.56 without it in kPlanCases, and 0.54 + 1.30 = 1.84.
TEST(AttTariffs, CarrierSurchargeForOtherCarriersUsers) {
    EXPECT_NEAR(Plan11ForOtherUser({1, 25, 1015, kWed, 1, 180}), 1.84, kTolerance);
    EXPECT_NEAR(Plan11ForOtherUser({6, 20, 1000, kTue, 1, 150}), 1.72, kTolerance);
    EXPECT_NEAR(Plan11ForOtherUser({9, 1200, 1015, kWed, 1, 150}), 2.305, kTolerance);
    EXPECT_NEAR(Plan11ForOtherUser({21, 0, 1030, kWed, UK, 185}), 5.86, kTolerance);
}

// The tariff of every (plan, rate class) cell of the AT&T plans; "" is an empty cell,
// "variant" one of the engine's own variants.
std::map<int, std::map<int, std::string>> ExpectedCells() {
    // The cells of plan 3, from which the other plans are built. Rate classes not listed, such as
    // 2, 3, 7 and 8, are empty cells.
    const std::map<int, std::string> basic = {{1, "AttBasicResIntrastate"},
                                              {4, "AttBasicResInterstate"},
                                              {5, "AttBasicResCanada"},
                                              {6, "AttBasicBusIntrastate"},
                                              {9, "AttBasicBusInterstate"},
                                              {10, "AttBasicBusCanada"},
                                              {11, "AttBasicResKind2Intrastate"},
                                              {14, "AttBasicResKind2Interstate"},
                                              {15, "AttBasicResKind2Canada"},
                                              {16, "AttBasicBusKind2Intrastate"},
                                              {19, "AttBasicBusKind2Interstate"},
                                              {20, "AttBasicBusKind2Canada"},
                                              {21, "AttBasicResIntl"},
                                              {22, "AttBasicResMexico"},
                                              {23, "AttBasicBusIntl"},
                                              {24, "AttBasicBusMexico"},
                                              {25, "AttBasicResKind4Intl"},
                                              {26, "AttBasicResKind4Mexico"},
                                              {27, "AttBasicBusKind4Intl"},
                                              {28, "AttBasicBusKind4Mexico"}};
    // Copies the basic tariffs of the given classes. at() throws for a class that basic does not
    // list, so a mistyped class cannot turn into an empty name.
    auto pick = [&](std::initializer_list<int> classes) {
        std::map<int, std::string> m;
        for (int c : classes) m[c] = basic.at(c);
        return m;
    };
    std::map<int, std::map<int, std::string>> cells;
    cells[3] = basic;
    cells[11] = basic;  // the surcharge variant, which adds nothing for an AT&T user
    for (int p : {18, 27, 29, 30, 44, 45, 46, 47, 48})
        cells[p] = pick({1, 4, 5, 11, 14, 15, 21, 22, 25, 26});
    // The business plans hold the ten business classes, the loop before this the ten residential
    // ones; plan 3 has both.
    for (int p : {35, 43, 52, 70}) cells[p] = pick({6, 9, 10, 16, 19, 20, 23, 24, 27, 28});
    // The single cells must be set after the loops above, since those assign whole rows and would
    // wipe them out.
    cells[18][4] = "AttOneRateResInterstate";
    cells[27][5] = "AttReachOutWorldResCanada";
    cells[27][21] = "AttReachOutWorldResIntl";
    cells[29][5] = "AttOverseasOneRateResCanada";
    cells[29][21] = "AttOverseasOneRateResIntl";
    cells[30][4] = "AttSimpleRateResInterstate";
    cells[35][9] = "AttCustomNetBusInterstate";
    cells[43][10] = "AttPlanQBusCanada";
    // Thirteen cells rated by the engine's own functions; they replace basic tariffs that pick put
    // there.
    for (auto [p, c] : std::vector<std::pair<int, int>>{{44, 4},
                                                        {46, 1},
                                                        {46, 4},
                                                        {46, 11},
                                                        {46, 14},
                                                        {47, 1},
                                                        {47, 4},
                                                        {47, 11},
                                                        {47, 14},
                                                        {48, 1},
                                                        {48, 4},
                                                        {52, 9},
                                                        {70, 9}})
        cells[p][c] = "variant";
    return cells;
}

TEST(AttTariffs, EveryCellRatesWithItsTariff) {
    const auto cells = ExpectedCells();
    int tariffCells = 0;
    for (const auto& [plan, byClass] : cells) {
        for (int rateClass = 1; rateClass <= 28; ++rateClass) {
            // The region has to suit the class, or the tariff would have no row for it: Mexico for
            // the four Mexico classes, the United Kingdom for the other classes above 20, Alabama
            // for the rest.
            int region = rateClass == 22 || rateClass == 24 || rateClass == 26 || rateClass == 28
                             ? Mexico
                         : rateClass > 20 ? UK
                                          : 1;
            Call probe{rateClass, 100, 1000, kWed, region, 120};
            CallRecord r = Record(probe);
            int outPlan = 0;
            double cost = 0;
            int rc = BrixHandler(RateOnePlan, PlanKindMaskAll, plan, 1, &r, &outPlan, &cost);
            auto it = byClass.find(rateClass);
            if (it == byClass.end()) {
                // An empty cell must end in the zero-cost error and not in the default price,
                // which is what tells it from a tariff that lacks the region.
                EXPECT_EQ(rc, RateErrZeroCost)
                    << "cell " << plan << ":" << rateClass << " should be empty";
                continue;
            }
            ASSERT_EQ(rc, 1) << "cell " << plan << ":" << rateClass;
            EXPECT_GT(cost, 0) << "cell " << plan << ":" << rateClass;
            // A variant has no tariff name to compare with, so a positive cost is all that is
            // asked of it.
            if (it->second == "variant") continue;
            // Plan 11 repeats the tariffs of plan 3 and is left out of the count.
            if (plan != 11) ++tariffCells;
            // The user's own plan is the rated one, so the cost carries no surcharge and must
            // equal the tariff rated directly by name.
            EXPECT_NEAR(cost, RateTariff(it->second.c_str(), probe), kTolerance)
                << "cell " << plan << ":" << rateClass << " should hold " << it->second;
        }
    }
    // Plan 3 has 20 cells and the nine residential and four business plans 10 each, together 150;
    // less the 13 variant cells that is 137.
    EXPECT_EQ(tariffCells, 137);
}

// EveryCellRatesWithItsTariff recognises a tariff by its price alone, so two tariffs that cost the
// same for its probe could be swapped without notice.
TEST(AttTariffs, CellsOfDifferentTariffsTellThemApart) {
    // The probe of the test above must separate the tariffs that share a rate class.
    Call day{4, 100, 1000, kWed, 1, 120};
    std::set<double> interstate;
    for (const char* t :
         {"AttBasicResInterstate", "AttOneRateResInterstate", "AttSimpleRateResInterstate"})
        interstate.insert(RateTariff(t, day));
    // Equal prices fall together in a set, so a size of 3 means that all three tariffs differ.
    EXPECT_EQ(interstate.size(), 3u);
    std::set<double> canada;
    for (const char* t :
         {"AttBasicResCanada", "AttReachOutWorldResCanada", "AttOverseasOneRateResCanada"})
        canada.insert(RateTariff(t, {5, 100, 1000, kWed, 1, 120}));
    EXPECT_EQ(canada.size(), 3u);
    std::set<double> intl;
    for (const char* t :
         {"AttBasicResIntl", "AttReachOutWorldResIntl", "AttOverseasOneRateResIntl"})
        intl.insert(RateTariff(t, {21, 0, 1000, kWed, UK, 120}));
    EXPECT_EQ(intl.size(), 3u);
    // Where two tariffs share a class a direct comparison is enough: Plan Q and CustomNet against
    // the basic business tariffs.
    EXPECT_NE(RateTariff("AttBasicBusCanada", {10, 100, 1000, kWed, 1, 120}),
              RateTariff("AttPlanQBusCanada", {10, 100, 1000, kWed, 1, 120}));
    EXPECT_NE(RateTariff("AttBasicBusInterstate", {9, 100, 1000, kWed, 1, 120}),
              RateTariff("AttCustomNetBusInterstate", {9, 100, 1000, kWed, 1, 120}));
}

}  // namespace
