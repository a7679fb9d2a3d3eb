#pragma once
// A bill shared by several phone lines: what the analysis of one line takes from the
// others. The bill stands for one line alone only when it has no other lines, or once
// their part of it is known: every other line has a known plan, and their calls, each
// rated under its own plan, make that part.

#include <orbly/invoice.h>

#include <QString>

#include "tarvexcore/analysisranking.h"

class CQuorRecord;

namespace tarvex::analysis {

// Whether every line of the invoice but phoneName has a known plan (dontKnow: the
// placeholder of a plan the user does not know).
bool OtherPlansKnown(const CTarvexInvoice& invoice, const QString& phoneName,
                     const QString& dontKnow);

// Whether the other lines' calls are rated for the analysis of phoneName: the invoice has
// other lines and every one of them has a known plan.
bool RatesOtherLines(const CTarvexInvoice& invoice, const QString& phoneName,
                     const QString& dontKnow);
// The generated calls of the invoice's other lines, to be rated under their own plans:
// none unless RatesOtherLines.
CTarvexCallDetailHandler OtherLinesCalls(const CTarvexInvoice& invoice, const QString& phoneName,
                                         const QString& dontKnow);

// The ranking's figures from the bill for the line phoneName: its plan (none when it has
// left the invoice), the totals, the line count and the fill style, and on a shared bill
// the other lines' part (others, as rated; othersResult below 0: it could not be) or
// that it cannot be told.
void FillFromBill(RankingInput& input, const CTarvexInvoice& invoice, const QString& phoneName,
                  const CQuorRecord& others, int othersResult, const QString& dontKnow);

}  // namespace tarvex::analysis
