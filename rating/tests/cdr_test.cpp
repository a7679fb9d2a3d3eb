/*
 * Checks how call records are filled, displayed, copied, moved and refused, against a fixture
 * whose fake both supplies lookup answers and remembers what it was asked. A test typically fills
 * a CTarvexCdr through SetInfo or MakeCall, then compares the return code, the record text from
 * GetBuffer, the display text and the last query. Zero means success and the refusals are negative
 * codes. What a test writes into the fake stays in force until it is written again, so loops that
 * depend on it set it before the call.
 */
#include "pomelor/cdr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "cdrimpl.h"
#include "fakebackend.h"
#include "pomelor/service.h"

namespace {

using CdrTest = FakeWorld;

// Turns a refused GetBuffer into the word "invalid", so a comparison with a record line fails
// visibly instead of reading whatever the array holds.
std::string Buffer(CTarvexCdr& cdr) {
    char out[128] = {0};
    return cdr.GetBuffer(out) == 0 ? std::string(out) : std::string("invalid");
}

TEST_F(CdrTest, NewRecordIsNotValid) {
    CTarvexCdr cdr;
    // Preset so that the check below can tell an untouched output argument from one that was
    // cleared on failure.
    std::string plan = "unchanged";
    char out[128];
    EXPECT_EQ(cdr.IsValid(), 0);
    EXPECT_EQ(cdr.GetUserPlanNum(), -264);
    EXPECT_EQ(cdr.GetUserPlan(plan), -264);
    EXPECT_EQ(plan, "unchanged");
    EXPECT_EQ(cdr.GetBuffer(out), -264);
    CallRecord record;
    EXPECT_EQ(cdr.GetImpl()->FillCallRecord(record), -264);
    EXPECT_EQ(cdr.GetOcpFormat(), "");
    EXPECT_EQ(cdr.IsInternational(), 0);
}

TEST_F(CdrTest, DomesticCallBuildsEngineInput) {
    CTarvexCdr cdr;
    ASSERT_EQ(MakeCall(cdr, "Alpha Basic"), 0);
    EXPECT_EQ(cdr.IsValid(), 1);
    EXPECT_EQ(fake.lastQuery, "2012001234 12125551234");
    EXPECT_EQ(fake.lastCustomer, 1);
    EXPECT_EQ(fake.lastKind, 1);
    // The text starts with rate class 4, the two tariff numbers 2500 and 2600, time 1015 for
    // 10:15, date 305 for March 5, the two-digit year 98 and region 31. FillCallRecord below gives
    // the same date and time as numbers, but the year in full.
    EXPECT_EQ(Buffer(cdr), "4 2500 2600 1015 305 98 31 60 60 120");
    CallRecord r;
    ASSERT_EQ(cdr.GetImpl()->FillCallRecord(r), 0);
    EXPECT_EQ(r.year, 1998);
    EXPECT_EQ(r.date, 305);
    EXPECT_EQ(r.time, 1015);
    EXPECT_EQ(r.region, 31);
    EXPECT_EQ(cdr.GetUserPlanNum(), 1);
}

TEST_F(CdrTest, DateFieldsAreCheckedInOrder) {
    struct Case {
        unsigned year, month, day, hour, minute;
        int pm;
        int expected;
        int hour24;
    };
    // The first four rows cover the 12-hour clock: 12 with pm 0 becomes hour 0, 12 with pm 1 stays
    // 12, and 1 with pm 1 becomes 13. The others break a single field, except the last, where
    // month, day, hour and minute are all out of range and the month's code must win.
    const Case cases[] = {
        {98, 3, 5, 12, 30, 0, 0, 0},      {98, 3, 5, 12, 30, 1, 0, 12},
        {98, 3, 5, 1, 30, 1, 0, 13},      {98, 3, 5, 11, 59, 0, 0, 11},
        {98, 0, 5, 1, 0, 0, -257, 0},     {98, 13, 5, 1, 0, 0, -257, 0},
        {98, 3, 0, 1, 0, 0, -258, 0},     {98, 3, 32, 1, 0, 0, -258, 0},
        {98, 3, 5, 0, 0, 0, -259, 0},     {98, 3, 5, 13, 0, 0, -259, 0},
        {98, 3, 5, 1, 60, 0, -260, 0},    {10000, 3, 5, 1, 0, 0, -256, 0},
        {98, 13, 32, 13, 60, 0, -257, 0},
    };
    for (const Case& c : cases) {
        CTarvexCdr cdr;
        const int result = cdr.SetInfo(60, 'R', "Alpha Basic", c.year, c.month, c.day, c.hour,
                                       c.minute, c.pm, "2012001234", "12125551234", 1);
        EXPECT_EQ(result, c.expected) << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
        if (result == 0) {
            EXPECT_EQ(cdr.GetDate().GetHour(), c.hour24);
        }
    }
}

TEST_F(CdrTest, TwoDigitYearsUseOnePivot) {
    // The pivot lies between 49 and 50: 49 becomes 2049 and 50 becomes 1950, while a year given
    // with four digits passes through unchanged.
    const std::pair<unsigned, int> cases[] = {{97, 1997}, {98, 1998}, {99, 1999},  {0, 2000},
                                              {49, 2049}, {50, 1950}, {1998, 1998}};
    for (const auto& [year, expected] : cases) {
        CTarvexCdr cdr;
        ASSERT_EQ(MakeCall(cdr, "Alpha Basic", 60, year), 0) << year;
        EXPECT_EQ(cdr.GetDate().GetYear(), expected) << year;
        EXPECT_EQ(cdr.IsValid(), 1);
    }
}

TEST_F(CdrTest, CustomerLetterMustBeUpperCaseROrB) {
    CTarvexCdr cdr;
    // Lower case is refused with -263 rather than folded to upper case. The same record then
    // accepts 'B', so the refusal leaves it usable.
    EXPECT_EQ(cdr.SetInfo(60, 'r', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), "2012001234",
                          "12125551234", 1),
              -263);
    EXPECT_EQ(cdr.SetInfo(60, 'B', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), "2012001234",
                          "12125551234", 1),
              0);
    EXPECT_EQ(fake.lastCustomer, 2);
}

TEST_F(CdrTest, DisplayTextOfDomesticNumbers) {
    // The first row drops the dial-around prefix 1010288 and then the leading 1. Six digits are
    // enough for a call: 201200 gives the area code and exchange, and XXXX stands in for the four
    // digits that were not given.
    const std::pair<const char*, const char*> cases[] = {
        {"101028812012001234", "-1-(201)-200-1234"},
        {"2012001234", "-1-(201)-200-1234"},
        {"201200", "-1-(201)-200-XXXX"},
        {"1201200", "-1-(201)-200-XXXX"},
        {"12125551234", "-1-(212)-555-1234"},
    };
    for (const auto& [to, display] : cases) {
        CTarvexCdr cdr;
        ASSERT_EQ(
            cdr.SetInfo(60, 'R', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), "2125551234", to, 1),
            0)
            << to;
        EXPECT_EQ(cdr.GetOcpFormat(), display) << to;
        EXPECT_EQ(cdr.IsInternational(), 0);
    }
}

TEST_F(CdrTest, ShortOrOddNumbersAreRefusedWithoutHarm) {
    // These texts end before a usable number or country does, and the calling number is empty as
    // well. Both values of the domestic flag are tried, since each reads the text in its own way;
    // only a negative result is required, not a particular code.
    for (const char* to : {"", "1", "10", "101", "1012", "20", "=", "France="}) {
        for (int domestic : {0, 1}) {
            CTarvexCdr cdr;
            const int result =
                cdr.SetInfo(60, 'R', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), "", to, domestic);
            EXPECT_LT(result, 0) << to;
            EXPECT_EQ(cdr.IsValid(), 0);
        }
    }
}

TEST_F(CdrTest, NumbersWithWhiteSpaceInsideAreRefused) {
    struct Case {
        const char* from;
        const char* to;
        int domestic;
        int expected;
        const char* display;
    };
    const Case cases[] = {
        {"2012001234 3125551234", "12125551234", 1, -300, ""},
        {"2012001234", "1 212 555 1234", 1, -300, ""},
        {"2012001234", "12125551234\t9", 1, -300, ""},
        {"2012001234", "France=011 33 1234567", 0, -300, ""},
        // white space around a number is no part of it; a country name may hold blanks
        {" 2012001234\t", " 12125551234 ", 1, 0, "-1-(212)-555-1234"},
        {"2012001234", "United Kingdom= 011441234567 ", 0, 0, "-011-(44)-1234567"},
    };
    for (const Case& c : cases) {
        CTarvexCdr cdr;
        // A marker that no lookup would produce: if it survives the call, the number was refused
        // before the geography was asked.
        fake.lastQuery = "none";
        EXPECT_EQ(cdr.SetInfo(60, 'R', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), c.from, c.to,
                              c.domestic),
                  c.expected)
            << c.from << " / " << c.to;
        EXPECT_EQ(cdr.GetOcpFormat(), c.display) << c.to;
        if (c.expected != 0) {
            EXPECT_EQ(fake.lastQuery, "none") << "nothing is looked up";
        }
    }
    CTarvexCdr cdr;
    // The overload that takes a single number and a call kind must apply the same rule, so a blank
    // inside a six-digit text gives -300 too.
    EXPECT_EQ(cdr.SetInfo(60, 'R', "Alpha Basic", 98, 3, 5, 10, 15, 0, "201 200", 1, ""), -300);
}

TEST_F(CdrTest, InternationalCallFormsDisplayAndQuery) {
    struct Case {
        const char* to;
        const char* display;
    };
    // 011331234567 splits into 011, country code 33 and the rest, 1234567. A country without a
    // number shows eight X's, while 0113 has nothing left after the prefix and so shows an empty
    // last part.
    const Case cases[] = {
        {"France", "-011-(33)-XXXXXXXX"},
        {"France=011331234567", "-011-(33)-1234567"},
        {"France=1010288011331234567", "-011-(33)-1234567"},
        {"france=0113", "-011-(33)-"},
    };
    for (const Case& c : cases) {
        CTarvexCdr cdr;
        ASSERT_EQ(
            cdr.SetInfo(60, 'R', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), "2012001234", c.to, 0),
            0)
            << c.to;
        EXPECT_EQ(cdr.GetOcpFormat(), c.display);
        // The query is the same for all the rows, even for the one with no digits, so the lookup
        // goes by the country and not by the number that was dialled.
        EXPECT_EQ(fake.lastQuery, "2012001234 011331234");
        EXPECT_EQ(fake.lastKind, 3);
        EXPECT_EQ(cdr.IsInternational(), 1);
    }
}

TEST_F(CdrTest, UnknownPlacesAreReportedByEnd) {
    struct Case {
        const char* from;
        const char* to;
        int domestic;
        int expected;
    };
    // When both ends are unknown the code is -1002; otherwise -1003 names the calling end and
    // -1004 the called end. The rows with Atlantis show that countries follow the same scheme as
    // domestic numbers.
    const Case cases[] = {
        {"9995551234", "9995551234", 1, -1002},         {"9995551234", "12125551234", 1, -1003},
        {"2012001234", "9995551234", 1, -1004},         {"9995551234", "Atlantis", 0, -1002},
        {"2012001234", "Atlantis=011991234", 0, -1004},
    };
    for (const Case& c : cases) {
        CTarvexCdr cdr;
        EXPECT_EQ(cdr.SetInfo(60, 'R', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), c.from, c.to,
                              c.domestic),
                  c.expected)
            << c.from << " " << c.to;
    }
}

TEST_F(CdrTest, GeographyCodesAreMapped) {
    // The first four statuses are translated into codes of the record's own, and the last three
    // come back unchanged. Both ways of describing a call are checked, because each must translate
    // alike.
    const std::pair<int, int> cases[] = {{-335, -1007}, {-330, -1006}, {-325, -1008}, {-310, -1005},
                                         {-305, -305},  {-300, -300},  {-320, -320}};
    for (const auto& [status, expected] : cases) {
        fake.infoStatus = status;
        CTarvexCdr cdr;
        EXPECT_EQ(MakeCall(cdr, "Alpha Basic"), expected);
        EXPECT_EQ(cdr.SetInfo(60, 'R', "Alpha Basic", 98, 3, 5, 10, 15, 0, "201200", 1, ""),
                  expected);
    }
}

TEST_F(CdrTest, PlanNameIsLookedUpWithoutRegardToCase) {
    CTarvexCdr cdr;
    EXPECT_EQ(MakeCall(cdr, "No Such Plan"), -1010);
    EXPECT_EQ(cdr.IsValid(), 0);
    // The record that has just refused an unknown plan is filled again. GetUserPlan then returns
    // the name exactly as it was passed in, lower case included.
    ASSERT_EQ(MakeCall(cdr, "gamma saver"), 0);
    std::string plan;
    EXPECT_EQ(cdr.GetUserPlan(plan), 0);
    EXPECT_EQ(plan, "gamma saver");
    EXPECT_EQ(cdr.GetUserPlanNum(), 5);
}

// Three calls fail for different reasons: an unknown plan, an unreadable information line and an
// unknown called number. No check stands between them, so a partial change made by any one would
// show up in the comparisons at the end.
TEST_F(CdrTest, FailedSetInfoLeavesTheRecordAsItWas) {
    CTarvexCdr cdr;
    ASSERT_EQ(cdr.SetInfo(60, 'R', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), "2012001234",
                          "France=011331234567", 0),
              0);
    const std::string before = Buffer(cdr);
    const CTime date = cdr.GetDate();

    // Readable, but different from the line behind the first call, so values stored before the
    // plan was checked would alter the record text.
    fake.infoLine = "1 2 9 5 7";  // a different call...
    EXPECT_EQ(cdr.SetInfo(300, 'B', "No Such Plan", CTime(1997, 1, 2, 3, 4, 0), "2125551234",
                          "12012001234", 1),
              -1010);  // ...whose plan is unknown
    fake.infoLine = "garbled";
    EXPECT_EQ(cdr.SetInfo(300, 'B', "Beta Basic", CTime(1997, 1, 2, 3, 4, 0), "2125551234",
                          "12012001234", 1),
              -261);
    fake.infoLine = "1 2 9 5 7";
    EXPECT_EQ(cdr.SetInfo(300, 'R', "Beta Basic", CTime(1997, 1, 2, 3, 4, 0), "2125551234",
                          "9995551234", 1),
              -1004);

    EXPECT_EQ(Buffer(cdr), before);
    EXPECT_EQ(cdr.GetOcpFormat(), "-011-(33)-1234567");
    EXPECT_EQ(cdr.GetDate(), date);
    std::string plan;
    cdr.GetUserPlan(plan);
    EXPECT_EQ(plan, "Alpha Basic");
}

// Here the call is described by one number and a kind from 1 to 3. Kinds 1 and 2 differ in the
// interstate flag, 1 against 0, and kind 3 is the one that uses the country.
TEST_F(CdrTest, CallDescribedByItsKind) {
    CTarvexCdr cdr;
    ASSERT_EQ(cdr.SetInfo(60, 'R', "Alpha Basic", 98, 3, 5, 10, 15, 0, "201200", 1, "France"), 0);
    EXPECT_EQ(fake.lastQuery, "201200");
    EXPECT_EQ(fake.lastKind, 1);
    EXPECT_EQ(fake.lastInterstate, 1);
    // "France" was passed, but a kind 1 call must not hand the country on to the lookup.
    EXPECT_EQ(fake.lastCountry, "(none)");
    EXPECT_EQ(cdr.IsValid(), 1);
    EXPECT_EQ(cdr.GetOcpFormat(), "");
    EXPECT_EQ(cdr.IsInternational(), 0);

    ASSERT_EQ(cdr.SetInfo(60, 'B', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), "201200", 2, ""), 0);
    EXPECT_EQ(fake.lastInterstate, 0);
    EXPECT_EQ(fake.lastCustomer, 2);
    ASSERT_EQ(
        cdr.SetInfo(60, 'R', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), "201200", 3, "France"), 0);
    EXPECT_EQ(fake.lastKind, 3);
    EXPECT_EQ(fake.lastCountry, "France");

    // The values just outside the accepted range on either side.
    for (int type : {0, 4}) {
        EXPECT_EQ(
            cdr.SetInfo(60, 'R', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), "201200", type, ""),
            -267);
    }
    EXPECT_EQ(cdr.SetInfo(60, 'x', "Alpha Basic", 98, 3, 5, 10, 15, 0, "201200", 1, ""), -263);
    EXPECT_EQ(cdr.SetInfo(60, 'R', "Alpha Basic", 98, 3, 5, 13, 15, 0, "201200", 1, ""), -259);
    EXPECT_EQ(cdr.SetInfo(60, 'R', "Nope", 98, 3, 5, 10, 15, 0, "201200", 1, ""), -1010);
}

TEST_F(CdrTest, EverySetInfoResetsWhatItDoesNotSet) {
    CTarvexCdr cdr;
    ASSERT_EQ(cdr.SetInfo(60, 'R', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0), "2012001234",
                          "France=011331234567", 0),
              0);
    ASSERT_EQ(cdr.SetInfo(60, 'R', "Alpha Basic", 98, 3, 5, 10, 15, 0, "201200", 1, ""), 0);
    EXPECT_EQ(cdr.GetOcpFormat(), "");  // no number: the earlier international one is gone
    EXPECT_EQ(cdr.IsInternational(), 0);
}

TEST_F(CdrTest, TimesOfAnyYearOrMonthAreDefined) {
    // Months outside 1 to 12 carry into the year: month 15 of 1998 is March 1999, and month -1 is
    // November 1997, because month 0 is December 1997.
    EXPECT_EQ(CTime(1998, 15, 1, 0, 0, 0), CTime(1999, 3, 1, 0, 0, 0));
    EXPECT_EQ(CTime(1998, -1, 1, 0, 0, 0), CTime(1997, 11, 1, 0, 0, 0));
    // Years too far out to represent give time 0. Adding the month carry must not overflow an int
    // on the way, which is what INT_MAX in both fields tries.
    EXPECT_EQ(CTime(INT_MIN, 1, 1, 0, 0, 0).GetTime(), 0);
    EXPECT_EQ(CTime(INT_MAX, INT_MAX, 1, 0, 0, 0).GetTime(), 0);
    const int extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 13, INT_MAX - 1, INT_MAX};
    // All 49 pairs are tried. Whatever the input, the month must come out between 1 and 12, and
    // GetYear must agree with GetParts.
    for (int year : extremes)
        for (int month : extremes) {
            const CTime t(year, month, 1, 0, 0, 0);
            const CTime::Parts parts = t.GetParts();
            EXPECT_TRUE(parts.month >= 1 && parts.month <= 12) << year << " " << month;
            EXPECT_EQ(t.GetYear(), parts.year);
        }
    EXPECT_EQ(CTime(INT64_MAX).GetParts().month, 1);  // no local time: the empty fields
}

TEST_F(CdrTest, SettersOfDateDurationAndPlan) {
    CTarvexCdr cdr;
    ASSERT_EQ(MakeCall(cdr, "Alpha Basic"), 0);
    EXPECT_EQ(cdr.SetDate(CTime()), -255);
    EXPECT_EQ(cdr.SetDate(CTime(), 1, 2), -255);
    // The hour and minute arguments replace those of the date, and the seconds drop to 0: 9:30:15
    // becomes 22:05:00.
    ASSERT_EQ(cdr.SetDate(CTime(1997, 7, 4, 9, 30, 15), 22, 5), 0);
    EXPECT_EQ(cdr.GetDate(), CTime(1997, 7, 4, 22, 5, 0));
    EXPECT_EQ(cdr.SetDuration(0), -266);
    // The new date shows as 2205 704 97. The rest of the text is as it was before, so the refused
    // duration of 0 changed nothing.
    EXPECT_EQ(Buffer(cdr), "4 2500 2600 2205 704 97 31 60 60 120");
    EXPECT_EQ(cdr.SetDuration(61), 0);

    // An unknown name leaves the earlier plan in force, which only the plan number can show here,
    // as no result is looked at.
    cdr.SetPlanName("No Such Plan");
    EXPECT_EQ(cdr.GetUserPlanNum(), 1);
    cdr.SetPlanName("beta basic");
    EXPECT_EQ(cdr.GetUserPlanNum(), 2);
    std::string plan;
    cdr.GetUserPlan(plan);
    EXPECT_EQ(plan, "beta basic");
}

TEST_F(CdrTest, CopiesAreIndependentValues) {
    CTarvexCdr original;
    ASSERT_EQ(MakeCall(original, "Alpha Basic"), 0);
    CTarvexCdr copy(original);
    CTarvexCdr assigned;
    assigned = original;
    const CTarvexCdr& self = assigned;  // a self-assignment that no compiler warns about
    // Self-assignment would lose the call if the old contents were released before the source was
    // copied; the record text below proves that they survive.
    assigned = self;
    // Changed only after both copies exist, so a copy that shared its data with the original would
    // show a different record text.
    original.SetDuration(999);
    for (CTarvexCdr* cdr : {&copy, &assigned}) {
        EXPECT_EQ(Buffer(*cdr), "4 2500 2600 1015 305 98 31 60 60 120");
        EXPECT_EQ(cdr->GetOcpFormat(), "-1-(212)-555-1234");
    }
}

// A move hands the call over; what was moved from is an empty record again, usable as new,
// and an emptied list takes records again. A move assignment leaves nothing of the target's
// old call or records behind in what was moved from.
TEST_F(CdrTest, MovesHandOverAndLeaveEmptyRecords) {
    CTarvexCdr original;
    ASSERT_EQ(MakeCall(original, "Alpha Basic"), 0);
    // Made a copy rather than left empty, so that the move assignment below has an old call to get
    // rid of.
    CTarvexCdr assigned(original);
    CTarvexCdr moved(std::move(original));
    assigned = std::move(moved);
    EXPECT_EQ(Buffer(assigned), "4 2500 2600 1015 305 98 31 60 60 120");
    for (CTarvexCdr* empty : {&original, &moved}) {
        EXPECT_EQ(empty->IsValid(), 0);  // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(empty->GetOcpFormat(), "");
        // Copying an emptied record must work as well, and give another empty one.
        EXPECT_EQ(CTarvexCdr(*empty).IsValid(), 0);
        ASSERT_EQ(MakeCall(*empty, "Alpha Basic"), 0);
        EXPECT_EQ(Buffer(*empty), Buffer(assigned));
    }

    CTarvexCdrHandler list;
    for (int i = 0; i < 40; ++i) list.Add(assigned);  // grows several times
    CTarvexCdrHandler taken(std::move(list));
    EXPECT_EQ(taken.GetSize(), 40);
    EXPECT_EQ(Buffer(taken[39]), Buffer(assigned));
    EXPECT_EQ(list.GetSize(), 0);  // NOLINT(bugprone-use-after-move)
    list.Add(assigned);
    CTarvexCdrHandler other;
    other.Add(assigned);
    // The target held one record, so a plain swap would leave 1 in taken; the size of 0 below
    // rules that out.
    other = std::move(taken);
    EXPECT_EQ(other.GetSize(), 40);
    EXPECT_EQ(taken.GetSize(), 0);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(list.GetSize(), 1);
}

TEST_F(CdrTest, ErrorTexts) {
    CTarvexCdr cdr;
    // Code -267, which SetInfo returns for a bad call kind, reads the same as the unlisted -1, so
    // callers must tell the two apart by number.
    const std::pair<int, const char*> cases[] = {
        {-255, "Illegal Date"},          {-256, "Illegal Year"},
        {-257, "Illegal Month"},         {-258, "Illegal Day"},
        {-259, "Illegal Hour"},          {-260, "Illegal Minutes"},
        {-261, "Torvik: GetInfo error"}, {-262, "GetGuiPlan error"},
        {-263, "Illegal ResBusInd"},     {-264, "Trying to use uninitialized Cdr object"},
        {-266, "Illegal Duration"},      {-267, "Unknown error"},
        {-1, "Unknown error"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(cdr.GetError(code), text) << code;
}

// The geography's call-information line is read as sscanf reads "%lu %lu %d %u %d",
// whether it is one as the geography writes it or not.
TEST_F(CdrTest, InformationLineReadAsScanfReadsIt) {
    // The lines try what sscanf tolerates and what it does not: trailing words, leading or
    // repeated blanks, tabs and signs are read, while a missing fifth number or a lone minus is
    // not.
    const char* lines[] = {"2500 2600 4 5 31",
                           "0 0 21 1 -156",
                           "1 2 9 5 7 and more",
                           " 12 3 4 5 6",
                           "12  3 4 5 6",
                           "1234567890 1 4 5 31",
                           "1 1 4 5 999999999",
                           "1 1 4 5 1234567890",
                           "-5 1 4 5 31",
                           "+1 2 4 5 3",
                           "1 2 4 5",
                           "1 2 4 5 -",
                           "1 2 4 5 --3",
                           "1\t2 4 5 3",
                           "4294967296 1 4 5 3"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        unsigned long straight = 0, tariff = 0;
        int rateClass = 0, region = 0;
        unsigned jurisdiction = 0;
        // sscanf itself decides whether a line is readable, so the expected results are not
        // written out by hand. It must fill all five fields: "1 2 4 5" gives 4 and is therefore
        // expected to end in -261.
        const bool read = std::sscanf(line, "%lu %lu %d %u %d", &straight, &tariff, &rateClass,
                                      &jurisdiction, &region) == 5;
        fake.infoLine = line;
        CTarvexCdr cdr;
        const int status = cdr.SetInfo(300, 'R', "Alpha Basic", CTime(1998, 3, 5, 10, 0, 0),
                                       "2012001234", "12125551234", 1);
        EXPECT_EQ(status, read ? 0 : -261);
        if (!read || status != 0) continue;
        char expected[128];
        // The record puts the rate class first, although the line has it third. The casts keep the
        // low 32 bits, so with a 64-bit unsigned long 4294967296 becomes 0, and the region is
        // printed unsigned, so -156 becomes 4294967140.
        std::snprintf(expected, sizeof expected, "%d %lu %lu %d %d %d %u ", rateClass,
                      static_cast<unsigned long>(static_cast<std::uint32_t>(straight)),
                      static_cast<unsigned long>(static_cast<std::uint32_t>(tariff)), 1000, 305, 98,
                      static_cast<unsigned>(region));
        // Only the part that comes from the line and the date is compared. The blank that ends the
        // expected text makes the region match as a whole, so 31 would not pass for 310.
        EXPECT_EQ(Buffer(cdr).substr(0, std::strlen(expected)), expected);
    }
}

}  // namespace
