// The Sprint rate data (engine/tariffs/sprint.txt): the published worked examples rated
// through the engine, the raw tariff results that the post-rating rule would hide, and the
// (plan, rate class) cells that the Sprint records fill.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "brix.h"
#include "tariffdata.h"
#include "tariffsupport.h"

namespace {

// Absorbs binary rounding of decimal prices, yet stays a thousand times below the smallest
// non-zero cost expected here, 0.000001 for the Free Friday call, so that value still cannot pass
// as 0.
constexpr double kTolerance = 1e-9;

// Time is hour and minute in one number (1659 is 16:59), date is month and day (312 is 12 March),
// duration is in seconds. rateClass counts from 1 here, unlike the class index that BrixRateTariff
// takes.
CallRecord Record(int plan, int rateClass, int miles, int time, int date, int year, int region,
                  int duration) {
    // The increments belong to the plan, so expected costs depend on it. Under plan 13, 60 s cost
    // 0.28 and 61 s cost 0.308, one more step of 6 s at a tenth of the minute price; under plan 1
    // the extra second costs a whole minute.
    auto [first, next] = tariff_test::Increments(plan);
    return CallRecord{rateClass, miles, miles, time, date, year, region, first, next, duration};
}

// One call under one plan (mode 1: the user is on that plan, so no surcharge applies).
struct PlanCase {
    const char* what;
    // region depends on the rate class: a state number for intrastate classes (1 is AL, 9 is GA in
    // classes 1, 6, 11 and 16), a country number from class 21 on (156 is Mexico). Interstate and
    // Canada rows leave it at 1.
    int plan, rateClass, miles, time, date, year, region, duration;
    // Cost of the whole call, not a price per minute. Where the tables hold no price, it is the
    // engine's default: region 9 below 22 miles costs 0.40 for 61 s and 0.60 for 150 s, that is
    // 0.20 per started minute.
    double cost;
};

// Dates: 12 Mar 1997 and 11 Mar 1998 are Wednesdays, 14 Mar 1997 a Friday, 15 Mar 1997 and
// 14 Mar 1998 Saturdays, 16 Mar 1997 and 15 Mar 1998 Sundays; 4 Jul 1997 is a Friday.
const PlanCase kPlanCases[] = {
    // Interstate and Canada
    {"res interstate 0 mi, first band", 1, 4, 0, 1000, 312, 1997, 1, 60, 0.26},
    {"res interstate 21 mi, first band", 1, 4, 21, 1000, 312, 1997, 1, 60, 0.26},
    {"res interstate 22 mi", 1, 4, 22, 1000, 312, 1997, 1, 60, 0.28},
    {"res interstate 9998 mi day", 1, 4, 9998, 1000, 312, 1997, 1, 60, 0.37},
    {"res interstate 9998 mi evening", 1, 4, 9998, 2000, 312, 1997, 1, 60, 0.30},
    {"res interstate 9998 mi night", 1, 4, 9998, 200, 312, 1997, 1, 60, 0.22},
    {"res interstate 9999 mi day", 1, 4, 9999, 1000, 312, 1997, 1, 60, 0.42},
    {"res interstate 9999 mi evening", 1, 4, 9999, 2000, 312, 1997, 1, 60, 0.32},
    {"res interstate 20000 mi night", 1, 4, 20000, 200, 312, 1997, 1, 60, 0.24},
    {"res interstate evening 60 s", 1, 4, 100, 2000, 312, 1997, 1, 60, 0.17},
    {"res interstate evening 61 s", 1, 4, 100, 2000, 312, 1997, 1, 61, 0.34},
    {"res interstate evening 120 s", 1, 4, 100, 2000, 312, 1997, 1, 120, 0.34},
    {"res interstate evening 121 s", 1, 4, 100, 2000, 312, 1997, 1, 121, 0.51},
    {"res interstate split at 17:00", 1, 4, 100, 1659, 312, 1997, 1, 300, 0.79},
    {"res interstate 4 Jul: holiday, evening column", 1, 4, 100, 1000, 704, 1997, 1, 60, 0.17},
    {"The MOST 60 s", 13, 4, 100, 1000, 312, 1997, 1, 60, 0.28},
    {"The MOST 61 s, one 6 s step", 13, 4, 100, 1000, 312, 1997, 1, 61, 0.308},
    {"The MOST 120 s, ten steps", 13, 4, 100, 1000, 312, 1997, 1, 120, 0.56},
    {"The MOST 125 s, eleven steps", 13, 4, 100, 1000, 312, 1997, 1, 125, 0.588},
    {"The MOST 61 s at 18:59, tail of 1 s", 13, 4, 100, 1859, 312, 1997, 1, 61, 0.28},
    {"The MOST International shares it", 55, 4, 100, 1000, 312, 1997, 1, 60, 0.28},
    {"The MOST 4 Jul: an ordinary Friday", 13, 4, 100, 1000, 704, 1997, 1, 60, 0.28},
    {"bus interstate row of 430 evening", 1, 9, 500, 2000, 312, 1997, 1, 60, 0.185},
    {"bus kind-2 interstate row of 70", 1, 19, 100, 1000, 312, 1997, 1, 120, 0.70},
    {"Canada 5000 mi day", 1, 5, 5000, 1000, 312, 1997, 1, 60, 0.73},
    {"Canada 6000 mi day", 1, 10, 6000, 1000, 312, 1997, 1, 60, 0.77},
    {"Sense res Canada 0 mi day", 17, 5, 0, 1000, 312, 1997, 1, 60, 0.45},
    {"Sense res Canada 9999 mi day", 54, 5, 9999, 1000, 312, 1997, 1, 60, 0.45},
    {"Sense res Canada 700 mi night", 73, 5, 700, 2000, 312, 1997, 1, 60, 0.15},
    // Flat-rate interstate
    {"Sense bus 0 mi", 17, 9, 0, 1000, 312, 1997, 1, 60, 0.22},
    {"Sense bus 1000 mi", 17, 9, 1000, 1000, 312, 1997, 1, 60, 0.22},
    {"Sense bus 20000 mi", 17, 9, 20000, 1000, 312, 1997, 1, 60, 0.22},
    {"Sense bus weekday evening", 17, 9, 100, 2000, 312, 1997, 1, 60, 0.10},
    {"Sense bus Saturday", 17, 9, 100, 1000, 315, 1997, 1, 60, 0.10},
    {"Sense bus Sunday 17:00", 17, 9, 100, 1700, 316, 1997, 1, 60, 0.22},
    {"Sense bus holiday night hour", 17, 9, 100, 300, 704, 1997, 1, 60, 0.22},
    {"Sense bus holiday evening hour", 17, 9, 100, 2000, 704, 1997, 1, 60, 0.22},
    {"Sense res 4 Jul day", 17, 4, 100, 1000, 704, 1997, 1, 60, 0.25},
    {"Sense res 4 Jul evening", 54, 4, 100, 2000, 704, 1997, 1, 60, 0.10},
    {"Sense res kind 2", 73, 14, 100, 1000, 312, 1997, 1, 60, 0.25},
    {"Sense res split at 19:00", 17, 4, 100, 1858, 312, 1997, 1, 300, 0.70},
    {"Clarity 60 s", 41, 9, 100, 1000, 312, 1997, 1, 60, 0.364},
    {"Clarity 61 s", 41, 9, 100, 1000, 312, 1997, 1, 61, 0.37},
    {"Clarity 120 s", 41, 9, 100, 1000, 312, 1997, 1, 120, 0.424},
    {"Clarity evening 60 s", 41, 9, 100, 2000, 312, 1997, 1, 60, 0.232},
    {"Clarity evening 120 s", 41, 9, 100, 2000, 312, 1997, 1, 120, 0.272},
    {"Clarity 120 s at 18:59", 41, 9, 100, 1859, 312, 1997, 1, 120, 0.364},
    {"Free Friday on a Friday", 75, 9, 100, 1000, 314, 1997, 1, 60, 0.000001},
    {"Free Friday on a Wednesday", 75, 9, 100, 1000, 312, 1997, 1, 60, 0.22},
    // Mexico
    {"Mexico 60 s day", 1, 22, 0, 1000, 312, 1997, 156, 60, 1.27},
    {"Mexico 61 s day", 1, 22, 0, 1000, 312, 1997, 156, 61, 2.54},
    {"Mexico 60 s night", 1, 24, 0, 2200, 312, 1997, 156, 60, 0.86},
    {"Mexico kind 4, 120 s", 1, 26, 0, 1000, 312, 1997, 156, 120, 2.58},
    {"Mexico 54 mi", 1, 22, 54, 1000, 312, 1997, 156, 60, 1.29},
    {"Mexico 55 mi", 1, 22, 55, 1000, 312, 1997, 156, 60, 1.36},
    {"Mexico 3000 mi", 1, 22, 3000, 1000, 312, 1997, 156, 60, 1.67},
    {"Mexico 20000 mi", 75, 24, 20000, 1000, 312, 1997, 156, 60, 1.67},
    {"Mexico record, another country", 1, 22, 0, 1000, 312, 1997, 3, 61, 3.00},
    {"Mexico no split at 19:00", 13, 22, 0, 1859, 312, 1997, 156, 300, 6.35},
    {"Mexico 4 Jul: an ordinary Friday", 1, 22, 0, 1000, 704, 1997, 156, 60, 1.27},
    {"Sense International Mexico day", 54, 22, 0, 1000, 312, 1997, 156, 61, 0.80},
    {"Sense International Mexico night", 54, 22, 0, 2000, 312, 1997, 156, 61, 0.50},
    {"Sense International Mexico, no keys", 54, 22, 0, 1000, 312, 1997, 3, 61, 0.80},
    // Residential intrastate and the Sense business tables
    {"res intrastate DC", 1, 1, 10, 1000, 311, 1998, 43, 61, 0.40},
    {"res intrastate Alaska", 1, 1, 10, 1000, 311, 1998, 67, 61, 0.40},
    {"res intrastate a province", 1, 1, 10, 1000, 311, 1998, 60, 61, 0.40},
    {"Sense bus intrastate DC", 17, 6, 10, 1000, 311, 1998, 43, 61, 0.40},
    {"Sense bus kind-2 intrastate Alaska", 17, 16, 10, 1000, 311, 1998, 67, 61, 0.40},
    {"res intrastate AL 15 mi", 1, 1, 15, 1000, 311, 1998, 1, 60, 0.14},
    {"res intrastate AL 16 mi", 1, 1, 16, 1000, 311, 1998, 1, 60, 0.15},
    {"res intrastate AL 100 mi 45 s", 1, 1, 100, 1000, 311, 1998, 1, 45, 0.17},
    {"Sense bus intrastate AL 45 s", 17, 6, 100, 1000, 311, 1998, 1, 45, 0.22},
    {"res intrastate HI 0 mi", 1, 1, 0, 1000, 311, 1998, 50, 60, 0.26},
    {"res intrastate HI 5000 mi", 1, 1, 5000, 1000, 311, 1998, 50, 60, 0.26},
    {"Sense bus intrastate has no HI row", 17, 6, 100, 1000, 311, 1998, 50, 61, 0.40},
    {"res intrastate GA below 22 mi: default", 1, 1, 21, 1000, 311, 1998, 9, 61, 0.40},
    {"res intrastate RI 0 mi", 1, 1, 0, 1000, 311, 1998, 49, 60, 0.15},
    {"res intrastate RI 9998 mi", 1, 1, 9998, 1000, 311, 1998, 49, 60, 0.15},
    {"res intrastate RI 9999 mi", 1, 1, 9999, 1000, 311, 1998, 49, 60, 0.32},
    {"Sense bus kind 2 SD 3 min", 17, 16, 100, 1000, 311, 1998, 37, 180, 0.90},
    {"Sense bus kind 2 RI 3 min", 75, 16, 100, 1000, 311, 1998, 49, 180, 0.90},
    {"Sense bus kind 2 AL 3 min", 17, 16, 100, 1000, 311, 1998, 1, 180, 0.60},
    {"Sense columns: Saturday 10:00", 17, 6, 100, 1000, 314, 1998, 1, 60, 0.14},
    {"Sense columns: weekday 10:00", 17, 6, 100, 1000, 311, 1998, 1, 60, 0.22},
    {"Sense columns: weekday 19:00", 17, 6, 100, 1900, 311, 1998, 1, 60, 0.14},
    {"Sense columns: Sunday 17:00", 17, 6, 100, 1700, 315, 1998, 1, 60, 0.22},
    {"Sense columns: Sunday 10:00", 75, 6, 100, 1000, 315, 1998, 1, 60, 0.14},
    {"Sense columns: holiday 3:00", 17, 6, 100, 300, 704, 1998, 1, 60, 0.22},
    {"res intrastate holiday: evening column", 1, 1, 100, 1000, 704, 1998, 1, 60, 0.14},
    {"Sense bus split at 19:00", 17, 6, 100, 1855, 311, 1998, 1, 600, 1.66},
    // Business intrastate (5 Mar 1997 is a Wednesday, 20 Jan 1997 a holiday)
    {"bus intrastate AL 15 mi 180 s", 1, 6, 15, 1000, 305, 1997, 1, 180, 0.45},
    {"bus kind-2 intrastate AL 15 mi 180 s", 1, 16, 15, 1000, 305, 1997, 1, 180, 0.45},
    {"bus intrastate AL 16 mi 180 s", 41, 6, 16, 1000, 305, 1997, 1, 180, 0.51},
    {"bus intrastate AL split at 17:00", 1, 6, 15, 1658, 305, 1997, 1, 300, 0.54},
    {"bus kind-2 intrastate AL split at 17:00", 1, 16, 15, 1658, 305, 1997, 1, 300, 0.52},
    {"bus intrastate AL holiday", 49, 6, 15, 1000, 120, 1997, 1, 60, 0.12},
    {"bus intrastate DC", 1, 6, 15, 1000, 305, 1997, 43, 150, 0.60},
    {"bus kind-2 intrastate Alaska", 1, 16, 15, 1000, 305, 1997, 67, 150, 0.60},
    {"bus kind-2 intrastate has no HI row", 1, 16, 15, 1000, 305, 1997, 50, 150, 0.60},
    {"bus intrastate HI", 1, 6, 15, 1000, 305, 1997, 50, 150, 0.698},
    {"bus intrastate GA 21 mi: default", 1, 6, 21, 1000, 305, 1997, 9, 150, 0.60},
    {"bus intrastate GA 22 mi", 1, 6, 22, 1000, 305, 1997, 9, 150, 0.54},
    {"bus intrastate CA 25 mi evening", 1, 6, 25, 2000, 305, 1997, 4, 61, 0.19},
    {"bus kind-2 intrastate CA 400 mi night", 1, 16, 400, 200, 305, 1997, 4, 120, 0.26},
    // Nebraska's unordered list 20 35 55 124 9999 292 9999 and its published day pairs
    {"bus intrastate NE 30 mi day", 1, 6, 30, 1000, 305, 1997, 48, 60, 0.16},
    {"bus intrastate NE 5000 mi day: band from 124", 1, 6, 5000, 1000, 305, 1997, 48, 120, 0.38},
    {"bus intrastate NE 9999 mi day: no price, default", 1, 6, 9999, 1000, 305, 1997, 48, 61, 0.40},
    // Residential intrastate, second number kind
    {"res kind 2 AL 50 mi 60 s", 1, 11, 50, 1000, 312, 1997, 1, 60, 0.19},
    {"res kind 2 AL 50 mi 61 s", 1, 11, 50, 1000, 312, 1997, 1, 61, 0.38},
    {"res kind 2 same under The MOST", 13, 11, 50, 1000, 312, 1997, 1, 61, 0.38},
    {"res kind 2 AL split at 17:00", 1, 11, 50, 1658, 312, 1997, 1, 300, 0.66},
    {"res kind 2 AL 23:30 one hour, no split", 1, 11, 50, 2330, 312, 1997, 1, 3600, 6.60},
    {"res kind 2 AL 4 Jul", 1, 11, 50, 1000, 704, 1997, 1, 61, 0.28},
    {"res kind 2 AL 3 Jul", 1, 11, 50, 1000, 703, 1997, 1, 61, 0.38},
    {"res kind 2 DC 61 s", 1, 11, 5, 1000, 312, 1997, 43, 61, 0.40},
    {"res kind 2 Alaska 125 s", 1, 11, 5000, 2000, 312, 1997, 67, 125, 0.60},
    {"res kind 2 GA 22 mi", 1, 11, 22, 1000, 312, 1997, 9, 60, 0.27},
    {"res kind 2 GA 21 mi: default", 1, 11, 21, 1000, 312, 1997, 9, 60, 0.20},
    {"res kind 2 MO 13 mi", 1, 11, 13, 1000, 312, 1997, 22, 60, 0.126},
    {"res kind 2 MO 14 mi", 1, 11, 14, 1000, 312, 1997, 22, 60, 0.172},
    {"res kind 2 AL 0 mi", 1, 11, 0, 1000, 312, 1997, 1, 60, 0.15},
    {"res kind 2 AL 9998 mi night", 1, 11, 9998, 200, 312, 1997, 1, 60, 0.13},
    {"res kind 2 AL 9999 mi night", 1, 11, 9999, 200, 312, 1997, 1, 60, 0.137},
    {"res kind 2 RI 0 mi", 1, 11, 0, 1000, 312, 1997, 49, 60, 0.35},
    {"res kind 2 RI 9999 mi", 1, 11, 9999, 1000, 312, 1997, 49, 60, 0.35},
    {"res kind 2 HI Saturday 90 s", 1, 11, 300, 1200, 315, 1997, 50, 90, 0.18},
    {"res kind 2 IL 150 mi night: additional above first", 1, 11, 150, 200, 312, 1997, 12, 120,
     0.27},
    // International
    {"intl country 3 60 s", 1, 21, 0, 1000, 312, 1997, 3, 60, 2.38},
    {"intl country 3 61 s", 1, 21, 0, 1000, 312, 1997, 3, 61, 4.76},
    {"intl country 3 one hour", 1, 21, 0, 1000, 312, 1997, 3, 3600, 2.38 + 59 * 2.38},
    {"intl 5:59 night", 1, 21, 0, 559, 312, 1997, 3, 60, 1.95},
    {"intl 6:00 day", 1, 21, 0, 600, 312, 1997, 3, 60, 2.38},
    {"intl 11:59 day", 1, 21, 0, 1159, 312, 1997, 3, 60, 2.38},
    {"intl 12:00 evening", 1, 21, 0, 1200, 312, 1997, 3, 60, 2.38},
    {"intl 16:59 evening", 1, 21, 0, 1659, 312, 1997, 3, 60, 2.38},
    {"intl 17:00 night", 1, 21, 0, 1700, 312, 1997, 3, 60, 1.95},
    {"intl 11:30 two hours, no split", 1, 21, 0, 1130, 312, 1997, 3, 7200, 2.38 * 120},
    {"intl Saturday", 13, 21, 0, 1000, 315, 1997, 3, 60, 2.38},
    {"intl Sunday night", 17, 21, 0, 2000, 316, 1997, 3, 60, 1.95},
    {"intl holiday", 71, 21, 0, 1000, 704, 1997, 3, 60, 2.38},
    {"intl Guam has no key", 1, 21, 0, 1000, 312, 1997, 100, 90, 3.00},
    {"intl kind 4 Guam", 1, 25, 0, 1300, 312, 1997, 100, 90, 4.61},
    {"intl kind 4 Zimbabwe 13:00", 1, 25, 0, 1300, 312, 1997, 268, 61, 4.18},
    {"intl kind 4 Zimbabwe 9:00", 28, 25, 0, 900, 312, 1997, 268, 61, 4.30},
    {"The Most Intl 6:00", 55, 21, 0, 600, 312, 1997, 3, 60, 2.47},
    {"The Most Intl 11:59", 55, 21, 0, 1159, 312, 1997, 3, 60, 2.47},
    {"The Most Intl 5:59", 55, 21, 0, 559, 312, 1997, 3, 60, 1.62},
    {"The Most Intl 12:00", 55, 21, 0, 1200, 312, 1997, 3, 60, 1.62},
    {"The Most Intl 23:59", 55, 21, 0, 2359, 312, 1997, 3, 60, 1.62},
    {"The Most Intl 61 s", 55, 21, 0, 1000, 312, 1997, 3, 61, 4.94},
    {"The Most Intl 11:50 half an hour", 55, 21, 0, 1150, 312, 1997, 3, 1800, 2.47 * 30},
    {"The Most Intl Saturday", 55, 21, 0, 1000, 315, 1997, 3, 60, 2.47},
    {"The Most Intl holiday", 55, 21, 0, 1000, 704, 1997, 3, 60, 2.47},
    {"Sense Intl UK day", 54, 21, 0, 1000, 312, 1997, 252, 61, 2.90},
    {"Sense Intl UK evening", 54, 21, 0, 2000, 312, 1997, 252, 61, 1.60},
    {"World UK day", 28, 21, 0, 1000, 312, 1997, 252, 61, 1.48},
    {"World UK Sunday night", 28, 21, 0, 300, 316, 1997, 252, 61, 1.48},
    {"World country without a key", 28, 21, 0, 1000, 312, 1997, 3, 61, 3.00},
    // The plan "Sprint" with the user on Sprint: no surcharge
    {"Sprint, user on Sprint", 9, 4, 100, 2000, 312, 1997, 1, 60, 0.17},
    {"Sprint intl, user on Sprint", 9, 21, 0, 1000, 312, 1997, 3, 60, 2.38},
};

TEST(SprintTariffs, PublishedExamplesUnderTheirPlans) {
    // After a period boundary, the rest of a call is charged only for its steps beyond another 60
    // s. "Sense bus split at 19:00" starts at 18:55 and lasts 600 s: 5 minutes at 0.22 are 1.10,
    // the remaining 300 s count as 4 steps at 0.14, or 0.56, together 1.66. Rows marked "no split"
    // keep the starting price throughout: 300 s at 1.27 a minute are 6.35.
    for (const PlanCase& c : kPlanCases) {
        SCOPED_TRACE(c.what);
        CallRecord r =
            Record(c.plan, c.rateClass, c.miles, c.time, c.date, c.year, c.region, c.duration);
        // No row has plan 0 or cost -1, so a handler that returned 1 without writing its outputs
        // would fail the checks below.
        int plan = 0;
        double cost = -1;
        // Refusals such as RateErrYearNotRated come back through the same return value, so it is
        // compared with exactly 1.
        EXPECT_EQ(BrixHandler(RateOnePlan, PlanKindMaskAll, c.plan, 1, &r, &plan, &cost), 1);
        EXPECT_EQ(plan, c.plan);
        EXPECT_NEAR(cost, c.cost, kTolerance);
    }
}

// Raw results of a named tariff, where the engine's rules around it would hide them.
struct TariffCase {
    const char* tariff;
    // next is given by the row, since no plan takes part that could supply it. Two rows for the
    // same 61 s call differ only in next, 60 and 6, and expect the same 0.28.
    int rateClass, miles, time, date, year, region, next, duration;
    // 0.0 means that the table holds no price for the call, -112.0 that the year has no calendar;
    // the other values are costs.
    double result;
};

// Some rows repeat calls of kPlanCases to show what lies beneath them: class 1 in region 9 at 21
// miles for 61 s gives 0.0 here and 0.40 there, after the default has replaced the zero.
const TariffCase kTariffCases[] = {
    {"SprintBasicResIntrastate", 1, 21, 1000, 311, 1998, 9, 60, 61, 0.0},     // GA band 0
    {"SprintBasicResIntrastate", 1, 9999, 200, 311, 1998, 42, 60, 61, 0.0},   // VT night, 9999 mi
    {"SprintBasicResIntrastate", 1, 9999, 1000, 311, 1998, 47, 60, 61, 0.0},  // WY day, 9999 mi
    {"SprintBasicBusIntrastate", 6, 21, 1000, 305, 1997, 9, 60, 150, 0.0},
    {"SprintBasicBusKind2Intrastate", 16, 0, 1000, 305, 1997, 9, 60, 150, 0.0},
    {"SprintBasicResKind2Intrastate", 11, 21, 1000, 312, 1997, 9, 60, 60, 0.0},
    {"SprintBasicBusIntrastate", 6, 9999, 1000, 305, 1997, 48, 60, 61, 0.0},  // NE day, 9999 mi
    // a year without a calendar, before any row is looked up
    {"SprintBasicBusIntrastate", 6, 15, 1000, 305, 1999, 1, 60, 60, -112.0},
    {"SprintBasicBusKind2Intrastate", 16, 15, 1000, 305, 1999, 43, 60, 60, -112.0},
    {"SprintBasicResInterstate", 4, 100, 1000, 312, 1996, 1, 60, 60, -112.0},
    {"SprintWorldResIntl", 21, 0, 1000, 312, 1999, 3, 60, 60, -112.0},
    // the step count is held at 0 before the increment factor: any next increment
    {"SprintMostResInterstate", 4, 100, 1859, 312, 1997, 1, 60, 61, 0.28},
    {"SprintMostResInterstate", 4, 100, 1859, 312, 1997, 1, 6, 61, 0.28},
    {"SprintClarityBusInterstate", 9, 100, 1859, 312, 1997, 1, 60, 120, 0.364},
    // names of one record
    {"SprintBasicResKind2Canada", 15, 100, 1000, 312, 1997, 1, 60, 60, 0.38},
    {"SprintBasicResKind4Mexico", 26, 0, 1000, 312, 1997, 156, 60, 60, 1.34},
    {"SprintSenseResKind2Interstate", 14, 100, 1000, 312, 1997, 1, 60, 60, 0.25},
};

TEST(SprintTariffs, RawTariffResults) {
    for (const TariffCase& c : kTariffCases) {
        SCOPED_TRACE(std::string(c.tariff) + " region " + std::to_string(c.region));
        // The class index counts from 0, so class 1 is passed as 0. In the rows of 61 s at 18:59,
        // 60 s fall before 19:00 and 1 s after it. Taking another 60 s off that tail would make
        // the step count negative; held at 0, it leaves the call at its first minute, 0.28.
        double x = BrixRateTariff(c.tariff, c.rateClass - 1, c.miles, c.miles, c.time, c.date,
                                  c.year, c.region, 60, c.next, c.duration, 0);
        EXPECT_NEAR(x, c.result, kTolerance);
    }
}

// The same call stands in kTariffCases, where the tariff itself answers -112.0. Through the
// handler it must come back as an error code in the return value and not as a cost.
TEST(SprintTariffs, YearOutsideTheCalendarsIsRefusedBeforeAnyTariff) {
    CallRecord r = Record(1, 6, 15, 1000, 305, 1999, 1, 60);
    double cost = 0;
    int plan = 0;
    EXPECT_EQ(BrixHandler(RateOnePlan, PlanKindMaskAll, 1, 1, &r, &plan, &cost),
              RateErrYearNotRated);
}

// The plan "Sprint" adds 0.90 per call when the user's plan is of another carrier.
TEST(SprintTariffs, CarrierSurchargeForUsersOfOtherCarriers) {
    // Each cost is written as the plain price plus 0.90 to keep the two parts visible. The plain
    // prices are those that kPlanCases expects for the same calls under plan 1: class 11 for 61 s
    // is 0.38, so 1.28 here.
    struct Case {
        int rateClass, miles, time, region, duration;
        double cost;
    } cases[] = {
        {4, 100, 2000, 1, 60, 0.17 + 0.90},
        {21, 0, 1000, 3, 60, 2.38 + 0.90},
        {25, 0, 1300, 100, 90, 4.61 + 0.90},
        {11, 50, 1000, 1, 61, 0.38 + 0.90},
    };
    // The surcharge depends on the user's plan, not on the plan being priced. With the user on
    // plan 9, kPlanCases expects 0.17 for the evening call of class 4; the same call costs 1.07
    // here.
    const int userPlan = 2;  // "MCI Basic"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rateClass);
        CallRecord r =
            Record(userPlan, c.rateClass, c.miles, c.time, 312, 1997, c.region, c.duration);
        int best = 0;
        double bestCost = 0;
        // KqGetResults is given no call, so it reads what this rating left in the engine. The
        // rating must therefore come first, and its results are read before the next pass rates
        // another call. ASSERT ends the test on a failure, as the positions would then not belong
        // to this call.
        ASSERT_GT(BrixHandler(RateAllPlans, PlanKindMaskDefault, userPlan, 1, &r, &best, &bestCost),
                  0);
        bool found = false;
        // The place of plan 9 among the results is not known beforehand, and best need not be plan
        // 9. The positions, counted from 1, are therefore searched, and those answered with a
        // non-zero code are skipped before s.plan is looked at.
        for (int position = 1; position <= 82; ++position) {
            PlanResultSummary s{};
            if (KqGetResults(position, &s) != 0 || s.plan != 9) continue;
            found = true;
            EXPECT_NEAR(s.total, c.cost, kTolerance);
        }
        // Without this check a result list that lacks plan 9 would pass, because the loop would
        // have compared nothing.
        EXPECT_TRUE(found);
    }
}

// Rows that the tables declare equal rate alike at every distance and period.
TEST(SprintTariffs, RowsDeclaredEqualRateAlike) {
    // A pair may lie within one tariff, like states 37 and 36, or join one state's rows in two
    // tariffs, like state 3 in the business and residential ones.
    struct Same {
        const char* a;
        int stateA;
        const char* b;
        int stateB;
    } pairs[] = {
        {"SprintBasicResKind2Intrastate", 37, "SprintBasicResKind2Intrastate", 36},
        {"SprintBasicBusKind2Intrastate", 37, "SprintBasicBusKind2Intrastate", 36},
        {"SprintBasicBusIntrastate", 3, "SprintBasicResIntrastate", 3},
        {"SprintBasicBusIntrastate", 22, "SprintBasicResIntrastate", 22},
        {"SprintBasicBusKind2Intrastate", 29, "SprintBasicResIntrastate", 29},
        {"SprintBasicBusKind2Intrastate", 13, "SprintBasicBusIntrastate", 13},
        {"SprintBasicBusKind2Intrastate", 4, "SprintBasicBusIntrastate", 4},
    };
    // 9999 is included because a band can begin exactly there: class 1 in region 49 costs 0.15 at
    // 9998 miles and 0.32 at 9999.
    const int miles[] = {0, 15, 30, 60, 150, 400, 1000, 9999};
    // One hour each for day, evening and night. The calls are dated 5 March 1997, a Wednesday, so
    // no weekend rule shifts the column.
    const int times[] = {1000, 2000, 200};
    for (const Same& s : pairs)
        for (int m : miles)
            for (int t : times) {
                SCOPED_TRACE(std::string(s.a) + " " + std::to_string(s.stateA) + " at " +
                             std::to_string(m));
                // Both sides get the same class index, date, increments and duration, so a
                // difference can come only from the rows. 150 s are billed as one first and two
                // additional minutes, which brings both prices of a pair into the result.
                double a = BrixRateTariff(s.a, 5, m, m, t, 305, 1997, s.stateA, 60, 60, 150, 0);
                double b = BrixRateTariff(s.b, 5, m, m, t, 305, 1997, s.stateB, 60, 60, 150, 0);
                EXPECT_EQ(a, b);
            }
}

// Relations that the tables state for single rows hold at every distance and period:
// first = additional price, the same pairs in every band, evening = night.
TEST(SprintTariffs, StatedRowRelationsHold) {
    // The lists hold state numbers separated by spaces; an empty list means that the relation is
    // not checked for that tariff. A state may stand in several lists, as 7 does in all three of
    // SprintBasicBusIntrastate.
    struct Rows {
        const char* tariff;
        // States whose first and additional minute cost the same within a band and period; the
        // price may still change from band to band.
        const char* equalPairs;
        const char* sameBands;
        const char* eveningIsNight;
    } rows[] = {
        {"SprintBasicResIntrastate", "1 4 6 7 8 9 16 21 23 27 28 35 37 38 44", "4 6 7 27 37", ""},
        {"SprintBasicBusIntrastate", "1 6 7 8 9 16 21 23 27 28 35 38 42", "7 27 42", "7 35"},
        {"SprintBasicBusKind2Intrastate", "6 8 9 16 19 21 23 27 28 38 41 42 49", "19 27 42", ""},
    };
    auto states = [](const char* list) {
        std::vector<int> v;
        std::stringstream in(list);
        // Extraction fails at the end of the text and so ends the loop. For an empty list it fails
        // at once and no state is returned.
        for (int s; in >> s;) v.push_back(s);
        return v;
    };
    // Band edges such as 22 are hit exactly, because a band begins at its limit: in region 9 a
    // business call has no price at 21 miles and costs 0.54 for 150 s at 22.
    const int miles[] = {0, 12, 15, 22, 30, 55, 70, 124, 200, 300, 500, 1000, 9999};
    const int times[] = {1000, 2000, 200};
    auto cost = [](const char* tariff, int state, int m, int t, int seconds) {
        return BrixRateTariff(tariff, 5, m, m, t, 305, 1997, state, 60, 60, seconds, 0);
    };
    for (const Rows& r : rows) {
        for (int s : states(r.equalPairs))
            for (int m : miles)
                for (int t : times) {
                    SCOPED_TRACE(std::string(r.tariff) + " equal pairs " + std::to_string(s));
                    // 60 s cost the first price and 120 s the first plus one additional price, so
                    // the cost doubles just when the two are equal. A pair of 0.10/0.09 would give
                    // 0.19 against 0.20 and fail.
                    EXPECT_NEAR(cost(r.tariff, s, m, t, 120), 2 * cost(r.tariff, s, m, t, 60),
                                kTolerance);
                }
        for (int s : states(r.sameBands))
            for (int m : miles)
                for (int t : times) {
                    SCOPED_TRACE(std::string(r.tariff) + " same bands " + std::to_string(s));
                    // Distance 0 falls in the first band, which serves as the reference for the
                    // others. 120 s bring both prices of the pair into the comparison.
                    EXPECT_EQ(cost(r.tariff, s, m, t, 120), cost(r.tariff, s, 0, t, 120));
                }
        for (int s : states(r.eveningIsNight))
            for (int m : miles) {
                SCOPED_TRACE(std::string(r.tariff) + " evening = night " + std::to_string(s));
                EXPECT_EQ(cost(r.tariff, s, m, 2000, 120), cost(r.tariff, s, m, 200, 120));
            }
    }
}

// The residential second-kind tables: within a band day >= evening >= night, and the first
// minute costs at least an additional one, but for Illinois' night pair from 124 miles.
TEST(SprintTariffs, ResidentialKind2PricesAreOrdered) {
    const int miles[] = {0, 12, 15, 22, 30, 55, 70, 124, 200, 300, 500, 1000, 9999};
    auto cost = [](int state, int m, int t, int seconds) {
        return BrixRateTariff("SprintBasicResKind2Intrastate", 10, m, m, t, 312, 1997, state, 60,
                              60, seconds, 0);
    };
    for (int state = 1; state <= 50; ++state) {
        // Region 43 is left out. In kPlanCases a class 11 call there costs 0.40 for 61 s, which
        // matches the default of 0.20 per started minute and not a price from a band.
        if (state == 43) continue;
        for (int m : miles) {
            SCOPED_TRACE(std::to_string(state) + " at " + std::to_string(m));
            // Calls of 60 s bill the first minute alone, so the order of the periods is tested on
            // first prices. Equal prices in two periods are allowed.
            double day = cost(state, m, 1000, 60), evening = cost(state, m, 2000, 60),
                   night = cost(state, m, 200, 60);
            EXPECT_GE(day, evening);
            EXPECT_GE(evening, night);
            for (int t : {1000, 2000, 200}) {
                // The additional price is not returned by itself; it is what the second minute
                // adds. For state 1 at 50 miles by day that is 0.38 - 0.19 = 0.19.
                double first = cost(state, m, t, 60), additional = cost(state, m, t, 120) - first;
                // Of the distances above, 124 and 200 fall into this band. At 150 miles a night
                // call of 120 s costs 0.27: 0.13 for the first minute and 0.14 for the second. The
                // difference is held to 0.01, so the exception lets no other price pass.
                if (state == 12 && m >= 124 && m < 292 && t == 200) {
                    EXPECT_NEAR(additional - first, 0.01, kTolerance);
                } else {
                    // The subtraction can leave additional a rounding error above an equal first
                    // price; without the tolerance such rows would fail.
                    EXPECT_GE(first + kTolerance, additional);
                }
            }
        }
    }
}

// The list ending at 124 miles gives its last band every distance from there on.
TEST(SprintTariffs, ListWithoutFinalLimitKeepsItsLastBand) {
    // State 7 has the list that ends at 124, so 124 and 30000 miles must land in the same band. 61
    // s start a second minute, which brings in the additional price as well.
    for (int t : {1000, 2000, 200}) {
        double at = BrixRateTariff("SprintBasicResKind2Intrastate", 10, 124, 124, t, 312, 1997, 7,
                                   60, 60, 61, 0);
        double far = BrixRateTariff("SprintBasicResKind2Intrastate", 10, 30000, 30000, t, 312, 1997,
                                    7, 60, 60, 61, 0);
        // Two missing prices (0.0) or two refusals (-112.0) would be equal too, so the price must
        // first be shown to exist.
        EXPECT_GT(at, 0);
        EXPECT_EQ(at, far);
    }
}

// The cells of the Sprint records, as the catalogue's tariff lists give them.
const char* const kSprintCells =
    "1: 1 4 5 6 9 10 11 14 15 16 19 20 21 22 24 25 26 28; 13: 1 4 5 11 14 15 21 22 25 26; "
    "17: 1 4 5 6 9 10 11 14 15 16 19 20 21 22 24 25 26 28; 28: 1 4 5 11 14 15 21 22 25 26; "
    "41: 6 9 10 16 19 20 24 28; 49: 6 10 16 19 20 24 28; 53: 1 4 5 11 14 15 21 22 25 26; "
    "54: 1 4 5 11 14 15 21 22 25 26; 55: 1 4 5 11 14 15 21 22 25 26; 65: 1 5 11 14 15 21 22 25 26; "
    "66: 1 5 11 14 15 21 22 25 26; 71: 1 5 11 14 15 21 22 25 26; 73: 1 5 11 14 15 21 22 25 26; "
    "75: 6 10 16 19 20 24 28";

// The text gives a plan, a colon and its rate classes, with semicolons between plans; the result
// holds (plan, rate class) pairs. Calls outside these cells can still be rated: kPlanCases prices
// plan 9 and cell 75:9, which the list does not contain.
std::set<std::pair<int, int>> ListedCells() {
    return tariff_test::ParseCellList(kSprintCells);
}

TEST(SprintTariffs, RecordsFillExactlyTheListedCells) {
    // 144 is the number of pairs in kSprintCells: two plans with 18 classes, five with 10, four
    // with 9, one with 8 and two with 7, or 36 + 50 + 36 + 8 + 14. A cell added to the list or
    // taken from it changes this figure too.
    tariff_test::ExpectFileFillsExactly(kSprintCells, "sprint.txt", 144);
}

// Every listed cell rates a call of its class under its plan.
TEST(SprintTariffs, EveryListedCellRates) {
    for (auto [plan, rateClass] : ListedCells()) {
        SCOPED_TRACE(std::to_string(plan) + ":" + std::to_string(rateClass));
        // Classes below 21 get state 1. From 21 on, even classes get country 156, since kPlanCases
        // prices 22, 24 and 26 as calls to Mexico, and odd ones get country 3: class 22 goes to
        // 156, class 25 to 3.
        int region = rateClass < 21 ? 1 : (rateClass % 2 == 0 ? 156 : 3);
        CallRecord r =
            Record(plan, rateClass, rateClass < 21 ? 100 : 0, 1000, 312, 1997, region, 61);
        int p = 0;
        double cost = 0;
        EXPECT_EQ(BrixHandler(RateOnePlan, PlanKindMaskAll, plan, 1, &r, &p, &cost), 1);
        // A positive cost is enough here; the exact amounts are left to kPlanCases.
        EXPECT_GT(cost, 0);
    }
}

}  // namespace
