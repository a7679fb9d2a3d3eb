// The dialer's call rules, without any window: which plan a call is dialled under, what
// the plan lines show, and which plan and amount the finished call is recorded with; and
// the amounts as the money panels show them. The window rates the number, asks these
// rules and shows their answers.
#pragma once

#include <QString>

namespace calderin {

// The plan of a user who does not know his own: the first entry of both plan lists and
// the setting's default (" Don't know", with its leading blank).
QString DontKnowPlan();
// Whether plan means that the user does not know his plan, read as the main program reads
// a line's plan: no name, or DontKnowPlan() whatever the case and the blanks at either end.
bool IsDontKnowPlan(const QString& plan);

// A plan and what the call costs under it for this user, in dollars.
struct PricedPlan {
    QString plan;
    double cost = 0.0;
};

// What the rating found before the dial.
struct PreDialQuote {
    // The number as asked for (digits; it may start with a typed 1010xxx code).
    QString number;
    // The plan the number is asked for under and its cost: the user's plan, or, for a
    // typed dial-around code, that carrier's default rates as this user pays them (the
    // carrier's surcharge for a user of another carrier included).
    PricedPlan asked;
    // The cheapest dial-around plan for this user, its cost, and the number through its
    // code (empty when the rating found none).
    PricedPlan best;
    QString dialAround;
};

// What the call is.
struct CallChoice {
    // The number to dial, before the outside-line prefix: the number as asked for, or
    // its dial-around form through the best plan's code.
    QString numberToDial;
    bool rewritten = false;
    // The your-plan line: the plan asked for.
    QString yourPlan;
    // No dial-around plan is cheaper than the plan asked for and the number is dialled
    // as asked: the best-plan line says "Your plan is the best" and the best plan is not
    // priced during the call. A call dialled through the best plan's code always shows
    // that plan and its cost.
    bool yourPlanIsBest = false;
    // The plan that carries the call, what it is recorded under, and whether its running
    // cost is the best-plan line's (else the your-plan line's).
    QString dialledPlan;
    bool dialledIsBest = false;
};

// Best Rate dials the best plan's code when it is on, the rating found one and the
// saving over the plan asked for, on the whole expected call, reaches minSaving cents
// (SavingReaches); a typed code is replaced that way too, compared on its true price.
CallChoice ChooseCall(const PreDialQuote& quote, bool bestRateOn, int minSavingCents);

// The plan and amount a finished call is recorded with.
struct CallCharge {
    QString plan;
    double amount = 0.0;
};
// A priced call: the plan that carried it and the amount shown for that plan (the
// your-cost or the best-cost panel). A call the rating could not price: the plan asked
// for (askedPlan) and 0.
CallCharge RecordedCharge(const CallChoice& choice, bool priced, const QString& askedPlan,
                          double yourCostShown, double bestCostShown);

// An amount as the money panels show it: "$12.34", "$-0.05", by the money rule of both
// programs (tarvexorder/money.h).
QString MoneyPanelText(double dollars);
// The saving shown: the difference of the two amounts as they are shown, so that
// "$3.65" and "$3.00" save "$0.65" whatever fractions of a cent lie behind them.
QString SavingPanelText(double yourCost, double bestCost);

}  // namespace calderin
