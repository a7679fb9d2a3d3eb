// The rate data of the Frontier/AllNet, Cable & Wireless, LCI, WorldCom and Excel plans
// (engine/tariffs/others.txt): the published worked examples rated through the engine, the
// raw tariff results that the engine's rules around a tariff would hide, the WorldCom
// carrier surcharge, and the (plan, rate class) cells that the records fill.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "brix.h"
#include "rate.h"
#include "tariffdata.h"
#include "tariffsupport.h"

namespace {

// Pins the prices of these carriers' plans by comparing tables of expected costs with what the
// engine returns. Plan rows become call records through Record and go to BrixHandler, which prices
// them under one plan or ranks a set of plans. Tariff rows skip the plan and go by name to
// BrixRateTariff, so markers and odd years show unaltered. The surcharge tests rank all default
// plans and read plan 15 back through KqGetResults, so a run must come before the reading. The
// last tests tie the cell list to the data file and rate one call in each listed cell.
constexpr double kTolerance = 1e-9;

// Dates of 1997: 11 March a Tuesday, 15 March a Saturday, 16 March a Sunday; 20 January,
// 13 October and 11 November are holidays of the ten-holiday calendar only; 4 July (a
// Friday) and 25 December are holidays of the five- and ten-holiday calendars.
constexpr int kTue = 311, kSat = 315, kSun = 316, kJan20 = 120, kOct13 = 1013, kNov11 = 1111,
              kJul4 = 704, kDec25 = 1225;
// Region id that the keyed Mexico records expect. Given to an international record it finds no
// price and falls to the default, 3.00 for 61 s, while a keyed Mexico record given region 3 falls
// back the same way, 4.50 for 180 s. Excel's Mexico records go by distance and ignore the region.
// Where an add-on row applies, it comes on top of the distance row: LCI residential at 9999 mi by
// day costs 1.29 from the add-on alone, so the 1.56 at 0 mi holds 0.27 from row 0.
constexpr int kMexico = 156;

// One call of 1997 under one plan; the user is on that plan, so no surcharge applies.
struct PlanCase {
    // Label printed by SCOPED_TRACE when the row fails; it takes no part in the rating.
    const char* what;
    // Plan and rate class count from 1. Time is hhmm on a 24-hour clock and date is month times
    // 100 plus day, while duration is in seconds, so a call at 1858 lasting 300 ends at 19:03.
    // Region is 1 for domestic and Canadian calls and a country id otherwise; miles is 0 where a
    // call is rated by country alone.
    int plan, rateClass, miles, time, date, region, duration;
    // Expected charge for the whole call. A begun minute counts in full, and the first may cost
    // more than the later ones: WorldCom at 21 mi takes 0.33 for 60 s and 0.33 + 0.28 = 0.61 for
    // 61 s. A country without an entry costs 1.50 a minute, so 61 s gives 3.00 and 150 s gives
    // 4.50. A call split at a period boundary is charged one minute less than an unsplit one: C&W
    // Canada for 600 s costs 9 x 0.58 = 5.22 from 16:55, but 10 x 0.58 = 5.80 from 23:30.
    double cost;
};

// clang-format off
const PlanCase kPlanCases[] = {
    // Frontier/AllNet: domestic
    {"Frontier res domestic 100 mi 120 s", 4, 4, 100, 1000, kTue, 1, 120, 0.486},
    {"Frontier bus domestic 100 mi 120 s", 4, 9, 100, 1000, kTue, 1, 120, 0.486},
    {"Frontier carrier default plan, same record", 12, 1, 100, 1000, kTue, 1, 120, 0.486},
    {"Frontier Access kind-2 intrastate, basic record", 19, 11, 100, 1000, kTue, 1, 120, 0.486},
    {"Frontier res Saturday 10:00 is evening", 4, 4, 100, 1000, kSat, 1, 60, 0.147},
    {"Frontier bus Saturday 10:00 is night", 4, 9, 100, 1000, kSat, 1, 60, 0.12},
    {"Frontier bus 20 Jan: holiday, evening", 4, 9, 100, 1000, kJan20, 1, 60, 0.147},
    {"Frontier res 20 Jan: a weekday", 4, 4, 100, 1000, kJan20, 1, 60, 0.243},
    {"Frontier domestic 123 mi row 0", 4, 4, 123, 1000, kTue, 1, 60, 0.243},
    {"Frontier domestic 429 mi row 0", 4, 4, 429, 1000, kTue, 1, 60, 0.243},
    {"Frontier domestic 430 mi row 1", 4, 4, 430, 1000, kTue, 1, 60, 0.254},
    {"Frontier domestic 2999 mi row 1", 4, 4, 2999, 1000, kTue, 1, 60, 0.254},
    {"Frontier domestic 3000 mi row 2", 4, 4, 3000, 1000, kTue, 1, 60, 0.265},
    {"Frontier domestic 9998 mi evening", 4, 4, 9998, 2000, kTue, 1, 60, 0.155},
    {"Frontier domestic 9999 mi evening", 4, 4, 9999, 2000, kTue, 1, 60, 0.17},
    {"Frontier domestic 61 s", 4, 4, 100, 1000, kTue, 1, 61, 0.486},
    {"Frontier domestic 121 s", 4, 4, 100, 1000, kTue, 1, 121, 0.729},
    {"Frontier res 18:58 300 s split at 19:00", 4, 4, 100, 1858, kTue, 1, 300, 0.78},
    {"Frontier res 17:58 300 s stays in day", 4, 4, 100, 1758, kTue, 1, 300, 1.215},
    {"Frontier res 23:30 one hour, night into night", 4, 4, 100, 2330, kTue, 1, 3600, 7.2},
    {"Frontier Access 120 s by day", 19, 14, 100, 1000, kTue, 1, 120, 0.81},
    {"Frontier Access at any distance", 19, 14, 5000, 1000, kTue, 1, 120, 0.81},
    {"Frontier Access 120 s at 20:00", 19, 14, 100, 2000, kTue, 1, 120, 0.674},
    {"Frontier Spectrum 60 s", 20, 14, 100, 1000, kTue, 1, 60, 0.21},
    {"Frontier Spectrum 120 s", 20, 14, 100, 1000, kTue, 1, 120, 0.37},
    {"Frontier Spectrum 120 s at 20:00", 20, 14, 100, 2000, kTue, 1, 120, 0.37},
    {"Frontier Spectrum 120 s on a Saturday", 20, 14, 100, 1000, kSat, 1, 120, 0.37},
    {"Frontier Spectrum 125 mi", 20, 14, 125, 1000, kTue, 1, 120, 0.40},
    {"Frontier Spectrum 9999 mi", 20, 14, 9999, 1000, kTue, 1, 120, 0.46},
    // Frontier/AllNet: Canada
    {"Frontier bus Canada 79 mi row 0", 4, 10, 79, 1000, kTue, 1, 60, 0.36},
    {"Frontier bus Canada 80 mi row 1", 4, 10, 80, 1000, kTue, 1, 60, 0.43},
    {"Frontier bus Canada 4000 mi row 8", 12, 10, 4000, 1000, kTue, 1, 60, 0.89},
    {"Frontier kind-2 Canada 4000 mi row 8", 4, 20, 4000, 1000, kTue, 1, 60, 0.87},
    {"Frontier res Canada 4000 mi row 7", 4, 5, 4000, 1000, kTue, 1, 60, 0.723},
    {"Frontier kind-2 Canada row 2 day 0.49/0.48", 19, 15, 140, 1000, kTue, 1, 61, 0.97},
    // Frontier/AllNet: Mexico (key 156 plus the add-on row)
    {"Frontier res Mexico 60 s by day", 4, 22, 0, 1000, kTue, kMexico, 60, 1.56},
    {"Frontier res Mexico 61 s by day", 4, 22, 0, 1000, kTue, kMexico, 61, 2.97},
    {"Frontier res Mexico 180 s by day", 4, 22, 0, 1000, kTue, kMexico, 180, 4.38},
    {"Frontier res Mexico 20:00 night pairs", 4, 22, 0, 2000, kTue, kMexico, 60, 1.06},
    {"Frontier res Mexico 20:00 61 s", 4, 22, 0, 2000, kTue, kMexico, 61, 2.01},
    {"Frontier res Mexico Saturday", 4, 22, 0, 1000, kSat, kMexico, 60, 1.06},
    {"Frontier res Mexico Sunday 10:00", 20, 22, 0, 1000, kSun, kMexico, 60, 1.06},
    {"Frontier res Mexico Sunday 16:00", 20, 22, 0, 1600, kSun, kMexico, 60, 1.56},
    {"Frontier res Mexico 18:30 one hour, no split", 4, 22, 0, 1830, kTue, kMexico, 3600, 84.75},
    {"Frontier bus Mexico 120 s", 4, 24, 0, 1000, kTue, kMexico, 120, 3.009},
    {"Frontier bus Mexico row 8 night 0/0 plus add-on", 4, 24, 9999, 2000, kTue, kMexico, 60, 0.87},
    {"Frontier kind-4 Mexico by day", 4, 26, 0, 1000, kTue, kMexico, 120, 2.58},
    {"Frontier kind-4 Mexico at night", 4, 26, 0, 2000, kTue, kMexico, 120, 1.75},
    {"Frontier kind-4 business Mexico", 12, 28, 0, 1000, kTue, kMexico, 120, 2.58},
    {"Frontier kind-4 Mexico under an LCI plan", 6, 26, 0, 1000, kTue, kMexico, 120, 2.58},
    {"Frontier Mexico record, another country", 19, 22, 0, 1000, kTue, 3, 180, 4.5},
    // Frontier/AllNet: international
    {"Frontier intl Algeria 07:00", 4, 21, 0, 700, kTue, 3, 120, 4.623},
    {"Frontier intl Algeria 13:00", 4, 21, 0, 1300, kTue, 3, 120, 3.482},
    {"Frontier intl Algeria 20:00", 4, 21, 0, 2000, kTue, 3, 120, 2.941},
    {"Frontier intl Algeria Saturday 07:00", 19, 21, 0, 700, kSat, 3, 120, 4.623},
    {"Frontier intl India 11:59", 4, 21, 0, 1159, kTue, 111, 60, 4.736},
    {"Frontier intl India 17:00", 4, 21, 0, 1700, kTue, 111, 60, 3.491},
    {"Frontier intl record, Mexico id", 4, 21, 0, 1000, kTue, kMexico, 61, 3.0},

    // Cable & Wireless
    {"C&W Canada 60 s", 5, 10, 100, 1000, kTue, 1, 60, 0.58},
    {"C&W Canada 61 s", 5, 10, 100, 1000, kTue, 1, 61, 1.16},
    {"C&W Canada 61 s evening", 42, 10, 100, 2000, kTue, 1, 61, 1.16},
    {"C&W kind-2 Canada, same record", 64, 20, 100, 1000, kTue, 1, 61, 1.16},
    {"C&W Canada 16:59 61 s, one-second tail", 5, 10, 100, 1659, kTue, 1, 61, 0.58},
    {"C&W Canada 16:55 600 s split at 17:00", 5, 10, 100, 1655, kTue, 1, 600, 5.22},
    {"C&W Canada 23:30 600 s not split", 5, 10, 100, 2330, kTue, 1, 600, 5.80},
    {"C&W domestic 21 mi 120 s", 5, 6, 21, 1000, kTue, 1, 120, 0.412},
    {"C&W domestic 22 mi 120 s", 5, 9, 22, 1000, kTue, 1, 120, 0.494},
    {"C&W domestic 9998 mi", 42, 6, 9998, 1000, kTue, 1, 60, 0.297},
    {"C&W domestic 9999 mi", 64, 6, 9999, 1000, kTue, 1, 60, 0.297},
    {"C&W kind-2 domestic, same record", 64, 19, 21, 1000, kTue, 1, 120, 0.412},
    {"C&W Business One kind-2 ten minutes", 42, 19, 100, 1000, kTue, 1, 600, 3.36},
    {"C&W Business One 300 s by day", 42, 9, 100, 1000, kTue, 1, 300, 2.10},
    {"C&W Business One 22:58 300 s split evening to night", 42, 9, 100, 2258, kTue, 1, 300, 1.68},
    {"C&W bus intl UK 125 s", 5, 23, 0, 1000, kTue, 252, 125, 0.84},
    {"C&W bus intl UK 125 s at 03:00", 42, 23, 0, 300, kTue, 252, 125, 0.84},
    {"C&W bus intl Greece: no entry", 5, 23, 0, 1000, kTue, 95, 125, 4.50},
    {"C&W bus intl Ireland 10:00", 5, 23, 0, 1000, kTue, 119, 180, 1.785},
    {"C&W bus intl Ireland 20:00", 64, 23, 0, 2000, kTue, 119, 180, 1.785},
    {"C&W bus intl Ireland 03:00", 5, 23, 0, 300, kTue, 119, 180, 0.993},
    {"C&W kind-4 bus intl, same record", 5, 27, 0, 300, kTue, 119, 180, 0.993},
    {"C&W res kind-4 intl Nepal 09:00", 5, 25, 0, 900, kTue, 171, 90, 8.32},
    {"C&W res kind-4 intl, Mexico id", 5, 25, 0, 1000, kTue, kMexico, 61, 3.00},
    {"C&W Mexico keyed 701/708: default", 5, 24, 0, 1000, kTue, kMexico, 61, 3.00},
    {"C&W kind-4 Mexico: default", 64, 28, 0, 2000, kTue, kMexico, 120, 3.00},

    // LCI: domestic, Canada, flat and two-rate records
    {"LCI bus domestic 14:30 60 s", 6, 9, 100, 1430, kTue, 1, 60, 0.225},
    {"LCI bus domestic 14:30 61 s", 6, 9, 100, 1430, kTue, 1, 61, 0.45},
    {"LCI bus domestic Saturday night", 6, 9, 100, 1000, kSat, 1, 120, 0.234},
    {"LCI res domestic Saturday evening", 6, 4, 100, 1000, kSat, 1, 120, 0.288},
    {"LCI bus domestic 11 Nov: holiday", 14, 9, 100, 1000, kNov11, 1, 300, 0.72},
    {"LCI res domestic 11 Nov: weekday", 14, 4, 100, 1000, kNov11, 1, 300, 1.125},
    {"LCI domestic 21 mi row 0 at night", 6, 9, 21, 200, kTue, 1, 60, 0.108},
    {"LCI domestic 22 mi row 1 at night", 6, 9, 22, 200, kTue, 1, 60, 0.117},
    {"LCI domestic 4249 mi row 8", 6, 9, 4249, 1000, kTue, 1, 60, 0.252},
    {"LCI domestic 4250 mi row 9", 6, 9, 4250, 1000, kTue, 1, 60, 0.279},
    {"LCI domestic 9999 mi row 10", 6, 9, 9999, 1000, kTue, 1, 60, 0.306},
    {"LCI bus domestic 16:58 300 s split", 6, 9, 100, 1658, kTue, 1, 300, 0.738},
    {"LCI res domestic 17:58 300 s not split", 6, 4, 100, 1758, kTue, 1, 300, 1.125},
    {"LCI Tell the World interstate, basic record", 32, 4, 100, 1000, kTue, 1, 60, 0.225},
    {"LCI Canada 21 mi row 0", 6, 5, 21, 1000, kTue, 1, 60, 0.32},
    {"LCI Canada 22 mi row 1", 6, 5, 22, 1000, kTue, 1, 60, 0.38},
    {"LCI Canada 1610 mi row 7", 22, 5, 1610, 1000, kTue, 1, 60, 0.73},
    {"LCI Canada 9999 mi row 8 120 s", 14, 10, 9999, 1000, kTue, 1, 120, 1.54},
    {"LCI kind-2 Canada row 0 180 s", 6, 15, 0, 1000, kTue, 1, 180, 0.889},
    {"LCI WorldCard Plus kind 2 18:58 split", 24, 14, 100, 1858, kTue, 1, 300, 0.9},
    {"LCI All America 10:00", 22, 4, 100, 1000, kTue, 1, 120, 0.38},
    {"LCI All America 20:00", 22, 4, 100, 2000, kTue, 1, 120, 0.28},
    {"LCI All America Saturday 03:00", 22, 4, 100, 300, kSat, 1, 120, 0.24},
    {"LCI Travel", 23, 4, 100, 2000, kSat, 1, 120, 0.50},
    {"LCI Two Rate weekday 10:00", 31, 4, 100, 1000, kTue, 1, 300, 1.25},
    {"LCI Two Rate Sunday 10:00", 31, 4, 100, 1000, kSun, 1, 300, 1.25},
    {"LCI Two Rate 19:58 no split", 31, 4, 100, 1958, kTue, 1, 300, 1.25},
    {"LCI Two Rate Saturday", 31, 4, 100, 1000, kSat, 1, 300, 0.5},
    {"LCI Two Rate 05:00", 31, 4, 100, 500, kTue, 1, 300, 0.5},
    // LCI: Mexico
    {"LCI res Mexico 60 s", 6, 22, 0, 1000, kTue, kMexico, 60, 1.56},
    {"LCI res Mexico 61 s", 6, 22, 0, 1000, kTue, kMexico, 61, 2.97},
    {"LCI res Mexico 180 s", 72, 22, 0, 1000, kTue, kMexico, 180, 4.38},
    {"LCI res Mexico 79 mi row 0", 6, 22, 79, 1000, kTue, kMexico, 60, 1.56},
    {"LCI res Mexico 80 mi row 1", 6, 22, 80, 1000, kTue, kMexico, 60, 1.60},
    {"LCI res Mexico row 8 day 0/0 plus add-on", 6, 22, 9999, 1000, kTue, kMexico, 60, 1.29},
    {"LCI bus Mexico 180 s", 6, 24, 0, 1000, kTue, kMexico, 180, 4.37},
    {"LCI kind-4 bus Mexico 180 s", 14, 28, 0, 1000, kTue, kMexico, 180, 3.84},
    {"LCI res Mexico 22:00", 6, 22, 0, 2200, kTue, kMexico, 180, 2.96},
    {"LCI bus Mexico 22:00", 6, 24, 0, 2200, kTue, kMexico, 180, 2.95},
    {"LCI kind-4 bus Mexico 22:00", 6, 28, 0, 2200, kTue, kMexico, 180, 2.62},
    {"LCI res Mexico Saturday", 6, 22, 0, 1000, kSat, kMexico, 180, 2.96},
    {"LCI res Mexico Sunday 10:00", 6, 22, 0, 1000, kSun, kMexico, 180, 2.96},
    {"LCI bus Mexico 18:58 300 s no split", 6, 24, 0, 1858, kTue, kMexico, 300, 7.19},
    {"LCI Mexico record, another country", 6, 22, 0, 1000, kTue, 3, 180, 4.5},
    // LCI: international
    {"LCI bus intl Algeria 10:30", 6, 23, 0, 1030, kTue, 3, 150, 7.90},
    {"LCI bus intl Algeria 18:00", 6, 23, 0, 1800, kTue, 3, 150, 4.80},
    {"LCI bus intl Algeria 14:00", 14, 23, 0, 1400, kTue, 3, 150, 5.89},
    {"LCI bus intl Algeria 11:55 20 min", 6, 23, 0, 1155, kTue, 3, 1200, 43.26},
    {"LCI bus intl Algeria 16:59 20 min", 6, 23, 0, 1659, kTue, 3, 1200, 32.07},
    {"LCI bus intl Algeria Saturday", 6, 23, 0, 1030, kSat, 3, 150, 7.90},
    {"LCI bus intl Algeria Sunday", 6, 23, 0, 1030, kSun, 3, 150, 7.90},
    {"LCI bus intl Algeria 25 Dec", 6, 23, 0, 1030, kDec25, 3, 150, 7.90},
    {"LCI bus intl India 11:59", 6, 23, 0, 1159, kTue, 111, 60, 5.39},
    {"LCI bus intl India 17:00", 6, 23, 0, 1700, kTue, 111, 60, 3.86},
    {"LCI bus intl Guam: no entry", 6, 23, 0, 1000, kTue, 100, 150, 4.50},
    {"LCI res intl Australia: no entry", 6, 21, 0, 1000, kTue, 17, 150, 4.50},
    {"LCI res intl India: no entry at 14:00", 6, 21, 0, 1400, kTue, 111, 61, 3.00},
    {"LCI res kind-4 intl Guam", 6, 25, 0, 1000, kTue, 100, 60, 4.03},
    {"LCI res kind-4 intl Japan, one pair", 32, 25, 0, 1300, kTue, 125, 61, 5.48},
    {"LCI Tell the World UK 61 s", 32, 21, 0, 1000, kTue, 252, 61, 0.24},
    {"LCI Tell the World UK Saturday night", 32, 21, 0, 2300, kSat, 252, 61, 0.24},
    {"LCI Tell the World Andorra: no entry", 32, 21, 0, 1000, kTue, 5, 61, 3.00},

    // WorldCom: domestic, Canada, Mexico
    {"WorldCom res domestic 21 mi 60 s", 7, 4, 21, 1000, kTue, 1, 60, 0.33},
    {"WorldCom res domestic 22 mi 60 s", 7, 4, 22, 1000, kTue, 1, 60, 0.35},
    {"WorldCom res domestic 21 mi 61 s", 7, 1, 21, 1000, kTue, 1, 61, 0.61},
    {"WorldCom bus domestic, same table", 74, 6, 21, 1000, kTue, 1, 61, 0.61},
    {"WorldCom res domestic 9999 mi band 10", 61, 1, 9999, 1000, kTue, 1, 60, 0.45},
    {"WorldCom domestic 4 Jul: evening", 7, 4, 21, 1000, kJul4, 1, 60, 0.26},
    {"WorldCom domestic Columbus Day: evening", 7, 4, 21, 1000, kOct13, 1, 60, 0.26},
    {"WorldCom domestic 16:58 300 s split", 7, 4, 21, 1658, kTue, 1, 300, 1.03},
    {"WorldCom kind-2 res domestic", 61, 11, 21, 1000, kTue, 1, 120, 0.72},
    {"WorldCom World Plus II by day", 21, 4, 100, 1000, kTue, 1, 60, 0.193},
    {"WorldCom World Plus II at any distance", 21, 4, 5000, 1000, kTue, 1, 60, 0.193},
    {"WorldCom World Plus II weekday 20:00", 21, 4, 100, 2000, kTue, 1, 60, 0.168},
    {"WorldCom World Plus II Saturday", 21, 4, 100, 1000, kSat, 1, 60, 0.168},
    {"WorldCom World Plus II 22:58 split evening to night", 21, 4, 100, 2258, kTue, 1, 300, 0.672},
    {"WorldCom bus Canada 100 mi 120 s", 7, 10, 100, 1000, kTue, 1, 120, 0.235},
    {"WorldCom res Canada 50 mi 120 s", 7, 5, 50, 1000, kTue, 1, 120, 0.178},
    {"WorldCom Canada 9999 mi band 8", 74, 10, 9999, 1000, kTue, 1, 60, 0.341},
    {"WorldCom res Mexico 60 s", 7, 22, 0, 1000, kTue, kMexico, 60, 1.318},
    {"WorldCom res Mexico 61 s", 7, 22, 0, 1000, kTue, kMexico, 61, 2.556},
    {"WorldCom res Mexico Sunday 17:00", 61, 22, 0, 1700, kSun, kMexico, 60, 1.318},
    {"WorldCom res Mexico Saturday", 7, 22, 0, 1000, kSat, kMexico, 60, 0.899},
    {"WorldCom res Mexico 4 Jul: a Friday", 7, 22, 0, 1000, kJul4, kMexico, 60, 1.318},
    {"WorldCom res Mexico 16:58 300 s no split", 7, 22, 0, 1658, kTue, kMexico, 300, 6.27},
    {"WorldCom res Mexico 9999 mi band 7", 7, 22, 9999, 1000, kTue, kMexico, 60, 1.653},
    {"WorldCom res Mexico band 7 at night", 7, 26, 9999, 2000, kTue, kMexico, 120, 2.139},
    {"WorldCom bus Mexico band 7 at night", 74, 24, 9999, 2000, kTue, kMexico, 120, 1.949},
    {"WorldCom carrier default plan, intrastate direct", 15, 1, 21, 1000, kTue, 1, 60, 0.33},
    // WorldCom: international
    {"WorldCom res intl Algeria 08:00 60 s", 7, 21, 0, 800, kTue, 3, 60, 2.71},
    {"WorldCom res intl Algeria 08:00 61 s", 7, 21, 0, 800, kTue, 3, 61, 4.10},
    {"WorldCom res intl Algeria 13:00 60 s", 7, 21, 0, 1300, kTue, 3, 60, 2.04},
    {"WorldCom res intl Algeria 13:00 61 s", 21, 21, 0, 1300, kTue, 3, 61, 3.08},
    {"WorldCom res intl Algeria 20:00 60 s", 7, 21, 0, 2000, kTue, 3, 60, 1.62},
    {"WorldCom res intl Algeria 20:00 61 s", 62, 21, 0, 2000, kTue, 3, 61, 2.46},
    {"WorldCom res intl Algeria 11:59 ten minutes", 7, 21, 0, 1159, kTue, 3, 600, 15.22},
    {"WorldCom res intl Algeria Saturday", 7, 21, 0, 800, kSat, 3, 61, 4.10},
    {"WorldCom res intl Algeria holiday", 7, 21, 0, 800, kJul4, 3, 61, 4.10},
    {"WorldCom res intl Nepal 10:00", 7, 21, 0, 1000, kTue, 171, 60, 5.05},
    {"WorldCom res intl Nepal 17:00", 7, 21, 0, 1700, kTue, 171, 60, 3.33},
    {"WorldCom res intl Japan by day", 63, 21, 0, 1000, kTue, 125, 61, 5.75},
    {"WorldCom res intl Japan at night", 7, 21, 0, 2000, kTue, 125, 61, 5.75},
    {"WorldCom res intl Hong Kong", 7, 21, 0, 1000, kTue, 108, 61, 3.67},
    {"WorldCom res intl Australia: no entry", 7, 21, 0, 1000, kTue, 17, 61, 3.00},
    {"WorldCom res kind-4 intl Hong Kong: no entry", 7, 25, 0, 1000, kTue, 108, 61, 3.00},
    {"WorldCom res kind-4 intl Japan: no entry", 21, 25, 0, 1000, kTue, 125, 61, 3.00},
    {"WorldCom bus intl is LCI's table", 74, 23, 0, 1030, kTue, 3, 150, 7.90},

    // Excel: domestic
    {"Excel domestic 60 s", 8, 4, 100, 1000, kTue, 1, 60, 0.20},
    {"Excel domestic 61 s", 8, 4, 100, 1000, kTue, 1, 61, 0.40},
    {"Excel domestic 600 s at 1 mi", 16, 1, 1, 1000, kTue, 1, 600, 2.00},
    {"Excel domestic 600 s at 9999 mi", 34, 9, 9999, 1000, kTue, 1, 600, 2.00},
    {"Excel domestic Saturday 600 s", 8, 4, 100, 1000, kSat, 1, 600, 1.55},
    {"Excel domestic 4 Jul 600 s", 8, 4, 100, 1000, kJul4, 1, 600, 1.75},
    {"Excel domestic 16:58 300 s split", 8, 4, 100, 1658, kTue, 1, 300, 0.75},
    {"Excel bus domestic under a business plan", 79, 6, 100, 1000, kTue, 1, 60, 0.20},
    // Excel: Mexico by distance, no keys
    {"Excel Mexico 300 s by day", 8, 22, 0, 1000, kTue, kMexico, 300, 0.75},
    {"Excel Mexico 300 s at 20:00", 8, 22, 0, 2000, kTue, kMexico, 300, 0.50},
    {"Excel Mexico 300 s Saturday", 16, 24, 0, 1000, kSat, kMexico, 300, 0.50},
    {"Excel Mexico 300 s 4 Jul", 8, 22, 0, 1000, kJul4, kMexico, 300, 0.50},
    {"Excel Mexico 21 mi band 0", 8, 22, 21, 1000, kTue, kMexico, 300, 0.75},
    {"Excel Mexico 22 mi band 1", 67, 26, 22, 1000, kTue, kMexico, 300, 0.85},
    {"Excel Mexico 2999 mi band 6", 51, 28, 2999, 1000, kTue, kMexico, 300, 2.50},
    {"Excel Mexico 3000 mi band 7", 79, 24, 3000, 1000, kTue, kMexico, 300, 2.75},
    {"Excel Mexico 30000 mi band 7", 80, 28, 30000, 1000, kTue, kMexico, 300, 2.75},
    {"Excel Mexico region not read", 8, 22, 0, 1000, kTue, 3, 300, 0.75},
    {"Excel Mexico 22:58 split evening to night", 8, 22, 0, 2258, kTue, kMexico, 300, 0.40},
    {"Excel Mexico 22:00 wholly evening", 8, 22, 0, 2200, kTue, kMexico, 300, 0.50},
    // Excel: international
    {"Excel WorldRate One Germany", 34, 21, 0, 1000, kTue, 92, 61, 0.684},
    {"Excel WorldRate One bus Germany", 78, 23, 0, 300, kSun, 92, 61, 0.684},
    {"Excel basic res Germany 08:00", 8, 21, 0, 800, kTue, 92, 61, 1.62},
    {"Excel basic res Germany 13:00", 8, 21, 0, 1300, kTue, 92, 61, 1.62},
    {"Excel basic res Germany 20:00", 67, 21, 0, 2000, kTue, 92, 61, 1.62},
    {"Excel basic bus Germany", 8, 23, 0, 1000, kSat, 92, 61, 1.62},
    {"Excel basic res Germany 11:50 20 min", 8, 21, 0, 1150, kTue, 92, 1200, 16.20},
    {"Excel WorldRate One Guam", 34, 21, 0, 1000, kTue, 100, 60, 0.488},
    {"Excel basic bus Guam", 76, 23, 0, 1000, kTue, 100, 60, 1.29},
    {"Excel intl record, Mexico id", 8, 21, 0, 1000, kTue, kMexico, 61, 3.00},
    {"Excel bus intl record, Mexico id", 8, 23, 0, 1000, kTue, kMexico, 61, 3.00},
};
// clang-format on

CallRecord Record(int plan, int rateClass, int miles, int time, int date, int region,
                  int duration) {
    // The billing increments belong to the plan and not to the call, so a record is fit only for
    // the plan named here. Building it for one plan and rating it under another would round the
    // duration by the wrong steps.
    auto [first, next] = tariff_test::Increments(plan);
    // The fields are filled by position and are nearly all plain integers, so the compiler would
    // not notice two of them swapped. Miles goes in twice because the record has two distance
    // fields, which these tests keep equal. The year is fixed at 1997, the year for which the
    // weekday and holiday constants hold.
    return CallRecord{rateClass, miles, miles, time, date, 1997, region, first, next, duration};
}

// Sends each row through the full engine path as a run of a single call. The checks are EXPECT and
// not ASSERT, so one wrong price does not hide the rows after it.
TEST(OthersTariffs, PublishedExamplesUnderTheirPlans) {
    for (const PlanCase& c : kPlanCases) {
        SCOPED_TRACE(c.what);
        CallRecord r = Record(c.plan, c.rateClass, c.miles, c.time, c.date, c.region, c.duration);
        int plan = 0;
        // Starts at a value that no row expects, so a run that leaves the cost unwritten fails the
        // comparison instead of matching by chance.
        double cost = -1;
        // The row's plan is passed both as the plan to rate and as the user's own plan, which is
        // what keeps the carrier surcharge out of the expected costs. The return value must be 1
        // for success; a negative one would be an error code, as the Nepal test below shows.
        EXPECT_EQ(BrixHandler(RateOnePlan, PlanKindMaskAll, c.plan, 1, &r, &plan, &cost), 1);
        // The tolerance of 1e-9 absorbs only binary rounding from adding up minutes. Some rates
        // have three decimals, so even a slip of 0.001 in the data is far outside it and fails.
        EXPECT_NEAR(cost, c.cost, kTolerance);
    }
}

// Raw results of a named tariff, where the engine's rules around it would hide them.
struct TariffCase {
    // The tariff is chosen by its record name, so no plan and no cell of the plan table is
    // involved. Several names may lead to one record, which is why the last rows repeat prices
    // that are also tested under another name.
    const char* tariff;
    // Same units as in PlanCase, with the year added because the calendar lookup depends on it.
    // Region need not be a country here: keys such as 701 or 740 are passed on as they are, and
    // the tariff either finds an entry for them or charges its default, 3.00 for 61 s.
    int rateClass, miles, time, date, year, region, duration;
    // Either a price or a negative marker, compared as returned. -7.0 comes from the evening
    // entries of regions 111 and 171 and does not grow with the duration; -112.0 means that no
    // calendar fits the year. The 2097 row gives a real price instead: 0.175 is Excel's evening
    // minute, the same one that makes 600 s on 4 July cost 1.75.
    double result;
};

// clang-format off
const TariffCase kTariffCases[] = {
    // evening markers of India and Nepal: -7.0 whatever the duration
    {"FrontierBasicResIntl", 21, 0, 1200, kTue, 1997, 111, 60, -7.0},
    {"FrontierBasicResIntl", 21, 0, 1659, kSat, 1997, 171, 1800, -7.0},
    {"CableWirelessBasicResKind4Intl", 25, 0, 1300, kTue, 1997, 171, 90, -7.0},
    {"LciBasicBusIntl", 23, 0, 1400, kTue, 1997, 111, 30, -7.0},
    {"LciBasicBusIntl", 23, 0, 1400, kTue, 1997, 111, 1800, -7.0},
    {"LciBasicResIntl", 21, 0, 1200, kTue, 1997, 171, 61, -7.0},
    {"LciBasicResKind4Intl", 25, 0, 1400, kTue, 1997, 111, 61, -7.0},
    {"WorldComBasicResIntl", 21, 0, 1200, kTue, 1997, 171, 60, -7.0},
    {"WorldComBasicResIntl", 21, 0, 1659, kTue, 1997, 171, 600, -7.0},
    {"WorldComBasicResKind4Intl", 25, 0, 1300, kTue, 1997, 171, 60, -7.0},
    // no calendar for 1996 or 1999 under any of the three calendar offsets
    {"FrontierBasicResDomestic", 4, 100, 1000, kTue, 1996, 1, 60, -112.0},
    {"FrontierBasicResDomestic", 4, 100, 1000, kTue, 1999, 1, 60, -112.0},
    {"LciBasicBusDomestic", 9, 100, 1000, kTue, 1999, 1, 60, -112.0},
    {"ExcelBasicResMexico", 22, 0, 1000, kTue, 1996, kMexico, 60, -112.0},
    {"WorldComBasicResIntl", 21, 0, 1000, kTue, 1999, 3, 60, -112.0},
    // a year whose code is another variant's calendar rates by that calendar: 2097 + 18400
    // is 20497, whose 4 July is a holiday (evening all day under schedule 1)
    {"ExcelBasicResDomestic", 4, 100, 1000, kJul4, 2097, 1, 60, 0.175},
    // keys that are no country are carried
    {"CableWirelessBasicBusMexico", 24, 0, 1000, kTue, 1997, 701, 61, 3.00},
    {"CableWirelessBasicBusKind4Mexico", 28, 0, 1000, kTue, 1997, 708, 61, 3.00},
    {"LciTellTheWorldResIntl", 21, 0, 1000, kTue, 1997, 740, 61, 0.36},
    {"ExcelWorldRateOneBusIntl", 23, 0, 1000, kTue, 1997, 740, 60, 0.245},
    {"ExcelBasicResIntl", 21, 0, 1000, kTue, 1997, 740, 61, 1.02},
    // names of one record
    {"CableWirelessBasicBusKind4Intl", 27, 0, 300, kTue, 1997, 119, 180, 0.993},
    {"WorldComBasicBusIntl", 23, 0, 1030, kTue, 1997, 3, 150, 7.90},
    {"WorldComBasicResKind4Intl", 25, 0, 1000, kTue, 1997, 17, 150, 4.50},
    {"ExcelBasicBusKind4Mexico", 28, 22, 1000, kTue, 1997, 1, 300, 0.85},
};
// clang-format on

TEST(OthersTariffs, RawTariffResults) {
    for (const TariffCase& c : kTariffCases) {
        SCOPED_TRACE(std::string(c.tariff) + " region " + std::to_string(c.region));
        // The table counts rate classes from 1 and this call counts them from 0, hence the
        // subtraction. Increments are fixed at 60 and 60 since no plan is there to supply them, so
        // a duration of 61 is charged as two minutes: LciTellTheWorldResIntl for key 740 gives
        // 0.36.
        double x = BrixRateTariff(c.tariff, c.rateClass - 1, c.miles, c.miles, c.time, c.date,
                                  c.year, c.region, 60, 60, c.duration, 0);
        // Markers pass through the same comparison as prices. It is made on the unconverted
        // double, so a marker that had a surcharge or a minute rate added to it would be caught.
        EXPECT_NEAR(x, c.result, kTolerance);
    }
}

// A failed call must not stop the run. The Nepal call stands first so that the test also proves
// that the call after it is still rated and added to the total.
TEST(OthersTariffs, NegativeMarkerIsTheRunError) {
    // A Nepal call in the evening adds nothing to "WorldCom Basic" and becomes the run's error.
    CallRecord r[2] = {Record(7, 21, 0, 1300, kTue, 171, 120), Record(7, 4, 21, 1000, kTue, 1, 60)};
    int plan = 0;
    double cost = 0;
    // The return value serves as a success count or as an error code. Here the -7.0 marker of the
    // first call comes back as -7 although the second call succeeded, so a caller has to look at
    // the sign before it uses the cost.
    EXPECT_EQ(BrixHandler(RateOnePlan, PlanKindMaskAll, 7, 2, r, &plan, &cost), -7);
    // Only the second call is in the total: one minute at 21 mi by day, 0.33. Had the marker been
    // summed in, the total would be -6.67.
    EXPECT_NEAR(cost, 0.33, kTolerance);
}

// The cost of plan 15 "WorldCom" for one call when the user's own plan is userPlan.
double Plan15Cost(int userPlan, const CallRecord& r) {
    int best = 0;
    double bestCost = 0;
    // Rates the plans of the default mask instead of one plan, since the surcharge depends on how
    // the user's own plan relates to the plan being rated. The best plan and its cost are filled
    // in but not used, as plan 15 need not be the cheapest.
    int count = BrixHandler(RateAllPlans, PlanKindMaskDefault, userPlan, 1, &r, &best, &bestCost);
    // Positions in the ranking start at 1 and run up to and including count. When the run returns
    // zero or an error code the loop body is skipped and control falls to the failure below.
    for (int position = 1; position <= count; ++position) {
        PlanResultSummary s{};
        // KqGetResults takes a position and no handle, so it reads what the engine kept from the
        // run just made; another run in between would change what is found here. A return of 0
        // means that the summary was filled, and the plan number is looked at only then.
        if (KqGetResults(position, &s) == 0 && s.plan == 15) return s.total;
    }
    // Records a failure without leaving the test, because a function that returns a value cannot
    // use the fatal assertions. The 0 returned afterwards matches none of the expected costs, so
    // the caller's check fails as well.
    ADD_FAILURE() << "plan 15 not ranked";
    return 0;
}

// Plan 15 adds 0.50 to every class but the intrastate ones when the user is on another carrier.
TEST(OthersTariffs, WorldComSurchargeForUsersOfOtherCarriers) {
    struct Case {
        const char* what;
        // The first three rows share distance and duration and differ only in class, which
        // isolates the effect of the class: class 4 takes the surcharge, while classes 1 and 6
        // have cells of their own under plan 15 and do not.
        int rateClass, miles, region, duration;
        // Expected totals of plan 15 for a user of another carrier and for a user of WorldCom. The
        // surcharge is flat per call and not per minute: 60 s interstate goes from 0.33 to 0.83,
        // and 150 s of business international from 7.90 to 8.40. The default price for a missing
        // country takes it too, 3.00 becoming 3.50.
        double other, worldcom;
    } cases[] = {
        {"interstate", 4, 21, 1, 60, 0.83, 0.33},
        {"intrastate, direct cell", 1, 21, 1, 60, 0.33, 0.33},
        {"business intrastate, direct cell", 6, 21, 1, 60, 0.33, 0.33},
        {"Canada", 10, 100, 1, 120, 0.735, 0.235},
        {"Mexico", 22, 0, kMexico, 60, 1.818, 1.318},
        {"international, missing country", 21, 0, 17, 61, 3.50, 3.00},
        {"business international, LCI table", 23, 0, 3, 150, 8.40, 7.90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built with the increments of plan 15, the plan whose cost is read, and not with those of
        // the user's plan.
        CallRecord r = Record(15, c.rateClass, c.miles, 1000, kTue, c.region, c.duration);
        // Both checks rate the same record and change nothing but the user's plan, so the
        // difference between the two totals can come only from the surcharge.
        EXPECT_NEAR(Plan15Cost(2, r), c.other, kTolerance);     // "MCI Basic"
        EXPECT_NEAR(Plan15Cost(7, r), c.worldcom, kTolerance);  // "WorldCom Basic"
    }
}

// Under plan 15 the wrapper adds 0.50 to the -7.0 marker too: -6.5, kept as the error -6.
TEST(OthersTariffs, WorldComSurchargeOnTheNegativeMarker) {
    // Filled by position in the argument order of BrixRateTariff. The leading 20 is class 21 and
    // the closing 14 is plan 15, both counted from 0, and they have to agree with the indexes of
    // kCells[14][20] used below. Region 171 at 1300 is an evening call to Nepal, which yields the
    // marker.
    brix::RateArgs a{20, 0, 0, 1300, kTue, 1997, 171, 60, 60, 120, 14};
    // Calls the cell directly because the engine hands back errors as whole numbers, where the
    // half would be lost. The last argument tells whether the user is on the plan's carrier: false
    // adds the 0.50, true leaves the marker at -7.0.
    double x = brix::RateCell(brix::kCells[14][20], a, false);
    EXPECT_NEAR(x, -6.5, kTolerance);
    // Conversion to int cuts toward zero, so -6.5 becomes -6 and not -7. Rounding down instead
    // would give the same code as the marker without surcharge and change what callers see.
    EXPECT_EQ(static_cast<int>(x), -6);
    EXPECT_NEAR(brix::RateCell(brix::kCells[14][20], a, true), -7.0, kTolerance);
}

// Names of one record, and tables published as equal, rate alike everywhere.
TEST(OthersTariffs, SharedTablesRateAlike) {
    struct Same {
        const char* a;
        const char* b;
        // Region passed to both names, chosen to suit the kind of tariff: 1 for domestic and
        // Canada, the Mexico id for the keyed records, a country id for international ones. The
        // last three pairs are compared at that one country only, so they say nothing about the
        // rest of their tables.
        int region;
    } pairs[] = {
        {"FrontierBasicResDomestic", "FrontierBasicBusDomestic", 1},
        {"LciBasicResDomestic", "LciBasicBusDomestic", 1},
        {"WorldComBasicResDomestic", "WorldComBasicBusKind2Domestic", 1},
        {"CableWirelessBasicBusDomestic", "CableWirelessBasicBusKind2Domestic", 1},
        {"CableWirelessBasicBusCanada", "CableWirelessBasicBusKind2Canada", 1},
        {"WorldComBasicResCanada", "WorldComBasicResKind2Canada", 1},
        {"WorldComBasicBusMexico", "WorldComBasicBusKind4Mexico", kMexico},
        {"ExcelBasicResMexico", "ExcelBasicBusKind4Mexico", kMexico},
        {"LciBasicResIntl", "WorldComBasicResKind4Intl", 3},
        {"LciBasicResIntl", "WorldComBasicResIntl", 252},
        {"ExcelBasicBusIntl", "ExcelBasicResIntl", 92},
    };
    // Distances sit on the edges of the bands: 21 and 22 on either side of the first edge of
    // several tables, 430 and 3000 where Frontier's next rows begin, 9999 for the last rows.
    // International tariffs ignore them and simply repeat the result.
    const int miles[] = {0, 21, 22, 100, 430, 3000, 9999};
    // One time in each period: 0300 for night, 1000 for day, 2000 for evening, and 1300 because
    // several international tables change price around noon. With 11 pairs and 7 distances this
    // makes 11 x 7 x 4 = 308 comparisons.
    const int times[] = {300, 1000, 1300, 2000};
    // The Frontier and LCI domestic pairs differ in schedule and calendar only: on a
    // Wednesday that is no holiday, at whole hours, both give the same period.
    for (const Same& s : pairs)
        for (int m : miles)
            for (int t : times) {
                SCOPED_TRACE(std::string(s.a) + " ~ " + s.b + " at " + std::to_string(m) + " mi " +
                             std::to_string(t));
                // Class index 20 goes to both names, even to domestic ones, so the class cannot be
                // the cause of a difference. A duration of 150 s is charged as three minutes and
                // so brings in both the first-minute and the later-minute rate.
                double a = BrixRateTariff(s.a, 20, m, m, t, 312, 1997, s.region, 60, 60, 150, 0);
                double b = BrixRateTariff(s.b, 20, m, m, t, 312, 1997, s.region, 60, 60, 150, 0);
                // Compared exactly and without the tolerance, since equal rates put through the
                // same steps give the same bits. This shows only that the two names agree; the
                // prices themselves are pinned by the tables above.
                EXPECT_EQ(a, b);
            }
}

// The cells of the records of this file, as the catalogue's tariff lists give them.
const char* const kOthersCells =
    "4: 1 4 5 6 9 10 11 14 15 16 19 20 21 22 24 26 28; 5: 6 9 10 16 19 20 23 24 25 27 28; "
    "6: 1 4 5 6 9 10 11 14 15 16 19 20 21 22 23 24 25 26 28; "
    "7: 1 4 5 6 9 10 11 14 15 16 19 20 21 22 23 24 25 26 28; 8: 1 4 6 9 21 22 23 24 26 28; "
    "12: 1 4 5 6 9 10 11 14 15 16 19 20 21 22 24 26 28; "
    "14: 1 4 5 6 9 10 11 14 15 16 19 20 21 22 23 24 25 26 28; 15: 1 6 11 16; "
    "16: 1 4 6 9 21 22 23 24 26 28; 19: 1 4 5 11 14 15 21 22 26; 20: 1 4 5 11 14 15 21 22 26; "
    "21: 1 4 5 11 14 15 21 22 25 26; 22: 1 4 5 11 14 15 21 22 25 26; "
    "23: 1 4 5 11 14 15 21 22 25 26; 24: 1 5 11 14 15 21 22 25 26; "
    "31: 1 4 5 11 14 15 21 22 25 26; 32: 1 4 5 11 14 15 21 22 25 26; "
    "34: 1 4 6 9 21 22 23 24 26 28; 42: 6 9 10 16 19 20 23 24 27 28; 51: 6 23 24 28; "
    "61: 1 5 11 14 15 21 22 25 26; 62: 1 5 11 14 15 21 22 25 26; 63: 1 5 11 14 15 21 22 25 26; "
    "64: 6 10 16 19 20 23 24 27 28; 67: 1 6 21 22 23 24 26 28; 68: 1 5 11 14 15 21 22 25 26; "
    "72: 1 5 11 14 15 21 22 25 26; 74: 6 10 16 19 20 23 24 28; 76: 6 23 24 28; "
    "77: 1 6 21 22 23 24 26 28; 78: 6 23 24 28; 79: 6 23 24 28; 80: 6 23 24 28";

// Turns the text into (plan, class) pairs: "15: 1 6 11 16" yields (15,1), (15,6), (15,11) and
// (15,16). Being a set, it drops repeats and is walked in order of plan and then class.
std::set<std::pair<int, int>> ListedCells() {
    return tariff_test::ParseCellList(kOthersCells);
}

TEST(OthersTariffs, RecordsFillExactlyTheListedCells) {
    // 321 is the number of pairs in the list: 17 for plan 4, 11 for plan 5, 19 for plan 6 and so
    // on to 4 for plan 80. When a record gains or loses a cell, the list and this number have to
    // change together.
    tariff_test::ExpectFileFillsExactly(kOthersCells, "others.txt", 321);
}

// Every listed cell rates a call of its class under its plan.
TEST(OthersTariffs, EveryListedCellRates) {
    // Complements the price tables, which touch only some of the cells: here each one has to give
    // a positive cost, whatever the amount. A default price counts as well, as for class 28 under
    // plan 64.
    for (auto [plan, rateClass] : ListedCells()) {
        SCOPED_TRACE(std::to_string(plan) + ":" + std::to_string(rateClass));
        // Picks a region that suits the class. Below 21 the call is domestic or Canadian; from 21
        // on, even classes are Mexico and odd ones international, so class 24 gets the Mexico id
        // and class 27 gets country 3. A wrong pairing would often end in the default price and
        // leave the real entries untried.
        int region = rateClass < 21 ? 1 : (rateClass % 2 == 0 ? kMexico : 3);
        // Distance matters for the classes below 21, which get 100 mi; the others use 0. Ten in
        // the morning on an ordinary Tuesday keeps clear of holidays and weekends, and 61 s
        // reaches into the second minute so that the later-minute rate is used too.
        CallRecord r = Record(plan, rateClass, rateClass < 21 ? 100 : 0, 1000, kTue, region, 61);
        int p = 0;
        double cost = 0;
        EXPECT_EQ(BrixHandler(RateOnePlan, PlanKindMaskAll, plan, 1, &r, &p, &cost), 1);
        // The cost starts at 0, so a run that returned 1 without writing a price would fail here.
        EXPECT_GT(cost, 0);
    }
}

}  // namespace
