// The all-plans rating run over an invoice of 10,000 calls with the real catalogue.
#include <benchmark/benchmark.h>

#include <vector>

#include "brix.h"

namespace {

std::vector<CallRecord> Invoice(int n) {
    static const int kClasses[] = {1, 4, 5, 6, 9, 10, 21, 22, 23, 24};
    static const int kCountries[] = {52, 85, 92, 111, 125, 252};
    std::vector<CallRecord> calls;
    calls.reserve(n);
    unsigned seed = 12345;
    auto next = [&seed](unsigned m) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % m;
    };
    for (int i = 0; i < n; ++i) {
        int rateClass = kClasses[next(10)];
        bool intl = rateClass > 20;
        int region =
            intl ? (rateClass == 22 || rateClass == 24 ? 156 : kCountries[next(6)]) : 1 + next(49);
        int miles = intl ? 0 : 1 + next(3000);
        int month = 1 + next(12), day = 1 + next(28);
        // One number a statement (or a braced list, read in order): the same calls from
        // every compiler.
        const int hour = static_cast<int>(next(24));
        const int time = hour * 100 + static_cast<int>(next(60));
        calls.push_back(CallRecord{rateClass, miles, miles, time, month * 100 + day,
                                   1997 + static_cast<int>(next(2)), region, 60, 60,
                                   1 + static_cast<int>(next(1800))});
    }
    return calls;
}

void BM_AllPlansWithFees(benchmark::State& state) {
    std::vector<CallRecord> calls = Invoice(static_cast<int>(state.range(0)));
    int plan = 0;
    double cost = 0;
    for (auto _ : state) {
        int ranked = BrixHandler(RateAllPlansWithFees, 7, 3, static_cast<int>(calls.size()),
                                 calls.data(), &plan, &cost);
        benchmark::DoNotOptimize(ranked);
        benchmark::DoNotOptimize(cost);
    }
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(calls.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["ns_per_call_plan"] = benchmark::Counter(
        static_cast<double>(calls.size()) * static_cast<double>(BrixPlanCount),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AllPlansWithFees)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
