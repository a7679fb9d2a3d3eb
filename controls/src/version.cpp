/*
 * Gives callers, through C linkage, one text as file and product version.
 */
#include "grendal/version.h"

extern "C" {
const char* GrendalFileVersion() {
    return GRENDAL_FILE_VERSION_TEXT;
}
const char* GrendalProductVersion() {
    return GRENDAL_FILE_VERSION_TEXT;
}
}
