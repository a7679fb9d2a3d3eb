#pragma once
// One call from the texts of an entry row (minutes, "HH:MM", "MM/DD/YY", numbers), made
// into a rating record and rated under its own plan: the check of a row of the call-entry
// screens.

#include <QString>

class CRatingService;

// The numbers of an entry row's texts.
struct CallEntryFields {
    unsigned long durationSec = 0;          // minutes x 60, truncated
    unsigned month = 0, day = 0, year = 0;  // the year as typed (two digits stay two)
    unsigned hour = 0, minute = 0;
};

// Each number is read as far as it goes, in the C locale ("2.5" minutes is 150 s, "0.999"
// is 59 s); a missing, negative or oversized number reads as 0 or is capped.
CallEntryFields ReadCallEntry(const QString& minutes, const QString& time, const QString& date);

// 0 when the call is valid and can be rated, else the negative code with *errorText (may
// be null) set to its text.
int CheckEntryCall(CRatingService& rating, const QString& minutes, char residentialOrBusiness,
                   const QString& plan, const QString& time, bool pm, const QString& date,
                   const QString& from, const QString& to, bool longDistance, QString* errorText);
