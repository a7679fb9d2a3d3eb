#pragma once
// The what-if screen's rules, without widgets: which result lines an answer shows, the
// fills of an empty date, time or duration, the duration's spin step, the savings tooltip
// of a cheaper line and the field a refusal code names. The date edit's mask and the check
// of the fields before asking are the screen's (screens/whatiffields.h).

#include <QDateTime>
#include <QString>
#include <QStringList>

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
    // The user's own plan (known) has no rate for the call: the user line names the plan
    // and says so, without a cost.
    bool userNoRate = false;
    bool operator==(const Lines&) const = default;
};
Lines ChooseLines(double user, double dialAround, double best, bool planUnknown);

// The digit parts of a text split at its first and second separator, and the position
// code of the character at index `at`: 10, 20 or 30 for the first, second or third part
// plus that part's digits up to and including it; 0 for a separator or no character.
// The date mask and the fills read dates and times through it.
struct Parts {
    QString part[3];
    int code = 0;
};
Parts Split(const QString& text, QChar separator, int at = -1);
// A number written with at least two digits ("07").
QString TwoDigits(int value);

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

// "Save $%.2f, %d%%" of the user's cost and a cheaper line's cost as shown ("$" texts):
// the amount saved and its share of the user's cost, truncated (0 for a user cost of
// $0.00). Empty without a user cost.
QString SavingsTip(const QString& userCost, const QString& lineCost);

// A field of the question that the rating service would refuse: the month (not 1 to
// 12), the day (one its month lacks), the time of day (hours 1 to 12, minutes 0 to 59),
// the duration (no number of minutes above 0, or less than one second).
enum class FieldFault { None, Month, Day, Time, DurationNotMinutes, DurationTooShort };
// The fault a code of the call record names (CdrErrIllegalMonth ...), else None.
FieldFault FaultOfCode(int code, const QString& minutes);

}  // namespace tarvex::whatif
