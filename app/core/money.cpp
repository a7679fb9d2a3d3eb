#include "tarvexcore/money.h"

#include <algorithm>
#include <cmath>

#include "tarvexshared/numbertext.h"

namespace tarvex {

QString MoneyText(double dollars) {
    return QString::asprintf("$%0.02lf", dollars);
}

long long MoneyCents(double dollars) {
    if (!std::isfinite(dollars)) return 0;
    const QString shown = MoneyText(std::clamp(dollars, -1e12, 1e12));
    const bool negative = shown.startsWith(QLatin1String("$-"));
    long long cents = 0;
    for (const QChar c : shown)
        if (c.isDigit()) cents = cents * 10 + c.digitValue();
    return negative ? -cents : cents;
}

double MoneyValue(const QString& text) {
    return LeadingDouble(text.startsWith(QLatin1Char('$')) ? text.mid(1) : text);
}

}  // namespace tarvex
