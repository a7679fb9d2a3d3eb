#pragma once
// File version of the controls library.

#include "grendal/export.h"

extern "C" {
// The library's file version text, "1.1". The main program compares its major
// and minor numbers with the version it was built against before it starts;
// a plain C symbol so that it can also be looked up in a loaded library.
GRENDAL_API const char* GrendalFileVersion();
// The product version text, the same as the file version.
GRENDAL_API const char* GrendalProductVersion();
}
