#pragma once
// The analysis ranking's table of cases: rated rows, the line's own figures, and the
// sheet and summary they give. The core's test checks RankPlans against it; the screen's
// test runs the same rows through the grid and the bar chart, which must sort them into
// the same order.

#include <QList>
#include <QString>
#include <QStringList>

#include "tarvexcore/analysisranking.h"

namespace tarvex::analysis::testing {

inline const QString kDontKnow = QStringLiteral(" Don't know");

// "A 10; B 8/2.5; C 4+3" : plans with their amounts (long distance, or long
// distance/international) and a fee or minimum charge after "+": the total is their sum.
inline QList<PlanCost> Plans(const QString& text) {
    QList<PlanCost> plans;
    for (const QString& item : text.split(';', Qt::SkipEmptyParts)) {
        const int blank = static_cast<int>(item.trimmed().lastIndexOf(' '));
        const QString name = item.trimmed().left(blank);
        const QStringList withFee = item.trimmed().mid(blank + 1).split('+');
        const QStringList amounts = withFee.value(0).split('/');
        const double ld = amounts.value(0).toDouble(), intl = amounts.value(1).toDouble();
        plans.append({name, ld, intl, ld + intl + withFee.value(1).toDouble()});
    }
    return plans;
}

// The input of one ranking: the rated rows and the line's own figures.
inline RankingInput Input(QList<PlanCost> rows, int result, const QString& plan, double ld,
                          double intl, int lines, int style) {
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
inline QString Sheet(const Ranking& ranking) {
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

// Every case, the quirks of the ranking's one order among them.
inline QList<RankingCase> RankingCases() {
    return {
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
        {"one line of entered totals: the plan's fee is inside the bill", "B 18+3; A 20+3", 1, "A",
         25.0, 3.0, 1, 1, "B B $21.00 16%, A Y $25.00 0%", "B|$21.00|16%|$25.00", 25.0},
        {"a plan dearer than the bill is costly, though below the bill and a fee",
         "LCI Tell the World 196.64; Sprint Sense International 36/155+3", 1,
         "Sprint Sense International", 37.0, 158.0, 1, 1,
         "Sprint Sense International Y $195.00 0%, LCI Tell the World C $196.64 0%",
         "Sprint Sense International|0|0%|$195.00", 195.0},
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
        {"the cents shown: $1.996 is no better than $2.00", "A 1.996; B 2", 1, "B", 0, 0, 2, 2,
         "B Y $2.00 0%, A C $2.00 0%", "B|0|0%|$2.00", 2.0},
        {"half a cent shows as the next cent: $5.125 is $5.13", "A 5.125; B 5.13; C 5.12", 1, "B",
         0, 0, 2, 2, "C B $5.12 0%, B Y $5.13 0%, A C $5.13 0%", "C|$5.12|0%|$5.13", 5.13},
        {"-212 for a known plan", "A 10", -212, "A", 0, 0, 2, 2, "", "212", 0},
        {"-213 for a known plan", "A 10", -213, "A", 0, 0, 2, 2, "", "213", 0},
        {"-206 with rows for Don't know: no partial ranking", "A 10", -206, kDontKnow, 5.0, 0, 2, 2,
         "", "206", 0},
        {"-212 with rows for Don't know", "A 10", -212, kDontKnow, 5.0, 0, 2, 2, "", "212", 0},
        {"no rows", "", 0, "A", 0, 0, 2, 2, "", "0", 0},
    };
}

// The input of a case.
inline RankingInput InputOf(const RankingCase& c) {
    return Input(Plans(c.plans), c.result, c.plan, c.ld, c.intl, c.lines, c.style);
}

}  // namespace tarvex::analysis::testing
