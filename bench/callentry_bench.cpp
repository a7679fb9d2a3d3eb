// The all-calls entry screen on a bill whose line "Home" has 100,000 calls, in two shapes:
// the calls going to four numbers, and a user's real bill of 100,000 distinct numbers
// all over the country (every number a place of its own to look up, a text of its own to
// measure).
//
//   BM_OpenLineOfAllCalls  from the switch to the screen until it is painted with every
//                          call listed (the list made on the screen's worker, sorted, put
//                          in, its columns fitted). Target: under 0.5 s.
//   BM_ChangeACall         a row clicked, then Remove Call, twice (remove); a row clicked
//                          and Update Call changing its number (update); Add New Call
//                          after a row went (add): each press from the mouse's click to
//                          the painted frame, with the selection, the fields, the buttons
//                          and the bound's check it sets off, on the line just opened (the
//                          first change among them). Target: each press under 0.25 s.
//                          The counter remeasure_ms is, side by side in the same run, what
//                          measuring every row's texts again costs (as each press did
//                          before the widths were counted).
// The window's thread is not blocked while the list is made: bench_stalls measures that.
#include <benchmark/benchmark.h>
#include <grendal/listctrl.h>
#include <orbly/invoice.h>
#include <orbly/ratingservice.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <string>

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

// The line of 100,000 distinct numbers (the invoice at its bound, built: its generated
// calls a list of their own) open on the all-calls screen, as the user finds it.
struct OpenLine {
    OpenLine() {
        CTarvexDoc& document = fixture.Document();
        document.GetPhoneHandler().Add(tarvexbench::HomeLine());
        CTarvexInvoiceHandler& invoices = document.GetInvoiceHandler();
        CTarvexInvoice invoice =
            tarvexbench::HomeLineInvoice(QStringLiteral("March"), kCalls, true);
        invoice.SetGeneratedCallDetailHandler(
            tarvexbench::HomeLineInvoice(QStringLiteral("March"), kCalls, true)
                .GetCallDetailHandler(FillAllCalls));
        document.SetCurrentInvoice(&invoices.ElementAt(invoices.Add(invoice)));
        fixture.Frame().resize(800, 600);
        fixture.SwitchTo(tarvex::ID_SCREEN_FULL);
        screen = fixture.Screen<CTarvexInvoiceFull>(tarvex::ID_SCREEN_FULL);
        listed = WaitForTheList(screen);
    }
    CTarvexListCtrl* List() const { return screen->CallList(); }
    // A click on a row in view, as the mouse makes it.
    void ClickRow(int row) {
        CTarvexListCtrl* list = List();
        const QRect place = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    }
    // A number typed into the destination, as the keys make it (its place looked up).
    void TypeNumber(const QString& digits) {
        QLineEdit* edit = screen->NumberEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, digits);
    }
    void Click(unsigned button) { QTest::mouseClick(screen->Button(button), Qt::LeftButton); }
    void Paint() {
        const QImage painted = fixture.Frame().grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
    }
    tarvex::AppFixture fixture;
    CTarvexInvoiceFull* screen = nullptr;
    bool listed = false;
};

// Milliseconds of a press: from the event to the frame painted with what it changed.
double Timed(OpenLine& line, const std::function<void()>& press) {
    QElapsedTimer clock;
    clock.start();
    press();
    line.Paint();
    return double(clock.nsecsElapsed()) / 1e6;
}

// On the open line at the bound, as the user meets each press: from the mouse's click to
// the frame painted, with what the press sets off (the selection, the fields filled, the
// buttons, the columns fitted). Each iteration opens the line anew, so that the first
// change on the line is among those timed. The iteration's time is its slowest press.
//   remove: a row clicked, then Remove Call; twice (counters click1_ms, remove1_ms,
//           click2_ms, remove2_ms)
//   update: a row clicked, its number typed, Update Call clicked (counter click1_ms)
//   add:    a row clicked and removed (the line is at the bound), a number typed, Add
//           New Call clicked
void BM_ChangeACall(benchmark::State& state, Change change) {
    std::map<std::string, double> sums;
    double remeasureMs = 0;
    int number = 0;
    for (auto _ : state) {
        OpenLine line;
        if (!line.listed) {
            state.SkipWithError("not every call listed");
            return;
        }
        CTarvexInvoiceFull* screen = line.screen;
        std::map<std::string, double> ms;
        const QString digits = QString::number(2125550000 + number++);
        switch (change) {
            case Change::Remove:
                ms["click1_ms"] = Timed(line, [&] { line.ClickRow(1); });
                ms["remove1_ms"] = Timed(line, [&] { line.Click(CTarvexInvoiceFull::IDC_REMOVE); });
                ms["click2_ms"] = Timed(line, [&] { line.ClickRow(2); });
                ms["remove2_ms"] = Timed(line, [&] { line.Click(CTarvexInvoiceFull::IDC_REMOVE); });
                if (line.List()->GetItemCount() != kCalls - 2) state.SkipWithError("not removed");
                break;
            case Change::Update:
                ms["click1_ms"] = Timed(line, [&] { line.ClickRow(1); });
                line.TypeNumber(digits);
                ms["update_ms"] = Timed(line, [&] { line.Click(CTarvexInvoiceFull::IDC_UPDATE); });
                if (!screen->IsModified()) state.SkipWithError("not updated");
                break;
            case Change::Add:
                line.ClickRow(1);
                line.Click(CTarvexInvoiceFull::IDC_REMOVE);
                line.TypeNumber(digits);
                ms["add_ms"] = Timed(line, [&] { line.Click(CTarvexInvoiceFull::IDC_ADD); });
                if (line.List()->GetItemCount() != kCalls) state.SkipWithError("not added");
                break;
        }
        double slowest = 0;
        for (const auto& [name, value] : ms) {
            sums[name] += value;
            slowest = std::max(slowest, value);
        }
        state.SetIterationTime(slowest / 1000.0);
        // What the press cost before the widths were counted: every row's texts measured
        // again.
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(MeasureEveryRow(line.List()));
        remeasureMs += double(clock.nsecsElapsed()) / 1e6;
        if (!line.fixture.boxes.Done())
            state.SkipWithError(qPrintable(line.fixture.boxes.Report()));
    }
    for (const auto& [name, sum] : sums) state.counters[name] = sum / double(state.iterations());
    state.counters["remeasure_ms"] = remeasureMs / double(state.iterations());
}
BENCHMARK_CAPTURE(BM_ChangeACall, remove, Change::Remove)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ChangeACall, update, Change::Update)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ChangeACall, add, Change::Add)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return tarvexbench::RunOffscreen(argc, argv);
}
