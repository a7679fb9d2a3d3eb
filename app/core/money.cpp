#include "tarvexcore/money.h"

#include "tarvexorder/money.h"
#include "tarvexshared/numbertext.h"

namespace tarvex {

QString MoneyText(double dollars) {
    return QLatin1Char('$') + QString::fromStdString(order::MoneyDigits(dollars));
}

long long MoneyCents(double dollars) {
    return order::MoneyCents(dollars);
}

double MoneyValue(const QString& text) {
    return LeadingDouble(text.startsWith(QLatin1Char('$')) ? text.mid(1) : text);
}

}  // namespace tarvex
