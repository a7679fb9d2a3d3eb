// The call-entry screens' rules without windows: periods of the day, row texts, calls
// made and changed from the controls, stored rows, condensing, the typical day, the
// billing period, the import filter and binding, and what leaving a screen does.
#include <gtest/gtest.h>

#include <QMap>
#include <tuple>

#include "tarvexcore/callcheck.h"
#include "tarvexcore/callrows.h"
#include "tarvexcore/importcalls.h"

using namespace tarvex;

namespace {

// The seconds default to zero, so a start spells them out just where they matter, as in 9:05:42 in
// the row-edit tests, where a screen text without seconds must not lose the 42.
QDateTime At(int y, int mo, int d, int h, int mi, int s = 0) {
    return CallLocalTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The defaults belong together: line "Home" and calling number 2012001234 are the ones the import
// tests give their Home line, so a plain call binds to it. The start may be an invalid QDateTime
// and the number may be partial, which the row-text tests use. A line name passed here does not
// change the calling number; a call of another line must pass both.
CTarvexCallDetail Call(const QString& to, const QDateTime& start, unsigned seconds,
                       const QString& line = "Home", const QString& from = "2012001234") {
    CTarvexCallDetail c;
    c.SetCallType(CallLongDistance);
    c.SetTnTo(to);
    c.SetTnFrom(from);
    c.SetCallName(line);
    c.SetUserPlan("AT&T Basic");
    c.SetBusResInd('R');
    c.SetTime(start);
    c.SetDurationSec(seconds);
    return c;
}

// Starts as a long-distance call with no number and is then turned international: the country
// takes the place of the number called, which stays empty. It keeps the line, calling number and
// plan that Call gives by default.
CTarvexCallDetail Abroad(const QString& country, const QDateTime& start, unsigned seconds) {
    CTarvexCallDetail c = Call(QString(), start, seconds);
    c.SetCallType(CallInternational);
    c.SetCountry(country);
    return c;
}

CTarvexPhone Line(const QString& name, const QString& number, char type = 'R',
                  const QString& plan = "AT&T Basic") {
    return CTarvexPhone(name, number, type, plan);
}

// Fixed lookups, so that the row texts depend on nothing outside the test. A number in area 212
// has a place and others get the unknown text; France has country code 33 and another country gets
// -1, which must end as an empty number text and not as a code in brackets.
RowLookups Lookups() {
    RowLookups l;
    l.place = [](const QString& digits) {
        return digits.startsWith("212") ? QString("New York, NY") : QString("Unknown Location!");
    };
    l.countryCode = [](const QString& country) { return country == "France" ? 33 : -1; };
    return l;
}

// The as-of date alone fixes the billing period: 15 March 1998 gives the 28 days from 15 February
// to 14 March. The invoice has no lines, calls or sample day yet, so a test that binds or imports
// must set its phones first.
CTarvexInvoice InvoiceAsOf(int month, int day, int year) {
    CTarvexInvoice invoice;
    invoice.SetName("March");
    invoice.SetDateAsOf(month, day, year);
    return invoice;
}

}  // namespace

// ---------------------------------------------------------------- periods of the day

TEST(DayPeriods, OneTableForListCondensingCheckAndStorage) {
    // Each boundary is tried with the minute before it: 5:59 and 6:00, 16:59 and 17:00, 20:59 and
    // 21:00. Night runs over midnight, so both ends of the day, 0:00 and 23:59, belong to it.
    struct Row {
        QTime time;
        int period;
    } rows[] = {
        {QTime(0, 0), PeriodNight},     {QTime(5, 59), PeriodNight}, {QTime(6, 0), PeriodDay},
        {QTime(6, 30), PeriodDay},      {QTime(16, 59), PeriodDay},  {QTime(17, 0), PeriodEvening},
        {QTime(20, 59), PeriodEvening}, {QTime(21, 0), PeriodNight}, {QTime(23, 59), PeriodNight}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.time.toString().toStdString());
        EXPECT_EQ(DayPeriodOf(r.time), r.period);
        // Listed by the same table.
        const CTarvexCallDetail call =
            Call("2125551234", At(1998, 3, 2, r.time.hour(), r.time.minute()), 60);
        EXPECT_EQ(RowTextsOf(call, Lookups()).timeOfDay, DayPeriodName(r.period));
        // A call merges with a stored row of its period, and only with that one.
        for (int stored : {PeriodDay, PeriodEvening, PeriodNight}) {
            // The stored row is a copy of the call with another start, so the period alone can
            // decide whether the two merge. The call of 5:59 joins the Night row at 23:00 and
            // leaves one row; beside the Day row at 10:00 it stays a second one. The dates, 1970
            // against 1998, must not keep them apart.
            CTarvexCallDetail row = call;
            row.SetTime(CallLocalTime(QDate(1970, 1, 1), DayPeriodTime(stored)));
            CTarvexCallDetailHandler calls;
            calls.Add(row);
            calls.Add(call);
            CondenseToEstimates(calls);
            EXPECT_EQ(calls.GetSize(), stored == r.period ? 1 : 2) << stored;
        }
    }
    // Each period is stored, checked and listed as itself.
    for (int period : {PeriodDay, PeriodEvening, PeriodNight}) {
        SCOPED_TRACE(period);
        CallEntry entry;
        entry.callType = "Long Distance";
        entry.number = "(212) 555 - 1234";
        entry.minutes = "5.0";
        entry.callsPerMonth = "3";
        entry.timeOfDay = DayPeriodName(period);
        const CTarvexCallDetail stored =
            CallFromEntry(entry, Line("Home", "2012001234"), FillRoughEstimate);
        // A rough estimate has no date of its own: the row is stored on 1 January 1970 at the time
        // that represents its period, 10:00 for Day, 17:30 for Evening and 23:00 for Night.
        // Listing must turn that time back into the same period name, or a row would change period
        // when shown again.
        EXPECT_EQ(stored.GetTime(), CallLocalTime(QDate(1970, 1, 1), DayPeriodTime(period)));
        EXPECT_EQ(RowTextsOf(stored, Lookups()).timeOfDay, entry.timeOfDay);
        QString checkTime;
        bool pm = false;
        DayPeriodCheckTime(period, checkTime, pm);
        // The check time comes as a 12-hour text without a marker and a separate flag, so the two
        // are joined before parsing: Evening gives "5:30" and true, read as "5:30 PM", which is
        // 17:30. A check therefore rates the call at the very time under which the row is stored.
        EXPECT_EQ(ParseTimeText(checkTime + (pm ? " PM" : " AM")), DayPeriodTime(period));
    }
    QString t;
    // Starts as true so that the Day case shows the flag being cleared and not just left alone;
    // Evening must then set it again.
    bool pm = true;
    DayPeriodCheckTime(PeriodDay, t, pm);
    EXPECT_EQ(t, "10:00");
    EXPECT_FALSE(pm);
    DayPeriodCheckTime(PeriodEvening, t, pm);
    EXPECT_EQ(t, "5:30");
    EXPECT_TRUE(pm);
    DayPeriodCheckTime(PeriodNight, t, pm);
    EXPECT_EQ(t, "11:00");
    EXPECT_TRUE(pm);
}

// ---------------------------------------------------------------- texts

TEST(RowTexts, EveryColumnFromTheHeldCall) {
    // The start and the duration both hold more than the row shows: 21:05:42 is listed as 09:05 PM
    // and 61 seconds as 1.0 minute. The RowEdits tests rest on this loss, since an update must not
    // write the shorter text back over the exact value.
    const CTarvexCallDetail ld = Call("2125551234", At(1998, 3, 1, 21, 5, 42), 61);
    const CallRowTexts t = RowTextsOf(ld, Lookups());
    EXPECT_EQ(t.callType, "Long Distance");
    EXPECT_EQ(t.toNumber, "(212) 555 - 1234");
    EXPECT_EQ(t.toLocation, "New York, NY");
    EXPECT_EQ(t.minutes, "1.0");
    EXPECT_EQ(t.time, "09:05 PM");
    EXPECT_EQ(t.date, "03/01/98");
    EXPECT_EQ(t.timeOfDay, "Night");
    // The texts are the same for the three fill styles; the style just picks which of them become
    // columns. A list's headings have to match this order and number: six columns for entered
    // calls, five for a typical day, six for an estimate.
    EXPECT_EQ(RowColumns(t, FillAllCalls),
              QStringList({"Long Distance", "(212) 555 - 1234", "New York, NY", "09:05 PM",
                           "03/01/98", "1.0"}));
    EXPECT_EQ(RowColumns(t, FillTypicalDay).size(), 5);
    EXPECT_EQ(RowColumns(t, FillRoughEstimate).size(), 6);
    // A number still short of its ten digits is filled up with X: after area code 312 come the two
    // digits 55 and five X, seven places in all. The call has no valid start either, and its texts
    // must still be made.
    EXPECT_EQ(RowTextsOf(Call("31255", QDateTime(), 0), Lookups()).toNumber, "(312) 55 - XXXXX");
    EXPECT_EQ(RowTextsOf(Call("7185551234", QDateTime(), 90), Lookups()).toLocation,
              "Unknown Location!");

    // Half past midnight is listed as 12:30 AM and not as 00:30. With no number to show, the
    // country code from the lookup is followed by a row of X, and the country itself serves as the
    // location.
    const CallRowTexts abroad = RowTextsOf(Abroad("France", At(1998, 3, 1, 0, 30), 600), Lookups());
    EXPECT_EQ(abroad.callType, "International");
    EXPECT_EQ(abroad.toNumber, "(33) XXXXXXX");
    EXPECT_EQ(abroad.toLocation, "France");
    EXPECT_EQ(abroad.time, "12:30 AM");
    EXPECT_TRUE(RowTextsOf(Abroad("Atlantis", QDateTime(), 60), Lookups()).toNumber.isEmpty());
    // A call too short for a tenth shows hundredths: its text reads back as its seconds,
    // so the row can be checked and updated again.
    for (const auto& [seconds, text] : {std::pair{1u, "0.02"}, std::pair{2u, "0.04"}}) {
        // The hundredths are rounded up and not to the nearest. Two seconds are 0.033 minutes:
        // "0.03" would read back as 1.8, cut to 1 second, while "0.04" gives 2.4, cut to the right
        // 2. One second becomes "0.02", which gives 1.2 and so 1.
        EXPECT_EQ(MinutesText(seconds), text);
        EXPECT_EQ(SecondsOfMinutes(MinutesText(seconds)), seconds);
    }
    // Three seconds are 0.05 minutes and round up to a tenth, so hundredths are no longer needed.
    // The text now reads back as 6 seconds, which is why an update compares texts before it writes
    // a duration.
    EXPECT_EQ(MinutesText(3), "0.1");
    EXPECT_EQ(MinutesText(0), "0.0");
}

TEST(RowTexts, TimesDatesAndYears) {
    // Twelve is the odd hour of the 12-hour clock: with AM it means hour 0, with PM it stays 12,
    // and the other PM hours gain 12, so 01:05 PM is 13:05.
    EXPECT_EQ(ParseTimeText("12:30 AM"), QTime(0, 30));
    EXPECT_EQ(ParseTimeText("12:30 PM"), QTime(12, 30));
    EXPECT_EQ(ParseTimeText("01:05 PM"), QTime(13, 5));
    EXPECT_EQ(ParseTimeText("11:59 AM"), QTime(11, 59));
    // Two-digit years turn at 50: 49 and below belong to the 2000s, 50 and above to the 1900s. The
    // two dates stand on either side of that edge.
    EXPECT_EQ(ParseDateText("01/02/49"), QDate(2049, 1, 2));
    EXPECT_EQ(ParseDateText("01/02/50"), QDate(1950, 1, 2));
    EXPECT_EQ(ParseDateText("03/01/98"), QDate(1998, 3, 1));
    for (const QTime& t : {QTime(0, 0), QTime(0, 30), QTime(11, 59), QTime(12, 0), QTime(23, 59)})
        EXPECT_EQ(ParseTimeText(TimeText(t)), t) << t.toString().toStdString();

    // A row at 12:30 with "AM" on 1 March 1998 is 00:30 of that day; with "PM" 12:30.
    CallEntry entry;
    entry.callType = "Long Distance";
    entry.number = "(212) 555 - 1234";
    entry.minutes = "2.5";
    entry.time = "12:30";
    entry.date = "03/01/98";
    const CTarvexPhone home = Line("Home", "2012001234");
    EXPECT_EQ(CallFromEntry(entry, home, FillAllCalls).GetTime(), At(1998, 3, 1, 0, 30));
    entry.pm = true;
    const CTarvexCallDetail call = CallFromEntry(entry, home, FillAllCalls);
    EXPECT_EQ(call.GetTime(), At(1998, 3, 1, 12, 30));
    EXPECT_EQ(call.GetDurationSec(), 150u);
    EXPECT_EQ(call.GetTnTo(), "2125551234");
    // The entry's fields hold nothing of the calling side; number, name and plan are taken from
    // the line passed in. A call built with the wrong line would be stored and rated under that
    // line's plan.
    EXPECT_EQ(call.GetTnFrom(), "2012001234");
    EXPECT_EQ(call.GetCallName(), "Home");
    EXPECT_EQ(call.GetUserPlan(), "AT&T Basic");
}

// Typed minutes become the seconds they mean: the decimal typed times 60, truncated, with
// no binary rounding in between (2.05 x 60 in binary is a hair under 123).
TEST(RowTexts, TypedMinutesAreExactSeconds) {
    // Reading stops at the first character that cannot continue a plain decimal: "1e3" is 1
    // minute, "2,5" is 2 and "1.2.3" is 1.2, or 72 seconds. A leading blank or plus is passed
    // over; a minus or no digits gives 0. The two 28-digit values lie just above and just below
    // one second, closer than a double can tell apart. Results stop at 4000000000, which still
    // fits a 32-bit unsigned: 66666666.66 gives 3999999999 and the next hundredth reaches the cap.
    const struct {
        const char* typed;
        unsigned seconds;
    } cases[] = {{"2.05", 123},
                 {"4.1", 246},
                 {"8.2", 492},
                 {"16.4", 984},
                 {"0.999", 59},
                 {"2.5", 150},
                 {"1", 60},
                 {"1.0", 60},
                 {"1.02", 61},
                 {"2.0501", 123},
                 {"0.0166666666666666666666666667", 1},
                 {"0.0166666666666666666666666666", 0},
                 {"1.01666666666666666666666", 60},
                 {" +2.05", 123},
                 {"2.05 min", 123},
                 {".05", 3},
                 {"5.", 300},
                 {"1e3", 60},
                 {"2,5", 120},
                 {"1.2.3", 72},
                 {"-2.05", 0},
                 {"-0", 0},
                 {"", 0},
                 {".", 0},
                 {"abc", 0},
                 {"66666666.66", 3999999999},
                 {"66666666.67", 4000000000},
                 {"99999999999999999999999999", 4000000000}};
    for (const auto& c : cases) EXPECT_EQ(SecondsOfMinutes(c.typed), c.seconds) << c.typed;
    // Every amount of hundredths and of thousandths up to 100 minutes, as the screens'
    // one-decimal texts and as typed by hand.
    for (unsigned k = 0; k <= 100000; ++k) {
        // The expected value is worked out in whole numbers, so it has no rounding of its own: k =
        // 2050 gives "2.050" and 2050 * 60 / 1000 = 123. The largest product, 6000000, is far from
        // overflowing.
        const QString thousandths = QString::asprintf("%u.%03u", k / 1000, k % 1000);
        ASSERT_EQ(SecondsOfMinutes(thousandths), k * 60 / 1000) << thousandths.toStdString();
        // One counter serves both units. As hundredths, 10000 is already 100 minutes, so the rest
        // of the loop tries thousandths alone.
        if (k > 10000) continue;
        const QString hundredths = QString::asprintf("%u.%02u", k / 100, k % 100);
        ASSERT_EQ(SecondsOfMinutes(hundredths), k * 60 / 100) << hundredths.toStdString();
    }
}

// ---------------------------------------------------------------- update and store

TEST(RowEdits, OnlyTheFieldsWhoseTextChanged) {
    const CTarvexCallDetail imported = Call("2125551234", At(1998, 3, 2, 9, 5, 42), 61);
    const CallRowTexts shown = RowTextsOf(imported, Lookups());
    // The fields as the selected row would fill them, apart from the minutes typed in another
    // form. The count and the period stay empty on purpose: under FillAllCalls they are not
    // applied, or the comparison with the untouched call would fail.
    CallEntry same;
    same.callType = shown.callType;
    same.number = shown.toNumber;
    same.minutes = "1";  // "1" is the same duration as the shown "1.0"
    same.time = "09:05";
    same.date = shown.date;

    CTarvexCallDetail call = imported;
    ApplyEntryToCall(call, shown, same, FillAllCalls);
    EXPECT_EQ(call, imported);  // 61 s and 42 s past the minute are kept

    CallEntry longer = same;
    longer.minutes = "2.0";
    call = imported;
    ApplyEntryToCall(call, shown, longer, FillAllCalls);
    // Typed and shown minutes differ, 120 seconds against 60, so the duration is written. The
    // start is compared with its own text and keeps its 42 seconds.
    EXPECT_EQ(call.GetDurationSec(), 120u);
    EXPECT_EQ(call.GetTime(), imported.GetTime());

    // A duration corrected within the tenth of a minute the row shows is other seconds.
    const CTarvexCallDetail minute = Call("2125551234", At(1998, 3, 2, 9, 5), 60);
    const CTarvexCallDetail half = Call("2125551234", At(1998, 3, 2, 9, 5), 30);
    // Without the edited mark, typed minutes count as a change only if they mean other seconds
    // than the shown text. Over a 60-second call "1.02" gives 61.2, so 61 is stored. Over the
    // 61-second call "1.01" gives 60.6, cut to 60, which is also what the shown "1.0" means; that
    // is no change, and the exact 61 seconds stay.
    for (const auto& [before, typed, seconds] :
         {std::tuple{minute, "1.02", 61u}, std::tuple{half, "0.52", 31u},
          std::tuple{imported, "1.01", 61u}, std::tuple{imported, "1.00", 61u},
          std::tuple{minute, "1.01", 60u}}) {
        CallEntry corrected = same;
        corrected.minutes = typed;
        call = before;
        ApplyEntryToCall(call, RowTextsOf(before, Lookups()), corrected, FillAllCalls);
        EXPECT_EQ(call.GetDurationSec(), seconds) << typed;
    }

    CallEntry later = same;
    later.time = "10:15";
    call = imported;
    ApplyEntryToCall(call, shown, later, FillAllCalls);
    // A new time replaces the whole time of day, so the 42 seconds go and the start is 10:15:00 on
    // the old date. A new date, tried next, moves just the day and keeps 9:05:42.
    EXPECT_EQ(call.GetTime(), At(1998, 3, 2, 10, 15));
    EXPECT_EQ(call.GetDurationSec(), 61u);

    CallEntry otherDay = same;
    otherDay.date = "03/05/98";
    call = imported;
    ApplyEntryToCall(call, shown, otherDay, FillAllCalls);
    EXPECT_EQ(call.GetTime(), At(1998, 3, 5, 9, 5, 42));

    // The number field still holds the old long-distance text. The change of type must clear the
    // stored number and take the country instead, or the call would carry both destinations.
    CallEntry abroad = same;
    abroad.callType = "International";
    abroad.country = "France";
    call = imported;
    ApplyEntryToCall(call, shown, abroad, FillAllCalls);
    EXPECT_EQ(call.GetCallType(), int(CallInternational));
    EXPECT_EQ(call.GetCountry(), "France");
    EXPECT_TRUE(call.GetTnTo().isEmpty());

    // A rough-estimate row: count and period rewritten only when changed.
    CTarvexCallDetail row = imported;
    // The row starts at 9:05:42, not at the 10:00 that represents Day. Writing an unchanged "Day"
    // back would move it, so the first update below must leave the call equal to the row.
    row.SetEstimateNumOfCalls(4);
    const CallRowTexts rowShown = RowTextsOf(row, Lookups());
    CallEntry estimate = same;
    estimate.callsPerMonth = "4";
    estimate.timeOfDay = "Day";
    call = row;
    ApplyEntryToCall(call, rowShown, estimate, FillRoughEstimate);
    EXPECT_EQ(call, row);
    estimate.timeOfDay = "Night";
    estimate.callsPerMonth = "6";
    ApplyEntryToCall(call, rowShown, estimate, FillRoughEstimate);
    // A changed period brings its own time, 23:00 for Night, but keeps the row's date of 2 March.
    // The 1970 date is for rows made new from an entry.
    EXPECT_EQ(call.GetTime(), At(1998, 3, 2, 23, 0));
    EXPECT_EQ(call.GetEstimateNumOfCalls(), 6u);
    CTarvexCallDetail twoMinutes = row;
    twoMinutes.SetDurationSec(120);
    estimate = same;
    estimate.callsPerMonth = "4";
    estimate.timeOfDay = "Day";
    estimate.minutes = "2.0501";
    call = twoMinutes;
    ApplyEntryToCall(call, RowTextsOf(twoMinutes, Lookups()), estimate, FillRoughEstimate);
    // Typed 2.0501 minutes are 123.006 seconds, cut to 123. The shown "2.0" means 120, so the
    // duration counts as changed in the estimate style too.
    EXPECT_EQ(call.GetDurationSec(), 123u);
}

// A row selected, its duration typed (or left alone) and Update: typed minutes are the
// duration meant, even when they read as the row's own ("2" over a 123-second "2.0");
// a duration left alone keeps its exact seconds. On the screens of every fill style.
TEST(RowEdits, ATypedDurationIsTheOneStored) {
    struct Case {
        unsigned seconds;
        const char* shown;  // what the row shows
        const char* typed;
        unsigned stored;
    };
    // Several durations share one shown text: 59, 60 and 61 seconds all read "1.0", and 121 and
    // 123 both read "2.0". What is stored is the typed decimal times 60, cut to whole seconds:
    // "0.98" is 58.8 and becomes 58, "2.02" is 121.2 and becomes 121.
    const Case typed[] = {
        {59, "1.0", "1", 60},     {59, "1.0", "1.0", 60},   {59, "1.0", "0.98", 58},
        {60, "1.0", "1", 60},     {60, "1.0", "1.0", 60},   {60, "1.0", "1.02", 61},
        {61, "1.0", "1", 60},     {61, "1.0", "1.0", 60},   {61, "1.0", "1.02", 61},
        {121, "2.0", "2", 120},   {121, "2.0", "2.0", 120}, {121, "2.0", "2.02", 121},
        {123, "2.0", "2", 120},   {123, "2.0", "2.0", 120}, {123, "2.0", "2.05", 123},
        {123, "2.0", "2.1", 126},
    };
    for (int style : {FillRoughEstimate, FillTypicalDay, FillAllCalls}) {
        for (const Case& c : typed) {
            CTarvexCallDetail row = Call("2125551234", At(1998, 3, 2, 9, 5, 42), c.seconds);
            row.SetEstimateNumOfCalls(4);
            const CallRowTexts shown = RowTextsOf(row, Lookups());
            // Guards the table itself: if the shown text were another, the cases that type the
            // same text again would no longer try what they are meant to.
            ASSERT_EQ(shown.minutes, c.shown) << c.seconds;
            CallEntry entry;  // the fields as the selected row filled them
            entry.callType = shown.callType;
            entry.number = shown.toNumber;
            entry.minutes = shown.minutes;
            entry.callsPerMonth = shown.callsPerMonth;
            entry.timeOfDay = shown.timeOfDay;
            entry.time = "09:05";
            entry.date = shown.date;

            CTarvexCallDetail call = row;  // left alone: exact
            ApplyEntryToCall(call, shown, entry, style);
            EXPECT_EQ(call.GetDurationSec(), c.seconds) << style << " " << c.seconds;

            entry.minutes = c.typed;
            // The mark decides between two readings of the same text. Without it, "1" over a
            // 61-second row means the same as the shown "1.0" and 61 stays; with it, the user
            // meant one minute and 60 is stored. The screen must therefore set it when the user
            // types and not when it fills the field from a row.
            entry.minutesEdited = true;
            call = row;
            ApplyEntryToCall(call, shown, entry, style);
            EXPECT_EQ(call.GetDurationSec(), c.stored)
                << style << " " << c.seconds << " s, typed " << c.typed;
            EXPECT_EQ(call.GetTime(), row.GetTime()) << style;  // nothing else changes
            EXPECT_EQ(call.GetEstimateNumOfCalls(), 4u) << style;
        }
    }
}

TEST(RowEdits, StoreRowsReplacesOnlyTheLinesCallsAndKeepsRowsExact) {
    CTarvexCallDetailHandler working;
    working.Add(Call("2125551234", At(1998, 3, 2, 9, 5, 42), 61, "Home"));
    working.Add(Call("3125551234", At(1998, 3, 3, 9, 0), 300, "Office", "2015550000"));
    working.Add(Call("4155551234", At(1998, 3, 4, 9, 0), 300, "Home"));
    // The rows are copies in the reverse of their stored order, taken before StoreRows changes the
    // working calls. The result then shows both rules: Office, untouched, moves up to the front,
    // and Home's calls follow in the order of the rows given.
    const QList<CTarvexCallDetail> rows = {working[2], working[0]};
    StoreRows(working, "Home", rows);
    ASSERT_EQ(working.GetSize(), 3);
    EXPECT_EQ(working[0].GetCallName(), "Office");
    EXPECT_EQ(working[1], rows[0]);
    EXPECT_EQ(working[2], rows[1]);
    EXPECT_EQ(working[2].GetDurationSec(), 61u);
    EXPECT_EQ(working[2].GetTime().time().second(), 42);

    CTarvexCallDetail moved = rows[1];
    // Moving a call to another day changes the date alone; the time stays exact to the second, so
    // 9:05:42 on 3 March's list is still 9:05:42 on the 10th.
    PutOnDay(moved, QDate(1998, 3, 10));
    EXPECT_EQ(moved.GetTime(), At(1998, 3, 10, 9, 5, 42));
}

TEST(EntryFields, DefaultsAndSpins) {
    // An empty or zero duration becomes the default of 5.0, since a call of no length cannot be
    // stored. A whole number gains its ".0", while finer typed decimals such as 12.25 are kept and
    // not rounded to a tenth.
    const QMap<QString, QString> minutes = {
        {"", "5.0"}, {"0", "5.0"}, {"0.0", "5.0"}, {"7", "7.0"}, {"12.25", "12.25"}};
    for (auto it = minutes.begin(); it != minutes.end(); ++it)
        EXPECT_EQ(NormalizedMinutes(it.key()), it.value()) << it.key().toStdString();
    // The sign follows the spin control: a positive step goes down and a negative one up, half a
    // minute each, so two down from 5.0 give 4.0. The result stays within 0.5 and 9999.0; 9998.6
    // plus a half would be 9999.1 and stops at the top.
    EXPECT_EQ(SpunMinutes("0.5", 1), "0.5");         // down from 0.5 stays
    EXPECT_EQ(SpunMinutes("9998.6", -1), "9999.0");  // up past the top
    EXPECT_EQ(SpunMinutes("5.0", -1), "5.5");
    EXPECT_EQ(SpunMinutes("5.0", 2), "4.0");
    // The flag chooses the default for an empty or zero count, 25 or 10. Other values are held
    // within 1 and 9999: a negative count becomes 1 and not the default, and a text too large for
    // a 32-bit integer must still end at 9999 instead of failing to parse and counting as empty.
    EXPECT_EQ(NormalizedCallsPerMonth("", true), "25");
    EXPECT_EQ(NormalizedCallsPerMonth("0", false), "10");
    EXPECT_EQ(NormalizedCallsPerMonth("7", false), "7");
    EXPECT_EQ(NormalizedCallsPerMonth("123456789012", true), "9999");  // typed past the spin
    EXPECT_EQ(NormalizedCallsPerMonth("10000", true), "9999");
    EXPECT_EQ(NormalizedCallsPerMonth("-5", true), "1");
    EXPECT_EQ(SpunCallsPerMonth("1", 1), "1");
    EXPECT_EQ(SpunCallsPerMonth("9999", -1), "9999");
    EXPECT_EQ(SpunCallsPerMonth("25", -1), "26");

    // Missing parts of a typed time come from this clock, 14:07. "9" has its hour and takes the
    // minutes, giving 09:07 with the AM/PM marker left to the user. ":" has neither, so the hour
    // comes from the clock as well, and the marker must be set with it: 02:07 alone would be wrong
    // by twelve hours.
    const QDateTime now = At(1998, 3, 10, 14, 7);
    const CompletedTime nine = CompleteTimeText("9", now);
    EXPECT_EQ(nine.text, "09:07");
    EXPECT_FALSE(nine.setMarker);
    const CompletedTime empty = CompleteTimeText(":", now);
    EXPECT_EQ(empty.text, "02:07");
    EXPECT_TRUE(empty.setMarker);
    EXPECT_TRUE(empty.pm);
    // The texts stay on the 12-hour face with two digits in both parts: the hour reads 12 and not
    // 00, and a single minute digit is padded in front, 5 to 05 and 3 to 03.
    EXPECT_EQ(CompleteTimeText("0:5", At(1998, 3, 10, 0, 1)).text, "12:05");
    EXPECT_EQ(CompleteTimeText("11:3", now).text, "11:03");
}

// ---------------------------------------------------------------- condensing

TEST(Condensing, MergesByDestinationLineAndPeriod) {
    // Nine calls become seven rows. The first two are both Day calls to one number on one line,
    // though on different dates, and merge; 17:00 is Evening, and another number or line starts
    // its own row. The two calls to France merge by country, as they have no number. A merged row
    // stays at the place of its first call and keeps that call's start.
    CTarvexCallDetailHandler calls;
    calls.Add(Call("2125551234", At(1998, 3, 2, 9, 0), 60));
    calls.Add(Call("2125551234", At(1998, 3, 3, 16, 59), 121));
    calls.Add(Call("2125551234", At(1998, 3, 3, 17, 0), 30));
    calls.Add(Call("3125551234", At(1998, 3, 4, 9, 0), 45));
    calls.Add(Call("2125551234", At(1998, 3, 4, 10, 0), 300, "Office"));
    calls.Add(Abroad("France", At(1998, 3, 5, 9, 0), 600));
    calls.Add(Abroad("France", At(1998, 3, 6, 11, 0), 300));
    CTarvexCallDetail other = Call("2125551234", At(1998, 3, 7, 9, 0), 60);
    other.SetCallType(1);
    // Added twice, alike in every field, so that nothing but the call type can keep the two apart.
    calls.Add(other);
    calls.Add(other);
    CondenseToEstimates(calls);
    ASSERT_EQ(calls.GetSize(), 7);
    EXPECT_EQ(calls[0].GetEstimateNumOfCalls(), 2u);
    // The duration is the average in whole seconds: 181 / 2 is 90.5 and is cut to 90. The count
    // and the average together stand for the merged calls, so neither may be changed alone.
    EXPECT_EQ(calls[0].GetDurationSec(), 90u);  // (60 + 121) / 2
    EXPECT_EQ(calls[0].GetTime(), At(1998, 3, 2, 9, 0));
    EXPECT_EQ(calls[1].GetTime(), At(1998, 3, 3, 17, 0));
    EXPECT_EQ(calls[1].GetEstimateNumOfCalls(), 1u);
    EXPECT_EQ(calls[2].GetTnTo(), "3125551234");
    EXPECT_EQ(calls[3].GetCallName(), "Office");
    EXPECT_EQ(calls[4].GetEstimateNumOfCalls(), 2u);
    EXPECT_EQ(calls[4].GetDurationSec(), 450u);
    EXPECT_EQ(calls[5].GetEstimateNumOfCalls(), 1u);  // other types never merge
    EXPECT_EQ(calls[6].GetEstimateNumOfCalls(), 1u);
}

// ---------------------------------------------------------------- billing period

TEST(BillingPeriod, InsideMeansDayIndexBelowTheDays) {
    // The period ends on the day before the as-of day and goes back to 15 February: 14 days of
    // February and 14 of March, 28 in all. The checks below try both ends and the day beyond each;
    // an invalid date is outside, and an invoice without an as-of date has no days.
    const CTarvexInvoice invoice = InvoiceAsOf(3, 15, 1998);
    const QList<QDate> dates = PeriodDatesNewestFirst(invoice);
    ASSERT_EQ(dates.size(), 28);
    EXPECT_EQ(DateText(dates.first()), "03/14/98");
    EXPECT_EQ(DateText(dates.last()), "02/15/98");
    EXPECT_TRUE(IsInPeriod(invoice, 28, QDate(1998, 2, 15)));
    EXPECT_TRUE(IsInPeriod(invoice, 28, QDate(1998, 3, 14)));
    EXPECT_FALSE(IsInPeriod(invoice, 28, QDate(1998, 3, 15)));  // the as-of day
    EXPECT_FALSE(IsInPeriod(invoice, 28, QDate(1998, 2, 14)));
    EXPECT_FALSE(IsInPeriod(invoice, 28, QDate()));
    EXPECT_TRUE(PeriodDatesNewestFirst(CTarvexInvoice()).isEmpty());
}

TEST(BillingPeriod, SampleDayIsTheDayTheScreenShows) {
    CTarvexInvoice invoice = InvoiceAsOf(3, 15, 1998);
    // A sample day is used only if it lies within the period; with none set, or one outside at
    // either end, the period's last day is shown instead. Without an as-of date there is no period
    // to fall back on, so the result is an invalid date.
    EXPECT_EQ(ShownSampleDay(invoice), QDate(1998, 3, 14));  // none: the last day
    invoice.SetSampleDayDate(3, 3, 1998);
    EXPECT_EQ(ShownSampleDay(invoice), QDate(1998, 3, 3));
    invoice.SetSampleDayDate(3, 15, 1998);  // the as-of day is outside
    EXPECT_EQ(ShownSampleDay(invoice), QDate(1998, 3, 14));
    invoice.SetSampleDayDate(1, 3, 1998);
    EXPECT_EQ(ShownSampleDay(invoice), QDate(1998, 3, 14));
    EXPECT_FALSE(ShownSampleDay(CTarvexInvoice()).isValid());

    // The 3 January set above lies outside the period, so the day is put back before calls are cut
    // down to it; otherwise 14 March would be the day kept.
    invoice.SetSampleDayDate(3, 3, 1998);
    CTarvexCallDetailHandler calls;
    calls.Add(Call("2125551234", At(1998, 2, 15, 9, 0), 60));
    calls.Add(Call("2125551234", At(1998, 3, 3, 9, 0), 61));
    calls.Add(Call("3125551234", At(1998, 3, 3, 22, 0), 62));
    calls.Add(Call("3125551234", At(1998, 3, 14, 22, 0), 63));
    // Copied first because ToSampleDay removes calls in place. The form that takes the invoice
    // uses its sample day; the form that takes a date returns how many calls it dropped, here 2 of
    // 4, and both must leave the same calls.
    CTarvexCallDetailHandler sameDay = calls;
    ToSampleDay(invoice, calls);
    ASSERT_EQ(calls.GetSize(), 2);
    EXPECT_EQ(calls[0].GetDurationSec(), 61u);
    EXPECT_EQ(calls[1].GetDurationSec(), 62u);
    EXPECT_EQ(ToSampleDay(sameDay, QDate(1998, 3, 3)), 2);  // the others, counted
    EXPECT_EQ(sameDay, calls);

    // The manager's rebuild of a typical day keeps the generated calls of that day.
    CTarvexCallDetailHandler generated;
    // One call at 9:00 on each of the 28 days of the period, to one number. The invoice type then
    // decides what is rebuilt from them: the single call of the sample day, one estimate row
    // counting 28 calls, or the 28 calls as they are.
    for (int day = 15; day <= 28; ++day)
        generated.Add(Call("2125551234", At(1998, 2, day, 9, 0), 60));
    for (int day = 1; day <= 14; ++day)
        generated.Add(Call("2125551234", At(1998, 3, day, 9, 0), 60));
    invoice.SetGeneratedCallDetailHandler(generated);
    invoice.SetInvoiceType(FillTypicalDay);
    const CTarvexCallDetailHandler typical = EnteredFromGenerated(invoice);
    ASSERT_EQ(typical.GetSize(), 1);
    EXPECT_EQ(typical[0].GetTime().date(), QDate(1998, 3, 3));
    invoice.SetInvoiceType(FillRoughEstimate);
    const CTarvexCallDetailHandler estimate = EnteredFromGenerated(invoice);
    ASSERT_EQ(estimate.GetSize(), 1);
    EXPECT_EQ(estimate[0].GetEstimateNumOfCalls(), 28u);
    invoice.SetInvoiceType(FillAllCalls);
    EXPECT_EQ(EnteredFromGenerated(invoice).GetSize(), 28);
}

// ---------------------------------------------------------------- import

namespace {
// A rating with fixed answers: it refuses a number containing 666 and a call without a calling
// number, with code -301, and accepts the rest. The second rule matters for the order of work,
// since the filter must fill in the current line before it asks for a rating.
class FakeRating : public ImportRating {
public:
    int Rate(const CTarvexCallDetail& call) override {
        rated.append(call);
        return call.GetTnTo().contains("666") || call.GetTnFrom().isEmpty() ? -301 : 0;
    }
    QString Remove10XXX(const QString& number) override {
        // The code taken off is seven digits long, so just a 17-digit number loses it:
        // 10102882125550008 becomes 2125550008. A number of another length is returned as it came
        // and is left to the digit check.
        return number.startsWith("10") && number.size() == 17 ? number.mid(7) : number;
    }
    QList<CTarvexCallDetail> rated;
};
}  // namespace

TEST(Import, FilterKeepsWhatBelongsToThePeriod) {
    CTarvexInvoice invoice = InvoiceAsOf(3, 15, 1998);
    CTarvexPhoneHandler phones;
    phones.Add(Line("Home", "2012001234"));
    phones.Add(Line("Office", "2015550000", 'B', "Sprint Basic"));
    invoice.SetPhoneHandler(phones);

    // The durations 61 to 68 serve as names for the calls: the list of seconds that come through
    // shows at once which were kept and that their order did not change.
    CTarvexCallDetailHandler imported;
    imported.Add(Call("2125550001", At(1998, 2, 15, 9, 0), 61));    // first day
    imported.Add(Call("2125550002", At(1998, 2, 14, 9, 0), 62));    // the day before
    imported.Add(Call("2125550003", At(1998, 3, 14, 23, 59), 63));  // last day
    imported.Add(Call("2125550004", At(1998, 3, 15, 9, 0), 64));    // as-of day
    imported.Add(Abroad("France", At(1998, 3, 1, 9, 0), 65));       // international
    imported.Add(Call("2126660005", At(1998, 3, 1, 9, 0), 66));     // refused by the rating
    CTarvexCallDetail anonymous = Call("2125550007", At(1998, 3, 2, 9, 0), 67, QString(), "");
    anonymous.SetUserPlan(QString());
    imported.Add(anonymous);  // no calling number: the current line's values
    imported.Add(Call("10102882125550008", At(1998, 3, 3, 9, 0), 68));  // dial-around

    FakeRating rating;
    const CTarvexCallDetailHandler passed =
        FilterImportedCalls(&invoice, "Office", imported, rating);
    QList<unsigned> seconds;
    for (const CTarvexCallDetail& c : passed.Calls()) seconds.append(c.GetDurationSec());
    EXPECT_EQ(seconds, QList<unsigned>({61, 63, 67, 68}));
    // The call without a calling number takes number, name, plan and class from the current line,
    // Office. Were it rated before that, FakeRating would refuse it, as it does below when no line
    // has the current name.
    EXPECT_EQ(passed[2].GetTnFrom(), "2015550000");
    EXPECT_EQ(passed[2].GetCallName(), "Office");
    EXPECT_EQ(passed[2].GetUserPlan(), "Sprint Basic");
    EXPECT_EQ(passed[2].GetBusResInd(), 'B');
    EXPECT_EQ(passed[3].GetTnTo(), "2125550008");

    EXPECT_TRUE(FilterImportedCalls(nullptr, "Home", imported, rating).IsEmpty());
    // Without a line of the current name the call keeps its empty number and is refused.
    CTarvexCallDetailHandler one;
    one.Add(anonymous);
    EXPECT_TRUE(FilterImportedCalls(&invoice, "Gone", one, rating).IsEmpty());
}

// What typing refuses, the import leaves out too, and counts by reason: the same
// duration and number rules (CheckCallShape), the period and the invoice's lines.
TEST(Import, RecordsNoEntryFieldTakesAreCountedByReason) {
    CTarvexInvoice invoice = InvoiceAsOf(3, 15, 1998);
    CTarvexPhoneHandler phones;
    phones.Add(Line("Home", "2012001234"));
    invoice.SetPhoneHandler(phones);
    const QDateTime inside = At(1998, 3, 2, 9, 0);
    // The rows sit on both sides of each limit. The longest duration passes and one second more
    // does not; the 17-digit number passes because its digits are counted after the dial-around
    // code is off, so the count must not come first.
    struct Row {
        CTarvexCallDetail call;
        bool kept;
    } rows[] = {
        {Call("2125550001", inside, 61), true},
        {Call("2125550002", inside, 1), true},                // one second: the shortest
        {Call("2125550003", inside, kLongestCallSec), true},  // 9999 minutes
        {Call("2125550004", inside, kLongestCallSec + 1), false},
        {Call("2125550005", inside, 99999999), false},  // three years
        {Call("2125550006", inside, 0), false},
        {Call("212555123", inside, 60), false},    // nine digits
        {Call("21255512345", inside, 60), false},  // eleven
        {Call("212555123X", inside, 60), false},
        {Call("10102882125550008", inside, 60), true},           // ten once the code is off
        {Call("1010288212555000", inside, 60), false},           // nine once it is off
        {Call("2125550009", At(1998, 2, 14, 9, 0), 60), false},  // before the period
        {Call("2126660010", inside, 60), false},                 // refused by the service
        {Abroad("France", inside, 60), false},
        {Call("2125550011", inside, 60, "Shop", "3125550000"), false},  // no line of it
    };
    CTarvexCallDetailHandler imported;
    for (const Row& r : rows) imported.Add(r.call);
    FakeRating rating;
    ImportSkips skips;
    // The filter runs first and binding works on what it passed. Both add to the same skips, so a
    // call dropped at one stage is not seen or counted again at the other.
    const CTarvexCallDetailHandler bound = BindToLines(
        &invoice, FilterImportedCalls(&invoice, "Home", imported, rating, &skips), &skips);
    QStringList kept, expected;
    for (const CTarvexCallDetail& c : bound.Calls())
        kept.append(QString::number(c.GetDurationSec()));
    for (const Row& r : rows)
        if (r.kept) expected.append(QString::number(r.call.GetDurationSec()));
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(skips.duration, 3);
    EXPECT_EQ(skips.notTenDigits, 4);
    EXPECT_EQ(skips.outsidePeriod, 1);
    EXPECT_EQ(skips.international, 1);
    EXPECT_EQ(skips.noLine, 1);
    // Refusals are counted by the code the rating returned, so that different causes can be told
    // apart; here one call with -301.
    EXPECT_EQ(skips.refused, (QMap<int, int>{{-301, 1}}));
    // A dropped call has one reason and no more: 3 + 4 + 1 + 1 + 1 + 1 = 11, which is the 15 rows
    // less the 4 kept. A new reason left out of Total would break this sum.
    EXPECT_EQ(skips.Total(), static_cast<int>(std::size(rows)) - bound.GetSize());
}

TEST(CallShape, OneRuleForTypedAndImportedCalls) {
    const struct {
        // The text is a number for a long-distance call and a country for an international one.
        // The ten-digit rule is for the first kind and the country code for the second, where a
        // negative code means that the country is not known.
        unsigned long seconds;
        bool longDistance;
        const char* to;
        int countryCode;
        CallShapeFault fault;
    } rows[] = {
        {60, true, "2125551234", 0, CallShapeFault::None},
        {0, true, "2125551234", 0, CallShapeFault::NoDuration},
        {kLongestCallSec, true, "2125551234", 0, CallShapeFault::None},
        {kLongestCallSec + 1, true, "2125551234", 0, CallShapeFault::TooLong},
        {60, true, "212555123", 0, CallShapeFault::NotTenDigits},
        {60, true, "", 0, CallShapeFault::NotTenDigits},
        {60, true, "212555123a", 0, CallShapeFault::NotTenDigits},
        {60, false, "France", 33, CallShapeFault::None},
        {60, false, "Atlantis", -214, CallShapeFault::UnknownCountry},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CheckCallShape(r.seconds, r.longDistance, r.to, r.countryCode), r.fault)
            << r.seconds << " " << r.to;
}

TEST(Import, BindingToTheLinesOfTheInvoice) {
    CTarvexInvoice invoice = InvoiceAsOf(3, 15, 1998);
    CTarvexPhoneHandler phones;
    // Three lines share one number, so the number alone cannot choose between them and the plan
    // and class must. Their order counts too, because equal matches go to the first.
    phones.Add(Line("Home", "2012001234", 'R', "AT&T Basic"));
    phones.Add(Line("Home 2", "2012001234", 'R', "MCI Basic"));
    phones.Add(Line("Shop", "2012001234", 'B', "AT&T Basic"));
    phones.Add(Line("Office", "2015550000", 'B', "Sprint Basic"));
    invoice.SetPhoneHandler(phones);

    struct Row {
        const char* from;
        const char* plan;
        char type;
        const char* line;  // empty: dropped
    } rows[] = {
        {"2012001234", "AT&T Basic", 'R', "Home"},   // plan and class: the first line
        {"2012001234", "MCI Basic", 'R', "Home 2"},  // a later line with the call's plan
        {"2012001234", "Excel Basic", 'B', "Shop"},  // a later line of the call's class
        {"2012001234", "Excel Basic", 'R', "Home"},  // equal matches: the first
        {"2015550000", "AT&T Basic", 'R', "Office"},
        {"", "AT&T Basic", 'R', "Home"},  // no number: any line
        {"", "MCI Basic", 'B', "Home 2"},
        {"9995550000", "AT&T Basic", 'R', ""},  // no line of that number
    };
    CTarvexCallDetailHandler passed;
    for (const Row& r : rows) {
        CTarvexCallDetail c = Call("2125551234", At(1998, 3, 2, 9, 0), 60, "x", r.from);
        c.SetUserPlan(r.plan);
        c.SetBusResInd(r.type);
        passed.Add(c);
    }
    const CTarvexCallDetailHandler bound = BindToLines(&invoice, passed);
    QStringList lines;
    for (const CTarvexCallDetail& c : bound.Calls()) lines.append(c.GetCallName());
    QStringList expected;
    for (const Row& r : rows)
        if (*r.line) expected.append(r.line);
    EXPECT_EQ(lines, expected);
    // A bound call takes over the values of its line, so it is rated as that line is: the third
    // call came with a plan none of the lines has and leaves with Shop's. The fifth changes class
    // from R to B, and the sixth, which had no number, gets Home's.
    EXPECT_EQ(bound[1].GetUserPlan(), "MCI Basic");
    EXPECT_EQ(bound[2].GetUserPlan(), "AT&T Basic");  // the line's plan and class
    EXPECT_EQ(bound[3].GetUserPlan(), "AT&T Basic");
    EXPECT_EQ(bound[3].GetBusResInd(), 'R');
    EXPECT_EQ(bound[4].GetBusResInd(), 'B');
    EXPECT_EQ(bound[5].GetTnFrom(), "2012001234");
    EXPECT_TRUE(BindToLines(&invoice, CTarvexCallDetailHandler()).IsEmpty());
    EXPECT_TRUE(BindToLines(nullptr, passed).IsEmpty());
}

TEST(Import, CallsAlreadyHeldAreNotAddedAgain) {
    CTarvexCallDetailHandler held;
    held.Add(Call("2125551234", At(1998, 3, 2, 9, 0), 60));
    held.Add(Call("3125551234", At(1998, 3, 3, 9, 0), 120));
    // A call is known if line, number called, start to the second and duration all agree; a
    // difference in one of them makes it another call. The third and the last row are the same
    // call, so the first of the two is kept and the second counts as a repeat within the file.
    struct Row {
        CTarvexCallDetail call;
        bool kept;
    } rows[] = {
        {Call("2125551234", At(1998, 3, 2, 9, 0), 60), false},           // held already
        {Call("2125551234", At(1998, 3, 2, 9, 0), 60, "Home 2"), true},  // another line
        {Call("4155551234", At(1998, 3, 2, 9, 0), 60), true},            // another number
        {Call("2125551234", At(1998, 3, 2, 9, 0, 1), 60), true},         // another second
        {Call("2125551234", At(1998, 3, 2, 9, 0), 61), true},            // another duration
        {Call("3125551234", At(1998, 3, 3, 9, 0), 120), false},          // held already
        {Call("4155551234", At(1998, 3, 2, 9, 0), 60), false},           // twice in the file itself
    };
    CTarvexCallDetailHandler imported;
    for (const Row& r : rows) imported.Add(r.call);
    // The imported calls are cut down in place and the result just counts what went, apart for
    // calls already held and for repeats. A caller who needs the full file must copy it first.
    const KnownCalls known = DropKnownCalls(imported, held);
    EXPECT_EQ(known.inInvoice, 2);
    EXPECT_EQ(known.inFile, 1);
    CTarvexCallDetailHandler expected;
    for (const Row& r : rows)
        if (r.kept) expected.Add(r.call);
    EXPECT_EQ(imported, expected);
    // What is left has no repeats of its own, so a second pass against an empty set drops nothing.
    const KnownCalls again = DropKnownCalls(imported, CTarvexCallDetailHandler());
    EXPECT_EQ(again.inInvoice + again.inFile, 0);
    // Estimate rows count their calls a month.
    CTarvexCallDetail row = rows[0].call;
    // One row counting 3 calls a month is dropped, and 3 is added to the count, not 1. The other
    // pair is a plain call given twice: one copy stays and the other adds 1.
    row.SetEstimateNumOfCalls(3);
    CTarvexCallDetailHandler rowsHeld, rowsImported;
    rowsHeld.Add(row);
    rowsImported.Add(row);
    rowsImported.Add(rows[2].call);
    rowsImported.Add(rows[2].call);
    const KnownCalls counted = DropKnownCalls(rowsImported, rowsHeld);
    EXPECT_EQ(counted.inInvoice, 3);
    EXPECT_EQ(counted.inFile, 1);
    EXPECT_EQ(rowsImported.GetSize(), 1);
}

// ---------------------------------------------------------------- leaving

TEST(Leaving, DecisionsOverAnswersAndChanges) {
    CTarvexCallDetailHandler none, ldOnly, both;
    ldOnly.Add(Call("2125551234", At(1998, 3, 2, 9, 0), 60));
    both = ldOnly;
    both.Add(Abroad("France", At(1998, 3, 2, 9, 0), 60));
    // With no calls at all, one question is asked whatever the amounts: no means stay, yes posts,
    // saving first if something was modified. With calls, unmodified data is posted without a
    // question. Modified data is saved and built, after a question if an amount was entered for a
    // kind that has no calls; 5 for International with long-distance calls alone asks, 0 does not.
    struct Row {
        const CTarvexCallDetailHandler* calls;
        double ld, intl;
        bool modified;
        bool yes;
        LeaveAction action;
        const char* asked;  // the questions, in order
    } rows[] = {
        {&none, 10, 0, false, false, LeaveAction::Stay, "N"},
        {&none, 10, 0, false, true, LeaveAction::Post, "N"},
        {&none, 10, 0, true, true, LeaveAction::SaveAndPost, "N"},
        {&ldOnly, 10, 5, true, false, LeaveAction::Stay, "M:International"},
        {&ldOnly, 10, 5, true, true, LeaveAction::SaveAndBuild, "M:International"},
        {&ldOnly, 10, 0, true, false, LeaveAction::SaveAndBuild, ""},
        {&ldOnly, 10, 0, false, false, LeaveAction::Post, ""},
        {&both, 10, 5, false, false, LeaveAction::Post, ""},
        {&both, 0, 0, true, false, LeaveAction::SaveAndBuild, ""},
    };
    for (const Row& r : rows) {
        QString asked;
        const LeaveAction action = DecideLeave(
            *r.calls, r.ld, r.intl, r.modified, [&](LeaveQuestion q, const QString& kind) {
                // Writes down each question with its kind, so that a question too many, one left
                // out or one about the wrong kind shows up even when the action is right.
                asked += q == LeaveQuestion::NoCalls ? QString("N") : "M:" + kind;
                return r.yes;
            });
        EXPECT_EQ(action, r.action) << r.asked;
        EXPECT_EQ(asked, QString(r.asked));
    }
    CTarvexCallDetailHandler abroadOnly;
    abroadOnly.Add(Abroad("France", At(1998, 3, 2, 9, 0), 60));
    // Long distance is looked at first: with amounts for both kinds and no calls, it is the one
    // named. A kind whose amount is zero is not missed, so two zeros give an empty text.
    EXPECT_EQ(MissingCallKind(10, 0, abroadOnly), "Long Distance");
    EXPECT_EQ(MissingCallKind(10, 5, none), "Long Distance");
    EXPECT_EQ(MissingCallKind(0, 5, ldOnly), "International");
    EXPECT_EQ(MissingCallKind(0, 0, none), "");
    EXPECT_EQ(LeaveQuestionText(LeaveQuestion::MissingKind, "Long Distance"),
              "You didn't enter any Long Distance calls even though you entered a summary for "
              "them.\nTarvex!Ovra will only give you an analysis and reports of the type of calls "
              "entered.\nWould you like to continue anyway?");
}

// A large import tells how far its look at the calls has come, every so many calls, of
// all the calls read, whatever it keeps.
TEST(Import, FilterTellsHowFarItHasCome) {
    CTarvexInvoice invoice = InvoiceAsOf(3, 15, 1998);
    CTarvexPhoneHandler phones;
    phones.Add(Line("Home", "2012001234"));
    invoice.SetPhoneHandler(phones);
    CTarvexCallDetailHandler imported;
    // Two full steps and five more calls, so that the end does not fall on a step and a report
    // made at the end would show as an extra entry.
    const qint64 count = 2 * kCallProgressStep + 5;
    for (qint64 i = 0; i < count; ++i)
        imported.Add(Call(i % 2 ? "2125550001" : "2126660002", At(1998, 3, 1, 9, 0), 61));
    FakeRating rating;
    QList<qint64> told;
    const CTarvexCallDetailHandler passed = FilterImportedCalls(
        &invoice, "Home", imported, rating, nullptr, [&](qint64 done, qint64 total) {
            EXPECT_EQ(total, count);
            told.append(done);
        });
    // Calls at odd places pass and those at even places are refused. The number of calls is odd
    // and starts at place 0, so the kept ones are half of 2 * step + 4, which is step + 2.
    EXPECT_EQ(passed.GetSize(), kCallProgressStep + 2);
    // The reports count calls looked at, refused ones included: counted by kept calls, the second
    // step would not be reached. The first report comes at 0, before any call is done, and the
    // last five calls bring none.
    EXPECT_EQ(told, QList<qint64>({0, kCallProgressStep, 2 * kCallProgressStep}));
}
