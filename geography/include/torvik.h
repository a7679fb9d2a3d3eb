// Torvik: geography and distance library.
//
// Constant tables of countries, states, rate centres (places) and area-code /
// exchange prefixes with their V&H coordinates and LATAs, the lookup of a
// telephone number, the straight-line and tariff mileage between two numbers
// and the classification of a call into the rate engine's rate classes.
//
// Every export is a plain C function: text goes in and out through buffers
// that the caller owns, results are an int status. The library holds no state
// and allocates nothing; any thread may call any export at any time.
#pragma once

#include "torvik/export.h"

// Longest answers, NUL included. An export never writes more than these.
enum {
    TORVIK_PLACE_TEXT_SIZE = 24,    // "%s,%s": 20-character place name, ',', state code
    TORVIK_COUNTRY_NAME_SIZE = 26,  // a country name of up to 25 characters
    TORVIK_COUNTRY_TEXT_SIZE = 31,  // Torvik_GetCountry: name, tab, dial code, tab
    TORVIK_PREFIX_TEXT_SIZE = 16,   // Torvik_CheckPrefix: "%d\t%d\t"
    TORVIK_INFO_TEXT_SIZE = 48,     // Torvik_GetInfo / Torvik_GenerateInfo line
    // A buffer of this size holds every answer of every export.
    TORVIK_BUFFER_SIZE = 48
};

// Status codes (negative: failure).
enum {
    TORVIK_OK = 0,
    TORVIK_COUNTRY_FOUND = 1,      // Torvik_GetPlace: the number is a country
    TORVIK_NOT_FOUND = -1,         // a lookup found nothing
    TORVIK_BAD_INPUT = -300,       // missing/empty/too short number, bad argument
    TORVIK_UNKNOWN_PREFIX = -305,  // prefix not in the table, or no country
    TORVIK_NO_RATE_CLASS = -320,   // no rate class for customer, kind, jurisdiction
    TORVIK_UNKNOWN_STATE = -325,   // the place's state is not in the state table
    TORVIK_UNSUPPORTED = -330,     // Caribbean/Pacific area code, or Canadian origin
    TORVIK_SAME_LATA = -335        // a call within one LATA
};

// Number kinds.
enum {
    TORVIK_KIND_DIAL_1 = 1,          // dialled with a leading 1
    TORVIK_KIND_INTERNATIONAL = 3,   // dialled with 011 or 001
    TORVIK_KIND_BARE = 10,           // no prefix
    TORVIK_KIND_OF_DESTINATION = 99  // argument only: take the destination's kind
};

// Call jurisdictions, the fourth number of the call-information line.
enum {
    TORVIK_JUR_INTERNATIONAL = 1,
    TORVIK_JUR_INTRASTATE = 2,
    TORVIK_JUR_INTERSTATE = 5,
    TORVIK_JUR_CANADA = 6,
    TORVIK_JUR_MEXICO = 7
};

#ifdef __cplusplus
extern "C" {
#endif

// Looks up a number in place. Writes "Place,ST" and returns 0 for a domestic
// number, writes the country name and returns 1 for a country; -1 otherwise.
// The buffer must hold TORVIK_PLACE_TEXT_SIZE (or TORVIK_COUNTRY_NAME_SIZE).
TORVIK_API int Torvik_GetPlace(char* number);

// Writes "Place,ST" for a domestic number. role -1: return 0; role 0 checks
// the number as a call's destination, any other role as its origin:
// -330 unsupported, -335 same LATA, else 0. -1 when not found.
TORVIK_API int Torvik_GetState(char* number, int role);

// 1-based state index of the number's place, or -1.
TORVIK_API int Torvik_GetStateIndex(const char* number);

// Row 1..94: writes "name\tdialcode\t" and returns the dial code. Row -1:
// buf holds a country name; returns its dial code without writing. Else -1.
TORVIK_API int Torvik_GetCountry(int row, char* buf);

// Writes "%d\t%d\t" (state index of the number's place, then 0) and returns 0;
// -1 when the number cannot be normalised or is shorter than 3 characters.
TORVIK_API int Torvik_CheckPrefix(char* number);

// 1-based country table row of a country identifier, or -1.
TORVIK_API int Torvik_GetCountryIndex(int id);

// Identifier of the country of that name (case ignored), or -1.
TORVIK_API int Torvik_GetCountryID(const char* name);

// Version of the place database: 420.
TORVIK_API int Torvik_GetDate(void);

// numbers: origin and destination separated by white space (each at most 51
// characters). customer 1 residential, 2 business; kind 1, 3 or 99.
// On success writes "straight tariff rateclass jurisdiction region" into out
// (TORVIK_INFO_TEXT_SIZE) and returns 0; else a negative status, out untouched.
TORVIK_API int Torvik_GetInfo(const char* numbers, char* out, int customer, int kind);

// A call from one bare number (digits, at least NPA-NXX) with no destination.
// interstate non-zero: interstate jurisdiction. country: a country name whose
// identifier (-1 if unknown) becomes the region; null or empty: the number's
// state index. kind 1 or 3 (99 is refused).
// Same answer and statuses as Torvik_GetInfo, distances 0.
TORVIK_API int Torvik_GenerateInfo(const char* npaNxx, char* out, int customer, int kind,
                                   int interstate, const char* country);

#ifdef __cplusplus
}
#endif
