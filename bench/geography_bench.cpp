// Geography library speed: the prefix hash (target: at most 100 ns for a present
// number) and the call information of a domestic pair (target: at most 2 us).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "internal.h"
#include "torvik.h"

namespace {

// Numbers of stored prefixes spread over the whole table, so that the
// lookups do not all hit one cached slot.
std::vector<std::array<char, 32>> PresentNumbers(std::size_t count) {
    std::vector<std::array<char, 32>> numbers;
    const int step = torvik::kPrefixSlots / static_cast<int>(count * 3) + 1;
    for (int slot = 0; slot < torvik::kPrefixSlots && numbers.size() < count; slot += step) {
        for (int s = slot; s < torvik::kPrefixSlots; ++s) {
            const torvik::PrefixRecord& r = torvik::kPrefixTable[s];
            if (r.npa == 0) continue;
            std::array<char, 32> n{};
            std::snprintf(n.data(), n.size(), "%03d%03d1234", r.npa, r.nxx);
            numbers.push_back(n);
            break;
        }
    }
    return numbers;
}

void BM_FindPrefixRecord(benchmark::State& state) {
    const auto numbers = PresentNumbers(4096);
    std::size_t i = 0;
    char buf[32];
    for (auto _ : state) {
        std::memcpy(buf, numbers[i].data(), sizeof buf);
        benchmark::DoNotOptimize(torvik::FindPrefixRecord(buf));
        if (++i == numbers.size()) i = 0;
    }
}
BENCHMARK(BM_FindPrefixRecord);

void BM_FindPrefixRecordJerseyCity(benchmark::State& state) {
    char buf[16];
    for (auto _ : state) {
        std::memcpy(buf, "2012001234", 11);
        benchmark::DoNotOptimize(torvik::FindPrefixRecord(buf));
    }
}
BENCHMARK(BM_FindPrefixRecordJerseyCity);

// A domestic pair (Jersey City to Los Angeles) and an international one.
const char* const kPairs[] = {"2012001234 12138411234", "2012001234 011441234"};

void BM_GetInfo(benchmark::State& state) {
    const char* pair = kPairs[state.range(0)];
    char out[TORVIK_INFO_TEXT_SIZE];
    if (Torvik_GetInfo(pair, out, 1, 99) != 0) state.SkipWithError("the pair is not rated");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Torvik_GetInfo(pair, out, 1, 99));
    }
}
BENCHMARK(BM_GetInfo)->ArgName("international")->Arg(0)->Arg(1);

void BM_GetPlace(benchmark::State& state) {
    char buf[TORVIK_BUFFER_SIZE];
    for (auto _ : state) {
        std::memcpy(buf, "12012001234", 12);
        benchmark::DoNotOptimize(Torvik_GetPlace(buf));
    }
}
BENCHMARK(BM_GetPlace);

}  // namespace

BENCHMARK_MAIN();
