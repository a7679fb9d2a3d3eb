#pragma once
// The one money rule of both programs: how many cents an amount of dollars shows. The
// main program's core (tarvexcore/money.h), the ranking's order (rankorder.h) and the
// dialer's money panels all show and count an amount by it, so a text, a rank and a
// difference of shown amounts never disagree by a cent.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace tarvex::order {

// The amount's exact binary value rounded to the nearest cent, an exact half cent away
// from zero ($9.125 shows $9.13, $-9.125 $-9.13; 1.005 is a hair under $1.005 and shows
// $1.00). Amounts are held within a thousand billion dollars; 0 for one not finite.
inline long long MoneyCents(double dollars) {
    if (!std::isfinite(dollars)) return 0;
    dollars = std::clamp(dollars, -1e12, 1e12);
    // An exact half cent: dollars * 200 is an odd whole number with nothing left over.
    const double halves = dollars * 200.0;
    if (std::fma(dollars, 200.0, -halves) == 0.0 && halves == std::trunc(halves) &&
        std::fmod(halves, 2.0) != 0.0) {
        const auto whole = static_cast<long long>(halves);
        return (whole > 0 ? whole + 1 : whole - 1) / 2;
    }
    // Otherwise the correctly rounded text of the C library has no tie to break.
    char text[40];
    std::snprintf(text, sizeof text, "%.2f", dollars);
    long long cents = 0;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p >= '0' && *p <= '9') cents = cents * 10 + (*p - '0');
    return text[0] == '-' ? -cents : cents;
}

// The amount as it is shown after the "$": "9.13", "-1.50"; a negative amount keeps
// its sign also when it shows no cent ("-0.00"), as "%.2f" writes it.
inline std::string MoneyDigits(double dollars) {
    const long long cents = MoneyCents(dollars);
    const bool negative =
        cents < 0 || (cents == 0 && std::signbit(dollars) && !std::isnan(dollars));
    const long long shown = cents < 0 ? -cents : cents;
    std::string digits = std::to_string(shown / 100);
    const int rest = static_cast<int>(shown % 100);
    digits += rest < 10 ? ".0" : ".";
    digits += std::to_string(rest);
    return negative ? "-" + digits : digits;
}

}  // namespace tarvex::order
