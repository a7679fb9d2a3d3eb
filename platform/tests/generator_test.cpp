// The generator of an invoice's calls.
#include <orbly/billingperiod.h>
#include <orbly/generator.h>

#include <limits>
#include <map>

#include "testsupport.h"

namespace {

// Checks how CTarvexGm turns the calls entered in an invoice into the calls of its billing period
// and prices them. A test gives an invoice a style, an as-of date and entered calls, runs
// GenerateInvoice and reads the generated list back from the same invoice. An estimate spreads a
// row's monthly count over the period, a typical day is repeated on every day of it, and the
// all-calls style takes the entered calls as they are. The result is the number of calls, or an
// error code that leaves the earlier generated list in place.
CTarvexCallDetail Row(unsigned perMonth, int hour, int minute, unsigned seconds,
                      const QString& line = QStringLiteral("L1")) {
    // The date is a placeholder: an estimate takes the hour and minute from the row and the days
    // from the billing period.
    CTarvexCallDetail row =
        MakeCall(line, QStringLiteral("3105550123"), Local(1970, 1, 1, hour, minute), seconds);
    row.SetEstimateNumOfCalls(perMonth);
    row.SetAmount(9.99);  // an entered amount never leaks into estimate calls
    return row;
}

// The period ends the day before the as-of date: 15 March 1998 gives 15 February to 14 March, 28
// days. Call k of a row with n calls falls on day k * 28 / n, rounded down. The last of 5 calls
// gets 4 * 28 / 5 = 22, which is 9 March, and the last of 56 gets 55 * 28 / 56 = 27, which is 14
// March.
TEST(Generator, CountsAndPeriods) {
    // Lies outside the periods of the typical-day cases, so their expected times show that the
    // time of day is used and the date is not.
    const QDateTime sample = Local(1998, 2, 20, 9, 15);
    const struct {
        const char* what;
        int style;
        QDate asOf;
        CTarvexCallDetailHandler entered;
        int count;
        // Order follows the entered calls, not the clock: the all-calls case starts with its later
        // call.
        QDateTime first, last;  // generated calls in order
    } cases[] = {
        {"estimate rows", FillRoughEstimate, QDate(1998, 3, 15),
         Calls({Row(25, 17, 30, 95), Row(5, 10, 0, 60)}), 30, Local(1998, 2, 15, 17, 30),
         Local(1998, 3, 9, 10, 0)},
        {"one call a day", FillRoughEstimate, QDate(1998, 3, 15), Calls({Row(28, 23, 0, 60)}), 28,
         Local(1998, 2, 15, 23, 0), Local(1998, 3, 14, 23, 0)},
        {"two calls a day", FillRoughEstimate, QDate(1998, 3, 15), Calls({Row(56, 10, 0, 60)}), 56,
         Local(1998, 2, 15, 10, 0), Local(1998, 3, 14, 10, 0)},
        {"no calls a month",
         FillRoughEstimate,
         QDate(1998, 3, 15),
         Calls({Row(0, 10, 0, 60)}),
         0,
         {},
         {}},
        {"typical day over a year end", FillTypicalDay, QDate(1998, 1, 15),
         Calls(
             {MakeCall(QStringLiteral("L1"), QStringLiteral("1"), sample, 30),
              MakeCall(QStringLiteral("L2"), QStringLiteral("2"), Local(1998, 2, 20, 22, 0), 40)}),
         62, Local(1997, 12, 15, 9, 15), Local(1998, 1, 14, 22, 0)},
        {"typical day in a leap February", FillTypicalDay, QDate(2000, 3, 1),
         Calls({MakeCall(QStringLiteral("L1"), QStringLiteral("1"), sample, 30)}), 29,
         Local(2000, 2, 1, 9, 15), Local(2000, 2, 29, 9, 15)},
        {"all calls", FillAllCalls, QDate(1998, 3, 15),
         Calls({MakeCall(QStringLiteral("L1"), QStringLiteral("1"), Local(1998, 3, 14, 8, 0), 30),
                MakeCall(QStringLiteral("L1"), QStringLiteral("2"), Local(1998, 2, 20, 9, 0), 30)}),
         2, Local(1998, 3, 14, 8, 0), Local(1998, 2, 20, 9, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTarvexInvoice inv;
        inv.SetInvoiceType(c.style);
        inv.SetDateAsOf(c.asOf.month(), c.asOf.day(), c.asOf.year());
        inv.SetCallDetailHandler(c.entered);
        // Pricing is asked for below, but the pricer is empty, so estimate and typical-day calls
        // must keep an amount of 0.
        CTarvexGm gm{CallPricer()};
        ASSERT_EQ(gm.GenerateInvoice(&inv, 1), c.count);
        const CTarvexCallDetailHandler out = inv.GetGeneratedCallDetailHandler();
        ASSERT_EQ(out.GetSize(), c.count);
        // An empty list has no first or last call to look at.
        if (c.count == 0) continue;
        EXPECT_EQ(out.GetAt(0).GetTime(), c.first);
        EXPECT_EQ(out.GetAt(c.count - 1).GetTime(), c.last);
        const int days = DaysInBillingPeriod(inv);
        std::map<QString, int> perLine;
        for (const CTarvexCallDetail& call : out.Calls()) {
            const QDate d = call.GetTime().date();
            // The all-calls style keeps the entered dates and amounts, so neither the period nor a
            // zero amount is required of it.
            if (c.style != FillAllCalls) {
                const int index = DayIndexInPeriod(inv, days, d.month(), d.day(), d.year());
                EXPECT_TRUE(index >= 0 && index < days) << d.toString().toStdString();
                EXPECT_EQ(call.GetAmount(), 0.0);
            }
            // A generated call stands for itself. If it kept its row's monthly count, it would
            // look like an estimate row again.
            EXPECT_EQ(call.GetEstimateNumOfCalls(), 0u);
            ++perLine[call.GetCallName()];
        }
        if (c.style == FillTypicalDay) {
            // Every line has one entered call, so it gets one call a day: two lines over 31 days
            // make the 62 calls of the year-end case.
            for (const auto& [line, n] : perLine) EXPECT_EQ(n, days) << line.toStdString();
        }
    }
}

TEST(Generator, EstimateCallsKeepTheRowsDetails) {
    // No style is set: a new invoice is generated as a rough estimate.
    CTarvexInvoice inv;
    inv.SetDateAsOf(3, 15, 1998);
    CTarvexCallDetail row = Row(3, 17, 30, 95, QStringLiteral("Shop"));
    row.SetBusResInd('B');
    inv.SetCallDetailHandler(Calls({row}));
    CTarvexGm gm{CallPricer()};
    ASSERT_EQ(gm.GenerateInvoice(&inv, 0), 3);
    // Asks for the calls of one line by its name. Position 2 is the last of the three, which fall
    // on days 0, 9 and 18.
    const CTarvexCallDetail call =
        inv.GetGeneratedCallDetailHandler(QStringLiteral("Shop")).GetAt(2);
    EXPECT_EQ(call.GetDurationSec(), 95u);
    EXPECT_EQ(call.GetBusResInd(), 'B');
    EXPECT_EQ(call.GetTnTo(), row.GetTnTo());
    EXPECT_EQ(call.GetUserPlan(), row.GetUserPlan());
    EXPECT_EQ(call.GetTime(), Local(1998, 3, 5, 17, 30));  // day 2 * 28 / 3 = 18 of the period
}

// The last day of each period is the one on which the clocks go forward. New York skips from 2:00
// to 3:00, so 2:30 becomes 3:30. Lord Howe skips half an hour, so 2:10 becomes 2:40, which a fixed
// shift of one hour would get wrong.
TEST(Generator, ATimeTheZoneSkipsMovesOnByTheSkippedSpan) {
    const struct {
        const char* zone;
        QDate asOf;
        QTime entered;  // on every day of the period, the last one skipping it
        int calls;
        QTime onTheLastDay;
    } cases[] = {
        {"America/New_York", QDate(1998, 4, 6), QTime(2, 30), 31, QTime(3, 30)},
        {"Australia/Lord_Howe", QDate(2020, 10, 5), QTime(2, 10), 30, QTime(2, 40)},  // 30 min
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        // Set before any local time is made, since the times below are read in the zone in force.
        ScopedTimeZone zone(c.zone);
        CTarvexInvoice inv;
        inv.SetInvoiceType(FillTypicalDay);
        inv.SetDateAsOf(c.asOf.month(), c.asOf.day(), c.asOf.year());
        // One call a day makes the number of calls equal to the days of the period, so going back
        // that far gives its first day: 6 April less 31 days is 6 March.
        const QDate first = c.asOf.addDays(-c.calls);
        inv.SetCallDetailHandler(Calls({MakeCall(QStringLiteral("L1"), QStringLiteral("1"),
                                                 QDateTime(first, c.entered, Qt::LocalTime), 60)}));
        CTarvexGm gm{CallPricer()};
        ASSERT_EQ(gm.GenerateInvoice(&inv, 0), c.calls);
        const CTarvexCallDetailHandler out = inv.GetGeneratedCallDetailHandler();
        // The day before the change still has the entered time, so the shift touches the skipped
        // time alone.
        EXPECT_EQ(out.GetAt(c.calls - 2).GetTime(),
                  QDateTime(c.asOf.addDays(-2), c.entered, Qt::LocalTime));
        EXPECT_EQ(out.GetAt(c.calls - 1).GetTime(),
                  QDateTime(c.asOf.addDays(-1), c.onTheLastDay, Qt::LocalTime));
    }
}

TEST(Generator, FailuresLeaveTheInvoiceAlone) {
    CTarvexGm gm{CallPricer()};
    EXPECT_EQ(gm.GenerateInvoice(nullptr, 1), CTarvexGm::ErrNoInvoice);
    CTarvexInvoice inv;  // no as-of date
    inv.SetCallDetailHandler(Calls({Row(5, 10, 0, 60)}));
    // Stands for the result of an earlier run. The failures below must leave this one call in
    // place.
    inv.SetGeneratedCallDetailHandler(Calls({Row(1, 10, 0, 60)}));
    EXPECT_EQ(gm.GenerateInvoice(&inv, 1), CTarvexGm::ErrNoPeriod);
    EXPECT_EQ(inv.GetNumberOfGeneratedCalls(), 1);
    inv.SetDateAsOf(3, 15, 1998);
    // Fits an unsigned count but is beyond the largest int, 2147483647, and the number of calls is
    // returned as an int.
    inv.SetCallDetailHandler(Calls({Row(4000000000u, 10, 0, 60)}));
    EXPECT_EQ(gm.GenerateInvoice(&inv, 1), CTarvexGm::ErrTooManyCalls);
    EXPECT_EQ(inv.GetNumberOfGeneratedCalls(), 1);
}

TEST(Generator, PricesEachCallUnderItsPlanAndCountsRefusals) {
    CTarvexInvoice inv;
    inv.SetInvoiceType(FillAllCalls);
    CTarvexCallDetail recorded = MakeCall(QStringLiteral("L1"), QStringLiteral("France"),
                                          Local(1998, 3, 1), 120, CallInternational);
    recorded.SetAmount(2.5);  // the dialer's own figure stays when pricing fails
    inv.SetCallDetailHandler(Calls(
        {MakeCall(QStringLiteral("L1"), QStringLiteral("1"), Local(1998, 3, 1), 60), recorded}));
    // A pricer returns 0 and sets the dollars, or returns another value to refuse. Here
    // international calls are refused and others cost a cent a second, so 60 seconds make 0.6.
    CTarvexGm gm([](const CTarvexCallDetail& call, double& dollars) {
        if (call.GetCallType() == CallInternational) return -1;
        dollars = call.GetDurationSec() * 0.01;
        return 0;
    });
    // A refusal does not fail the run: both calls are generated, and the refused one is counted
    // apart.
    ASSERT_EQ(gm.GenerateInvoice(&inv, 1), 2);
    EXPECT_EQ(gm.GetUnpricedCalls(), 1);
    EXPECT_DOUBLE_EQ(inv.GetGeneratedCallDetailHandler().GetAt(0).GetAmount(), 0.6);
    EXPECT_EQ(inv.GetGeneratedCallDetailHandler().GetAt(1).GetAmount(), 2.5);
    // The refused call is marked: its amount is no cost of its plan.
    EXPECT_FALSE(inv.GetGeneratedCallDetailHandler().GetAt(0).IsUnpriced());
    EXPECT_TRUE(inv.GetGeneratedCallDetailHandler().GetAt(1).IsUnpriced());

    // The default pricer serves generators made without one.
    CTarvexGm::SetDefaultPricer([](const CTarvexCallDetail&, double& dollars) {
        dollars = 1.0;
        return 0;
    });
    CTarvexGm byDefault;
    // Generating again starts from the entered calls and replaces the earlier list, so the old
    // mark does not stay.
    ASSERT_EQ(byDefault.GenerateInvoice(&inv, 1), 2);
    EXPECT_EQ(inv.GetGeneratedCallDetailHandler().GetAt(1).GetAmount(), 1.0);
    EXPECT_FALSE(inv.GetGeneratedCallDetailHandler().GetAt(1).IsUnpriced());  // priced again
    // The default is shared by the whole process, so it is emptied again for the tests that
    // follow.
    CTarvexGm::SetDefaultPricer(CallPricer());

    // A cost below zero (a service's "no price" figure) is a refusal, never an amount.
    for (const double odd : {-999.0, -0.01, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        CTarvexGm oddCosts([odd](const CTarvexCallDetail&, double& dollars) {
            dollars = odd;
            return 0;
        });
        ASSERT_EQ(oddCosts.GenerateInvoice(&inv, 1), 2);
        // The pricer reports success, yet a negative, infinite or NaN cost counts as a refusal for
        // both calls.
        EXPECT_EQ(oddCosts.GetUnpricedCalls(), 2) << odd;
        EXPECT_TRUE(inv.GetGeneratedCallDetailHandler().GetAt(0).IsUnpriced()) << odd;
        // A refused call keeps its entered amount: 0 for the first, 2.5 for the recorded one.
        EXPECT_EQ(inv.GetGeneratedCallDetailHandler().GetAt(0).GetAmount(), 0.0) << odd;
        EXPECT_EQ(inv.GetGeneratedCallDetailHandler().GetAt(1).GetAmount(), 2.5) << odd;
    }
}

// A generation tells how far it has come: from 0 to its whole count of steps, never back,
// every kCallProgressStep steps or so; pricing counts each call again.
TEST(Generator, TellsHowFarItHasCome) {
    const struct {
        const char* what;
        int style;
        CTarvexCallDetailHandler entered;
        int price;
        // An estimate takes two steps a call and the all-calls style one; pricing adds one more.
        // For 3500 estimated calls that is 7000 + 3500 = 10500, and for 2500 entered ones 2500 +
        // 2500 = 5000.
        qint64 steps;
    } cases[] = {
        {"estimate, priced", FillRoughEstimate, Calls({Row(3000, 10, 0, 60), Row(500, 9, 0, 60)}),
         1, 3500 * 2 + 3500},
        {"estimate", FillRoughEstimate, Calls({Row(3000, 10, 0, 60)}), 0, 3000 * 2},
        {"all calls, priced", FillAllCalls,
         [] {
             CTarvexCallDetailHandler calls;
             for (int i = 0; i < 2500; ++i)
                 calls.Add(
                     MakeCall(QStringLiteral("L1"), QStringLiteral("1"), Local(1998, 3, 1), 60));
             return calls;
         }(),
         1, 2500 * 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTarvexInvoice inv;
        inv.SetInvoiceType(c.style);
        inv.SetDateAsOf(3, 15, 1998);
        inv.SetCallDetailHandler(c.entered);
        // Given in the unpriced case as well, where its steps must not appear in the total.
        CTarvexGm gm([](const CTarvexCallDetail&, double& dollars) {
            dollars = 0.1;
            return 0;
        });
        QList<qint64> told;
        gm.SetProgress([&](qint64 done, qint64 total) {
            EXPECT_EQ(total, c.steps);
            told.append(done);
        });
        ASSERT_GE(gm.GenerateInvoice(&inv, c.price), 0);
        // The start, the end and at least one report in between.
        ASSERT_GE(told.size(), 3);
        EXPECT_EQ(told.first(), 0);
        EXPECT_EQ(told.last(), c.steps);
        for (qsizetype i = 1; i < told.size(); ++i) {
            EXPECT_GE(told[i], told[i - 1]);
            // A report may come up to 3 steps late, as the count need not stop exactly on a
            // multiple of the step.
            EXPECT_LE(told[i] - told[i - 1], kCallProgressStep + 3);
        }
    }
}

}  // namespace
