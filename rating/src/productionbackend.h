#pragma once

#include "backend.h"

namespace pomelor {

// The backend that calls the engine's and the geography library's exports.
RatingBackend& ProductionBackend();

}  // namespace pomelor
