/*
 * Drives the rating service against the fake backend: single calls, lists under their own plans or
 * ranked across plans, pre-dial and what-if answers, and the lookups of plans, carriers, countries
 * and texts. Tests build records with Call and List, set fields of fake to force a failure, then
 * compare the service's codes, its outputs and the log of engine runs. Expected prices follow from
 * the fake's rates: a default call lasts two minutes, so Alpha Basic at 0.20 costs 0.40. The last
 * tests rate lists in parallel.
 */
#include "pomelor/service.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "fakebackend.h"
#include "pomelor/carriertable.h"
#include "ratingchecks.h"

namespace {

// sh refers to the service's single shared object, while each test gets a fresh fake backend, so
// settings on fake end with the test.
class ServiceTest : public FakeWorld {
protected:
    CTarvexSh& sh = CTarvexSh::GetSh();

    // Uses EXPECT because ASSERT needs a void function; after a failure the record is returned all
    // the same.
    CTarvexCdr Call(const std::string& plan, unsigned long seconds = 120, unsigned year = 98) {
        CTarvexCdr cdr;
        EXPECT_EQ(MakeCall(cdr, plan, seconds, year), 0) << plan;
        return cdr;
    }
    CTarvexCdrHandler List(std::initializer_list<const char*> plans) {
        CTarvexCdrHandler list;
        for (const char* plan : plans) list.Add(Call(plan));
        return list;
    }
};

// Mode 1 is the single-plan run: two minutes at 0.20 give 0.40. The two-digit year 98 reaches the
// engine as 1998.
TEST_F(ServiceTest, SingleCallUnderTheUsersPlan) {
    double cost = -1.0;
    EXPECT_EQ(sh.GetRate(Call("Alpha Basic"), &cost), 0);
    EXPECT_DOUBLE_EQ(cost, 0.40);
    ASSERT_EQ(fake.runs.size(), 1u);
    EXPECT_EQ(fake.runs[0].mode, 1);
    EXPECT_EQ(fake.runs[0].mask, 7);
    EXPECT_EQ(fake.runs[0].plan, 1);
    EXPECT_EQ(fake.records[0][0].year, 1998);
    EXPECT_EQ(sh.GetRate(Call("Alpha Basic"), nullptr), 0);

    // A blank record is refused before the engine: the cost stays at -1.0 and the log still holds
    // the two earlier runs.
    cost = -1.0;
    EXPECT_EQ(sh.GetRate(CTarvexCdr(), &cost), -264);
    EXPECT_EQ(cost, -1.0);
    EXPECT_EQ(fake.runs.size(), 2u);

    // the placeholder plan's total of -999.0 is no price: the form fails, writing nothing
    EXPECT_EQ(sh.GetRate(Call(" Don't Know"), &cost), -1001);
    EXPECT_EQ(cost, -1.0);
    // without a cost the form only validates the call, which the placeholder's run does
    EXPECT_EQ(sh.GetRate(Call(" Don't Know"), nullptr), 0);
    CWhatIfResult whatIf;
    sh.GetRate(Call(" Don't Know"), whatIf, nullptr, 0);
    EXPECT_EQ(whatIf.GetUserRate(), -1.0);
    CMonResult preDial;
    EXPECT_EQ(sh.GetRate(Call(" Don't Know"), preDial), -1001);
}

// The codes are forced on mode 1, where success is a positive result, so 0 is a failure as well.
// Some codes get a number of the service's own, others such as -105 pass unchanged, and the cost
// stays unwritten.
TEST_F(ServiceTest, EngineCodesAreMappedOneWay) {
    const std::pair<int, int> cases[] = {
        {-115, -1000}, {-120, -1001}, {-140, -1009}, {-105, -105}, {-110, -110}, {-111, -111},
        {-112, -112},  {-7, -1011},   {-6, -1011},   {-5, -1011},  {-4, -1011},  {0, -1011},
    };
    const CTarvexCdr cdr = Call("Alpha Basic");
    for (const auto& [engine, expected] : cases) {
        fake.failRun[1] = engine;
        double cost = -1.0;
        EXPECT_EQ(sh.GetRate(cdr, &cost), expected) << engine;
        EXPECT_EQ(cost, -1.0);
    }
    fake.failRun.clear();
    // The fake has already written 0.40 when it returns -7, so a plausible total must not hide the
    // code.
    fake.tariffError = -7;  // a tariff's marker recorded after a nonzero total
    EXPECT_EQ(sh.GetRate(cdr, nullptr), -1011);
    EXPECT_EQ(sh.GetError(-1011), "Sorry, the rate tables cannot rate this call.");
}

// The records accept these four years; the refusal comes from the engine, whose list holds 97 and
// 98.
TEST_F(ServiceTest, TwoDigitYearsAreRatedOrRefusedWithTheYearsText) {
    const std::pair<unsigned, int> cases[] = {{97, 0}, {98, 0}, {99, -1009}, {0, -1009}};
    for (const auto& [year, expected] : cases) {
        EXPECT_EQ(sh.GetRate(Call("Alpha Basic", 60, year), nullptr), expected) << year;
    }
    // The range in the text comes from the backend's year list, which is why clearing the list
    // changes the text.
    EXPECT_EQ(sh.GetError(-1009), "Sorry, we currently support only the years 97 to 98");
    fake.years.clear();
    EXPECT_EQ(sh.GetError(-1009), "Sorry, the year you have entered is not supported");
}

// Two calls of two minutes make four: Delta Business costs 0.08 * 4 = 0.32 and Alpha Basic 0.20 *
// 4 = 0.80. The return value is the user's row counted from 0, so Alpha Basic gets 3. Zero Plan
// and the placeholder drop out for lack of a positive total.
TEST_F(ServiceTest, AllPlansRanksEveryPlanAndFindsTheUsersRow) {
    CQuorRecordHandler rows;
    rows.Add(CQuorRecord());  // emptied first
    EXPECT_EQ(sh.GetRate(List({"Alpha Basic", "Alpha Basic"}), rows), 3);
    EXPECT_EQ(DescribeRows(rows),
              "Delta Business 0.3200 0.3200 0.0000;Gamma Saver 0.4000 0.4000 0.0000;"
              "Beta Basic 0.6000 0.6000 0.0000;Alpha Basic 0.8000 0.8000 0.0000;");
    ASSERT_EQ(fake.runs.size(), 1u);
    EXPECT_EQ(fake.runs[0].mode, 4);
    // Mask 5 admits kinds 1 and 3, which keeps the AT&T and MCI plans of kind 2 out of the
    // ranking.
    EXPECT_EQ(fake.runs[0].mask, 5);
    EXPECT_EQ(fake.runs[0].count, 2);
    EXPECT_EQ(sh.GetRate(List({"Delta Business"}), rows), 0);
}

TEST_F(ServiceTest, AllPlansRefusals) {
    CTarvexCdrHandler invalid;
    invalid.SetSize(3);
    // SetSize fills up with blank records, so mixed holds one valid call and one invalid one.
    CTarvexCdrHandler mixed = List({"Alpha Basic"});
    mixed.SetSize(2);
    struct Case {
        const char* name;
        CTarvexCdrHandler list;
        int expected;
    };
    const Case cases[] = {
        {"empty", CTarvexCdrHandler(), -216},
        {"two plans", List({"Alpha Basic", "Beta Basic"}), -212},
        {"all invalid", invalid, -264},
        {"one invalid", mixed, -264},
    };
    CQuorRecordHandler rows;
    for (const Case& c : cases) EXPECT_EQ(sh.GetRate(c.list, rows), c.expected) << c.name;
    EXPECT_TRUE(fake.runs.empty());  // nothing invalid reached the engine

    const CTarvexCdrHandler list = List({"Alpha Basic"});
    // In mode 4 a result of 0 means that no plan was ranked, so it maps to -1001 and not to -1011
    // as for a single call.
    const std::pair<int, int> engine[] = {{0, -1001}, {-140, -1009}, {-115, -1000}, {-105, -105}};
    for (const auto& [result, expected] : engine) {
        fake.failRun[4] = result;
        EXPECT_EQ(sh.GetRate(list, rows), expected) << result;
        EXPECT_EQ(rows.GetSize(), 0);
    }
    fake.failRun.clear();
    fake.failPosition = 2;
    EXPECT_EQ(sh.GetRate(list, rows), -206);
    fake.failPosition = 0;
    fake.refusedPlan = 5;  // the catalogue refuses a ranked plan
    EXPECT_EQ(sh.GetRate(list, rows), -203);
}

// A negative code does not mean an empty answer here: -213 says that the user has no row of his
// own, yet the four ranked plans are delivered.
TEST_F(ServiceTest, AllPlansForAUserWhoDoesNotKnowHisPlan) {
    CQuorRecordHandler rows;
    EXPECT_EQ(sh.GetRate(List({" don't know"}), rows), -213);
    EXPECT_EQ(rows.GetSize(), 4);
}

// Calls are grouped by plan even when they are not adjacent: the two Alpha Basic calls share one
// mode-2 run, then Beta Basic gets its own. The sum is 2 * 0.40 + 0.30 = 1.10.
TEST_F(ServiceTest, OwnPlanRatesEachPlanGroupInOrder) {
    CQuorRecord sum;
    sum.SetPlan("stale");
    EXPECT_EQ(sh.GetRate(List({"Alpha Basic", "Beta Basic", "Alpha Basic"}), sum), 0);
    ASSERT_EQ(fake.runs.size(), 2u);
    EXPECT_EQ(fake.runs[0].mode, 2);
    EXPECT_EQ(fake.runs[0].plan, 1);
    EXPECT_EQ(fake.runs[0].count, 2);
    EXPECT_EQ(fake.runs[1].plan, 2);
    EXPECT_EQ(fake.runs[1].count, 1);
    EXPECT_DOUBLE_EQ(sum.GetTotal(), 1.10);
    EXPECT_DOUBLE_EQ(sum.GetLd(), 1.10);
    EXPECT_EQ(sum.GetIntl(), 0.0);
    EXPECT_EQ(sum.GetPlan(), "");
}

// One plan without a positive total fails the whole list, although Alpha Basic alone could be
// priced. In both cases the fake ranks no row for that plan and returns 0.
TEST_F(ServiceTest, OwnPlanNeverReportsPartialSumsAsSuccess) {
    CQuorRecord sum;
    EXPECT_EQ(sh.GetRate(List({"Alpha Basic", "Zero Plan"}), sum), -1001);
    EXPECT_EQ(sh.GetRate(List({"Alpha Basic", " Don't Know"}), sum), -1001);
    // The log is cleared to show that the whole list is checked first: the blank third record
    // stops it before the two valid plans are run.
    fake.runs.clear();
    CTarvexCdrHandler withInvalid = List({"Alpha Basic", "Beta Basic"});
    withInvalid.SetSize(3);
    EXPECT_EQ(sh.GetRate(withInvalid, sum), -264);
    EXPECT_TRUE(fake.runs.empty());
    EXPECT_EQ(sh.GetRate(CTarvexCdrHandler(), sum), -216);
    fake.failPosition = 1;
    EXPECT_EQ(sh.GetRate(List({"Alpha Basic"}), sum), -206);
}

// Two runs make the answer. Mode 1 prices the user's plan at 0.40; mode 3 with mask 2 ranks the
// kind-2 plans, where MCI at 0.12 * 2 = 0.24 beats AT&T at 0.50. The number to dial is MCI's code
// 1010222 followed by the number called.
TEST_F(ServiceTest, PreDialAnswer) {
    CMonResult result;
    ASSERT_EQ(sh.GetRate(Call("Alpha Basic"), result), 0);
    std::string plan, number;
    EXPECT_DOUBLE_EQ(result.GetUserRate(), 0.40);
    EXPECT_DOUBLE_EQ(result.GetBest10xxxRate(), 0.24);
    EXPECT_EQ(result.GetBest10xxxPlan(plan), 0);
    EXPECT_EQ(plan, "MCI");
    EXPECT_EQ(result.GetReal10xxxNum(number), 0);
    EXPECT_EQ(number, "101022212125551234");
    ASSERT_EQ(fake.runs.size(), 2u);
    EXPECT_EQ(fake.runs[1].mode, 3);
    EXPECT_EQ(fake.runs[1].mask, 2);

    CTarvexCdr international;
    ASSERT_EQ(international.SetInfo(60, 'R', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0),
                                    "2012001234", "France=011331234567", 0),
              0);
    CMonResult abroad;
    ASSERT_EQ(sh.GetRate(international, abroad), 0);
    EXPECT_EQ(abroad.GetReal10xxxNum(number), 0);
    EXPECT_EQ(number, "1010222011331234567");
}

TEST_F(ServiceTest, PreDialFailures) {
    const CTarvexCdr cdr = Call("Alpha Basic");
    CMonResult result;
    EXPECT_EQ(sh.GetRate(CTarvexCdr(), result), -264);
    // Forcing mode 1 fails the user's price, and forcing mode 3 the search for a dial-around plan,
    // so both halves are checked separately.
    fake.failRun = {{1, -140}};
    EXPECT_EQ(sh.GetRate(cdr, result), -1009);
    fake.failRun = {{3, 0}};
    EXPECT_EQ(sh.GetRate(cdr, result), -1001);
    fake.failRun = {{3, -115}};
    EXPECT_EQ(sh.GetRate(cdr, result), -1000);
    fake.failRun.clear();
    fake.failPosition = 1;
    EXPECT_EQ(sh.GetRate(cdr, result), -206);
    fake.failPosition = 0;
    fake.refusedPlan = 4;  // the best dial-around plan: the catalogue's own code
    EXPECT_EQ(sh.GetRate(cdr, result), -100);
    fake.refusedPlan = 0;
    // This carrier name has no entry in the service's table and so no code to dial, hence -276.
    fake.plans[3].carrier = "Nobody";
    EXPECT_EQ(sh.GetRate(cdr, result), -276);
    fake.plans[3].carrier = "MCI";

    // a record made from a call type has no number to dial: refused before any run
    CTarvexCdr byKind;
    ASSERT_EQ(byKind.SetInfo(60, 'R', "Alpha Basic", 98, 3, 5, 10, 15, 0, "201200", 1, ""), 0);
    fake.runs.clear();
    CMonResult none;
    EXPECT_EQ(sh.GetRate(byKind, none), -204);
    EXPECT_TRUE(fake.runs.empty());
    EXPECT_EQ(none.IsValid(), 0);
}

// Without a chosen plan the answer combines the user's price, the cheapest plan to switch to with
// the phone number for doing so, and the cheapest dial-around plan with the number to dial. For
// two minutes the rates are 0.40, 0.16 and 0.24.
TEST_F(ServiceTest, WhatIfAnswerHasThreeParts) {
    CWhatIfResult result;
    ASSERT_EQ(sh.GetRate(Call("Alpha Basic"), result, nullptr, 0), 0);
    EXPECT_DOUBLE_EQ(result.GetUserRate(), 0.40);
    EXPECT_EQ(result.GetBestOcpPlan(), "Delta Business");
    EXPECT_DOUBLE_EQ(result.GetBestOcpRate(), 0.16);
    EXPECT_EQ(result.GetHowToChange(), "1-800-860-1020");
    EXPECT_EQ(result.GetBest10xxxPlan(), "MCI");
    EXPECT_DOUBLE_EQ(result.GetBest10xxxRate(), 0.24);
    EXPECT_EQ(result.GetHowToCall(), "1010222-1-(212)-555-1234");
}

// The flag tells whether the text names a plan or a carrier: for the carrier sprint the service
// picks Gamma Saver, 0.10 * 2 = 0.20. The choice takes the place of the best dial-around plan, and
// a refused choice leaves that part unset, with a rate of -1.0.
TEST_F(ServiceTest, WhatIfWithAChosenPlanOrCarrier) {
    struct Case {
        const char* plan;
        int byCarrier;
        int expected;
        const char* best;
        double rate;
        const char* howToCall;
    };
    const Case cases[] = {
        {"beta basic", 0, 0, "Beta Basic", 0.30, "1010222-1-(212)-555-1234"},
        {"sprint", 1, 0, "Gamma Saver", 0.20, "1010333-1-(212)-555-1234"},
        {"AT&T", 0, 0, "AT&T", 0.50, "1010288-1-(212)-555-1234"},  // not ranked: rated alone
        {"Nobody", 1, -213, "", -1.0, ""},
        {"No Such Plan", 0, -1010, "", -1.0, ""},
    };
    for (const Case& c : cases) {
        CWhatIfResult result;
        EXPECT_EQ(sh.GetRate(Call("Alpha Basic"), result, c.plan, c.byCarrier), c.expected)
            << c.plan;
        EXPECT_EQ(result.GetBest10xxxPlan(), c.best) << c.plan;
        EXPECT_DOUBLE_EQ(result.GetBest10xxxRate(), c.rate) << c.plan;
        EXPECT_EQ(result.GetHowToCall(), c.howToCall) << c.plan;
    }
    // Delta Business, not the chosen Beta Basic, is refused, and that is enough to fail the
    // request.
    fake.refusedPlan = 6;  // the first ranked plan
    CWhatIfResult refused;
    EXPECT_EQ(sh.GetRate(Call("Alpha Basic"), refused, "Beta Basic", 0), -203);
}

TEST_F(ServiceTest, WhatIfFailures) {
    CWhatIfResult result;
    // This form reports a blank record as -1020, where the other forms give -264.
    EXPECT_EQ(sh.GetRate(CTarvexCdr(), result, nullptr, 0), -1020);
    EXPECT_EQ(result.GetUserRate(), -1.0);
    EXPECT_EQ(result.GetBestOcpRate(), -1.0);
    EXPECT_EQ(result.GetBest10xxxRate(), -1.0);
    EXPECT_TRUE(fake.runs.empty());

    const CTarvexCdr cdr = Call("Alpha Basic");
    // When the user's run and the mode-3 runs both fail, the request fails with the mapped code.
    // An unsupported year does so even when forced on the user's run alone, while -120 there
    // merely leaves that part unset.
    fake.failRun = {{1, -115}, {3, -115}};
    EXPECT_EQ(sh.GetRate(cdr, result, nullptr, 0), -1000);
    fake.failRun = {{1, -120}, {3, 0}};
    EXPECT_EQ(sh.GetRate(cdr, result, nullptr, 0), -1001);
    fake.failRun = {{1, -140}};
    EXPECT_EQ(sh.GetRate(cdr, result, nullptr, 0), -1009);

    fake.failRun = {{1, -120}};  // only the user part fails
    CWhatIfResult partial;
    EXPECT_EQ(sh.GetRate(cdr, partial, nullptr, 0), 0);
    EXPECT_EQ(partial.GetUserRate(), -1.0);
    EXPECT_DOUBLE_EQ(partial.GetBest10xxxRate(), 0.24);

    fake.failRun.clear();
    // The plan's name is still given, but its rate stays at -1.0 and the request succeeds.
    fake.plans[5].carrier = "Nobody";  // the best plan's carrier has no phone
    CWhatIfResult noPhone;
    EXPECT_EQ(sh.GetRate(cdr, noPhone, nullptr, 0), 0);
    EXPECT_EQ(noPhone.GetBestOcpPlan(), "Delta Business");
    EXPECT_EQ(noPhone.GetBestOcpRate(), -1.0);
}

// The two requests differ just in the hour: 13 is refused with -259, while 10 is accepted and
// answered like a ready-made record.
TEST_F(ServiceTest, DescribedCallForm) {
    CWhatIfResult result;
    EXPECT_EQ(sh.GetRate(120, 'R', "Alpha Basic", 98, 3, 5, 13, 15, 0, "2012001234", "12125551234",
                         1, result, nullptr, 0),
              -259);
    EXPECT_EQ(sh.GetRate(120, 'R', "Alpha Basic", 98, 3, 5, 10, 15, 0, "2012001234", "12125551234",
                         1, result, nullptr, 0),
              0);
    EXPECT_DOUBLE_EQ(result.GetUserRate(), 0.40);
    EXPECT_EQ(result.GetHowToCall(), "1010222-1-(212)-555-1234");
}

// With 0 as the last argument the user's own price counts: Delta Business at 0.16 beats MCI at
// 0.24, so the string is left alone and the result is still 0. With 3 the dial-around number is
// given all the same.
TEST_F(ServiceTest, NumberToDial) {
    std::string number = "untouched";
    EXPECT_EQ(sh.GetPhoneNumber(Call("Delta Business"), number, 0), 0);
    EXPECT_EQ(number, "untouched");  // own plan is cheaper
    EXPECT_EQ(sh.GetPhoneNumber(Call("Delta Business"), number, 3), 0);
    EXPECT_EQ(number, "101022212125551234");
    number.clear();
    EXPECT_EQ(sh.GetPhoneNumber(Call("Alpha Basic"), number, 0), 0);
    EXPECT_EQ(number, "101022212125551234");
    EXPECT_EQ(sh.GetPhoneNumber(CTarvexCdr(), number, 3), -264);
    CTarvexCdr byKind;  // no number: the dial-around code alone is no number to dial
    ASSERT_EQ(byKind.SetInfo(60, 'R', "Alpha Basic", 98, 3, 5, 10, 15, 0, "201200", 1, ""), 0);
    number = "untouched";
    EXPECT_EQ(sh.GetPhoneNumber(byKind, number, 3), -204);
    EXPECT_EQ(number, "untouched");
    fake.failRun = {{3, 0}};
    EXPECT_EQ(sh.GetPhoneNumber(Call("Alpha Basic"), number, 3), -1001);
}

// A known plan whose carrier has no phone number gives -276 but still fills carrier, as DUMMY
// shows; an unknown plan gives -1010.
TEST_F(ServiceTest, HowToChangeAndCarrierOfAPlan) {
    std::string phone, carrier;
    EXPECT_EQ(sh.GetHowToChange("beta basic", phone, carrier), 0);
    EXPECT_EQ(phone, "1-800-444-3333");
    EXPECT_EQ(carrier, "MCI");
    EXPECT_EQ(sh.GetHowToChange(" Don't Know", phone, carrier), -276);
    EXPECT_EQ(carrier, "DUMMY");
    EXPECT_EQ(sh.GetHowToChange("No Such Plan", phone, carrier), -1010);
    EXPECT_EQ(sh.GetCic("Gamma Saver", carrier), 0);
    EXPECT_EQ(carrier, "Sprint");
    EXPECT_EQ(sh.GetCic("No Such Plan", carrier), -1010);
    EXPECT_EQ(sh.GetPlanNumber("DELTA BUSINESS"), 6);
    EXPECT_EQ(sh.GetPlanNumber("No Such Plan"), -1010);
}

TEST_F(ServiceTest, DialAroundCodesAndPrefixes) {
    // The first seven digits are the code: 10104881234567 is looked up as 1010488. Shorter input
    // and unknown codes give an empty name.
    const std::pair<const char*, const char*> carriers[] = {{"10104881234567", "LDDS"},
                                                            {"1010444", "Frontier/Allnet"},
                                                            {"1010999", ""},
                                                            {"101028", ""},
                                                            {"", ""},
                                                            {"1010222", "MCI"}};
    for (const auto& [number, name] : carriers) EXPECT_EQ(sh.CicNumToCicName(number), name);

    // Removal takes the seven-digit code and then a leading 1, so 101028812125551234 becomes
    // 2125551234 and 10102881 becomes empty. A number with neither comes back unchanged.
    const std::pair<const char*, const char*> stripped[] = {{"101028812125551234", "2125551234"},
                                                            {"12125551234", "2125551234"},
                                                            {"1012", ""},
                                                            {"", ""},
                                                            {"2125551234", "2125551234"},
                                                            {"10102881", ""}};
    for (const auto& [number, text] : stripped) EXPECT_EQ(sh.Remove10XXX(number), text);

    std::vector<std::string> names{"stale"};
    sh.GetCicList(names);
    const std::vector<std::string> expected{"Frontier/Allnet",
                                            "Allnet",
                                            "Frontier",
                                            "AT&T",
                                            "Cable & Wireless",
                                            "Cable & Wireless Ltd.",
                                            "Excel",
                                            "LCI",
                                            "LDDS",
                                            "Matrix",
                                            "MCI",
                                            "Sprint",
                                            "WorldCom"};
    EXPECT_EQ(names, expected);
}

// Names and codes repeat on purpose: odd i adds Odd with code 101001, even i adds Even with
// 101000, and i itself is the phone. AddCarrier returns the new count, and looking up Even finds
// phone 2 from its first row.
TEST(CarrierTableTest, HoldsTwentyRowsAndFindsTheFirstMatch) {
    CarrierTable table;
    std::string text;
    EXPECT_EQ(table.FindCodeByName("A", text), -276);
    EXPECT_EQ(table.GetNameAt(0, text), -277);
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(table.AddCarrier(i % 2 ? "Odd" : "Even", "10100" + std::to_string(i % 2),
                                   std::to_string(i)),
                  i);
    }
    EXPECT_EQ(table.AddCarrier("One too many", "1", "1"), -275);
    EXPECT_EQ(table.GetCount(), 20);
    EXPECT_EQ(table.FindPhoneByName("Even", text), 0);
    EXPECT_EQ(text, "2");
    EXPECT_EQ(table.FindNameByCode("101001", text), 0);
    EXPECT_EQ(text, "Odd");
    // Carrier names are matched with case here, unlike plan names.
    EXPECT_EQ(table.FindCodeByName("odd", text), -276);
    EXPECT_EQ(table.GetNameAt(19, text), 0);
    EXPECT_EQ(table.GetNameAt(20, text), -277);
    EXPECT_EQ(table.GetNameAt(-1, text), -277);
}

// Argument 0 lists customer classes 1 and 3, argument 1 lists classes 2 and 3, and -1 lists all
// three. Plans of kind 2 and the placeholder, with or without its leading space, are left out.
TEST_F(ServiceTest, PlanLists) {
    fake.plans.push_back({"aardvark", "MCI", 3, 3, 0.1});
    fake.plans.push_back({"Don't know", "DUMMY", 1, 3, 0.1});
    std::vector<std::string> plans{"stale"};
    using Names = std::vector<std::string>;
    EXPECT_EQ(sh.GetPlanList(plans, 0), 0);
    EXPECT_EQ(plans, (Names{"Alpha Basic", "Beta Basic", "Gamma Saver", "Zero Plan", "aardvark"}));
    EXPECT_EQ(sh.GetPlanList(plans, 1), 0);
    EXPECT_EQ(plans,
              (Names{"Alpha Basic", "Beta Basic", "Delta Business", "Zero Plan", "aardvark"}));
    EXPECT_EQ(sh.GetPlanList(plans, -1), 0);
    EXPECT_EQ(plans.size(), 6u);
    fake.plans = {{" Don't Know", "DUMMY", 3, 3, 0.0}, {"MCI", "MCI", 2, 3, 0.1}};
    EXPECT_EQ(sh.GetPlanList(plans, -1), -209);
    EXPECT_TRUE(plans.empty());
}

TEST_F(ServiceTest, CountriesAndPlaces) {
    fake.countries.push_back({"France", 33});
    std::vector<std::string> countries;
    EXPECT_EQ(sh.GetCountryList(countries), 0);
    EXPECT_EQ(countries, (std::vector<std::string>{"France", "Mexico City", "United Kingdom"}));
    EXPECT_EQ(sh.GetCountryCode("mexico city"), 52);
    EXPECT_EQ(sh.GetCountryCode("Atlantis"), -214);

    std::string place;
    EXPECT_EQ(sh.GetPlace("212555", place, -1), 0);
    EXPECT_EQ(place, "New York,NY");
    EXPECT_EQ(sh.GetPlace("999555", place, -1), -1);
    EXPECT_EQ(place, "Unknown location");
    place = "kept";
    // A known place still fails when the state check objects: -335 maps to -1007 and -330 to
    // -1006. The caller's text is kept although the fake has written the place to the buffer it
    // was given.
    fake.stateStatus = -335;
    EXPECT_EQ(sh.GetPlace("212555", place, 0), -1007);
    fake.stateStatus = -330;
    EXPECT_EQ(sh.GetPlace("212555", place, 1), -1006);
    EXPECT_EQ(place, "kept");

    EXPECT_EQ(sh.GetStateIndex("2125551234"), 31);
    EXPECT_EQ(sh.GetCountry("011331234"), "France");
    EXPECT_EQ(sh.GetCountry("12125551234"), "");
    EXPECT_EQ(sh.GetCountry("0113"), "");
    EXPECT_EQ(sh.GetInternationalFormat("011331234567"), "France=011331234567");

    fake.countries.clear();
    EXPECT_EQ(sh.GetCountryList(countries), -210);
}

// A dial-around code is skipped first, so 1010288 alone is not international. Both 011 and 001
// count as prefixes. 01133, with five digits, is too short and gives -208; 011441, with six,
// passes.
TEST_F(ServiceTest, InternationalNumbers) {
    const std::pair<const char*, int> cases[] = {
        {"01133", -208},    {"1010288011331234567", 1},
        {"12125551234", 0}, {"0013312", 1},
        {"011441", 1},      {"1010288", 0},
        {"", -208},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(sh.IsInternational(number), expected) << number;
    }
}

// Codes without a text of their own get the general sentence with the code's magnitude. INT_MIN is
// included because its magnitude, 2147483648, does not fit an int of 32 bits, so negating the int
// would overflow.
TEST_F(ServiceTest, ErrorTexts) {
    const std::pair<int, const char*> cases[] = {
        {-1000, "Sorry, we currently do not support a rate for this State or Country."},
        {-1001, "Sorry,  we currently do not support a rate for this operation or plan"},
        {-1002, "Unknown locations for the phone the call is placed from and to."},
        {-1003, "Unknown location for the phone the call is placed from."},
        {-1004, "Unknown location for the phone the call is placed to."},
        {-1005, "Not enough memory"},
        {-1006,
         "Sorry, we currently support only US originated long distance calls.\nCalls to "
         "and from the Caribbeans and from Canada are not supported at this time."},
        {-1007,
         "Sorry, we currently support only US originated long distance calls.\nCalls "
         "made within the same zone (IntraLATA) are not supported at this time.  "},
        {-1008, "Sorry, an error occurred and this call cannot be used."},
        {-1010, "Sorry, your plan is no longer supported"},
        {-1020, "Sorry, an unknown error has occured"},
        {-212, "Sorry, an unknown error has occured (code 212)"},
        {-264, "Sorry, an unknown error has occured (code 264)"},
        {INT_MIN, "Sorry, an unknown error has occured (code 2147483648)"},
        {INT_MAX, "Sorry, an unknown error has occured (code 2147483647)"},
        {-300, "Sorry, a phone number is missing or too short."},
        {-305, "Sorry, the area code and exchange or the country of this number are not known."},
        {-320, "Sorry, this kind of call is not supported."},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(sh.GetError(code), text) << code;
}

// QuorGetVersion returns the geography version and accepts null for both outputs. GetVectorsYears
// replaces the old content and answers -1 when there are no years. GetSh and NewSh give the same
// object.
TEST_F(ServiceTest, VersionsYearsAndUnusedOperations) {
    int geography = 0, engine = 0;
    EXPECT_EQ(QuorGetVersion(&geography, &engine), 420);
    EXPECT_EQ(geography, 420);
    EXPECT_EQ(engine, 603);
    EXPECT_EQ(QuorGetVersion(nullptr, nullptr), 420);
    std::vector<unsigned> years{1};
    EXPECT_EQ(sh.GetVectorsYears(years), 0);
    EXPECT_EQ(years, (std::vector<unsigned>{97, 98}));
    fake.years.clear();
    EXPECT_EQ(sh.GetVectorsYears(years), -1);
    EXPECT_EQ(&CTarvexSh::GetSh(), CTarvexSh::NewSh());

    std::vector<std::string> contracts;
    EXPECT_EQ(sh.GetContractType("x"), -1);
    EXPECT_EQ(sh.GetContractsList(contracts), -1);
    EXPECT_EQ(sh.IsContract("x"), 0);
    EXPECT_EQ(sh.IsContract(1), 0);
}

// The toy engine keeps its results in shared state without locks and yields between
// a run and its reads: two threads only get their own answers when the service keeps
// each run and its reads together.
TEST_F(ServiceTest, ConcurrentRatingsDoNotMix) {
    fake.yieldInRuns = true;
    // The lists differ in length and plan, so a mixed-up answer shows: the user's row is 3 for the
    // first and 0 for the second.
    const CTarvexCdrHandler lists[2] = {List({"Alpha Basic", "Alpha Basic", "Alpha Basic"}),
                                        List({"Delta Business"})};
    ExpectConcurrentRatingsMatch(lists, 300);
}

// The form over several lists: each list's own answer in its place, codes included.
TEST_F(ServiceTest, ListsRatedTogetherAnswerAsAlone) {
    const CTarvexCdrHandler alpha = List({"Alpha Basic", "Alpha Basic"});
    const CTarvexCdrHandler delta = List({"Delta Business"});
    const CTarvexCdrHandler mixed = List({"Alpha Basic", "Beta Basic"});
    const CTarvexCdrHandler empty;
    // Valid, refused, empty and null lists are mixed, and two are repeated in another order, so an
    // answer in the wrong place would show.
    ExpectBatchAnswersAsAlone({&alpha, &delta, &mixed, &empty, nullptr, &delta, &alpha});
    std::vector<ListRating> answers;
    // The batch itself returns 0 even though both lists fail; their codes are in the answers.
    EXPECT_EQ(sh.GetRate(std::vector<const CTarvexCdrHandler*>{&mixed, nullptr}, answers, 2), 0);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].result, RsErrSeveralPlans);
    EXPECT_EQ(answers[1].result, RsErrEmptyList);
    // An empty batch must clear the answers left from the request above.
    sh.GetRate(std::vector<const CTarvexCdrHandler*>{}, answers, 4);
    EXPECT_TRUE(answers.empty());
}

}  // namespace
