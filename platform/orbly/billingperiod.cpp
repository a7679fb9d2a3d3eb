#include <orbly/billingperiod.h>
#include <orbly/invoice.h>

int BillingExpandYear(int year) {
    if (year >= 100 || year <= -100) return year;
    const int r = year % 100;
    return r < 50 ? 2000 + r : 1900 + r;
}

namespace {

// The as-of date of an invoice, or a null date when it has none.
QDate AsOfDate(const CTarvexInvoice& invoice) {
    return invoice.GetDateAsOf();
}

// Days from `date` up to the as-of date (positive when the date lies before it).
// false when a month or day is 0 or the parts make no date.
bool DaysBefore(const CTarvexInvoice& invoice, int month, int day, int year, qint64& n,
                bool& zeroPart) {
    int asMonth = 0, asDay = 0, asYear = 0;
    invoice.GetDateAsOf(asMonth, asDay, asYear);
    zeroPart = asMonth == 0 || asDay == 0 || month == 0 || day == 0;
    if (zeroPart) return false;
    const QDate asOf = AsOfDate(invoice);
    const QDate date(BillingExpandYear(year), month, day);
    if (!asOf.isValid() || !date.isValid()) return false;
    n = date.daysTo(asOf);
    return true;
}

}  // namespace

int DaysInBillingPeriod(int asOfMonth, int asOfDay, int asOfYear) {
    if (asOfMonth == 0 || asOfDay == 0) return 0;
    const QDate asOf(BillingExpandYear(asOfYear), asOfMonth, asOfDay);
    if (!asOf.isValid()) return 0;
    const int year = asOf.year();
    int days = 0;
    // Walk back one calendar day at a time while the day still belongs to the
    // month that ends the day before the as-of date.
    for (QDate d = asOf.addDays(-1);; d = d.addDays(-1)) {
        const bool sameMonth = d.year() == year && d.month() == asOfMonth && d.day() < asOfDay;
        const bool monthBefore =
            asOfMonth > 1 ? d.year() == year && d.month() == asOfMonth - 1 && d.day() >= asOfDay
                          : d.year() == year - 1 && d.month() == 12 && d.day() >= asOfDay;
        if (!sameMonth && !monthBefore) return days;
        ++days;
    }
}

int DaysInBillingPeriod(const CTarvexInvoice& invoice) {
    const QDate asOf = AsOfDate(invoice);
    return asOf.isValid() ? DaysInBillingPeriod(asOf.month(), asOf.day(), asOf.year()) : 0;
}

int DayIndexInPeriod(const CTarvexInvoice& invoice, int days, int month, int day, int year) {
    qint64 n = 0;
    bool zeroPart = false;
    if (!DaysBefore(invoice, month, day, year, n, zeroPart)) return zeroPart ? -2 : -1;
    return n >= 0 && n <= days ? static_cast<int>(days - n) : -1;
}

int WeekdayInPeriod(const CTarvexInvoice& invoice, int days, int month, int day, int year) {
    qint64 n = 0;
    bool zeroPart = false;
    if (!DaysBefore(invoice, month, day, year, n, zeroPart) || n > days) return -1;
    return QDate(BillingExpandYear(year), month, day).dayOfWeek() % 7;  // Qt: 7 is Sunday
}

int CountWeekdayInPeriod(const QDate& origin, int days, int weekday) {
    if (!origin.isValid() || weekday < 1 || weekday > 7) return 0;
    // The first day back from the origin with that weekday, s days before it;
    // the weekday then falls on days s, s + 7, ... up to `days`.
    for (int s = 1; s <= days && s <= 7; ++s)
        if (origin.addDays(-s).dayOfWeek() % 7 + 1 == weekday) return (days - s) / 7 + 1;
    return 0;
}

int CountWeekdayInPeriod(const QDateTime& origin, int days, int weekday) {
    return CountWeekdayInPeriod(origin.toLocalTime().date(), days, weekday);
}
