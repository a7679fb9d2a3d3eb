#pragma once
// The plan of a phone line or of a call: whether it is known at all, and the calls that
// it could not price. The analysis, the reports and the invoice build ask here, so that
// every screen decides alike.

#include <QList>
#include <QString>

class CTarvexCallDetailHandler;

namespace tarvex {

// Whether a plan name means that the user does not know his plan: no name (or blanks
// only), or the placeholder dontKnow (" Don't know"), whatever the case and the blanks
// at either end.
bool IsUnknownPlan(const QString& plan, const QString& dontKnow);

// How many calls of a list a plan could not price.
struct UnpricedCalls {
    QString plan;
    int calls = 0;
    bool operator==(const UnpricedCalls&) const = default;
};

// The calls marked unpriced, counted by their plan in the order each plan first comes.
// A plan the user does not know prices nothing by nature: its calls are not counted.
QList<UnpricedCalls> CountUnpriced(const CTarvexCallDetailHandler& calls, const QString& dontKnow);

// One clause per plan, joined by "; ": `one` ("%1" the plan) for a single call, `many`
// ("%1" the count, "%2" the plan) for more. Empty for an empty list.
QString UnpricedText(const QList<UnpricedCalls>& unpriced, const QString& one, const QString& many);

}  // namespace tarvex
