#pragma once
// What the background jobs ask of the generator and the rating service. The rating
// service is the programs' one CRatingService (orbly/ratingservice.h); every operation
// is called on the job worker thread.

#include <orbly/generator.h>
#include <orbly/ratingservice.h>

#include <functional>
#include <memory>

class CTarvexInvoice;

namespace tarvex {

// Fills the invoice's generated calls (priceCalls nonzero: each priced under its plan);
// the number generated or a negative code.
using InvoiceGenerator = std::function<int(CTarvexInvoice* invoice, int priceCalls)>;

// CTarvexGm pricing each call through CRatingService::Get() (OrblyRatingPricer), telling
// `progress` how far each generation has come (CTarvexGm::SetProgress).
InvoiceGenerator DefaultInvoiceGenerator(CallProgress progress = {});

}  // namespace tarvex
