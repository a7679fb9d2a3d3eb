#pragma once
// The rules of the call-entry screens that need no window: the periods of a day, the
// texts of a list row, a call made or changed from what the controls show, the rows
// stored into the working calls, condensing single calls into rough-estimate rows, the
// typical day, the dates of a billing period and what leaving a screen does.
//
// Each row of an entry screen's list holds its call. The row's texts are made from the
// call (RowTextsOf), never the call from the texts: a new row's call comes from the
// controls (CallFromEntry), and an update rewrites only the fields whose text the user
// changed (ApplyEntryToCall), so an imported 61-second call stays 61 seconds until its
// duration is typed again.

#include <orbly/calldetail.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/phone.h>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace tarvex {

// ---------------------------------------------------------------- periods of a day
// One table for the list, condensing, the row check and storage: Day 06:00-16:59,
// Evening 17:00-20:59, Night the rest. A call without a start time counts as Day.
enum DayPeriod { PeriodDay = 1, PeriodEvening = 2, PeriodNight = 3 };
int DayPeriodOf(const QTime& time);
QString DayPeriodName(int period);           // "Day", "Evening", "Night"
int DayPeriodFromName(const QString& name);  // 0 for any other text
// The time a row of that period is stored at: 10:00, 17:30, 23:00.
QTime DayPeriodTime(int period);
// The same time as the row check reads it: "10:00" AM, "5:30" PM, "11:00" PM.
void DayPeriodCheckTime(int period, QString& time, bool& pm);

// ---------------------------------------------------------------- texts
QString CallTypeText(int callType);  // "Long Distance" or "International"
// A number as "(" + 3 digits + ") " + 3 + " - " + the rest, padded with "X" to 16
// characters; only the digits of the text count.
QString NumberText(const QString& number);
// An international destination: "(%d) XXXXXXX" with the country's dialling code.
QString CountryCodeText(int code);
// Minutes with one decimal; a call too short to show a tenth (1 or 2 s) with two, so
// that the text reads back (SecondsOfMinutes) as the same seconds.
QString MinutesText(unsigned seconds);
QString TimeText(const QTime& time);  // "hh:mm AM"
QString DateText(const QDate& date);  // "MM/dd/yy"
// "hh:mm AM": the marker is the last two characters, the minute the two before the
// blank, the hour the value before ":" modulo 12, plus 12 for "PM".
QTime ParseTimeText(const QString& text);
// "MM/dd/yy": the year through the two-digit year rule (49: 2049, 50: 1950).
QDate ParseDateText(const QString& text);
// Seconds of a minutes text: the decimal number typed times 60, truncated, worked out on
// its digits ("2.05" is 123 s, "0.999" 59 s); 0 for anything that is no number or not
// above 0, at most 4,000,000,000. Every road from typed minutes to seconds takes it.
unsigned SecondsOfMinutes(const QString& minutes);

// ---------------------------------------------------------------- rows
// What the rating service knows: the place of a long-distance number (empty: unknown)
// and the dialling code of a country (negative: unknown).
struct RowLookups {
    std::function<QString(const QString& digits)> place;
    std::function<int(const QString& country)> countryCode;
};

// Every text a row of any entry screen may show of a call.
struct CallRowTexts {
    QString callType;
    QString toNumber;
    QString toLocation;
    QString minutes;
    QString callsPerMonth;
    QString timeOfDay;
    QString time;
    QString date;
};
CallRowTexts RowTextsOf(const CTarvexCallDetail& call, const RowLookups& lookups);
// RowTextsOf for the many rows of a long list: the same texts, each made once and shared
// by every row that shows it (a line's calls go to a few numbers at a few times), and the
// place of each number and the code of each country asked once. Used by one thread at a
// time; the lookups are asked on that thread.
class RowTextMaker {
public:
    explicit RowTextMaker(RowLookups lookups) : m_lookups(std::move(lookups)) {}
    CallRowTexts Of(const CTarvexCallDetail& call);

private:
    RowLookups m_lookups;
    QHash<QString, std::pair<QString, QString>> m_numbers;  // called number: text, place
    QHash<QString, QString> m_countries;                    // country: its code's text
    QHash<unsigned, QString> m_minutes;                     // seconds
    QHash<unsigned, QString> m_counts;                      // calls a month
    QHash<int, QString> m_times;                            // minute of the day
    QHash<qint64, QString> m_dates;                         // Julian day
};
// The columns of a row of the screen of a fill style, in order.
QStringList RowColumns(const CallRowTexts& texts, int fillStyle);
QStringList ColumnHeadings(int fillStyle);

// What the controls of an entry screen show.
struct CallEntry {
    QString callType;  // "Long Distance" or "International"
    QString number;    // the number edit (any form: only its digits count)
    QString country;
    QString minutes;
    QString callsPerMonth;  // rough estimate
    QString timeOfDay;      // rough estimate: "Day", "Evening" or "Night"
    QString time;           // single calls: "hh:mm" of the time edit
    bool pm = false;
    QString date;  // single calls: "MM/dd/yy" (the typical day: the day chosen)
    // The duration field was typed in (or spun) since the row was selected: its minutes
    // are the duration meant, even when they read as the row's own.
    bool minutesEdited = false;
    bool operator==(const CallEntry&) const = default;
};
// A new call of line `line` from the controls, for the screen of a fill style. An
// estimate row starts on 1 January 1970 at its period's time; a single call at the
// entered date and time, seconds 0.
CTarvexCallDetail CallFromEntry(const CallEntry& entry, const CTarvexPhone& line, int fillStyle);
// Rewrites only the fields of `call` whose text in `entry` differs from the row's
// `shown` texts; the duration when its field was edited (entry.minutesEdited: "2" typed
// over a 123-second call's "2.0" makes it 120 s) or its minutes are other seconds than
// the shown ones. Everything else (the exact seconds of an untouched duration and of the
// start, the line's values) stays as it was.
void ApplyEntryToCall(CTarvexCallDetail& call, const CallRowTexts& shown, const CallEntry& entry,
                      int fillStyle);
// Puts a call on another day, keeping its time of day.
void PutOnDay(CTarvexCallDetail& call, const QDate& day);
// The working calls without line `lineName`'s calls, then `rows` in order (in one pass:
// the lines' calls may lie in any order).
void StoreRows(CTarvexCallDetailHandler& working, const QString& lineName,
               QList<CTarvexCallDetail> rows);

// The calls-per-month count: 1 to 9999.
constexpr long long kMinCallsPerMonth = 1, kMaxCallsPerMonth = 9999;

// ---------------------------------------------------------------- entry fields
// A duration edit that lost the focus: empty or 0 becomes "5.0", a whole number gets
// one decimal, other values stay as typed.
QString NormalizedMinutes(const QString& text);
// The duration spin: value - 0.5 x delta, at least 0.5, at most 9999.0, one decimal.
QString SpunMinutes(const QString& text, int delta);
// Calls a month that lost the focus: empty or 0 becomes 25 for long distance and 10
// for international; any other value is held to the spin's 1..9999.
QString NormalizedCallsPerMonth(const QString& text, bool longDistance);
// The calls-a-month spin: whole value - delta, within 1..9999.
QString SpunCallsPerMonth(const QString& text, int delta);
// A time edit that lost the focus: hour and minute digits around the first ":"; an
// empty or zero hour becomes the hour of `now` on a 12-hour clock (and the AM/PM
// choice follows `now`), an empty minute the minute of `now`; each part has 2 digits.
struct CompletedTime {
    QString text;
    bool setMarker = false;  // the AM/PM choice is to follow `pm`
    bool pm = false;
};
CompletedTime CompleteTimeText(const QString& text, const QDateTime& now);

// ---------------------------------------------------------------- condensing
// Single calls into rough-estimate rows: a call merges into the first row of the same
// type and destination (number or country), calling number, plan, line, customer
// class and period of the day; the row's duration becomes the whole-second mean and its
// count grows by one. Other calls start rows of count 1. Linear in the number of calls.
// With keepKeys (recorded calls imported) each row keeps the RecordedCallKey of every
// call it took, and so knows them when they are imported again; any keys the calls had
// go. progress (may be empty) is told the calls condensed of all, every kCallProgressStep.
void CondenseToEstimates(CTarvexCallDetailHandler& calls, bool keepKeys = false,
                         const CallProgress& progress = {});
// What tells a recorded call from the others of its line: the number called, its local
// start to the second and its duration.
QString RecordedCallKey(const CTarvexCallDetail& call);

// ---------------------------------------------------------------- billing period
// Whether a date lies in the invoice's billing period of `days` days: its day index is
// 0 to days - 1 (the as-of day itself is the day after the period).
bool IsInPeriod(const CTarvexInvoice& invoice, int days, const QDate& date);
// The days of the period, newest first (the day before the as-of date back to the
// first day); empty without an as-of date.
QList<QDate> PeriodDatesNewestFirst(const CTarvexInvoice& invoice);
// The day the typical-day screen shows: the invoice's sample day when it lies in the
// period, else the period's last day; null without a period.
QDate ShownSampleDay(const CTarvexInvoice& invoice);
// Keeps only the calls that start on `day`, in their order; answers how many it took out.
int ToSampleDay(CTarvexCallDetailHandler& calls, const QDate& day);
void ToSampleDay(const CTarvexInvoice& invoice, CTarvexCallDetailHandler& calls);
// The entered calls of a fill style made from generated calls: condensed (0), those
// of the shown sample day (1) or as they are (2).
CTarvexCallDetailHandler EnteredFromGenerated(const CTarvexInvoice& invoice);

// ---------------------------------------------------------------- leaving a screen
// The kind of call the bill's summary asks for and the calls lack: "Long Distance"
// (also when both lack), "International", or empty. A total of exactly 0.0 asks for
// nothing.
QString MissingCallKind(double ldTotal, double intlTotal, const CTarvexCallDetailHandler& calls);

enum class LeaveQuestion { NoCalls, MissingKind };
enum class LeaveAction {
    Stay,          // the user chose to stay
    Post,          // leave at once, nothing to save
    SaveAndPost,   // store the (emptied) calls, save the invoice, leave at once
    SaveAndBuild,  // store, save, and leave when the invoice build ends
};
// What leaving an entry screen does. ask(question, kind) puts a Yes/No question and
// answers true for Yes.
LeaveAction DecideLeave(const CTarvexCallDetailHandler& calls, double ldTotal, double intlTotal,
                        bool modified,
                        const std::function<bool(LeaveQuestion, const QString&)>& ask);
QString LeaveQuestionText(LeaveQuestion question, const QString& kind);
QString LeaveQuestionTitle(LeaveQuestion question);

}  // namespace tarvex
