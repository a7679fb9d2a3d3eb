// Every answer of the engine over a large fixed set of random calls, folded into one
// 64-bit digest per kind of run and compared with the digests of the engine as it was
// checked. A changed digest means that some cost, code, ranking or count changed, down
// to the last bit of a double. The calls are made here from a fixed seed; each number is
// drawn in a statement of its own, so that every compiler draws them in the same order.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "brix.h"
#include "rate.h"

namespace {

using namespace brix;

// splitmix64: the same numbers on every machine.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool OneIn(int n) { return Below(n) == 0; }
    template <typename T, std::size_t N>
    T Pick(const T (&values)[N]) {
        return values[Below(static_cast<int>(N))];
    }

private:
    uint64_t state_;
};

// FNV-1a over the bytes of each value.
class Digest {
public:
    template <typename T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001B3ULL;
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ULL;
};

const int kClasses[] = {1, 4, 5, 6, 9, 10, 11, 14, 15, 16, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
const int kBandEdges[] = {0, 1, 9, 10, 11, 22, 55, 70, 124, 292, 430, 925, 1910, 3000, 4250, 9999};

int InternationalRegion(Random& r) {
    return r.OneIn(9) ? 156 : kInternationalRegions[r.Below(kInternationalRegionCount)];
}

int Miles(Random& r) {
    if (r.OneIn(4)) {
        const int band = r.Pick(kBandEdges);
        const int edge = band + r.Below(3) - 1;  // a band limit or next to one
        return edge < 0 ? 0 : edge;
    }
    return r.OneIn(20) ? 10000 + r.Below(5000) : r.Below(3500);
}

int Duration(Random& r) {
    if (r.OneIn(5)) return 1 + r.Below(60);
    if (r.OneIn(10)) return 3600 + r.Below(20000);
    return 1 + r.Below(3600);
}

// A call that passes the engine's record checks: real rate classes and regions, dates of
// the rated years (now and then a holiday), the catalogue's increments and
// now and then others.
CallRecord PlainCall(Random& r, const int* classes = kClasses, int classCount = 20) {
    CallRecord c{};
    c.rateClass = classes[r.Below(classCount)];
    bool intl = c.rateClass > 20;
    c.region = intl ? InternationalRegion(r) : 1 + r.Below(67);
    c.straightMiles = intl && !r.OneIn(10) ? 0 : Miles(r);
    c.tariffMiles = intl && !r.OneIn(10) ? 0 : r.OneIn(3) ? c.straightMiles : Miles(r);
    const int hour = r.Below(24);
    c.time = hour * 100 + (r.OneIn(3) ? 50 + r.Below(10) : r.Below(60));
    int month = 1 + r.Below(12);
    c.date = month * 100 + 1 + (r.OneIn(40) ? r.Below(31) : r.Below(28));
    if (r.OneIn(30)) c.date = r.OneIn(2) ? 704 : 1225;
    c.year = r.OneIn(2) ? 1997 : 1998;
    static const int kFirst[] = {60, 60, 60, 30, 6, 1};
    static const int kNext[] = {60, 60, 60, 6, 30, 1, 7, 120, -6};
    c.firstIncrement = r.Pick(kFirst);
    c.nextIncrement = r.OneIn(3) ? r.Pick(kNext) : 60;
    c.duration = Duration(r);
    return c;
}

// Any call: now and then a field that the engine refuses or a rate class that no plan
// rates, a region of the other kind, a clock time or a date that does not exist.
CallRecord WildCall(Random& r) {
    CallRecord c = PlainCall(r);
    static const int kTimes[] = {2400, 1060, 2399, 0, -1, 99};
    static const int kDates[] = {0, 65, 100, 132, 229, 230, 431, 1231, 1301, -101};
    static const int kYears[] = {1996, 1999, 1900, 2097};
    static const int kDurations[] = {0, -5, 1, 60, 61, 120, 3600, 100000};
    static const int kIncrements[] = {0, 1, 59, 61, 1000, -60};
    switch (r.Below(24)) {
        case 0:
            c.rateClass = r.Below(31) - 1;
            break;
        case 1:
            c.region = r.Below(300) - 5;
            break;
        case 2:
            c.time = r.Pick(kTimes);
            break;
        case 3:
            c.date = r.Pick(kDates);
            break;
        case 4:
            c.year = r.Pick(kYears);
            break;
        case 5:
            c.duration = r.Pick(kDurations);
            break;
        case 6:
            c.nextIncrement = r.Pick(kIncrements);
            break;
        case 7:
            c.straightMiles = -1;
            break;
        default:
            break;
    }
    return c;
}

void AddSummaries(Digest& d) {
    for (int position = 1; position <= 82; ++position) {
        PlanResultSummary s{};
        d.Add(KqGetResults(position, &s));
        d.Add(s);
    }
    for (int plan = 1; plan <= BrixPlanCount; ++plan) d.Add(BrixUnratedCount(plan));
}

// Each wild call alone under every plan in mode 1: the code, the total and the count.
uint64_t SingleCallsEachPlan() {
    Random r(1);
    Digest d;
    for (int i = 0; i < 2500; ++i) {
        CallRecord c = WildCall(r);
        for (int plan = 1; plan <= BrixPlanCount; ++plan) {
            int outPlan = 0;
            double cost = 0;
            d.Add(BrixHandler(RateOnePlan, 7, plan, 1, &c, &outPlan, &cost));
            d.Add(outPlan);
            d.Add(cost);
            d.Add(BrixUnratedCount(plan));
        }
    }
    return d.Value();
}

// Each wild call alone under all plans (mode 3), the user on each plan in turn, so that
// every carrier's surcharge is met with and without its own carrier.
uint64_t SingleCallsAllPlans() {
    Random r(2);
    Digest d;
    for (int i = 0; i < 12000; ++i) {
        CallRecord c = WildCall(r);
        int outPlan = 0;
        double cost = 0;
        d.Add(BrixHandler(RateAllPlans, 1 + r.Below(7), 1 + i % BrixPlanCount, 1, &c, &outPlan,
                          &cost));
        d.Add(outPlan);
        d.Add(cost);
        AddSummaries(d);
    }
    return d.Value();
}

// Invoices of plain calls in the four modes, with fees and ranking: a home's or an
// office's calls, domestic only, international only, or of any class.
uint64_t Invoices() {
    static const int kSets[][6] = {{1, 4, 5, 21, 22, 4},     {6, 9, 10, 23, 24, 9},
                                   {1, 4, 4, 5, 1, 4},       {6, 9, 10, 9, 6, 9},
                                   {21, 22, 21, 21, 22, 21}, {11, 14, 15, 25, 26, 14}};
    Random r(3);
    Digest d;
    for (int i = 0; i < 240; ++i) {
        std::vector<CallRecord> calls(static_cast<std::size_t>(1 + r.Below(i % 4 == 0 ? 8 : 300)));
        int set = r.Below(7);
        for (CallRecord& c : calls) c = set < 6 ? PlainCall(r, kSets[set], 6) : PlainCall(r);
        int mode = 1 + i % 4;
        int outPlan = 0;
        double cost = 0;
        const int plan = 1 + r.Below(BrixPlanCount);  // drawn before the mask
        const int mask = 1 + r.Below(7);
        d.Add(BrixHandler(mode, mask, plan, static_cast<int>(calls.size()), calls.data(), &outPlan,
                          &cost));
        d.Add(outPlan);
        d.Add(cost);
        AddSummaries(d);
    }
    return d.Value();
}

// Every named tariff with wild calls of any year, through the diagnostic export.
uint64_t Tariffs() {
    Random r(4);
    Digest d;
    for (int t = 0; t < kTariffNameCount; ++t) {
        for (int i = 0; i < 150; ++i) {
            CallRecord c = WildCall(r);
            if (r.OneIn(8)) c.year = 1990 + r.Below(12);
            d.Add(BrixRateTariff(kTariffNames[t].name, c.rateClass - 1, c.straightMiles,
                                 c.tariffMiles, c.time, c.date, c.year, c.region, c.firstIncrement,
                                 c.nextIncrement, c.duration, r.Below(BrixPlanCount)));
        }
    }
    return d.Value();
}

TEST(Digest, EveryAnswerAsChecked) {
    struct Case {
        const char* what;
        std::function<uint64_t()> run;
        uint64_t expected;
    } cases[] = {
        {"single calls under each plan", SingleCallsEachPlan, 0xb24bcde73e012ba8ULL},
        {"single calls under all plans", SingleCallsAllPlans, 0xb389ea82cd80537cULL},
        {"invoices in every mode", Invoices, 0x9718adb031ecd7a5ULL},
        {"every tariff", Tariffs, 0x1907b9b52a6a17b2ULL},
    };
    for (const Case& c : cases) {
        uint64_t got = c.run();
        EXPECT_EQ(got, c.expected) << c.what << ": 0x" << std::hex << got;
    }
}

}  // namespace
