/*
 * Turns recorded calls into the texts of a call list and typed entries back into calls, for three
 * fill styles: rough estimate, typical day and all calls. Texts lose detail (seconds, century), so
 * an edit is compared with the texts that were shown and only a real difference is written to the
 * call. Condensing folds calls that share a key into one row with a count and an average duration;
 * the sample day functions keep the calls of one date of the billing period. The last part decides
 * what leaving the screen does, with the questions put through a callback.
 */
#include "tarvexcore/callrows.h"

#include <orbly/billingperiod.h>

#include <QHash>
#include <QTime>
#include <cmath>
#include <cstdio>
#include <limits>

#include "tarvexcore/stringtable.h"
#include "tarvexshared/numbertext.h"

namespace tarvex {

namespace {

constexpr unsigned kNoCallsTitle = 61460;      // "No calls Entered"
constexpr unsigned kNoCallsText = 61461;       // "You didn't enter any calls, ..."
constexpr unsigned kMissingKindTitle = 61462;  // "Calls weren't entered"
constexpr unsigned kMissingKindText = 61463;   // "You didn't enter any %1 calls even ..."

// Both shown and compared: an entry is long distance only when its type text equals this one, and
// any other text is handled as international.
const QString kLongDistance = QStringLiteral("Long Distance");
const QString kInternational = QStringLiteral("International");

// Keeps only the characters 0 to 9, so brackets, dashes and the X fill of NumberText drop out and
// a shown number can be compared with a stored one.
QString Digits(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// Pads to at least two digits but cuts nothing: 7 gives "07" and 1998 would stay "1998", which is
// why DateText takes the year modulo 100 first.
QString Two(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString OneDecimal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.01lf", value);
    return QString::fromLatin1(buffer);
}

// The start of a call moved to `time` on its own date (1 January 1970 when it has none).
QDateTime AtTime(const QDateTime& start, const QTime& time) {
    const QDate date = start.isValid() ? start.date() : QDate(1970, 1, 1);
    return CallLocalTime(date, time);
}

// What a call shares with the rows it may merge into: its type and destination (number
// or country), calling number, plan, line, customer class and period of the day. Empty
// for a call of any other type, which never merges.
QString RowKey(const CTarvexCallDetail& call) {
    QString destination;
    if (call.GetCallType() == CallLongDistance)
        destination = call.GetTnTo();
    else if (call.GetCallType() == CallInternational)
        destination = call.GetCountry();
    else
        return QString();
    const QChar separator(0x1f);  // in no name, number or plan
    return QString::number(call.GetCallType()) + separator + destination + separator +
           call.GetTnFrom() + separator + call.GetUserPlan() + separator + call.GetCallName() +
           separator + QLatin1Char(call.GetBusResInd()) + separator +
           QString::number(DayPeriodOf(call.GetTime().time()));
}

}  // namespace

// ---------------------------------------------------------------- periods of a day

int DayPeriodOf(const QTime& time) {
    // A call without a valid time counts as a day call. The limits below are minutes since
    // midnight and each range leaves out its end: 5:59 is night, 6:00 day, 17:00 (1020) evening
    // and 21:00 (1260) night again.
    if (!time.isValid()) return PeriodDay;
    const int m = time.hour() * 60 + time.minute();
    if (m >= 360 && m < 1020) return PeriodDay;
    if (m >= 1020 && m < 1260) return PeriodEvening;
    return PeriodNight;
}

QString DayPeriodName(int period) {
    switch (period) {
        case PeriodEvening:
            return QStringLiteral("Evening");
        case PeriodNight:
            return QStringLiteral("Night");
        default:
            return QStringLiteral("Day");
    }
}

// The name must match exactly. 0 means no period: CallFromEntry then takes the day period, while
// ApplyEntryToCall leaves the call's time alone.
int DayPeriodFromName(const QString& name) {
    for (int period : {PeriodDay, PeriodEvening, PeriodNight})
        if (name == DayPeriodName(period)) return period;
    return 0;
}

// The time that stands for a whole period. Each must lie inside its range in DayPeriodOf (17:30 is
// minute 1050, between 1020 and 1260), or a row entered as one period would be shown as another.
QTime DayPeriodTime(int period) {
    switch (period) {
        case PeriodEvening:
            return QTime(17, 30);
        case PeriodNight:
            return QTime(23, 0);
        default:
            return QTime(10, 0);
    }
}

void DayPeriodCheckTime(int period, QString& time, bool& pm) {
    const QTime t = DayPeriodTime(period);
    // Hours 0 and 12 both show as 12, and pm tells them apart. The evening's 17:30 becomes "5:30"
    // with pm true; unlike in TimeText the hour gets no leading zero.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    time = QStringLiteral("%1:%2").arg(hour12).arg(Two(t.minute()));
    pm = t.hour() >= 12;
}

// ---------------------------------------------------------------- texts

QString CallTypeText(int callType) {
    return callType == CallInternational ? kInternational : kLongDistance;
}

QString NumberText(const QString& number) {
    const QString d = Digits(number);
    // A ten-digit number fills exactly 16 characters, so the loop below adds an X for each missing
    // digit at the end: 212555 gives "(212) 555 - XXXX". A longer number is not cut.
    QString text = QStringLiteral("(") + d.left(3) + QStringLiteral(") ") + d.mid(3, 3) +
                   QStringLiteral(" - ") + d.mid(6);
    while (text.size() < 16) text += QLatin1Char('X');
    return text;
}

QString CountryCodeText(int code) {
    return QStringLiteral("(%1) XXXXXXX").arg(code);
}

QString MinutesText(unsigned seconds) {
    // The rounded text itself is tested, because 2 seconds give 0.033 minutes and would show as
    // "0.0". They go on to the hundredths: 3.33 rounded up is 4, so the text is "0.04", or 2.4
    // seconds. Zero seconds stay "0.0".
    const QString text = OneDecimal(seconds / 60.0);
    if (seconds == 0 || LeadingDouble(text) > 0.0) return text;
    // Too short for a tenth: hundredths rounded up, at least the seconds and less than
    // 0.6 s more, so that the text reads back as the same call.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", std::ceil(seconds * 100.0 / 60.0) / 100.0);
    return QString::fromLatin1(buffer);
}

QString TimeText(const QTime& time) {
    if (!time.isValid()) return QString();
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return Two(hour12) + QLatin1Char(':') + Two(time.minute()) +
           (time.hour() >= 12 ? QStringLiteral(" PM") : QStringLiteral(" AM"));
}

// The century is lost here, and ParseDateText has to work it out again. ApplyEntryToCall therefore
// parses a date only when its text was changed.
QString DateText(const QDate& date) {
    if (!date.isValid()) return QString();
    return Two(date.month()) + QLatin1Char('/') + Two(date.day()) + QLatin1Char('/') +
           Two(date.year() % 100);
}

QTime ParseTimeText(const QString& text) {
    const QString marker = text.right(2);
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // With a marker the minute is the two characters before the blank, so it needs two digits, as
    // CompleteTimeText writes them; without one it is what follows the colon.
    const int minute =
        blank >= 2 ? LeadingInt(text.mid(blank - 2, 2)) : LeadingInt(text.mid(colon + 1));
    // The remainder turns hour 12 into 0 before PM adds 12: "12:15 AM" is 0:15, "12:15 PM" is
    // 12:15 and "05:30 PM" is 17:30. A minute out of range makes the returned time invalid.
    int hour = LeadingInt(colon >= 0 ? text.left(colon) : text) % 12;
    if (marker == QStringLiteral("PM")) hour += 12;
    return QTime(hour, minute);
}

// Expects the layout of DateText, month/day/year with two digits each: the month is read from the
// left end, the day after the first slash and the year from the right end. A day that does not
// exist, such as 02/30, gives an invalid date.
QDate ParseDateText(const QString& text) {
    const int month = LeadingInt(text.left(2));
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    const int day = LeadingInt(text.mid(slash + 1, 2));
    const int year = BillingExpandYear(LeadingInt(text.right(2)));
    return QDate(year, month, day);
}

unsigned SecondsOfMinutes(const QString& minutes) {
    // The limit of 4000000000 seconds fits an unsigned of 32 bits, so the cast loses nothing.
    return static_cast<unsigned>(LeadingDecimalTimes(minutes, 60, 4000000000u));
}

// ---------------------------------------------------------------- rows

CallRowTexts RowTextsOf(const CTarvexCallDetail& call, const RowLookups& lookups) {
    // Both lookups may be unset. An unknown country leaves the number column empty but still shows
    // its name; a long distance call without a place lookup leaves the location empty.
    // RowTextMaker::Of must give the same texts, so change the two together.
    CallRowTexts t;
    t.callType = CallTypeText(call.GetCallType());
    if (call.GetCallType() == CallInternational) {
        const int code = lookups.countryCode ? lookups.countryCode(call.GetCountry()) : -1;
        if (code >= 0) t.toNumber = CountryCodeText(code);
        t.toLocation = call.GetCountry();
    } else {
        t.toNumber = NumberText(call.GetTnTo());
        if (lookups.place) t.toLocation = lookups.place(Digits(call.GetTnTo()));
    }
    t.minutes = MinutesText(call.GetDurationSec());
    t.callsPerMonth = QString::number(call.GetEstimateNumOfCalls());
    const QDateTime start = call.GetTime();
    t.timeOfDay = DayPeriodName(DayPeriodOf(start.time()));
    t.time = TimeText(start.time());
    t.date = DateText(start.date());
    return t;
}

// Builds the texts of RowTextsOf but keeps each distinct country, number, duration, count, minute
// and date with its text, so a long list formats and looks up a repeated value once.
CallRowTexts RowTextMaker::Of(const CTarvexCallDetail& call) {
    CallRowTexts t;
    t.callType = CallTypeText(call.GetCallType());
    if (call.GetCallType() == CallInternational) {
        const QString country = call.GetCountry();
        auto found = m_countries.constFind(country);
        if (found == m_countries.cend()) {
            const int code = m_lookups.countryCode ? m_lookups.countryCode(country) : -1;
            // An unknown country is kept too, as an empty text, so that its next call does not ask
            // the lookup again.
            found = m_countries.insert(country, code >= 0 ? CountryCodeText(code) : QString());
        }
        t.toNumber = *found;
        t.toLocation = country;
    } else {
        const QString number = call.GetTnTo();
        auto found = m_numbers.constFind(number);
        if (found == m_numbers.cend()) {
            const QString place = m_lookups.place ? m_lookups.place(Digits(number)) : QString();
            found = m_numbers.insert(number, {NumberText(number), place});
        }
        t.toNumber = found->first;
        t.toLocation = found->second;
    }
    const unsigned seconds = call.GetDurationSec();
    auto minutes = m_minutes.constFind(seconds);
    if (minutes == m_minutes.cend()) minutes = m_minutes.insert(seconds, MinutesText(seconds));
    t.minutes = *minutes;
    const unsigned count = call.GetEstimateNumOfCalls();
    auto counts = m_counts.constFind(count);
    if (counts == m_counts.cend()) counts = m_counts.insert(count, QString::number(count));
    t.callsPerMonth = *counts;
    const QDateTime start = call.GetTime();
    const QTime time = start.time();
    t.timeOfDay = DayPeriodName(DayPeriodOf(time));
    // TimeText shows no seconds, so the minute of the day is enough as the key. Invalid times
    // share -1, which no real minute (0 to 1439) can equal.
    const int minute = time.isValid() ? time.hour() * 60 + time.minute() : -1;
    auto times = m_times.constFind(minute);
    if (times == m_times.cend()) times = m_times.insert(minute, TimeText(time));
    t.time = *times;
    const QDate date = start.date();
    // Invalid dates share the lowest 64-bit value as their key, far outside the Julian days of
    // real dates.
    const qint64 day = date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min();
    auto dates = m_dates.constFind(day);
    if (dates == m_dates.cend()) dates = m_dates.insert(day, DateText(date));
    t.date = *dates;
    return t;
}

// The order of the cells must match ColumnHeadings for the same fill style, since nothing but the
// position ties a cell to its heading. An unknown style gets the columns of all calls.
QStringList RowColumns(const CallRowTexts& t, int fillStyle) {
    switch (fillStyle) {
        case FillRoughEstimate:
            return {t.callType, t.toNumber, t.toLocation, t.minutes, t.callsPerMonth, t.timeOfDay};
        case FillTypicalDay:
            return {t.callType, t.toNumber, t.toLocation, t.minutes, t.time};
        default:
            return {t.callType, t.toNumber, t.toLocation, t.time, t.date, t.minutes};
    }
}

QStringList ColumnHeadings(int fillStyle) {
    switch (fillStyle) {
        case FillRoughEstimate:
            return {QStringLiteral("Call Type"),   QStringLiteral("To Number"),
                    QStringLiteral("To Location"), QStringLiteral("Avg. Duration"),
                    QStringLiteral("Calls/Month"), QStringLiteral("Time of Day")};
        case FillTypicalDay:
            return {QStringLiteral("Call Type"), QStringLiteral("To Number"),
                    QStringLiteral("To Location"), QStringLiteral("Duration"),
                    QStringLiteral("Time")};
        default:
            return {QStringLiteral("Call Type"),   QStringLiteral("To Number"),
                    QStringLiteral("To Location"), QStringLiteral("Time"),
                    QStringLiteral("Date"),        QStringLiteral("Duration")};
    }
}

// Name, calling number, plan and customer class come from the line and the rest from the entry.
// The entry is taken as it is: text that cannot be read as a date or time is not reported here.
CTarvexCallDetail CallFromEntry(const CallEntry& entry, const CTarvexPhone& line, int fillStyle) {
    CTarvexCallDetail call;
    call.SetCallName(line.GetName());
    call.SetTnFrom(line.GetNumber());
    call.SetUserPlan(line.GetPlanName());
    call.SetBusResInd(line.GetType());
    if (entry.callType == kLongDistance) {
        call.SetCallType(CallLongDistance);
        call.SetTnTo(Digits(entry.number));
    } else {
        call.SetCallType(CallInternational);
        call.SetCountry(entry.country);
    }
    call.SetDurationSec(SecondsOfMinutes(entry.minutes));
    if (fillStyle == FillRoughEstimate) {
        call.SetEstimateNumOfCalls(static_cast<unsigned>(qMax(0, LeadingInt(entry.callsPerMonth))));
        int period = DayPeriodFromName(entry.timeOfDay);
        if (period == 0) period = PeriodDay;
        // An estimate has no date of its own, so it is stored on 1 January 1970 at the time that
        // stands for its period; an unknown period name counts as day.
        call.SetTime(CallLocalTime(QDate(1970, 1, 1), DayPeriodTime(period)));
    } else {
        const QTime time =
            ParseTimeText(entry.time + (entry.pm ? QStringLiteral(" PM") : QStringLiteral(" AM")));
        call.SetTime(CallLocalTime(ParseDateText(entry.date), time));
    }
    return call;
}

// Writes only what differs from the shown texts, so that details they cannot show survive an edit
// of another field. `shown` must therefore be made from this same call before the edit.
void ApplyEntryToCall(CTarvexCallDetail& call, const CallRowTexts& shown, const CallEntry& entry,
                      int fillStyle) {
    const bool longDistance = entry.callType == kLongDistance;
    // A change of type sets the new destination and empties the old one, so the call never keeps
    // both a number and a country from before.
    if (entry.callType != shown.callType) {
        call.SetCallType(longDistance ? CallLongDistance : CallInternational);
        call.SetTnTo(longDistance ? Digits(entry.number) : QString());
        call.SetCountry(longDistance ? QString() : entry.country);
    } else if (longDistance) {
        // Compared by digits alone, so a change in the layout or the X fill is no edit.
        if (Digits(entry.number) != Digits(shown.toNumber)) call.SetTnTo(Digits(entry.number));
    } else if (entry.country != shown.toLocation) {
        call.SetCountry(entry.country);
    }
    // Untouched, the shown minutes stand for the call's exact seconds (a 61-second call
    // shows "1.0" and stays 61 s); typed, they are the duration meant ("1" or "1.0" typed
    // over it make it 60 s).
    const unsigned seconds = SecondsOfMinutes(entry.minutes);
    if (entry.minutesEdited || seconds != SecondsOfMinutes(shown.minutes))
        call.SetDurationSec(seconds);

    if (fillStyle == FillRoughEstimate) {
        const int count = qMax(0, LeadingInt(entry.callsPerMonth));
        // The count is compared as a number written out again, so "007" over a shown "7" changes
        // nothing. A negative count becomes 0, which also empties the recorded calls below.
        if (QString::number(count) != shown.callsPerMonth) {
            call.SetEstimateNumOfCalls(static_cast<unsigned>(count));
            // A row stands for no more recorded calls than its count.
            if (call.GetRecordedCalls().size() > count)
                call.SetRecordedCalls(call.GetRecordedCalls().mid(0, count));
        }
        // The exact time stays while the period does: a call at 18:42 shown as "Evening" keeps
        // 18:42, but one changed from "Day" to "Evening" moves to 17:30. An unknown name changes
        // nothing.
        const int period = DayPeriodFromName(entry.timeOfDay);
        if (period != 0 && entry.timeOfDay != shown.timeOfDay)
            call.SetTime(AtTime(call.GetTime(), DayPeriodTime(period)));
        return;
    }
    // Must have the form that TimeText writes, hour with two digits: "5:30 PM" against a shown
    // "05:30 PM" would count as a change and drop the call's seconds.
    const QString timeText =
        entry.time + (entry.pm ? QStringLiteral(" PM") : QStringLiteral(" AM"));
    const bool timeChanged = timeText != shown.time;
    // Only the all calls style shows a date column, so for a typical day the entry's date is
    // ignored and the call keeps its own.
    const bool dateChanged = fillStyle == FillAllCalls && entry.date != shown.date;
    if (!timeChanged && !dateChanged) return;
    const QDateTime start = call.GetTime();
    const QDate date = dateChanged ? ParseDateText(entry.date) : start.date();
    const QTime time = timeChanged ? ParseTimeText(timeText) : start.time();
    call.SetTime(CallLocalTime(date, time));
}

// Keeps the time of day and changes the date. A call without a valid start gets 10:00, the time
// that also stands for the day period.
void PutOnDay(CTarvexCallDetail& call, const QDate& day) {
    const QDateTime start = call.GetTime();
    call.SetTime(CallLocalTime(day, start.isValid() ? start.time() : QTime(10, 0)));
}

void StoreRows(CTarvexCallDetailHandler& working, const QString& lineName,
               QList<CTarvexCallDetail> rows) {
    // `rows` replaces everything the line had, so a call missing from it is gone. The other lines'
    // calls come first and the new rows last, whatever the order was before.
    QList<CTarvexCallDetail> calls = working.OtherThanLine(lineName).Calls();
    if (calls.isEmpty()) {  // the line alone: its rows, not copied again (a long line's are many)
        working = CTarvexCallDetailHandler(std::move(rows));
        return;
    }
    calls.reserve(calls.size() + rows.size());
    calls.append(rows);
    working = CTarvexCallDetailHandler(std::move(calls));
}

// ---------------------------------------------------------------- entry fields

QString NormalizedMinutes(const QString& text) {
    // Empty, zero or unreadable text becomes "5.0", a whole number gets its decimal ("7" gives
    // "7.0"), and a fraction such as "2.25" stays as typed, since one decimal would change it.
    const double value = LeadingDouble(text);
    if (text.isEmpty() || value == 0.0) return QStringLiteral("5.0");
    if (value == std::floor(value)) return OneDecimal(value);
    return text;
}

QString SpunMinutes(const QString& text, int delta) {
    // A positive delta lowers the value, half a minute a step: "5.0" with delta 1 gives "4.5". The
    // result stays between 0.5 and 9999.
    double value = LeadingDouble(text) - 0.5 * delta;
    if (value < 0.5) value = 0.5;
    if (value >= 9999.0) value = 9999.0;
    return OneDecimal(value);
}

QString NormalizedCallsPerMonth(const QString& text, bool longDistance) {
    if (text.isEmpty() || LeadingInt(text) == 0)
        return longDistance ? QStringLiteral("25") : QStringLiteral("10");
    return SpunCallsPerMonth(text, 0);
}

QString SpunCallsPerMonth(const QString& text, int delta) {
    // Widened before the subtraction so that a large number or delta cannot overflow an int. A
    // positive delta lowers the count here too, and a delta of 0 only brings it into range, as
    // NormalizedCallsPerMonth uses it.
    const long long value = qBound(
        kMinCallsPerMonth, static_cast<long long>(LeadingInt(text)) - delta, kMaxCallsPerMonth);
    return QString::number(value);
}

CompletedTime CompleteTimeText(const QString& text, const QDateTime& now) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    QString hour = Digits(colon >= 0 ? text.left(colon) : text);
    QString minute = colon >= 0 ? Digits(text.mid(colon + 1)) : QString();
    CompletedTime done;
    // A missing or zero hour is taken from the clock together with its AM or PM; a typed hour
    // leaves the marker to the caller. At 14:07 an empty text gives "02:07" with pm true, and "9"
    // gives "09:07".
    if (hour.isEmpty() || hour.toInt() == 0) {
        const int h = now.time().hour();
        hour = Two(h % 12 == 0 ? 12 : h % 12);
        done.setMarker = true;
        done.pm = h >= 12;
    }
    // Only a missing minute comes from the clock. A typed one is padded in front, so "9:5" becomes
    // "09:05" and "9:00" stays on the hour.
    if (minute.isEmpty()) minute = Two(now.time().minute());
    if (hour.size() < 2) hour.prepend(QLatin1Char('0'));
    if (minute.size() < 2) minute.prepend(QLatin1Char('0'));
    done.text = hour + QLatin1Char(':') + minute;
    return done;
}

// ---------------------------------------------------------------- condensing

QString RecordedCallKey(const CTarvexCallDetail& call) {
    // Identifies one recorded call by number, start to the second and duration, as in "
    // 1998-03-05T17:02:09 61" after the number. Two calls that agree in all of these have the same
    // key.
    const QDateTime start = call.GetTime();
    const QDate d = start.date();
    const QTime t = start.time();
    char text[64];
    std::snprintf(text, sizeof text, " %04d-%02d-%02dT%02d:%02d:%02d %u", d.year(), d.month(),
                  d.day(), t.hour(), t.minute(), t.second(), call.GetDurationSec());
    return call.GetTnTo() + QLatin1String(text);
}

void CondenseToEstimates(CTarvexCallDetailHandler& calls, bool keepKeys,
                         const CallProgress& progress) {
    QList<CTarvexCallDetail> rows;
    QList<QStringList> keys;  // of each row, set at the end
    rows.reserve(calls.GetSize());
    QHash<QString, qsizetype> first;  // a row's key: the row it has
    first.reserve(calls.GetSize());
    qint64 looked = 0;
    for (const CTarvexCallDetail& call : calls.Calls()) {
        // Reports before the first call and then once per step, with the number of calls already
        // done, so the last report stays below the total.
        if (progress && looked++ % kCallProgressStep == 0) progress(looked - 1, calls.GetSize());
        const QString key = RowKey(call);
        // An empty key is neither looked up nor stored, so such a call always gets a row of its
        // own.
        const auto found = key.isEmpty() ? first.cend() : first.constFind(key);
        if (found == first.cend()) {
            if (!key.isEmpty()) first.insert(key, rows.size());
            CTarvexCallDetail row = call;
            // Each incoming call counts as one, whatever count it brought along. Its first call
            // also gives the row its date and time and any other field that later calls do not
            // touch.
            row.SetEstimateNumOfCalls(1);
            rows.append(row);
            keys.append(keepKeys ? QStringList{RecordedCallKey(call)} : QStringList());
            continue;
        }
        CTarvexCallDetail& row = rows[found.value()];
        // Wide enough for seconds times count. The average is kept as whole seconds and drops its
        // fraction at each merge: 60 and 61 give 60, and 62 then gives (60 * 2 + 62) / 3 = 60, so
        // the order of the calls can matter.
        const unsigned long long n = row.GetEstimateNumOfCalls();
        row.SetDurationSec(
            static_cast<unsigned>((row.GetDurationSec() * n + call.GetDurationSec()) / (n + 1)));
        row.SetEstimateNumOfCalls(static_cast<unsigned>(n + 1));
        if (keepKeys) keys[found.value()].append(RecordedCallKey(call));
    }
    CTarvexCallDetailHandler condensed;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // `keys` runs parallel to `rows`. Without keepKeys its lists are empty, which clears any
        // recorded calls the row copied from its first call.
        rows[i].SetRecordedCalls(keys.at(i));
        condensed.Add(rows.at(i));
    }
    // Replaced only now, because the loop above still reads the old calls.
    calls = condensed;
}

// ---------------------------------------------------------------- billing period

bool IsInPeriod(const CTarvexInvoice& invoice, int days, const QDate& date) {
    if (!date.isValid()) return false;
    const int index = DayIndexInPeriod(invoice, days, date.month(), date.day(), date.year());
    return index >= 0 && index < days;
}

QList<QDate> PeriodDatesNewestFirst(const CTarvexInvoice& invoice) {
    QList<QDate> dates;
    const QDate asOf = invoice.GetDateAsOf();
    const int days = DaysInBillingPeriod(invoice);
    if (!asOf.isValid() || days <= 0) return dates;
    // The as-of date itself is not in the period: 10 March with 3 days gives 9, 8 and 7 March.
    for (int i = 1; i <= days; ++i) dates.append(asOf.addDays(-i));
    return dates;
}

QDate ShownSampleDay(const CTarvexInvoice& invoice) {
    const QDate asOf = invoice.GetDateAsOf();
    const int days = DaysInBillingPeriod(invoice);
    if (!asOf.isValid() || days <= 0) return QDate();
    int month = 0, day = 0, year = 0;
    invoice.GetSampleDayDate(month, day, year);
    const QDate sample(year, month, day);
    // A stored sample day counts only inside the current period, and one in 1970 is passed over.
    // Otherwise the newest day of the period is shown, the first one PeriodDatesNewestFirst lists.
    if (year != 1970 && IsInPeriod(invoice, days, sample)) return sample;
    return asOf.addDays(-1);
}

// Keeps the calls of that date and returns how many were dropped. An invalid day matches no call,
// so an invoice without an as-of date or period ends with none.
int ToSampleDay(CTarvexCallDetailHandler& calls, const QDate& day) {
    CTarvexCallDetailHandler kept;
    for (const CTarvexCallDetail& call : calls.Calls())
        if (call.GetTime().isValid() && call.GetTime().date() == day) kept.Add(call);
    const int left = calls.GetSize() - kept.GetSize();
    calls = kept;
    return left;
}

void ToSampleDay(const CTarvexInvoice& invoice, CTarvexCallDetailHandler& calls) {
    ToSampleDay(calls, ShownSampleDay(invoice));
}

CTarvexCallDetailHandler EnteredFromGenerated(const CTarvexInvoice& invoice) {
    // Condensing and the sample day filter both rewrite the list they get, so they work on this
    // local one. The all calls style returns it unchanged.
    CTarvexCallDetailHandler calls = invoice.GetGeneratedCallDetailHandler();
    switch (invoice.GetInvoiceType()) {
        case FillRoughEstimate:
            CondenseToEstimates(calls);
            break;
        case FillTypicalDay:
            ToSampleDay(invoice, calls);
            break;
        default:
            break;
    }
    return calls;
}

// ---------------------------------------------------------------- leaving a screen

QString MissingCallKind(double ldTotal, double intlTotal, const CTarvexCallDetailHandler& calls) {
    // A kind with a total of 0 needs no calls and starts as found. With both totals above 0 and
    // only long distance calls the result is "International"; when both kinds are missing, long
    // distance is named.
    bool ld = ldTotal == 0.0;
    bool intl = intlTotal == 0.0;
    for (const CTarvexCallDetail& call : calls.Calls()) {
        if (ld && intl) break;
        if (call.GetCallType() == CallInternational) intl = true;
        if (call.GetCallType() == CallLongDistance) ld = true;
    }
    if (!ld) return kLongDistance;
    if (!intl) return kInternational;
    return QString();
}

// `ask` must be set and returns true to go on; it is called at most once. An empty list asks about
// that alone and is saved without a build, since there is nothing to build from. An unmodified
// screen only posts.
LeaveAction DecideLeave(const CTarvexCallDetailHandler& calls, double ldTotal, double intlTotal,
                        bool modified,
                        const std::function<bool(LeaveQuestion, const QString&)>& ask) {
    if (calls.IsEmpty()) {
        if (!ask(LeaveQuestion::NoCalls, QString())) return LeaveAction::Stay;
        return modified ? LeaveAction::SaveAndPost : LeaveAction::Post;
    }
    const QString kind = MissingCallKind(ldTotal, intlTotal, calls);
    if (!kind.isEmpty() && !ask(LeaveQuestion::MissingKind, kind)) return LeaveAction::Stay;
    return modified ? LeaveAction::SaveAndBuild : LeaveAction::Post;
}

// `kind` fills the %1 of the missing kind text and is ignored for the other question, where
// DecideLeave passes an empty one.
QString LeaveQuestionText(LeaveQuestion question, const QString& kind) {
    return question == LeaveQuestion::NoCalls ? LoadString(kNoCallsText)
                                              : LoadString(kMissingKindText).arg(kind);
}

QString LeaveQuestionTitle(LeaveQuestion question) {
    return LoadString(question == LeaveQuestion::NoCalls ? kNoCallsTitle : kMissingKindTitle);
}

}  // namespace tarvex
