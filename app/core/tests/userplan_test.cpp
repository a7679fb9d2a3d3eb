// The one rule of a plan the user does not know, and the calls without a price: counted by
// reason and plan for the build's box, left out of the report sums and named on the
// spendings graphs; the calls an analysis cannot rate, said with their reason.
#include "tarvexcore/userplan.h"

#include <gtest/gtest.h>
#include <orbly/invoice.h>
#include <pomelor/service.h>

#include "tarvexcore/reportsdata.h"

using namespace tarvex;

namespace {
const QString kDontKnow = QStringLiteral(" Don't know");

// A call from Jersey City to New York, or between the numbers given.
CTarvexCallDetail Call(const QString& plan, int day, double amount, bool unpriced,
                       int seconds = 600, const QString& from = "2012001234",
                       const QString& to = "2125551234") {
    CTarvexCallDetail call;
    call.SetTnFrom(from);
    call.SetTnTo(to);
    call.SetUserPlan(plan);
    call.SetCallType(CallLongDistance);
    call.SetTime(QDateTime(QDate(1998, 2, day), QTime(10, 0)));
    call.SetDurationSec(seconds);
    call.SetAmount(amount);
    call.SetUnpriced(unpriced);
    return call;
}
}  // namespace

TEST(UserPlan, OneRuleForAPlanTheUserDoesNotKnow) {
    const struct {
        const char* plan;
        bool unknown;
    } cases[] = {
        {"", true},           {"   ", true},           {" Don't know", true},
        {"don't KNOW", true}, {" Don't know ", true},  {"Excel Basic", false},
        {"Don't", false},     {" Don't knows", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUnknownPlan(QString::fromUtf8(c.plan), kDontKnow), c.unknown) << c.plan;
}

// A call that makes a rating record has no rate in its plan; one that makes none has a
// reason of its own, whatever its plan: a call within one LATA (Jersey City to Jersey
// City), a place the geography does not know (617-555).
TEST(UserPlan, UnpricedCallsAreCountedByReasonAndPlan) {
    const auto local = [](const QString& plan, int day, bool unpriced) {
        return Call(plan, day, 0.0, unpriced, 600, "2012005555", "2012001234");
    };
    const auto unknown = [](const QString& plan, int day) {
        return Call(plan, day, 0.0, true, 600, "2012001234", "6175551234");
    };
    CTarvexCallDetailHandler calls;
    for (const CTarvexCallDetail& call :
         {Call("Excel Basic", 2, 0.0, true), Call("AT&T Basic", 3, 1.0, false),
          Call(kDontKnow, 4, 0.0, true), local("Excel Basic", 4, true),
          Call("MCI Basic", 5, 0.0, true), Call("Excel Basic", 6, 2.5, true),
          local(kDontKnow, 7, true), unknown("MCI Basic", 9), local("AT&T Basic", 10, false)})
        calls.Add(call);
    using R = UnpricedReason;
    const QList<UnpricedCalls> counted = CountUnpriced(calls, kDontKnow);
    EXPECT_EQ(counted, (QList<UnpricedCalls>{{"Excel Basic", 2, R::NoRate},
                                             {"", 2, R::LocalCall},
                                             {"MCI Basic", 1, R::NoRate},
                                             {"", 1, R::UnknownPlace}}));
    const QString one = QStringLiteral("1 call could not be priced under %1");
    const QString many = QStringLiteral("%1 calls could not be priced under %2");
    EXPECT_EQ(UnpricedText(counted, one, many),
              "2 calls could not be priced under Excel Basic; 2 calls are now local calls; "
              "1 call could not be priced under MCI Basic; 1 call is to or from a place "
              "Tarvex!Ovra does not know");
    EXPECT_EQ(UnpricedText({}, one, many), QString());

    // A build says only what its change added: a count that rose, or a new one.
    const QList<UnpricedCalls> before = {{"Excel Basic", 2, R::NoRate}, {"", 1, R::LocalCall}};
    EXPECT_EQ(AddedUnpriced(before, counted),
              (QList<UnpricedCalls>{
                  {"", 2, R::LocalCall}, {"MCI Basic", 1, R::NoRate}, {"", 1, R::UnknownPlace}}));
    EXPECT_TRUE(AddedUnpriced(counted, counted).isEmpty());
    EXPECT_TRUE(AddedUnpriced(counted, before).isEmpty());
}

// The calls an analysis could not rate at all, by the codes of the records they did not
// make: a call of 0 seconds never connected and costs nothing, so it is no such call.
TEST(UserPlan, CallsTheAnalysisCannotRateAreSaidWithTheirReason) {
    using R = UnpricedReason;
    const QList<UnratedCalls> unrated = CountUnrated(
        {RsErrIntraLata, RsErrUnknownTo, RsErrIntraLata, CdrErrIllegalDuration, CdrErrIllegalDate});
    EXPECT_EQ(unrated,
              (QList<UnratedCalls>{{R::LocalCall, 2}, {R::UnknownPlace, 1}, {R::NotRated, 1}}));
    EXPECT_EQ(UnratedText(unrated),
              "2 of your calls are now local calls and are not rated; 1 of your calls is to or "
              "from a place Tarvex!Ovra does not know and is not rated; 1 of your calls cannot "
              "be rated");
    EXPECT_EQ(UnratedText(CountUnrated({RsErrIntraLata})),
              "1 of your calls is now a local call and is not rated");
    EXPECT_TRUE(CountUnrated({CdrErrIllegalDuration}).isEmpty());
}

// The reports add an unpriced call's minutes but never its amount (a dialer's figure
// kept, or $0), and their spendings graphs say how many calls they leave out.
TEST(UserPlan, ReportsLeaveUnpricedCallsOutOfTheirSums) {
    CTarvexInvoice invoice;
    invoice.SetName("February");
    invoice.SetDateAsOf(3, 1, 1998);
    CTarvexCallDetailHandler calls;
    calls.Add(Call("Excel Basic", 2, 2.00, false));
    calls.Add(Call("Excel Basic", 3, 1.00, false, 300));
    calls.Add(Call("Excel Basic", 4, 2.50, true));
    reports::ReportRow row;
    ASSERT_EQ(reports::BuildReportRow(row, invoice, calls, kDontKnow), 1);
    EXPECT_EQ(row.unpriced, (QList<UnpricedCalls>{{"Excel Basic", 1, UnpricedReason::NoRate}}));
    const reports::UnpricedTexts texts{QStringLiteral("%1: left out of these sums."),
                                       QStringLiteral("1 call could not be priced under %1"),
                                       QStringLiteral("%1 calls could not be priced under %2")};
    const reports::ReportGraph spendings =
        reports::BuildReportGraph(reports::TotalSpendings, "Total Invoice Spendings", row, texts);
    EXPECT_EQ(spendings.labels.mid(1, 3), QStringList({"02/02/98", "02/03/98", "02/04/98"}));
    EXPECT_EQ(spendings.series[0].values.mid(1, 3), QList<double>({2.00, 1.00, 0.0}));
    EXPECT_EQ(spendings.note,
              "1 call could not be priced under Excel Basic: left out of these sums.");
    const reports::ReportGraph hourly =
        reports::BuildReportGraph(reports::DailySpendings, "Avg. Daily Spendings", row, texts);
    EXPECT_DOUBLE_EQ(hourly.series[0].values[10], 3.00 / 28);  // 28 days in the period
    const reports::ReportGraph minutes =
        reports::BuildReportGraph(reports::TotalCallingHabits, "Habits", row, texts);
    EXPECT_EQ(minutes.series[0].values.mid(1, 3), QList<double>({10.0, 5.0, 10.0}));
    EXPECT_TRUE(minutes.note.isEmpty());
}
