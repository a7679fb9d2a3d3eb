#pragma once
// The reports screen's numbers, without widgets: the row of one invoice (its generated
// calls summed per day of the billing period, per weekday and per hour of the day, each
// as total, international and long distance, in dollars and in seconds), the cache of
// rows, and the six graphs built from a row (title, X title, left-axis format, X labels
// and the series with their names, colours and values) that the screen hands to the
// graph control.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "tarvexcore/argb.h"
#include "tarvexcore/userplan.h"

class CTarvexCallDetailHandler;
class CTarvexInvoice;

namespace tarvex::reports {

// The six report types, in the order the screen offers them (string ids 11000-11005).
enum ReportType {
    TotalCallingHabits = 0,
    WeeklyCallingHabits,
    DailyCallingHabits,
    TotalSpendings,
    WeeklySpendings,
    DailySpendings,
    ReportTypeCount
};
constexpr unsigned kFirstReportString = 11000;

// Which calls a bucket sums: all of them, the international ones (call type 2), the long
// distance ones (call type 0).
enum CallKind { Total = 0, International = 1, LongDistance = 2, CallKindCount };

// Sums per slot: dollars and seconds, each for the three kinds of call.
struct Buckets {
    std::vector<double> cost[CallKindCount];
    std::vector<unsigned> seconds[CallKindCount];
    void Resize(int count);
    void Add(int slot, int callType, double dollars, unsigned duration);
    bool operator==(const Buckets&) const = default;
};

// One invoice summed up; copied deep, like every value here.
struct ReportRow {
    QString invoiceName;  // the cache key
    QDate origin;         // the as-of date: the day after the billing period
    int days = 0;         // days in the billing period
    Buckets perDay;       // index 0 is the first day of the period
    int weekdays = 7;
    Buckets perWeekday;  // index 0 is Sunday
    int hours = 24;
    Buckets perHour;  // index = hour of the day
    // Calls that their plan could not price: in the durations, never in the costs.
    QList<UnpricedCalls> unpriced;
    bool operator==(const ReportRow&) const = default;
};

// Sums the generated calls of an invoice into row: per day (calls inside the billing
// period only), per weekday (calls from the period's first day on, the as-of day and
// later included) and per hour (every call with a time), by each call's local date and
// hour. A call marked unpriced adds its duration and no cost, and is counted by plan in
// row.unpriced (a plan that dontKnow names not). Without calls: 0 and row untouched;
// else 1.
int BuildReportRow(ReportRow& row, const CTarvexInvoice& invoice,
                   const CTarvexCallDetailHandler& calls, const QString& dontKnow = QString());

// The cached row of an invoice (exact name): 1 and a copy in out, or 0.
int FindCachedReportRow(const QList<ReportRow>& cache, ReportRow& out, const QString& invoiceName);

// One series of a graph: its name, its two colour words (lines, bars) and its values.
struct ReportSeries {
    QString name;
    Argb colourA = 0;
    Argb colourB = 0;
    QList<double> values;
    bool operator==(const ReportSeries&) const = default;
};

// Everything the graph control shows of one report.
struct ReportGraph {
    QString title;
    QString xTitle;
    // The scale's texts: money texts (MoneyText) of the spendings, minutes with one
    // decimal; each followed by a blank.
    std::function<QString(double)> leftText;
    QStringList labels;
    QList<ReportSeries> series;
    // Said on the graph and its printed page: the calls a spendings graph leaves out.
    QString note;
};

constexpr Argb kTotalColour = 0xFFFF00FF;          // magenta
constexpr Argb kLongDistanceColour = 0xFFFFFF00;   // yellow
constexpr Argb kInternationalColour = 0xFF00FFFF;  // cyan

// The series of one report: the total, then the kind with the larger average over the
// n slots (international on equal averages), then the other kind; a kind whose average is
// 0 is left out. Each value is divided by divisor and, when weekdayDays is nonzero, by how
// often that slot's weekday occurs in the weekdayDays days before origin. Spendings are
// dollars; durations are seconds shown as minutes.
QList<ReportSeries> AddSpendingSeries(const std::vector<double> (&cost)[CallKindCount],
                                      const QDate& origin, int n, int divisor, int weekdayDays);
QList<ReportSeries> AddDurationSeries(const std::vector<unsigned> (&seconds)[CallKindCount],
                                      const QDate& origin, int n, int divisor, int weekdayDays);

// The X labels: the period's days ("%m/%d/%y"), the weekdays ("Sun".."Sat"), the hours
// ("12am".."11pm").
QStringList DateLabels(const QDate& origin, int days);
QStringList WeekdayLabels();
QStringList HourLabels();

// The graph of a report type for a row; title is the type's text. A spendings graph of a
// row with unpriced calls gets the note unpricedNote with "%1" the clauses of
// UnpricedText(row.unpriced, one, many); the minutes graphs count every call and have none.
struct UnpricedTexts {
    QString note, one, many;
};
ReportGraph BuildReportGraph(ReportType type, const QString& title, const ReportRow& row,
                             const UnpricedTexts& unpricedTexts = {});

}  // namespace tarvex::reports
