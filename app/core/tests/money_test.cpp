// Money as the screens show it and read it back.

#include "tarvexcore/money.h"

#include <gtest/gtest.h>
#include <orbly/datafolder.h>
#include <orbly/invoice.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <set>

#include "tarvexcore/reportsdata.h"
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
    // The reading takes the number after the "$" and ignores what follows it; the lists'
    // money cells read alike (an exponent among them).
    const struct {
        const char* text;
        double dollars;
    } read[] = {{"$8.00 (estimated)", 8.0},
                {"7.25", 7.25},
                {"", 0.0},
                {"$", 0.0},
                {"$-0.75", -0.75},
                {"$+3.5", 3.5},
                {"$.5", 0.5},
                {"$5.", 5.0},
                {"$1.5e2 a month", 150.0},
                {"$2e", 2.0},
                {"$--1", 0.0},
                {"$ 5", 0.0},
                {"$1e999", 1.7976931348623157e308},
                {"$1e-999", 0.0},
                {"$x9", 0.0}};
    for (const auto& r : read) EXPECT_DOUBLE_EQ(MoneyValue(QString(r.text)), r.dollars) << r.text;
}

// The one money rule: an exact half cent of the decimal amount meant rounds away from zero
// in the text, the cents and the ranking alike (the C library's "%.2f" would give 9.12,
// Qt's 9.13), also where the binary value lies a hair under it (0.155, 1.005, 5.555).
TEST(Money, HalfCentsRoundAlikeInTextCentsAndRanking) {
    const struct {
        double dollars;
        const char* text;
        long long cents;
    } cases[] = {{9.125, "$9.13", 913},
                 {9.135, "$9.14", 914},
                 {0.155, "$0.16", 16},
                 {0.625, "$0.63", 63},
                 {5.555, "$5.56", 556},
                 {2.655, "$2.66", 266},
                 {5.555 - 2.655, "$2.90", 290},
                 {0.1 + 0.2 + 0.005, "$0.31", 31},
                 {0.00499, "$0.00", 0},
                 {0.004995, "$0.00", 0},
                 {0.004167 * 120, "$0.50", 50},
                 {0.125, "$0.13", 13},
                 {0.375, "$0.38", 38},
                 {2.5, "$2.50", 250},
                 {0.005, "$0.01", 1},
                 {1.005, "$1.01", 101},
                 {2.675, "$2.68", 268},
                 {-5.555, "$-5.56", -556},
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

namespace {

// Every price of the tariff tables, in millionths of a dollar (the tables give at most six
// decimals), read from their text.
std::set<long long> TariffPrices() {
    std::set<long long> prices;
    const QRegularExpression price(QStringLiteral("(?<![\\w.])(\\d+)\\.(\\d{1,6})(?![\\w.])"));
    for (const QString& name : QDir(QStringLiteral(TARVEX_TARIFF_DIR))
                                   .entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(QStringLiteral(TARVEX_TARIFF_DIR "/") + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            const QString code = line.section(QLatin1Char('#'), 0, 0);
            for (auto m = price.globalMatch(code); m.hasNext();) {
                const auto found = m.next();
                const QString decimals = found.captured(2).leftJustified(6, QLatin1Char('0'));
                const long long millionths =
                    found.captured(1).toLongLong() * 1000000 + decimals.toLongLong();
                if (millionths > 0) prices.insert(millionths);
            }
        }
    }
    return prices;
}

}  // namespace

// Each price of the tariff tables times each count of units up to 300 whose exact amount
// ends in a half cent: the amount as a rating works it out (the first unit and the rest,
// the count times the price, or unit by unit) shows the decimal amount rounded half away
// from zero, alike on the screens and their chart scales (MoneyText), on paper (which
// prints those texts), in the ranking and the dialer's panels (the cents of the one rule),
// and after the file has kept the amount.
TEST(Money, HalfCentAmountsOfEveryTariffPriceShowAlikeEverywhere) {
    const std::set<long long> prices = TariffPrices();
    ASSERT_GT(prices.size(), 100u);
    ASSERT_EQ(prices.count(155000), 1u);  // $0.155, whose binary value lies under it
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OrblySetDataFolder(folder.path());
    reports::ReportRow row;
    const reports::ReportGraph spendings =
        reports::BuildReportGraph(reports::TotalSpendings, QStringLiteral("Spendings"), row);
    ASSERT_TRUE(spendings.leftText);
    CTarvexCallDetailHandler calls;
    QStringList expectedTexts;
    int halves = 0;
    for (const long long millionths : prices) {
        const double price = static_cast<double>(millionths) / 1e6;
        for (int units = 1; units <= 300; ++units) {
            if (millionths * units % 10000 != 5000) continue;
            ++halves;
            const long long cents = (millionths * units + 5000) / 10000;
            const QString text = QString::asprintf("$%lld.%02lld", cents / 100, cents % 100);
            double oneByOne = 0.0;
            for (int i = 0; i < units; ++i) oneByOne += price;
            for (const double amount : {price + price * (units - 1), price * units, oneByOne}) {
                ASSERT_EQ(MoneyText(amount), text) << price << " x " << units;
                ASSERT_EQ(MoneyCents(amount), cents) << price << " x " << units;
                ASSERT_EQ(order::RankedCents(amount), cents) << price << " x " << units;
                ASSERT_EQ(QLatin1Char('$') + QString::fromStdString(order::MoneyDigits(amount)),
                          text);
                ASSERT_EQ(spendings.leftText(amount), text + QLatin1Char(' '));
            }
            CTarvexCallDetail call;
            call.SetAmount(price * units);
            calls.Add(call);
            expectedTexts.append(text);
        }
    }
    EXPECT_GT(halves, 1000);
    CTarvexInvoice invoice;
    invoice.SetName(QStringLiteral("Half cents"));
    invoice.SetGeneratedCallDetailHandler(calls);
    CTarvexInvoiceHandler invoices;
    invoices.Add(invoice);
    ASSERT_EQ(invoices.Save(), 0);
    CTarvexInvoiceHandler loaded;
    QList<unsigned> failed;
    ASSERT_EQ(loaded.Load(failed), 1);
    const CTarvexCallDetailHandler back = loaded.GetAt(0).GetGeneratedCallDetailHandler();
    ASSERT_EQ(back.GetSize(), expectedTexts.size());
    for (int i = 0; i < back.GetSize(); ++i)
        ASSERT_EQ(MoneyText(back.GetAt(i).GetAmount()), expectedTexts[i]);
    OrblySetDataFolder(QString());
}
