#pragma once
// One invoice build: the invoice's generated calls are made again from its entered calls,
// their number is compared with what the user entered, and when the two differ too much
// the user is asked how to reconcile them ("Data discrepancy"). The build is split at that
// question: BuildUntilQuestion runs on the job worker, the question on the user-interface
// thread, then ApplyDiscrepancyChoice and FinishBuild on the worker again.
//
// A build never touches the document: BeginBuild (user-interface thread) copies the
// invoice into the build, every step on the worker changes only that copy, and
// PutBuildInPlace (user-interface thread again) replaces the document's invoice by it.
// Saving is the caller's, on the user-interface thread. So the document's invoice stays
// whole and readable (a save, a retry of a failed save) while its build runs.

#include <orbly/invoice.h>

#include <QDate>
#include <QList>
#include <QString>

#include "tarvexcore/invoicerules.h"
#include "tarvexcore/jobrating.h"
#include "tarvexcore/userplan.h"

class CTarvexInvoiceHandler;

namespace tarvex {

// The choices of the "Data discrepancy" dialog, in its order.
enum DiscrepancyChoice {
    ChoiceForgetPlan = 0,    // "calls without using the plan entered."
    ChoiceKeepCalls = 1,     // "the number of calls entered."
    ChoiceRecalcTotals = 2,  // "the total long distance and international amounts $$."
};

struct InvoiceBuild {
    virtual ~InvoiceBuild() = default;

    // Set by BeginBuild (user-interface thread).
    CTarvexInvoice* target = nullptr;  // the document's invoice: never read by the worker
    // The target's key in the document's handler (CTarvexInvoiceHandler::GetKey): the
    // build finds its invoice again by it, never by the address, which a removed invoice
    // leaves to others. 0: by address (a build without a handler).
    quint64 targetKey = 0;
    CTarvexInvoice work;   // the build's own copy, the only invoice it changes
    QString dontKnowPlan;  // the plan name " Don't know"

    // Filled by the build.
    int result = -1;         // generator's count (>= 0) or a negative code
    int generated = 0;       // generated calls of the first generation
    int entered = 0;         // calls the user entered (estimate rows count their calls)
    int choice = -1;         // the user's answer (DiscrepancyChoice), -1 none
    bool cancelled = false;  // the question was cancelled: nothing saved
    QString errorText;       // the text of a failed build
    // The generated calls without a price before the build, and those the build added (by
    // reason and plan): only a change that adds such calls is said.
    QList<UnpricedCalls> unpricedBefore;
    QList<UnpricedCalls> unpriced;
};

// The build result when the generator made no calls.
constexpr int kBuildNoCalls = -8;

// How many calls the user entered, by fill style: the sum of the estimate rows' calls a
// month (0), the number of entered calls (2), else `generated` (so no question).
int EnteredCallCount(const CTarvexInvoice& invoice, int generated);
// The difference that needs no question: entered / 20 up to 20 calls, else entered / 10.
int DiscrepancyTolerance(int entered);
bool NeedsDiscrepancyQuestion(int entered, int generated);

// User-interface thread: the build of `invoice` (an element of the document's handler)
// starts from a copy of it, and the invoice is left unbuilt (without generated calls) until
// the build is put in place, so that no save writes calls older than what it holds.
// With `invoices` (the handler that holds it) the build keeps the invoice's key.
void BeginBuild(InvoiceBuild& job, CTarvexInvoice* invoice,
                const CTarvexInvoiceHandler* invoices = nullptr);
// Generates and counts; true when the user must now be asked. Else the build goes on
// with FinishBuild. Calls are made from the entered calls of the invoice's own lines only:
// a line taken out in its details takes its calls along, but a file of an older program
// may still hold some, shown on no screen, which are not analysed.
bool BuildUntilQuestion(InvoiceBuild& job, const InvoiceGenerator& generate);
// Choices 0 and 2: the plans dropped, the calls made again, and for 2 the invoice's totals
// rated from the calls under their lines' plans. Choice 1 changes nothing.
void ApplyDiscrepancyChoice(InvoiceBuild& job, const InvoiceGenerator& generate,
                            CRatingService& rating);
// The end of a build that was not cancelled: the failure text and the calls left without
// a price.
void FinishBuild(InvoiceBuild& job);
// User-interface thread: the built copy replaces the document's invoice. Answers the
// invoice's index in `invoices`, or -1 (nothing changed) when it is no longer there
// (removed while the build ran, whatever took its place). The target is not read.
int PutBuildInPlace(CTarvexInvoiceHandler& invoices, InvoiceBuild& job);

// A build that fails leaves its invoice unbuilt: without generated calls, so that nothing
// reads calls of an older period, older lines or older entered calls. These say why and
// what to do.
//
// The calls the invoice would hold once built as it is: StoredCalls (invoicerules.h).
// The calls the invoice would hold once built with the "as of" date `asOf`.
qint64 StoredCallsAsOf(const CTarvexInvoice& invoice, const QDate& asOf);
// Empty when the call bound allows the invoice with `asOf` (CallBoundAllows); else why the
// date is refused.
QString AsOfDateRefusal(const CTarvexInvoice& invoice, const QDate& asOf);
// Why the build of `invoice` answered `result` (negative), and what the user can do.
QString BuildFailureReason(const CTarvexInvoice& invoice, int result);
// For an invoice with calls entered and none made from them: why it cannot be analysed and
// what to do. Empty for any other invoice.
QString UnbuiltInvoiceText(const CTarvexInvoice& invoice);
// The "No valid calls" box of Analysis and Reports for an invoice without generated calls:
// UnbuiltInvoiceText when it has calls entered, else that there are no calls.
QString NoAnalysisCallsText(const CTarvexInvoice& invoice);

}  // namespace tarvex
