// The all-calls entry screen on a bill whose line "Home" has 100,000 calls, in two shapes:
// the calls going to four numbers, and a user's real bill of 100,000 distinct numbers
// all over the country (every number a place of its own to look up, a text of its own to
// measure).
//
//   BM_OpenLineOfAllCalls  from the switch to the screen until it is painted with every
//                          call listed (the list made on the screen's worker, sorted, put
//                          in, its columns fitted). Target: under 0.5 s.
//   BM_RemoveACall         Remove Call on a row; BM_UpdateACall: Update Call changing a
//   BM_UpdateACall         row's number; BM_AddACall: Add New Call (each checked against
//   BM_AddACall            the bound, the columns fitted again). Target: each under
//                          0.25 s. Their counter remeasure_ms is, side by side in the same
//                          run, what measuring every row's texts again costs (as each
//                          press did before the widths were counted).
// The window's thread is not blocked while the list is made: bench_stalls measures that.
#include <benchmark/benchmark.h>
#include <grendal/listctrl.h>
#include <orbly/invoice.h>
#include <orbly/ratingservice.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSet>
#include <functional>

#include "mainframe.h"
#include "qtbench.h"
#include "screens/allcalls.h"
#include "tarvexcore/callrows.h"
#include "tarvextestsupport/appfixture.h"

namespace {

constexpr int kCalls = 100000;

enum class Shape { FourNumbers, DistinctNumbers };

void AddInvoice(CTarvexDoc& document, Shape shape) {
    document.GetPhoneHandler().Add(tarvexbench::HomeLine());
    CTarvexInvoiceHandler& invoices = document.GetInvoiceHandler();
    const CTarvexInvoice invoice = tarvexbench::HomeLineInvoice(QStringLiteral("March"), kCalls,
                                                                shape == Shape::DistinctNumbers);
    document.SetCurrentInvoice(&invoices.ElementAt(invoices.Add(invoice)));
}

// Waits for the list being made on the worker; false when it never came.
bool WaitForTheList(CTarvexInvoiceFull* screen) {
    QElapsedTimer waited;
    waited.start();
    while (screen && screen->IsFillingList() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return screen && screen->CallList()->GetItemCount() == kCalls;
}

void BM_OpenLineOfAllCalls(benchmark::State& state, Shape shape) {
    tarvex::AppFixture fixture;
    AddInvoice(fixture.Document(), shape);
    CMainFrame& frame = fixture.Frame();
    // The program asks its rating service at its start: the geography is read by then.
    QString place;
    CRatingService::Get().GetPlace(QStringLiteral("2125551234"), place, -1);
    for (auto _ : state) {
        if (!fixture.SwitchTo(tarvex::ID_SCREEN_FULL)) state.SkipWithError("no entry screen");
        auto* screen = fixture.Screen<CTarvexInvoiceFull>(tarvex::ID_SCREEN_FULL);
        // A long list is made on the screen's worker while the window goes on.
        const bool listed = WaitForTheList(screen);
        const QImage painted = frame.grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        if (!listed) state.SkipWithError("not every call listed");
        state.PauseTiming();
        fixture.SwitchTo(tarvex::ID_SCREEN_MAIN_MENU);  // nothing changed: no question
        CTarvexDoc& document = fixture.Document();      // the screen takes the invoice over again
        document.SetCurrentInvoice(&document.GetInvoiceHandler().ElementAt(0));
        state.ResumeTiming();
    }
    if (!fixture.boxes.Done()) state.SkipWithError(qPrintable(fixture.boxes.Report()));
}
BENCHMARK_CAPTURE(BM_OpenLineOfAllCalls, four_numbers, Shape::FourNumbers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenLineOfAllCalls, distinct_numbers, Shape::DistinctNumbers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The widest text of each column, every text shared by rows measured once, as the columns
// were fitted after each change before their widths were counted.
QList<int> MeasureEveryRow(const CTarvexListCtrl* list) {
    const QFontMetrics metrics = list->fontMetrics();
    QList<int> widest(list->columnCount(), 0);
    for (int c = 0; c < list->columnCount(); ++c) {
        QSet<std::pair<const QChar*, qsizetype>> measured;
        for (int r = 0; r < list->GetItemCount(); ++r) {
            const QString t = list->GetItemText(r, c);
            const std::pair<const QChar*, qsizetype> key(t.constData(), t.size());
            if (t.isEmpty() || measured.contains(key)) continue;
            measured.insert(key);
            widest[c] = qMax(widest[c], metrics.horizontalAdvance(t));
        }
    }
    return widest;
}

enum class Change { Remove, Update, Add };

// On the open line of 100,000 distinct numbers (the invoice at its bound): one change a
// press, timed alone; a row removed is added back, and a row goes before one is added,
// untimed.
void BM_ChangeACall(benchmark::State& state, Change change) {
    tarvex::AppFixture fixture;
    AddInvoice(fixture.Document(), Shape::DistinctNumbers);
    fixture.Frame();
    fixture.SwitchTo(tarvex::ID_SCREEN_FULL);
    auto* screen = fixture.Screen<CTarvexInvoiceFull>(tarvex::ID_SCREEN_FULL);
    if (!WaitForTheList(screen)) {
        state.SkipWithError("not every call listed");
        return;
    }
    CTarvexListCtrl* list = screen->CallList();
    const auto timed = [&state](const std::function<void()>& press) {
        QElapsedTimer clock;
        clock.start();
        press();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    };
    double remeasureMs = 0;
    int number = 0;
    for (auto _ : state) {
        const QString digits = QString::number(2125550000 + number++);
        list->SelectItem(number % kCalls);
        switch (change) {
            case Change::Remove:
                timed([&] { screen->OnRemove(); });
                screen->NumberEdit()->setText(digits);
                screen->OnAdd();
                break;
            case Change::Update:
                screen->NumberEdit()->setText(digits);
                timed([&] { screen->OnUpdate(); });
                break;
            case Change::Add:  // the line is at the bound: a row goes first
                screen->OnRemove();
                screen->NumberEdit()->setText(digits);
                timed([&] { screen->OnAdd(); });
                break;
        }
        // What the press cost before: every row's texts measured again.
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(MeasureEveryRow(list));
        remeasureMs += double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["remeasure_ms"] = remeasureMs / double(state.iterations());
    if (list->GetItemCount() != kCalls) state.SkipWithError("a row lost or left over");
    if (!fixture.boxes.Done()) state.SkipWithError(qPrintable(fixture.boxes.Report()));
}
BENCHMARK_CAPTURE(BM_ChangeACall, remove, Change::Remove)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ChangeACall, update, Change::Update)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ChangeACall, add, Change::Add)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return tarvexbench::RunOffscreen(argc, argv);
}
