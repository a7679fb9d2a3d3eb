/*
 * Wraps CTarvexGm as a callable for invoice builds; each call makes a new generator with the
 * rating pricer and the captured progress.
 */
#include "tarvexcore/jobrating.h"

#include <orbly/generator.h>
#include <orbly/rating.h>

namespace tarvex {

InvoiceGenerator DefaultInvoiceGenerator(CallProgress progress) {
    return [progress = std::move(progress)](CTarvexInvoice* invoice, int priceCalls) {
        CTarvexGm generator(OrblyRatingPricer());
        generator.SetProgress(progress);
        return generator.GenerateInvoice(invoice, priceCalls);
    };
}

}  // namespace tarvex
