// Money as the screens show it and read it back.

#include "tarvexcore/money.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tarvexorder/rankorder.h"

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

// The one money rule: an exact half cent rounds away from zero in the text, the cents and
// the ranking alike (the C library's "%.2f" would give 9.12, Qt's 9.13); an amount a
// hair under a half cent in binary stays below it.
TEST(Money, HalfCentsRoundAlikeInTextCentsAndRanking) {
    const struct {
        double dollars;
        const char* text;
        long long cents;
    } cases[] = {{9.125, "$9.13", 913},
                 {9.135, "$9.13", 913},
                 {0.125, "$0.13", 13},
                 {0.375, "$0.38", 38},
                 {2.5, "$2.50", 250},
                 {0.005, "$0.01", 1},
                 {1.005, "$1.00", 100},
                 {2.675, "$2.67", 267},
                 {1e6 + 0.125, "$1000000.13", 100000013},
                 {-9.125, "$-9.13", -913},
                 {-0.125, "$-0.13", -13},
                 {-0.001, "$-0.00", 0},
                 {0.001, "$0.00", 0},
                 {12345.625, "$12345.63", 1234563}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MoneyText(c.dollars), QString(c.text));
        EXPECT_EQ(MoneyCents(c.dollars), c.cents);
        EXPECT_EQ(order::RankedCents(c.dollars), std::max(0LL, c.cents));
    }
    // Amounts of whole 128ths of a dollar, exact in binary, an exact half cent among them
    // every 32nd: the nearest cent, a half away from zero, and the text shows those cents.
    for (long long k = -40000; k <= 40000; ++k) {
        const double dollars = double(k) / 128.0;
        const long long away = (std::llabs(k) * 50 + 32) / 64;  // |k| * 100 / 128, halves up
        const long long cents = MoneyCents(dollars);
        EXPECT_EQ(cents, k < 0 ? -away : away) << dollars;
        const QString digits = QString::asprintf("%lld.%02lld", away / 100, away % 100);
        EXPECT_EQ(MoneyText(dollars), (k < 0 ? "$-" : "$") + digits) << dollars;
    }
}
