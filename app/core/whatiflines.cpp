/*
 * Completes what was typed for a what-if call and decides which cost lines its result shows.
 * FillDate and FillTime take the typed text apart with Split and put the present month, day, hour
 * or minute where a part is missing, while FillDuration and SpinDuration do the same service for
 * the minutes. ChooseLines works on the computed costs, where a negative cost means that there is
 * none, and SavingsTip on cost texts. FaultOfCode leads an error code back to the entry field that
 * caused it.
 */
#include "tarvexcore/whatiflines.h"

#include <pomelor/cdr.h>

#include <QDate>
#include <algorithm>
#include <cmath>

#include "tarvexcore/money.h"
#include "tarvexshared/numbertext.h"

namespace tarvex::whatif {

namespace {
// An empty part stays empty; "7" becomes "07".
QString PadOne(const QString& part) {
    return part.size() == 1 ? QLatin1Char('0') + part : part;
}

}  // namespace

QString TwoDigits(int value) {
    return QString::number(value).rightJustified(2, '0');
}

// Keeps digits only and drops other characters; what follows a third separator still goes to the
// last part. The code tells where position `at` lies: ten times the part's number plus the digits
// of that part up to and including it. In "12/3/98" position 3 is the first digit of the second
// part, which gives 21. On one of the first two separators the code keeps its initial value.
Parts Split(const QString& text, QChar separator, int at) {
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

// The other two lines appear only when strictly cheaper than the user's. Costs of 1.20 for the
// user, 0.90 for dial-around and 1.20 for best show the first two and leave out the third. With an
// unknown plan there is nothing to compare with, so any cost that exists is shown.
Lines ChooseLines(double user, double dialAround, double best, bool planUnknown) {
    Lines lines;
    if (user < 0 && dialAround < 0 && best < 0) {
        lines.databaseError = true;
        return lines;
    }
    lines.user = user >= 0 && !planUnknown;
    lines.dialAround = dialAround >= 0 && (planUnknown || user < 0 || dialAround < user);
    lines.best = best >= 0 && (planUnknown || user < 0 || best < user);
    // Also true when the other two have no cost at all, since nothing then beats the user's plan.
    lines.planIsBest = lines.user && !lines.dialAround && !lines.best;
    lines.userNoRate = user < 0 && !planUnknown;
    return lines;
}

// A typed year is ignored, as the result carries kRatedYear whatever was entered. A month above 12
// passes through unchanged and its day is not limited.
QString FillDate(const QString& text, const QDateTime& now) {
    const Parts parts = Split(text, '/');
    QString m = parts.part[0];
    QString d = parts.part[1];
    if (m.isEmpty() || LeadingInt(m) == 0) m = TwoDigits(now.date().month());
    if (d.isEmpty() || LeadingInt(d) == 0) d = TwoDigits(now.date().day());
    const int month = LeadingInt(m);
    if (month >= 1 && month <= 12) {
        const int last = QDate(1900 + kRatedYear, month, 1).daysInMonth();
        // The day is limited after both parts are filled, because today's day may not exist in a
        // typed month: "4" entered on a 31st gives day 30.
        if (LeadingInt(d) > last) d = QString::number(last);
    }
    return PadOne(m) + '/' + PadOne(d) + '/' + TwoDigits(kRatedYear);
}

FilledTime FillTime(const QString& text, const QDateTime& now) {
    const Parts parts = Split(text, ':');
    QString h = parts.part[0];
    // Digits after a second colon join the minutes: "10:3:0" gives "10:30".
    QString m = parts.part[1] + parts.part[2];
    FilledTime filled;
    if (h.isEmpty() || LeadingInt(h) == 0) {
        const int hour = now.time().hour();
        h = TwoDigits(hour % 12 == 0 ? 12 : hour % 12);
        // Set only when the hour comes from the clock, because a typed hour says nothing about the
        // half of the day. At 15:07 an empty text gives "03:07" and PM; at midnight the hour is 12
        // and AM.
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
    // One step is half a minute. "5" with -1 gives "4.5", and "0.5" with -1 stays at the lower
    // bound.
    const double value = std::clamp(LeadingDouble(text) + 0.5 * steps, 0.5, 9999.0);
    return QString::number(value, 'f', 1);
}

QString SavingsTip(const QString& userCost, const QString& lineCost) {
    if (userCost.isEmpty()) return QString();
    // Both texts show whole cents: compare cents, so that no rounding error truncates
    // the percentage one point low.
    const auto cents = [](const QString& money) {
        return static_cast<long long>(std::llround(MoneyValue(money) * 100.0));
    };
    const long long user = cents(userCost);
    const long long saved = user - cents(lineCost);
    // Integer division cuts the fraction off: costs of 1.20 and 0.90 give 30 * 100 / 120 = 25, and
    // a third saved shows as 33. A user cost of zero gives 0 percent instead of a division by
    // zero.
    const long long percent = user > 0 ? saved * 100 / user : 0;
    return QStringLiteral("Save %1, %2%").arg(MoneyText(saved / 100.0)).arg(percent);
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
            // One code covers two mistakes: a positive number was too short a duration, while zero
            // or less is reported as not being minutes.
            return LeadingDouble(minutes) > 0.0 ? FieldFault::DurationTooShort
                                                : FieldFault::DurationNotMinutes;
        default:
            return FieldFault::None;
    }
}

}  // namespace tarvex::whatif
