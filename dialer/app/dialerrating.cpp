#include "app/dialerrating.h"

namespace calderin {

QDateTime RatingTimeFor(const QDateTime& start) {
    const QDate date = start.date();
    if (date.year() == 1997 || date.year() == 1998) return start;
    // The same month and day in 1998 (29 February: the 28th), then the nearest
    // day of that year with the call's weekday.
    const QDate same(1998, date.month(),
                     qMin(date.day(), QDate(1998, date.month(), 1).daysInMonth()));
    int shift = (date.dayOfWeek() - same.dayOfWeek() + 7) % 7;  // 0..6 days later
    if (shift > 3) shift -= 7;                                  // -3..3: the nearest
    QDate rated = same.addDays(shift);
    if (rated.year() != 1998) rated = rated.addDays(rated.year() < 1998 ? 7 : -7);
    return QDateTime(rated, start.time());
}

CTime ToCTime(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    return CTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

}  // namespace calderin
