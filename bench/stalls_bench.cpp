// The window's thread at the program's bound. The user's data: a rough estimate of 20
// rows of 9,999 calls a month, built (199,980 generated calls, priced by the real rating
// service), a small invoice beside it, and an all-calls invoice whose line has 100,000
// calls. For each road a user takes, the benchmark's time is the time to its result, and
// the counter stall_ms the longest time the window's thread did not answer: a 10 ms timer
// on that thread notes the longest gap between two of its ticks while the road runs.
// Target: every stall under 250 ms.
//
//   start           CTarvexApp::InitInstance reading the data folder, to the frame usable
//   analysis_first  Analysis of the estimate's line, rated on the job worker, shown
//   analysis_cached the same pair chosen again during the visit: the kept result
//   rebuild         the estimate's "as of" date changed in Invoice Details: built, put in
//                   place and saved
//   new_style       the all-calls invoice of 100,000 calls made a rough estimate in Invoice
//                   Details: the calls for "Create calls?" made and counted on the worker,
//                   the bound's answer, the build
//   call_details    the all-calls screen opening its line of 100,000 calls
//   reports         Reports of the estimate
//   change_calls    on Call Details of that line just opened, a row clicked then Remove
//                   Call, twice; or a row removed and Add New Call: each press from the
//                   mouse's click until the window has painted what it changed
//   leave_changed   Call Details left after one call was removed (stored, built, saved)
//   estimate_as_is  the estimate opened and left without a change, and the program's last
//                   save of what changed: nothing written
//   import_escape   Escape pressed during an import of the dialer's 99,900 calls, at a
//                   step of it: from the key until the notice is gone and the list is as it
//                   was, while the import winds down on the job worker
//   close_hang_up   the program closed while the dialer hangs up on a slow modem (2 s):
//                   from the close until the frame is gone
#include <benchmark/benchmark.h>
#include <grendal/listctrl.h>
#include <orbly/callimport.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/rating.h>

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <string>

#include "jobs/jobs.h"
#include "longworknotice.h"
#include "mainframe.h"
#include "qtbench.h"
#include "screens/allcalls.h"
#include "screens/analysis.h"
#include "screens/screenjobs.h"
#include "stallwatch.h"
#include "tarvexapp.h"
#include "tarvexcore/useroperations.h"
#include "tarvexfakes/processsignals.h"
#include "tarvextestsupport/appfixture.h"
#include "tarvextestsupport/dialercallfile.h"

namespace {

constexpr int kRows = 20;
constexpr int kCallsAMonth = 9999;
constexpr int kAllCalls = 100000;
const QString kBound = QStringLiteral("At the bound");
const QString kSmall = QStringLiteral("Small");
const QString kCalls = QStringLiteral("Calls");

// Runs road from the event loop and lets the loop run until done() holds: the road's
// time, and its longest stall into *stall.
double RunRoad(const std::function<void()>& road, const std::function<bool()>& done,
               double* stall) {
    tarvexbench::StallWatch watch;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QElapsedTimer clock;
    watch.Start();
    clock.start();
    QTimer::singleShot(0, &loop, [&] {
        road();
        poll.start(2);
    });
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);  // a road that never ends
    loop.exec();
    const double ms = double(clock.elapsed());
    *stall = watch.Stop();
    return ms;
}

CTarvexPhoneHandler HomeLine() {
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    return lines;
}

// The estimate at the bound, built by the real generator with prices.
CTarvexInvoice BoundInvoice() {
    CTarvexInvoice invoice;
    invoice.SetName(kBound);
    invoice.SetInvoiceType(FillRoughEstimate);
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetLdTotalCharges(500.0);
    invoice.SetPhoneHandler(HomeLine());
    CTarvexCallDetailHandler rows;
    for (int r = 0; r < kRows; ++r) {
        CTarvexCallDetail row = tarvexbench::LongDistanceCall(
            r, "2012001234", "Home", "AT&T Basic",
            QDateTime(QDate(1998, 2, 15), QTime(8 + r % 12, 0)), 60 + 30 * r);
        row.SetEstimateNumOfCalls(kCallsAMonth);
        rows.Add(row);
    }
    invoice.SetCallDetailHandler(rows);
    CTarvexGm generator(OrblyRatingPricer());
    generator.GenerateInvoice(&invoice, 1);
    return invoice;
}

CTarvexInvoice SmallInvoice() {
    CTarvexInvoice invoice;
    invoice.SetName(kSmall);
    invoice.SetInvoiceType(FillAllCalls);
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetPhoneHandler(HomeLine());
    CTarvexCallDetailHandler calls;
    for (int c = 0; c < 10; ++c)
        calls.Add(tarvexbench::LongDistanceCall(
            c, "2012001234", "Home", "AT&T Basic",
            QDateTime(QDate(1998, 2, 16), QTime(9, 0)).addSecs(c * 3600), 120));
    invoice.SetCallDetailHandler(calls);
    invoice.SetGeneratedCallDetailHandler(calls);
    return invoice;
}

CTarvexInvoice AllCallsInvoice() {
    CTarvexInvoice invoice;
    invoice.SetName(kCalls);
    invoice.SetInvoiceType(FillAllCalls);
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetLdTotalCharges(20.0);
    invoice.SetPhoneHandler(HomeLine());
    CTarvexCallDetailHandler calls;
    const QDateTime start(QDate(1998, 2, 15), QTime(9, 0));
    for (int c = 0; c < kAllCalls; ++c)
        calls.Add(tarvexbench::LongDistanceCall(c, "2012001234", "Home", "AT&T Basic",
                                                start.addSecs(qint64(c % 2000) * 1200),
                                                60 + c % 900));
    invoice.SetCallDetailHandler(tarvexbench::HeldAsRead(calls), FillAllCalls);
    invoice.SetGeneratedCallDetailHandler(calls);
    return invoice;
}

// The user's data, made once for every benchmark of the run.
const QList<CTarvexInvoice>& UsersInvoices() {
    static const QList<CTarvexInvoice> invoices = [] {
        tarvex::AppFixture::Options options;
        options.realRating = true;
        tarvex::AppFixture fixture(options);  // the real service for the prices
        return QList<CTarvexInvoice>{BoundInvoice(), SmallInvoice(), AllCallsInvoice()};
    }();
    return invoices;
}

// A program with the user's data in its document (and, with `saved`, in its files).
struct Program {
    explicit Program(bool saved = false) : made(UsersInvoices()), fixture(Real()) {
        CTarvexInvoiceHandler& invoices = fixture.Document().GetInvoiceHandler();
        for (const CTarvexInvoice& invoice : made) invoices.Add(invoice);
        if (saved) invoices.Save();
    }
    static tarvex::AppFixture::Options Real() {
        tarvex::AppFixture::Options options;
        options.realRating = true;
        return options;
    }
    CTarvexJobs* Jobs() { return dynamic_cast<CTarvexJobs*>(fixture.Frame().GetJobs()); }
    CTarvexInvoice& Invoice(const QString& name) {
        CTarvexInvoiceHandler& invoices = fixture.Document().GetInvoiceHandler();
        return invoices.ElementAt(invoices.Find(name));
    }
    // Made before the program's fixture: the fixture that prices them lives and ends
    // first, and leaves this one's settings in place.
    const QList<CTarvexInvoice>& made;
    tarvex::AppFixture fixture;
};

void Report(benchmark::State& state, double ms, double stall) {
    state.SetIterationTime(ms / 1000.0);
    state.counters["stall_ms"] = benchmark::Counter(stall, benchmark::Counter::kAvgIterations);
}

void BM_Start(benchmark::State& state) {
    UsersInvoices();
    Program data(true);
    data.fixture.Close();  // only the files stay
    QTemporaryDir runtime;
    CTarvexApp::Options options;
    options.instanceFolder = runtime.path();
    options.handleSignals = false;
    for (auto _ : state) {
        auto app = std::make_unique<CTarvexApp>(options);
        bool started = false;
        double stall = 0;
        const double ms = RunRoad([&] { started = app->InitInstance({"--no-splash"}); },
                                  [&] { return started; }, &stall);
        if (!started || app->GetDocument()->GetInvoiceHandler().GetSize() != 3)
            state.SkipWithError("the program did not start with every invoice");
        Report(state, ms, stall);
        app->ExitInstance();
    }
}
BENCHMARK(BM_Start)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Analysis of the bound's line: the first time rated; then, with the small invoice chosen
// between, the same pair again from the screen's cache.
void BM_Analysis(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    Program program;
    CTarvexJobs* jobs = program.Jobs();
    auto screen = [&] {
        return program.fixture.Screen<CTarvexAnalysis>(tarvex::ID_SCREEN_ANALYSIS);
    };
    auto shown = [&] {
        return screen() && !jobs->IsBusy() && !screen()->IsBusy() && screen()->GetPlanCount() > 0;
    };
    auto choose = [&](const QString& name) {
        QComboBox* combo = screen()->GetInvoiceCombo();
        const int index = combo->findText(name);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    for (auto _ : state) {
        state.PauseTiming();
        double stall = 0;
        program.fixture.SwitchTo(tarvex::ID_SCREEN_MAIN_MENU);  // the cache goes
        program.fixture.Document().SetSelectedInvoice(kSmall);  // the visit starts there
        RunRoad([&] { program.fixture.SwitchTo(tarvex::ID_SCREEN_ANALYSIS); }, shown, &stall);
        if (cached) {
            RunRoad([&] { choose(kBound); }, shown, &stall);
            RunRoad([&] { choose(kSmall); }, shown, &stall);
        }
        state.ResumeTiming();
        const double ms = RunRoad([&] { choose(kBound); }, shown, &stall);
        if (screen()->GetInvoiceCombo()->currentText() != kBound)
            state.SkipWithError("not the bound's invoice");
        Report(state, ms, stall);
    }
}
BENCHMARK(BM_Analysis)
    ->ArgName("cached")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The values of the invoice's details sheet as it opens on the invoice.
tarvex::InvoiceSheetValues SheetOf(const CTarvexInvoice& invoice) {
    tarvex::InvoiceSheetValues values;
    values.name = invoice.GetName();
    const QDate asOf = invoice.GetDateAsOf();
    values.asOfMonth = asOf.month();
    values.asOfDay = asOf.day();
    values.asOfYear = asOf.year();
    values.phones = invoice.GetPhoneHandler();
    values.ldText = QStringLiteral("$%1").arg(invoice.GetLdTotalCharges(), 0, 'f', 2);
    values.intlText = QStringLiteral("$%1").arg(invoice.GetIntlTotalCharges(), 0, 'f', 2);
    values.fillStyle = invoice.GetInvoiceType();
    return values;
}

// Answers as a user who moves the dated calls into the new period.
class MoveCalls : public tarvex::GoOnAnswers {
public:
    tarvex::ShiftAnswer ShiftCalls(const QString&) override { return tarvex::ShiftAnswer::Shift; }
};

// The "as of" date of the estimate changed in Invoice Details, OK pressed: the sheet's
// values written back as the sheet does (the calls moved into the new period), the build on
// the worker, put in place, saved.
void BM_RebuildAfterDateChange(benchmark::State& state) {
    Program program(true);
    CTarvexJobs* jobs = program.Jobs();
    program.fixture.SwitchTo(tarvex::ID_SCREEN_INVOICES);
    int month = 4;
    for (auto _ : state) {
        tarvex::InvoiceSheetValues values = SheetOf(program.Invoice(kBound));
        values.asOfMonth = month++;
        values.asOfDay = 15;
        bool built = false;
        const QMetaObject::Connection c =
            QObject::connect(jobs, &CTarvexJobs::invoiceBuilt, [&] { built = true; });
        double stall = 0;
        MoveCalls answers;
        tarvex::FrameDocumentJobs frameJobs(&program.fixture.Document(), &program.fixture.Frame(),
                                            nullptr);
        const double ms = RunRoad(
            [&] {
                CTarvexInvoiceHandler& invoices = program.fixture.Document().GetInvoiceHandler();
                if (tarvex::ChangeInvoiceDetails(invoices, invoices.Find(kBound), values, answers,
                                                 frameJobs) != tarvex::DetailsResult::Changed)
                    built = true;  // nothing to wait for: reported below
            },
            [&] { return built && !jobs->IsBusy(); }, &stall);
        QObject::disconnect(c);
        if (program.Invoice(kBound).GetNumberOfGeneratedCalls() != kRows * kCallsAMonth ||
            program.Invoice(kBound).GetDateAsOf().month() != month - 1)
            state.SkipWithError("not built for the new date");
        Report(state, ms, stall);
    }
}
BENCHMARK(BM_RebuildAfterDateChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Answers Yes to "Create calls?", kept for after the long work as the screen's boxes are
// (kept: else not, and the calls are made at once, on the window's thread).
class CreateTheCalls : public tarvex::GoOnAnswers {
public:
    bool CreateCalls() override { return true; }
    void Tell(const QString& text) override { told = text; }
    std::shared_ptr<tarvex::UserQuestions> LaterQuestions() const override {
        return kept ? std::const_pointer_cast<CreateTheCalls>(self.lock()) : nullptr;
    }
    std::weak_ptr<CreateTheCalls> self;
    bool kept = true;
    QString told;
};

// The all-calls invoice made a rough estimate in Invoice Details, OK pressed: the calls of
// the new style made from the 100,000 calls (on the worker; on_worker 0: on the window's
// thread, as before), the bound's answer, the build.
void BM_InvoiceDetailsNewStyle(benchmark::State& state) {
    const bool onWorker = state.range(0) != 0;
    Program program(true);
    CTarvexJobs* jobs = program.Jobs();
    program.fixture.SwitchTo(tarvex::ID_SCREEN_INVOICES);
    for (auto _ : state) {
        state.PauseTiming();
        program.Invoice(kCalls) = program.made[2];
        state.ResumeTiming();
        tarvex::InvoiceSheetValues values = SheetOf(program.Invoice(kCalls));
        values.fillStyle = FillRoughEstimate;
        auto answers = std::make_shared<CreateTheCalls>();
        answers->self = answers;
        answers->kept = onWorker;
        tarvex::FrameDocumentJobs frameJobs(&program.fixture.Document(), &program.fixture.Frame(),
                                            &program.fixture.Frame());
        bool changed = false;
        double stall = 0;
        const double ms = RunRoad(
            [&] {
                CTarvexInvoiceHandler& invoices = program.fixture.Document().GetInvoiceHandler();
                changed =
                    tarvex::ChangeInvoiceDetails(invoices, invoices.Find(kCalls), values, *answers,
                                                 frameJobs) == tarvex::DetailsResult::Changed;
            },
            [&] { return !changed || !jobs->IsBusy(); }, &stall);
        if (!changed || program.Invoice(kCalls).GetInvoiceType() != FillRoughEstimate)
            state.SkipWithError("the style did not change");
        Report(state, ms, stall);
    }
}
BENCHMARK(BM_InvoiceDetailsNewStyle)
    ->ArgName("on_worker")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_CallDetails(benchmark::State& state) {
    Program program;
    for (auto _ : state) {
        CTarvexDoc& document = program.fixture.Document();
        document.SetCurrentInvoice(&program.Invoice(kCalls));
        double stall = 0;
        const double ms = RunRoad(
            [&] { program.fixture.SwitchTo(tarvex::ID_SCREEN_FULL); },
            [&] {
                auto* screen = program.fixture.Screen<CTarvexInvoiceFull>(tarvex::ID_SCREEN_FULL);
                return screen && screen->isVisible() &&
                       screen->CallList()->GetItemCount() == kAllCalls;
            },
            &stall);
        Report(state, ms, stall);
        state.PauseTiming();
        program.fixture.SwitchTo(tarvex::ID_SCREEN_MAIN_MENU);  // nothing changed: no question
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CallDetails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Reports(benchmark::State& state) {
    Program program;
    for (auto _ : state) {
        program.fixture.Document().SetSelectedInvoice(kBound);
        double stall = 0;
        const double ms = RunRoad(
            [&] { program.fixture.SwitchTo(tarvex::ID_SCREEN_REPORTS); },
            [&] { return program.fixture.Frame().GetCurrentScreen() == tarvex::ID_SCREEN_REPORTS; },
            &stall);
        Report(state, ms, stall);
        state.PauseTiming();
        program.fixture.SwitchTo(tarvex::ID_SCREEN_MAIN_MENU);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Reports)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Call Details open on the line of 100,000 calls (or of another all-calls invoice), as the
// user finds it (untimed).
CTarvexInvoiceFull* OpenCallDetails(Program& program, const QString& name = kCalls) {
    program.fixture.Document().SetCurrentInvoice(&program.Invoice(name));
    auto screen = [&] {
        return program.fixture.Screen<CTarvexInvoiceFull>(tarvex::ID_SCREEN_FULL);
    };
    double stall = 0;
    RunRoad([&] { program.fixture.SwitchTo(tarvex::ID_SCREEN_FULL); },
            [&] {
                return screen() && !screen()->IsFillingList() &&
                       screen()->CallList()->GetItemCount() > 0;
            },
            &stall);
    return screen();
}

// A click on a row in view and on a button of the screen, as the mouse makes them.
void ClickRow(CTarvexInvoiceFull* screen, int row) {
    CTarvexListCtrl* list = screen->CallList();
    const QRect place = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
}
void ClickButton(CTarvexInvoiceFull* screen, unsigned id) {
    QTest::mouseClick(screen->Button(id), Qt::LeftButton);
}

// On Call Details of the line of 100,000 calls just opened, each press from the mouse's
// click until the window painted what it changed: a row clicked (selected, its fields
// filled, the buttons set), then Remove Call; twice (remove), or a row removed so that
// the bound leaves room and then Add New Call (add). The time is the slowest press; the
// counters give each.
void BM_ChangeCallDetails(benchmark::State& state) {
    const bool add = state.range(0) != 0;
    std::map<std::string, double> sums;
    for (auto _ : state) {
        state.PauseTiming();
        Program program;
        CTarvexInvoiceFull* screen = OpenCallDetails(program);
        state.ResumeTiming();
        CTarvexListCtrl* list = screen->CallList();
        std::map<std::string, double> ms;
        double stall = 0, longest = 0;
        auto press = [&](const char* name, const std::function<void()>& act,
                         const std::function<bool()>& done) {
            ms[name] = RunRoad(act, done, &stall);
            longest = std::max(longest, stall);
        };
        for (int time = 1; time <= 2; ++time) {
            const int row = time;
            const int rows = list->GetItemCount();
            press(
                time == 1 ? "click1_ms" : "click2_ms", [&] { ClickRow(screen, row); },
                [&] { return list->GetNextSelectedItem(-1) == row; });
            if (add && time == 2) break;
            press(
                time == 1 ? "remove1_ms" : "remove2_ms",
                [&] { ClickButton(screen, CTarvexInvoiceFull::IDC_REMOVE); },
                [&] { return list->GetItemCount() == rows - 1; });
        }
        if (add) {
            QLineEdit* number = screen->NumberEdit();  // typed: its place is looked up
            number->setFocus();
            number->selectAll();
            QTest::keyClick(number, Qt::Key_Delete);
            QTest::keyClicks(number, QStringLiteral("2125550000"));
            const int rows = list->GetItemCount();
            press(
                "add_ms", [&] { ClickButton(screen, CTarvexInvoiceFull::IDC_ADD); },
                [&] { return list->GetItemCount() == rows + 1; });
        }
        double slowest = 0;
        for (const auto& [name, value] : ms) {
            sums[name] += value;
            slowest = std::max(slowest, value);
        }
        Report(state, slowest, longest);
        state.PauseTiming();
        program.fixture.Close();  // the change saved: untimed
        state.ResumeTiming();
    }
    for (const auto& [name, sum] : sums) state.counters[name] = sum / double(state.iterations());
}
BENCHMARK(BM_ChangeCallDetails)
    ->ArgName("add")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Call Details of the line of 100,000 calls left after one call was removed (a row
// clicked, Remove Call): from the press of Invoices until the invoices are on show, the
// rows stored, the invoice built and its file written on the job worker.
void BM_LeaveCallDetailsAfterAChange(benchmark::State& state) {
    Program program(true);
    CTarvexJobs* jobs = program.Jobs();
    for (auto _ : state) {
        state.PauseTiming();
        CTarvexInvoiceFull* screen = OpenCallDetails(program);
        ClickRow(screen, 0);
        ClickButton(screen, CTarvexInvoiceFull::IDC_REMOVE);
        state.ResumeTiming();
        double stall = 0;
        const double ms =
            RunRoad([&] { ClickButton(screen, CTarvexInvoiceFull::IDC_INVOICES); },
                    [&] {
                        return !jobs->IsBusy() && program.fixture.Frame().GetCurrentScreen() ==
                                                      tarvex::ID_SCREEN_INVOICES;
                    },
                    &stall);
        if (program.Invoice(kCalls).GetNumberOfCalls(FillAllCalls) >= kAllCalls)
            state.SkipWithError("not stored");
        Report(state, ms, stall);
    }
}
BENCHMARK(BM_LeaveCallDetailsAfterAChange)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Call Details of the small invoice, Import Calls pressed on the dialer's file of 99,900
// calls of its line, and Escape pressed once the notice's bar reaches at_percent (0: at
// once, before the notice shows; 50: while the file is read; 90: while the calls are
// condensed; 99: the condensing's last stretch): from the key until the notice is gone and
// the list is as it was, the import winding down on the job worker meanwhile.
void BM_EscapeDuringImport(benchmark::State& state) {
    const int at = int(state.range(0));
    constexpr qint64 kFileCalls = kAllCalls - 100;  // the invoice with them within the bound
    Program program;
    const QDateTime start(QDate(1998, 2, 16), QTime(8, 0));
    if (!tarvex::WriteDialerCallFile(
            CTarvexImport::DefaultCallFilePath(), kFileCalls, [&](qint64 i) {
                return tarvexbench::LongDistanceCall(int(i), "2012001234", "Home", "AT&T Basic",
                                                     start.addSecs(i * 20), unsigned(60 + i % 900));
            }))
        state.SkipWithError("the dialer's file was not written");
    CMainFrame& frame = program.fixture.Frame();
    for (auto _ : state) {
        state.PauseTiming();
        CTarvexInvoiceFull* screen = OpenCallDetails(program, kSmall);
        const int rows = screen->CallList()->GetItemCount();
        double stall = 0;
        RunRoad([&] { screen->OnImportButton(); },
                [&] {
                    const CLongWorkNotice* notice = frame.GetLongWorkNotice();
                    return !screen->IsImporting() || at == 0 || (notice && notice->Percent() >= at);
                },
                &stall);
        if (!screen->IsImporting()) {
            state.SkipWithError("the import ended before Escape");
            break;
        }
        state.ResumeTiming();
        const double ms =
            RunRoad([&] { QTest::keyClick(screen->NumberEdit(), Qt::Key_Escape); },
                    [&] { return !screen->IsImporting() && !frame.IsWorkingLong(); }, &stall);
        if (screen->IsModified() || screen->CallList()->GetItemCount() != rows) {
            state.SkipWithError("the import was kept");
            break;
        }
        Report(state, ms, stall);
        state.PauseTiming();
        program.fixture.SwitchTo(tarvex::ID_SCREEN_MAIN_MENU);  // nothing changed: no question
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EscapeDuringImport)
    ->ArgName("at_percent")
    ->Arg(0)
    ->Arg(50)
    ->Arg(90)
    ->Arg(99)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The program with the user's data closed while the dialer hangs up a call on a slow modem
// (2 s from the termination signal until it has recorded the call and ended): from the
// close until the frame is gone, the wait for the dialer kept off the window's thread.
void BM_CloseDuringSlowHangUp(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Program program(true);
        QTemporaryDir dir;
        QFile dialerFile(dir.filePath("Calderin!"));
        bool started = dialerFile.open(QIODevice::WriteOnly) &&
                       dialerFile.write("#!/bin/sh\ncd \"" + dir.path().toUtf8() +
                                        "\"\ntrap 'sleep 2; echo > recorded; exit 0' TERM\n"
                                        "while :; do sleep 0.05; done\n") > 0;
        dialerFile.close();
        dialerFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        program.fixture.settings.SetMachineString("", "Calderin!", dir.path());
        CMainFrame& frame = program.fixture.Frame();
        frame.OnCommand(tarvex::ID_RUN_DIALER);
        QProcess* dialer = frame.GetDialerProcess();
        started =
            started && dialer && dialer->waitForStarted() &&
            QTest::qWaitFor(
                [&] { return tarvex::ProcessCatchesSignal(dialer->processId(), SIGTERM); }, 20000);
        if (!started) {
            state.SkipWithError("the dialer did not start");
            break;
        }
        state.ResumeTiming();
        double stall = 0;
        const double ms =
            RunRoad([&] { frame.close(); }, [&] { return !frame.isVisible(); }, &stall);
        if (!QFile::exists(dir.filePath("recorded"))) {
            state.SkipWithError("closed before the dialer recorded its call");
            break;
        }
        Report(state, ms, stall);
    }
}
BENCHMARK(BM_CloseDuringSlowHangUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The estimate at the bound opened and left without a change, then what the program's
// end writes (every invoice that differs from its file): nothing.
void BM_RoughEstimateUnchanged(benchmark::State& state) {
    Program program(true);
    const QString file = QDir(program.fixture.DataFolder()).filePath("invoice-0001.json");
    // The user's last sort of a list: the longest calls first (the rows are stored the
    // other way round).
    CTarvexListCtrl::TakeSort(3);
    CTarvexListCtrl::TakeSort(3);
    for (auto _ : state) {
        const QDateTime written = QFileInfo(file).lastModified();
        program.fixture.Document().SetCurrentInvoice(&program.Invoice(kBound));
        bool left = false;
        double stall = 0;
        const double ms = RunRoad(
            [&] {
                program.fixture.SwitchTo(tarvex::ID_SCREEN_ESTIMATE);
                program.fixture.SwitchTo(tarvex::ID_SCREEN_MAIN_MENU);
                program.fixture.Document().GetInvoiceHandler().SaveChanged();
                left = true;
            },
            [&] { return left; }, &stall);
        if (QFileInfo(file).lastModified() != written) state.SkipWithError("written again");
        Report(state, ms, stall);
    }
}
BENCHMARK(BM_RoughEstimateUnchanged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return tarvexbench::RunOffscreen(argc, argv);
}
