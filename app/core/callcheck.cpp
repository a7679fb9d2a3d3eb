/*
 * Checks one call and returns the first fault met, duration before destination: a long distance
 * call needs a number that passes IsWholeLineNumber and holds only the digits 0 to 9, another a
 * country code of 0 or more.
 */
#include "tarvexcore/callcheck.h"

#include "tarvexcore/phonerules.h"

namespace tarvex {

CallShapeFault CheckCallShape(unsigned long durationSec, bool longDistance, const QString& to,
                              int countryCode) {
    if (durationSec == 0) return CallShapeFault::NoDuration;
    if (durationSec > kLongestCallSec) return CallShapeFault::TooLong;
    if (longDistance) {
        if (!IsWholeLineNumber(to)) return CallShapeFault::NotTenDigits;
        for (const QChar c : to)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return CallShapeFault::NotTenDigits;
    } else if (countryCode < 0) {
        return CallShapeFault::UnknownCountry;
    }
    return CallShapeFault::None;
}

}  // namespace tarvex
