// Record layouts of the geography library's constant tables. The values are
// generated (src/generated/torvik_tables.cpp) by scripts/geography/generate_tables.py.
#pragma once

#include <cstdint>

namespace torvik {

struct CountryRecord {
    std::int16_t id;  // 1..268, gaps between the rows
    char name[26];
    char code[3];  // two-letter code
    char dial[5];  // three characters, left-padded with 'X'
};

struct RateClassRecord {
    std::int16_t rateClass;
    std::int16_t kind;
    std::int16_t jurisdiction;
    std::int16_t customer;  // 1 residential, 2 business
};

struct StateRecord {
    char code[3];
    char name[30];
};

struct PlaceRecord {
    char name[21];
    char state[3];
};

struct PrefixRecord {
    std::int16_t npa;  // 0: empty slot
    std::int16_t nxx;
    std::int16_t v;
    std::int16_t h;
    std::int16_t lata;
    std::int16_t place;  // 0-based row of kPlaceTable
};

struct SpecialNpaRecord {
    std::int16_t npa;
    std::int16_t kind;  // 2 Canada, 3 Alaska, 4 Caribbean/Pacific, 6 Hawaii
};

inline constexpr int kCountryCount = 94;
inline constexpr int kRateClassCount = 28;
inline constexpr int kStateCount = 67;
inline constexpr int kSpecialNpaCount = 23;
inline constexpr int kPrefixSlots = 125287;  // a prime

extern const CountryRecord kCountryTable[kCountryCount];
extern const RateClassRecord kRateClassTable[kRateClassCount];
extern const StateRecord kStateTable[kStateCount];
extern const SpecialNpaRecord kSpecialNpaTable[kSpecialNpaCount];
extern const int kPlaceCount;
extern const PlaceRecord kPlaceTable[];
extern const PrefixRecord kPrefixTable[kPrefixSlots];

}  // namespace torvik
