#pragma once
// The what-if screen's rules, without widgets: which result lines an answer shows, the
// date edit's mask, the fills of an empty date, time or duration, the duration's spin
// step and the savings tooltip of a cheaper line.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "tarvexshared/masks.h"

namespace tarvex::whatif {

// The year every date of the screen is written with: the last year the rates cover.
constexpr int kRatedYear = 98;

// Which result lines show for the user's rate U, the best dial-around rate D and the
// best plan's rate B (a rate below 0 failed), with planUnknown when the plan sent was
// " Don't know".
struct Lines {
    bool databaseError = false;  // all three rates below 0: only the error box
    bool user = false;
    bool dialAround = false;
    bool best = false;
    bool planIsBest = false;  // only the user line: the best line says so instead
    bool operator==(const Lines&) const = default;
};
Lines ChooseLines(double user, double dialAround, double best, bool planUnknown);

// The date edit's mask: month "/" day "/98". key is the last key pressed (Delete and
// Backspace put a lost "/" back); it becomes a blank when the text is rewritten. Beeps
// are counted in control.beeps. Nonzero when the text was rewritten.
int MaskDate(MaskControl& control, QString& stored, int& key);

// An empty or zero month or day taken from now; the year is always kRatedYear; a day the
// month does not have in that year (29 February) becomes the month's last day.
QString FillDate(const QString& text, const QDateTime& now);

// An empty or zero hour taken from now in 12-hour form, with amPm set to now's "AM" or
// "PM" (else left empty); an empty minute taken from now; two digits each.
struct FilledTime {
    QString text;
    QString amPm;
};
FilledTime FillTime(const QString& text, const QDateTime& now);

// An empty or zero duration becomes "5".
QString FillDuration(const QString& text);

// The duration after `steps` half minutes (the up arrow is +1), kept within 0.5 and
// 9999.0 and written with one decimal.
QString SpinDuration(const QString& text, int steps);

// Dollars with two decimals behind a "$".
QString Money(double dollars);

// "Save $%.2f, %d%%" of the user's cost and a cheaper line's cost as shown ("$" texts):
// the amount saved and its share of the user's cost, truncated (0 for a user cost of
// $0.00). Empty without a user cost.
QString SavingsTip(const QString& userCost, const QString& lineCost);

// A printf-like text whose "%s" are replaced by args in order ("%%" is "%").
QString FormatStrings(const QString& format, const QStringList& args);

// A field of the question that the rating service would refuse: the month (not 1 to
// 12), the day (one its month lacks), the time of day (hours 1 to 12, minutes 0 to 59),
// the duration (no number of minutes above 0, or less than one second).
enum class FieldFault { None, Month, Day, Time, DurationNotMinutes, DurationTooShort };
FieldFault CheckFields(const QString& minutes, const QString& time, const QString& date);
// The fault a code of the call record names (CdrErrIllegalMonth ...), else None.
FieldFault FaultOfCode(int code, const QString& minutes);

}  // namespace tarvex::whatif
