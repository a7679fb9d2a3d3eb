#pragma once
// Export macro of the geography library: marks what the shared library exports (the library is
// built with hidden visibility).
#define TORVIK_API __attribute__((visibility("default")))
