// Call classification, mileage, and the call-information exports.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "internal.h"
#include "torvik.h"

namespace torvik {
namespace {

// An area code that is not in the special table gives 0, so callers can compare the result with a
// kind without a separate found flag.
int SpecialKind(int npa) {
    for (const SpecialNpaRecord& s : kSpecialNpaTable) {
        if (s.npa == npa) return s.kind;
    }
    return 0;
}

// Adding the half before cutting turns 16.67 into 17 and 14.33 into 14. TariffMiles passes only
// non-negative values; for a negative one, trunc would round the other way.
double RoundHalfUp(double y) {
    return std::trunc(y + 0.5);
}
// The loop test and the rounding in TariffMiles both go through this one multiplication, so they
// work on the same value.
double Third(double x) {
    return x * 0.3333333333333333;
}

struct CallInfo {
    unsigned long straight = 0;
    unsigned long tariff = 0;
    unsigned rateClass = 0;
    unsigned jurisdiction = 0;
    int region = 0;
};

// Callers reach this only with TORVIK_OK, which is how a failing export leaves out untouched. The
// order of the five numbers is the answer's format.
void WriteCallInfo(char* out, const CallInfo& info) {
    std::snprintf(out, TORVIK_INFO_TEXT_SIZE, "%lu %lu %u %u %d", info.straight, info.tariff,
                  info.rateClass, info.jurisdiction, info.region);
}

// Reads the next blank-separated word of at most kWordMax characters into word.
// Returns false when there is none or it is longer.
bool NextWord(const char*& p, char (&word)[kWordMax + 1]) {
    while (IsBlank(*p)) ++p;
    std::size_t n = 0;
    while (*p && !IsBlank(*p)) {
        // Tested before the store, so 51 characters still leave room for the NUL. A longer word is
        // refused, not cut.
        if (n == kWordMax) return false;
        word[n++] = *p++;
    }
    word[n] = '\0';
    return n > 0;
}

// The order of the checks decides which status a call with several problems gets. On failure info
// may be partly filled, so callers use it only with TORVIK_OK.
int BuildCallInfo(const char* originText, const char* destinationText, int customer, int kind,
                  CallInfo& info) {
    char dest[kWordMax + 1];
    char origin[kWordMax + 1];
    std::snprintf(dest, sizeof dest, "%s", destinationText);
    std::snprintf(origin, sizeof origin, "%s", originText);

    // Must run before the digits are stripped, because the kind is read from the leading
    // characters. The origin gets no such step: 12012001234 is looked up as 120120 and ends in
    // -305.
    const int destKind = NormalizeNumber(dest);
    if (destKind < 0) return TORVIK_BAD_INPUT;
    // Any other kind argument overrides what was dialled. With kind 1, 011441234567 is looked up
    // as the domestic prefix 441234.
    if (kind == TORVIK_KIND_OF_DESTINATION) kind = destKind;

    StripNonDigits(origin);
    StripNonDigits(dest);
    if (std::strlen(origin) <= 5) return TORVIK_BAD_INPUT;
    const std::size_t destLen = std::strlen(dest);
    if (destLen > 10) std::memmove(dest, dest + destLen - 10, 11);
    dest[6] = '\0';  // NPA-NXX (a shorter number keeps its own end)
    origin[6] = '\0';

    const bool international = kind == TORVIK_KIND_INTERNATIONAL;
    // Stays null for an international call, which CheckCallPair takes as having no destination to
    // compare.
    const PrefixRecord* d = nullptr;
    if (!international) {
        const int slot = FindPrefixRecord(dest);
        if (slot < 0) return TORVIK_UNKNOWN_PREFIX;
        d = &kPrefixTable[slot];
    }
    const int originSlot = FindPrefixRecord(origin);
    if (originSlot < 0) return TORVIK_UNKNOWN_PREFIX;
    const PrefixRecord& o = kPrefixTable[originSlot];

    // Runs before the country lookup and the rate class, so an unsupported origin gives -330 even
    // when the call goes abroad.
    const int pair = CheckCallPair(d, &o);
    if (pair == -1) return TORVIK_UNSUPPORTED;
    if (pair == -2) return TORVIK_SAME_LATA;

    int jurisdiction;
    int countryRow = 0;
    if (international) {
        countryRow = FindCountryByPrefix(dest);
        if (countryRow == 0) return TORVIK_UNKNOWN_PREFIX;
        // The row is 1-based, hence the - 1. Only the country coded MX has a jurisdiction of its
        // own; digits starting with 52 lead to it.
        jurisdiction = std::strcmp(kCountryTable[countryRow - 1].code, "MX") == 0
                           ? TORVIK_JUR_MEXICO
                           : TORVIK_JUR_INTERNATIONAL;
    } else {
        // d is set here, since only the international branch leaves it null.
        jurisdiction = ClassifyCall(o, *d);
        if (jurisdiction == -2) return TORVIK_SAME_LATA;
    }

    const int rateClass = FindRateClass(customer, kind, jurisdiction);
    if (rateClass == 0) return TORVIK_NO_RATE_CLASS;

    info.rateClass = static_cast<unsigned>(rateClass);
    info.jurisdiction = static_cast<unsigned>(jurisdiction);
    if (international) {
        info.straight = info.tariff = 0;
        info.region = kCountryTable[countryRow - 1].id;
        return TORVIK_OK;
    }
    info.straight = StraightMiles(o, *d);
    info.tariff = TariffMiles(o, *d);
    // The region of a domestic call is the origin's state, not the destination's.
    info.region = StateOfPlace(o);
    return info.region < 0 ? TORVIK_UNKNOWN_STATE : TORVIK_OK;
}

// Reads the first six characters as they stand, without trimming or dropping a prefix: 1201200
// becomes 120120 and is not found.
int BuildNumberInfo(const char* number, int customer, int kind, int interstate, const char* country,
                    CallInfo& info) {
    if (strnlen(number, 6) <= 5) return TORVIK_BAD_INPUT;
    char prefix[7];
    std::memcpy(prefix, number, 6);
    prefix[6] = '\0';
    const int slot = FindPrefixRecord(prefix);
    if (slot < 0) return TORVIK_UNKNOWN_PREFIX;
    const PrefixRecord& rec = kPrefixTable[slot];
    // With no destination there is no LATA to compare, so -1 is the only failure possible.
    if (CheckCallPair(nullptr, &rec) == -1) return TORVIK_UNSUPPORTED;

    // Kind 3 wins over the interstate flag, which counts only for the other kinds.
    int jurisdiction = TORVIK_JUR_INTRASTATE;
    if (kind == TORVIK_KIND_INTERNATIONAL)
        jurisdiction = TORVIK_JUR_INTERNATIONAL;
    else if (interstate != 0)
        jurisdiction = TORVIK_JUR_INTERSTATE;
    const int rateClass = FindRateClass(customer, kind, jurisdiction);
    if (rateClass == 0) return TORVIK_NO_RATE_CLASS;

    info.rateClass = static_cast<unsigned>(rateClass);
    info.jurisdiction = static_cast<unsigned>(jurisdiction);
    info.straight = info.tariff = 0;
    if (country != nullptr && *country != '\0') {
        // An unknown name stores -1 as the region and the call still succeeds, whereas an unknown
        // state below is a failure.
        info.region = Torvik_GetCountryID(country);
        return TORVIK_OK;
    }
    info.region = StateOfPlace(rec);
    return info.region < 0 ? TORVIK_UNKNOWN_STATE : TORVIK_OK;
}

}  // namespace

// Equal LATAs are tested first, so they give -2 even when an area code is also unsupported. Kind 4
// is refused on either side, kind 2 only as origin; kinds 3 and 6 pass.
int CheckCallPair(const PrefixRecord* destination, const PrefixRecord* origin) {
    if (destination && origin && destination->lata == origin->lata) return -2;
    for (const SpecialNpaRecord& s : kSpecialNpaTable) {
        if (s.kind == 4 &&
            ((destination && destination->npa == s.npa) || (origin && origin->npa == s.npa)))
            return -1;
        if (s.kind == 2 && origin && origin->npa == s.npa) return -1;
    }
    return 0;
}

// Canada is decided before LATA and state are compared. Equal LATAs then win over different
// states, as with 202456 and 301208.
int ClassifyCall(const PrefixRecord& origin, const PrefixRecord& destination) {
    if (SpecialKind(destination.npa) == 2) return TORVIK_JUR_CANADA;
    if (origin.lata == destination.lata) return -2;
    if (std::strcmp(kPlaceTable[origin.place].state, kPlaceTable[destination.place].state) != 0)
        return TORVIK_JUR_INTERSTATE;
    return TORVIK_JUR_INTRASTATE;
}

// All three keys must match and the first such row wins.
int FindRateClass(int customer, int kind, int jurisdiction) {
    for (const RateClassRecord& r : kRateClassTable) {
        if (r.kind == kind && r.jurisdiction == jurisdiction && r.customer == customer)
            return r.rateClass;
    }
    return 0;
}

// The 1 is added before cutting, so identical points give 1. For dv 150 and dh 0: 22500 * 0.1 =
// 2250, root 47.43, plus 1, cut to 48.
unsigned long StraightMiles(const PrefixRecord& a, const PrefixRecord& b) {
    const double dv = static_cast<double>(b.v - a.v);
    const double dh = static_cast<double>(b.h - a.h);
    return static_cast<unsigned long>(std::trunc(std::sqrt((dv * dv + dh * dh) * 0.1) + 1.0));
}

// Only absolute differences enter, so swapping the two ends gives the same miles.
unsigned long TariffMiles(const PrefixRecord& a, const PrefixRecord& b) {
    // 0.9 * 9^(N-1) and the least mileage of each reduction, as single-precision values.
    static constexpr double kFactor[7] = {0.0,
                                          0.8999999761581421,
                                          8.100000381469727,
                                          72.9000015258789,
                                          656.0999755859375,
                                          5904.89990234375,
                                          53144.1015625};
    static constexpr unsigned long kLeast[7] = {0, 0, 41, 121, 361, 1081, 3241};
    double dh = std::abs(a.h - b.h);
    double dv = std::abs(a.v - b.v);
    int n = 1;
    // Each pass divides both differences by 3 until the squared thirds sum to at most 1777. A
    // difference of 150 takes one pass (50 * 50 = 2500), leaving 50 and n = 2.
    while (Third(dh) * Third(dh) + Third(dv) * Third(dv) > 1777.0) {
        dh = RoundHalfUp(Third(dh));
        dv = RoundHalfUp(Third(dv));
        ++n;
    }
    // Must precede the table accesses: kFactor and kLeast end at index 6.
    if (n > 6) return 1;
    const double x = RoundHalfUp(Third(dh));
    const double y = RoundHalfUp(Third(dv));
    const double s = std::trunc(x * x + y * y);
    const unsigned long d = static_cast<unsigned long>(std::trunc(std::sqrt(s * kFactor[n])));
    if (n == 1) return d + 1;
    // For 130 the reduced 43 gives x = 14, 196 * 8.1 = 1587.6, root 39; the least value 41
    // replaces it and the answer is 42.
    return (d > kLeast[n] ? d : kLeast[n]) + 1;
}

}  // namespace torvik

using namespace torvik;

extern "C" {

int Torvik_GetInfo(const char* numbers, char* out, int customer, int kind) {
    if (numbers == nullptr || out == nullptr) return TORVIK_BAD_INPUT;
    char origin[kWordMax + 1];
    char destination[kWordMax + 1];
    const char* p = numbers;
    // Both words must be present and fit; text after the second is not read.
    if (!NextWord(p, origin) || !NextWord(p, destination)) return TORVIK_BAD_INPUT;
    CallInfo info;
    const int status = BuildCallInfo(origin, destination, customer, kind, info);
    if (status == TORVIK_OK) WriteCallInfo(out, info);
    return status;
}

int Torvik_GenerateInfo(const char* npaNxx, char* out, int customer, int kind, int interstate,
                        const char* country) {
    if (npaNxx == nullptr || *npaNxx == '\0' || out == nullptr) return TORVIK_BAD_INPUT;
    // There is no destination here whose kind 99 could take.
    if (kind == TORVIK_KIND_OF_DESTINATION) return TORVIK_BAD_INPUT;
    CallInfo info;
    const int status = BuildNumberInfo(npaNxx, customer, kind, interstate, country, info);
    if (status == TORVIK_OK) WriteCallInfo(out, info);
    return status;
}

}  // extern "C"
