// How the rating service maps the codes of the engine and of the geography
// library to its own, and the rules both the records and the service share.
#pragma once

#include <string>

namespace pomelor {

// Geography: -335 -> -1007, -330 -> -1006, -325 -> -1008, -310 -> -1005, others unchanged.
int MapGeographyCode(int status);

// Engine: -115 -> -1000, -120 -> -1001, -140 -> -1009; the engine's other named codes
// unchanged; anything else (a tariff's own marker recorded as the run's error) -> -1011.
int MapEngineCode(int status);

// A ranked run's result of 0 or less: 0 (nothing ranked) -> -1001, else MapEngineCode.
int MapRankedCode(int status);

// Two-digit years: below 50 is 20yy, else 19yy; a year above 99 is kept.
int ExpandYear(unsigned year);

// True for the catalogue's placeholder plan of a user who does not know his own, by its
// name, with or without its leading blank, in any case.
bool IsDontKnowPlan(const std::string& name);

// The catalogue data of a plan by name: its number, carrier and increments. Returns
// the plan number, -1010 for a name the catalogue does not hold, or -262 when the
// catalogue answers with unreadable plan data.
int LookupPlan(const std::string& name, std::string* carrier, int* first, int* next);

}  // namespace pomelor
