// Recorded calls imported into a rough estimate at the call bound: 100,000 calls to
// 10,000 numbers condensed into rows (also "Create calls?" into a rough estimate), and the
// whole import (known calls left out first, then condensed) into an estimate that holds
// them already. Target: under 0.5 s each.
#include <benchmark/benchmark.h>
#include <orbly/invoice.h>

#include <QDateTime>

#include "tarvexcore/callrows.h"
#include "tarvexcore/importcalls.h"

namespace {

constexpr int kCalls = 100000;
constexpr int kNumbers = 10000;

CTarvexCallDetailHandler RecordedCalls() {
    CTarvexCallDetailHandler calls;
    const QDateTime start(QDate(1998, 2, 15), QTime(9, 0));
    for (int c = 0; c < kCalls; ++c) {
        CTarvexCallDetail call;
        call.SetTnFrom(QStringLiteral("2012001234"));
        call.SetTnTo(QStringLiteral("212%1").arg(5550000 + c % kNumbers));
        call.SetCallType(CallLongDistance);
        call.SetBusResInd('R');
        call.SetCallName(QStringLiteral("Home"));
        call.SetUserPlan(QStringLiteral("AT&T Basic"));
        call.SetTime(start.addSecs(qint64(c) * 23));
        call.SetDurationSec(60 + c % 900);
        calls.Add(call);
    }
    return calls;
}

void BM_CondenseToEstimates(benchmark::State& state) {
    const CTarvexCallDetailHandler recorded = RecordedCalls();
    for (auto _ : state) {
        CTarvexCallDetailHandler calls = recorded;
        tarvex::CondenseToEstimates(calls, state.range(0) != 0);
        benchmark::DoNotOptimize(calls.GetSize());
    }
}
BENCHMARK(BM_CondenseToEstimates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ImportIntoEstimateAgain(benchmark::State& state) {
    const CTarvexCallDetailHandler recorded = RecordedCalls();
    CTarvexInvoice invoice;
    invoice.SetInvoiceType(FillRoughEstimate);
    invoice.SetDateAsOf(3, 15, 1998);
    CTarvexCallDetailHandler held;
    tarvex::AddRecordedCalls(invoice, held, recorded, QDate());
    for (auto _ : state) {
        CTarvexCallDetailHandler working = held;
        const tarvex::ImportOutcome outcome =
            tarvex::AddRecordedCalls(invoice, working, recorded, QDate());
        if (outcome.known.inInvoice != kCalls) state.SkipWithError("a known call imported again");
    }
}
BENCHMARK(BM_ImportIntoEstimateAgain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
