// The main program's start-up in process (the user's 20 invoices of 500 calls each
// loaded, the document's lists asked of the rating service, the frame made and the
// main menu painted; target: under 1 s) and a switch between two screens already made
// (shown and painted; target: under 50 ms).
#include <benchmark/benchmark.h>
#include <orbly/datafolder.h>
#include <orbly/invoice.h>

#include <QDateTime>

#include "mainframe.h"
#include "qtbench.h"
#include "screens/mainmenu.h"
#include "tarvexapp.h"
#include "tarvextestsupport/appfixture.h"

namespace {

constexpr int kInvoices = 20;
constexpr int kCallsPerInvoice = 500;

// Writes the invoices into the fixture's data folder.
void WriteInvoices() {
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    invoices.Load(failed);
    for (int i = 0; i < kInvoices; ++i) {
        CTarvexInvoice invoice;
        invoice.SetName(QStringLiteral("Invoice %1").arg(i + 1));
        invoice.SetInvoiceType(FillAllCalls);
        invoice.SetDateAsOf(3, 15, 1998);
        invoice.SetLdTotalCharges(123.45);
        CTarvexPhoneHandler lines;
        lines.Add(CTarvexPhone("Home", "2015551234", 'R', "AT&T Basic"));
        invoice.SetPhoneHandler(lines);
        CTarvexCallDetailHandler calls;
        const QDateTime start(QDate(1998, 2, 15), QTime(9, 0));
        for (int c = 0; c < kCallsPerInvoice; ++c) {
            calls.Add(tarvexbench::LongDistanceCall(c, "2015551234", "Home", "AT&T Basic",
                                                    start.addSecs(qint64(c) * 4000), 60 + c % 600));
        }
        invoice.SetCallDetailHandler(calls);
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
    return tarvexbench::RunOffscreen(argc, argv);
}
