#pragma once
// The one money rule of both programs: how many cents an amount of dollars shows, and what
// a money text reads as. The main program's core (tarvexcore/money.h), the ranking's order
// (rankorder.h), the lists' money cells and the dialer's money panels all show, read and
// count an amount by it, so a text, a rank and a difference of shown amounts never
// disagree by a cent; the rate engine decides on the same amount whether a sum reaches a
// plan's limit.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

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

// The dollars of a money text, the one reading of both programs and of the lists' money
// cells: after an optional "$", the decimal number that begins there (an optional sign,
// digits with one ".", an optional exponent), read in the C locale up to the first
// character that is no part of it: "$12.50" 12.5, "$-1.50" -1.5, "$8.00 (estimated)" 8,
// "7.25" 7.25; 0 when no number begins there. A number beyond the double range reads as
// the largest double (negated when negative), one too small as 0. UTF-16 text (a QString's
// characters).
inline double MoneyValue(std::u16string_view text) {
    if (!text.empty() && text.front() == u'$') text.remove_prefix(1);
    std::string number;
    for (const char16_t c : text) {
        const bool part = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' ||
                          c == u'e' || c == u'E';
        if (!part) break;
        number += static_cast<char>(c);
    }
    const char* first = number.data();
    const char* last = first + number.size();
    bool negative = false;
    if (first != last && (*first == '-' || *first == '+')) negative = *first++ == '-';
    if (first == last || *first == '-' || *first == '+') return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        const std::string_view read(first, static_cast<size_t>(end - first));
        const size_t e = read.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < read.size() && read[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace tarvex::order
