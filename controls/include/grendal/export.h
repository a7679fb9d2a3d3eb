#pragma once
// Export macro of the controls library: marks what the shared library exports (the library is built
// with hidden visibility).
#define GRENDAL_API __attribute__((visibility("default")))
