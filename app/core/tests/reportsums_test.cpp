// The sums of the reports without widgets: an invoice's rows per day, weekday and hour,
// the series in their order and colours, the divisors of each slot, and the labels.

#include <gtest/gtest.h>
#include <orbly/billingperiod.h>
#include <orbly/invoice.h>

#include <numeric>

#include "reportcalls.h"
#include "tarvexcore/reportsdata.h"

using namespace tarvex;
using namespace tarvex::reports;
using namespace tarvex::reportstest;

namespace {

std::vector<double> Doubles(std::initializer_list<double> values) {
    return values;
}

QStringList Names(const QList<ReportSeries>& series) {
    QStringList names;
    for (const ReportSeries& s : series) names << s.name;
    return names;
}

TEST(ReportSums, BuildsTheRowsOfAnInvoiceAndFindsThemInTheCache) {
    const CTarvexCallDetailHandler calls = MarchCalls();
    const CTarvexInvoice invoice = Invoice("March", calls);
    ReportRow row;
    row.invoiceName = "untouched";
    EXPECT_EQ(BuildReportRow(row, invoice, CTarvexCallDetailHandler()), 0);
    EXPECT_EQ(row.invoiceName, QString("untouched"));

    EXPECT_EQ(BuildReportRow(row, invoice, calls), 1);
    EXPECT_EQ(row.invoiceName, QString("March"));
    EXPECT_EQ(row.origin, QDate(1998, 3, 15));
    EXPECT_EQ(row.days, 28);
    EXPECT_EQ(row.perDay.seconds[Total].size(), size_t(28));
    // Per day: only calls inside the period; the as-of day's call is in no slot.
    std::vector<unsigned> day(28, 0);
    day[0] = 600;
    day[27] = 120;
    day[15] = 300;
    day[16] = 60;
    EXPECT_EQ(row.perDay.seconds[Total], day);
    std::vector<unsigned> international(28, 0);
    international[15] = 300;
    EXPECT_EQ(row.perDay.seconds[International], international);
    EXPECT_DOUBLE_EQ(row.perDay.cost[LongDistance][0], 1.00);
    EXPECT_DOUBLE_EQ(row.perDay.cost[LongDistance][27], 0.50);
    EXPECT_DOUBLE_EQ(row.perDay.cost[Total][16], 0.10);  // another type counts in the total only
    EXPECT_DOUBLE_EQ(row.perDay.cost[LongDistance][16], 0.0);
    // Per weekday: the as-of Sunday counts, the call before the period does not.
    EXPECT_EQ(row.perWeekday.seconds[Total], (std::vector<unsigned>{660, 300, 60, 0, 0, 0, 120}));
    // Per hour: every call.
    EXPECT_EQ(row.perHour.seconds[Total][9], 60u);
    EXPECT_EQ(row.perHour.seconds[Total][10], 180u);
    EXPECT_EQ(row.perHour.seconds[Total][23], 120u);
    const double hourSum =
        std::accumulate(row.perHour.cost[Total].begin(), row.perHour.cost[Total].end(), 0.0);
    EXPECT_DOUBLE_EQ(hourSum, 5.25);  // the sum of every call's amount

    QList<ReportRow> cache = {row};
    ReportRow found;
    EXPECT_EQ(FindCachedReportRow(cache, found, "March"), 1);
    EXPECT_TRUE(found == row);
    EXPECT_EQ(FindCachedReportRow(cache, found, "march"), 0);  // names are exact
}

TEST(ReportSums, OrdersTheSeriesAndColoursThem) {
    const QDate origin(1998, 3, 15);
    const std::vector<double> zero(3, 0.0);
    // Long distance only: total and long distance.
    const std::vector<double> ldOnly[] = {Doubles({1, 2, 3}), zero, Doubles({1, 2, 3})};
    QList<ReportSeries> s = AddSpendingSeries(ldOnly, origin, 3, 1, 0);
    EXPECT_EQ(Names(s), QStringList({"Total Call Spendings", "Long Distance Calls"}));
    EXPECT_EQ(s[0].colourA, kTotalColour);
    EXPECT_EQ(s[0].colourB, kTotalColour);
    EXPECT_EQ(s[1].colourA, kLongDistanceColour);
    EXPECT_EQ(s[1].colourB, kLongDistanceColour);
    EXPECT_EQ(s[1].values, QList<double>({1, 2, 3}));
    // Equal averages: international first.
    const std::vector<double> equal[] = {Doubles({2, 2, 2}), Doubles({1, 1, 1}),
                                         Doubles({0, 0, 3})};
    s = AddSpendingSeries(equal, origin, 3, 1, 0);
    EXPECT_EQ(Names(s),
              QStringList({"Total Call Spendings", "International Calls", "Long Distance Calls"}));
    EXPECT_EQ(s[1].colourB, kInternationalColour);
    EXPECT_EQ(s[2].colourB, kLongDistanceColour);
    // The larger average first.
    const std::vector<double> ldLarger[] = {Doubles({5, 0, 0}), Doubles({1, 0, 0}),
                                            Doubles({4, 0, 0})};
    EXPECT_EQ(Names(AddSpendingSeries(ldLarger, origin, 3, 1, 0)),
              QStringList({"Total Call Spendings", "Long Distance Calls", "International Calls"}));
    // Calls of neither kind: the total alone.
    const std::vector<double> other[] = {Doubles({5, 0, 0}), zero, zero};
    EXPECT_EQ(Names(AddSpendingSeries(other, origin, 3, 1, 0)),
              QStringList({"Total Call Spendings"}));
    // Durations are minutes.
    const std::vector<unsigned> seconds[] = {{120, 30}, {0, 0}, {120, 30}};
    s = AddDurationSeries(seconds, origin, 2, 1, 0);
    EXPECT_EQ(s[0].name, QString("Total Call Duration"));
    EXPECT_EQ(s[0].values, QList<double>({2.0, 0.5}));
}

TEST(ReportSums, DividesByTheDaysOfEachSlot) {
    // 28 days before 15 March 1998: every weekday 4 times.
    const std::vector<double> perWeekday[] = {Doubles({4, 8, 12, 16, 20, 24, 28}),
                                              std::vector<double>(7, 0.0),
                                              Doubles({4, 8, 12, 16, 20, 24, 28})};
    QList<ReportSeries> s = AddSpendingSeries(perWeekday, QDate(1998, 3, 15), 7, 1, 28);
    EXPECT_EQ(s[0].values, QList<double>({1, 2, 3, 4, 5, 6, 7}));
    // 31 days before 1 April 1998 (March, which starts on a Sunday): Sunday, Monday and
    // Tuesday 5 times, the others 4; the counts add up to the days.
    const std::vector<double> march[] = {Doubles({10, 10, 10, 8, 8, 8, 8}),
                                         std::vector<double>(7, 0.0), std::vector<double>(7, 0.0)};
    s = AddSpendingSeries(march, QDate(1998, 4, 1), 7, 1, 31);
    EXPECT_EQ(s[0].values, QList<double>({2, 2, 2, 2, 2, 2, 2}));
    int total = 0;
    for (int w = 1; w <= 7; ++w) total += CountWeekdayInPeriod(QDate(1998, 4, 1), 31, w);
    EXPECT_EQ(total, 31);
    // Hours: each sum over the days of the period.
    const std::vector<unsigned> hours[] = {std::vector<unsigned>(24, 28 * 60),
                                           std::vector<unsigned>(24, 0),
                                           std::vector<unsigned>(24, 28 * 60)};
    s = AddDurationSeries(hours, QDate(1998, 3, 15), 24, 28, 0);
    EXPECT_EQ(s[0].values, QList<double>(24, 1.0));
    // A period without days: sums, no division by zero.
    s = AddDurationSeries(hours, QDate(), 24, 0, 0);
    EXPECT_EQ(s[0].values, QList<double>(24, 28.0));
}

TEST(ReportSums, LabelsDatesWeekdaysAndHours) {
    const QStringList dates = DateLabels(QDate(1998, 3, 15), 28);
    EXPECT_EQ(dates.size(), 28);
    EXPECT_EQ(dates.first(), QString("02/15/98"));
    EXPECT_EQ(dates.last(), QString("03/14/98"));
    EXPECT_EQ(WeekdayLabels(), QStringList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    QStringList hours;
    for (const char* h :
         {"12am", "1am", "2am", "3am", "4am", "5am", "6am", "7am", "8am", "9am", "10am", "11am",
          "12pm", "1pm", "2pm", "3pm", "4pm", "5pm", "6pm", "7pm", "8pm", "9pm", "10pm", "11pm"})
        hours << h;
    EXPECT_EQ(HourLabels(), hours);
}

}  // namespace
