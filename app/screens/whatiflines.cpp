/*
 * Applies the rules of a hypothetical call's form to plain texts and numbers: it completes and
 * checks what was typed, picks the result lines to show and words their costs. Split is the common
 * base of the date and time functions, which rebuild their text from its digit parts. MaskDate may
 * leave a month or day empty while the user types; FillDate completes them, and CheckFields
 * refuses a month or day below 1. Nothing is kept here between calls: the current time, the stored
 * date and the last key come from the caller.
 */
#include "screens/whatiflines.h"

#include <pomelor/cdr.h>

#include <QDate>
#include <algorithm>
#include <cmath>

#include "jobs/checkcall.h"
#include "tarvexshared/keys.h"
#include "tarvexshared/numbertext.h"

namespace tarvex::whatif {

namespace {
bool IsDigit(QChar c) {
    // ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
    return c >= '0' && c <= '9';
}

QString TwoDigits(int value) {
    return QString::number(value).rightJustified(2, '0');
}

// An empty part stays empty, so a caller must fill it first.
QString PadOne(const QString& part) {
    return part.size() == 1 ? QLatin1Char('0') + part : part;
}

// The digit parts of a text split at its first and second separator, and the position
// code of the character at index `at`: 10, 20 or 30 for the first, second or third part
// plus that part's digits up to and including it; 0 for a separator or no character.
struct Parts {
    QString part[3];
    int code = 0;
};

// Characters other than digits are dropped. In "12/5" with at = 3 the code is 21: second part,
// first digit. The default at of -1 matches no character and leaves the code 0.
Parts Split(const QString& text, QChar separator, int at = -1) {
    Parts p;
    const int first = text.indexOf(separator);
    const int second = first < 0 ? -1 : text.indexOf(separator, first + 1);
    for (int i = 0; i < text.size(); ++i) {
        const int k = (first < 0 || i < first) ? 0 : (second < 0 || i < second) ? 1 : 2;
        if (IsDigit(text[i])) p.part[k] += text[i];
        if (i == at && i != first && i != second)
            p.code = 10 * (k + 1) + static_cast<int>(p.part[k].size());
    }
    return p;
}

bool LongMonth(int month) {
    return month == 1 || month == 3 || month == 5 || month == 7 || month == 8 || month == 10 ||
           month == 12;
}
}  // namespace

Lines ChooseLines(double user, double dialAround, double best, bool planUnknown) {
    Lines lines;
    if (user < 0 && dialAround < 0 && best < 0) {
        lines.databaseError = true;
        return lines;
    }
    // An unknown plan hides the user line even when a rate came back for it.
    lines.user = user >= 0 && !planUnknown;
    // The comparison is strict, so an equal cost shows no line. With rates 0.50, 0.30 and 0.50 the
    // user and dial-around lines show and the best line does not. Without a usable user rate there
    // is nothing to beat, and a rate of 0 or more is enough.
    lines.dialAround = dialAround >= 0 && (planUnknown || user < 0 || dialAround < user);
    lines.best = best >= 0 && (planUnknown || user < 0 || best < user);
    lines.planIsBest = lines.user && !lines.dialAround && !lines.best;
    return lines;
}

int MaskDate(MaskControl& c, QString& stored, int& key) {
    const QString shown = c.text;
    QString t = shown;
    int s = c.selStart;
    const bool deleting = key == VK_DELETE || key == VK_BACK;
    if (deleting && t.count('/') < 2) {
        t.insert(std::clamp(s, 0, static_cast<int>(t.size())), '/');
        if (key == VK_DELETE) ++s;  // the caret steps over the restored slash
    }
    // The character before the caret is taken as the one just typed; its code tells below which
    // part is at fault and which digit to take out.
    Parts parts = Split(t, '/', s - 1);
    QString& m = parts.part[0];
    QString& d = parts.part[1];
    QString& y = parts.part[2];
    const int p = parts.code;

    if (m.size() >= 3 || LeadingInt(m) >= 13) {
        if (p > 10 && p < 20) {
            // The surplus digit starts an empty day: "13" with the caret at 2 has code 12, so the
            // month keeps "1", the day becomes "3" and the text "1/3/98" with the caret at 3. If
            // the day is already filled, the digit is refused with a beep.
            if (d.isEmpty()) {
                d = m.right(1);
                s = static_cast<int>(m.size()) + 1;
            } else {
                ++c.beeps;
                --s;
            }
            m.remove(p - 11, 1);
        } else {
            m.chop(1);
        }
    }
    const int month = LeadingInt(m);
    const int day = LeadingInt(d);
    const bool dayValid =
        d.size() <= 2 && (month != 2 || day < 29) && (LongMonth(month) ? day < 32 : day < 31);
    if (!dayValid) {
        if (p > 20 && p < 30) {
            // A digit moved to an empty year only saves the beep, as the year is overwritten
            // below: "2/29" becomes "2/2/98".
            if (y.isEmpty())
                y = d.right(1);
            else
                ++c.beeps;
            d.remove(p - 21, 1);
            --s;
        } else {
            d.chop(1);
        }
    }
    if (y.size() > 2) {
        if (p > 30 && p < 40) {
            ++c.beeps;
            y.remove(p - 31, 1);
            --s;
        } else {
            y.truncate(2);
        }
    }
    // Whatever year was typed, the rated year is written.
    const QString x = m + '/' + d + '/' + TwoDigits(kRatedYear);
    // After a deletion the text is rewritten even if it is unchanged, so that the key is reset and
    // the caret placed.
    if (x == stored && x == shown && !deleting) return 0;
    key = VK_SPACE;
    stored = x;
    c.text = x;
    c.selStart = c.selEnd = std::clamp(s, 0, static_cast<int>(x.size()));
    return 1;
}

QString FillDate(const QString& text, const QDateTime& now) {
    const Parts parts = Split(text, '/');
    QString m = parts.part[0];
    QString d = parts.part[1];
    if (m.isEmpty() || LeadingInt(m) == 0) m = TwoDigits(now.date().month());
    if (d.isEmpty() || LeadingInt(d) == 0) d = TwoDigits(now.date().day());
    const int month = LeadingInt(m);
    // Other months are left for CheckFields to refuse; QDate would be invalid and give a length of
    // 0 days. Within the range, "2/31" becomes "02/28/98".
    if (month >= 1 && month <= 12) {
        const int last = QDate(1900 + kRatedYear, month, 1).daysInMonth();
        if (LeadingInt(d) > last) d = QString::number(last);
    }
    return PadOne(m) + '/' + PadOne(d) + '/' + TwoDigits(kRatedYear);
}

FilledTime FillTime(const QString& text, const QDateTime& now) {
    const Parts parts = Split(text, ':');
    QString h = parts.part[0];
    // Digits after a second colon join the minute, so "1:2:3" gives "01:23".
    QString m = parts.part[1] + parts.part[2];
    FilledTime filled;
    if (h.isEmpty() || LeadingInt(h) == 0) {
        const int hour = now.time().hour();
        // Hours 0 and 12 both read 12, told apart by AM and PM; 15 gives "03" and PM. A typed hour
        // leaves amPm empty, since now says nothing about it.
        h = TwoDigits(hour % 12 == 0 ? 12 : hour % 12);
        filled.amPm = hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    }
    if (m.isEmpty()) m = TwoDigits(now.time().minute());
    filled.text = PadOne(h) + ':' + PadOne(m);
    return filled;
}

QString FillDuration(const QString& text) {
    return text.isEmpty() || LeadingDouble(text) == 0.0 ? QStringLiteral("5") : text;
}

QString SpinDuration(const QString& text, int steps) {
    // Steps add to the typed value without snapping to a half: "2.3" goes up to "2.8". At 0.5 the
    // down arrow changes nothing.
    const double value = std::clamp(LeadingDouble(text) + 0.5 * steps, 0.5, 9999.0);
    return QString::number(value, 'f', 1);
}

QString Money(double dollars) {
    // QString::number ignores the user's locale, so the decimal point is a dot, and SavingsTip
    // reads the amount back from such texts.
    return QLatin1Char('$') + QString::number(dollars, 'f', 2);
}

QString SavingsTip(const QString& userCost, const QString& lineCost) {
    if (userCost.isEmpty()) return QString();
    // Both texts show whole cents: compare cents, so that no rounding error truncates
    // the percentage one point low.
    const auto cents = [](const QString& money) {
        // mid(1) skips the "$". Rounding matters: 0.29 * 100.0 falls just below 29 and would be
        // cut to 28.
        return static_cast<long long>(std::llround(LeadingDouble(money.mid(1)) * 100.0));
    };
    const long long user = cents(userCost);
    const long long saved = user - cents(lineCost);
    // Integer division drops the fraction: $3.00 against $2.00 saves 100 of 300 cents, shown as
    // 33%. The test for 0 prevents a division by zero.
    const long long percent = user > 0 ? saved * 100 / user : 0;
    return QStringLiteral("Save $%1, %2%").arg(QString::number(saved / 100.0, 'f', 2)).arg(percent);
}

QString FormatStrings(const QString& format, const QStringList& args) {
    QString out;
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                // value() gives an empty string once args run out. An inserted text is not scanned
                // again, so a "%s" inside it stays as it is.
                out += args.value(next++);
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        // A "%" at the end or before another letter is copied unchanged.
        out += format[i];
    }
    return out;
}

FieldFault FaultOfCode(int code, const QString& minutes) {
    switch (code) {
        case CdrErrIllegalMonth:
            return FieldFault::Month;
        case CdrErrIllegalDate:
        case CdrErrIllegalDay:
            return FieldFault::Day;
        case CdrErrIllegalHour:
        case CdrErrIllegalMinutes:
            return FieldFault::Time;
        case CdrErrIllegalDuration:
            // One code covers both duration faults; the typed text decides, since a number above 0
            // can only have been too short.
            return LeadingDouble(minutes) > 0.0 ? FieldFault::DurationTooShort
                                                : FieldFault::DurationNotMinutes;
        default:
            // None here means only that the code names no field of the form, not that the call was
            // accepted.
            return FieldFault::None;
    }
}

FieldFault CheckFields(const QString& minutes, const QString& time, const QString& date) {
    const CallEntryFields fields = ReadCallEntry(minutes, time, date);
    // The month goes first, so that an invalid QDate below can be blamed on the day, as with day
    // 31 of month 4.
    if (fields.month < 1 || fields.month > 12) return FieldFault::Month;
    const int year = fields.year < 100 ? CTarvexMasks::ExpandYear(static_cast<int>(fields.year))
                                       : static_cast<int>(fields.year);
    if (fields.day < 1 ||
        !QDate(year, static_cast<int>(fields.month), static_cast<int>(fields.day)).isValid())
        return FieldFault::Day;
    if (fields.hour < 1 || fields.hour > 12 || fields.minute > 59) return FieldFault::Time;
    // Written as a negation so that a NaN would be refused too. This test precedes the one for
    // zero seconds, which would otherwise report a missing number as too short.
    if (!(LeadingDouble(minutes) > 0.0)) return FieldFault::DurationNotMinutes;
    if (fields.durationSec == 0) return FieldFault::DurationTooShort;
    return FieldFault::None;
}

}  // namespace tarvex::whatif
