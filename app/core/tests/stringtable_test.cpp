// The core reads its own texts: the string table is compiled into TarvexCore.

#include "tarvexcore/stringtable.h"

#include <gtest/gtest.h>

using namespace tarvex;

TEST(StringTable, TheCoreReadsItsOwnTexts) {
    EXPECT_EQ(LoadString(61212), QString(" Don't know"));
    EXPECT_EQ(LoadString(61390), QString("Sorry currently Tarvex!Ovra does not contain the "
                                         "information on how to change to this plan."));
    EXPECT_EQ(LoadToolTip(1000), QString("Return to main menu"));
    EXPECT_TRUE(LoadString(1).isEmpty());  // no such text
}
