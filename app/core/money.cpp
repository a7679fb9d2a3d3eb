#include "tarvexcore/money.h"

#include "tarvexshared/numbertext.h"

namespace tarvex {

QString MoneyText(double dollars) {
    return QString::asprintf("$%0.02lf", dollars);
}

double MoneyValue(const QString& text) {
    return LeadingDouble(text.startsWith(QLatin1Char('$')) ? text.mid(1) : text);
}

}  // namespace tarvex
