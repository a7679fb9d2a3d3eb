// The analysis ranking without the screen: the rows in the grid's order, their kinds and
// savings, the summary, the dollar saving, plans left out and a shared bill.

#include "tarvexcore/analysisranking.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tarvex::analysis;

namespace {

const QString kDontKnow = QStringLiteral(" Don't know");

// "A 10; B 8/2.5" : plans with their totals (long distance, or long distance/international).
QList<PlanCost> Plans(const QString& text) {
    QList<PlanCost> plans;
    for (const QString& item : text.split(';', Qt::SkipEmptyParts)) {
        const int blank = static_cast<int>(item.trimmed().lastIndexOf(' '));
        const QString name = item.trimmed().left(blank);
        const QStringList amounts = item.trimmed().mid(blank + 1).split('/');
        const double ld = amounts.value(0).toDouble(), intl = amounts.value(1).toDouble();
        plans.append({name, ld, intl, ld + intl});
    }
    return plans;
}

// The input of one ranking: the rated rows and the line's own figures.
RankingInput Input(QList<PlanCost> rows, int result, const QString& plan, double ld, double intl,
                   int lines, int style) {
    RankingInput input;
    input.rows = std::move(rows);
    input.result = result;
    input.userPlan = plan;
    input.ldTotal = ld;
    input.intlTotal = intl;
    input.lineCount = lines;
    input.fillStyle = style;
    return input;
}

// The sheet as "name kind total savings" rows: "B Y $10.00 0%, A C $11.20 -12%".
QString Sheet(const Ranking& ranking) {
    QStringList rows;
    for (const RankedRow& row : ranking.rows)
        rows.append(
            QStringLiteral("%1 %2 %3 %4")
                .arg(row.cells[0], QString("YBCP").at(row.kind), row.cells[1], row.cells[4]));
    return rows.join(", ");
}

struct RankingCase {
    const char* name;
    const char* plans;
    int result;
    QString plan;
    double ld, intl;  // the invoice's totals
    int lines, style;
    const char* sheet;    // "" : the Database Error
    const char* summary;  // best plan | best cost | savings | user's cost; or the error number
    double middle;
};

TEST(AnalysisRanking, RowsSummaryAndMiddleOfEachCase) {
    const RankingCase cases[] = {
        {"the user's plan is the cheapest", "A 10; B 11.2; C 15", 0, "A", 0, 0, 2, 2,
         "A Y $10.00 0%, B C $11.20 -12%, C C $15.00 -50%", "A|0|0%|$10.00", 10.0},
        {"a better plan", "B 8; A 10; C 15", 1, "A", 0, 0, 2, 2,
         "B B $8.00 20%, A Y $10.00 0%, C C $15.00 -50%", "B|$8.00|20%|$10.00", 10.0},
        {"a tie with a costly plan: the user's row first", "B 10; A 10", 1, "A", 0, 0, 2, 2,
         "A Y $10.00 0%, B C $10.00 0%", "A|0|0%|$10.00", 10.0},
        {"Don't know: My Plan before equal totals", "A 10; B 12.5; C 14", -213, kDontKnow, 10.0,
         2.5, 2, 2, "A B $10.00 20%, My Plan Y $12.50 0%, B C $12.50 0%, C C $14.00 -12%",
         "A|$10.00|20%|$12.50", 12.5},
        {"My Plan already in the rows (cached)", "A 10; My Plan 12.5; C 14", -213, kDontKnow, 10.0,
         2.5, 2, 2, "A B $10.00 20%, My Plan Y $12.50 0%, C C $14.00 -12%", "A|$10.00|20%|$12.50",
         12.5},
        {"a line that left the invoice counts as Don't know", "A 10; B 14", 1, "", 10.0, 2.5, 2, 2,
         "A B $10.00 20%, My Plan Y $12.50 0%, B C $14.00 -12%", "A|$10.00|20%|$12.50", 12.5},
        {"one line, estimate: the entered totals, 0.00 kept", "B 18; A 20", 1, "A", 25.0, 3.0, 1, 0,
         "B B $18.00 28%, A Y $25.00 0%", "B|$18.00|28%|$25.00", 25.0},
        {"two lines: no adjustment", "B 18; A 20", 1, "A", 25.0, 3.0, 2, 0,
         "B B $18.00 10%, A Y $20.00 0%", "B|$18.00|10%|$20.00", 20.0},
        {"all calls: no adjustment", "B 18; A 20", 1, "A", 25.0, 3.0, 1, 2,
         "B B $18.00 10%, A Y $20.00 0%", "B|$18.00|10%|$20.00", 20.0},
        {"the adjustment makes a plan below the user's better", "A 10; B 12; C 15", 0, "A", 14.0,
         0.0, 1, 0, "B B $12.00 14%, A Y $14.00 0%, C C $15.00 -7%", "B|$12.00|14%|$14.00", 14.0},
        {"a reference of 0: no savings, bars by the largest", "A 5; B 8", -213, kDontKnow, 0, 0, 2,
         2, "My Plan Y $0.00 0%, A C $5.00 0%, B C $8.00 0%", "My Plan|0|0%|$0.00", 8.0},
        {"everything 0", "A 0; B 0", -213, kDontKnow, 0, 0, 2, 2,
         "My Plan Y $0.00 0%, A C $0.00 0%, B C $0.00 0%", "My Plan|0|0%|$0.00", 1.0},
        // The grid's quirks, kept: it reads a negative total ("$-1.50") as 0, and its
        // selection sort may swap rows of equal amount and kind.
        {"a negative total reads as 0: it ties, the user's row first", "A 0; B -1.5", 0, "A", 0, 0,
         2, 2, "A Y $0.00 0%, B B $-1.50 0%", "B|$-1.50|0%|$0.00", 1.0},
        {"negative totals keep the service's order; the first is the best", "A 5; C -1; B -3", 0,
         "A", 0, 0, 2, 2, "C B $-1.00 120%, B B $-3.00 160%, A Y $5.00 0%", "C|$-1.00|120%|$5.00",
         5.0},
        {"equal costly totals swapped by the walk", "A 1; B 3; C 3; D 2", 0, "A", 0, 0, 2, 2,
         "A Y $1.00 0%, D C $2.00 -100%, C C $3.00 -200%, B C $3.00 -200%", "A|0|0%|$1.00", 1.0},
        {"the cents shown: $1.996 ties with $2.00", "A 1.996; B 2", 1, "B", 0, 0, 2, 2,
         "B Y $2.00 0%, A B $2.00 0%", "A|$2.00|0%|$2.00", 2.0},
        {"-212 for a known plan", "A 10", -212, "A", 0, 0, 2, 2, "", "212", 0},
        {"-213 for a known plan", "A 10", -213, "A", 0, 0, 2, 2, "", "213", 0},
        {"-206 with rows for Don't know: no partial ranking", "A 10", -206, kDontKnow, 5.0, 0, 2, 2,
         "", "206", 0},
        {"-212 with rows for Don't know", "A 10", -212, kDontKnow, 5.0, 0, 2, 2, "", "212", 0},
        {"no rows", "", 0, "A", 0, 0, 2, 2, "", "0", 0},
    };
    for (const RankingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Ranking ranking =
            RankPlans(Input(Plans(c.plans), c.result, c.plan, c.ld, c.intl, c.lines, c.style));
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
        // The dollar saving of line 3 comes from the totals, and agrees with the texts.
        if (ranking.bestCost != "0") {
            const auto dollars = [](QString text) { return text.remove('$').toDouble(); };
            EXPECT_EQ(
                QString::asprintf("%.2f", ranking.saving),
                QString::asprintf("%.2f", dollars(ranking.userCost) - dollars(ranking.bestCost)));
        } else {
            EXPECT_EQ(ranking.saving, 0.0);
        }
        ASSERT_GE(ranking.userRow, 0);
        EXPECT_EQ(ranking.rows[ranking.userRow].kind, YourPlan);
        EXPECT_EQ(ranking.userPlan, ranking.rows[ranking.userRow].cells[0]);
        EXPECT_EQ(ranking.middle, c.middle);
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
