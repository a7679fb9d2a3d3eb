#include "tarvexcore/analysisranking.h"

#include <pomelor/results.h>
#include <tarvexorder/rankorder.h>

#include <algorithm>
#include <cmath>

#include "tarvexcore/stringtable.h"
#include "tarvexcore/textformats.h"
#include "tarvexcore/userplan.h"

namespace tarvex::analysis {

namespace {
// The service's code for "the user's plan is not among the ranked plans": what a plan
// the user does not know always gives, with every other plan ranked.
constexpr int kUserPlanNotRanked = -213;
// The service's code for a ranked position it could not read.
constexpr int kResultPosition = -206;

constexpr unsigned kLeftOutTip = 61241;     // "These plans cannot rate every call ..."
constexpr unsigned kSharedBill = 61243;     // "... the saving for this line cannot be told."
constexpr unsigned kOwnLeftOut = 61365;     // "\t has no rate for %1 of your calls, so ..."
constexpr unsigned kUnratedUntold = 61381;  // "%1, so no saving can be told."
constexpr unsigned kUnratedBest = 61382;    // "%1; the best plan for the others is:"

// The texts of the tip on plans not ranked (its head; a line per plan is
// texts::PlanLeftOut), of a shared bill's untold saving and of line 1 when the user's own
// plan is left out; and the name of a plan the user does not know.
struct RankingRules {
    QString dontKnow = LoadString(kDontKnowPlan);
    QString leftOutTip = LoadString(kLeftOutTip);
    QString sharedBill = LoadString(kSharedBill);
    QString ownLeftOut = LoadString(kOwnLeftOut);
    QString unratedUntold = LoadString(kUnratedUntold);
    QString unratedBest = LoadString(kUnratedBest);
};

// The percentage of the user's cost that a plan saves, truncated toward zero, worked out
// on the cents the sheet shows (so $11.20 against $10.00 is -12%, not -11.99...). A
// reference of 0 or less saves nothing.
int Savings(double reference, double total) {
    const long long ref = MoneyCents(reference);
    if (ref <= 0) return 0;
    const long long percent = (ref - MoneyCents(total)) * 100 / ref;
    return static_cast<int>(std::clamp<long long>(percent, -2147483647LL, 2147483647LL));
}
}  // namespace

unsigned TieRank(RowKind kind) {
    return kind == YourPlan ? 3u : kind == BetterPlan ? 2u : kind == Costly ? 1u : 0u;
}

unsigned TieWord(RowKind kind) {
    return TieRank(kind) << 24;
}

void SortLikeTheGrid(QList<RankedRow>& rows, QList<int>& origin) {
    // The cents of the total cell, as the grid reads them: "$-1.50" (no digit after the
    // "$") as 0.
    QList<long long> cents;
    for (const RankedRow& row : rows) cents.append(std::max(0LL, MoneyCents(row.total)));
    order::SelectionSort(
        static_cast<int>(rows.size()),
        [&](int j, int best) {
            return order::RanksBefore(order::CompareCents(cents[j], cents[best]),
                                      TieWord(rows[j].kind), TieWord(rows[best].kind));
        },
        [&](int i, int best) {
            rows.swapItemsAt(i, best);
            cents.swapItemsAt(i, best);
            origin.swapItemsAt(i, best);
        });
}

QString MyPlanName() {
    return QStringLiteral("My Plan");
}

QList<PlanCost> PlanCosts(const CQuorRecordHandler& rows) {
    QList<PlanCost> costs;
    for (int i = 0; i < rows.GetSize(); ++i) {
        const CQuorRecord row = rows.GetAt(i);
        costs.append(
            {QString::fromStdString(row.GetPlan()), row.GetLd(), row.GetIntl(), row.GetTotal()});
    }
    return costs;
}

namespace {

// RankedRow of a plan's cost, of a kind, with its savings against the reference.
RankedRow MakeRow(const PlanCost& cost, RowKind kind, double reference) {
    RankedRow out;
    out.kind = kind;
    out.total = cost.total;
    out.savings = Savings(reference, cost.total);
    out.cells[0] = cost.plan;
    out.cells[1] = MoneyText(cost.total);
    out.cells[2] = MoneyText(cost.ld);
    out.cells[3] = MoneyText(cost.intl);
    out.cells[4] = QStringLiteral("%1%").arg(out.savings);
    return out;
}

// The ranking when the bill's part for this line cannot be told, or cannot be compared
// with the plans: the plans alone, the cheapest as the best plan, no "My Plan" row and no
// saving; line 1 says why.
Ranking UntoldRanking(Ranking ranking, const QList<PlanCost>& rows, const QString& why) {
    // Without a reference no plan is better or costly: each is a plain plan.
    QList<int> origin;
    for (int i = 0; i < rows.size(); ++i) {
        RankedRow row = MakeRow(rows[i], Plain, 0.0);
        row.cells[4].clear();
        ranking.rows.append(row);
        origin.append(i);
    }
    SortLikeTheGrid(ranking.rows, origin);
    ranking.origin = origin;
    const RankedRow& best = ranking.rows[0];
    ranking.middle = best.total > 0.0 && std::isfinite(best.total) ? best.total : 1.0;
    ranking.bestPlan = best.cells[0];
    ranking.bestCost = best.cells[1];
    ranking.untold = why;
    return ranking;
}

}  // namespace

Ranking RankPlans(const RankingInput& input) {
    const RankingRules rules;
    Ranking ranking;
    QList<PlanCost> rows = input.rows;
    // A plan that cannot rate every call has no comparable total, the user's own neither.
    bool ownLeftOut = false;
    ranking.leftOutCount = static_cast<int>(input.leftOut.size());
    if (!input.leftOut.isEmpty()) ranking.leftOutTip = rules.leftOutTip;
    for (const auto& [plan, calls] : input.leftOut) {
        ranking.leftOutTip += QLatin1Char('\n') + texts::PlanLeftOut(plan, calls);
        if (plan == input.userPlan && !ownLeftOut) {
            ownLeftOut = true;
            ranking.ownPlanLeftOut = plan;
            ranking.ownPlanUnrated = calls;
            ranking.ownLeftOutLine = rules.ownLeftOut.arg(calls);
        }
    }
    const bool known = !IsUnknownPlan(input.userPlan, rules.dontKnow) && !ownLeftOut;
    // A plan the user does not know is never ranked: that answer alone comes with a
    // ranking to show. Any other failure shows none, never a partial one.
    const bool failed = rows.isEmpty() || (known && input.result < 0) ||
                        (!known && input.result < 0 && input.result != kUserPlanNotRanked);
    if (failed || (known && input.result >= rows.size())) {
        ranking.failed = true;
        ranking.errorNumber = failed ? std::abs(input.result) : std::abs(kResultPosition);
        return ranking;
    }
    ranking.planCount = static_cast<int>(rows.size());

    // The user's row: his plan as ranked, or his own bill as the row "My Plan": on a
    // shared bill what is left of it once the other lines' part is taken off.
    int user = input.result;
    const bool shared = input.othersLd != 0.0 || input.othersIntl != 0.0;
    double myLd = input.ldTotal - input.othersLd;
    double myIntl = input.intlTotal - input.othersIntl;
    // The bill pays for calls no plan's total holds: it cannot stand for the line.
    ranking.unrated = UnratedText(input.unrated);
    if (!known && !ranking.unrated.isEmpty())
        return UntoldRanking(std::move(ranking), rows, rules.unratedUntold.arg(ranking.unrated));
    if (!known && (input.othersUntold || (shared && (myLd < -0.005 || myIntl < -0.005))))
        return UntoldRanking(std::move(ranking), rows, rules.sharedBill);
    if (shared) {  // a cent of rounding below 0 is 0
        myLd = std::max(myLd, 0.0);
        myIntl = std::max(myIntl, 0.0);
    }
    if (!known) {
        const PlanCost mine{MyPlanName(), myLd, myIntl, myLd + myIntl};
        user = -1;
        int insertAt = 0;
        for (int i = 0; i < rows.size() && rows[i].total <= mine.total; ++i) {
            if (rows[i].plan == mine.plan) {
                user = i;
                break;
            }
            if (rows[i].total < mine.total) insertAt = i + 1;
        }
        if (user < 0) {
            rows.insert(insertAt, mine);
            user = insertAt;
        } else {
            --ranking.planCount;
        }
    }

    // One line on an invoice of entered totals: the user's row costs what he entered. The
    // bill's charges hold the plan's monthly fee or minimum charge already, so the row's
    // total is its two amounts once they are the bill's, never those plus a fee. A rated
    // amount of 0 stays 0.
    if (input.lineCount == 1 && input.fillStyle != 2 && input.unrated.isEmpty()) {
        PlanCost& row = rows[user];
        bool entered = false;
        if (row.ld != 0.0) {
            row.ld = input.ldTotal;
            entered = true;
        }
        if (row.intl != 0.0) {
            row.intl = input.intlTotal;
            entered = true;
        }
        if (entered) row.total = row.ld + row.intl;
    }

    // With a reference of 0 or less nothing is saved, and the bars are scaled to the
    // largest total instead.
    const double reference = rows[user].total;
    double largest = 0.0;
    for (const PlanCost& row : rows)
        if (std::isfinite(row.total)) largest = std::max(largest, row.total);
    ranking.middle = reference > 0.0 && std::isfinite(reference) ? reference
                     : largest > 0.0                             ? largest
                                                                 : 1.0;

    // A plan is better when the amount shown for it is below the user's: one that shows
    // the same cents saves nothing.
    const long long referenceCents = MoneyCents(reference);
    QList<int> origin;
    for (int i = 0; i < rows.size(); ++i) {
        const RowKind kind = i == user                                    ? YourPlan
                             : MoneyCents(rows[i].total) < referenceCents ? BetterPlan
                                                                          : Costly;
        ranking.rows.append(MakeRow(rows[i], kind, reference));
        origin.append(i);
    }

    QList<RankedRow>& sheet = ranking.rows;
    SortLikeTheGrid(sheet, origin);
    ranking.origin = origin;
    ranking.userRow = static_cast<int>(origin.indexOf(user));

    // The best plan is the cheapest better plan of the sorted sheet; none: the user's.
    const RankedRow& mine = sheet[ranking.userRow];
    ranking.userCost = mine.cells[1];
    ranking.userPlan = mine.cells[0];
    int best = -1;
    for (int i = 0; i < sheet.size() && best < 0; ++i)
        if (sheet[i].kind == BetterPlan) best = i;
    const RankedRow& top = sheet[best < 0 ? 0 : best];
    ranking.bestPlan = top.cells[0];
    ranking.bestCost = best < 0 ? QStringLiteral("0") : top.cells[1];
    ranking.bestSavings = top.cells[4];
    // The saving is the difference of the two amounts as shown.
    ranking.savingCents = best < 0 ? 0 : MoneyCents(mine.total) - MoneyCents(top.total);
    if (best >= 0) ranking.savingText = MoneyText(ranking.savingCents / 100.0);
    if (!ranking.unrated.isEmpty())
        ranking.unratedLine =
            best < 0 ? ranking.unrated + QLatin1Char('.') : rules.unratedBest.arg(ranking.unrated);
    return ranking;
}

}  // namespace tarvex::analysis
