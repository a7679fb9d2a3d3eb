// The reports' calendar-day arithmetic where daylight-saving time begins and ends (the
// test runs with TZ=America/New_York): every date of a period has exactly one slot, and
// a call is counted on its own civil date.
#include <gtest/gtest.h>
#include <orbly/billingperiod.h>
#include <orbly/invoice.h>

#include <QSet>

#include "tarvexcore/reportsdata.h"

using namespace tarvex::reports;

namespace {
CTarvexInvoice AsOf(int month, int day) {
    CTarvexInvoice invoice;
    invoice.SetName("Spring");
    invoice.SetDateAsOf(month, day, 1998);
    return invoice;
}

// One call of 60 seconds at hh:mm on every day of the period.
CTarvexCallDetailHandler Daily(const QDate& first, int days, int hour, int minute) {
    CTarvexCallDetailHandler calls;
    for (int i = 0; i < days; ++i) {
        CTarvexCallDetail call;
        call.SetTime(CallLocalTime(first.addDays(i), QTime(hour, minute)));
        call.SetDurationSec(60);
        call.SetCallType(CallLongDistance);
        calls.Add(call);
    }
    return calls;
}
}  // namespace

TEST(ReportsZone, PeriodsOverDaylightSavingChanges) {
    struct Case {
        int month, day;  // as of, 1998
        int days;
        QDate first;
    };
    const Case cases[] = {
        {4, 15, 31, {1998, 3, 15}},  // daylight-saving time begins on 5 April
        {11, 1, 31, {1998, 10, 1}},  // and ends on 25 October
    };
    for (const Case& c : cases) {
        const CTarvexInvoice invoice = AsOf(c.month, c.day);
        ASSERT_EQ(DaysInBillingPeriod(invoice), c.days);
        const QStringList labels = DateLabels(QDate(1998, c.month, c.day), c.days);
        ASSERT_EQ(labels.size(), c.days);
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), c.days);  // each once
        for (int i = 0; i < c.days; ++i)
            EXPECT_EQ(labels[i], c.first.addDays(i).toString("MM/dd/yy")) << i;
        // A call just after midnight and one just before it, every day: two per slot.
        CTarvexCallDetailHandler calls = Daily(c.first, c.days, 0, 30);
        calls.Append(Daily(c.first, c.days, 23, 30));
        ReportRow row;
        ASSERT_EQ(BuildReportRow(row, invoice, calls), 1);
        ASSERT_EQ(row.days, c.days);
        EXPECT_EQ(row.perDay.seconds[Total], std::vector<unsigned>(c.days, 120u));
        EXPECT_EQ(row.perHour.seconds[Total][0], 60u * c.days);
        EXPECT_EQ(row.perHour.seconds[Total][23], 60u * c.days);
    }
}

TEST(ReportsZone, CallOnTheDayTheClockMovesLandsInItsOwnSlot) {
    const CTarvexInvoice invoice = AsOf(4, 15);
    CTarvexCallDetailHandler calls;
    CTarvexCallDetail call;
    call.SetTime(CallLocalTime(QDate(1998, 4, 5), QTime(0, 30)));
    call.SetDurationSec(90);
    call.SetAmount(0.75);
    calls.Add(call);
    ReportRow row;
    ASSERT_EQ(BuildReportRow(row, invoice, calls), 1);
    const int slot = static_cast<int>(QDate(1998, 3, 15).daysTo(QDate(1998, 4, 5)));  // 21
    std::vector<unsigned> expected(31, 0);
    expected[slot] = 90;
    EXPECT_EQ(row.perDay.seconds[Total], expected);
    EXPECT_EQ(DateLabels(row.origin, row.days)[slot], "04/05/98");
    EXPECT_EQ(row.perWeekday.seconds[Total][0], 90u);  // a Sunday
    EXPECT_EQ(row.perHour.seconds[Total][0], 90u);
}
