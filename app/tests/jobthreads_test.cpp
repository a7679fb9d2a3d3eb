// What the window's thread and the job worker both touch, run under the sanitizers
// (THREADS): a build finds its invoice again by its key, whatever happened to the invoice
// while it ran; the bytes of a build's save are made and written on the worker while the
// window's thread goes on changing, saving and removing invoices; a rating takes its
// line's calls apart on the worker, from the list the invoice shares with it; the worker's
// progress reaches the frame's notice, also while the close waits for a build.
#include <orbly/generator.h>
#include <orbly/invoice.h>

#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "jobfakes.h"
#include "jobs/jobs.h"
#include "longworknotice.h"
#include "mainframe.h"
#include "screens/invoicemgr.h"
#include "screens/invoicewizard.h"
#include "screens/managerlist.h"
#include "tarvexfakes/fakeservices.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;

namespace {

// The two calls every invoice here is made of, made once before any worker runs: a call's
// local time asks the C library's time zone, which the rating reads on the worker too, and
// that is not what these tests are about.
const CTarvexCallDetail& Sample(bool office) {
    static const CTarvexCallDetail home = Call("Home", "AT&T Basic");
    static const CTarvexCallDetail other = Call("Office", "MCI Basic");
    return office ? other : home;
}

CTarvexInvoice Invoice(const QString& name, int calls) {
    CTarvexInvoice invoice;
    invoice.SetName(name);
    invoice.SetInvoiceType(FillAllCalls);
    invoice.SetDateAsOf(3, 15, 1998);
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    lines.Add(CTarvexPhone("Office", "2015559876", 'R', "MCI Basic"));
    invoice.SetPhoneHandler(lines);
    CTarvexCallDetailHandler entered;
    for (int i = 0; i < calls; ++i) entered.Add(Sample(i % 3 == 0));
    invoice.SetCallDetailHandler(entered);
    return invoice;
}

// Makes one generated call per entered call; with a gate, waits at it first (so the
// window's thread can act while the build runs).
InvoiceGenerator Generator(std::shared_ptr<QSemaphore> gate = nullptr) {
    return [gate](CTarvexInvoice* invoice, int) {
        if (gate) gate->acquire();
        invoice->SetGeneratedCallDetailHandler(invoice->GetCallDetailHandler(-1));
        return invoice->GetNumberOfGeneratedCalls();
    };
}

// Every invoice file of the data folder, by name.
QMap<QString, CTarvexInvoice> Files() {
    CTarvexInvoiceHandler read;
    QList<unsigned> failed;
    read.Load(failed);
    QMap<QString, CTarvexInvoice> files;
    for (int i = 0; i < read.GetSize(); ++i) files.insert(read.GetAt(i).GetName(), read.GetAt(i));
    return files;
}

struct Program {
    AppFixture app;
    CTarvexJobs* jobs = nullptr;
    FakeJobRating rating;
    Program() {
        jobs = dynamic_cast<CTarvexJobs*>(app.Frame().GetJobs());
        app.InstallRating(&rating);
    }
    ~Program() { app.Close(); }  // the jobs end before their rating service
    CTarvexInvoiceHandler& Invoices() { return app.Document().GetInvoiceHandler(); }
    CTarvexInvoice* Add(const CTarvexInvoice& invoice) {
        const int index = Invoices().Add(invoice);
        Invoices().Save(index);
        return &Invoices().ElementAt(index);
    }
    bool WaitIdle() {
        const bool idle = QTest::qWaitFor([this] { return !jobs->IsBusy(); }, 20000);
        AppFixture::ProcessEvents();
        return idle;
    }
};

}  // namespace

class JobThreadsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(Sample(false).GetTime().isValid());
        QVERIFY(Sample(true).GetTime().isValid());
    }

    // While a build runs its invoice is removed, or removed and another one made under its
    // name: the build goes nowhere and says so (no invoice); else it goes in place and is
    // saved.
    void aBuildFindsItsInvoiceByItsKey_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("kept") << "kept";
        QTest::newRow("removed") << "removed";
        QTest::newRow("replaced") << "replaced";
    }
    void aBuildFindsItsInvoiceByItsKey() {
        QFETCH(QString, meanwhile);
        Program p;
        auto gate = std::make_shared<QSemaphore>();
        p.jobs->SetGenerator(Generator(gate));
        CTarvexInvoice* bill = p.Add(Invoice("Bill", 6));
        QList<CTarvexInvoice*> built;  // as each build's end names its invoice
        connect(p.jobs, &CTarvexJobs::invoiceBuilt, this,
                [&](QWidget*, CTarvexInvoice* invoice, int) { built.append(invoice); });
        QVERIFY(p.app.Frame().StartInvoiceBuild(nullptr, nullptr, bill, 0, false, false));
        if (meanwhile != "kept") {
            p.Invoices().RemoveAt(p.Invoices().Find("Bill"), 1);
            if (meanwhile == "replaced") bill = p.Add(Invoice("Bill", 2));
        }
        gate->release();
        QVERIFY(p.WaitIdle());
        QCOMPARE(built.size(), 1);
        CTarvexInvoice* handed = built[0];
        const QMap<QString, CTarvexInvoice> files = Files();
        if (meanwhile == "removed") {
            QCOMPARE(p.Invoices().GetSize(), 0);
            QVERIFY(!handed);
            QVERIFY(files.isEmpty());  // not written again
        } else if (meanwhile == "replaced") {
            QVERIFY(!handed);
            QCOMPARE(bill->GetNumberOfCalls(-1), 2);
            QCOMPARE(bill->GetNumberOfGeneratedCalls(), 0);
            QCOMPARE(files.value("Bill"), *bill);
        } else {
            QCOMPARE(handed, bill);
            QCOMPARE(bill->GetNumberOfGeneratedCalls(), 6);
            QCOMPARE(files.value("Bill"), *bill);  // saved by the worker
        }
    }

    // Random steps of the window's thread while builds run and their saves are written:
    // changing, saving, removing and adding invoices. Afterwards every file holds its
    // invoice as the document does, and no removed invoice comes back.
    void savesOnTheWorkerKeepEveryFileRight() {
        Program p;
        p.jobs->SetGenerator(Generator());
        QRandomGenerator random(52);
        int made = 0;
        for (int i = 0; i < 4; ++i) p.Add(Invoice(QStringLiteral("Bill %1").arg(++made), 40));
        for (int step = 0; step < 60; ++step) {
            CTarvexInvoiceHandler& invoices = p.Invoices();
            const int count = invoices.GetSize();
            const int index = count > 0 ? random.bounded(count) : -1;
            switch (random.bounded(5)) {
                case 0:
                case 1:
                    if (index >= 0)
                        p.app.Frame().StartInvoiceBuild(
                            nullptr, nullptr, &invoices.ElementAt(index), 0, false, false);
                    break;
                case 2:
                    if (index >= 0) {
                        CTarvexInvoice& invoice = invoices.ElementAt(index);
                        CTarvexCallDetailHandler calls = invoice.GetCallDetailHandler(-1);
                        calls.Add(Sample(false));
                        invoice.SetCallDetailHandler(calls);
                        invoices.Save(index);
                    }
                    break;
                case 3:
                    if (index >= 0) invoices.RemoveAt(index, 1);
                    p.Add(Invoice(QStringLiteral("Bill %1").arg(++made), 10 + step));
                    break;
                default:
                    QCoreApplication::processEvents();
            }
        }
        QVERIFY(p.WaitIdle());
        QCOMPARE(p.Invoices().SaveChanged(), 0);
        const QMap<QString, CTarvexInvoice> files = Files();
        QCOMPARE(files.size(), p.Invoices().GetSize());
        for (int i = 0; i < p.Invoices().GetSize(); ++i) {
            const CTarvexInvoice invoice = p.Invoices().GetAt(i);
            QCOMPARE(files.value(invoice.GetName()), invoice);
        }
    }

    // The analysis hands the invoice's generated calls over shared; the worker takes the
    // line apart while the window's thread changes the invoice's list.
    void aRatingTakesItsLineApartOnTheWorker() {
        Program p;
        CTarvexInvoice* bill = p.Add(Invoice("Bill", 300));
        bill->SetGeneratedCallDetailHandler(bill->GetCallDetailHandler(-1));
        std::vector<std::unique_ptr<RatingJob>> received;
        QObject receiver;
        QVERIFY(p.jobs->StartLineRating(
            &receiver, [&](std::unique_ptr<RatingJob> job) { received.push_back(std::move(job)); },
            bill->GetGeneratedCallDetailHandler(), "Bill", "Home", true));
        for (int i = 0; i < 50; ++i) {
            CTarvexCallDetailHandler calls = bill->GetGeneratedCallDetailHandler();
            calls.Add(Sample(false));
            bill->SetGeneratedCallDetailHandler(calls);
        }
        QVERIFY(p.WaitIdle());
        QCOMPARE(received.size(), size_t(1));
        // The Home calls when it started, and the others under their own plans.
        QCOMPARE(p.rating.log->entries, (QStringList{"rate 200", "own 100"}));
        QCOMPARE(received[0]->result, 1);  // "AT&T Basic"
        // Freed on the worker: the window's thread frees no call or record of it.
        QVERIFY(received[0]->calls.IsEmpty());
        QVERIFY(received[0]->otherCalls.IsEmpty());
        QCOMPARE(received[0]->records.GetSize(), 0);
    }

    // The worker tells how far a build and a rating have come while the window's thread
    // shows it: the generator's calls made and priced, then the calls made into records.
    void progressGoesFromTheWorkerToTheNotice() {
        FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        Program p;
        auto reached = std::make_shared<QSemaphore>();
        auto gate = std::make_shared<QSemaphore>();
        const CallProgress progress = p.jobs->WorkerProgress();
        p.jobs->SetGenerator([reached, gate, progress](CTarvexInvoice* invoice, int price) {
            int priced = 0;  // the pricer waits at the 3,000th call until the test lets it go
            CTarvexGm generator([&](const CTarvexCallDetail&, double& dollars) {
                if (++priced == 3000) {
                    reached->release();
                    gate->acquire();
                }
                dollars = 0.25;
                return 0;
            });
            generator.SetProgress(progress);
            return generator.GenerateInvoice(invoice, price);
        });
        CMainFrame& frame = p.app.Frame();
        CTarvexInvoice* bill = p.Add(Invoice("Bill", 6000));
        QVERIFY(frame.StartInvoiceBuild(nullptr, nullptr, bill, 0, false, false));
        clock.Set(clock.Now().addSecs(1));
        QVERIFY(QTest::qWaitFor([&] { return reached->tryAcquire(); }, 20000));
        // 6,000 calls made and about 3,000 priced of 12,000 steps.
        QTRY_VERIFY_WITH_TIMEOUT(frame.GetLongWorkNotice() &&
                                     frame.GetLongWorkNotice()->Percent() > 60 &&
                                     frame.GetLongWorkNotice()->Percent() <= 75,
                                 20000);
        QCOMPARE(frame.GetLongWorkNotice()->Text(), "Building the invoice 'Bill'...");
        gate->release();
        QVERIFY(p.WaitIdle());
        QVERIFY(!frame.GetLongWorkNotice());
        QCOMPARE(Files().value("Bill").GetNumberOfGeneratedCalls(), 6000);

        // A rating of a line of 4,000 calls: half made into records, then rated; the bar is
        // at half or full at its end, and gone once it is handled.
        QList<int> seen;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (CLongWorkNotice* notice = frame.GetLongWorkNotice()) seen << notice->Percent();
        });
        watch.start(0);
        QObject receiver;
        QVERIFY(p.jobs->StartLineRating(
            &receiver, [](std::unique_ptr<RatingJob>) {}, bill->GetGeneratedCallDetailHandler(),
            "Bill", "Home", false));
        clock.Set(clock.Now().addSecs(1));
        QVERIFY(p.WaitIdle());
        QVERIFY(!frame.GetLongWorkNotice());
        QVERIFY(!frame.IsWorkingLong());
        for (int percent : std::as_const(seen)) QVERIFY(percent >= -1 && percent <= 100);
    }

    // The program closed while a long build runs (the entry screen left at exit builds its
    // invoice): the window's thread waits for it, and the notice still says what runs.
    void aBuildWaitedForAtTheCloseIsSaid() {
        FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        Program p;
        CMainFrame& frame = p.app.Frame();
        CTarvexInvoice* invoice = p.Add(Invoice("March", 4));
        auto gate = std::make_shared<QSemaphore>();
        const CallProgress progress = p.jobs->WorkerProgress();
        p.jobs->SetGenerator([gate, progress](CTarvexInvoice* bill, int) {
            progress(1, 2);
            gate->tryAcquire(1, 20000);  // let go once the notice has shown
            bill->SetGeneratedCallDetailHandler(bill->GetCallDetailHandler(-1));
            return bill->GetNumberOfGeneratedCalls();
        });
        // The notice, as it shows during the close.
        struct ShowWatch : QObject {
            std::shared_ptr<QSemaphore> gate;
            QStringList shown;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Show && watched->objectName() == "LongWorkNotice") {
                    auto* notice = static_cast<CLongWorkNotice*>(watched);
                    shown << QStringLiteral("%1 %2").arg(notice->Text()).arg(notice->Percent());
                    gate->release();
                }
                return false;
            }
        } watch;
        watch.gate = gate;
        qApp->installEventFilter(&watch);
        QVERIFY(frame.StartInvoiceBuild(nullptr, nullptr, invoice, 0, true, false));
        clock.Set(clock.Now().addSecs(1));
        frame.CloseWithoutAsking();
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.shown, QStringList{"Building the invoice 'March'... 50"});
        QVERIFY(!p.jobs->IsBusy());
        QVERIFY(!frame.IsWorkingLong());
        QVERIFY(!frame.GetLongWorkNotice());
        QCOMPARE(Files().value("March").GetNumberOfGeneratedCalls(), 4);
    }

    // Invoice Details OK with the fill style changed to a rough estimate: the calls of all
    // calls are made and counted on the worker, from the invoice's own copy, while the
    // window's thread goes on; "Create calls?" comes once they are made, then the build.
    void invoiceDetailsMakesTheNewStylesCallsOnTheWorker() {
        Program p;
        // A call for each call a month of an estimate row, one for any other call.
        p.jobs->SetGenerator([](CTarvexInvoice* invoice, int) {
            CTarvexCallDetailHandler made;
            for (const CTarvexCallDetail& call : invoice->GetCallDetailHandler(-1).Calls())
                for (unsigned n = 0; n < std::max(1u, call.GetEstimateNumOfCalls()); ++n)
                    made.Add(call);
            invoice->SetGeneratedCallDetailHandler(made);
            return invoice->GetNumberOfGeneratedCalls();
        });
        // 90 calls to three numbers on three days of the period: three estimate rows of 30
        // calls a month.
        CTarvexInvoice bill = Invoice("Bill", 0);
        CTarvexCallDetailHandler entered;
        for (int i = 0; i < 90; ++i) {
            CTarvexCallDetail call = Sample(false);
            call.SetTnTo(QStringLiteral("212555123%1").arg(i % 3));
            call.SetTime(call.GetTime().addDays(i % 3));
            entered.Add(call);
        }
        bill.SetCallDetailHandler(entered, FillAllCalls);
        bill.SetGeneratedCallDetailHandler(entered);
        p.Add(bill);
        QVERIFY(p.app.SwitchTo(ID_SCREEN_INVOICES));
        auto* screen = p.app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
        const auto found = screen->List()->findItems("Bill", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        screen->List()->setCurrentItem(found.first());
        p.app.boxes.ExpectDialog("Invoice Wizard", [](QDialog& d) -> int {
            auto& sheet = static_cast<CTarvexInvcWzd&>(d);
            sheet.Tabs()->setCurrentIndex(2);
            qobject_cast<CTarvexInvcWzdFillType*>(sheet.GetPage(2))->Radio(0)->click();
            sheet.Button(1)->click();
            return sheet.result();
        });
        p.app.boxes.Expect("fill this configuration", IDYES);
        screen->OnInvoiceDetails();
        // Back on the window's thread before the calls are made: the details stand, the
        // invoice unbuilt, no question yet.
        const CTarvexInvoice& invoice = p.Invoices().GetAt(p.Invoices().Find("Bill"));
        QCOMPARE(invoice.GetInvoiceType(), int(FillRoughEstimate));
        QCOMPARE(invoice.GetNumberOfGeneratedCalls(), 0);
        QCOMPARE(p.app.boxes.History().size(), 1);
        QVERIFY(p.jobs->IsBusy());
        QVERIFY(p.WaitIdle());
        QVERIFY2(p.app.boxes.Done(), qPrintable(p.app.boxes.Report()));
        const CTarvexInvoice done = p.Invoices().GetAt(p.Invoices().Find("Bill"));
        const CTarvexCallDetailHandler rows = done.GetCallDetailHandler(FillRoughEstimate);
        qint64 aMonth = 0;
        for (const CTarvexCallDetail& row : rows.Calls()) aMonth += row.GetEstimateNumOfCalls();
        QCOMPARE(rows.GetSize(), 3);
        QCOMPARE(aMonth, qint64(90));
        QCOMPARE(done.GetNumberOfGeneratedCalls(), 90);  // built by the jobs' generator
        QCOMPARE(Files().value("Bill").GetInvoiceType(), int(FillRoughEstimate));
        QTRY_COMPARE_WITH_TIMEOUT(p.app.Frame().GetCurrentScreen(), ID_SCREEN_ESTIMATE, 20000);
    }
};

QTEST_MAIN(JobThreadsTest)
#include "jobthreads_test.moc"
