#pragma once
// One call from the texts of an entry row (minutes, "HH:MM", "MM/DD/YY", numbers), made
// into a rating record and rated under its own plan: the check of a row of the call-entry
// screens.

#include <QString>

#include "tarvexcore/whatiflines.h"

class CRatingService;

// The numbers of an entry row's texts.
struct CallEntryFields {
    unsigned long durationSec = 0;          // SecondsOfMinutes, at most 10^9
    unsigned month = 0, day = 0, year = 0;  // the year as typed (two digits stay two)
    unsigned hour = 0, minute = 0;
};

// Each number is read as far as it goes, in the C locale ("2.5" minutes is 150 s, "0.999"
// is 59 s); a missing, negative or oversized number reads as 0 or is capped.
CallEntryFields ReadCallEntry(const QString& minutes, const QString& time, const QString& date);

// The first field of a row that no call can have, read as above: the month (1 to 12),
// the day (one its month has), the time of day (hours 1 to 12, minutes 0 to 59), the
// duration (minutes above 0, at least one second); None when all can be.
tarvex::whatif::FieldFault CheckEntryFields(const QString& minutes, const QString& time,
                                            const QString& date);
// The refusal of such a field: its name, its text and what is wrong.
QString FieldFaultText(tarvex::whatif::FieldFault fault, const QString& minutes,
                       const QString& time, const QString& date);

// 0 when the call is valid and can be rated, else the negative code with *errorText (may
// be null) set to its text. Refused before the rating service is asked, each with a text
// that names the field: the fields above, and what an imported call must also meet
// (CheckCallShape: a duration the field takes, a number of ten digits, a known country).
// A plan without a rate for the call is named in the text.
int CheckEntryCall(CRatingService& rating, const QString& minutes, char residentialOrBusiness,
                   const QString& plan, const QString& time, bool pm, const QString& date,
                   const QString& from, const QString& to, bool longDistance, QString* errorText);
