#pragma once
// Export macro of the rate engine: marks what the shared library exports (the library is built
// with hidden visibility).
#define BRIX_API __attribute__((visibility("default")))
