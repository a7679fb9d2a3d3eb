#pragma once
// What every invoice holds after any operation, and the call bound.
//
// The rules: every call, entered (in any fill style) or made for the analysis, belongs to
// one line of the invoice, by name and number; the calls entered as all calls lie in the
// invoice's billing period and those of the typical day on its sample day; the calls made
// for the analysis are what a build makes now of the entered calls under the invoice's
// present lines, plans and period, or there are none (the invoice is unbuilt). So the
// calls the bound counts are the calls the screens show.

#include <orbly/invoice.h>

#include <QStringList>

#include "tarvexcore/jobrating.h"

namespace tarvex {

// The calls the invoice holds as the bound counts them: those entered in every fill style
// and the calls its build makes of those of its style.
qint64 StoredCalls(const CTarvexInvoice& invoice);

// Whether an invoice that holds `before` calls (StoredCalls) may come to hold `after`:
// within CTarvexGm::MaxCalls(), or, for an invoice an older program let past it, with no
// more calls than before. Every check of the bound asks this.
bool CallBoundAllows(qint64 after, qint64 before);

// The rules above the invoice breaks, each said in a line (empty when it keeps them all).
// `generate` makes the calls for the analysis as a build does.
QStringList InvoiceRuleFaults(const CTarvexInvoice& invoice, const InvoiceGenerator& generate);

}  // namespace tarvex
