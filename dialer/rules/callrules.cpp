/*
 * Turns a quote into the call to place, and the finished call into the plan and amount to record.
 * ChooseCall runs first; RecordedCharge then reads its dialledPlan and dialledIsBest, so both must
 * describe the same plan.
 */
#include "calderinrules/callrules.h"

#include "calderinrules/numberrules.h"
#include "tarvexorder/money.h"

namespace calderin {

QString DontKnowPlan() {
    return QStringLiteral(" Don't know");
}

bool IsDontKnowPlan(const QString& plan) {
    // Both sides are trimmed, since DontKnowPlan() itself starts with a blank.
    const QString name = plan.trimmed();
    return name.isEmpty() || name.compare(DontKnowPlan().trimmed(), Qt::CaseInsensitive) == 0;
}

CallChoice ChooseCall(const PreDialQuote& quote, bool bestRateOn, int minSavingCents) {
    CallChoice choice;
    choice.yourPlan = quote.asked.plan;
    const bool hasBest = !quote.best.plan.isEmpty() && !quote.dialAround.isEmpty();
    choice.numberToDial = hasBest ? NumberToDial(quote.number, quote.dialAround, bestRateOn,
                                                 quote.asked.cost, quote.best.cost, minSavingCents)
                                  : quote.number;
    // Compared by number: a typed code that is already the best one counts as not rewritten.
    choice.rewritten = choice.numberToDial != quote.number;
    // With costs of 0.50 and 0.30 and a threshold of 25 cents, the number stays as asked, yet this
    // is false because a cheaper plan exists.
    choice.yourPlanIsBest = !choice.rewritten && !(hasBest && quote.best.cost < quote.asked.cost);
    choice.dialledIsBest = choice.rewritten;
    choice.dialledPlan = choice.rewritten ? quote.best.plan : quote.asked.plan;
    return choice;
}

CallCharge RecordedCharge(const CallChoice& choice, bool priced, const QString& askedPlan,
                          double yourCostShown, double bestCostShown) {
    if (!priced) return {askedPlan, 0.0};
    return {choice.dialledPlan, choice.dialledIsBest ? bestCostShown : yourCostShown};
}

QString MoneyPanelText(double dollars) {
    return QLatin1Char('$') + QString::fromStdString(tarvex::order::MoneyDigits(dollars));
}

QString SavingPanelText(double yourCost, double bestCost) {
    const long long cents =
        tarvex::order::MoneyCents(yourCost) - tarvex::order::MoneyCents(bestCost);
    // Whole cents are subtracted before going back to dollars: 365 - 300 gives 0.65.
    return MoneyPanelText(static_cast<double>(cents) / 100.0);
}

}  // namespace calderin
