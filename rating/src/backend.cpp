/*
 * Keeps the installed backend in one atomic pointer, where null stands for the production backend,
 * so callers of both functions get a real backend, not null.
 */
#include "backend.h"

#include <atomic>

#include "productionbackend.h"

namespace pomelor {
namespace {

std::atomic<RatingBackend*> g_backend{nullptr};

}  // namespace

RatingBackend& Backend() {
    RatingBackend* current = g_backend.load(std::memory_order_acquire);
    return current != nullptr ? *current : ProductionBackend();
}

RatingBackend* SetRatingBackend(RatingBackend* backend) {
    RatingBackend* previous = g_backend.exchange(backend, std::memory_order_acq_rel);
    return previous != nullptr ? previous : &ProductionBackend();
}

}  // namespace pomelor
