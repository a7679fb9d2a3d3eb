#include "jobs/jobrating.h"

#include <orbly/generator.h>

std::shared_ptr<CRatingService> InstalledJobRating() {
    // The installed service outlives the jobs; nothing to free.
    return std::shared_ptr<CRatingService>(&CRatingService::Get(), [](CRatingService*) {});
}

InvoiceGenerator DefaultInvoiceGenerator() {
    return [](CTarvexInvoice* invoice, int priceCalls) {
        CTarvexGm generator;
        return generator.GenerateInvoice(invoice, priceCalls);
    };
}
