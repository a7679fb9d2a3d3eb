// The one rule of a plan the user does not know, and the calls without a price: counted by
// plan for the build's box, left out of the report sums and named on the spendings graphs.
#include "tarvexcore/userplan.h"

#include <gtest/gtest.h>
#include <orbly/invoice.h>

#include "tarvexcore/reportsdata.h"

using namespace tarvex;

namespace {
const QString kDontKnow = QStringLiteral(" Don't know");

CTarvexCallDetail Call(const QString& plan, int day, double amount, bool unpriced,
                       int seconds = 600) {
    CTarvexCallDetail call;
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

TEST(UserPlan, UnpricedCallsAreCountedByPlanAndNamed) {
    CTarvexCallDetailHandler calls;
    for (const CTarvexCallDetail& call :
         {Call("Excel Basic", 2, 0.0, true), Call("AT&T Basic", 3, 1.0, false),
          Call(kDontKnow, 4, 0.0, true), Call("MCI Basic", 5, 0.0, true),
          Call("Excel Basic", 6, 2.5, true)})
        calls.Add(call);
    const QList<UnpricedCalls> counted = CountUnpriced(calls, kDontKnow);
    EXPECT_EQ(counted, (QList<UnpricedCalls>{{"Excel Basic", 2}, {"MCI Basic", 1}}));
    const QString one = QStringLiteral("1 call could not be priced under %1");
    const QString many = QStringLiteral("%1 calls could not be priced under %2");
    EXPECT_EQ(UnpricedText(counted, one, many),
              "2 calls could not be priced under Excel Basic; "
              "1 call could not be priced under MCI Basic");
    EXPECT_EQ(UnpricedText({}, one, many), QString());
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
    EXPECT_EQ(row.unpriced, (QList<UnpricedCalls>{{"Excel Basic", 1}}));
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
