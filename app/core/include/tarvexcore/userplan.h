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

// Why a call has no price: its plan has no rate for it, or it makes no call the service
// can rate at all (now a local call, a place the geography does not know, anything else).
enum class UnpricedReason { NoRate, LocalCall, UnknownPlace, NotRated };

// Why a call that makes no rating record (the code of GetCdr, orbly/rating.h) cannot be
// rated. A call of 0 seconds never connected and costs nothing under any plan: no reason
// (false).
bool ReasonOfCode(int code, UnpricedReason* reason);

// How many calls have no price for one reason: for NoRate under one plan, for the other
// reasons whatever the plan (empty).
struct UnpricedCalls {
    QString plan;
    int calls = 0;
    UnpricedReason reason = UnpricedReason::NoRate;
    bool operator==(const UnpricedCalls&) const = default;
};

// The calls marked unpriced, counted by reason and, for NoRate, by plan, in the order each
// first comes. A call that makes a rating record has no rate in its plan; one that makes
// none has the reason of ReasonOfCode. A plan the user does not know prices nothing by
// nature: its calls count only for a reason of their own.
QList<UnpricedCalls> CountUnpriced(const CTarvexCallDetailHandler& calls, const QString& dontKnow);

// The counts of `after` that are above those of `before`: what a change of an invoice
// added to the calls without a price (a box says them once, not on every later build).
QList<UnpricedCalls> AddedUnpriced(const QList<UnpricedCalls>& before,
                                   const QList<UnpricedCalls>& after);

// One clause per count, joined by "; ": for NoRate `one` ("%1" the plan) for a single call
// and `many` ("%1" the count, "%2" the plan) for more; for the other reasons the string
// table's clause of the reason ("1 call is now a local call"). Empty for an empty list.
QString UnpricedText(const QList<UnpricedCalls>& unpriced, const QString& one, const QString& many);

// The calls the analysis of a line could not rate at all, by reason, from the codes of
// the calls that made no rating record (calls of 0 seconds left out), in the order each
// reason first comes.
struct UnratedCalls {
    UnpricedReason reason = UnpricedReason::NotRated;
    int calls = 0;
    bool operator==(const UnratedCalls&) const = default;
};
QList<UnratedCalls> CountUnrated(const QList<int>& codes);

// What the analysis says of them: a sentence per reason from the string table ("1 of your
// calls is now a local call and is not rated"), joined by "; ". Empty for none.
QString UnratedText(const QList<UnratedCalls>& unrated);

}  // namespace tarvex
