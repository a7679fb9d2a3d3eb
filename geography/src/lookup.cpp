// Number normalisation, the prefix hash and the place, state and country lookups.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "internal.h"
#include "torvik.h"

namespace torvik {
namespace {

// A plain range test accepts any char value, including negative ones, and does not depend on the
// locale.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The loop stops at the end of the shorter string, and the last comparison is true only if both
// ended. "Mexico" therefore does not match "Mexico City".
bool EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
    }
    return *a == *b;
}

// An empty prefix matches every string, which is why FindCountryByPrefix tests for an empty dial
// code first.
bool StartsWith(const char* s, const char* prefix) {
    while (*prefix && *prefix == *s) ++prefix, ++s;
    return *prefix == '\0';
}

// s must hold at least n characters. The ranges overlap, hence memmove; the + 1 carries the NUL
// along.
void DropFront(char* s, std::size_t n) {
    std::memmove(s, s + n, std::strlen(s + n) + 1);
}

// The dial code of a row without its leading 'X' padding.
const char* DialDigits(const CountryRecord& c) {
    const char* d = c.dial;
    while (*d == 'X') ++d;
    return d;
}

// Writes "Place,ST" of a prefix record.
void WritePlace(char* out, const PrefixRecord& rec) {
    const PlaceRecord& p = kPlaceTable[rec.place];
    std::snprintf(out, TORVIK_PLACE_TEXT_SIZE, "%s,%s", p.name, p.state);
}

using Work = char[kNumberMax + 1];

// Normalises a working copy of number: the kind, or -1 for a null, empty or bad number.
int NormalizeCopy(const char* number, Work& work) {
    if (number == nullptr || *number == '\0') return -1;
    // Working on a copy keeps the caller's text intact when a lookup fails, although the exports
    // answer in the same buffer. Input beyond 255 characters is cut.
    CopyNumber(work, sizeof work, number);
    return NormalizeNumber(work);
}

// The prefix record of a domestic number (any kind but international), or null.
const PrefixRecord* FindDomestic(const char* number) {
    Work work;
    const int kind = NormalizeCopy(number, work);
    if (kind < 0 || kind == TORVIK_KIND_INTERNATIONAL) return nullptr;
    const int slot = FindPrefixRecord(work);
    // The result points into the constant table, not into work, so it outlives this call.
    return slot < 0 ? nullptr : &kPrefixTable[slot];
}

}  // namespace

// cap counts the NUL and must be at least 1, or cap - 1 wraps around.
void CopyNumber(char* dst, std::size_t cap, const char* src) {
    while (IsBlank(*src)) ++src;
    std::size_t n = strnlen(src, cap - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

int NormalizeNumber(char* buffer) {
    std::size_t len = std::strlen(buffer);
    while (len > 0 && IsBlank(buffer[len - 1])) buffer[--len] = '\0';
    std::size_t lead = 0;
    while (IsBlank(buffer[lead])) ++lead;
    if (lead) DropFront(buffer, lead);

    // The dial-around code has to go first, since it also begins with 1 and can hide a further
    // prefix: 10102880114412345 loses 1010288, then 011, and leaves 4412345 as kind 3.
    if (std::strncmp(buffer, "101", 3) == 0) {
        // The code alone is seven characters; at least one more must follow.
        if (std::strlen(buffer) < 8) return -1;
        DropFront(buffer, 7);
    }
    if (std::strncmp(buffer, "011", 3) == 0 || std::strncmp(buffer, "001", 3) == 0) {
        DropFront(buffer, 3);
        return TORVIK_KIND_INTERNATIONAL;
    }
    if (buffer[0] == '1') {
        DropFront(buffer, 1);
        return TORVIK_KIND_DIAL_1;
    }
    return TORVIK_KIND_BARE;
}

// The write position never passes the read position, so the string can be packed in place.
void StripNonDigits(char* s) {
    char* w = s;
    for (const char* r = s; *r; ++r) {
        if (IsDigit(*r)) *w++ = *r;
    }
    *w = '\0';
}

int FindPrefixRecord(char* number) {
    int a = 0;
    for (int i = 0; i < 6; ++i) {
        if (!IsDigit(number[i])) return -1;  // also stops at the terminating NUL
        a = a * 10 + (number[i] - '0');
    }
    // Area code 0 marks an empty slot, so 000000 would otherwise match one.
    if (a == 0) return -1;
    // The cut happens only once six digits are read; text that fails the digit test is left as it
    // was.
    number[6] = '\0';
    const int npa = a / 1000;
    const int nxx = a % 1000;
    // The largest sum, 6999993, fits an int. For 201200 it is 1401407, which leaves slot 23250.
    const int home = (7 * npa + 7000 * nxx) % kPrefixSlots;
    const PrefixRecord& first = kPrefixTable[home];
    if (first.npa == npa && first.nxx == nxx) return home;
    // The step equals the home slot: 23250, 46500, 69750 and so on. As the slot count is prime, a
    // non-zero step visits every slot before returning home, which ends the loop.
    for (int slot = (home + home) % kPrefixSlots; slot != home;
         slot = (slot + home) % kPrefixSlots) {
        const PrefixRecord& r = kPrefixTable[slot];
        // An empty slot on the probe path means the prefix is not stored.
        if (r.npa == 0) return -1;
        if (r.npa == npa && r.nxx == nxx) return slot;
    }
    return -1;
}

// The first matching row wins, so table order decides between countries that share a dial code.
int FindCountryByPrefix(const char* digits) {
    for (int i = 0; i < kCountryCount; ++i) {
        const char* code = DialDigits(kCountryTable[i]);
        if (*code && StartsWith(digits, code)) return i + 1;
    }
    return 0;
}

int FindStateIndex(const char* code) {
    for (int i = 0; i < kStateCount; ++i) {
        if (std::strcmp(kStateTable[i].code, code) == 0) return i + 1;
    }
    return -1;
}

// Unlike FindStateIndex, reports a missing state as -325; a code shorter than two characters
// counts as missing without a search.
int StateOfPlace(const PrefixRecord& rec) {
    const char* code = kPlaceTable[rec.place].state;
    if (std::strlen(code) < 2) return TORVIK_UNKNOWN_STATE;
    const int index = FindStateIndex(code);
    return index > 0 ? index : TORVIK_UNKNOWN_STATE;
}

}  // namespace torvik

using namespace torvik;

extern "C" {

int Torvik_GetPlace(char* number) {
    Work work;
    const int kind = NormalizeCopy(number, work);
    if (kind < 0) return TORVIK_NOT_FOUND;
    if (kind != TORVIK_KIND_INTERNATIONAL) {
        const int slot = FindPrefixRecord(work);
        if (slot >= 0) {
            WritePlace(number, kPrefixTable[slot]);
            return TORVIK_OK;
        }
        // A leading 1 commits the number to the domestic table. A bare number may still be a
        // country: 4412345678 has no prefix record and becomes United Kingdom.
        if (kind == TORVIK_KIND_DIAL_1) return TORVIK_NOT_FOUND;
    }
    // work may already be cut to six digits here, which is still longer than any dial code.
    const int row = FindCountryByPrefix(work);
    if (row == 0) return TORVIK_NOT_FOUND;
    std::snprintf(number, TORVIK_COUNTRY_NAME_SIZE, "%s", kCountryTable[row - 1].name);
    return TORVIK_COUNTRY_FOUND;
}

int Torvik_GetState(char* number, int role) {
    const PrefixRecord* rec = FindDomestic(number);
    if (rec == nullptr) return TORVIK_NOT_FOUND;
    // Written before the role is checked, so the place is in the buffer even when the status is
    // -330.
    WritePlace(number, *rec);
    if (role == -1) return TORVIK_OK;
    // The role picks the side, and the side matters for Canada: a Toronto number passes as
    // destination but gives -330 as origin.
    const int pair = role == 0 ? CheckCallPair(rec, nullptr) : CheckCallPair(nullptr, rec);
    if (pair == -1) return TORVIK_UNSUPPORTED;
    if (pair == -2) return TORVIK_SAME_LATA;
    return TORVIK_OK;
}

int Torvik_GetStateIndex(const char* number) {
    const PrefixRecord* rec = FindDomestic(number);
    // A known place whose state has no row gives -1, the same as a number that is not found.
    return rec ? FindStateIndex(kPlaceTable[rec->place].state) : TORVIK_NOT_FOUND;
}

int Torvik_GetCountry(int row, char* buf) {
    if (buf == nullptr) return TORVIK_NOT_FOUND;
    if (row >= 1 && row <= kCountryCount) {
        const CountryRecord& c = kCountryTable[row - 1];
        // 25 name characters, two tabs, three digits and the NUL make exactly 31.
        std::snprintf(buf, TORVIK_COUNTRY_TEXT_SIZE, "%s\t%s\t", c.name, DialDigits(c));
        return std::atoi(DialDigits(c));
    }
    if (row == -1) {
        // An unknown name passes -1 on as the identifier; identifiers start at 1, so no row
        // matches and the index is negative too.
        const int index = Torvik_GetCountryIndex(Torvik_GetCountryID(buf));
        if (index < 0) return TORVIK_NOT_FOUND;
        return std::atoi(DialDigits(kCountryTable[index - 1]));
    }
    return TORVIK_NOT_FOUND;
}

int Torvik_CheckPrefix(char* number) {
    Work work;
    const int kind = NormalizeCopy(number, work);
    if (kind < 0 || std::strlen(work) < 3) return TORVIK_NOT_FOUND;
    // 0 stands for an international or unknown number, while a known place without a state row
    // gives -1. All of these return TORVIK_OK.
    int state = 0;
    if (kind != TORVIK_KIND_INTERNATIONAL) {
        const int slot = FindPrefixRecord(work);
        if (slot >= 0) state = FindStateIndex(kPlaceTable[kPrefixTable[slot].place].state);
    }
    std::snprintf(number, TORVIK_PREFIX_TEXT_SIZE, "%d\t%d\t", state, 0);
    return TORVIK_OK;
}

int Torvik_GetCountryIndex(int id) {
    for (int i = 0; i < kCountryCount; ++i) {
        if (kCountryTable[i].id == id) return i + 1;
    }
    return TORVIK_NOT_FOUND;
}

int Torvik_GetCountryID(const char* name) {
    if (name == nullptr) return TORVIK_NOT_FOUND;
    for (int i = 0; i < kCountryCount; ++i) {
        if (EqualNoCase(kCountryTable[i].name, name)) return kCountryTable[i].id;
    }
    return TORVIK_NOT_FOUND;
}

int Torvik_GetDate(void) {
    return 420;
}

}  // extern "C"
