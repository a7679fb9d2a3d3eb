// What-If's rules without the screen: which result lines show, the fills of the date,
// time and duration, the duration's spin, the savings tip and the texts' filler.

#include "tarvexcore/whatiflines.h"

#include <gtest/gtest.h>

#include "formatstrings.h"

using namespace tarvex;
using namespace tarvex::whatif;

namespace {

TEST(WhatIfLines, ChosenByTheThreeCosts) {
    // Lines: databaseError, user, dialAround, best, planIsBest (, userNoRate).
    const struct {
        const char* name;
        double user, dialAround, best;
        // With the plan unknown, a failed user cost is expected: the costs -1, 0.8, 0.9 then give
        // no userNoRate line, though they do when the plan is known.
        bool unknown;
        Lines lines;
    } cases[] = {
        {"all three failed", -1.0, -1.0, -1.0, false, Lines{true}},
        {"all three failed, plan unknown", -1.0, -1.0, -1.0, true, Lines{true}},
        {"both cheaper", 1.0, 0.8, 0.9, false, Lines{false, true, true, true, false}},
        {"user cheapest", 0.5, 0.8, 0.9, false, Lines{false, true, false, false, true}},
        {"equal costs save nothing", 0.8, 0.8, 0.8, false, Lines{false, true, false, false, true}},
        {"only dial-around cheaper", 1.0, 0.8, 1.2, false, Lines{false, true, true, false, false}},
        {"only best plan cheaper", 1.0, 1.2, 0.8, false, Lines{false, true, false, true, false}},
        {"user failed: his plan has no rate for the call", -1.0, 0.8, 0.9, false,
         Lines{false, false, true, true, false, true}},
        {"user and best failed", -1.0, 0.8, -1.0, false,
         Lines{false, false, true, false, false, true}},
        {"dial-around and best failed", 1.0, -1.0, -1.0, false,
         Lines{false, true, false, false, true}},
        {"plan unknown shows both", -1.0, 0.8, 0.9, true, Lines{false, false, true, true, false}},
        {"plan unknown never shows a user line", 0.5, 0.8, 0.9, true,
         Lines{false, false, true, true, false}},
        {"free calls", 0.0, 0.0, 0.0, false, Lines{false, true, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is a plain true or false that prints neither side, so the trace above is
        // what names the failing row.
        EXPECT_TRUE(ChooseLines(c.user, c.dialAround, c.best, c.unknown) == c.lines);
    }
}

TEST(WhatIfLines, FillsTheDateTimeAndDuration) {
    // This day tests two edges at once: 1998 has no 29 February, and hour 0 must read as 12 AM.
    const QDateTime leapDay(QDate(2028, 2, 29), QTime(0, 5));
    const QDateTime noon(QDate(2028, 5, 31), QTime(12, 40));
    const QDateTime evening(QDate(2028, 5, 31), QTime(23, 7));
    // The date: empty parts from the clock, always the rated year 98, a day the month
    // lacks in 1998 cut to its last day.
    EXPECT_EQ(FillDate("", leapDay), QString("02/28/98"));
    // Zeros count as empty parts, just like missing text.
    EXPECT_EQ(FillDate("00/00/00", leapDay), QString("02/28/98"));
    EXPECT_EQ(FillDate("4//98", noon), QString("04/30/98"));
    // A typed year is overwritten as well: 97 becomes 98.
    EXPECT_EQ(FillDate("7/4/97", noon), QString("07/04/98"));
    EXPECT_EQ(FillDate("/9/98", noon), QString("05/09/98"));
    // The time: 12 AM and 12 PM, the minute from the clock only when empty.
    EXPECT_EQ(FillTime("", leapDay).text, QString("12:05"));
    EXPECT_EQ(FillTime("", leapDay).amPm, QString("AM"));
    EXPECT_EQ(FillTime(":", noon).text, QString("12:40"));
    EXPECT_EQ(FillTime(":", noon).amPm, QString("PM"));
    // Hour 0 counts as empty, so 23 comes from the clock and reads as 11 PM, while the typed
    // minute 5 stays and is padded to 05.
    EXPECT_EQ(FillTime("0:5", evening).text, QString("11:05"));
    EXPECT_EQ(FillTime("0:5", evening).amPm, QString("PM"));
    EXPECT_EQ(FillTime("3:", evening).text, QString("03:07"));
    // A typed hour brings no AM or PM with it, so this part comes back empty.
    EXPECT_EQ(FillTime("3:", evening).amPm, QString());
    EXPECT_EQ(FillTime("9:00", evening).text, QString("09:00"));
    // The duration.
    EXPECT_EQ(FillDuration(""), QString("5"));
    // A duration of zero is treated like an empty one and gets the default of 5.
    EXPECT_EQ(FillDuration("0.0"), QString("5"));
    EXPECT_EQ(FillDuration("2.5"), QString("2.5"));
}

TEST(WhatIfLines, SpinsTheDurationByHalfMinutes) {
    EXPECT_EQ(SpinDuration("", 1), QString("0.5"));
    // Half a minute is the floor: 0.5 - 0.5 would give 0.
    EXPECT_EQ(SpinDuration("0.5", -1), QString("0.5"));
    EXPECT_EQ(SpinDuration("3", -1), QString("2.5"));
    EXPECT_EQ(SpinDuration("3", 1), QString("3.5"));
    // The step would reach 9999.2 and is held at the upper limit of 9999.
    EXPECT_EQ(SpinDuration("9998.7", 1), QString("9999.0"));
    EXPECT_EQ(SpinDuration("9999", 1), QString("9999.0"));
}

TEST(WhatIfLines, SavingsTipAndTheTextsFiller) {
    EXPECT_EQ(SavingsTip("$1.00", "$0.70"), QString("Save $0.30, 30%"));
    // The percentage is cut, not rounded: 2.22 of 3.33 is 66.67%.
    EXPECT_EQ(SavingsTip("$3.33", "$1.11"), QString("Save $2.22, 66%"));
    // As a double, 0.29 * 100 comes out just under 29, so cutting it to whole cents would lose
    // one.
    EXPECT_EQ(SavingsTip("$0.29", "$0.00"), QString("Save $0.29, 100%"));
    EXPECT_EQ(SavingsTip("$0.00", "$0.00"), QString("Save $0.00, 0%"));  // no division by 0
    EXPECT_EQ(SavingsTip("", "$0.50"), QString());
    EXPECT_EQ(FormatStrings("%s and %s, 100%%", {"a", "b"}), QString("a and b, 100%"));
    // Each conversion takes the next text as it stands, whatever its type or precision, and %%
    // takes none.
    EXPECT_EQ(FormatStrings("%s: %d of %u at %.2f%%, %f", {"a", "1", "2", "0.50", "3"}),
              QString("a: 1 of 2 at 0.50%, 3"));
    EXPECT_EQ(FormatStrings("%s and %s", {"a"}), QString("a and "));  // too few arguments
}

}  // namespace
