/*
 * Gives a row kind its text colour, bar colour and name, and orders the sheet's cell texts. The
 * colours pass through WithRank, which joins the kind's tie word to the 24 colour bits, so one
 * word serves both drawing and sorting. CompareCells picks the comparison by column and works on
 * the texts as shown, reading amounts and percentages back out of them.
 */
#include "screens/analysisview.h"

#include <grendal/layout.h>
#include <tarvexorder/rankorder.h>

#include "tarvexcore/money.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/userplan.h"

namespace tarvex::analysis {

namespace {
// The tie order of the kinds rides in the alpha byte of the colour words.
QRgb WithRank(RowKind kind, int red, int green, int blue) {
    // qRgb sets the alpha byte to 255; left unmasked, it would drown the tie order.
    return TieWord(kind) | (qRgb(red, green, blue) & 0xFFFFFFu);
}

int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

int Compare(double a, double b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// The number of a savings text, read up to its "%".
double PercentValue(const QString& text) {
    // Without a "%" the whole text is read, and text that is no number counts as 0: "12.5%" gives
    // 12.5, an empty cell 0.0.
    const int percent = static_cast<int>(text.indexOf('%'));
    bool ok = false;
    const double value = (percent < 0 ? text : text.left(percent)).trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

}  // namespace

QRgb TextColour(RowKind kind) {
    switch (kind) {
        case YourPlan:
            return WithRank(kind, 0, 0, 194);
        case BetterPlan:
            return WithRank(kind, 0, 128, 0);
        case Plain:
            return WithRank(kind, 0, 0, 0);
        default:
            return WithRank(kind, 239, 0, 0);
    }
}

QRgb BarColour(RowKind kind) {
    switch (kind) {
        case YourPlan:
            return WithRank(kind, 101, 123, 255);
        case BetterPlan:
            return WithRank(kind, 153, 255, 102);
        case Plain:
            return WithRank(kind, 192, 192, 192);
        default:
            return WithRank(kind, 255, 101, 101);
    }
}

QList<unsigned> ColourOrder() {
    return {qRgb(0, 128, 0),     qRgb(153, 255, 102), qRgb(0, 0, 194),
            qRgb(101, 123, 255), qRgb(239, 0, 0),     qRgb(255, 101, 101)};
}

QString KindName(RowKind kind) {
    switch (kind) {
        case YourPlan:
            return QStringLiteral("Your Plan");
        case BetterPlan:
            return QStringLiteral("Better Plan");
        case Plain:
            return QString();
        default:
            return QStringLiteral("Costly");
    }
}

bool IsUnknownPlan(const QString& plan) {
    return tarvex::IsUnknownPlan(plan, LoadString(kDontKnowPlan));
}

int CompareCells(const QString& a, const QString& b, int column) {
    if (column == 0) return Sign(grendal::CompareBytes(a, b));
    if (column >= 1 && column <= 3) return order::CompareAmounts(MoneyValue(a), MoneyValue(b));
    // The minus turns the order round: "20%" against "5%" compares as 1 and returns -1, so the
    // larger saving comes first.
    return -Compare(PercentValue(a), PercentValue(b));
}

}  // namespace tarvex::analysis
