// The frame's background jobs: invoice builds with the "Data discrepancy" question, ratings,
// their order on the one worker, the frame's busy state, the close, and the check of one
// entry call.
#include "jobs/jobs.h"

#include <orbly/invoice.h>
#include <pomelor/cdr.h>
#include <pomelor/results.h>
#include <pomelor/service.h>

#include <QButtonGroup>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include "jobfakes.h"
#include "jobs/discrepancydialog.h"
#include "longworknotice.h"
#include "mainframe.h"
#include "savefailures.h"
#include "screens/linedialog.h"
#include "tarvexfakes/fakeservices.h"
#include "tarvextesting/snapshot.h"
#include "tarvextestsupport/appfixture.h"
#include "tarvextestsupport/fakescreen.h"

using namespace tarvex;

namespace {

// The blank before the word is part of the plan name the program stores, so comparisons fail
// without it.
const QString kDontKnow = QStringLiteral(" Don't know");

// Generates `count` calls (or the result given) from the entered calls: each generated
// call copies an entered one in turn, keeping its line and plan.
struct FakeGenerator {
    // Setup hands this same log to the fake rating service, so builds and ratings land in one list
    // and their common order and overlaps can be checked.
    std::shared_ptr<EntryLog> log = std::make_shared<EntryLog>();
    QMap<QString, QList<int>> counts;  // invoice name -> results of its generations in order
    // Result for an invoice with no entry in `counts`, for its first and later generations alike.
    int defaultCount = 1;

    // Copies the settings into the returned function, so a change to `counts` or `defaultCount`
    // after this call has no effect. The run counters sit behind a shared pointer because the
    // function may be copied and its body may not change captured values.
    InvoiceGenerator Make() {
        auto log = this->log;
        auto counts = this->counts;
        const int fallback = defaultCount;
        auto runs = std::make_shared<QMap<QString, int>>();
        return [log, counts, fallback, runs](CTarvexInvoice* invoice, int) {
            log->Enter(invoice->GetName());
            const int run = (*runs)[invoice->GetName()]++;
            const QList<int> list = counts.value(invoice->GetName());
            // Generations past the end of the list repeat its last result: with {20}, the first
            // and the second generation of the invoice both return 20.
            const int count = list.isEmpty() ? fallback : list.value(run, list.last());
            const CTarvexCallDetailHandler entered = invoice->GetCallDetailHandler(-1);
            CTarvexCallDetailHandler generated;
            // Ten entered calls and a count of 20 give each entered call twice. With no entered
            // calls the loop must not run, since the modulo would divide by zero; the count is
            // returned all the same.
            for (int i = 0; i < count && !entered.IsEmpty(); ++i)
                generated.Add(entered.GetAt(i % entered.GetSize()));
            // A negative count plays a failed generator, which leaves the generated calls of the
            // invoice as they were. A count of 0 replaces them with an empty list.
            if (count >= 0) invoice->SetGeneratedCallDetailHandler(generated);
            log->Leave();
            return count;
        };
    }
};

// A screen that keeps the rating jobs it receives through its handler.
class ReceivingView : public QWidget {
public:
    // The returned function holds the bare address of this view, so it must not be called once the
    // view is deleted; ratingOfAGoneScreenIsFreed covers that.
    RatingResultHandler Handler() {
        return [this](std::unique_ptr<RatingJob> job) { OnRatingResult(std::move(job)); };
    }
    void OnRatingResult(std::unique_ptr<RatingJob> job) {
        // Taken at the moment of delivery, because the frame's state changes soon after. Without a
        // frame it becomes false, so only tests that set `frame` can draw anything from it.
        enabledWhenReceived = frame ? !frame->IsWorkingLong() : false;
        received.push_back(std::move(job));
    }
    // Owns the delivered jobs, so their results can still be read after the queue is idle.
    std::vector<std::unique_ptr<RatingJob>> received;
    CMainFrame* frame = nullptr;
    // Starts as true so that a check for false cannot pass unless a delivery has set it.
    bool enabledWhenReceived = true;
};

// An invoice of the document: `rows` entered calls of the fill style (estimate rows carry
// their calls a month), two lines with known plans, totals $12.50 / $3.00.
CTarvexInvoice* AddInvoice(CTarvexDoc& document, const QString& name, int style,
                           const QList<unsigned>& rows, const QString& homePlan = "AT&T Basic") {
    // The invoice is put together in a local object and added last. The date, 15 March 1998,
    // matters to the test that later moves it.
    CTarvexInvoice invoice;
    invoice.SetName(name);
    invoice.SetInvoiceType(style);
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetLdTotalCharges(12.50);
    invoice.SetIntlTotalCharges(3.00);
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone("Home", "2012001234", 'R', homePlan));
    lines.Add(CTarvexPhone("Office", "2015559876", 'R', "MCI Basic"));
    invoice.SetPhoneHandler(lines);
    CTarvexCallDetailHandler calls;
    // Calls alternate between the lines: even positions are Home calls with `homePlan`, odd ones
    // Office calls with MCI Basic. So rows {5, 10, 5} give Home 5, Office 10, Home 5.
    for (int i = 0; i < rows.size(); ++i)
        calls.Add(Call(i % 2 ? "Office" : "Home", i % 2 ? "MCI Basic" : homePlan, rows[i]));
    invoice.SetCallDetailHandler(calls, style);
    CTarvexInvoiceHandler& handler = document.GetInvoiceHandler();
    // The returned pointer refers to the document's own element, not to the local invoice. Tests
    // keep it while they add further invoices, so they rely on it staying valid.
    const int index = handler.Add(invoice);
    // Saving here gives each test a file from before the build, without generated calls. A test
    // can then tell whether the build saved anything by comparing with it.
    handler.Save(index);
    return &handler.ElementAt(index);
}

// Rows(3) is three calls with the value 0, which suits the styles where one row is one call.
QList<unsigned> Rows(int n, unsigned each = 0) {
    return QList<unsigned>(n, each);
}

// The invoice as stored in the data folder.
CTarvexInvoice Stored(const QString& name) {
    // A new handler reads the files again, so the result shows what was saved and nothing that
    // lives only in the document's memory.
    CTarvexInvoiceHandler handler;
    QList<unsigned> failed;
    handler.Load(failed);
    return handler.GetAt(handler.Find(name));
}

}  // namespace

// Each test slot creates its own Setup, so no queue, script or document is carried from one test
// to the next. A slot ending in _data supplies the rows for the slot of the same name.
class JobsTest : public QObject {
    Q_OBJECT

    // A fixture with a fake screen on show (it records the commands posted to the frame),
    // the fake generator and a fake rating service.
    struct Setup {
        // Declared first and so destroyed last: the members below it go while the fixture still
        // exists. That is why the destructor body has to close the program before any member is
        // released.
        AppFixture app;
        FakeScreen* screen = nullptr;
        FakeGenerator generator;
        // Setup keeps the service alive; the fixture gets only a plain pointer to it in Install.
        std::shared_ptr<FakeJobRating> rating;
        CTarvexJobs* jobs = nullptr;

        // The factory is replaced before the switch to the screen, so that the switch creates the
        // FakeScreen and fills `screen`, which Posted reads later.
        Setup() {
            app.FrameOnly().SetScreenFactory(ID_SCREEN_PHONE_LINES, [this] {
                screen = new FakeScreen("Phone Lines");
                return screen;
            });
            CMainFrame& frame = app.Frame();
            app.SwitchTo(ID_SCREEN_PHONE_LINES);
            // The frame hands out its jobs under a more general type, while the tests need the
            // signals and setters of CTarvexJobs. The cast is not checked here;
            // theProgramRegistersItsJobs does that.
            jobs = dynamic_cast<CTarvexJobs*>(frame.GetJobs());
            rating = std::make_shared<FakeJobRating>(generator.log);
        }
        ~Setup() { app.Close(); }  // the jobs end before their rating service
        // Call it after the generator's counts are set, because Make copies them. A test that
        // leaves it out runs with the program's own generator.
        void Install() {
            jobs->SetGenerator(generator.Make());
            app.InstallRating(rating.get());
        }
        // Waiting runs the event loop, which the jobs need to deliver their ends and to show their
        // questions. The extra round of events afterwards lets commands posted by the last job
        // reach the screen. Returns false if the jobs are still busy after 20 seconds.
        bool WaitIdle() {
            const bool idle = QTest::qWaitFor([this] { return !jobs->IsBusy(); }, 20000);
            AppFixture::ProcessEvents();
            return idle;
        }
        // Builds of invoice A (asks: 10 entered, 20 made) and B (no question), posting
        // 50001 and 50002; the question is answered by `answer`.
        void StartAskingThenQuiet(ScriptedBoxes::DialogHandler answer, bool keep) {
            CTarvexInvoice* a = AddInvoice(app.Document(), "A", 2, Rows(10));
            CTarvexInvoice* b = AddInvoice(app.Document(), "B", 2, Rows(4));
            // Twenty made for ten entered is far outside the tolerance, so A asks. B makes 4 for 4
            // entered and stays quiet.
            generator.counts["A"] = {20};
            generator.defaultCount = 4;
            Install();
            app.boxes.ExpectDialog("Data discrepancy", std::move(answer));
            // A is started first, so the question comes up while B is already waiting in the
            // queue. A failed check in here leaves only this helper, not the test that called it.
            QVERIFY(app.Frame().StartInvoiceBuild(nullptr, nullptr, a, 50001, true, keep));
            QVERIFY(app.Frame().StartInvoiceBuild(nullptr, nullptr, b, 50002, true, keep));
        }
        QList<unsigned> Posted() const {
            QList<unsigned> posted;
            // The tests use command numbers from 50000 up, which separates them from other
            // commands the screen records, such as those of the program itself.
            for (unsigned c : screen->commands)
                if (c >= 50000) posted.append(c);
            return posted;
        }
    };

private slots:
    // Qt Test runs this once before the tests, and a failure here stops the whole run. The look
    // has to be fixed before discrepancyDialogPicture compares its picture.
    void initTestCase() {
        QString why;
        QVERIFY2(pinSnapshotLook(&why), qPrintable(why));
    }

    void theProgramRegistersItsJobs() {
        // Uses the plain fixture because Setup already relies on the jobs being there.
        AppFixture app;
        QVERIFY(dynamic_cast<CTarvexJobs*>(app.Frame().GetJobs()));
    }

    // The rows sit on both sides of each limit. `preset` is the choice already selected when the
    // dialog opens: 1 when too many calls were made, 0 when too few. It is -1 where no dialog may
    // come.
    void toleranceDecidesTheQuestion_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<unsigned>>("rows");
        QTest::addColumn<int>("generated");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<int>("preset");
        // One call too many is 5 percent of 20 and asks; in the next row it is about 4.8 percent
        // of 21 and does not.
        QTest::newRow("20 entered, 21 made") << 2 << Rows(20) << 21 << true << 1;
        QTest::newRow("21 entered, 22 made") << 2 << Rows(21) << 22 << false << -1;
        // Too few calls are judged more loosely than too many: ten missing of 100 ask, nine do
        // not.
        QTest::newRow("100 entered, 90 made") << 2 << Rows(100) << 90 << true << 0;
        QTest::newRow("100 entered, 91 made") << 2 << Rows(100) << 91 << false << -1;
        // Estimate rows are compared by the sum of their calls a month, here 20, and not by the
        // number of rows, which is 3.
        QTest::newRow("estimate 5+10+5, 20 made")
            << 0 << QList<unsigned>{5, 10, 5} << 20 << false << -1;
        QTest::newRow("estimate 5+10+5, 22 made")
            << 0 << QList<unsigned>{5, 10, 5} << 22 << true << 1;
        // Three calls of a typical day become many calls over the period, so the two numbers are
        // not compared and 90 made raises no question.
        QTest::newRow("typical day") << 1 << Rows(3) << 90 << false << -1;
        // With nothing entered there is nothing to compare with. The fake still returns 5 here,
        // although it has no call to copy.
        QTest::newRow("no entered calls") << 2 << Rows(0) << 5 << false << -1;
    }
    void toleranceDecidesTheQuestion() {
        QFETCH(int, style);
        QFETCH(QList<unsigned>, rows);
        QFETCH(int, generated);
        QFETCH(bool, asks);
        QFETCH(int, preset);
        Setup s;
        CTarvexInvoice* invoice = AddInvoice(s.app.Document(), "Bill", style, rows);
        s.generator.counts["Bill"] = {generated};
        s.Install();
        // Stays -1 when no dialog is shown, which is what the rows without a question expect.
        int shownPreset = -1;
        if (asks)
            s.app.boxes.ExpectDialog("Data discrepancy", [&](QDialog& d) {
                // Read before anything is clicked, so this is the choice the dialog was opened
                // with.
                shownPreset = static_cast<CDataDiscrepancyDialog&>(d).GetChoice();
                return int(QDialog::Accepted);
            });
        QVERIFY(s.app.Frame().StartInvoiceBuild(nullptr, nullptr, invoice, 0, true, false));
        QVERIFY(s.WaitIdle());
        QCOMPARE(shownPreset, preset);
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
    }

    // Each row gives a choice and what must be in the saved invoice afterwards. Choices 0 and 2
    // change the invoice and generate again, hence 2 generations; choice 1 keeps the first result.
    void choicesChangeTheInvoice_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("homePlan");
        QTest::addColumn<int>("generations");
        QTest::addColumn<QString>("enteredPlan");  // plan of the entered Home calls after
        QTest::addColumn<QString>("linePlan");     // plan of the Home line after
        QTest::addColumn<QString>("generatedPlan");
        QTest::addColumn<double>("ld");
        QTest::addColumn<double>("intl");
        // The plan is taken off the calls and the line, and the second generation copies calls
        // that no longer have one. The totals stay as entered.
        QTest::newRow("0: calls without the plan")
            << 0 << "AT&T Basic" << 2 << kDontKnow << kDontKnow << kDontKnow << 12.50 << 3.00;
        QTest::newRow("1: the calls entered") << 1 << "AT&T Basic" << 1 << "AT&T Basic"
                                              << "AT&T Basic"
                                              << "AT&T Basic" << 12.50 << 3.00;
        // The plans stay and the totals are replaced by 7.25 and 1.50, the amounts the fake rating
        // is given in the test.
        QTest::newRow("2: the totals") << 2 << "AT&T Basic" << 2 << "AT&T Basic"
                                       << "AT&T Basic"
                                       << "AT&T Basic" << 7.25 << 1.50;
        // Calls of a line without a known plan have no rate: the entered totals stay.
        QTest::newRow("2 on a Don't know line")
            << 2 << kDontKnow << 2 << kDontKnow << kDontKnow << kDontKnow << 12.50 << 3.00;
    }
    void choicesChangeTheInvoice() {
        QFETCH(int, choice);
        QFETCH(QString, homePlan);
        QFETCH(int, generations);
        QFETCH(QString, enteredPlan);
        QFETCH(QString, linePlan);
        QFETCH(QString, generatedPlan);
        QFETCH(double, ld);
        QFETCH(double, intl);
        Setup s;
        CTarvexInvoice* invoice = AddInvoice(s.app.Document(), "Bill", 2, Rows(10), homePlan);
        // Serves both generations. The second also makes 20 calls for 10 entered, yet one dialog
        // is scripted: the question is not asked a second time.
        s.generator.counts["Bill"] = {20};
        // These amounts differ from the 12.50 and 3.00 of AddInvoice, so the saved totals show
        // which of the two were used.
        s.rating->ownLd = 7.25;
        s.rating->ownIntl = 1.50;
        s.Install();
        s.app.boxes.ExpectDialog("Data discrepancy", [&](QDialog& d) {
            // The button is found by its object name, and the numbers are not consecutive: choice
            // 0 is 1240, 1 is 1242 and 2 is 1243. A real click also tests that the buttons are
            // tied to the dialog's choice.
            d.findChild<QRadioButton*>(QStringLiteral("choice%1")
                                           .arg(choice == 0   ? 1240
                                                : choice == 1 ? 1242
                                                              : 1243))
                ->click();
            return int(QDialog::Accepted);
        });
        QVERIFY(s.app.Frame().StartInvoiceBuild(nullptr, nullptr, invoice, 50001, true, false));
        QVERIFY(s.WaitIdle());
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));

        QCOMPARE(s.generator.log->entries.count("Bill"), generations);
        const CTarvexInvoice stored = Stored("Bill");
        QCOMPARE(stored, *invoice);  // what the build made was saved
        QCOMPARE(stored.GetCallDetailHandler(-1).GetAt(0).GetUserPlan(), enteredPlan);
        // Position 1 is an Office call. Choice 0 takes the plan from it too, not just from the
        // Home calls; the other choices leave MCI Basic.
        QCOMPARE(stored.GetCallDetailHandler(-1).GetAt(1).GetUserPlan(),
                 choice == 0 ? kDontKnow : QStringLiteral("MCI Basic"));
        QCOMPARE(stored.GetPhoneHandler().GetAt(0).GetPlanName(), linePlan);
        QCOMPARE(stored.GetGeneratedCallDetailHandler("Home").GetAt(0).GetUserPlan(),
                 generatedPlan);
        QCOMPARE(stored.GetNumberOfGeneratedCalls(), 20);
        QCOMPARE(stored.GetLdTotalCharges(), ld);
        QCOMPARE(stored.GetIntlTotalCharges(), intl);
        // The command comes exactly once, even when the build needed two generations.
        QCOMPARE(s.Posted(), QList<unsigned>{50001});
    }

    void cancelSavesNothing_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("keep 0: the command is dropped") << false;
        QTest::newRow("keep 1: the command still comes") << true;
    }
    void cancelSavesNothing() {
        QFETCH(bool, keep);
        Setup s;
        CTarvexInvoice* invoice = AddInvoice(s.app.Document(), "Bill", 2, Rows(10));
        s.generator.counts["Bill"] = {20};
        s.Install();
        s.app.boxes.ExpectDialog("Data discrepancy",
                                 [](QDialog&) { return int(QDialog::Rejected); });
        // Set up before the build starts, so that the signal cannot be missed.
        QSignalSpy built(s.jobs, &CTarvexJobs::invoiceBuilt);
        QVERIFY(s.app.Frame().StartInvoiceBuild(nullptr, nullptr, invoice, 50002, true, keep));
        QVERIFY(s.WaitIdle());
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));  // no error box
        QCOMPARE(built.size(), 1);
        // The third argument of the signal is the result of the build; -1 stands for a cancelled
        // one.
        QCOMPARE(built[0][2].toInt(), -1);
        QCOMPARE(Stored("Bill").GetNumberOfGeneratedCalls(), 0);  // nothing saved
        QCOMPARE(invoice->GetNumberOfGeneratedCalls(), 20);       // the first generation stays
        QCOMPARE(s.Posted(), keep ? QList<unsigned>{50002} : QList<unsigned>{});
        QVERIFY(!s.app.Frame().IsWorkingLong());
    }

    // Leaving an entry screen saves the invoice, then its build saves it again: a file that
    // cannot be written is said once. A later save of anything in the data folder (the
    // phone lines here) writes it; failing again after that, it is said again.
    void oneFailureOneBoxAndAnySaveTriesAgain() {
        Setup s;
        CTarvexDoc& doc = s.app.Document();
        CTarvexInvoice* invoice = AddInvoice(doc, "Bill", 2, Rows(4));
        s.generator.counts["Bill"] = {4};
        s.Install();
        // The first invoice saved in the empty data folder gets this file name.
        const QString file = QDir(s.app.DataFolder()).filePath("invoice-0001.json");
        QVERIFY(QFile::remove(file));
        // A folder that is not empty, under the name of the file, makes the write fail.
        QVERIFY(QDir().mkpath(file + "/in the way"));
        // Changed in memory only; the file written later must hold 42 and not the 12.50 saved by
        // AddInvoice.
        invoice->SetLdTotalCharges(42.0);
        s.app.boxes.Expect("Tarvex!Ovra could not save the invoice 'Bill'.", IDOK);
        QVERIFY(!SaveInvoice(doc, doc.GetInvoiceHandler().Find("Bill"), &s.app.Frame()));
        // This build fails to save the same invoice again. Just one box is scripted, and the
        // history below must hold one, so the second failure has to stay quiet.
        QVERIFY(s.app.Frame().StartInvoiceBuild(nullptr, nullptr, invoice, 0, true, false));
        QVERIFY(s.WaitIdle());
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
        QCOMPARE(s.app.boxes.History().size(), 1);

        QVERIFY(QDir(file).removeRecursively());
        // Saves the phone lines and not the invoice, yet the invoice that failed earlier is
        // written along with them.
        QVERIFY(SavePhoneLines(&doc, &s.app.Frame()));
        QCOMPARE(Stored("Bill").GetLdTotalCharges(), 42.0);

        // Removing the file also proves that it was there again. The write that worked ended the
        // old failure, so blocking it anew counts as a new failure with its own box.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file + "/in the way"));
        invoice->SetLdTotalCharges(43.0);
        s.app.boxes.Expect("Tarvex!Ovra could not save the invoice 'Bill'.", IDOK);
        QVERIFY(!SaveInvoice(doc, doc.GetInvoiceHandler().Find("Bill"), &s.app.Frame()));
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
        // Clears the way before Setup closes the program, so the close does not meet the blocked
        // file.
        QVERIFY(QDir(file).removeRecursively());
    }

    // The "as of" date moved past the call bound by a road that does not ask (a file of an
    // older program): the build through the real generator fails, the box says why, and
    // the calls of the old period are gone from memory and from the file.
    void failedBuildLeavesTheInvoiceUnbuilt() {
        Setup s;  // the program's own generator
        // The 220672 calls in the expected message are these 6896 entered calls times 32.
        CTarvexInvoice* invoice = AddInvoice(s.app.Document(), "Big", 1, Rows(6896));
        // Gives the invoice 6896 generated calls, so the 0 checked below can only come from the
        // failed build clearing them.
        invoice->SetGeneratedCallDetailHandler(invoice->GetCallDetailHandler(-1));  // stale
        // Set directly on the invoice, so no check stands between the new date and the build.
        invoice->SetDateAsOf(4, 1, 1998);
        s.app.boxes.Expect(
            "An error occured while preparing invoice for analysis!\nYou will not be able to "
            "analyze this invoice\n\nThe invoice 'Big' would hold 220672 calls",
            IDOK);
        QVERIFY(s.app.Frame().StartInvoiceBuild(nullptr, nullptr, invoice, 0, true, true));
        QVERIFY(s.WaitIdle());
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
        QCOMPARE(invoice->GetNumberOfGeneratedCalls(), 0);
        // Only the generated calls are dropped; what the user entered stays.
        QCOMPARE(invoice->GetNumberOfCalls(-1), 6896);
        const CTarvexInvoice stored = Stored("Big");
        // The new date in the file shows that the failed build still saved the invoice.
        QCOMPARE(stored.GetDateAsOf(), QDate(1998, 4, 1));
        QCOMPARE(stored.GetNumberOfGeneratedCalls(), 0);
    }

    void failedBuildIsSavedAndShown_data() {
        QTest::addColumn<int>("generated");
        QTest::addColumn<bool>("showError");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("saveFails");
        // A generation of 0 calls counts as a failure and is reported as -8, while a generator's
        // own failure, such as -2, is passed on unchanged. `showError` decides only about the box.
        QTest::newRow("no calls made, shown") << 0 << true << -8 << false;
        QTest::newRow("no calls made, quiet") << 0 << false << -8 << false;
        QTest::newRow("generator failed") << -2 << true << -2 << false;
        QTest::newRow("built") << 10 << true << 10 << false;
        // A quiet build still reports a failed save, and its result remains the 10 calls made.
        QTest::newRow("built, save failed, quiet") << 10 << false << 10 << true;
    }
    void failedBuildIsSavedAndShown() {
        QFETCH(int, generated);
        QFETCH(bool, showError);
        QFETCH(int, result);
        QFETCH(bool, saveFails);
        Setup s;
        CTarvexInvoice* invoice = AddInvoice(s.app.Document(), "Bill", 2, Rows(10));
        invoice->SetLdTotalCharges(99.0);  // changed in memory, not yet stored
        s.generator.counts["Bill"] = {generated};
        s.Install();
        // The row with the failed save has a positive result and so skips this box; it expects the
        // one about saving instead.
        if (showError && result < 0)
            s.app.boxes.Expect(
                "An error occured while preparing invoice for analysis!\nYou "
                "will not be able to analyze this invoice",
                IDOK);
        const QString file = QDir(s.app.DataFolder()).filePath("invoice-0001.json");
        if (saveFails) {  // a folder in the file's place: the save cannot write it
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file + "/in the way"));
            s.app.boxes.Expect("Tarvex!Ovra could not save the invoice 'Bill'.", IDOK);
        }
        QSignalSpy built(s.jobs, &CTarvexJobs::invoiceBuilt);
        // The last argument is `keep`, here 0. It matters to a cancelled build only: a failed one
        // posts its command regardless.
        QVERIFY(s.app.Frame().StartInvoiceBuild(nullptr, nullptr, invoice, 50003, showError, 0));
        QVERIFY(s.WaitIdle());
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
        if (showError && result < 0)
            QCOMPARE(s.app.boxes.History().last().title, "Error while building invoice");
        QCOMPARE(built[0][2].toInt(), result);
        QCOMPARE(s.Posted(), QList<unsigned>{50003});  // and the switch still happens
        if (saveFails) {
            QCOMPARE(invoice->GetLdTotalCharges(), 99.0);  // kept in memory
            // The folder has to go before Setup closes the program. The check after this block
            // reads the file, so this row returns first.
            QVERIFY(QDir(file).removeRecursively());
            return;
        }
        QCOMPARE(Stored("Bill").GetLdTotalCharges(), 99.0);  // saved even when it failed
    }

    void jobsRunOneAtATimeInOrder() {
        Setup s;
        CTarvexDoc& doc = s.app.Document();
        CTarvexInvoice* a = AddInvoice(doc, "A", 2, Rows(4));
        CTarvexInvoice* b = AddInvoice(doc, "B", 2, Rows(4));
        CTarvexInvoice* c = AddInvoice(doc, "C", 2, Rows(4));
        s.generator.defaultCount = 4;
        s.Install();
        ReceivingView view;
        view.frame = &s.app.Frame();
        CMainFrame& frame = s.app.Frame();
        QSignalSpy built(s.jobs, &CTarvexJobs::invoiceBuilt);
        QSignalSpy idle(s.jobs, &CTarvexJobs::idle);
        QList<bool> enabledAfterBuilds;
        // Records the frame's state at the end of each build. All three must find it still at
        // work, the last one too, because the rating is waiting behind it.
        connect(s.jobs, &CTarvexJobs::invoiceBuilt, this,
                [&] { enabledAfterBuilds.append(!frame.IsWorkingLong()); });

        QVERIFY(frame.StartInvoiceBuild(nullptr, nullptr, a, 50001, true, false));
        // The frame is at work as soon as the start call returns, before the event loop has run.
        QVERIFY(frame.IsWorkingLong());
        QVERIFY(AppFixture::WaitCursorShown());
        QVERIFY(frame.StartInvoiceBuild(nullptr, nullptr, b, 50002, true, false));
        QVERIFY(frame.StartInvoiceBuild(nullptr, nullptr, c, 50003, true, false));
        // The rating joins the same queue as the builds, so it has to wait for all three of them.
        QVERIFY(s.jobs->StartRatingJob(&view, view.Handler(), a->GetGeneratedCallDetailHandler(),
                                       "A", "Home"));
        // Three builds and one rating. The count goes down when the end of a job is handled in the
        // event loop, which has not run yet, so a fast worker does not make this check fail.
        QCOMPARE(s.jobs->GetBusyCount(), 4);
        QVERIFY(s.WaitIdle());

        // The rating writes "rate 0" into the log it shares with the generator, which puts its
        // place after the builds on record.
        QCOMPARE(s.generator.log->entries, (QStringList{"A", "B", "C", "rate 0"}));
        QVERIFY2(!s.generator.log->overlapped, "two jobs were inside the services at once");
        QCOMPARE(enabledAfterBuilds, (QList<bool>{false, false, false}));
        QCOMPARE(s.Posted(), (QList<unsigned>{50001, 50002, 50003}));
        QCOMPARE(view.received.size(), std::size_t(1));
        QVERIFY(!view.enabledWhenReceived);  // the frame waits for the screen to finish
        QCOMPARE(view.received[0]->result, 1);
        QCOMPARE(view.received[0]->rows.GetSize(), 3);
        // The signal comes once when the queue is empty, not after each job.
        QCOMPARE(idle.size(), 1);
        QVERIFY(!frame.IsWorkingLong());
        QVERIFY(!AppFixture::WaitCursorShown());
        QCOMPARE(s.jobs->GetBusyCount(), 0);
    }

    void questionHoldsTheQueue() {
        // The rest of an asked build runs before the builds queued behind it.
        Setup s;
        // The chosen button is choice 0, which needs a second generation of A. If the queue went
        // on during the question, the log would read A, B, A.
        s.StartAskingThenQuiet(
            [](QDialog& d) {
                d.findChild<QRadioButton*>("choice1240")->click();
                return int(QDialog::Accepted);
            },
            false);
        QVERIFY(s.WaitIdle());
        QCOMPARE(s.generator.log->entries, (QStringList{"A", "A", "B"}));
        QCOMPARE(s.Posted(), (QList<unsigned>{50001, 50002}));
    }

    void ratingOfAGoneScreenIsFreed() {
        Setup s;
        s.Install();
        // Made on the heap so that it can be deleted while its rating is still outstanding.
        auto* view = new ReceivingView;
        QSignalSpy handled(s.jobs, &CTarvexJobs::ratingHandled);
        CTarvexCallDetailHandler calls;
        calls.Add(Call("Home", "AT&T Basic"));
        QVERIFY(s.jobs->StartRatingJob(view, view->Handler(), calls, "Bill", "Home"));
        // Deleted before the event loop runs again, so the result cannot have been delivered yet.
        // The handler still holds the view's address and must not be called from here on.
        delete view;
        QVERIFY(s.WaitIdle());
        // The end of the job is still announced once, and the frame is freed, although nobody
        // takes the result.
        QCOMPARE(handled.size(), 1);
        QCOMPARE(handled[0][2].toInt(), 1);
        QVERIFY(!s.app.Frame().IsWorkingLong());
    }

    void closeCountsAnOpenQuestionAsCancel() {
        // The program is closed while the question is on the screen: the close must not
        // wait for the answer, and the build queued behind still ends and is saved.
        Setup s;
        s.StartAskingThenQuiet(
            [&](QDialog&) {
                // Waiting from inside the open dialog is what a close at this moment does. The
                // call must return without an answer, and the Accepted given afterwards no longer
                // counts.
                s.jobs->WaitUntilIdle();
                return int(QDialog::Accepted);
            },
            true);
        // Two entries are one generation each of A and B. A cancelled build does not generate
        // again, so a third never comes.
        QTRY_COMPARE_WITH_TIMEOUT(s.generator.log->entries.size(), 2, 20000);
        AppFixture::ProcessEvents();
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
        QCOMPARE(Stored("A").GetNumberOfGeneratedCalls(), 0);  // cancelled: not saved
        QCOMPARE(Stored("B").GetNumberOfGeneratedCalls(), 4);
        // `keep` is true here, which would let the command through after an ordinary cancel. The
        // close overrules it.
        QCOMPARE(s.Posted(), QList<unsigned>{});  // nothing switches during the close
    }

    // The engine takes whole numbers, so leading zeros vanish: 03/05 becomes 305 and 9:00 becomes
    // 900. Minutes turn into seconds, 2.5 into 150.
    void checkCallReadsTheEntryTexts_data() {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("pm");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("mmdd");
        QTest::addColumn<QString>("hhmm");
        QTest::newRow("2.5 minutes") << "2.5"
                                     << "03/05/98"
                                     << "10:15" << false << "150"
                                     << "305"
                                     << "1015";
        // 0.999 minutes are 59.94 seconds and the fraction is cut off, not rounded. The afternoon
        // adds twelve hours: 01:05 becomes 1305.
        QTest::newRow("0.999 minutes") << "0.999"
                                       << "12/31/97"
                                       << "01:05" << true << "59"
                                       << "1231"
                                       << "1305";
        QTest::newRow("a blank before the number") << " 3"
                                                   << "3/5/98"
                                                   << "9:00" << false << "180"
                                                   << "305"
                                                   << "900";
    }
    void checkCallReadsTheEntryTexts() {
        QFETCH(QString, minutes);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(bool, pm);
        QFETCH(QString, seconds);
        QFETCH(QString, mmdd);
        QFETCH(QString, hhmm);
        Setup s;
        s.Install();
        // A text that must survive the call, because a valid call leaves the error alone.
        QString error = "untouched";
        QCOMPARE(s.jobs->CheckCall(minutes, 'R', "AT&T Basic", time, pm, date, "2012001234",
                                   "2125551234", true, &error),
                 0);
        QCOMPARE(error, "untouched");
        const QStringList record = s.rating->lastBuffer;  // the engine's ten numbers
        QCOMPARE(record.size(), 10);
        // Position 3 holds the time, 4 the date and 9 the duration in seconds.
        QCOMPARE(record[3], hhmm);
        QCOMPARE(record[4], mmdd);
        QCOMPARE(record[9], seconds);
    }

    void checkCallGivesTheCodeAndItsText() {
        Setup s;
        s.Install();
        QString error;
        // A number the record refuses never reaches the rating.
        QVERIFY(s.jobs->CheckCall("2", 'R', "AT&T Basic", "10:00", false, "03/05/98", "20155",
                                  "2125551234", true, &error) < 0);
        QVERIFY(!error.isEmpty());
        // Stays in force until the plan check near the end. The refusals in between return other
        // codes, which shows that they were decided before the rating was asked.
        s.rating->callResult = -1009;
        QCOMPARE(s.jobs->CheckCall("2", 'R', "AT&T Basic", "10:00", false, "03/05/98", "2012001234",
                                   "2125551234", true, &error),
                 -1009);
        QCOMPARE(error, "text of -1009");
        // A duration of no whole second is refused as a duration, before any rating.
        for (const auto& [minutes, text] :
             {std::pair{"0.01",
                        "Duration: 0.01 minutes is less than one second. A call lasts at "
                        "least 0.02 minutes."},
              std::pair{"0", "Duration: \"0\" is not a number of minutes above 0."}}) {
            // 0.01 minutes are 0.6 seconds, so no whole second is left, while 0.02 minutes are 1.2
            // seconds and pass. Both texts here share one code but say different things.
            QCOMPARE(s.jobs->CheckCall(minutes, 'R', "AT&T Basic", "10:00", false, "03/05/98",
                                       "2012001234", "2125551234", true, &error),
                     -266);
            QCOMPARE(error, text);
        }
        // Every refusal before the rating names the field and what is wrong, with the
        // code of the record's own refusal.
        const struct {
            // One row per refusal. The values not listed, such as the plan and the calling number,
            // are valid and the same for all rows, so only the listed field can be the cause.
            const char *minutes, *time, *date, *to;
            bool longDistance;
            int code;
            const char* text;
        } refusals[] = {
            {"2", "09:75", "03/05/98", "2125551234", true, -260,
             "Time: \"09:75\" is not a time of day. Enter the hour (1 to 12) and the minutes (0 "
             "to 59), as in 10:30."},
            {"2", "13:00", "03/05/98", "2125551234", true, -260, "Time: \"13:00\""},
            {"2", "10:00", "13/05/98", "2125551234", true, -257, "Date: the month of \"13/05/98\""},
            {"2", "10:00", "02/30/98", "2125551234", true, -258, "Date: \"02/30/98\" names a day"},
            {"10000", "10:00", "03/05/98", "2125551234", true, -266,
             "Duration: 10000 minutes is longer than any call Tarvex!Ovra rates. A call lasts at "
             "most 9999 minutes."},
            {"2", "10:00", "03/05/98", "212555123", true, -1004,
             "Number: \"212555123\" is not a whole US/Canada number. Enter all ten digits, the "
             "area code first."},
            {"2", "10:00", "03/05/98", "Atlantis", false, -214,
             "Country: Tarvex!Ovra has no dialling code for \"Atlantis\"."},
        };
        for (const auto& r : refusals) {
            // Emptied first, so that a text left by the row before cannot match.
            error.clear();
            QCOMPARE(s.jobs->CheckCall(r.minutes, 'R', "AT&T Basic", r.time, false, r.date,
                                       "2012001234", r.to, r.longDistance, &error),
                     r.code);
            // Only the beginning is compared, so some rows give just the field and the words that
            // tell them apart.
            QVERIFY2(error.startsWith(r.text), qPrintable(error));
        }
        // A plan without a rate for the call: the service's refusal, and why.
        s.rating->callResult = RsErrNoPlanRate;
        // Gives the fake a place for this number, which the expected text then names in brackets.
        s.rating->places.insert("4163631234", "Toronto ON");
        QCOMPARE(s.jobs->CheckCall("2", 'R', "Sprint Basic", "10:00", false, "03/05/98",
                                   "2012001234", "4163631234", true, &error),
                 int(RsErrNoPlanRate));
        QCOMPARE(error,
                 "text of -1001\nThe plan \"Sprint Basic\" has no rate for this kind of "
                 "call (to Toronto ON).");
        s.rating->callResult = 3;  // a positive answer is valid
        // The caller gets 0 and not the 3, and may pass no place for the error text.
        QCOMPARE(s.jobs->CheckCall("2", 'R', "AT&T Basic", "10:00", false, "03/05/98", "2012001234",
                                   "2125551234", true, nullptr),
                 0);
    }

    void keepDigits() {
        QString text = "(201) 555-1234";
        // Changes the text it is given; brackets, blank and dash are dropped and the order of the
        // digits stays.
        CMainFrame::KeepDigits(text);
        QCOMPARE(text, "2015551234");
    }

    void discrepancyDialogPicture() {
        CDataDiscrepancyDialog dialog;
        // Fixes the selected button, so that the picture does not depend on the dialog's own start
        // state.
        dialog.SetChoice(1);
        TARVEX_COMPARE_SNAPSHOT(render(&dialog), "jobs_discrepancy");
    }

    // The jobs are the frame's long work: after every road the frame takes input again,
    // with the arrow cursor and no notice, and no job is left busy.
    void everyRoadEndsTheLongWork_data() {
        QTest::addColumn<QString>("road");
        for (const char* road : {"built", "failed", "cancelled", "closing"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }
    void everyRoadEndsTheLongWork() {
        QFETCH(QString, road);
        // Time stands still during the test, so the passing of real time cannot bring up the
        // notice.
        FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        Setup s;
        CMainFrame& frame = s.app.Frame();
        CTarvexInvoice* invoice = AddInvoice(s.app.Document(), "Bill", 2, Rows(10));
        // 20 calls for 10 entered bring up the question that gets cancelled, -2 is a failure, and
        // 10 for 10 ends without a question on the other two roads.
        s.generator.counts["Bill"] = {road == "failed" ? -2 : road == "cancelled" ? 20 : 10};
        s.Install();
        if (road == "failed") s.app.boxes.Expect("An error occured while preparing invoice", IDOK);
        if (road == "cancelled")
            s.app.boxes.ExpectDialog("Data discrepancy",
                                     [](QDialog&) { return int(QDialog::Rejected); });
        ReceivingView view;
        QVERIFY(frame.StartInvoiceBuild(nullptr, nullptr, invoice, 0, true, false));
        // A second job behind the build: the frame may become free only after both, however the
        // first one ends.
        QVERIFY(s.jobs->StartRatingJob(&view, view.Handler(), invoice->GetCallDetailHandler(-1),
                                       "Bill", "Home"));
        QVERIFY(frame.IsWorkingLong());
        QVERIFY(frame.IsWorkingLong());
        QCOMPARE(s.jobs->GetBusyCount(), 2);
        if (road == "closing") {
            // The close returns after the jobs have ended, so this road needs no WaitIdle.
            frame.CloseWithoutAsking();  // the jobs are waited for, their ends handled
            QVERIFY(!s.jobs->IsBusy());
        } else {
            QVERIFY(s.WaitIdle());
        }
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
        QVERIFY(!frame.IsWorkingLong());
        QVERIFY(!frame.IsWorkingLong());
        QVERIFY(!frame.GetLongWorkNotice());
        QVERIFY(!AppFixture::WaitCursorShown());
    }

    // A build that runs long says so over the screen: its invoice, then how far it has come
    // (as the worker tells it); the notice goes at the end.
    void aLongBuildSaysWhatRunsAndHowFar() {
        // The frame's notice goes by this clock, so the test decides when a build counts as long.
        FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        Setup s;
        CMainFrame& frame = s.app.Frame();
        CTarvexInvoice* invoice = AddInvoice(s.app.Document(), "March", 2, Rows(4));
        // `told` reports that the worker has passed on its progress, and `gate` then holds it
        // inside the build. Both are shared, so they live as long as the generator that uses them.
        auto told = std::make_shared<QSemaphore>();
        auto gate = std::make_shared<QSemaphore>();
        // Fetched here on the main thread and then called from within the generator on the worker.
        const CallProgress progress = s.jobs->WorkerProgress();
        s.jobs->SetGenerator([told, gate, progress](CTarvexInvoice* bill, int) {
            // One of four parts done, which is the 25 percent checked below.
            progress(1, 4);
            told->release();
            gate->acquire();
            bill->SetGeneratedCallDetailHandler(bill->GetCallDetailHandler(-1));
            return bill->GetNumberOfGeneratedCalls();
        });
        QVERIFY(frame.StartInvoiceBuild(nullptr, nullptr, invoice, 0, true, false));
        // Blocks without running the event loop. After it the worker is inside the build, but no
        // time has passed on the clock, so no notice may be there.
        QVERIFY(told->tryAcquire(1, 20000));
        QVERIFY(!frame.GetLongWorkNotice());
        // Half a second on the fixed clock is enough to make the build a long one.
        clock.Set(clock.Now().addMSecs(500));
        QTRY_VERIFY_WITH_TIMEOUT(frame.GetLongWorkNotice(), 20000);
        QCOMPARE(frame.GetLongWorkNotice()->Text(), "Building the invoice 'March'...");
        // The percentage may arrive later than the notice itself, so it is waited for as well.
        QTRY_COMPARE_WITH_TIMEOUT(frame.GetLongWorkNotice()->Percent(), 25, 20000);
        // Needed before WaitIdle, or the worker would stay at the gate until the wait runs out.
        gate->release();
        QVERIFY(s.WaitIdle());
        QVERIFY(!frame.GetLongWorkNotice());
        QVERIFY(!frame.IsWorkingLong());
        QCOMPARE(Stored("March").GetNumberOfGeneratedCalls(), 4);
    }

    // Several builds at once (a phone line's edit builds every invoice of the line): the
    // notice names the one the worker runs, not the one queued last.
    void theNoticeNamesTheBuildThatRuns() {
        FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        Setup s;
        CMainFrame& frame = s.app.Frame();
        CTarvexInvoice* a = AddInvoice(s.app.Document(), "A", 2, Rows(4));
        CTarvexInvoice* b = AddInvoice(s.app.Document(), "B", 2, Rows(4));
        // One gate per invoice lets the test choose which build is running. The map is filled
        // before any build starts, and the worker only looks up entries in it.
        auto gates = std::make_shared<QMap<QString, std::shared_ptr<QSemaphore>>>();
        (*gates)["A"] = std::make_shared<QSemaphore>();
        (*gates)["B"] = std::make_shared<QSemaphore>();
        s.jobs->SetGenerator([gates](CTarvexInvoice* bill, int) {
            gates->value(bill->GetName())->acquire();
            bill->SetGeneratedCallDetailHandler(bill->GetCallDetailHandler(-1));
            return bill->GetNumberOfGeneratedCalls();
        });
        QVERIFY(frame.StartInvoiceBuild(nullptr, nullptr, a, 0, false, true));
        QVERIFY(frame.StartInvoiceBuild(nullptr, nullptr, b, 0, false, true));
        clock.Set(clock.Now().addSecs(1));
        // The worker is held in A although B was queued after it, so a notice that followed the
        // queue would show B here.
        QTRY_VERIFY_WITH_TIMEOUT(frame.GetLongWorkNotice() && frame.GetLongWorkNotice()->Text() ==
                                                                  "Building the invoice 'A'...",
                                 20000);
        gates->value("A")->release();
        // The clock is not moved again: the notice has to change to B without another waiting
        // time.
        QTRY_VERIFY_WITH_TIMEOUT(frame.GetLongWorkNotice() && frame.GetLongWorkNotice()->Text() ==
                                                                  "Building the invoice 'B'...",
                                 20000);
        gates->value("B")->release();
        QVERIFY(s.WaitIdle());
        QVERIFY(!frame.GetLongWorkNotice());
        QVERIFY(!frame.IsWorkingLong());
    }
};

// Creates the application object that the widgets need and runs the test slots. The include after
// it brings in the code generated for Q_OBJECT, which has to follow the class because that is
// defined in this source.
QTEST_MAIN(JobsTest)
#include "jobs_test.moc"
