// The all-plans rating of an invoice of 10,000 calls (target: at most 150 ms on one
// core), with and without turning the calls into records through the geography; and a
// year of a small office (12 invoices of 5 lines, 100,000 calls) rated line by line and
// as one batch on 1 to 8 threads.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <thread>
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

// `count` calls of a line on `plan` in one month; `seed` varies destinations and times.
int FillCalls(CTarvexCdrHandler& calls, int count, const char* plan = "AT&T Basic",
              unsigned month = 3, int seed = 0) {
    calls.RemoveAll();
    int refused = 0;
    const int destinations = static_cast<int>(sizeof kDestinations / sizeof kDestinations[0]);
    for (int n = 0; n < count; ++n) {
        const int i = n + seed;
        const Destination& d = kDestinations[i % destinations];
        CTarvexCdr cdr;
        const unsigned day = 1 + static_cast<unsigned>(i % 28);
        const unsigned hour = 1 + static_cast<unsigned>(i % 12);
        if (cdr.SetInfo(30 + static_cast<unsigned long>(i % 1200), 'R', plan, 98, month, day, hour,
                        static_cast<unsigned>(i % 60), i % 2, "2012001234", d.to,
                        d.domestic) != 0) {
            ++refused;
            continue;
        }
        calls.Add(cdr);
    }
    return refused;
}

int FillInvoice(CTarvexCdrHandler& calls) {
    return FillCalls(calls, kCalls);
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

// A year of a small office: 12 monthly invoices of 5 lines, each line on its own plan,
// 100,000 calls in all (lines of 1,000 to 2,333 calls).
constexpr int kOfficeCalls = 100000;

std::vector<CTarvexCdrHandler>& OfficeYear() {
    static std::vector<CTarvexCdrHandler> lines = [] {
        static const char* const kPlans[] = {"AT&T Basic", "MCI Basic", "Sprint Sense",
                                             "AT&T One Rate", "MCI One Net"};
        std::vector<CTarvexCdrHandler> made(60);
        int left = kOfficeCalls;
        for (int invoice = 0; invoice < 12; ++invoice) {
            for (int line = 0; line < 5; ++line) {
                const int index = invoice * 5 + line;
                const int count = index == 59 ? left : 1000 + 333 * line;
                left -= count;
                FillCalls(made[static_cast<std::size_t>(index)], count, kPlans[line],
                          static_cast<unsigned>(invoice + 1), index * 7);
            }
        }
        return made;
    }();
    return lines;
}

// Today's road: one all-plans rating per line, one after another.
void BM_OfficeYearLineByLine(benchmark::State& state) {
    std::vector<CTarvexCdrHandler>& lines = OfficeYear();
    for (auto _ : state) {
        for (const CTarvexCdrHandler& line : lines) {
            CQuorRecordHandler rows;
            benchmark::DoNotOptimize(CTarvexSh::GetSh().GetRate(line, rows));
        }
    }
    state.SetItemsProcessed(state.iterations() * kOfficeCalls);
}
BENCHMARK(BM_OfficeYearLineByLine)->Unit(benchmark::kMillisecond)->UseRealTime();

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Every line at once through the form over several lists, on state.range(0) threads.
// all_threads_cpu_ms: the CPU time of every thread per iteration, which stays that of
// one thread when the threads do not hold each other up.
void BM_OfficeYearTogether(benchmark::State& state) {
    std::vector<const CTarvexCdrHandler*> lists;
    for (const CTarvexCdrHandler& line : OfficeYear()) lists.push_back(&line);
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        std::vector<ListRating> answers;
        CTarvexSh::GetSh().GetRate(lists, answers, static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(answers.data());
    }
    state.counters["all_threads_cpu_ms"] =
        (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kOfficeCalls);
}
BENCHMARK(BM_OfficeYearTogether)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
