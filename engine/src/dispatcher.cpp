// The rating run: every record under one plan or every switched-on plan, fees, ranking.
#include <cstring>

#include "brix.h"
#include "rate.h"

using namespace brix;

namespace {

struct PlanResult {
    int32_t plan;
    double cost[kRateClassCount];
    double a, b, c, d;
    double total;
};

constexpr int kResultSlots = 82;
constexpr double kDontKnowTotal = -999.0;

// Process-wide, as the interface defines: the last run's results and switches.
PlanResult g_results[kResultSlots];
// Per plan (index plan - 1): the records of the last run that it could not rate.
int g_unrated[kPlanCount];
bool g_kindOn[4];
bool g_markA, g_markC;

bool InternationalRegion(int32_t region) {
    for (int i = 0; i < kInternationalRegionCount; ++i)
        if (kInternationalRegions[i] == region) return true;
    return false;
}

}  // namespace

double brix::ApplyFee(const FeeRule& rule, double sum) {
    switch (rule.kind) {
        case FeeKind::None:
            return sum;
        case FeeKind::Add:
            return sum + rule.amount;
        case FeeKind::UnlessAbove:
            return sum > rule.amount ? sum : sum + rule.amount;
        case FeeKind::Minimum:
            return sum < rule.amount ? rule.amount : sum;
        case FeeKind::Discount:
            for (int i = 0; i < rule.bandCount; ++i) {
                const FeeBand& b = kFeeBands[rule.firstBand + i];
                if (b.low <= sum && sum <= b.high)
                    return b.percent ? sum - b.value * sum * 0.01 : sum + b.value;
            }
            return sum;
    }
    return sum;
}

namespace {

// Stable sort by total, ascending: insertion sort over at most 81 entries.
void SortResultsByTotal(PlanResult* r, int n) {
    for (int i = 1; i < n; ++i) {
        PlanResult x = r[i];
        int j = i;
        while (j > 0 && r[j - 1].total > x.total) {
            r[j] = r[j - 1];
            --j;
        }
        r[j] = x;
    }
}

int RankPlans(int userPlan) {
    SortResultsByTotal(g_results, kPlanCount);
    int count = 0;
    for (int i = 0; i < kPlanCount; ++i) {
        const PlanResult& e = g_results[i];
        if (!(e.total > 0)) continue;
        // A total that leaves calls out is no price for the set: such a plan is not
        // ranked (BrixUnratedCount tells how many calls it could not rate).
        if (e.plan >= 1 && e.plan <= kPlanCount && g_unrated[e.plan - 1] > 0) continue;
        if (g_markA && !(e.a > 0)) continue;
        if (g_markC && !(e.c > 0)) continue;
        g_results[count++] = e;
    }
    for (int i = count; i < kResultSlots; ++i) g_results[i] = PlanResult{};

    // PreferUserCarrierOnTie
    const char* userCarrier = kPlans[userPlan - 1].carrier;
    for (int k = 1; k < count && g_results[k].total == g_results[0].total; ++k) {
        int plan = g_results[k].plan;
        if (plan < 1 || plan > kPlanCount) break;
        if (std::strcmp(kPlans[plan - 1].carrier, userCarrier) == 0) {
            PlanResult t = g_results[0];
            g_results[0] = g_results[k];
            g_results[k] = t;
        }
    }
    return count;
}

bool RecordFieldsBad(const CallRecord& r) {
    return r.rateClass < 1 || r.rateClass > kRateClassCount || r.duration < 1 || r.time < 0 ||
           r.date == 65 || r.firstIncrement == 0 || r.nextIncrement == 0 || r.straightMiles < 0 ||
           r.tariffMiles < 0;
}

bool YearRated(int32_t year) {
    return year == 1900 + 97 || year == 1900 + 98;
}

}  // namespace

extern "C" {

BRIX_API int BrixHandler(int mode, int mask, int planNumber, int recordCount,
                         const CallRecord* records, int* outPlan, double* outCost) {
    if (mode < RateOnePlan || mode > RateAllPlansWithFees || planNumber < 1 ||
        planNumber > kPlanCount || recordCount < 1 || !records)
        return RateErrBadArgument;
    if (mode <= RateOnePlanWithFees) mask = PlanKindMaskAll;
    if (mask > PlanKindMaskAll) return RateErrBadArgument;
    g_kindOn[1] = (mask & PlanKindMaskBasic) != 0;
    g_kindOn[2] = (mask & PlanKindMaskDefault) != 0;
    g_kindOn[3] = (mask & PlanKindMaskNamed) != 0;

    for (PlanResult& e : g_results) e = PlanResult{};
    for (int& n : g_unrated) n = 0;
    g_markA = g_markC = false;
    int firstPlan = mode <= RateOnePlanWithFees ? planNumber : 1;
    int lastPlan = mode <= RateOnePlanWithFees ? planNumber : kPlanCount;
    const char* userCarrier = kPlans[planNumber - 1].carrier;
    char match[kPlanCount];
    for (int p = firstPlan; p <= lastPlan; ++p)
        match[p - 1] = std::strcmp(kPlans[p - 1].carrier, userCarrier) == 0 ? 'Y' : 'N';

    int runError = 0;
    for (int i = 0; i < recordCount; ++i) {
        const CallRecord& r = records[i];
        if (r.rateClass > 20 && !InternationalRegion(r.region)) return RateErrRegionNotRated;
        if (r.rateClass >= 1 && r.rateClass <= 10) g_markA = true;
        if (r.rateClass >= 21 && r.rateClass <= 24) g_markC = true;
        if (RecordFieldsBad(r)) return RateErrBadArgument;
        if (!YearRated(r.year)) return RateErrYearNotRated;

        RateArgs args{
            r.rateClass - 1, r.straightMiles,  r.tariffMiles,   r.time,     r.date, r.year,
            r.region,        r.firstIncrement, r.nextIncrement, r.duration, 0};
        for (int p = firstPlan; p <= lastPlan; ++p) {
            PlanResult& e = g_results[p - 1];
            e.plan = p;
            if (!g_kindOn[kPlans[p - 1].kind]) continue;
            const Cell& cell = kCells[p - 1][r.rateClass - 1];
            if (cell.kind == CellKind::Empty) {
                ++g_unrated[p - 1];
                continue;
            }
            g_carrierMatchFlag = match[p - 1];
            args.planIndex = p - 1;
            double x = PostRateAdjust(RateCell(cell, args), args);
            if (x > 0) {
                e.cost[r.rateClass - 1] += x;
            } else {
                runError = static_cast<int>(x);
                ++g_unrated[p - 1];
            }
        }
    }

    for (int p = firstPlan; p <= lastPlan; ++p) {
        PlanResult& e = g_results[p - 1];
        e.plan = p;
        if (!g_kindOn[kPlans[p - 1].kind]) continue;
        e.a = e.b = e.c = e.d = 0;
        for (int k = 0; k < 10; ++k) e.a += e.cost[k];
        for (int k = 10; k < 20; ++k) e.b += e.cost[k];
        for (int k = 20; k < 24; ++k) e.c += e.cost[k];
        for (int k = 24; k < 28; ++k) e.d += e.cost[k];
        if (mode == RateOnePlanWithFees || mode == RateAllPlansWithFees) {
            double* sums[4] = {&e.a, &e.b, &e.c, &e.d};
            for (int c = 0; c < 4; ++c)
                if (*sums[c] != 0) *sums[c] = ApplyFee(kCategoryFees[p - 1][c], *sums[c]);
        }
        e.total = e.a + e.b + e.c + e.d;
    }
    if (planNumber == kDontKnowPlan) g_results[planNumber - 1].total = kDontKnowTotal;

    if (mode == RateOnePlan) {
        double total = g_results[planNumber - 1].total;
        if (outPlan) *outPlan = planNumber;
        if (outCost) *outCost = total;
        if (total == 0) return RateErrZeroCost;
        return runError ? runError : 1;
    }
    if (mode == RateOnePlanWithFees || mode == RateAllPlansWithFees) {
        for (int p = firstPlan; p <= lastPlan; ++p) {
            PlanResult& e = g_results[p - 1];
            if (g_kindOn[kPlans[p - 1].kind] && e.total != 0)
                e.total = ApplyFee(kTotalFees[p - 1], e.total);
        }
    }
    int count = RankPlans(planNumber);
    if (outPlan) *outPlan = count ? g_results[0].plan : 0;
    if (outCost) *outCost = count ? g_results[0].total : 0.0;
    return count;
}

BRIX_API int KqGetResults(int position, PlanResultSummary* out) {
    if (position < 1 || position > kResultSlots || !out) return RateErrBadArgument;
    const PlanResult& e = g_results[position - 1];
    *out = PlanResultSummary{static_cast<double>(e.plan), e.total, e.a, e.b + e.d, e.c};
    return 0;
}

BRIX_API double handlengine(int position, int field) {
    if (position < 1 || position > kResultSlots) return RateErrBadArgument;
    const PlanResult& e = g_results[position - 1];
    switch (field) {
        case 1:
            return e.plan;
        case 2:
            return e.total;
        case 3:
            return e.a;
        case 4:
            return e.b + e.d;
        case 5:
            return e.c;
        default:
            return RateErrEmptyPlan;
    }
}

BRIX_API int BrixUnratedCount(int planNumber) {
    if (planNumber < 1 || planNumber > kPlanCount) return RateErrBadArgument;
    return g_unrated[planNumber - 1];
}

BRIX_API double BrixRateTariff(const char* tariffName, int rateClassIndex, int straightMiles,
                               int tariffMiles, int time, int date, int year, int region,
                               int firstIncrement, int nextIncrement, int duration, int planIndex) {
    int t = FindTariff(tariffName);
    if (t < 0) return RateErrUnknownPlan;
    if (duration < 1 || nextIncrement == 0) return RateErrBadArgument;
    RateArgs args{rateClassIndex, straightMiles,  tariffMiles,   time,     date,     year,
                  region,         firstIncrement, nextIncrement, duration, planIndex};
    return RateTariff(kTariffRecords[t], args);
}

}  // extern "C"
