// The main program's start-up in process (the user's 20 invoices of 500 calls each
// loaded, the document's lists asked of the rating service, the frame made and the
// main menu painted; target: under 1 s), the start of a new process with a user's built
// invoice at the bound of 200,000 calls (the first window, the splash, on show: target
// under 1 s; the main menu painted: target under 0.5 s; the peak memory; the store's load
// beside a careful reader's), and a switch between two screens already made (shown and
// painted; target: under 50 ms).
#include <benchmark/benchmark.h>
#include <orbly/datafolder.h>
#include <orbly/invoice.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include "boundfiles.h"
#include "mainframe.h"
#include "qtbench.h"
#include "screens/mainmenu.h"
#include "tarvexapp.h"
#include "tarvexshared/splashwindow.h"
#include "tarvextestsupport/appfixture.h"

namespace {

constexpr int kInvoices = 20;
constexpr int kCallsPerInvoice = 500;

// Writes `count` invoices of `calls` calls each into the fixture's data folder.
void WriteInvoices(int count = kInvoices, int calls = kCallsPerInvoice) {
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    invoices.Load(failed);
    for (int i = 0; i < count; ++i) {
        CTarvexInvoice invoice;
        invoice.SetName(QStringLiteral("Invoice %1").arg(i + 1));
        invoice.SetInvoiceType(FillAllCalls);
        invoice.SetDateAsOf(3, 15, 1998);
        invoice.SetLdTotalCharges(123.45);
        CTarvexPhoneHandler lines;
        lines.Add(CTarvexPhone("Home", "2015551234", 'R', "AT&T Basic"));
        invoice.SetPhoneHandler(lines);
        CTarvexCallDetailHandler entered;
        const QDateTime start(QDate(1998, 2, 15), QTime(9, 0));
        const qint64 spacing = qMax<qint64>(1, 2000000 / calls);  // all within the period
        for (int c = 0; c < calls; ++c) {
            entered.Add(tarvexbench::LongDistanceCall(c, "2015551234", "Home", "AT&T Basic",
                                                      start.addSecs(qint64(c) * spacing),
                                                      60 + c % 600));
        }
        invoice.SetCallDetailHandler(entered);
        invoices.Add(invoice);
    }
    invoices.Save();
}

void BM_StartUp(benchmark::State& state) {
    tarvex::AppFixture fixture;
    WriteInvoices();
    QTemporaryDir runtime;
    CTarvexApp::Options options;
    options.instanceFolder = runtime.path();
    options.handleSignals = false;
    for (auto _ : state) {
        auto app = std::make_unique<CTarvexApp>(options);
        if (!app->InitInstance({"--no-splash"})) state.SkipWithError("the program did not start");
        QCoreApplication::processEvents();  // the posted main menu command
        CMainFrame* frame = app->GetMainFrame();
        if (!frame || frame->GetCurrentScreen() != tarvex::ID_SCREEN_MAIN_MENU ||
            app->GetDocument()->GetInvoiceHandler().GetSize() != kInvoices)
            state.SkipWithError("no main menu or not every invoice");
        const QImage painted = frame->grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        state.PauseTiming();
        app->ExitInstance();  // saving at exit is not start-up
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

// The start of a new process with the splash and a user's built invoice at the bound (20
// rough-estimate rows of 9,999 calls a month and the 199,980 calls generated from them,
// about 36 MB): the time to the first window on show (counter first_window_ms), the
// program's peak memory (peak_mb) and, as the benchmark's time, the time to the frame
// usable (the main menu painted, every call loaded). Each start is a new process, so no
// load reuses memory an earlier one touched.
int StartAtTheBound(const QString& folder) {
    tarvex::AppFixture::Options fixtureOptions;
    fixtureOptions.realRating = true;
    tarvex::AppFixture fixture(fixtureOptions);
    OrblySetDataFolder(folder);
    QTemporaryDir runtime;
    CTarvexApp::Options options;
    options.instanceFolder = runtime.path();
    options.handleSignals = false;
    auto app = std::make_unique<CTarvexApp>(options);
    QElapsedTimer clock;
    qint64 firstShown = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const tarvex::SplashWindow* splash = tarvex::SplashWindow::GetSplash();
        if (firstShown < 0 && splash && splash->isVisible()) firstShown = clock.elapsed();
    });
    watch.start(1);
    clock.start();
    if (!app->InitInstance({})) return tarvexbench::ChildError("the program did not start");
    QCoreApplication::processEvents();  // the posted main menu command
    CMainFrame* frame = app->GetMainFrame();
    if (!frame || frame->GetCurrentScreen() != tarvex::ID_SCREEN_MAIN_MENU ||
        app->GetDocument()->GetInvoiceHandler()[0].GetNumberOfGeneratedCalls() != 199980)
        return tarvexbench::ChildError("no main menu or not every call");
    const QImage painted = frame->grab().toImage();
    benchmark::DoNotOptimize(painted.constBits());
    const double frameMs = double(clock.nsecsElapsed()) / 1e6;
    watch.stop();
    if (firstShown < 0) return tarvexbench::ChildError("nothing shown before the frame");
    tarvexbench::ChildAnswer(frameMs, double(firstShown));
    std::fflush(stdout);
    app->ExitInstance();
    tarvex::SplashWindow::EnableSplash(false);
    return 0;
}

// Side by side in the same run, each in a new process: the store's load of the same file
// (its CPU time, load_cpu_ms) and a careful reader's (careful_cpu_ms: the file mapped,
// rapidjson's SAX reader, compact calls), and their ratio load_per_careful (target: at
// most 2). Target for the start to the painted main menu: under 0.5 s.
void BM_StartUpAtTheBound(benchmark::State& state) {
    const QString folder = tarvexbench::BoundFolder(tarvexbench::BoundFile::Built);
    if (folder.isEmpty()) {
        state.SkipWithError("the invoice at the bound was not made");
        return;
    }
    double firstWindowMs = 0, peakMb = 0, loadCpuMs = 0, carefulCpuMs = 0;
    for (auto _ : state) {
        const auto careful =
            tarvexbench::RunChild(QStringLiteral("careful"), tarvexbench::BoundFilePath(folder));
        const auto load = tarvexbench::RunChild(QStringLiteral("load"), folder);
        const auto start = tarvexbench::RunChild(QStringLiteral("start"), folder);
        for (const auto* measure : {&careful, &load, &start})
            if (!measure->ok) {
                state.SkipWithError(qPrintable(measure->error));
                return;
            }
        state.SetIterationTime(start.ms / 1000.0);
        firstWindowMs += start.otherMs;
        peakMb = std::max(peakMb, start.peakMb);
        loadCpuMs += load.otherMs;
        carefulCpuMs += careful.otherMs;
    }
    const double n = double(state.iterations());
    state.counters["first_window_ms"] = firstWindowMs / n;
    state.counters["peak_mb"] = peakMb;
    state.counters["load_cpu_ms"] = loadCpuMs / n;
    state.counters["careful_cpu_ms"] = carefulCpuMs / n;
    state.counters["load_per_careful"] = loadCpuMs / carefulCpuMs;
}
BENCHMARK(BM_StartUpAtTheBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SwitchMadeScreens(benchmark::State& state) {
    tarvex::AppFixture fixture;
    CMainFrame& frame = fixture.Frame();
    const unsigned screens[] = {tarvex::ID_SCREEN_INTRODUCTION, tarvex::ID_SCREEN_MAIN_MENU};
    for (unsigned command : screens) fixture.SwitchTo(command);  // both made
    int i = 0;
    for (auto _ : state) {
        const unsigned command = screens[i++ % 2];
        frame.OnCommand(command);
        const QImage painted = frame.GetActiveView()->grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        if (frame.GetCurrentScreen() != command) state.SkipWithError("no switch");
    }
}
BENCHMARK(BM_SwitchMadeScreens)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--bound-child") == 0) {
        const QString argument = QString::fromLocal8Bit(argv[3]);
        if (std::strcmp(argv[2], "load") == 0) return tarvexbench::ChildStoreLoad(argument);
        if (std::strcmp(argv[2], "careful") == 0) return tarvexbench::ChildCarefulRead(argument);
    }
    if (argc == 4 && std::strcmp(argv[1], "--bound-child") == 0 &&
        std::strcmp(argv[2], "start") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return StartAtTheBound(QString::fromLocal8Bit(argv[3]));
    }
    return tarvexbench::RunOffscreen(argc, argv);
}
