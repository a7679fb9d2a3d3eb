#pragma once
// One invoice build: the invoice's generated calls are made again from its entered calls,
// their number is compared with what the user entered, and when the two differ too much
// the user is asked how to reconcile them ("Data discrepancy"). The build is split at that
// question: BuildUntilQuestion runs on the job worker, the question on the user-interface
// thread, then ApplyDiscrepancyChoice and FinishBuild on the worker again. No step touches
// a window or the frame.

#include <orbly/datafolder.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "jobs/jobrating.h"
#include "tarvexcore/userplan.h"

class CTarvexInvoice;
class CTarvexInvoiceHandler;

// The choices of the "Data discrepancy" dialog, in its order.
enum DiscrepancyChoice {
    ChoiceForgetPlan = 0,    // "calls without using the plan entered."
    ChoiceKeepCalls = 1,     // "the number of calls entered."
    ChoiceRecalcTotals = 2,  // "the total long distance and international amounts $$."
};

struct InvoiceBuildJob {
    // Set when the build starts (user-interface thread).
    QPointer<QWidget> requester;               // kept, not used
    QPointer<QWidget> resultWindow;            // told of the result as well (may be gone)
    CTarvexInvoice* invoice = nullptr;         // an element of the handler, not owned
    CTarvexInvoiceHandler* handler = nullptr;  // the document's, not owned
    unsigned pendingCommand = 0;               // posted to the frame when the build has ended
    bool showError = true;            // a failed build shows "Error while building invoice"
    bool keepCommandOnCancel = true;  // a cancelled question still posts the command
    QString dontKnowPlan;             // the plan name " Don't know"

    // Filled by the build.
    int result = -1;         // generator's count (>= 0) or a negative code
    int generated = 0;       // generated calls of the first generation
    int entered = 0;         // calls the user entered (estimate rows count their calls)
    int choice = -1;         // the user's answer (DiscrepancyChoice), -1 none
    bool cancelled = false;  // the question was cancelled: nothing saved
    QString errorText;       // the text of a failed build
    QList<OrblyFileFailure> saveFailures;  // what the build's save could not write
    // The generated calls without a price before the build, and those the build added (by
    // reason and plan): only a change that adds such calls is said.
    QList<tarvex::UnpricedCalls> unpricedBefore;
    QList<tarvex::UnpricedCalls> unpriced;
};

// The build result when the generator made no calls.
constexpr int kBuildNoCalls = -8;

// How many calls the user entered, by fill style: the sum of the estimate rows' calls a
// month (0), the number of entered calls (2), else `generated` (so no question).
int EnteredCallCount(const CTarvexInvoice& invoice, int generated);
// The difference that needs no question: entered / 20 up to 20 calls, else entered / 10.
int DiscrepancyTolerance(int entered);
bool NeedsDiscrepancyQuestion(int entered, int generated);

// Generates and counts; true when the user must now be asked. Else the build goes on
// with FinishBuild.
bool BuildUntilQuestion(InvoiceBuildJob& job, const InvoiceGenerator& generate);
// Choices 0 and 2: the plans dropped, the calls made again, and for 2 the invoice's totals
// rated from the calls under their lines' plans. Choice 1 changes nothing.
void ApplyDiscrepancyChoice(InvoiceBuildJob& job, const InvoiceGenerator& generate,
                            CRatingService& rating);
// The end of a build that was not cancelled: the failure text, the calls left without a
// price and the save.
void FinishBuild(InvoiceBuildJob& job);
