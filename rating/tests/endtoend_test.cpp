// The rating service over the real engine and geography library.
#include <brix.h>
#include <gtest/gtest.h>
#include <torvik.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pomelor/service.h"
#include "ratingchecks.h"

namespace {

// The home number has ten digits and the dialled one eleven, with the leading 1; the length checks
// below count on that.
const char kHome[] = "2012001234";      // Jersey City, NJ
const char kDialled[] = "12125551234";  // New York, NY

// Builds a record for 5 March at 10:15 in the morning unless told otherwise. A refusal by SetInfo
// is reported but doesn't stop the test, so the record comes back in either case; tests that
// expect a refusal call SetInfo themselves.
CTarvexCdr Call(const std::string& plan, const std::string& to = kDialled, int domestic = 1,
                unsigned long seconds = 300, unsigned year = 98, unsigned hour = 10, int pm = 0) {
    CTarvexCdr cdr;
    EXPECT_EQ(cdr.SetInfo(seconds, 'R', plan, year, 3, 5, hour, 15, pm, kHome, to, domestic), 0)
        << plan << " " << to;
    return cdr;
}

// The engine's answer for one record built by hand from the geography's answer.
double EngineCost(const CTarvexCdr& cdr, int mode, int mask, int position = 1) {
    char line[128] = {0};
    CTarvexCdr copy(cdr);
    EXPECT_EQ(copy.GetBuffer(line), 0);
    CallRecord r{};
    int year = 0;
    // The order of the fields is that of the text GetBuffer writes, with the year in two digits
    // between the date and the region.
    std::sscanf(line, "%d %d %d %d %d %d %d %d %d %d", &r.rateClass, &r.straightMiles,
                &r.tariffMiles, &r.time, &r.date, &year, &r.region, &r.firstIncrement,
                &r.nextIncrement, &r.duration);
    // The text holds 98 where the engine's record takes 1998.
    r.year = 1900 + year;
    int plan = 0;
    double cost = 0.0;
    const int result = BrixHandler(mode, mask, cdr.GetUserPlanNum(), 1, &r, &plan, &cost);
    if (mode == RateOnePlan) return result == 1 ? cost : -1.0;
    PlanResultSummary summary{};
    return result >= position && KqGetResults(position, &summary) == 0 ? summary.total : -1.0;
}

TEST(EndToEnd, CallRatedUnderItsPlanAndUnderEveryPlan) {
    CTarvexSh& sh = CTarvexSh::GetSh();
    CTarvexCdr cdr = Call("AT&T Basic");
    char line[128];
    ASSERT_EQ(cdr.GetBuffer(line), 0);
    EXPECT_EQ(std::string(line).substr(0, 2), "4 ");  // residential interstate
    EXPECT_EQ(cdr.GetOcpFormat(), "-1-(212)-555-1234");

    double cost = -1.0;
    ASSERT_EQ(sh.GetRate(cdr, &cost), 0);
    EXPECT_GT(cost, 0.0);
    // The service must add nothing to the engine's price and take nothing from it.
    EXPECT_DOUBLE_EQ(cost, EngineCost(cdr, RateOnePlan, PlanKindMaskAll));

    CTarvexCdrHandler calls;
    calls.Add(cdr);
    calls.Add(Call("AT&T Basic", "16092521234"));  // Princeton: intrastate
    CQuorRecordHandler rows;
    // Rating a list returns the index of the caller's own plan among the rows, or a negative code,
    // so it has to be checked before it is used with GetAt.
    const int userRow = sh.GetRate(calls, rows);
    ASSERT_GE(userRow, 0);
    ASSERT_GT(rows.GetSize(), 1);
    EXPECT_EQ(rows.GetAt(userRow).GetPlan(), "AT&T Basic");
    for (int i = 0; i < rows.GetSize(); ++i) {
        const CQuorRecord row = rows.GetAt(i);
        EXPECT_GT(sh.GetPlanNumber(row.GetPlan()), 0) << row.GetPlan();
        EXPECT_GT(row.GetLd(), 0.0) << row.GetPlan();
        if (i > 0) {
            // Rows go from cheapest to dearest, and equal totals may stand side by side.
            EXPECT_LE(rows.GetAt(i - 1).GetTotal(), row.GetTotal());
        }
    }

    // With a single record instead of a row handler, only the caller's own plan is answered, and
    // it must agree with that plan's row in the full ranking.
    CQuorRecord own;
    ASSERT_EQ(sh.GetRate(calls, own), 0);
    EXPECT_DOUBLE_EQ(own.GetTotal(), rows.GetAt(userRow).GetTotal());
    EXPECT_DOUBLE_EQ(own.GetLd(), rows.GetAt(userRow).GetLd());
}

// A call to Toronto that some plans have no rate for: they are left out of the ranking,
// named apart, and never offered as the plan to change to.
TEST(EndToEnd, PlansThatCannotRateEveryCallAreLeftOut) {
    CTarvexSh& sh = CTarvexSh::GetSh();
    const std::string toronto = "14163631234";
    CTarvexCdrHandler calls;
    calls.Add(Call("AT&T Basic"));
    calls.Add(Call("AT&T Basic", "16092521234"));
    calls.Add(Call("AT&T Basic", toronto, 1, 600));
    CQuorRecordHandler rows;
    std::vector<UnratedPlan> leftOut;
    // This form also fills a list of the plans that failed on at least one call, each with the
    // number of calls it could not rate.
    const int userRow = sh.GetRate(calls, rows, leftOut);
    ASSERT_GE(userRow, 0);
    ASSERT_FALSE(leftOut.empty());
    for (const UnratedPlan& plan : leftOut) {
        // The two domestic calls can be rated by all these plans, so Toronto alone accounts for
        // the count of 1.
        EXPECT_EQ(plan.unratedCalls, 1) << plan.plan;
        double cost = 0.0;
        // Checks the reason for leaving the plan out by rating the Toronto call alone under it;
        // the loop over the rows below makes the opposite check for the ranked plans.
        EXPECT_NE(sh.GetRate(Call(plan.plan, toronto, 1, 600), &cost), 0) << plan.plan;
        for (int i = 0; i < rows.GetSize(); ++i) EXPECT_NE(rows.GetAt(i).GetPlan(), plan.plan);
    }
    const bool excelLeftOut =
        std::any_of(leftOut.begin(), leftOut.end(),
                    [](const UnratedPlan& plan) { return plan.plan == "Excel Dime Deal"; });
    EXPECT_TRUE(excelLeftOut);
    for (int i = 0; i < rows.GetSize(); ++i) {
        double cost = 0.0;
        EXPECT_EQ(sh.GetRate(Call(rows.GetAt(i).GetPlan(), toronto, 1, 600), &cost), 0)
            << rows.GetAt(i).GetPlan();
    }
    // Asking without the list of unrated plans must leave out the same number of plans and give
    // the same row index, so callers of either form can rely on the ranking.
    CQuorRecordHandler same;
    EXPECT_EQ(sh.GetRate(calls, same), userRow);
    EXPECT_EQ(same.GetSize(), rows.GetSize());

    CWhatIfResult whatIf;
    // The null pointer means that no plan was chosen for comparison, so the service picks the best
    // one itself.
    ASSERT_EQ(sh.GetRate(Call("AT&T Basic", toronto, 1, 600), whatIf, nullptr, 0), 0);
    for (const UnratedPlan& plan : leftOut) EXPECT_NE(whatIf.GetBestOcpPlan(), plan.plan);
}

// A line whose only calls go to Canada: the plans of its class that rate none of them (the
// Excel plans) are named too, with every call; the placeholder plan never is, nor plans
// for businesses only.
TEST(EndToEnd, PlansThatRateNoneOfTheCallsAreNamedToo) {
    CTarvexSh& sh = CTarvexSh::GetSh();
    CTarvexCdrHandler calls;
    calls.Add(Call("AT&T Basic", "14163631234", 1, 600));
    calls.Add(Call("AT&T Basic", "15143631234", 1, 300));  // Montreal
    CQuorRecordHandler rows;
    std::vector<UnratedPlan> leftOut;
    ASSERT_GE(sh.GetRate(calls, rows, leftOut), 0);
    std::vector<std::string> residential;
    ASSERT_EQ(sh.GetPlanList(residential, 0), 0);
    // Returns an iterator into leftOut, or its end when the name is absent; leftOut must not
    // change while such an iterator is in use.
    auto named = [&](const std::string& plan) {
        return std::find_if(leftOut.begin(), leftOut.end(),
                            [&](const UnratedPlan& p) { return p.plan == plan; });
    };
    // An ASSERT, because the next line dereferences the iterator and must not be reached with
    // end().
    ASSERT_NE(named("Excel Basic"), leftOut.end());
    EXPECT_EQ(named("Excel Basic")->unratedCalls, 2);
    for (const UnratedPlan& plan : leftOut) {
        EXPECT_TRUE(std::find(residential.begin(), residential.end(), plan.plan) !=
                    residential.end())
            << plan.plan << " is no plan of a home line";
        // With two calls in the list, a named plan has failed on one or on both, so 0 would mean
        // it should have been ranked.
        EXPECT_GE(plan.unratedCalls, 1);
        EXPECT_LE(plan.unratedCalls, 2);
    }
    EXPECT_EQ(named(" Don't know"), leftOut.end());
    EXPECT_EQ(named("AT&T CustomNet"), leftOut.end());  // a business plan
    // Every plan of the class is either ranked or named.
    EXPECT_EQ(static_cast<std::size_t>(rows.GetSize()) + leftOut.size(), residential.size());
}

TEST(EndToEnd, WhatIfAnswer) {
    CTarvexSh& sh = CTarvexSh::GetSh();
    const CTarvexCdr cdr = Call("AT&T Basic");
    CWhatIfResult result;
    ASSERT_EQ(sh.GetRate(cdr, result, nullptr, 0), 0);
    EXPECT_DOUBLE_EQ(result.GetUserRate(), EngineCost(cdr, RateOnePlan, PlanKindMaskAll));
    // The two best prices come from separate groups of plans: basic and named plans for changing
    // carrier, default plans for dialling around it.
    EXPECT_DOUBLE_EQ(result.GetBestOcpRate(),
                     EngineCost(cdr, RateAllPlans, PlanKindMaskBasic | PlanKindMaskNamed));
    EXPECT_DOUBLE_EQ(result.GetBest10xxxRate(), EngineCost(cdr, RateAllPlans, PlanKindMaskDefault));
    EXPECT_LE(result.GetBestOcpRate(), result.GetUserRate());

    std::string phone, carrier;
    ASSERT_EQ(sh.GetHowToChange(result.GetBestOcpPlan(), phone, carrier), 0);
    EXPECT_EQ(result.GetHowToChange(), phone);
    const std::string howToCall = result.GetHowToCall();
    // Seven digits of dial-around code followed by the 17 characters of -1-(212)-555-1234 make 24.
    ASSERT_EQ(howToCall.size(), 24u) << howToCall;
    EXPECT_EQ(howToCall.substr(7), "-1-(212)-555-1234");
    // The whole formatted text is passed on, not just the code, and must still lead to a carrier
    // name.
    EXPECT_NE(sh.CicNumToCicName(howToCall), "");

    // The same question described by its fields, and with a chosen plan.
    CWhatIfResult described;
    ASSERT_EQ(sh.GetRate(300, 'R', "AT&T Basic", 98, 3, 5, 10, 15, 0, kHome, kDialled, 1, described,
                         nullptr, 0),
              0);
    EXPECT_EQ(described.GetBestOcpPlan(), result.GetBestOcpPlan());
    CWhatIfResult chosen;
    // A chosen plan takes the place of the best dial-around plan, even when another would be
    // cheaper, and the dialling text then starts with that carrier's code.
    ASSERT_EQ(sh.GetRate(cdr, chosen, "MCI Basic", 0), 0);
    EXPECT_EQ(chosen.GetBest10xxxPlan(), "MCI Basic");
    EXPECT_EQ(chosen.GetHowToCall(), "1010222-1-(212)-555-1234");
}

// A typed dial-around code names the carrier's default-rates plan: the first row of the
// carrier table with that code that has one (1010488 is LDDS first, which has none).
TEST(EndToEnd, DefaultPlanOfADialAroundCode) {
    CTarvexSh& sh = CTarvexSh::GetSh();
    // 1010488 alone and 1010488 with the eleven dialled digits behind it must name the same plan,
    // so what follows the seven-digit code must not matter.
    const std::pair<const char*, const char*> cases[] = {
        {"1010488", "WorldCom"},
        {"10104882125551234", "WorldCom"},
        {"1010288", "AT&T"},
        {"1010222", "MCI"},
        {"1010444", "Frontier/Allnet"},
        {"1010223", ""},  // Cable & Wireless: none
        {"1010780", ""},
        {"1010999", ""},
        {"101048", ""},
        {"", ""},
    };
    for (const auto& [number, plan] : cases)
        EXPECT_EQ(sh.CicNumToDefaultPlan(number), plan) << number;
}

TEST(EndToEnd, PreDialAnswerWithTheDialAroundCode) {
    CTarvexSh& sh = CTarvexSh::GetSh();
    // Three different plans of the caller, so that the answer is not tied to one carrier.
    for (const char* plan : {"AT&T Basic", "MCI Basic", "Sprint Basic"}) {
        const CTarvexCdr cdr = Call(plan);
        CMonResult result;
        ASSERT_EQ(sh.GetRate(cdr, result), 0) << plan;
        std::string best, number, carrier;
        // These getters return a status and fill the string passed in, unlike those of
        // CWhatIfResult, which return the text.
        ASSERT_EQ(result.GetBest10xxxPlan(best), 0);
        ASSERT_EQ(result.GetReal10xxxNum(number), 0);
        EXPECT_DOUBLE_EQ(result.GetUserRate(), EngineCost(cdr, RateOnePlan, PlanKindMaskAll));
        EXPECT_DOUBLE_EQ(result.GetBest10xxxRate(),
                         EngineCost(cdr, RateAllPlans, PlanKindMaskDefault));
        // Here the number is plain digits, ready to dial: 7 of code and 11 of destination make 18.
        ASSERT_EQ(number.size(), 18u) << number;
        EXPECT_EQ(number.substr(7), kDialled);
        ASSERT_EQ(sh.GetCic(best, carrier), 0);
        EXPECT_NE(sh.CicNumToCicName(number), "") << carrier;
        std::string always;
        // Asking for the phone number directly must agree with the number in the pre-dial answer
        // for the same call.
        EXPECT_EQ(sh.GetPhoneNumber(cdr, always, 3), 0);
        EXPECT_EQ(always, number);
    }
}

TEST(EndToEnd, InternationalAndDescribedCalls) {
    CTarvexSh& sh = CTarvexSh::GetSh();
    struct Case {
        const char* to;
        int domestic;
        const char* display;
    };
    // The destination may be a country with its digits, a bare place name or a plain number.
    // Mexico City has no local number to show, so X marks fill its place. Toronto counts as
    // domestic here because it is dialled with 1 and an area code.
    const Case cases[] = {
        {"France=011331234567", 0, "-011-(33)-1234567"},
        {"Mexico City", 0, "-011-(52)-XXXXXXXX"},
        {"14162031234", 1, "-1-(416)-203-1234"},  // Toronto
    };
    for (const Case& c : cases) {
        const CTarvexCdr cdr = Call("AT&T Basic", c.to, c.domestic);
        EXPECT_EQ(CTarvexCdr(cdr).GetOcpFormat(), c.display);
        double cost = -1.0;
        EXPECT_EQ(sh.GetRate(cdr, &cost), 0) << c.to;
        EXPECT_GT(cost, 0.0) << c.to;
    }
    // The country is found from the digits after 011, here 33, and put before the number in the
    // same form SetInfo accepts above.
    EXPECT_EQ(sh.GetInternationalFormat("011331234567"), "France=011331234567");
    EXPECT_EQ(sh.GetCountry("011331234567"), "France");

    CTarvexCdr byKind;
    // The origin is only an area code and exchange, six digits, and the time is 10:15 in the
    // evening; the record must still be priced.
    ASSERT_EQ(byKind.SetInfo(300, 'R', "Sprint Basic", 98, 3, 5, 10, 15, 1, "201200", 1, ""), 0);
    double cost = -1.0;
    EXPECT_EQ(sh.GetRate(byKind, &cost), 0);
    EXPECT_GT(cost, 0.0);
}

TEST(EndToEnd, RefusedCallsAndTheirTexts) {
    CTarvexSh& sh = CTarvexSh::GetSh();
    struct Case {
        const char* from;
        const char* to;
        const char* plan;
        int expected;
    };
    // SetInfo has separate codes for an unplaceable pair (-1002), origin (-1003) and destination
    // (-1004), so the pair must be recognised as such and not reported as a bad origin. San Juan
    // and a Canadian origin share -1006.
    const Case cases[] = {
        {kHome, "19732301234", "AT&T Basic", -1007},    // Newark: same LATA
        {kHome, "17877221234", "AT&T Basic", -1006},    // San Juan
        {"4162031234", kDialled, "AT&T Basic", -1006},  // from Canada
        {"0000000000", "0000000000", "AT&T Basic", -1002},
        {"0000000000", kDialled, "AT&T Basic", -1003},
        {kHome, "0000000000", "AT&T Basic", -1004},
        {kHome, kDialled, "No Such Plan", -1010},
        // a blank inside the number: the geography would read two numbers, 201 and 312
        {"2012001234 3125551234", kDialled, "AT&T Basic", -300},
        {kHome, "1212 5551234", "AT&T Basic", -300},
    };
    for (const Case& c : cases) {
        // A new record for each case, so nothing left from an earlier refusal can affect the
        // result.
        CTarvexCdr cdr;
        EXPECT_EQ(cdr.SetInfo(60, 'R', c.plan, 98, 3, 5, 10, 15, 0, c.from, c.to, 1), c.expected)
            << c.from << " " << c.to;
    }

    // Two-digit years: 97 and 98 are rated, 99 and 00 (2000) are refused as not rated.
    const std::pair<unsigned, int> years[] = {{97, 0}, {98, 0}, {99, -1009}, {0, -1009}};
    for (const auto& [year, expected] : years) {
        // Call itself expects SetInfo to succeed, so an unsupported year gets into the record and
        // is refused only when rating is asked for. The null cost asks whether the call can be
        // rated, without a price.
        EXPECT_EQ(sh.GetRate(Call("AT&T Basic", kDialled, 1, 60, year), nullptr), expected) << year;
    }
    EXPECT_EQ(sh.GetError(-1009), "Sorry, we currently support only the years 97 to 98");

    CTarvexCdrHandler calls;
    calls.Add(Call(" Don't Know"));
    CQuorRecordHandler rows;
    // A negative code doesn't mean empty rows: the placeholder has no row of its own to point to,
    // but the real plans are still ranked and returned.
    EXPECT_EQ(sh.GetRate(calls, rows), -213);
    EXPECT_GT(rows.GetSize(), 0);
    // the placeholder's total of -999.0 is no price
    double cost = 1.0;
    EXPECT_EQ(sh.GetRate(Call(" Don't Know"), &cost), -1001);
    EXPECT_EQ(cost, 1.0);
    // ...but the call itself is valid: the entry checks' question (no cost) accepts it,
    // and still refuses what no plan could rate
    EXPECT_EQ(sh.GetRate(Call(" Don't Know"), nullptr), 0);
    // The year is checked even for the placeholder plan and without a cost, so the result is -1009
    // and not 0.
    EXPECT_EQ(sh.GetRate(Call(" Don't Know", kDialled, 1, 60, 99), nullptr), -1009);
}

TEST(EndToEnd, PlansCountriesPlacesAndVersions) {
    CTarvexSh& sh = CTarvexSh::GetSh();
    std::vector<std::string> plans;
    // Class 0 lists the plans a home line can be put on, without defaults, the placeholder or
    // business plans; -1 below lifts at least part of that restriction.
    ASSERT_EQ(sh.GetPlanList(plans, 0), 0);
    EXPECT_TRUE(std::is_sorted(plans.begin(), plans.end()));
    EXPECT_NE(std::find(plans.begin(), plans.end(), "AT&T Basic"), plans.end());
    EXPECT_EQ(std::find(plans.begin(), plans.end(), "AT&T"), plans.end());  // a default
    EXPECT_EQ(std::find(plans.begin(), plans.end(), " Don't Know"), plans.end());
    EXPECT_EQ(std::find(plans.begin(), plans.end(), "AT&T CustomNet"), plans.end());  // business
    std::vector<std::string> all;
    ASSERT_EQ(sh.GetPlanList(all, -1), 0);
    EXPECT_GT(all.size(), plans.size());

    std::vector<std::string> countries;
    ASSERT_EQ(sh.GetCountryList(countries), 0);
    EXPECT_EQ(countries.size(), 94u);
    EXPECT_EQ(countries.front(), "Algeria");
    // Country names are matched without regard to case, and an unknown one gives a negative code,
    // which no real country code can be.
    EXPECT_EQ(sh.GetCountryCode("france"), 33);
    EXPECT_EQ(sh.GetCountryCode("Atlantis"), -214);

    std::string place;
    // Six digits are enough to find a place.
    EXPECT_EQ(sh.GetPlace("212555", place, -1), 0);
    EXPECT_EQ(place, "New York,NY");
    EXPECT_EQ(sh.GetPlace("0000000000", place, 0), -1);
    // The text is filled in although the call reports failure, so it can be displayed as it is.
    EXPECT_EQ(place, "Unknown location");
    EXPECT_GT(sh.GetStateIndex(kHome), 0);

    std::string phone, carrier;
    EXPECT_EQ(sh.GetHowToChange("AT&T One Rate", phone, carrier), 0);
    EXPECT_EQ(phone, "1-800-222-0300");
    EXPECT_EQ(carrier, "AT&T");
    EXPECT_EQ(sh.GetHowToChange(" Don't Know", phone, carrier), -276);
    // The carrier is written even though the status is negative; the status, not the text, tells
    // whether there is a way to change.
    EXPECT_EQ(carrier, "DUMMY");

    int geography = 0, engine = 0;
    // The return value matches the geography's version, while the engine's is only available
    // through the second pointer.
    EXPECT_EQ(QuorGetVersion(&geography, &engine), 420);
    EXPECT_EQ(geography, 420);
    EXPECT_EQ(engine, 603);
    std::vector<unsigned> years;
    EXPECT_EQ(sh.GetVectorsYears(years), 0);
    EXPECT_EQ(years, (std::vector<unsigned>{97, 98}));
}

// Two threads rate different lists under every plan at once; each must get exactly
// the answer it gets alone.
TEST(EndToEnd, ConcurrentRatingsGetTheSingleThreadAnswers) {
    // The lists differ in plan, destination, duration and time of day, so an answer that slipped
    // from one thread to the other would stand out. The first has 20 morning calls of 60 to 763
    // seconds, the second 5 evening calls of 600 to 844.
    CTarvexCdrHandler lists[2];
    for (int i = 0; i < 20; ++i) lists[0].Add(Call("AT&T Basic", kDialled, 1, 60 + 37 * i));
    for (int i = 0; i < 5; ++i) {
        lists[1].Add(Call("MCI Basic", "14162031234", 1, 600 + 61 * i, 98, 8, 1));
    }
    ExpectConcurrentRatingsMatch(lists, 200);
}

// Records built again and again, from more numbers than a thread keeps the geography's
// answers for, hold the geography's own answers every time.
TEST(EndToEnd, RecordsHoldTheGeographysAnswers) {
    const char* prefixes[] = {"1212555", "1415555", "1609252", "1713218", "1305207", "1206215",
                              "1312555", "1617225", "1404209", "1602200", "1907212", "1999555"};
    std::vector<std::string> numbers;
    // Twelve prefixes with ten line numbers each give 120 destinations, from 1212555 followed by
    // 1000 to 1999555 followed by 1009.
    for (const char* prefix : prefixes)
        for (int line = 0; line < 10; ++line)
            numbers.push_back(prefix + std::to_string(1000 + line));
    for (int round = 0; round < 3; ++round) {
        for (std::size_t n = 0; n < numbers.size(); ++n) {
            // Since 7 and 120 share no factor, each round visits every number once, in scattered
            // order; the rounds start at positions 0, 13 and 26, so the sequence is shifted each
            // time.
            const std::string& to =
                numbers[(n * 7 + static_cast<std::size_t>(round) * 13) % numbers.size()];
            SCOPED_TRACE(to);
            CTarvexCdr cdr;
            const int status =
                cdr.SetInfo(300, 'B', "AT&T Basic", 98, 3, 5, 10, 15, 0, kHome, to, 1);
            char info[128] = {0};
            const std::string query = std::string(kHome) + " " + to;
            // Asks the geography library directly for the same pair of numbers, as the reference
            // for what the record must hold.
            const int geography = Torvik_GetInfo(query.c_str(), info, 2, 1);
            if (geography != 0) {
                // When the geography can't answer, the record must be refused too, and there are
                // no fields to compare.
                EXPECT_NE(status, 0);
                continue;
            }
            ASSERT_EQ(status, 0);
            unsigned long straight = 0, tariff = 0;
            int rateClass = 0, region = 0;
            unsigned jurisdiction = 0;
            // The jurisdiction is read only to get to the region behind it; it is not part of the
            // text compared below.
            ASSERT_EQ(std::sscanf(info, "%lu %lu %d %u %d", &straight, &tariff, &rateClass,
                                  &jurisdiction, &region),
                      5);
            char buffer[128] = {0};
            ASSERT_EQ(cdr.GetBuffer(buffer), 0);
            char expected[128];
            // 1015 is the time and 305 the date, 5 March. The blank at the end keeps region 1 from
            // matching a region 12. The increments and duration that follow in the buffer are not
            // compared.
            std::snprintf(expected, sizeof expected, "%d %lu %lu 1015 305 98 %d ", rateClass,
                          straight, tariff, region);
            EXPECT_EQ(std::string(buffer).substr(0, std::strlen(expected)), expected);
        }
    }
}

// A year of a small office's lines rated together on several threads: every line gets
// the answer it gets alone, in its place.
TEST(EndToEnd, LinesRatedTogetherAnswerAsAlone) {
    const char* plans[] = {"AT&T Basic", "MCI Basic", "Sprint Sense", "AT&T One Rate"};
    const char* dialled[] = {kDialled, "14155551234", "16092521234", "14162031234"};
    // Twelve lines of 40 to 117 calls, so the work is uneven and lines need not finish in the
    // order they were given.
    std::vector<CTarvexCdrHandler> lines(12);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        for (int i = 0; i < 40 + static_cast<int>(line) * 7; ++i) {
            // Even calls fall in the morning of 1997 and odd ones in the evening half of 1998,
            // with the hour running from 1 to 12. The destination shifts with the line, so lines
            // sharing a plan still differ.
            lines[line].Add(Call(plans[line % 4], dialled[(line + static_cast<std::size_t>(i)) % 4],
                                 1, 30 + 53 * static_cast<unsigned long>(i), 97 + (i % 2),
                                 1 + static_cast<unsigned>(i % 12), i % 2));
        }
        if (line % 5 == 2) lines[line].Add(Call(plans[line % 4], "Mexico City", 0));
    }
    std::vector<const CTarvexCdrHandler*> lists;
    // Taken by reference, because the addresses kept in lists must point into the vector; lines
    // must not grow or go away before the comparison is done.
    for (const CTarvexCdrHandler& line : lines) {
        CQuorRecordHandler rows;
        // Each line must be ratable by itself first, or comparing the batch with it would prove
        // little.
        EXPECT_GE(CTarvexSh::GetSh().GetRate(line, rows), 0);
        lists.push_back(&line);
    }
    ExpectBatchAnswersAsAlone(lists);
}

}  // namespace
