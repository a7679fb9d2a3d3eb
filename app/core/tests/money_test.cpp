// Money as the screens show it and read it back.

#include "tarvexcore/money.h"

#include <gtest/gtest.h>

using namespace tarvex;

TEST(Money, ShownWithTwoDecimalsAndReadBack) {
    const struct {
        double dollars;
        const char* text;
    } cases[] = {{0.0, "$0.00"},
                 {2.25, "$2.25"},
                 {12.5, "$12.50"},
                 {1234.567, "$1234.57"},
                 {-1.5, "$-1.50"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MoneyText(c.dollars), QString(c.text));
        EXPECT_NEAR(MoneyValue(QString(c.text)), c.dollars, 0.005);
    }
    // The reading takes the number after the "$" and ignores what follows it.
    EXPECT_DOUBLE_EQ(MoneyValue("$8.00 (estimated)"), 8.0);
    EXPECT_DOUBLE_EQ(MoneyValue("7.25"), 7.25);
    EXPECT_DOUBLE_EQ(MoneyValue(""), 0.0);
}
