// The analysis ranking without the screen: the rows in the grid's order, their kinds and
// savings, the summary, the dollar saving, plans left out and a shared bill.

#include "tarvexcore/analysisranking.h"

#include <gtest/gtest.h>
#include <orbly/rating.h>
#include <pomelor/cdr.h>
#include <pomelor/results.h>
#include <pomelor/service.h>

#include <QStringList>
#include <cmath>
#include <tuple>

#include "rankingcases.h"

using namespace tarvex;
using namespace tarvex::analysis;

namespace {

using namespace tarvex::analysis::testing;

TEST(AnalysisRanking, RowsSummaryAndMiddleOfEachCase) {
    for (const RankingCase& c : RankingCases()) {
        SCOPED_TRACE(c.name);
        const Ranking ranking = RankPlans(InputOf(c));
        if (QString(c.sheet).isEmpty()) {
            EXPECT_TRUE(ranking.failed);
            EXPECT_EQ(QString::number(ranking.errorNumber), c.summary);
            EXPECT_TRUE(ranking.rows.isEmpty());
            continue;
        }
        ASSERT_FALSE(ranking.failed);
        EXPECT_EQ(Sheet(ranking), c.sheet);
        EXPECT_EQ(
            QStringList({ranking.bestPlan, ranking.bestCost, ranking.bestSavings, ranking.userCost})
                .join('|'),
            c.summary);
        // The dollar saving of line 3 is the difference of the two amounts shown.
        if (ranking.bestCost != "0") {
            const auto cents = [](const QString& text) {
                return std::llround(MoneyValue(text) * 100.0);
            };
            EXPECT_EQ(ranking.savingCents, cents(ranking.userCost) - cents(ranking.bestCost));
            EXPECT_EQ(ranking.savingText, MoneyText(ranking.savingCents / 100.0));
        } else {
            EXPECT_EQ(ranking.savingCents, 0);
            EXPECT_TRUE(ranking.savingText.isEmpty());
        }
        ASSERT_GE(ranking.userRow, 0);
        EXPECT_EQ(ranking.rows[ranking.userRow].kind, YourPlan);
        EXPECT_EQ(ranking.userPlan, ranking.rows[ranking.userRow].cells[0]);
        EXPECT_EQ(ranking.middle, c.middle);
    }
}

// The saving of line 3 is the difference of the two amounts beside it, in cents: never
// the difference of the unrounded totals, which can be a cent off.
TEST(AnalysisRanking, TheSavingIsTheDifferenceOfTheAmountsShown) {
    const struct {
        double user, best;
        const char* shown;  // user's cost | best cost | saving | percentage; "" the user's
    } cases[] = {
        {9.476, 9.274, "$9.48|$9.27|$0.21|2%"},  // unrounded 0.202 would show $0.20
        {5.006, 4.994, "$5.01|$4.99|$0.02|0%"},  // unrounded 0.012 would show $0.01
        {12.50, 10.25, "$12.50|$10.25|$2.25|18%"},
        {10.004, 9.996, "$10.00|0||0%"},          // the same cents shown: nothing to save
        {1.005, 0.994, "$1.01|$0.99|$0.02|1%"},   // 1.005 is shown (and held) as $1.01
        {5.555, 2.655, "$5.56|$2.66|$2.90|52%"},  // in binary a hair under $5.555 and $2.655
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        RankingInput input;
        input.rows = {{"Best", c.best, 0.0, c.best}, {"Mine", c.user, 0.0, c.user}};
        input.result = 1;
        input.userPlan = "Mine";
        input.lineCount = 2;
        input.fillStyle = 2;
        const Ranking r = RankPlans(input);
        EXPECT_EQ(QStringList({r.userCost, r.bestCost, r.savingText, r.bestSavings}).join('|'),
                  c.shown);
    }
}

// The fee shapes, rated by the engine and worked out by hand from the tariffs. Two calls
// from Jersey City to New York: Monday 2 February 1998 at 10:00 for 10 minutes and Tuesday
// at 20:00 for 5. Schedule 500 rates the first in the day period and the second in the
// night; every plan here bills whole minutes (60/60).
// Residential (sprint.txt SprintSenseResInterstate: $0.25 a minute by day, $0.10 by night;
// variants.txt flat 44:4 at $0.10 a minute): Sprint Sense International 2.50 + 0.50 =
// $3.00 and its monthly fee $3.00 (fees.txt), $6.00; Sprint Sense the same $3.00 without a
// fee; AT&T One Rate Plus $1.50 and its $4.95 fee, $6.45.
// Business (SprintSenseBusInterstate: $0.22 and $0.10): Sprint Sense Free Friday 2.20 +
// 0.50 = $2.70, raised to its minimum charge of $50.00; Sprint Sense $2.70.
// The bill of one line entered on a typical-day invoice: the fee or the minimum charge is
// inside it, so the user's cost is what he entered.
TEST(AnalysisRanking, AFeeOrAMinimumChargeIsInsideTheEnteredBill) {
    auto rate = [](char customer, const QString& plan, QList<PlanCost>* rows) {
        CTarvexCdrHandler calls;
        for (const auto& [day, hour, pm, seconds] :
             {std::tuple{2u, 10u, 0, 600ul}, std::tuple{3u, 8u, 1, 300ul}}) {
            CTarvexCdr call;
            if (call.SetInfo(seconds, customer, plan.toStdString(), 98, 2, day, hour, 0, pm,
                             "2012001234", "2125551234", 1) != 0)
                return -1;
            calls.Add(call);
        }
        CQuorRecordHandler rated;
        std::vector<UnratedPlan> leftOut;
        const int result = CTarvexShRating().RateAllPlans(calls, rated, leftOut);
        *rows = PlanCosts(rated);
        return result;
    };
    auto total = [](const QList<PlanCost>& rows, const QString& plan) {
        for (const PlanCost& row : rows)
            if (row.plan == plan) return MoneyText(row.total);
        return QString();
    };
    auto row = [](const Ranking& r, const QString& plan) {
        for (const RankedRow& row : r.rows)
            if (row.cells[0] == plan)
                return QStringList({QString("YBCP").at(row.kind), row.cells[1], row.cells[2],
                                    row.cells[3], row.cells[4]})
                    .join(' ');
        return QString();
    };
    const struct {
        char customer;
        const char* plan;
        double billed;
        const char* rated;  // the plan's total as the engine rates it
        const char* mine;   // the user's row: kind, total, long distance, international
        const char* other;  // another plan of the ranking and its row
        const char* otherRow;
    } cases[] = {
        {'R', "Sprint Sense International", 4.00, "$6.00", "Y $4.00 $4.00 $0.00 0%",
         "AT&T One Rate Plus", "C $6.45 $1.50 $0.00 -61%"},
        {'R', "Sprint Sense", 4.00, "$3.00", "Y $4.00 $4.00 $0.00 0%", "Sprint Sense International",
         "C $6.00 $3.00 $0.00 -50%"},
        {'B', "Sprint Sense Free Friday", 52.00, "$50.00", "Y $52.00 $52.00 $0.00 0%",
         "Sprint Sense", "B $2.70 $2.70 $0.00 94%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        RankingInput input;
        input.result = rate(c.customer, c.plan, &input.rows);
        ASSERT_GE(input.result, 0);
        EXPECT_EQ(total(input.rows, c.plan), c.rated);
        input.userPlan = c.plan;
        input.ldTotal = c.billed;
        input.lineCount = 1;
        input.fillStyle = 1;  // a typical day
        const Ranking r = RankPlans(input);
        ASSERT_FALSE(r.failed);
        EXPECT_EQ(row(r, c.plan), c.mine);
        EXPECT_EQ(r.userCost, MoneyText(c.billed));
        EXPECT_EQ(row(r, c.other), c.otherRow);
        // Every plan below the bill is better, every other one costly.
        for (const RankedRow& each : r.rows) {
            if (each.kind == YourPlan) continue;
            const RowKind kind =
                MoneyCents(each.total) < MoneyCents(c.billed) ? BetterPlan : Costly;
            EXPECT_EQ(each.kind, kind) << qPrintable(each.cells[0]);
        }
    }
}

TEST(AnalysisRanking, AdjustedRowKeepsAZeroAmount) {
    const Ranking r = RankPlans(Input(Plans("A 20"), 0, "A", 25.0, 3.0, 1, 0));
    EXPECT_EQ(r.rows[0].cells[2], "$25.00");
    EXPECT_EQ(r.rows[0].cells[3], "$0.00");  // a zero rated amount is not replaced
    EXPECT_EQ(r.rows[0].cells[1], "$25.00");
    EXPECT_EQ(r.planCount, 1);
}

TEST(AnalysisRanking, PlansLeftOutAreCountedApart) {
    // Ranked plans only; two left out, counted and named in the tooltip.
    RankingInput input = Input(Plans("B 8; A 10"), 1, "A", 0.0, 0.0, 1, 2);
    input.leftOut = {{"Excel Dime Deal", 1}, {"Excel Basic", 2}};
    Ranking r = RankPlans(input);
    EXPECT_EQ(Sheet(r), "B B $8.00 20%, A Y $10.00 0%");
    EXPECT_EQ(r.planCount, 2);
    EXPECT_EQ(r.leftOutCount, 2);
    EXPECT_EQ(r.leftOutTip,
              "These plans cannot rate every call of this line, so they are "
              "not ranked:\nExcel Dime Deal: no rate for 1 of the calls\n"
              "Excel Basic: no rate for 2 of the calls");
    // The user's own plan left out (-213): his bill stands for it, as "My Plan".
    input = Input(Plans("B 8; C 14"), -213, "A", 10.0, 2.5, 1, 2);
    input.leftOut = {{"A", 1}};
    r = RankPlans(input);
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(Sheet(r), "B B $8.00 36%, My Plan Y $12.50 0%, C C $14.00 -12%");
    EXPECT_EQ(r.bestPlan, "B");
    EXPECT_EQ(r.leftOutCount, 1);
}

// Calls the plans cannot rate at all (here one now local): every plan's total leaves them
// out, so the bill that pays for them is never set against the plans.
TEST(AnalysisRanking, CallsNotRatedNeverMeetTheBill) {
    using R = tarvex::UnpricedReason;
    const QList<UnratedCalls> local = {{R::LocalCall, 1}};
    // A known plan keeps its rated cost (the bill's $25.00 pays for the local call too).
    RankingInput input = Input(Plans("B 18; A 20"), 1, "A", 25.0, 3.0, 1, 0);
    input.unrated = local;
    Ranking r = RankPlans(input);
    EXPECT_EQ(Sheet(r), "B B $18.00 10%, A Y $20.00 0%");
    EXPECT_EQ(r.unratedLine,
              "1 of your calls is now a local call and is not rated; the best plan for the "
              "others is:");
    EXPECT_TRUE(r.untold.isEmpty());
    // His plan the cheapest: line 2 says it alone.
    input = Input(Plans("A 10; B 12"), 0, "A", 0, 0, 2, 2);
    input.unrated = local;
    EXPECT_EQ(RankPlans(input).unratedLine,
              "1 of your calls is now a local call and is not rated.");
    // His bill standing for the line (a plan he does not know, or his own left out): no
    // "My Plan", no saving.
    for (const bool ownLeftOut : {false, true}) {
        SCOPED_TRACE(ownLeftOut ? "his plan left out" : "a plan he does not know");
        input = Input(Plans("A 3; B 9"), -213, ownLeftOut ? "C" : kDontKnow, 5.0, 0.0, 1, 2);
        if (ownLeftOut) input.leftOut = {{"C", 1}};
        input.unrated = local;
        r = RankPlans(input);
        ASSERT_FALSE(r.failed);
        EXPECT_EQ(Sheet(r), "A P $3.00 , B P $9.00 ");
        EXPECT_EQ(r.untold,
                  "1 of your calls is now a local call and is not rated, so no saving can be "
                  "told.");
        EXPECT_EQ(r.userRow, -1);
        EXPECT_TRUE(r.savingText.isEmpty());
    }
}

TEST(AnalysisRanking, OneLineOfASharedBill) {
    // The other lines' part is known: "My Plan" is the rest of the bill.
    RankingInput input = Input(Plans("A 3; B 9"), -213, kDontKnow, 10.0, 2.5, 2, 2);
    input.othersLd = 2.6;
    input.othersIntl = 0.5;
    Ranking r = RankPlans(input);
    EXPECT_EQ(Sheet(r), "A B $3.00 68%, B B $9.00 4%, My Plan Y $9.40 0%");
    EXPECT_EQ(r.userCost, "$9.40");
    EXPECT_TRUE(r.untold.isEmpty());
    // It is not, or it is more than the bill: the plans alone, no saving told.
    for (const bool untold : {true, false}) {
        SCOPED_TRACE(untold ? "untold" : "more than the bill");
        input.othersUntold = untold;
        input.othersLd = untold ? 0.0 : 11.0;
        r = RankPlans(input);
        ASSERT_FALSE(r.failed);
        // Without a reference no plan is better or costly: plain rows.
        EXPECT_EQ(Sheet(r), "A P $3.00 , B P $9.00 ");
        EXPECT_EQ(QStringList({r.bestPlan, r.bestCost, r.bestSavings, r.userCost, r.userPlan}),
                  QStringList({"A", "$3.00", "", "", ""}));
        EXPECT_EQ(r.userRow, -1);
        EXPECT_EQ(r.planCount, 2);
        EXPECT_EQ(r.middle, 3.0);
        EXPECT_TRUE(r.untold.contains("cannot be told"));
    }
    // A known plan of a line on a shared bill is its own rated cost, as before.
    input = Input(Plans("A 3; B 9"), 1, "B", 10.0, 2.5, 2, 2);
    input.othersUntold = true;
    EXPECT_EQ(Sheet(RankPlans(input)), "A B $3.00 66%, B Y $9.00 0%");
}

}  // namespace
