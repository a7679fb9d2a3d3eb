// The check-box list with a line's 100,000 calls: filled row by row as the entry screens
// fill it (a row, its item data, its six texts), sorted by the last sort, and painted;
// and a sort alone of the filled list by a column of many equal texts. Target for the
// whole: under 0.5 s.
#include <benchmark/benchmark.h>
#include <grendal/listctrl.h>

#include "offscreen.h"

namespace {

constexpr int kCalls = 100000;

// The six texts of call `index` as the all-calls screen shows them.
QStringList CallTexts(int index) {
    static const char* const numbers[] = {"(212) 555 - 1234", "(312) 555 - 1234",
                                          "(415) 555 - 1234", "(713) 218 - 1234"};
    static const char* const places[] = {"New York, NY", "Chicago, IL", "San Francisco, CA",
                                         "Houston, TX"};
    const int minute = (index * 7) % 720;
    return {QStringLiteral("Long Distance"),
            QString::fromLatin1(numbers[index % 4]),
            QString::fromLatin1(places[index % 4]),
            QStringLiteral("%1:%2 %3")
                .arg(minute / 60 % 12 + 1)
                .arg(minute % 60, 2, 10, QLatin1Char('0'))
                .arg(index % 3 ? QStringLiteral("PM") : QStringLiteral("AM")),
            QStringLiteral("%1/%2/98").arg(index % 12 + 1).arg(index % 28 + 1),
            QString::number(1 + index % 90)};
}

void Fill(CTarvexListCtrl& list, const QList<QStringList>& calls) {
    const bool was = list.blockSignals(true);
    list.DeleteAllItems();
    for (int i = 0; i < calls.size(); ++i) {
        const int row = list.InsertItem(list.GetItemCount(), QString());
        list.SetItemData(row, quintptr(i + 1));
        for (int c = 0; c < calls[i].size(); ++c) list.SetItemText(row, c, calls[i][c]);
    }
    list.SortItems(-1);
    list.blockSignals(was);
}

struct ShownList {
    CTarvexListCtrl list;
    QList<QStringList> calls;
    ShownList() {
        for (const char* heading :
             {"Call Type", "To Number", "To Location", "Time", "Date", "Duration"})
            list.InsertColumn(list.columnCount(), QString::fromLatin1(heading), 0, 90);
        list.resize(560, 110);
        list.show();
        calls.reserve(kCalls);
        for (int i = 0; i < kCalls; ++i) calls.append(CallTexts(i));
    }
    bool Painted() {
        const QImage image = list.viewport()->grab().toImage();
        benchmark::DoNotOptimize(image.constBits());
        return list.GetItemCount() == kCalls;
    }
};

void BM_FillSortAndPaint(benchmark::State& state) {
    ShownList shown;
    shown.list.SortItems(4);  // the date column, ascending: the last sort
    for (auto _ : state) {
        Fill(shown.list, shown.calls);
        if (!shown.Painted()) state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_FillSortAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortByColumn(benchmark::State& state) {
    ShownList shown;
    Fill(shown.list, shown.calls);
    int column = 0;
    for (auto _ : state) {
        shown.list.SortItems(column++ % 6);
        if (!shown.Painted()) state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond)->Iterations(6);

// What the window's thread does of a long list made elsewhere (an entry screen's worker
// makes the rows and sorts them): the rows before taken out, the new ones put in at once,
// painted. Target: under 0.1 s.
void BM_AddRowsAndPaint(benchmark::State& state) {
    ShownList shown;
    Fill(shown.list, shown.calls);
    for (auto _ : state) {
        state.PauseTiming();
        CTarvexListRows rows;
        rows.Reserve(shown.calls.size());
        for (int i = 0; i < shown.calls.size(); ++i) rows.Append(shown.calls[i], quintptr(i + 1));
        rows.Sort(4, true);
        state.ResumeTiming();
        CTarvexListRows old = shown.list.TakeAllRows();
        shown.list.AddRows(rows);
        if (!shown.Painted()) state.SkipWithError("rows missing");
        state.PauseTiming();
        old.Clear();  // freed on the worker
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddRowsAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return tarvexbench::RunOffscreen(argc, argv);
}
