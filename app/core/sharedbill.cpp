/*
 * Works out what a bill shared by several lines says about one of them, for the plan ranking.
 * OtherLinesCalls picks the calls of the other lines to be rated, and FillFromBill takes the
 * outcome of that rating together with the bill's own totals.
 */
#include "tarvexcore/sharedbill.h"

#include <pomelor/results.h>

#include "tarvexcore/userplan.h"

namespace tarvex::analysis {

// True as well when there is no other line, which is why RatesOtherLines also asks for two lines.
bool OtherPlansKnown(const CTarvexInvoice& invoice, const QString& phoneName,
                     const QString& dontKnow) {
    const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
    for (int i = 0; i < lines.GetSize(); ++i)
        if (lines[i].GetName() != phoneName && IsUnknownPlan(lines[i].GetPlanName(), dontKnow))
            return false;
    return true;
}

bool RatesOtherLines(const CTarvexInvoice& invoice, const QString& phoneName,
                     const QString& dontKnow) {
    return invoice.GetPhoneHandler().GetSize() >= 2 &&
           OtherPlansKnown(invoice, phoneName, dontKnow);
}

// An empty result can mean that an unknown plan among the other lines rules out rating them.
CTarvexCallDetailHandler OtherLinesCalls(const CTarvexInvoice& invoice, const QString& phoneName,
                                         const QString& dontKnow) {
    if (!RatesOtherLines(invoice, phoneName, dontKnow)) return CTarvexCallDetailHandler();
    return invoice.GetGeneratedCallDetailHandler().OtherThanLine(phoneName);
}

void FillFromBill(RankingInput& input, const CTarvexInvoice& invoice, const QString& phoneName,
                  const CQuorRecord& others, int othersResult, const QString& dontKnow) {
    const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
    // A line that has left the invoice has no plan to read: as " Don't know".
    const int line = lines.Find(phoneName);
    if (line >= 0) input.userPlan = lines[line].GetPlanName();
    input.ldTotal = invoice.GetLdTotalCharges();
    input.intlTotal = invoice.GetIntlTotalCharges();
    input.lineCount = lines.GetSize();
    input.fillStyle = invoice.GetInvoiceType();
    if (lines.GetSize() > 1) {
        // One unknown plan or a negative rating result makes the others' part untold, and their
        // amounts then stay unset here.
        input.othersUntold = !OtherPlansKnown(invoice, phoneName, dontKnow) || othersResult < 0;
        if (!input.othersUntold) {
            input.othersIntl = others.GetIntl();
            // Whatever is not international counts as long distance: a total of 3.10 with 0.50
            // international leaves 2.60.
            input.othersLd = others.GetTotal() - input.othersIntl;
        }
    }
}

}  // namespace tarvex::analysis
