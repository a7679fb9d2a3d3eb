/*
 * Checks an invoice against its own lines, period and build, and gathers each breach as text
 * without changing the invoice. It also holds the call bound that date changes are tested against.
 */
#include "tarvexcore/invoicerules.h"

#include <orbly/billingperiod.h>
#include <orbly/generator.h>

#include "tarvexcore/callrows.h"
#include "tarvexcore/invoicebuild.h"

namespace tarvex {

qint64 StoredCalls(const CTarvexInvoice& invoice) {
    return CTarvexGm::CountStoredCalls(invoice, invoice.GetCallDetailHandler(-1));
}

bool CallBoundAllows(qint64 after, qint64 before) {
    // An invoice already past the bound may shrink or stay but not grow: with a bound of 1000,
    // going from 1500 to 1200 passes and 1500 to 1600 fails.
    return after <= CTarvexGm::MaxCalls() || after <= before;
}

QStringList InvoiceRuleFaults(const CTarvexInvoice& invoice, const InvoiceGenerator& generate) {
    QStringList faults;
    const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
    const auto check = [&](const CTarvexCallDetailHandler& calls, const QString& where) {
        for (const CTarvexCallDetail& call : calls.Calls()) {
            const int line = lines.Find(call.GetCallName());
            // The -1 test must come first, since GetAt needs a found index. A matching name with
            // another number is still a fault.
            if (line == -1 || lines.GetAt(line).GetNumber() != call.GetTnFrom())
                faults << QStringLiteral("%1: a call of %2 %3, which is no line of the invoice")
                              .arg(where, call.GetCallName(), call.GetTnFrom());
        }
    };
    const QString styles[] = {QStringLiteral("rough estimate"), QStringLiteral("typical day"),
                              QStringLiteral("all calls")};
    // The style doubles as the index into styles, so the enum values must run from 0 to 2 in that
    // order.
    for (int style = FillRoughEstimate; style <= FillAllCalls; ++style)
        check(invoice.GetCallDetailHandler(style), styles[style]);
    check(invoice.GetGeneratedCallDetailHandler(), QStringLiteral("made for the analysis"));

    const int days = DaysInBillingPeriod(invoice);
    // Without a period of at least one day no date can be judged, so both date checks are skipped.
    if (days > 0) {
        for (const CTarvexCallDetail& call : invoice.GetCallDetailHandler(FillAllCalls).Calls())
            if (!IsInPeriod(invoice, days, call.GetTime().date()))
                faults << QStringLiteral("all calls: a call on %1, outside the billing period")
                              .arg(call.GetTime().date().toString(Qt::ISODate));
        const QDate sample = ShownSampleDay(invoice);
        for (const CTarvexCallDetail& call : invoice.GetCallDetailHandler(FillTypicalDay).Calls())
            if (call.GetTime().date() != sample)
                faults << QStringLiteral("typical day: a call on %1, not on the sample day %2")
                              .arg(call.GetTime().date().toString(Qt::ISODate),
                                   sample.toString(Qt::ISODate));
    }

    if (invoice.GetNumberOfGeneratedCalls() > 0) {
        // BeginBuild clears the generated calls of its target, so the rebuild runs on a copy and
        // the invoice keeps its calls for the comparison.
        CTarvexInvoice copy = invoice;
        InvoiceBuild again;
        BeginBuild(again, &copy);
        // True means a discrepancy question is open, as with 100 entered and 80 generated. It
        // stays unanswered here, and the calls are compared as first generated.
        if (!BuildUntilQuestion(again, generate)) FinishBuild(again);
        if (again.result < 0 || !(again.work.GetGeneratedCallDetailHandler() ==
                                  invoice.GetGeneratedCallDetailHandler()))
            faults << QStringLiteral(
                "made for the analysis: not what a build makes now of the calls entered");
    }
    return faults;
}

}  // namespace tarvex
