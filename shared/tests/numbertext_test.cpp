// The reader of numbers typed into fields: a table of texts with the whole and the decimal
// reading of each, and the same readings under a user locale with a decimal comma.
#include "tarvexshared/numbertext.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>

namespace {

// Checks LeadingInt and LeadingDouble against one table of texts, each row holding the expected
// whole and decimal reading. ExpectRows walks the table, and both tests call it: one under the
// locale as it is, one under German settings, so that a reading that follows the user's locale
// would show up as a difference between them.
struct Row {
    const char* what;
    QString text;
    int whole;       // LeadingInt
    double decimal;  // LeadingDouble
};

// Reading stops at the first character that does not fit, and a text with no number at its start
// gives 0. Values out of range stop at the limit: 99999999999 reads as INT_MAX, and 400 nines as
// DBL_MAX.
const Row kRows[] = {
    {"empty", QString(), 0, 0.0},
    {"digits", QStringLiteral("42"), 42, 42.0},
    {"leading blanks", QStringLiteral(" \t\n\v\f\r42"), 42, 42.0},
    {"blank inside ends the number", QStringLiteral("4 2"), 4, 4.0},
    {"plus sign", QStringLiteral("+7"), 7, 7.0},
    {"minus sign", QStringLiteral("  -7.25"), -7, -7.25},
    {"sign after blanks only once", QStringLiteral("--7"), 0, 0.0},
    {"blank after the sign", QStringLiteral("- 7"), 0, 0.0},
    {"point first", QStringLiteral(".5"), 0, 0.5},
    {"point last", QStringLiteral("5."), 5, 5.0},
    {"point alone", QStringLiteral("."), 0, 0.0},
    {"signed point first", QStringLiteral("-.5"), 0, -0.5},
    {"second point ends the number", QStringLiteral("1.2.3"), 1, 1.2},
    {"letters after", QStringLiteral("12abc"), 12, 12.0},
    {"letters only", QStringLiteral("abc"), 0, 0.0},
    {"no exponent", QStringLiteral("1e3"), 1, 1.0},
    {"decimal comma", QStringLiteral("2,5"), 2, 2.0},
    {"dollar sign first", QStringLiteral("$3.10"), 0, 0.0},
    {"largest int", QStringLiteral("2147483647"), INT_MAX, 2147483647.0},
    {"smallest int", QStringLiteral("-2147483648"), INT_MIN, -2147483648.0},
    {"beyond int", QStringLiteral("99999999999"), INT_MAX, 99999999999.0},
    {"beyond int, negative", QStringLiteral("-99999999999"), INT_MIN, -99999999999.0},
    {"beyond double", QString(400, QLatin1Char('9')), INT_MAX, DBL_MAX},
    {"beyond double, negative", QLatin1Char('-') + QString(400, QLatin1Char('9')), INT_MIN,
     -DBL_MAX},
    {"below the smallest double", QStringLiteral("0.") + QString(400, QLatin1Char('0')) + '1', 0,
     0.0},
    {"no-break space is no blank", QStringLiteral("\u00a042"), 0, 0.0},
    {"Arabic-Indic digits", QStringLiteral("\u0661\u0662"), 0, 0.0},
    {"fullwidth digits", QStringLiteral("\uff11\uff12"), 0, 0.0},
    {"ASCII digits then others", QStringLiteral("7\u0662"), 7, 7.0},
};

void ExpectRows() {
    for (const Row& row : kRows) {
        // Names the row in a failure message, since all rows share the same lines.
        SCOPED_TRACE(row.what);
        EXPECT_EQ(tarvex::LeadingInt(row.text), row.whole);
        const double decimal = tarvex::LeadingDouble(row.text);
        // Needed beside the comparison below, which allows a few steps of rounding and would take
        // infinity for DBL_MAX.
        EXPECT_TRUE(std::isfinite(decimal));
        EXPECT_DOUBLE_EQ(decimal, row.decimal);
    }
}

TEST(NumberTextTest, LeadingNumbers) {
    ExpectRows();
}

TEST(NumberTextTest, UserLocaleWithDecimalCommaChangesNothing) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Returns null and changes nothing where the locale is missing; the rows then run under the Qt
    // default alone. Both settings belong to the whole process, so they are put back for later
    // tests.
    const char* const cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // if installed
    ExpectRows();
    if (cLocale) std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(before);
}

}  // namespace
