#include "tarvexcore/invoicebuild.h"

#include <orbly/invoice.h>
#include <orbly/rating.h>
#include <pomelor/cdr.h>
#include <pomelor/results.h>

#include <cmath>

#include "tarvexcore/userplan.h"

namespace {

const QString kBuildFailed = QStringLiteral(
    "An error occured while preparing invoice for analysis!\nYou will not be able to analyze "
    "this invoice");

// Choice 2: the invoice's totals from its generated calls, each rated under the plan of
// its own line. A call of a line whose plan is " Don't know" has no rate of its own, so
// such an invoice keeps the totals the user entered.
void RateTotals(CTarvexInvoice& invoice, const QString& dontKnow, CRatingService& rating) {
    const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
    CTarvexCallDetailHandler generated = invoice.GetGeneratedCallDetailHandler();
    bool unknownPlan = false;
    for (int i = 0; i < generated.GetSize(); ++i) {
        CTarvexCallDetail& call = generated.ElementAt(i);
        for (int l = 0; l < lines.GetSize(); ++l)
            if (lines.ElementAt(l).GetName() == call.GetCallName())
                call.SetUserPlan(lines.ElementAt(l).GetPlanName());
        unknownPlan = unknownPlan || tarvex::IsUnknownPlan(call.GetUserPlan(), dontKnow);
    }
    invoice.SetGeneratedCallDetailHandler(generated);
    if (unknownPlan) return;
    CTarvexCdrHandler records;
    FillCdrHandler(generated, records);
    CQuorRecord sum;
    if (rating.RateOwnPlans(records, sum) < 0) return;
    const double ld = sum.GetLd(), intl = sum.GetIntl();
    if (!std::isfinite(ld) || !std::isfinite(intl) || ld < 0.0 || intl < 0.0) return;
    invoice.SetLdTotalCharges(ld);
    invoice.SetIntlTotalCharges(intl);
}

}  // namespace

int EnteredCallCount(const CTarvexInvoice& invoice, int generated) {
    switch (invoice.GetInvoiceType()) {
        case FillRoughEstimate: {
            qint64 sum = 0;
            for (const CTarvexCallDetail& row : invoice.GetCallDetailHandler(-1).Calls())
                sum += row.GetEstimateNumOfCalls();
            return static_cast<int>(qMin<qint64>(sum, INT_MAX));
        }
        case FillAllCalls:
            return invoice.GetNumberOfCalls(-1);
        default:
            return generated;
    }
}

int DiscrepancyTolerance(int entered) {
    return entered <= 20 ? entered / 20 : entered / 10;
}

bool NeedsDiscrepancyQuestion(int entered, int generated) {
    if (entered == 0 || generated == entered) return false;
    const qint64 difference = qAbs(qint64(generated) - qint64(entered));
    return difference >= DiscrepancyTolerance(entered);
}

void BeginBuild(InvoiceBuild& job, CTarvexInvoice* invoice) {
    job.target = invoice;
    if (invoice) job.work = *invoice;
}

bool BuildUntilQuestion(InvoiceBuild& job, const InvoiceGenerator& generate) {
    job.result = -1;
    if (!job.target) return false;
    CTarvexInvoice& invoice = job.work;
    job.unpricedBefore =
        tarvex::CountUnpriced(invoice.GetGeneratedCallDetailHandler(), job.dontKnowPlan);
    job.result = generate(&invoice, 1);
    if (job.result < 0) return false;
    if (invoice.GetInvoiceType() == FillTypicalDay) return false;
    if (invoice.GetNumberOfCalls(-1) == 0) return false;
    job.generated = invoice.GetNumberOfGeneratedCalls();
    if (job.generated == 0) {
        job.result = kBuildNoCalls;
        return false;
    }
    job.entered = EnteredCallCount(invoice, job.generated);
    return NeedsDiscrepancyQuestion(job.entered, job.generated);
}

void ApplyDiscrepancyChoice(InvoiceBuild& job, const InvoiceGenerator& generate,
                            CRatingService& rating) {
    if (!job.target || (job.choice != ChoiceForgetPlan && job.choice != ChoiceRecalcTotals)) return;
    CTarvexInvoice& invoice = job.work;
    const CTarvexCallDetailHandler entered = invoice.GetCallDetailHandler(-1);
    CTarvexCallDetailHandler withoutPlan = entered;
    for (int i = 0; i < withoutPlan.GetSize(); ++i)
        withoutPlan.ElementAt(i).SetUserPlan(job.dontKnowPlan);
    invoice.SetCallDetailHandler(withoutPlan, -1);
    job.result = generate(&invoice, 1);
    if (job.choice == ChoiceForgetPlan) {
        CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
        for (int l = 0; l < lines.GetSize(); ++l) lines.ElementAt(l).SetPlanName(job.dontKnowPlan);
        invoice.SetPhoneHandler(lines);
        return;
    }
    invoice.SetCallDetailHandler(entered, -1);
    RateTotals(invoice, job.dontKnowPlan, rating);
}

void FinishBuild(InvoiceBuild& job) {
    if (job.cancelled) return;
    if (job.result < 0) job.errorText = kBuildFailed;
    if (!job.target) return;
    job.unpriced =
        job.result < 0
            ? QList<tarvex::UnpricedCalls>()
            : tarvex::AddedUnpriced(job.unpricedBefore,
                                    tarvex::CountUnpriced(job.work.GetGeneratedCallDetailHandler(),
                                                          job.dontKnowPlan));
}

int PutBuildInPlace(CTarvexInvoiceHandler& invoices, InvoiceBuild& job) {
    // A removed invoice is not brought back.
    return job.target ? invoices.Replace(job.target, job.work) : -1;
}

