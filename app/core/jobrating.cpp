#include "tarvexcore/jobrating.h"

#include <orbly/generator.h>
#include <orbly/rating.h>

namespace tarvex {

InvoiceGenerator DefaultInvoiceGenerator() {
    return [](CTarvexInvoice* invoice, int priceCalls) {
        CTarvexGm generator(OrblyRatingPricer());
        return generator.GenerateInvoice(invoice, priceCalls);
    };
}

}  // namespace tarvex
