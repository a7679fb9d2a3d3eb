#include "tarvexcore/jobrating.h"

#include <orbly/generator.h>
#include <orbly/rating.h>

InvoiceGenerator DefaultInvoiceGenerator() {
    return [](CTarvexInvoice* invoice, int priceCalls) {
        CTarvexGm generator(OrblyRatingPricer());
        return generator.GenerateInvoice(invoice, priceCalls);
    };
}
