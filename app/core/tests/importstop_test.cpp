// An import of the dialer's call file, read as the job worker reads it (on a thread of its
// own, through the store's reading a part at a time): a stop request that comes at any of
// the moments the import tells how far it has come keeps nothing of it, and the invoice's
// file stays byte for byte as it was; and an import holds only what the invoice can take,
// its reading ending once the call bound is passed. Run under the sanitizers (THREADS).
#include <gtest/gtest.h>
#include <orbly/callimport.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "marchinvoice.h"
#include "tarvexcore/entryediting.h"
#include "tarvexcore/importcalls.h"
#include "tarvextestsupport/dialercallfile.h"
#include "testsupport.h"  // DataFolderTest

using namespace tarvex;

namespace {

class RatesAll : public ImportRating {
public:
    int Rate(const CTarvexCallDetail&) override { return 0; }
    QString Remove10XXX(const QString& number) override { return number; }
};

const QDate kSecond(1998, 3, 2);

// The dialer's call i of Home: to one of 40 numbers, on 2 March 1998 (the typical day) or,
// every third one, on 3 March, each at a second of its own.
CTarvexCallDetail Recorded(qint64 i) {
    CTarvexCallDetail call;
    call.SetTnFrom("2012001234");
    call.SetTnTo(QStringLiteral("21255%1").arg(51000 + i % 40));
    call.SetUserPlan("AT&T Basic");
    call.SetBusResInd('R');
    call.SetTime(CallLocalTime(i % 3 == 2 ? kSecond.addDays(1) : kSecond, QTime(8, 0)).addSecs(i));
    call.SetDurationSec(unsigned(61 + i % 300));
    return call;
}

// "March" (as of 15 March 1998) of `style` with line Home and one call of it entered.
CTarvexInvoice March(int style) {
    CTarvexInvoice invoice = tarvex::entrytest::MarchOfHome(style);
    CTarvexCallDetail entered = Recorded(0);
    entered.SetCallName("Home");
    entered.SetTnTo("3125550000");
    if (style == FillRoughEstimate) entered.SetEstimateNumOfCalls(4);
    CTarvexCallDetailHandler calls;
    calls.Add(entered);
    invoice.SetCallDetailHandler(calls, style);
    return invoice;
}

// The import of the dialer's file into `invoice`'s working calls, read on a thread of its
// own. With stopAt > 0 the stop request comes from this thread when the import tells how
// far it has come for the stopAt-th time (it waits there until the request is set).
// *reports: how often it told.
ImportRead ImportOnWorker(const CTarvexInvoice& invoice, const QString& path, int stopAt,
                          int* reports) {
    EntryEditing editing;
    CTarvexInvoice copy = invoice;
    editing.TakeOver(&copy);
    const ImportRequest request =
        editing.ImportRequestFor(CTarvexImport::CalderinSourceName(), path, "Home", kSecond);
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    int told = 0;
    bool asked = false, set = false, done = false;
    ImportRead read;
    std::thread worker([&] {
        RatesAll rating;
        ImportRead made = ReadRecordedCalls(
            CallSources::Get(), request, rating,
            [&](qint64, qint64) {
                std::unique_lock<std::mutex> lock(mutex);
                if (++told != stopAt) return;
                asked = true;
                changed.notify_all();
                changed.wait(lock, [&] { return set; });
            },
            &stop);
        std::lock_guard<std::mutex> lock(mutex);
        read = std::move(made);
        done = true;
        changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return asked || done; });
        if (asked) {
            stop.store(true);  // Escape
            set = true;
            changed.notify_all();
        }
    }
    worker.join();
    *reports = told;
    return read;
}

class ImportStopTest : public DataFolderTest {
protected:
    void TearDown() override {
        CTarvexGm::SetMaxCalls(0);
        DataFolderTest::TearDown();
    }
    QString CallFile(qint64 count) {
        const QString path = Path("recorded.calls");
        EXPECT_TRUE(WriteDialerCallFile(path, count, Recorded));
        return path;
    }
};

// Stopped at each moment it tells how far it has come (inside and after each step, the
// last one at its end), the import hands back nothing but `stopped`; the screen takes it and
// stores, the invoice is saved, and its file is byte for byte as before. Read to its end,
// the same import adds calls, and the file changes.
TEST_F(ImportStopTest, AStopAtAnyMomentLeavesTheInvoiceFileAsItWas) {
    const QString path = CallFile(1100);  // two parts of the file
    for (const int style : {FillRoughEstimate, FillTypicalDay, FillAllCalls}) {
        SCOPED_TRACE(style);
        CTarvexInvoiceHandler invoices;
        invoices.Add(March(style));
        ASSERT_EQ(invoices.Save(), 0);
        const QString file = QStringLiteral("invoice-0001.json");
        const QByteArray before = ReadBytes(file);
        ASSERT_FALSE(before.isEmpty());

        int reports = 0;
        const ImportRead whole = ImportOnWorker(invoices[0], path, 0, &reports);
        ASSERT_FALSE(whole.stopped);
        // The typical day keeps two calls of three.
        EXPECT_EQ(whole.outcome.added, style == FillTypicalDay ? 734 : 1100);
        // Two parts read, then each step after the reading, then the end.
        EXPECT_GE(reports, 2 + 3 + 1);
        for (int stopAt = 1; stopAt <= reports; ++stopAt) {
            SCOPED_TRACE(stopAt);
            int told = 0;
            const ImportRead read = ImportOnWorker(invoices[0], path, stopAt, &told);
            EXPECT_GE(told, stopAt);
            EXPECT_TRUE(read.stopped);
            EXPECT_EQ(read.outcome.added, 0);
            EXPECT_TRUE(read.working.IsEmpty());
            EntryEditing editing;
            editing.TakeOver(&invoices.ElementAt(0));
            editing.Import(read);
            editing.Store();
            ASSERT_EQ(invoices.Save(0), 0);
            ASSERT_EQ(ReadBytes(file), before);
        }
        EntryEditing editing;
        editing.TakeOver(&invoices.ElementAt(0));
        editing.Import(whole);
        ASSERT_EQ(invoices.Save(0), 0);
        EXPECT_NE(ReadBytes(file), before);
        ASSERT_TRUE(QFile::remove(Path(file)));
    }
}

// A file far longer than the invoice can take: its reading ends within the part of the
// file where the bound is passed, nothing is added, and the box says what the invoice would
// hold with the calls imported by then. Each call counts as the bound counts it: an
// all-calls call twice (entered and generated), a typical-day call once and once a day of
// the period, a call of an estimate once in its row's calls a month (its row once).
TEST_F(ImportStopTest, TheReadingEndsOnceTheBoundIsPassed) {
    const qint64 kFile = 6000;
    const QString path = CallFile(kFile);
    const qint64 kBound = 1500;
    CTarvexGm::SetMaxCalls(kBound);
    const qint64 days = 28;  // 15 February to 14 March 1998
    const struct {
        int style;
        qint64 held;     // the entered call (and its row's calls a month)
        qint64 perCall;  // each call imported that the invoice keeps
        qint64 rows;     // the rows those calls make at least
    } cases[] = {
        {FillAllCalls, 2, 2, 0},
        {FillTypicalDay, 1 + days, 1 + days, 0},
        {FillRoughEstimate, 1 + 4, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        int reports = 0;
        const ImportRead read = ImportOnWorker(March(c.style), path, 0, &reports);
        // The first call kept that passes the bound.
        const qint64 kept = (kBound - c.held - c.rows) / c.perCall + 1;
        const qint64 wouldHold = c.held + c.rows + kept * c.perCall;
        // The calls looked at up to it: on the typical day every third is on another day.
        const qint64 looked =
            c.style == FillTypicalDay ? (kept - 1) / 2 * 3 + 1 + (kept - 1) % 2 : kept;
        const qint64 parts = (looked + kCallProgressStep - 1) / kCallProgressStep;
        EXPECT_EQ(read.outcome.read, parts * kCallProgressStep);
        EXPECT_LT(read.outcome.read, kFile);
        EXPECT_EQ(read.outcome.wouldHold, wouldHold);
        EXPECT_EQ(read.outcome.added, 0);
        EXPECT_TRUE(read.working.IsEmpty());
        EXPECT_TRUE(ImportOutcomeText(read.outcome)
                        .contains(QStringLiteral("With the %1 imported calls the invoice would "
                                                 "hold %2.\n\nNo call was imported.")
                                      .arg(kept)
                                      .arg(wouldHold)))
            << qPrintable(ImportOutcomeText(read.outcome));
    }
}

}  // namespace
