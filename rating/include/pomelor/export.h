#pragma once
// Export macro of the rating service: marks what the shared library exports (the library is built
// with hidden visibility).
#define POMELOR_API __attribute__((visibility("default")))
