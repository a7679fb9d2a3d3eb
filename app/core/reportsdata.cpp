/*
 * Turns an invoice's calls into sums per day, weekday and hour, and those sums into labelled chart
 * series. BuildReportRow makes the sums once per invoice, and FindCachedReportRow looks a finished
 * row up again by invoice name. BuildReportGraph then picks one of the row's three bucket sets by
 * report type and sends its cost or its seconds through the shared AddSeries template. Labels and
 * series are made apart, so both must run over the same number of slots in the same order.
 */
#include "tarvexcore/reportsdata.h"

#include <orbly/billingperiod.h>
#include <orbly/calldetail.h>
#include <orbly/invoice.h>

#include <algorithm>

#include "tarvexcore/money.h"

namespace tarvex::reports {

// Drops all earlier sums. A negative count gives empty buckets, into which Add puts nothing.
void Buckets::Resize(int count) {
    const auto n = static_cast<size_t>(std::max(0, count));
    for (int k = 0; k < CallKindCount; ++k) {
        cost[k].assign(n, 0.0);
        seconds[k].assign(n, 0u);
    }
}

void Buckets::Add(int slot, int callType, double dollars, unsigned duration) {
    // Checking the Total vector is enough, because Resize gives every kind the same length in both
    // arrays.
    if (slot < 0 || static_cast<size_t>(slot) >= cost[Total].size()) return;
    auto add = [&](int kind) {
        cost[kind][slot] += dollars;
        seconds[kind][slot] += duration;
    };
    // Total takes a call of any type; the two other kinds are parts of it, so the three must not
    // be added together.
    add(Total);
    if (callType == CallInternational) add(International);
    if (callType == CallLongDistance) add(LongDistance);
}

// Returns 0 and leaves row untouched when there are no calls. Otherwise it returns 1, even if
// every call was skipped for want of a valid time.
int BuildReportRow(ReportRow& row, const CTarvexInvoice& invoice,
                   const CTarvexCallDetailHandler& calls, const QString& dontKnow) {
    if (calls.IsEmpty()) return 0;
    ReportRow built;
    built.invoiceName = invoice.GetName();
    if (invoice.GetDateAsOf().isValid()) {
        int month = 0, day = 0, year = 0;
        invoice.GetDateAsOf(month, day, year);
        // QDate takes a year literally, so 98 would mean the year 98; the year is expanded first.
        built.origin = QDate(BillingExpandYear(year), month, day);
    }
    built.days = DaysInBillingPeriod(invoice);
    built.perDay.Resize(built.days);
    built.perWeekday.Resize(built.weekdays);
    built.perHour.Resize(built.hours);
    for (const CTarvexCallDetail& call : calls.Calls()) {
        const QDateTime time = call.GetTime();
        if (!time.isValid()) continue;  // no date, no hour: in no bucket
        // The call's own civil date and hour where it was made.
        const QDateTime local = time.toLocalTime();
        const QDate date = local.date();
        const int type = call.GetCallType();
        // A call without a price spent nothing that can be told: no $0 in any sum.
        const double dollars = call.IsUnpriced() ? 0.0 : call.GetAmount();
        const unsigned seconds = call.GetDurationSec();
        const int index =
            DayIndexInPeriod(invoice, built.days, date.month(), date.day(), date.year());
        if (index >= 0 && index < built.days) built.perDay.Add(index, type, dollars, seconds);
        const int weekday =
            WeekdayInPeriod(invoice, built.days, date.month(), date.day(), date.year());
        if (weekday != -1) built.perWeekday.Add(weekday, type, dollars, seconds);
        // Does not depend on the two period checks above: any call with a valid time has an hour.
        built.perHour.Add(local.time().hour(), type, dollars, seconds);
    }
    // Counts over all the calls handed in, including those the loop skipped.
    built.unpriced = CountUnpriced(calls, dontKnow);
    row = built;
    return 1;
}

// The name is the only key and the first match wins, so a row must leave the cache when its
// invoice's calls or date change. On 0, out keeps its old value.
int FindCachedReportRow(const QList<ReportRow>& cache, ReportRow& out, const QString& invoiceName) {
    for (const ReportRow& row : cache) {
        if (row.invoiceName == invoiceName) {
            out = row;
            return 1;
        }
    }
    return 0;
}

namespace {
// A slot outside the vector reads as 0.0, so a row with too few buckets still yields a full
// series.
template <class T>
double At(const std::vector<T>& values, int i) {
    return i >= 0 && static_cast<size_t>(i) < values.size() ? static_cast<double>(values[i]) : 0.0;
}

template <class T>
QList<ReportSeries> AddSeries(const std::vector<T> (&values)[CallKindCount], const QDate& origin,
                              int n, int divisor, int weekdayDays, double unit,
                              const QString& totalName) {
    double sum[CallKindCount] = {0.0, 0.0, 0.0};
    for (int k = 0; k < CallKindCount; ++k)
        for (int i = 0; i < n; ++i) sum[k] += At(values[k], i);
    const double ldAverage = n > 0 ? sum[LongDistance] / n : 0.0;
    const double intlAverage = n > 0 ? sum[International] / n : 0.0;

    QList<int> kinds = {Total};
    if (ldAverage != 0.0 || intlAverage != 0.0) {
        // Total stays first; the kind with the larger average follows, International on a tie, and
        // a kind averaging zero is left out. Over 7 slots, sums of 21 international and 14 long
        // distance average 3 and 2: Total, International, Long Distance.
        const bool intlFirst = intlAverage >= ldAverage;
        kinds << (intlFirst ? International : LongDistance);
        if (ldAverage != 0.0 && intlAverage != 0.0)
            kinds << (intlFirst ? LongDistance : International);
    }
    QList<ReportSeries> series;
    for (int kind : kinds) {
        ReportSeries s;
        switch (kind) {
            case Total:
                s.name = totalName;
                s.colourA = s.colourB = kTotalColour;
                break;
            case International:
                s.name = QStringLiteral("International Calls");
                s.colourA = s.colourB = kInternationalColour;
                break;
            default:
                s.name = QStringLiteral("Long Distance Calls");
                s.colourA = s.colourB = kLongDistanceColour;
                break;
        }
        // A period without days averages nothing: the sums show as they are.
        const int c = divisor > 0 ? divisor : 1;
        for (int i = 0; i < n; ++i) {
            // Slot 0 is Sunday but is asked for as weekday 1. A weekday that does not occur in the
            // period gives w = 0 and is shown as 0.
            const int w = weekdayDays ? CountWeekdayInPeriod(origin, weekdayDays, i + 1) : 1;
            const double value = At(values[kind], i) * unit;
            // For an hour slot, 5400 seconds times 1/60 is 90 minutes, and over a 30-day period
            // 3.0 a day. For a weekday slot, $20.00 over 4 Mondays is $5.00.
            s.values << (w > 0 ? value / c / w : 0.0);
        }
        series << s;
    }
    return series;
}
}  // namespace

QList<ReportSeries> AddSpendingSeries(const std::vector<double> (&cost)[CallKindCount],
                                      const QDate& origin, int n, int divisor, int weekdayDays) {
    return AddSeries(cost, origin, n, divisor, weekdayDays, 1.0,
                     QStringLiteral("Total Call Spendings"));
}

// Buckets keep whole seconds; they become minutes only here, through the unit of 1/60.
QList<ReportSeries> AddDurationSeries(const std::vector<unsigned> (&seconds)[CallKindCount],
                                      const QDate& origin, int n, int divisor, int weekdayDays) {
    return AddSeries(seconds, origin, n, divisor, weekdayDays, 1.0 / 60.0,
                     QStringLiteral("Total Call Duration"));
}

// Oldest day first, ending the day before origin: 28 days from 15 March 1998 run from 02/15/98 to
// 03/14/98. Zero days give no labels.
QStringList DateLabels(const QDate& origin, int days) {
    QStringList labels;
    for (int k = days; k >= 1; --k)
        labels << origin.addDays(-k).toString(QStringLiteral("MM/dd/yy"));
    return labels;
}

QStringList WeekdayLabels() {
    return {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
}

QStringList HourLabels() {
    QStringList labels;
    // Hours 0 and 12 both leave remainder 0 and are written as 12: 0 is 12am, 12 is 12pm, 13 is
    // 1pm.
    for (int h = 0; h < 24; ++h)
        labels << QStringLiteral("%1%2").arg(h % 12 == 0 ? 12 : h % 12).arg(h < 12 ? "am" : "pm");
    return labels;
}

ReportGraph BuildReportGraph(ReportType type, const QString& title, const ReportRow& row,
                             const UnpricedTexts& unpricedTexts) {
    ReportGraph graph;
    graph.title = title;
    // Relies on the order of the enum: every type from TotalSpendings on is treated as a cost
    // report, every type before it as a duration report.
    const bool spendings = type >= TotalSpendings;
    // Only cost reports carry the note, since a missing price takes nothing from the durations.
    if (spendings && !row.unpriced.isEmpty())
        graph.note = unpricedTexts.note.arg(
            UnpricedText(row.unpriced, unpricedTexts.one, unpricedTexts.many));
    graph.xTitle = spendings ? QStringLiteral("Call Cost") : QStringLiteral("Dur. (Min)");
    if (spendings)
        graph.leftText = [](double dollars) { return MoneyText(dollars) + QLatin1Char(' '); };
    else
        graph.leftText = [](double minutes) { return QString::asprintf("%.1f ", minutes); };
    // Per day: sums; per weekday: each weekday's sum over its occurrences in the period;
    // per hour: sums over the days of the period.
    const Buckets* buckets = &row.perDay;
    // These starting values are the per-day case; the other cases override what differs.
    int n = row.days, divisor = 1, weekdayDays = 0;
    switch (type) {
        case TotalCallingHabits:
        case TotalSpendings:
            graph.labels = DateLabels(row.origin, row.days);
            break;
        case WeeklyCallingHabits:
        case WeeklySpendings:
            graph.labels = WeekdayLabels();
            buckets = &row.perWeekday;
            n = row.weekdays;
            weekdayDays = row.days;
            break;
        // Any type not named above is drawn by hour, so a new report type needs its own case.
        default:
            graph.labels = HourLabels();
            buckets = &row.perHour;
            n = row.hours;
            divisor = row.days;
            break;
    }
    graph.series = spendings
                       ? AddSpendingSeries(buckets->cost, row.origin, n, divisor, weekdayDays)
                       : AddDurationSeries(buckets->seconds, row.origin, n, divisor, weekdayDays);
    return graph;
}

}  // namespace tarvex::reports
