// The all-calls entry screen opening a bill whose line "Home" has 100,000 calls: from the
// switch to the screen until it is painted with every call in its list (the list made on
// the screen's worker, sorted by the last sort, put in and its columns fitted). Target:
// under 0.5 s. The window's thread is not blocked meanwhile: bench_stalls measures that.
#include <benchmark/benchmark.h>
#include <grendal/listctrl.h>
#include <orbly/invoice.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>

#include "mainframe.h"
#include "qtbench.h"
#include "screens/allcalls.h"
#include "tarvextestsupport/appfixture.h"

namespace {

constexpr int kCalls = 100000;

void AddInvoice(CTarvexDoc& document) {
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    document.GetPhoneHandler().Add(lines[0]);
    CTarvexInvoice invoice;
    invoice.SetName(QStringLiteral("March"));
    invoice.SetInvoiceType(FillAllCalls);
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetLdTotalCharges(20.0);
    invoice.SetPhoneHandler(lines);
    CTarvexCallDetailHandler calls;
    const QDateTime start(QDate(1998, 2, 15), QTime(9, 0));
    for (int c = 0; c < kCalls; ++c) {
        calls.Add(tarvexbench::LongDistanceCall(c, "2012001234", "Home", "AT&T Basic",
                                                start.addSecs(qint64(c % 2000) * 1200),
                                                60 + c % 900));
    }
    invoice.SetCallDetailHandler(calls, FillAllCalls);
    CTarvexInvoiceHandler& invoices = document.GetInvoiceHandler();
    document.SetCurrentInvoice(&invoices.ElementAt(invoices.Add(invoice)));
}

void BM_OpenLineOfAllCalls(benchmark::State& state) {
    tarvex::AppFixture fixture;
    AddInvoice(fixture.Document());
    CMainFrame& frame = fixture.Frame();
    for (auto _ : state) {
        if (!fixture.SwitchTo(tarvex::ID_SCREEN_FULL)) state.SkipWithError("no entry screen");
        auto* screen = fixture.Screen<CTarvexInvoiceFull>(tarvex::ID_SCREEN_FULL);
        // A long list is made on the screen's worker while the window goes on.
        QElapsedTimer waited;
        waited.start();
        while (screen && screen->IsFillingList() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const QImage painted = frame.grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        if (!screen || screen->CallList()->GetItemCount() != kCalls)
            state.SkipWithError("not every call listed");
        state.PauseTiming();
        fixture.SwitchTo(tarvex::ID_SCREEN_MAIN_MENU);  // nothing changed: no question
        CTarvexDoc& document = fixture.Document();      // the screen takes the invoice over again
        document.SetCurrentInvoice(&document.GetInvoiceHandler().ElementAt(0));
        state.ResumeTiming();
    }
    if (!fixture.boxes.Done()) state.SkipWithError(qPrintable(fixture.boxes.Report()));
}
BENCHMARK(BM_OpenLineOfAllCalls)->Unit(benchmark::kMillisecond)->Iterations(3);

// On the open line of 100,000 calls (the invoice at its bound): a row removed, then a
// call added (checked against the bound, the columns fitted again). Target: each under
// 0.25 s, the window's thread being blocked meanwhile.
void BM_AddAndRemoveACall(benchmark::State& state) {
    tarvex::AppFixture fixture;
    AddInvoice(fixture.Document());
    fixture.Frame();
    fixture.SwitchTo(tarvex::ID_SCREEN_FULL);
    auto* screen = fixture.Screen<CTarvexInvoiceFull>(tarvex::ID_SCREEN_FULL);
    QElapsedTimer waited;
    waited.start();
    while (screen && screen->IsFillingList() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!screen || screen->CallList()->GetItemCount() != kCalls) {
        state.SkipWithError("not every call listed");
        return;
    }
    screen->NumberEdit()->setText(QStringLiteral("2125551234"));
    for (auto _ : state) {
        screen->CallList()->SelectItem(0);
        screen->OnRemove();
        screen->OnAdd();
    }
    if (screen->CallList()->GetItemCount() != kCalls) state.SkipWithError("not added and removed");
}
BENCHMARK(BM_AddAndRemoveACall)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return tarvexbench::RunOffscreen(argc, argv);
}
