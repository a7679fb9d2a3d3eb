#include "tarvexcore/invoicebuild.h"

#include <orbly/billingperiod.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/rating.h>
#include <pomelor/cdr.h>
#include <pomelor/results.h>

#include <cmath>

#include "tarvexcore/invoicerules.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/userplan.h"

namespace tarvex {

namespace {

constexpr unsigned kDateRefused = 61420;  // "... With this date the billing period has ..."
constexpr unsigned kTooManyCalls = 61421;
constexpr unsigned kNoPeriod = 61422;
constexpr unsigned kNoneMade = 61423;
constexpr unsigned kNotMade = 61424;
constexpr unsigned kWhatToDo = 61425;
constexpr unsigned kNotAnalysable = 61426;
constexpr unsigned kBuiltAgain = 61427;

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

// The calls of the invoice's current fill style that belong to one of its own lines. A line
// taken out of the invoice in its details takes its calls along; those an older program
// left behind are shown on no screen, so nothing is made of them for the analysis.
CTarvexCallDetailHandler OwnLinesCalls(const CTarvexInvoice& invoice) {
    const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
    const CTarvexCallDetailHandler entered = invoice.GetCallDetailHandler(-1);
    CTarvexCallDetailHandler own;
    for (const CTarvexCallDetail& call : entered.Calls())
        if (lines.Find(call.GetCallName()) != -1) own.Add(call);
    return own.GetSize() == entered.GetSize() ? entered : own;
}

// Generates from the calls of the invoice's own lines (OwnLinesCalls) in the place of its
// entered calls, which stay as they are.
int GenerateFromOwnLines(CTarvexInvoice& invoice, const CTarvexCallDetailHandler& calls,
                         const InvoiceGenerator& generate) {
    const CTarvexCallDetailHandler entered = invoice.GetCallDetailHandler(-1);
    invoice.SetCallDetailHandler(calls, -1);
    const int result = generate(&invoice, 1);
    const CTarvexCallDetailHandler generated = invoice.GetGeneratedCallDetailHandler();
    invoice.SetCallDetailHandler(entered, -1);
    invoice.SetGeneratedCallDetailHandler(generated);
    return result;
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

void BeginBuild(InvoiceBuild& job, CTarvexInvoice* invoice, const CTarvexInvoiceHandler* invoices) {
    job.target = invoice;
    job.targetKey = invoices && invoice ? invoices->GetKey(invoice) : 0;
    if (!invoice) return;
    job.work = *invoice;
    // Until its build is put in place the invoice is unbuilt: its generated calls were made
    // from older entered calls, lines or dates, and a save in between must not keep them.
    invoice->SetGeneratedCallDetailHandler(CTarvexCallDetailHandler());
}

bool BuildUntilQuestion(InvoiceBuild& job, const InvoiceGenerator& generate) {
    job.result = -1;
    if (!job.target) return false;
    CTarvexInvoice& invoice = job.work;
    job.unpricedBefore =
        tarvex::CountUnpriced(invoice.GetGeneratedCallDetailHandler(), job.dontKnowPlan);
    const CTarvexCallDetailHandler own = OwnLinesCalls(invoice);
    job.result = GenerateFromOwnLines(invoice, own, generate);
    if (job.result < 0) return false;
    if (invoice.GetInvoiceType() == FillTypicalDay) return false;
    if (invoice.GetNumberOfCalls(-1) == 0) return false;
    job.generated = invoice.GetNumberOfGeneratedCalls();
    if (job.generated == 0) {
        job.result = kBuildNoCalls;
        return false;
    }
    CTarvexInvoice counted = invoice;
    counted.SetCallDetailHandler(own, -1);
    job.entered = EnteredCallCount(counted, job.generated);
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
    job.result = GenerateFromOwnLines(invoice, OwnLinesCalls(invoice), generate);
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
    if (job.result < 0) {
        // Unbuilt: the calls of the last good build belong to another period, other lines
        // or other entered calls.
        job.errorText = kBuildFailed;
        if (job.target) {
            job.work.SetGeneratedCallDetailHandler(CTarvexCallDetailHandler());
            job.errorText += QStringLiteral("\n\n") + BuildFailureReason(job.work, job.result);
        }
    }
    if (!job.target) return;
    job.unpriced =
        job.result < 0
            ? QList<tarvex::UnpricedCalls>()
            : tarvex::AddedUnpriced(job.unpricedBefore,
                                    tarvex::CountUnpriced(job.work.GetGeneratedCallDetailHandler(),
                                                          job.dontKnowPlan));
}

int PutBuildInPlace(CTarvexInvoiceHandler& invoices, InvoiceBuild& job) {
    // A removed invoice is not brought back, nor its build put into another.
    if (job.targetKey != 0) return invoices.ReplaceKey(job.targetKey, job.work);
    return job.target ? invoices.Replace(job.target, job.work) : -1;
}

qint64 StoredCallsAsOf(const CTarvexInvoice& invoice, const QDate& asOf) {
    CTarvexInvoice dated = invoice;
    dated.SetDateAsOf(asOf.month(), asOf.day(), asOf.year());
    return StoredCalls(dated);
}

QString AsOfDateRefusal(const CTarvexInvoice& invoice, const QDate& asOf) {
    const qint64 count = StoredCallsAsOf(invoice, asOf);
    if (CallBoundAllows(count, StoredCalls(invoice))) return QString();
    return tarvex::LoadString(kDateRefused)
        .arg(CTarvexGm::MaxCalls())
        .arg(count)
        .arg(DaysInBillingPeriod(asOf.month(), asOf.day(), asOf.year()));
}

QString BuildFailureReason(const CTarvexInvoice& invoice, int result) {
    const QString name = invoice.GetName();
    QString reason;
    switch (result) {
        case CTarvexGm::ErrTooManyCalls:
            // One .arg: a "%2" in the invoice's name stays as typed.
            reason = tarvex::LoadString(kTooManyCalls)
                         .arg(name, QString::number(StoredCalls(invoice)),
                              QString::number(CTarvexGm::MaxCalls()));
            break;
        case CTarvexGm::ErrNoPeriod:
            reason = tarvex::LoadString(kNoPeriod).arg(name);
            break;
        case kBuildNoCalls:
            reason = tarvex::LoadString(kNoneMade).arg(name);
            break;
        default:
            reason = tarvex::LoadString(kNotMade).arg(name);
    }
    // Only calls past the bound are the user's to remove; any other cause passes with the
    // next build.
    return reason + QLatin1Char(' ') +
           tarvex::LoadString(result == CTarvexGm::ErrTooManyCalls ? kWhatToDo : kBuiltAgain);
}

QString UnbuiltInvoiceText(const CTarvexInvoice& invoice) {
    if (invoice.GetNumberOfGeneratedCalls() > 0 || invoice.GetNumberOfCalls(-1) == 0)
        return QString();
    // The reason its build would give now.
    int result = 0;
    if (StoredCalls(invoice) > CTarvexGm::MaxCalls())
        result = CTarvexGm::ErrTooManyCalls;
    else if (invoice.GetInvoiceType() != FillAllCalls && DaysInBillingPeriod(invoice) <= 0)
        result = CTarvexGm::ErrNoPeriod;
    return tarvex::LoadString(kNotAnalysable).arg(invoice.GetName()) + QStringLiteral("\n\n") +
           BuildFailureReason(invoice, result);
}

QString NoAnalysisCallsText(const CTarvexInvoice& invoice) {
    const QString unbuilt = UnbuiltInvoiceText(invoice);
    if (!unbuilt.isEmpty()) return unbuilt;
    return QStringLiteral(
        "No valid calls exist for this invoice.\nPlease choose a different invoice or go to "
        "\nthe invoice manager and enter new calls.");
}

}  // namespace tarvex
