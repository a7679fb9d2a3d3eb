/*
 * Passes money formatting, cents and parsing to the order code, converting only the string types.
 */
#include "tarvexcore/money.h"

#include "tarvexorder/money.h"

namespace tarvex {

QString MoneyText(double dollars) {
    return QLatin1Char('$') + QString::fromStdString(order::MoneyDigits(dollars));
}

long long MoneyCents(double dollars) {
    return order::MoneyCents(dollars);
}

double MoneyValue(const QString& text) {
    // The view borrows the text's UTF-16 data, which outlives this call.
    return order::MoneyValue(std::u16string_view(QStringView(text).utf16(), size_t(text.size())));
}

}  // namespace tarvex
