// The all-plans rating of an invoice of 10,000 calls (target: at most 150 ms on one
// core), with and without turning the calls into records through the geography.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "pomelor/service.h"

namespace {

constexpr int kCalls = 10000;

struct Destination {
    const char* to;
    int domestic;
};

// A home line's month: mostly long-distance calls across the country, some within
// the state, to Canada and abroad.
const Destination kDestinations[] = {
    {"12125551234", 1},         {"13125551234", 1}, {"14155551234", 1},
    {"16092521234", 1},         {"17132181234", 1}, {"13052071234", 1},
    {"12062151234", 1},         {"14162031234", 1}, {"16172251234", 1},
    {"14042091234", 1},         {"16022001234", 1}, {"19072121234", 1},
    {"France=011331234567", 0}, {"Mexico City", 0}, {"United Kingdom=011441234567", 0},
};

int FillInvoice(CTarvexCdrHandler& calls) {
    calls.RemoveAll();
    int refused = 0;
    const int count = static_cast<int>(sizeof kDestinations / sizeof kDestinations[0]);
    for (int i = 0; i < kCalls; ++i) {
        const Destination& d = kDestinations[i % count];
        CTarvexCdr cdr;
        const unsigned day = 1 + static_cast<unsigned>(i % 28);
        const unsigned hour = 1 + static_cast<unsigned>(i % 12);
        if (cdr.SetInfo(30 + static_cast<unsigned long>(i % 1200), 'R', "AT&T Basic", 98, 3, day,
                        hour, static_cast<unsigned>(i % 60), i % 2, "2012001234", d.to,
                        d.domestic) != 0) {
            ++refused;
            continue;
        }
        calls.Add(cdr);
    }
    return refused;
}

void BM_AllPlansInvoice(benchmark::State& state) {
    CTarvexCdrHandler calls;
    if (FillInvoice(calls) != 0) {
        state.SkipWithError("some calls of the invoice were refused");
        return;
    }
    for (auto _ : state) {
        CQuorRecordHandler rows;
        const int row = CTarvexSh::GetSh().GetRate(calls, rows);
        if (row < 0) state.SkipWithError("the invoice was not rated");
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_AllPlansInvoice)->Unit(benchmark::kMillisecond);

void BM_BuildAndRateInvoice(benchmark::State& state) {
    for (auto _ : state) {
        CTarvexCdrHandler calls;
        if (FillInvoice(calls) != 0) {
            state.SkipWithError("some calls of the invoice were refused");
            break;
        }
        CQuorRecordHandler rows;
        benchmark::DoNotOptimize(CTarvexSh::GetSh().GetRate(calls, rows));
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_BuildAndRateInvoice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
