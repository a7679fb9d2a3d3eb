#pragma once
// The ranking of the analysis screen without any window: the rated plans of one phone line,
// the user's plan and the invoice's own totals become the rows of the sheet (in their
// sorted order, with kinds, cell texts and savings), the chart's middle number and the
// five summary strings. The rows stand in the order the screen's grid sorts them; the
// texts come from the string table. The screen feeds its grid and bar chart from it and
// adds the colours (screens/analysisview.h).

#include <QList>
#include <QPair>
#include <QString>

#include "tarvexcore/money.h"
#include "tarvexcore/userplan.h"

class CQuorRecordHandler;

namespace tarvex::analysis {

// Plain: a plan shown without a reference to compare it with (a shared bill whose
// saving cannot be told), so neither better nor costly.
enum RowKind { YourPlan = 0, BetterPlan = 1, Costly = 2, Plain = 3 };

// One plan's cost as the rating service ranked it.
struct PlanCost {
    QString plan;
    double ld = 0.0;
    double intl = 0.0;
    double total = 0.0;
};
QList<PlanCost> PlanCosts(const CQuorRecordHandler& rows);

struct RankingInput {
    QList<PlanCost> rows;  // in the service's order
    int result = -1;       // the service's answer: the user's row, or a negative code
    QString userPlan;      // the plan of the line; " Don't know" or empty: not known
    double ldTotal = 0.0;  // the invoice's own totals
    double intlTotal = 0.0;
    int lineCount = 0;  // phone lines of the invoice
    int fillStyle = 0;  // InvoiceFillStyle
    // Plans the service left out of its ranking, each with the number of calls it cannot
    // rate. When the user's own plan is one of them his bill stands for it ("My Plan").
    QList<QPair<QString, int>> leftOut;
    // A bill shared by several lines: the other lines' part of its totals (their calls
    // under their own plans), taken off for "My Plan"; or, when that part cannot be
    // known (a line whose plan is not known, a call no plan of theirs rates), set
    // `othersUntold`: the ranking then has no "My Plan" row and tells no saving.
    double othersLd = 0.0;
    double othersIntl = 0.0;
    bool othersUntold = false;
    // The line's calls that could not be rated at all (CountUnrated): every plan's total
    // leaves them out. The bill pays for them, so it is never compared with the plans:
    // standing for a plan (" Don't know", the user's own plan left out) no saving can be
    // told, and a known plan keeps its rated cost instead of the bill's totals.
    QList<UnratedCalls> unrated;
};

struct RankedRow {
    QString cells[5];  // plan, total, long distance, international, savings
    RowKind kind = Costly;
    double total = 0.0;
    // The total as its cell shows it, in whole cents: what the bar chart draws and writes,
    // so that the bar says what the sheet says.
    double shownTotal() const { return MoneyCents(total) / 100.0; }
    int savings = 0;  // percent of the user's cost saved (negative: costs more)
};

struct Ranking {
    bool failed = false;    // "Database Error"
    int errorNumber = 0;    // the number that box shows
    QList<RankedRow> rows;  // the sheet's rows in their sorted order
    // Where each of those rows stood before the sort: the service's order, with "My Plan"
    // in its place. The grid and the chart take the rows in that order and sort them
    // themselves, into the same order.
    QList<int> origin;
    int userRow = -1;      // the user's row in that order
    int planCount = 0;     // rated plans (the "My Plan" row does not count)
    int leftOutCount = 0;  // plans not ranked: they cannot rate every call
    QString leftOutTip;    // which, and how many calls each cannot rate
    double middle = 1.0;   // the bar chart's middle number
    // The summary: best plan name, best cost ("0": the user's plan is the best), best
    // savings, the user's cost and the user's plan name.
    QString bestPlan, bestCost, bestSavings, userCost, userPlan;
    // What the best plan saves: the user's cost less its cost, both as shown, in cents
    // (0 when the user's plan is the best, or no saving can be told), and as shown
    // ("$0.21").
    long long savingCents = 0;
    QString savingText;
    // Set when the saving cannot be told (one line of a shared bill, calls the plans do not
    // rate while the bill pays for them): what line 1 says instead of the user's plan and
    // cost. userRow is -1, no saving is shown.
    QString untold;
    // Set when the user's own plan is among those left out: that plan, how many of his
    // calls it has no rate for, and line 1's sentence in its place (rules.ownLeftOut
    // with %1 the count; a tab before the plan and one before his cost).
    QString ownPlanLeftOut;
    int ownPlanUnrated = 0;
    QString ownLeftOutLine;
    // Set when calls of the line could not be rated: how many and why (UnratedText), and
    // the sentence line 2 says in place of "The best carrier and plan for you is:"; when
    // the bill stands for the line, `untold` says it with no saving told.
    QString unrated;
    QString unratedLine;
};

// The name of the row made from the user's own bill when his plan is not known.
QString MyPlanName();

// The order of the kinds when totals tie, higher first: the user's row, then better
// plans, costly ones and plain ones; and the tie word that carries it in its top byte.
// The grid and the chart break ties by colour words whose top byte is this word's.
unsigned TieRank(RowKind kind);
unsigned TieWord(RowKind kind);

// The rows in the ranking's one order (tarvexorder/rankorder.h), which the grid and the
// chart sort by too: ascending by the cents of the total shown (MoneyCents), a negative
// total ranking as 0 (the grid reads "$-1.50" as 0); ties by TieWord. The walk is a selection sort,
// not a stable one: rows of equal amount and kind may swap. origin follows the rows.
void SortLikeTheGrid(QList<RankedRow>& rows, QList<int>& origin);

// The ranking, with the string table's texts and its "Don't know".
Ranking RankPlans(const RankingInput& input);

using tarvex::MoneyText;  // "$12.50"

}  // namespace tarvex::analysis
