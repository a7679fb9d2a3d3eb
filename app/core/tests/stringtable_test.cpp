// The core reads its own texts: the string table is compiled into TarvexCore.

#include "tarvexcore/stringtable.h"

#include <gtest/gtest.h>

#include "tarvexcore/textformats.h"

using namespace tarvex;

TEST(StringTable, TheCoreReadsItsOwnTexts) {
    EXPECT_EQ(LoadString(61212), QString(" Don't know"));
    EXPECT_EQ(LoadString(61390), QString("Sorry currently Tarvex!Ovra does not contain the "
                                         "information on how to change to this plan."));
    EXPECT_EQ(LoadToolTip(1000), QString("Return to main menu"));
    EXPECT_TRUE(LoadString(1).isEmpty());              // no such text
    EXPECT_EQ(ProgramName(), QString("Tarvex!Ovra"));  // the template's first field alone
}

// The accessors written from formats.txt fill the compiled-in printf-style texts.
TEST(StringTable, AccessorsFillTheirTexts) {
    EXPECT_EQ(texts::NotRanked(4), QString("(4 not ranked)"));
    EXPECT_EQ(texts::PlanLeftOut("Excel Basic", 12),
              QString("Excel Basic: no rate for 12 of the calls"));
    EXPECT_TRUE(texts::HowToChange("Dime", "Excel", "1-800", "Dime")
                    .startsWith("If you want to change your plan to \"Dime\", you can call Excel "
                                "at\n1-800.  Tell them you want to subscribe to their \"Dime\""));
}
