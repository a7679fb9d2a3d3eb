// Operations behind the exported functions, shared by the lookups and the
// call classification (and reached directly by the tests).
#pragma once

#include <cstddef>

#include "tables.h"

namespace torvik {

// Longest word of a call-information text, and the working copy of a number.
inline constexpr std::size_t kWordMax = 51;
inline constexpr std::size_t kNumberMax = 255;

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Trims blanks, drops a dial-around code (101xxxx) and a 011/001 or 1 prefix.
// Returns the number kind (1, 3 or 10), or -1 for a dial-around code without a number.
int NormalizeNumber(char* buffer);

// Keeps only the digits of s.
void StripNonDigits(char* s);

// Cuts number to its NPA-NXX in place and returns its kPrefixTable slot, or -1.
int FindPrefixRecord(char* number);

// 1-based kCountryTable row whose dial code begins digits, or 0.
int FindCountryByPrefix(const char* digits);

// 1-based kStateTable row of a state code, or -1.
int FindStateIndex(const char* code);

// State index of the record's place, or -325.
int StateOfPlace(const PrefixRecord& rec);

// -2 same LATA, -1 an unsupported pair, else 0. Either side may be null.
int CheckCallPair(const PrefixRecord* destination, const PrefixRecord* origin);

// Jurisdiction of a domestic pair (6 Canada, -2 same LATA, 5 interstate, 2 intrastate).
int ClassifyCall(const PrefixRecord& origin, const PrefixRecord& destination);

// Rate class for customer, number kind and jurisdiction, or 0.
int FindRateClass(int customer, int kind, int jurisdiction);

unsigned long StraightMiles(const PrefixRecord& a, const PrefixRecord& b);
unsigned long TariffMiles(const PrefixRecord& a, const PrefixRecord& b);

// Copies at most cap - 1 characters of src, leading blanks skipped, into dst.
void CopyNumber(char* dst, std::size_t cap, const char* src);

}  // namespace torvik
