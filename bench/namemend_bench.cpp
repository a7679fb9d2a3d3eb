// Names mended as the files are read at start, from damaged files: a phone-line file of
// 4,000 lines of one name (target: a few milliseconds), and an invoice and its line named
// with 1 MB each.
#include <benchmark/benchmark.h>
#include <orbly/invoice.h>
#include <orbly/phone.h>

#include "tarvexcore/phonerules.h"

namespace {

void BM_MendRepeatedLineNames(benchmark::State& state) {
    CTarvexPhoneHandler repeated;
    for (int i = 0; i < state.range(0); ++i)
        repeated.Add(CTarvexPhone(QStringLiteral("Home"), QStringLiteral("2015550000"), 'R',
                                  QStringLiteral("AT&T Basic")));
    for (auto _ : state) {
        state.PauseTiming();
        CTarvexPhoneHandler phones = repeated;
        CTarvexInvoiceHandler invoices;
        state.ResumeTiming();
        benchmark::DoNotOptimize(tarvex::MendNames(phones, invoices));
    }
}
BENCHMARK(BM_MendRepeatedLineNames)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_MendOverlongNames(benchmark::State& state) {
    const QString name(1 << 20, QChar('x'));
    CTarvexInvoice invoice;
    invoice.SetName(name);
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone(name, QStringLiteral("2015550000"), 'R', QStringLiteral("AT&T Basic")));
    invoice.SetPhoneHandler(lines);
    for (auto _ : state) {
        state.PauseTiming();
        CTarvexPhoneHandler phones = lines;
        CTarvexInvoiceHandler invoices;
        invoices.Add(invoice);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tarvex::MendNames(phones, invoices));
    }
}
BENCHMARK(BM_MendOverlongNames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
