// The exported functions as the rating service calls them, through the shared library.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "torvik.h"

namespace {

// Fill byte for answer buffers. It is the letter Z, which cannot begin an answer, as those start
// with a digit.
const int kUntouched = 0x5a;

// Sized so that the answer of any export fits, whichever text it was started with.
struct Buffer {
    char text[TORVIK_BUFFER_SIZE];
    explicit Buffer(const char* s) { std::snprintf(text, sizeof text, "%s", s); }
};

// Failing rows expect their own input back, which shows that nothing was written. 0114112345
// answers Liechtenstein although Switzerland also has dial code 41, because the first matching row
// wins.
TEST(GetPlace, Numbers) {
    const struct {
        const char* number;
        int status;
        const char* text;
    } cases[] = {
        {"2012001234", 0, "Jersey City,NJ"},
        {"  12012001234 ", 0, "Jersey City,NJ"},
        {"1-201-200-1234", -1, "1-201-200-1234"},  // dashes defeat the lookup; nothing written
        {"011521234", 1, "Mexico City"},
        {"0114112345", 1, "Liechtenstein"},
        {"10102880114412345", 1, "United Kingdom"},
        {"4412345678", 1, "United Kingdom"},  // no such prefix: a country
        {"1010288", -1, "1010288"},
        {"19990001234", -1, "19990001234"},
        {"0119991234", -1, "0119991234"},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        // A new buffer for each case, since a successful call overwrites the number with its
        // answer.
        Buffer b(c.number);
        EXPECT_EQ(Torvik_GetPlace(b.text), c.status) << c.number;
        EXPECT_STREQ(b.text, c.text) << c.number;
    }
    // A null number is reported as not found before anything is read or written.
    EXPECT_EQ(Torvik_GetPlace(nullptr), -1);
}

// The -330 rows still expect the place text, because it is written before the role is checked.
// Toronto appears under both roles: accepted as destination, refused as origin.
TEST(GetState, RolesAndLookups) {
    const struct {
        const char* number;
        int role;
        int status;
        const char* text;
    } cases[] = {
        {"2012001234", -1, 0, "Jersey City,NJ"}, {"2012001234", 0, 0, "Jersey City,NJ"},
        {"7877221234", 0, -330, "San Juan,PR"},  {"18092211234", 1, -330, "Santo Domingo,PR"},
        {"4162031234", 0, 0, "Toronto,ON"},      {"4162031234", 1, -330, "Toronto,ON"},
        {"9072221234", 1, 0, "Anchorage,AK"},    {"011441234", -1, -1, "011441234"},
        {"9990001234", -1, -1, "9990001234"},
    };
    for (const auto& c : cases) {
        Buffer b(c.number);
        EXPECT_EQ(Torvik_GetState(b.text, c.role), c.status) << c.number << " " << c.role;
        // Checked whatever the status: a refused role leaves the place here, a failed lookup the
        // original number.
        EXPECT_STREQ(b.text, c.text) << c.number;
    }
    EXPECT_EQ(Torvik_GetState(nullptr, 0), -1);
}

// Indexes are 1-based state table rows, so these numbers change if rows are inserted or reordered.
// A leading 1 makes no difference to the result.
TEST(GetStateIndex, Numbers) {
    EXPECT_EQ(Torvik_GetStateIndex("12012001234"), 28);
    EXPECT_EQ(Torvik_GetStateIndex("9072221234"), 67);
    EXPECT_EQ(Torvik_GetStateIndex("8082331234"), 50);
    EXPECT_EQ(Torvik_GetStateIndex("15142861234"), 63);
    EXPECT_EQ(Torvik_GetStateIndex("6714721234"), -1);  // Guam: no state row
    // An international number never reaches the prefix table, so it has no state.
    EXPECT_EQ(Torvik_GetStateIndex("011441234"), -1);
    EXPECT_EQ(Torvik_GetStateIndex("9990001234"), -1);
    EXPECT_EQ(Torvik_GetStateIndex(""), -1);
    EXPECT_EQ(Torvik_GetStateIndex(nullptr), -1);
}

// Three outcomes share status 0: a state row, 0 for an international or unknown number, and -1 for
// a place without a state row. 12 fails because fewer than three characters remain, 1010288
// because nothing follows the code.
TEST(CheckPrefix, Numbers) {
    const struct {
        const char* number;
        int status;
        const char* text;
    } cases[] = {
        {"2012001234", 0, "28\t0\t"}, {"0114412", 0, "0\t0\t"}, {"9990001234", 0, "0\t0\t"},
        {"6714721234", 0, "-1\t0\t"}, {"12", -1, "12"},         {"1010288", -1, "1010288"},
    };
    for (const auto& c : cases) {
        Buffer b(c.number);
        EXPECT_EQ(Torvik_CheckPrefix(b.text), c.status) << c.number;
        EXPECT_STREQ(b.text, c.text) << c.number;
    }
}

TEST(Countries, RowsIdentifiersAndNames) {
    Buffer b("");
    // The row number, the dial code and the identifier are three different numbers: this country
    // is row 56, dial code 52 and identifier 156.
    EXPECT_EQ(Torvik_GetCountry(56, b.text), 52);
    EXPECT_STREQ(b.text, "Mexico City\t52\t");
    EXPECT_EQ(Torvik_GetCountry(1, b.text), 213);
    EXPECT_STREQ(b.text, "Algeria\t213\t");
    EXPECT_EQ(Torvik_GetCountry(74, b.text), 7);
    EXPECT_STREQ(b.text, "Russia\t7\t");
    // The values just outside 1..94, and the one just below -1, which selects the search by name.
    for (int row : {0, 95, -2}) {
        Buffer u("untouched");
        EXPECT_EQ(Torvik_GetCountry(row, u.text), -1);
        EXPECT_STREQ(u.text, "untouched");
    }
    Buffer name("switzerland");
    // The dial code comes back only as the return value; the name in the buffer stays as it was.
    EXPECT_EQ(Torvik_GetCountry(-1, name.text), 41);
    EXPECT_STREQ(name.text, "switzerland");
    Buffer unknown("Atlantis");
    EXPECT_EQ(Torvik_GetCountry(-1, unknown.text), -1);
    EXPECT_EQ(Torvik_GetCountry(1, nullptr), -1);

    EXPECT_EQ(Torvik_GetCountryID("mexico city"), 156);
    EXPECT_EQ(Torvik_GetCountryID("UNITED KINGDOM"), 252);
    // The whole name must match; the row is called "Mexico City".
    EXPECT_EQ(Torvik_GetCountryID("Mexico"), -1);
    EXPECT_EQ(Torvik_GetCountryID(nullptr), -1);
    // The inverse of the name lookup above: identifier 156 leads back to row 56.
    EXPECT_EQ(Torvik_GetCountryIndex(156), 56);
    EXPECT_EQ(Torvik_GetCountryIndex(100), 34);
    // The highest identifier belongs to the last row, although there are only 94 rows.
    EXPECT_EQ(Torvik_GetCountryIndex(268), 94);
    // Identifiers have gaps, and 4 falls into one.
    EXPECT_EQ(Torvik_GetCountryIndex(4), -1);
    EXPECT_EQ(Torvik_GetDate(), 420);
}

// The zero defaults keep the fields defined when Parse reads fewer than five numbers.
struct Answer {
    unsigned long straight = 0, tariff = 0;
    unsigned rateClass = 0, jurisdiction = 0;
    int region = 0;
};

// Expects exactly five numbers. A shorter line is reported together with its text, and the test
// goes on with the defaults.
Answer Parse(const char* text) {
    Answer a;
    EXPECT_EQ(std::sscanf(text, "%lu %lu %u %u %d", &a.straight, &a.tariff, &a.rateClass,
                          &a.jurisdiction, &a.region),
              5)
        << text;
    return a;
}

// The same pair is tried with different customers and kinds to show what selects the rate class.
// Miles are bounded by a range and not fixed, while class, jurisdiction and region must match
// exactly. For the failing rows only the status counts.
TEST(GetInfo, PairsOfNumbers) {
    const struct {
        const char* numbers;
        int customer;
        int kind;
        int status;
        unsigned rateClass, jurisdiction;
        int region;
        unsigned long minMiles, maxMiles;
    } cases[] = {
        {"2012001234 12125551234", 1, 99, 0, 4, 5, 28, 2, 10},  // NJ to NY
        {"2012001234 12125551234", 2, 1, 0, 9, 5, 28, 2, 10},
        {"2012001234 16092521234", 1, 99, 0, 1, 2, 28, 30, 60},       // within NJ, another LATA
        {"2012001234  19073331234", 1, 99, 0, 4, 5, 28, 3000, 4000},  // Alaska is rated
        {"2012001234 18082331234", 1, 99, 0, 4, 5, 28, 4500, 5500},   // Hawaii too
        {"2012001234 14162031234", 1, 99, 0, 5, 6, 28, 300, 400},     // to Canada
        {"2012001234 14162031234", 2, 99, 0, 10, 6, 28, 300, 400},
        {"(201)200-1234 1-212-555-1234", 1, 99, 0, 4, 5, 28, 2, 10},  // punctuation stripped
        {"2012001234 01152551234", 1, 99, 0, 22, 7, 156, 0, 0},       // Mexico
        {"2012001234 01152551234", 2, 3, 0, 24, 7, 156, 0, 0},
        {"2012001234 011441234", 1, 99, 0, 21, 1, 252, 0, 0},
        {"2012001234 10102880114412345", 1, 99, 0, 21, 1, 252, 0, 0},
        {"2012001234 19732301234", 1, 99, -335, 0, 0, 0, 0, 0},  // same LATA
        {"2024561111 13012081234", 1, 99, -335, 0, 0, 0, 0, 0},  // same LATA, across a state line
        {"4162031234 12125551234", 1, 99, -330, 0, 0, 0, 0, 0},  // Canadian origin
        {"4162031234 011441234", 1, 99, -330, 0, 0, 0, 0, 0},
        {"2012001234 17877221234", 1, 99, -330, 0, 0, 0, 0, 0},
        {"7877221234 12125551234", 1, 99, -330, 0, 0, 0, 0, 0},
        {"2012001234 18092211234", 1, 99, -330, 0, 0, 0, 0, 0},
        {"2012001234 011441234567", 1, 1, -305, 0, 0, 0, 0, 0},  // kind 1 forced on 011
        {"2012001234 19990001234", 1, 99, -305, 0, 0, 0, 0, 0},
        {"9990001234 12125551234", 1, 99, -305, 0, 0, 0, 0, 0},
        {"12012001234 12125551234", 1, 99, -305, 0, 0, 0, 0, 0},  // the origin is not normalised
        {"2012001234 0119991234", 1, 99, -305, 0, 0, 0, 0, 0},    // no such country
        {"2012001234 12125551234", 3, 99, -320, 0, 0, 0, 0, 0},
        {"2012001234 2125551234", 1, 99, -320, 0, 0, 0, 0, 0},  // bare number: kind 10
        {"20120 12125551234", 1, 99, -300, 0, 0, 0, 0, 0},
        {"2012001234", 1, 99, -300, 0, 0, 0, 0, 0},
        {"   ", 1, 99, -300, 0, 0, 0, 0, 0},
        {"2012001234 1010288", 1, 99, -300, 0, 0, 0, 0, 0},
        {"2012001234 123456789012345678901234567890123456789012345678901234", 1, 99, -300, 0, 0, 0,
         0, 0},
    };
    for (const auto& c : cases) {
        char out[TORVIK_INFO_TEXT_SIZE];
        // Filled again for each case, so an answer left by an earlier row cannot pass for a new
        // one.
        std::memset(out, kUntouched, sizeof out);
        const int status = Torvik_GetInfo(c.numbers, out, c.customer, c.kind);
        // A wrong status ends the test at once, as the checks below rely on it to tell whether out
        // holds an answer.
        ASSERT_EQ(status, c.status) << c.numbers << " kind " << c.kind;
        if (status != 0) {
            // One byte is enough, because any written answer would replace the first one.
            EXPECT_EQ(out[0], kUntouched) << c.numbers;
            continue;
        }
        const Answer a = Parse(out);
        EXPECT_EQ(a.rateClass, c.rateClass) << c.numbers;
        EXPECT_EQ(a.jurisdiction, c.jurisdiction) << c.numbers;
        EXPECT_EQ(a.region, c.region) << c.numbers;
        EXPECT_GE(a.straight, c.minMiles) << c.numbers;
        EXPECT_LE(a.straight, c.maxMiles) << c.numbers;
        // The two mileages may differ by a thirtieth plus 2: at 3000 straight miles, by 102. The
        // larger is always the minuend, because an unsigned difference below zero would wrap to a
        // huge value.
        EXPECT_LE(a.tariff > a.straight ? a.tariff - a.straight : a.straight - a.tariff,
                  a.straight / 30 + 2)
            << c.numbers;
    }
    char out[TORVIK_INFO_TEXT_SIZE];
    // Each pointer is tested alone, with the other one valid.
    EXPECT_EQ(Torvik_GetInfo(nullptr, out, 1, 1), -300);
    EXPECT_EQ(Torvik_GetInfo("2012001234 12125551234", nullptr, 1, 1), -300);
}

// With kind 3 the country name supplies the region: an unknown name gives -1 with status 0, an
// empty one falls back to the state index 28. Even Mexico City gets jurisdiction 1 here, since the
// name does not affect the classification.
TEST(GenerateInfo, BareNumbers) {
    const struct {
        const char* number;
        int kind;
        int interstate;
        const char* country;
        int status;
        const char* text;
    } cases[] = {
        {"201200", 1, 0, nullptr, 0, "0 0 1 2 28"},
        {"2012001234", 1, 1, nullptr, 0, "0 0 4 5 28"},
        {"201200", 3, 0, "mexico city", 0, "0 0 21 1 156"},
        {"201200", 3, 0, "United Kingdom", 0, "0 0 21 1 252"},
        {"201200", 3, 0, "Atlantis", 0, "0 0 21 1 -1"},
        {"201200", 3, 0, "", 0, "0 0 21 1 28"},
        {"907222", 1, 1, nullptr, 0, "0 0 4 5 67"},
        {"201200", 99, 0, nullptr, -300, ""},
        {"20120", 1, 0, nullptr, -300, ""},
        {"", 1, 0, nullptr, -300, ""},
        {"1201200", 1, 0, nullptr, -305, ""},  // used unchanged: no leading 1 dropped
        {"999000", 1, 0, nullptr, -305, ""},
        {"787722", 1, 0, nullptr, -330, ""},
        {"416203", 1, 0, nullptr, -330, ""},
    };
    for (const auto& c : cases) {
        // Starts empty, so the failing rows can expect an empty text as proof that nothing was
        // written.
        char out[TORVIK_INFO_TEXT_SIZE] = "";
        EXPECT_EQ(Torvik_GenerateInfo(c.number, out, 1, c.kind, c.interstate, c.country), c.status)
            << c.number;
        EXPECT_STREQ(out, c.text) << c.number;
    }
    // A null number is refused even when the output pointer is null as well.
    EXPECT_EQ(Torvik_GenerateInfo(nullptr, nullptr, 1, 1, 0, nullptr), -300);
}

}  // namespace
