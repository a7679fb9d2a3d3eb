/*
 * Keeps the year, month and day lists of an invoice date in step and finds list rows from typed
 * keys. Refresh fills the lists, takes over a stored date and fits months and days to the year and
 * month selected. Step and Select only move an index, so Refresh has to follow them before the day
 * list and Date can be relied on. The month index counts from m_firstMonth, since the first rate
 * year's list starts with February.
 */
#include "tarvexcore/wizarddates.h"

#include <QLocale>

namespace tarvex {

QString MonthName(int month) {
    // The English names of the C locale: "January" ... "December".
    return month >= 1 && month <= 12 ? QLocale::c().monthName(month, QLocale::LongFormat)
                                     : QString();
}

// Expects a month from 1 to 12. The plain four-year leap rule holds from 1901 to 2099. Up to July
// the odd months have 31 days, from August on the even ones.
int DaysInMonth(int month, int year) {
    if (month == 2) return year % 4 == 0 ? 29 : 28;
    if (month <= 7) return month % 2 == 1 ? 31 : 30;
    return month % 2 == 0 ? 31 : 30;
}

// Returns the row to select, or -1 for no match. The search wraps round and looks at each row
// once.
int TypeAheadRow(const QStringList& items, int current, const QString& typed) {
    const int count = static_cast<int>(items.size());
    if (count == 0 || typed.isEmpty()) return -1;
    const auto matches = [](const QString& item, const QString& text) {
        if (item.startsWith(text, Qt::CaseInsensitive)) return true;
        // Lets "5" find "05". The last character is never skipped, so an item "00" can still be
        // matched by "0".
        qsizetype zeros = 0;
        while (zeros + 1 < item.size() && item[zeros] == QLatin1Char('0')) ++zeros;
        return zeros > 0 && QStringView(item).mid(zeros).startsWith(text, Qt::CaseInsensitive);
    };
    const auto search = [&](int from, const QString& text) {
        for (int step = 0; step < count; ++step) {
            const int row = (from + step) % count;
            if (matches(items[row], text)) return row;
        }
        return -1;
    };
    const int start = current < 0 ? 0 : current;
    // A single key starts after the current row, so that pressing it again moves on: from January
    // "J" goes to June, then July, then January. Longer text starts at the current row, which
    // stays selected while it still matches.
    if (typed.size() == 1) return search(current < 0 ? 0 : (start + 1) % count, typed);
    if (const int row = search(start, typed); row >= 0) return row;
    // The same key pressed quickly arrives as "JJ". The full text is tried first, so "11" still
    // finds item 11; only when that fails does it count as a repeated single key.
    if (typed.count(typed.front()) == typed.size())
        return search((start + 1) % count, typed.left(1));
    return -1;
}

// Works from year to month to day, as each list depends on the selections before it. A stored part
// is used once and then set to 0; the accepted text is what is selected afterwards, even if the
// stored value was not in the list. Returns true when the month shown differs from the one shown
// before, and false on the first fill.
bool InvoiceDateLists::Refresh(const QDate& today, const QList<unsigned>& rateYears,
                               StoredDate& stored, QString* acceptedYear, QString* acceptedMonth,
                               QString* acceptedDay) {
    // 1. Years.
    if (m_years.isEmpty()) {
        for (unsigned y : rateYears) m_years.append(QString::number(y));
        const int current = static_cast<int>(m_years.indexOf(QString::number(today.year())));
        const bool later = !rateYears.isEmpty() && today.year() > int(rateYears.first());
        // Today's year is chosen if it is listed and later than the first rate year, otherwise the
        // first row.
        m_year = m_years.isEmpty() ? -1 : (later && current >= 0 ? current : 0);
    }
    if (stored.year != 0) {
        const int i = static_cast<int>(m_years.indexOf(QString::number(stored.year)));
        if (i >= 0) m_year = i;
        if (acceptedYear) *acceptedYear = Text(Year);
        stored.year = 0;
    }
    // Without any year the stored month and day are not used up and wait for a later call.
    if (m_year < 0) return false;

    // 2. Months: February on in the first rate year, else January on.
    const int shownBefore = m_month >= 0 ? m_firstMonth + m_month : 0;
    const int firstMonth = m_year == 0 ? 2 : 1;
    // The size tells which start the list was built for: 11 rows from February, 12 from January.
    if (!m_months.isEmpty() && m_months.size() != 13 - firstMonth) {
        m_months.clear();  // the shown month (shownBefore) is kept
        m_month = -1;
    }
    if (m_months.isEmpty()) {
        m_firstMonth = firstMonth;
        for (int m = firstMonth; m <= 12; ++m) m_months.append(MonthName(m));
        // With January shown and the first rate year chosen, wanted is 1 and m_firstMonth 2, so
        // February is selected and the result is true. March would become row 3 - 2 = 1.
        const int wanted = shownBefore != 0 ? shownBefore : today.month();
        // A month the list lacks (January in the first rate year): the first listed.
        m_month = wanted >= m_firstMonth ? wanted - m_firstMonth : 0;
    }
    if (stored.month != 0) {
        if (stored.month >= m_firstMonth && stored.month <= 12)
            m_month = stored.month - m_firstMonth;
        if (acceptedMonth) *acceptedMonth = Text(Month);
        stored.month = 0;
    }
    // Read after the stored month is applied, because the number of days depends on it.
    const int shownMonth = m_firstMonth + m_month;

    // 3, 4. Days.
    const int days = DaysInMonth(shownMonth, m_years[m_year].toInt());
    // A day count of 0 marks the first fill, which starts at today. Later the selected day is kept
    // but cut to the month: the 31st becomes the 30th in April and stays the 30th when May is
    // chosen next.
    int day = m_dayCount == 0 ? today.day() : m_day + 1;
    if (day > days) day = days;
    m_dayCount = days;
    m_day = day - 1;
    if (stored.day != 0) {
        if (stored.day >= 1 && stored.day <= days) m_day = stored.day - 1;
        if (acceptedDay) *acceptedDay = Text(Day);
        stored.day = 0;
    }
    return shownBefore != 0 && shownBefore != shownMonth;
}

void InvoiceDateLists::Step(List list, int delta) {
    const int count = static_cast<int>(Items(list).size());
    if (count == 0) return;
    int& index = list == Year ? m_year : list == Month ? m_month : m_day;
    // A delta of zero or less moves down the list and a positive one moves up, wrapping at both
    // ends.
    index = delta < 1 ? (index + 1) % count : (index - 1 + count) % count;
}

bool InvoiceDateLists::Select(List list, const QString& text) {
    const int i = static_cast<int>(Items(list).indexOf(text));
    if (i < 0) return false;
    (list == Year ? m_year : list == Month ? m_month : m_day) = i;
    return true;
}

QStringList InvoiceDateLists::Items(List list) const {
    if (list == Year) return m_years;
    if (list == Month) return m_months;
    // The days are not stored but made from m_dayCount, as "01", "02" and so on, so Select needs
    // the two-digit form.
    QStringList days;
    for (int d = 1; d <= m_dayCount; ++d)
        days.append(QStringLiteral("%1").arg(d, 2, 10, QChar('0')));
    return days;
}

int InvoiceDateLists::Selected(List list) const {
    return list == Year ? m_year : list == Month ? m_month : m_day;
}

QString InvoiceDateLists::Text(List list) const {
    const QStringList items = Items(list);
    const int i = Selected(list);
    return i >= 0 && i < items.size() ? items[i] : QString();
}

// Invalid while a list has no selection, and also when the day does not exist in the month, such
// as the 31st just after a step to April, until Refresh cuts it.
QDate InvoiceDateLists::Date() const {
    if (m_year < 0 || m_month < 0 || m_day < 0) return QDate();
    return QDate(m_years[m_year].toInt(), m_firstMonth + m_month, m_day + 1);
}

}  // namespace tarvex
