#ifndef POMELOR_PRODUCTION_BACKEND_H
#define POMELOR_PRODUCTION_BACKEND_H

#include "pomelor/backend.h"

namespace pomelor {

// The backend that calls the engine's and the geography library's exports.
RatingBackend& ProductionBackend();

}  // namespace pomelor

#endif
