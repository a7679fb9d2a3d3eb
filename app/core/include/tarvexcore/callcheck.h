#pragma once
// The rules every call meets before the rating service is asked, whichever road it
// comes by: typed into an entry screen's fields (CheckEntryCall) or read from another
// program's call file (FilterImportedCalls). One place, so that no road stores what the
// other refuses.

#include <QString>

namespace tarvex {

// The longest call: the most the duration fields take (9999 minutes).
constexpr unsigned long kLongestCallSec = 9999ul * 60ul;

enum class CallShapeFault {
    None,
    NoDuration,      // not one whole second
    TooLong,         // more than kLongestCallSec
    NotTenDigits,    // a US/Canada number is its ten digits, the area code first
    UnknownCountry,  // an international call to a country the service has no code for
};

// durationSec: the call's seconds. A long-distance call's `to` is the called number's
// digits (a dial-around prefix taken off); an international call's is its country, with
// the service's dialling code of it in countryCode (negative: unknown).
CallShapeFault CheckCallShape(unsigned long durationSec, bool longDistance, const QString& to,
                              int countryCode);

}  // namespace tarvex
