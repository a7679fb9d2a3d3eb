#pragma once
// The one money rule of both programs: how many cents an amount of dollars shows. The
// main program's core (tarvexcore/money.h), the ranking's order (rankorder.h) and the
// dialer's money panels all show and count an amount by it, so a text, a rank and a
// difference of shown amounts never disagree by a cent; the rate engine decides on the
// same amount whether a sum reaches a plan's limit.

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex::order {

// The decimal amount an amount of dollars stands for, in whole millionths of a dollar. A
// price or a sum of prices in binary lies a hair off the decimal amount it stands for
// (0.155 is 0.15499..., 0.75 + 3.25 + ... + 1.15 adds up to 24.499999999999996 for 24.50):
// it is settled to the nearest millionth of a dollar, the finest a price of the tariff
// tables (at most six decimals) times a whole count holds and far coarser than such an
// error. Amounts are held within a thousand billion dollars; 0 for one not finite. The
// rate engine decides its plans' limits on it, and every shown amount is rounded from it.
inline long long Millionths(double dollars) {
    if (!std::isfinite(dollars)) return 0;
    return std::llround(std::clamp(dollars, -1e12, 1e12) * 1e6);
}

// The cents of the decimal amount meant (Millionths), an exact half cent away from zero
// ($9.125 shows $9.13, $-9.125 $-9.13, $0.155 $0.16).
inline long long MoneyCents(double dollars) {
    const long long millionths = Millionths(dollars);
    const long long cents = ((millionths < 0 ? -millionths : millionths) + 5000) / 10000;
    return millionths < 0 ? -cents : cents;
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
