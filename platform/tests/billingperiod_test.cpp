// Billing-period dates; the tests run in New York time (daylight saving began
// on 5 April 1998 and ended on 25 October 1998).
#include <orbly/billingperiod.h>

#include "testsupport.h"

namespace {

CTarvexInvoice AsOf(int m, int d, int y) {
    CTarvexInvoice inv;
    inv.SetDateAsOf(m, d, y);
    return inv;
}

TEST(BillingPeriod, DaysInThePeriod) {
    const struct {
        int m, d, y, days;
    } cases[] = {
        {3, 15, 1998, 28},  {1, 15, 1998, 31},  {3, 31, 1998, 30}, {3, 1, 1998, 28},
        {3, 1, 2000, 29},   {3, 15, 2000, 29},  {3, 31, 2000, 30}, {1, 31, 1998, 31},
        {12, 31, 1998, 30}, {3, 15, 98, 28},    {4, 6, 1998, 31},  {4, 5, 1998, 31},
        {11, 1, 1998, 31},  {10, 26, 1998, 30}, {3, 1, 2100, 28},  {0, 15, 1998, 0},
        {3, 0, 1998, 0},    {2, 30, 1998, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DaysInBillingPeriod(c.m, c.d, c.y), c.days) << c.m << "/" << c.d << "/" << c.y;
        if (c.days > 0) {
            EXPECT_EQ(DaysInBillingPeriod(AsOf(c.m, c.d, c.y)), c.days);
        }
    }
    EXPECT_EQ(DaysInBillingPeriod(CTarvexInvoice()), 0);  // no as-of date
}

TEST(BillingPeriod, DayIndexAndWeekday) {
    const struct {
        int asM, asD, asY;  // as-of date
        int m, d, y;        // the date asked about
        int index, weekday;
    } cases[] = {
        {3, 15, 1998, 2, 15, 1998, 0, 0},   // first day, a Sunday
        {3, 15, 1998, 3, 14, 1998, 27, 6},  // last day, a Saturday
        {3, 15, 1998, 3, 15, 1998, 28, 0},  // the as-of day: one past the last
        {3, 15, 1998, 2, 14, 1998, -1, -1},
        {3, 15, 1998, 3, 20, 1998, -1, 5},  // after the as-of date: a weekday all the same
        {3, 15, 1998, 2, 15, 98, 0, 0},
        {3, 15, 1998, 0, 15, 1998, -2, -1},
        {3, 15, 1998, 2, 0, 1998, -2, -1},
        {3, 15, 1998, 2, 30, 1998, -1, -1},  // no such day
        {4, 6, 1998, 4, 5, 1998, 30, 0},     // the spring-forward day
        {4, 6, 1998, 3, 6, 1998, 0, 5},
        {4, 6, 1998, 4, 4, 1998, 29, 6},
        {11, 1, 1998, 10, 25, 1998, 24, 0},  // the fall-back day
        {11, 1, 1998, 10, 26, 1998, 25, 1},
        {1, 15, 1998, 12, 15, 1997, 0, 1},  // across the year end
        {1, 15, 1998, 1, 1, 1998, 17, 4},
        {3, 1, 2000, 2, 29, 2000, 28, 2},
    };
    for (const auto& c : cases) {
        const CTarvexInvoice inv = AsOf(c.asM, c.asD, c.asY);
        const int days = DaysInBillingPeriod(inv);
        EXPECT_EQ(DayIndexInPeriod(inv, days, c.m, c.d, c.y), c.index)
            << c.m << "/" << c.d << "/" << c.y;
        EXPECT_EQ(WeekdayInPeriod(inv, days, c.m, c.d, c.y), c.weekday)
            << c.m << "/" << c.d << "/" << c.y;
    }
    EXPECT_EQ(DayIndexInPeriod(CTarvexInvoice(), 28, 2, 15, 1998), -1);
}

TEST(BillingPeriod, OccurrencesOfAWeekday) {
    // 28 days hold every weekday 4 times; 31 days before Thursday 15 January 1998
    // (15 December to 14 January) start on a Monday, so Monday to Wednesday occur 5 times.
    const struct {
        QDate origin;
        int days;
        int counts[7];  // Sunday .. Saturday
    } cases[] = {
        {QDate(1998, 3, 15), 28, {4, 4, 4, 4, 4, 4, 4}},
        {QDate(1998, 1, 15), 31, {4, 5, 5, 5, 4, 4, 4}},
        {QDate(1998, 4, 6), 31, {5, 4, 4, 4, 4, 5, 5}},
        {QDate(1998, 3, 15), 3, {0, 0, 0, 0, 1, 1, 1}},
        {QDate(1998, 3, 15), 0, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        for (int w = 1; w <= 7; ++w)
            EXPECT_EQ(CountWeekdayInPeriod(c.origin, c.days, w), c.counts[w - 1])
                << c.origin.toString().toStdString() << " " << c.days << " weekday " << w;
    EXPECT_EQ(CountWeekdayInPeriod(QDate(1998, 3, 15), 28, 0), 0);
    EXPECT_EQ(CountWeekdayInPeriod(QDate(1998, 3, 15), 28, 8), 0);
    // The as-of date at local midnight of a daylight-saving day.
    EXPECT_EQ(CountWeekdayInPeriod(Local(1998, 4, 6, 0, 0), 31, 2), 4);
    EXPECT_EQ(CountWeekdayInPeriod(Local(1998, 4, 6, 0, 0), 31, 6), 5);
}

TEST(BillingPeriod, TwoDigitYears) {
    const int cases[][2] = {{49, 2049}, {50, 1950},   {98, 1998},  {0, 2000},
                            {99, 1999}, {1998, 1998}, {2003, 2003}};
    for (const auto& c : cases) EXPECT_EQ(BillingExpandYear(c[0]), c[1]) << c[0];
}

}  // namespace
