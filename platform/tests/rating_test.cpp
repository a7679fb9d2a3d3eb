// Call details handed to the rating service.
#include <orbly/rating.h>
#include <pomelor/cdr.h>
#include <pomelor/service.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testsupport.h"

namespace {

// Builds a valid one-minute call that the tests copy and then spoil or alter. The copies go one at
// a time through GetCdr, as a list through FillCdrHandler, or through the pricer, and the
// resulting records go on to be rated. Tests that need real rates first ask ServiceRates and skip
// when it says no. The last test rates the same lists singly and together and compares the answers
// as text.
CTarvexCallDetail GoodCall() {
    CTarvexCallDetail c = MakeCall(QStringLiteral("Home"), QStringLiteral("2012001234"),
                                   Local(1998, 3, 5, 10, 0), 60);
    c.SetTnFrom(QStringLiteral("2125551234"));
    c.SetUserPlan(QStringLiteral("AT&T Basic"));
    return c;
}

// True when the service in this build can rate at all (the engine and the
// geography library are linked in).
bool ServiceRates() {
    CTarvexCdr cdr;
    return GetCdr(GoodCall(), cdr) == 0;
}

// Does not ask ServiceRates first, so these refusals must also come from a build that cannot rate.
TEST(CallToRecord, CallsThatCannotBeRatedAreRefusedWithACode) {
    CTarvexCallDetail unconnected = GoodCall();
    unconnected.SetDurationSec(0);
    CTarvexCallDetail oddType = GoodCall();
    oddType.SetCallType(1);
    CTarvexCallDetail noTime = GoodCall();
    noTime.SetTime(QDateTime());
    CTarvexCallDetail unknownCountry = GoodCall();
    unknownCountry.SetCallType(CallInternational);
    unknownCountry.SetCountry(QStringLiteral("Atlantis"));
    // With no number called, the country name alone says where the call goes.
    unknownCountry.SetTnTo(QString());
    CTarvexCallDetail badCustomer = GoodCall();
    badCustomer.SetBusResInd('X');
    const struct {
        const char* what;
        CTarvexCallDetail call;
        int code;  // 0: any negative code
    } cases[] = {
        {"duration 0", unconnected, CdrErrIllegalDuration},
        {"call type 1", oddType, CdrErrIllegalCallType},
        {"no start time", noTime, CdrErrIllegalDate},
        {"unknown country", unknownCountry, 0},
        {"customer X", badCustomer, CdrErrIllegalResBusInd},
    };
    for (const auto& c : cases) {
        CTarvexCdr cdr;
        const int result = GetCdr(c.call, cdr);
        if (c.code)
            EXPECT_EQ(result, c.code) << c.what;
        else
            EXPECT_LT(result, 0) << c.what;
    }
}

TEST(CallToRecord, BadCallsAreSkippedAndCountedNotFailingTheList) {
    if (!ServiceRates()) GTEST_SKIP() << "the rating service of this build cannot rate";
    CTarvexCallDetail unconnected = GoodCall();
    unconnected.SetDurationSec(0);
    CTarvexCallDetail unknownCountry = GoodCall();
    unknownCountry.SetCallType(CallInternational);
    unknownCountry.SetCountry(QStringLiteral("Atlantis"));
    CTarvexCallDetail france = GoodCall();
    france.SetCallType(CallInternational);
    france.SetCountry(QStringLiteral("France"));
    france.SetTnTo(QString());
    CTarvexCallDetail longer = GoodCall();
    longer.SetDurationSec(3725);

    CTarvexCdrHandler records;
    // Starts at a value no count can have, so a count that was never stored would fail the check
    // for 2.
    int skipped = -1;
    EXPECT_EQ(FillCdrHandler(Calls({GoodCall(), unconnected, france, unknownCountry, longer}),
                             records, &skipped),
              3);
    EXPECT_EQ(skipped, 2);
    ASSERT_EQ(records.GetSize(), 3);
    // Kept records close up in list order: the good call is 0, France 1 and the longer call 2,
    // though they were handed in at 0, 2 and 4.
    EXPECT_EQ(records.GetAt(1).IsInternational(), 1);
    CTarvexCdr last = records.GetAt(2);
    char buffer[128] = {};
    ASSERT_EQ(last.GetBuffer(buffer), 0);
    EXPECT_TRUE(QByteArray(buffer).endsWith(" 3725")) << buffer;  // seconds end to end

    // The analysis still rates what was kept.
    CQuorRecordHandler rows;
    EXPECT_GE(CTarvexSh::GetSh().GetRate(records, rows), 0);
}

TEST(CallToRecord, ThePricerAndTheDocumentListsUseTheService) {
    if (!ServiceRates()) GTEST_SKIP() << "the rating service of this build cannot rate";
    const CallPricer price = OrblyRatingPricer();
    double dollars = 0.0;
    EXPECT_EQ(price(GoodCall(), dollars), 0);
    EXPECT_GT(dollars, 0.0);
    // A call that never connected costs nothing: priced, at $0.
    CTarvexCallDetail unconnected = GoodCall();
    unconnected.SetDurationSec(0);
    // GetCdr refuses this same duration with CdrErrIllegalDuration, but the pricer answers 0. The
    // positive price left in dollars by the first call shows that the pricer itself stores the
    // zero.
    EXPECT_EQ(price(unconnected, dollars), 0);
    EXPECT_EQ(dollars, 0.0);
    // A zero duration does not excuse a missing start time: the pricer still answers a negative
    // code.
    unconnected.SetTime(QDateTime());
    EXPECT_LT(price(unconnected, dollars), 0);

    CTarvexShRating rating;
    QStringList countries;
    rating.GetCountryList(countries);
    EXPECT_TRUE(countries.contains(QStringLiteral("France")));
    // Zero counts as a valid country code, so only a negative answer means the name is unknown.
    EXPECT_GE(rating.GetCountryCode(QStringLiteral("France")), 0);
    EXPECT_LT(rating.GetCountryCode(QStringLiteral("Atlantis")), 0);
}

// The answer of one list to the all-plans form, every sum to the last bit.
std::string Describe(int result, const CQuorRecordHandler& rows,
                     const std::vector<UnratedPlan>& leftOut) {
    std::string out = std::to_string(result) + ":";
    char row[300];
    for (int i = 0; i < rows.GetSize(); ++i) {
        const CQuorRecord r = rows.GetAt(i);
        // The %a format writes a double exactly in hexadecimal, so sums that differ in their last
        // bit give different texts. A row is cut at 299 characters, so a very long plan name would
        // push the sums out of the comparison.
        std::snprintf(row, sizeof row, "%s %a %a %a;", r.GetPlan().c_str(), r.GetTotal(), r.GetLd(),
                      r.GetIntl());
        out += row;
    }
    for (const UnratedPlan& plan : leftOut)
        out += " left out " + plan.plan + " " + std::to_string(plan.unratedCalls);
    return out;
}

TEST(CallToRecord, SeveralLinesRatedAtOnceAnswerAsEachAloneOnAnyNumberOfThreads) {
    if (!ServiceRates()) GTEST_SKIP() << "the rating service of this build cannot rate";
    // Lines of an office's invoices: each on its own plan, with calls of its own.
    const char* const plans[] = {"AT&T Basic", "MCI Basic", "Sprint Sense", "AT&T One Rate",
                                 "MCI One Net"};
    const char* const numbers[] = {"3125551234", "4155551234", "6092521234", "9072121234"};
    std::vector<CTarvexCdrHandler> lines(10);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        CTarvexCallDetailHandler calls;
        for (int n = 0; n < 20 + 7 * static_cast<int>(l); ++n) {
            CTarvexCallDetail call = GoodCall();
            call.SetUserPlan(QString::fromLatin1(plans[l % 5]));
            call.SetTnTo(QString::fromLatin1(numbers[(n + l) % 4]));
            call.SetTime(Local(1998, 1 + static_cast<int>(l), 1 + n % 28, n % 24, n % 60));
            call.SetDurationSec(30 + 97 * static_cast<unsigned>(n));
            calls.Add(call);
        }
        ASSERT_EQ(FillCdrHandler(calls, lines[l]), calls.GetSize());
    }
    std::vector<const CTarvexCdrHandler*> lists;
    // The list holds pointers into lines, so lines must not grow or shrink from here on.
    for (const CTarvexCdrHandler& line : lines) lists.push_back(&line);
    lists.insert(lists.begin() + 3, nullptr);  // answers a code in its place

    CTarvexShRating rating;
    std::vector<std::string> alone;
    for (const CTarvexCdrHandler* list : lists) {
        CQuorRecordHandler rows;
        std::vector<UnratedPlan> leftOut;
        // A null list cannot be passed by reference, so its expected answer is put together here:
        // the code, no rows and no plans left out.
        const int result = list ? rating.RateAllPlans(*list, rows, leftOut) : RsErrEmptyList;
        alone.push_back(Describe(result, rows, leftOut));
    }
    for (unsigned threads : {1u, 4u, 0u}) {
        std::vector<ListRating> answers;
        // The call as a whole answers 0 despite the null list, whose error appears only in its own
        // entry, answers[3].
        ASSERT_EQ(rating.RateAllPlans(lists, answers, threads), 0);
        ASSERT_EQ(answers.size(), lists.size());
        for (std::size_t i = 0; i < lists.size(); ++i)
            EXPECT_EQ(Describe(answers[i].result, answers[i].rows, answers[i].leftOut), alone[i])
                << "line " << i << " on " << threads << " threads";
    }
}

}  // namespace
