#pragma once
// The three one-line date lists of the invoice wizard's Basic Setup page (year, month,
// day of the "as of" date) without their windows: what each list holds, which item it
// shows, and how the up and down arrows step through them.
//
//   InvoiceDateLists lists;
//   lists.Refresh(clock.Now().date(), document.GetYears(), stored);   // at start
//   lists.Step(InvoiceDateLists::Month, -1);                           // an arrow
//   lists.Refresh(today, years, stored);
//
// The year list holds the rate years. The month list holds February to December in the
// first rate year and January to December in any other; the day list the days of the
// shown month (February 29 in years divisible by 4).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex {

QString MonthName(int month);  // "January" ... "December"; empty outside 1..12
int DaysInMonth(int month, int year);

// A date the page was given (the invoice's own as-of date): each part is consumed by
// the refresh that first selects it and set back to 0 (0 = not given). The texts
// selected for given parts are remembered as accepted.
struct StoredDate {
    int month = 0;
    int day = 0;
    int year = 0;
};

// Type-ahead in a date list: the row that `typed` (the keys typed since the search began)
// shows, or -1 when no item matches. An item matches when it starts with the typed text,
// case aside, or its number does ("5" finds "05"). A search that begins (one key) looks
// from the row after `current` on; a longer one from `current` on, and when it repeats one
// key ("aa") and nothing matches the whole of it, it steps to the next item of that key.
// Both wrap at the end.
int TypeAheadRow(const QStringList& items, int current, const QString& typed);

class InvoiceDateLists {
public:
    enum List { Year, Month, Day };

    // Fills and selects as the page does at start and after every step. Answers true
    // when the shown month changed (the page's month handler then runs). Accepted
    // texts of consumed stored parts are written to the out texts given.
    bool Refresh(const QDate& today, const QList<unsigned>& rateYears, StoredDate& stored,
                 QString* acceptedYear = nullptr, QString* acceptedMonth = nullptr,
                 QString* acceptedDay = nullptr);
    // An arrow of a list: to the next item when delta is below 1, else to the previous,
    // wrapping at both ends.
    void Step(List list, int delta);
    // Shows the item with this text; false when the list has none.
    bool Select(List list, const QString& text);

    QStringList Items(List list) const;
    int Selected(List list) const;
    QString Text(List list) const;
    // The shown date (month by name, day = index + 1, year = the number shown); null
    // while a list is empty.
    QDate Date() const;

private:
    QStringList m_years;
    QStringList m_months;
    int m_firstMonth = 1;  // month of the month list's item 0
    int m_dayCount = 0;
    int m_year = -1;
    int m_month = -1;
    int m_day = -1;
};

}  // namespace tarvex
