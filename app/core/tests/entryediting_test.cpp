// The editing of an entry screen's calls without its window: a change is held before
// anything is said of it, and from then on the invoice is unbuilt until it is stored and
// built, so that no save keeps calls made from the rows as they were.
#include "tarvexcore/entryediting.h"

#include <gtest/gtest.h>

#include "marchinvoice.h"

using namespace tarvex;

namespace {

QDateTime On(const QDate& day, int hour) {
    return CallLocalTime(day, QTime(hour, 0));
}

CTarvexCallDetail HomeCall(const QDateTime& start) {
    CTarvexCallDetail c;
    c.SetCallType(CallLongDistance);
    c.SetTnTo("2125551234");
    c.SetTnFrom("2012001234");
    c.SetCallName("Home");
    c.SetUserPlan("AT&T Basic");
    c.SetBusResInd('R');
    c.SetTime(start);
    c.SetDurationSec(61);
    return c;
}

// "March" (as of 15 March 1998) of `style` with line Home, its calls entered and built
// (the built calls stand for whatever a build made of them).
CTarvexInvoice Built(int style, const QList<CTarvexCallDetail>& calls) {
    CTarvexInvoice invoice = tarvex::entrytest::MarchOfHome(style);
    invoice.SetCallDetailHandler(CTarvexCallDetailHandler(calls), style);
    invoice.SetGeneratedCallDetailHandler(CTarvexCallDetailHandler(calls));
    return invoice;
}

const QDate kSecond(1998, 3, 2);

// A call file of `calls` and `unreadable` records that could not be read.
class CallFile : public CallSources {
public:
    CallFile(QList<CTarvexCallDetail> calls, int unreadable = 0)
        : m_calls(std::move(calls)), m_unreadable(unreadable) {}
    int ReadCalls(CTarvexCallDetailHandler& calls, const QString&, const QString&,
                  const std::atomic<bool>*, int* unreadable, const CallProgress&) override {
        for (const CTarvexCallDetail& call : m_calls) calls.Add(call);
        *unreadable = m_unreadable;
        return static_cast<int>(m_calls.size());
    }

private:
    QList<CTarvexCallDetail> m_calls;
    int m_unreadable;
};
class RatesAll : public ImportRating {
public:
    int Rate(const CTarvexCallDetail&) override { return 0; }
    QString Remove10XXX(const QString& number) override { return number; }
};

// The file read as the entry screen reads it (on Home, the typical day `day`), and taken.
ImportOutcome ImportInto(EntryEditing& editing, const QList<CTarvexCallDetail>& file,
                         const QDate& day = QDate()) {
    CallFile source(file);
    RatesAll rating;
    return editing.Import(ReadRecordedCalls(
        source, editing.ImportRequestFor("Calderin!", QString(), "Home", day), rating));
}

TEST(EntryEditing, AChangeLeavesTheInvoiceUnbuiltUntilItIsStored) {
    const CTarvexCallDetail nine = HomeCall(On(kSecond, 9)), ten = HomeCall(On(kSecond, 10));
    CTarvexInvoice invoice = Built(FillAllCalls, {nine, ten});
    EntryEditing editing;
    editing.TakeOver(&invoice);
    EXPECT_EQ(editing.Calls().GetSize(), 2);
    // Rows taken without a change (the list refilled, say) write nothing.
    editing.SetLineRows("Home", {nine});
    EXPECT_FALSE(editing.Store());
    EXPECT_EQ(invoice.GetNumberOfCalls(FillAllCalls), 2);
    EXPECT_EQ(invoice.GetNumberOfGeneratedCalls(), 2);
    // A row removed: the calls built from both go at once, before anything is stored.
    editing.Changed();
    EXPECT_TRUE(editing.IsModified());
    EXPECT_EQ(invoice.GetNumberOfGeneratedCalls(), 0);
    EXPECT_TRUE(editing.Store());
    ASSERT_EQ(invoice.GetNumberOfCalls(FillAllCalls), 1);
    EXPECT_EQ(invoice.GetCallDetailHandler(FillAllCalls)[0], nine);
    // Entered again: what is on show is what the invoice holds.
    editing.Entered();
    EXPECT_FALSE(editing.IsModified());
}

// The built calls the first change takes from the invoice are handed to the caller, to be
// freed off the window's thread, once; an unbuilt invoice hands none.
TEST(EntryEditing, TheBuiltCallsAChangeDropsAreHandedOver) {
    const CTarvexCallDetail nine = HomeCall(On(kSecond, 9)), ten = HomeCall(On(kSecond, 10));
    CTarvexInvoice invoice = Built(FillAllCalls, {nine, ten});
    EntryEditing editing;
    editing.TakeOver(&invoice);
    EXPECT_TRUE(editing.TakeDropped().IsEmpty());  // nothing changed yet
    editing.Changed();
    EXPECT_EQ(invoice.GetNumberOfGeneratedCalls(), 0);
    EXPECT_EQ(editing.TakeDropped(), CTarvexCallDetailHandler({nine, ten}));
    EXPECT_TRUE(editing.TakeDropped().IsEmpty());
    editing.Changed();  // unbuilt by now
    EXPECT_TRUE(editing.TakeDropped().IsEmpty());
}

TEST(EntryEditing, AnImportIsStoredBeforeItsBoxIsShown) {
    const CTarvexCallDetail nine = HomeCall(On(kSecond, 9)), ten = HomeCall(On(kSecond, 10));
    CTarvexInvoice invoice = Built(FillAllCalls, {nine});
    EntryEditing editing;
    editing.TakeOver(&invoice);
    // Calls the invoice holds already: nothing changes, the build stays.
    ImportOutcome outcome = ImportInto(editing, {nine});
    EXPECT_EQ(outcome.added, 0);
    EXPECT_EQ(outcome.known.inInvoice, 1);
    EXPECT_EQ(outcome.read, 1);
    EXPECT_FALSE(editing.IsModified());
    EXPECT_EQ(invoice.GetNumberOfGeneratedCalls(), 1);
    // A new call: in the working calls and in the invoice, which is unbuilt.
    outcome = ImportInto(editing, {nine, ten});
    EXPECT_EQ(outcome.added, 1);
    EXPECT_TRUE(editing.IsModified());
    EXPECT_EQ(editing.Calls().GetSize(), 2);
    EXPECT_EQ(invoice.GetCallDetailHandler(FillAllCalls), editing.Calls());
    EXPECT_EQ(invoice.GetNumberOfGeneratedCalls(), 0);
}

// An imported call the user changed (its duration, its number) is the recorded call still:
// the same file imported again adds nothing.
TEST(EntryEditing, AnImportedCallKeepsItsRecordedKeyWhenChanged) {
    const CTarvexCallDetail recorded = HomeCall(On(kSecond, 9));
    for (int style : {FillAllCalls, FillTypicalDay}) {
        CTarvexInvoice invoice = Built(style, {});
        EntryEditing editing;
        editing.TakeOver(&invoice);
        ASSERT_EQ(ImportInto(editing, {recorded}, kSecond).added, 1);
        CTarvexCallDetail changed = editing.Calls()[0];
        changed.SetDurationSec(600);
        changed.SetTnTo("3125551234");
        editing.SetLineRows("Home", {changed});
        const ImportOutcome again = ImportInto(editing, {recorded}, kSecond);
        EXPECT_EQ(again.added, 0) << style;
        EXPECT_EQ(again.known.inInvoice, 1) << style;
        EXPECT_EQ(editing.Calls().GetSize(), 1) << style;
    }
}

// A file whose records were read (two, one outside the period) or could not be read
// (three): the box counts both.
TEST(EntryEditing, RecordsThatCouldNotBeReadAreCounted) {
    CallFile file({HomeCall(On(kSecond, 9)), HomeCall(On(QDate(1998, 1, 2), 9))}, 3);
    RatesAll rating;
    ImportRequest request;
    request.invoice = Built(FillAllCalls, {});
    const ImportRead read = ReadRecordedCalls(file, request, rating);
    EXPECT_EQ(read.matching, 1);
    EXPECT_EQ(read.outcome.added, 1);
    EXPECT_EQ(read.outcome.read, 5);
    EXPECT_EQ(read.outcome.skips.unreadable, 3);
    EXPECT_EQ(SkippedCallsText(read.outcome.skips, read.outcome.read),
              "4 of the 5 calls read were not added:\n"
              "   1 dated outside this invoice's billing period\n"
              "   3 that could not be read (damaged, or cut short by a crash)");
}

TEST(EntryEditing, ASampleDayChosenIsStoredAtOnce) {
    const QDate first(1998, 3, 1);
    CTarvexInvoice invoice =
        Built(FillTypicalDay, {HomeCall(On(kSecond, 9)), HomeCall(On(kSecond, 18))});
    EntryEditing editing;
    editing.TakeOver(&invoice);
    EXPECT_FALSE(editing.ChooseSampleDay(kSecond));  // the day it has: no change
    EXPECT_EQ(invoice.GetNumberOfGeneratedCalls(), 2);
    EXPECT_TRUE(editing.ChooseSampleDay(first));
    int month = 0, day = 0, year = 0;
    invoice.GetSampleDayDate(month, day, year);
    EXPECT_EQ(QDate(year, month, day), first);
    const CTarvexCallDetailHandler stored = invoice.GetCallDetailHandler(FillTypicalDay);
    ASSERT_EQ(stored.GetSize(), 2);
    EXPECT_EQ(stored[0].GetTime(), On(first, 9));
    EXPECT_EQ(stored[1].GetTime(), On(first, 18));
    EXPECT_EQ(invoice.GetNumberOfGeneratedCalls(), 0);
    EXPECT_TRUE(editing.IsModified());
}

// The bound's count for a single change on a line: that line's rows as their number and
// calls a month, every other line's working calls and the invoice's other styles as they
// are, and the calls a build makes of them for the invoice's style.
TEST(EntryEditing, TheBoundCountsALinesRowsWithoutTheirCalls) {
    const struct {
        int style;
        qint64 stored;  // 4 of another style; 7 rows and 3 of Office entered; built
    } cases[] = {
        {FillAllCalls, 4 + 10 + 10},               // each entered call built once
        {FillRoughEstimate, 4 + 10 + 40 + 3 * 5},  // the calls a month of every row
        {FillTypicalDay, 4 + 10 + 28 * 10},        // every call on each day of the period
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        QList<CTarvexCallDetail> calls{HomeCall(On(kSecond, 9)), HomeCall(On(kSecond, 10))};
        for (int i = 0; i < 3; ++i) {
            CTarvexCallDetail office = HomeCall(On(kSecond, 11 + i));
            office.SetCallName("Office");
            office.SetEstimateNumOfCalls(5);
            calls.append(office);
        }
        CTarvexInvoice invoice = Built(c.style, calls);
        const int other = c.style == FillAllCalls ? FillTypicalDay : FillAllCalls;
        invoice.SetCallDetailHandler(
            CTarvexCallDetailHandler(QList<CTarvexCallDetail>(4, HomeCall(On(kSecond, 8)))), other);
        EntryEditing editing;
        EXPECT_EQ(editing.StoredCallsWithLine("Home", 7, 40), 0);  // no invoice
        editing.TakeOver(&invoice);
        EXPECT_EQ(editing.StoredCallsWithLine("Home", 7, 40), c.stored);
        // The line's own working calls count only as its rows.
        EXPECT_EQ(editing.StoredCallsWithLine("Home", 8, 45) - c.stored,
                  c.style == FillRoughEstimate ? 1 + 5
                  : c.style == FillTypicalDay  ? 1 + 28
                                               : 2);
    }
}

}  // namespace
