// A rating run allocates nothing: every table is constant data.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "brix.h"

namespace {
std::atomic<long> g_allocations{0};
}

// malloc(0) may return null, which would look like a failed allocation, so a request for zero
// bytes asks for one.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
// Must release with free, since the replaced operator new takes its memory from malloc.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(Allocation, AllPlansRunAllocatesNothing) {
    std::vector<CallRecord> records;
    for (int i = 0; i < 200; ++i) {
        int rateClass = i % 4 == 0 ? 1 : i % 4 == 1 ? 4 : i % 4 == 2 ? 5 : 9;
        // The time is a whole hour plus a minute below 60: i = 30 gives 1110, cut to 1100, plus
        // 30, so 11:30.
        records.push_back(CallRecord{rateClass, 10 + i, 12 + i,
                                     (i * 37) % 2400 / 100 * 100 + i % 60, 604, 1997, 1 + i % 49,
                                     60, 60, 30 + i * 7});
    }
    int plan = 0;
    double cost = 0;
    // Read once the vector is filled, so that its growth is not counted; the assertions wait until
    // the second reading for the same reason.
    long before = g_allocations.load();
    int ranked = BrixHandler(RateAllPlansWithFees, 7, 3, static_cast<int>(records.size()),
                             records.data(), &plan, &cost);
    PlanResultSummary s;
    // Goes one position past the 81 plans.
    for (int pos = 1; pos <= 82; ++pos) KqGetResults(pos, &s);
    long after = g_allocations.load();
    EXPECT_GT(ranked, 0);
    EXPECT_EQ(after - before, 0);
}

}  // namespace
