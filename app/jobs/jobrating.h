#pragma once
// What the background jobs ask of the generator and the rating service. The rating
// service is the programs' one CRatingService (orbly/ratingservice.h); every operation
// is called on the job worker thread.

#include <orbly/ratingservice.h>

#include <functional>
#include <memory>

class CTarvexInvoice;

// Fills the invoice's generated calls (priceCalls nonzero: each priced under its plan);
// the number generated or a negative code.
using InvoiceGenerator = std::function<int(CTarvexInvoice* invoice, int priceCalls)>;

// CRatingService::Get() as it is when the job runner is made, shared without ownership.
std::shared_ptr<CRatingService> InstalledJobRating();
// CTarvexGm with its default pricer.
InvoiceGenerator DefaultInvoiceGenerator();
