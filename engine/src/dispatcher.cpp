// The rating run: every record under one plan or every switched-on plan, fees, ranking.
#include <cstring>

#include "brix.h"
#include "rate.h"
#include "tarvexorder/money.h"

using namespace brix;

namespace {

constexpr int kResultSlots = 82;
constexpr double kDontKnowTotal = -999.0;

// One plan's sums in a run.
struct PlanTotals {
    int32_t plan;
    double a, b, c, d;
    double total;
};

// The working state of one run; it lives on the stack of the run.
struct RunState {
    double cost[kRateClassCount][kPlanCount];  // per rate class, the plans side by side
    PlanTotals totals[kResultSlots];
    int32_t unrated[kPlanCount];          // per plan: the records it could not rate
    int32_t classCalls[kRateClassCount];  // the records of each rate class so far
    bool markA, markC;
};

// The process-wide results of BrixHandler, as the interface defines: the last run's.
BrixRunResults g_last;

bool InternationalRegion(int32_t region) {
    for (int i = 0; i < kInternationalRegionCount; ++i)
        if (kInternationalRegions[i] == region) return true;
    return false;
}

}  // namespace

// A rule decides on the decimal amount a sum stands for, never on its binary value: a sum
// of prices lies a hair off the amount it means (0.75 + 3.25 + ... + 1.15 adds up to
// 24.499999999999996 for 24.50, which would fall into the gap below a band from 24.50), so
// the sum and the rule's limits are compared in whole millionths of a dollar (the money
// rule's step, tarvexorder/money.h). The fee itself is worked out on the sum as it is.
double brix::ApplyFee(const FeeRule& rule, double sum) {
    using tarvex::order::Millionths;
    switch (rule.kind) {
        case FeeKind::None:
            return sum;
        case FeeKind::Add:
            return sum + rule.amount;
        case FeeKind::UnlessAbove:
            return Millionths(sum) > Millionths(rule.amount) ? sum : sum + rule.amount;
        case FeeKind::Minimum:
            return Millionths(sum) < Millionths(rule.amount) ? rule.amount : sum;
        case FeeKind::Discount: {
            const long long meant = Millionths(sum);
            for (int i = 0; i < rule.bandCount; ++i) {
                const FeeBand& b = kFeeBands[rule.firstBand + i];
                if (Millionths(b.low) <= meant && meant <= Millionths(b.high))
                    return b.percent ? sum - b.value * sum * 0.01 : sum + b.value;
            }
            return sum;
        }
    }
    return sum;
}

namespace {

// Stable sort by total, ascending: insertion sort over at most 81 entries.
void SortResultsByTotal(PlanTotals* r, int n) {
    for (int i = 1; i < n; ++i) {
        PlanTotals x = r[i];
        int j = i;
        while (j > 0 && r[j - 1].total > x.total) {
            r[j] = r[j - 1];
            --j;
        }
        r[j] = x;
    }
}

int RankPlans(RunState& run, int userPlan) {
    PlanTotals* results = run.totals;
    SortResultsByTotal(results, kPlanCount);
    int count = 0;
    for (int i = 0; i < kPlanCount; ++i) {
        const PlanTotals& e = results[i];
        if (!(e.total > 0)) continue;
        // A total that leaves calls out is no price for the set: such a plan is not
        // ranked (BrixUnratedCount tells how many calls it could not rate).
        if (e.plan >= 1 && e.plan <= kPlanCount && run.unrated[e.plan - 1] > 0) continue;
        if (run.markA && !(e.a > 0)) continue;
        if (run.markC && !(e.c > 0)) continue;
        results[count++] = e;
    }
    for (int i = count; i < kResultSlots; ++i) results[i] = PlanTotals{};

    // PreferUserCarrierOnTie
    const char* userCarrier = kPlans[userPlan - 1].carrier;
    for (int k = 1; k < count && results[k].total == results[0].total; ++k) {
        int plan = results[k].plan;
        if (plan < 1 || plan > kPlanCount) break;
        if (std::strcmp(kPlans[plan - 1].carrier, userCarrier) == 0) {
            PlanTotals t = results[0];
            results[0] = results[k];
            results[k] = t;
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

// What the readers of a run see: the positions and the unrated counts.
void Publish(const RunState& run, BrixRunResults& out) {
    for (int i = 0; i < kResultSlots; ++i) {
        const PlanTotals& e = run.totals[i];
        out.positions[i] =
            PlanResultSummary{static_cast<double>(e.plan), e.total, e.a, e.b + e.d, e.c};
    }
    for (int p = 0; p < kPlanCount; ++p) out.unrated[p] = run.unrated[p];
}

// What a run does per call of one rate class, worked out at its first call of the class:
// the plans it rates, first those that take a shared tariff's result and then the others
// (each in catalogue order), those that have no rate for the class, and the tariff slots
// they use with the record of each.
struct ClassProgram {
    enum : uint8_t { kTariff, kOther };
    struct Step {
        double surcharge;  // kTariff: added to the tariff's result (0.0: none)
        uint8_t plan;      // plan index
        uint8_t kind;
        uint8_t slot;  // kTariff: the tariff's slot
        bool mciSunday;
        bool carrierMatches;
        uint8_t order;  // the plan's place among the plans rated, in catalogue order
    };
    int tariffCount;  // steps[0, tariffCount) are kTariff, the others kOther
    int stepCount;
    int emptyCount;
    Step steps[kPlanCount];
    uint8_t empty[kPlanCount];
    uint64_t slots;
    int16_t slotRecords[64];
};

// The plans of a run and what each needs per call, resolved once per run.
struct RunPlans {
    int first, last;
    bool on[kPlanCount];
    bool carrierMatches[kPlanCount];  // the plan's carrier is the user's plan's carrier
    bool mciSunday[kPlanCount];
    bool classKnown[kRateClassCount];
    ClassProgram programs[kRateClassCount];

    // A plan with no rate for a class cannot rate any record of it: its unrated count
    // grows by the class's records, counted per class as the records go by.
    void CountEmptyCells(RunState& run) const {
        for (int c = 0; c < kRateClassCount; ++c) {
            if (!classKnown[c]) continue;
            const ClassProgram& program = programs[c];
            for (int k = 0; k < program.emptyCount; ++k)
                run.unrated[program.empty[k]] += run.classCalls[c];
        }
    }

    const ClassProgram& Program(int classIndex) {
        ClassProgram& program = programs[classIndex];
        if (classKnown[classIndex]) return program;
        classKnown[classIndex] = true;
        program.stepCount = program.emptyCount = 0;
        program.slots = 0;
        ClassProgram::Step steps[kPlanCount];
        int count = 0;
        for (int p = first; p <= last; ++p) {
            if (!on[p - 1]) continue;
            const Cell& cell = kCells[p - 1][classIndex];
            if (cell.kind == CellKind::Empty) {
                program.empty[program.emptyCount++] = static_cast<uint8_t>(p - 1);
                continue;
            }
            ClassProgram::Step& step = steps[count];
            step.order = static_cast<uint8_t>(count++);
            step.plan = static_cast<uint8_t>(p - 1);
            step.mciSunday = mciSunday[p - 1];
            step.carrierMatches = carrierMatches[p - 1];
            step.kind = ClassProgram::kOther;
            step.slot = cell.slot;
            step.surcharge = 0.0;
            bool shared = cell.tariff >= 0 && cell.slot < 64;
            if (shared && (cell.kind == CellKind::Tariff || cell.kind == CellKind::Surcharge)) {
                step.kind = ClassProgram::kTariff;
                // x + 0.0 differs from x only for -0.0, which every use takes as 0.0
                if (cell.kind == CellKind::Surcharge && !step.carrierMatches)
                    step.surcharge = kSurchargeVariants[cell.index].amount;
            }
            if (shared) {
                program.slots |= uint64_t{1} << cell.slot;
                program.slotRecords[cell.slot] = cell.tariff;
            }
        }
        for (int k = 0; k < count; ++k)
            if (steps[k].kind == ClassProgram::kTariff)
                program.steps[program.stepCount++] = steps[k];
        program.tariffCount = program.stepCount;
        for (int k = 0; k < count; ++k)
            if (steps[k].kind != ClassProgram::kTariff)
                program.steps[program.stepCount++] = steps[k];
        return program;
    }
};

int Run(BrixRunResults& out, int mode, int mask, int planNumber, int recordCount,
        const CallRecord* records, int* outPlan, double* outCost) {
    if (mode < RateOnePlan || mode > RateAllPlansWithFees || planNumber < 1 ||
        planNumber > kPlanCount || recordCount < 1 || !records)
        return RateErrBadArgument;
    if (mode <= RateOnePlanWithFees) mask = PlanKindMaskAll;
    if (mask > PlanKindMaskAll) return RateErrBadArgument;
    bool kindOn[4] = {false, (mask & PlanKindMaskBasic) != 0, (mask & PlanKindMaskDefault) != 0,
                      (mask & PlanKindMaskNamed) != 0};

    RunState run;
    std::memset(&run, 0, sizeof run);
    RunPlans plans;
    std::memset(plans.classKnown, 0, sizeof plans.classKnown);
    plans.first = mode <= RateOnePlanWithFees ? planNumber : 1;
    plans.last = mode <= RateOnePlanWithFees ? planNumber : kPlanCount;
    const char* userCarrier = kPlans[planNumber - 1].carrier;
    for (int p = plans.first; p <= plans.last; ++p) {
        plans.on[p - 1] = kindOn[kPlans[p - 1].kind];
        plans.carrierMatches[p - 1] = std::strcmp(kPlans[p - 1].carrier, userCarrier) == 0;
        plans.mciSunday[p - 1] = MciSundayRule(p - 1);
    }

    int runError = 0;
    for (int i = 0; i < recordCount; ++i) {
        const CallRecord& r = records[i];
        int failure = 0;
        if (r.rateClass > 20 && !InternationalRegion(r.region)) failure = RateErrRegionNotRated;
        if (!failure) {
            if (r.rateClass >= 1 && r.rateClass <= 10) run.markA = true;
            if (r.rateClass >= 21 && r.rateClass <= 24) run.markC = true;
            if (RecordFieldsBad(r))
                failure = RateErrBadArgument;
            else if (!YearRated(r.year))
                failure = RateErrYearNotRated;
        }
        if (failure) {
            plans.CountEmptyCells(run);
            Publish(run, out);
            return failure;
        }

        if (i == 0)
            for (int p = plans.first; p <= plans.last; ++p) run.totals[p - 1].plan = p;
        const int classIndex = r.rateClass - 1;
        CallState call(RateArgs{classIndex, r.straightMiles, r.tariffMiles, r.time, r.date, r.year,
                                r.region, r.firstIncrement, r.nextIncrement, r.duration, 0});
        const ClassProgram& program = plans.Program(classIndex);
        call.RateTariffs(program.slotRecords, program.slots);
        ++run.classCalls[classIndex];
        // a failed plan's result becomes the run's error when no plan after it in catalogue
        // order fails on a later call or this one
        int lastFailed = -1;
        double failed = 0.0;
        auto take = [&](const ClassProgram::Step& step, double x) {
            x = PostRateAdjust(x, call, step.mciSunday);
            if (x > 0) {
                run.cost[classIndex][step.plan] += x;
            } else {
                ++run.unrated[step.plan];
                if (step.order > lastFailed) {
                    lastFailed = step.order;
                    failed = x;
                }
            }
        };
        for (int k = 0; k < program.tariffCount; ++k) {
            const ClassProgram::Step& step = program.steps[k];
            take(step, call.TariffAt(step.slot) + step.surcharge);
        }
        for (int k = program.tariffCount; k < program.stepCount; ++k) {
            const ClassProgram::Step& step = program.steps[k];
            call.args.planIndex = step.plan;
            take(step, RateCell(kCells[step.plan][classIndex], call, step.carrierMatches));
        }
        if (lastFailed >= 0) runError = static_cast<int>(failed);
    }

    plans.CountEmptyCells(run);

    const bool fees = mode == RateOnePlanWithFees || mode == RateAllPlansWithFees;
    for (int p = plans.first; p <= plans.last; ++p) {
        PlanTotals& e = run.totals[p - 1];
        e.plan = p;
        if (!plans.on[p - 1]) continue;
        auto cost = [&run, p](int k) { return run.cost[k][p - 1]; };
        e.a = e.b = e.c = e.d = 0;
        for (int k = 0; k < 10; ++k) e.a += cost(k);
        for (int k = 10; k < 20; ++k) e.b += cost(k);
        for (int k = 20; k < 24; ++k) e.c += cost(k);
        for (int k = 24; k < 28; ++k) e.d += cost(k);
        if (fees) {
            double* sums[4] = {&e.a, &e.b, &e.c, &e.d};
            for (int c = 0; c < 4; ++c)
                if (*sums[c] != 0) *sums[c] = ApplyFee(kCategoryFees[p - 1][c], *sums[c]);
        }
        e.total = e.a + e.b + e.c + e.d;
    }
    if (planNumber == kDontKnowPlan) run.totals[planNumber - 1].total = kDontKnowTotal;

    if (mode == RateOnePlan) {
        double total = run.totals[planNumber - 1].total;
        Publish(run, out);
        if (outPlan) *outPlan = planNumber;
        if (outCost) *outCost = total;
        if (total == 0) return RateErrZeroCost;
        return runError ? runError : 1;
    }
    if (fees) {
        for (int p = plans.first; p <= plans.last; ++p) {
            PlanTotals& e = run.totals[p - 1];
            if (plans.on[p - 1] && e.total != 0) e.total = ApplyFee(kTotalFees[p - 1], e.total);
        }
    }
    int count = RankPlans(run, planNumber);
    Publish(run, out);
    if (outPlan) *outPlan = count ? run.totals[0].plan : 0;
    if (outCost) *outCost = count ? run.totals[0].total : 0.0;
    return count;
}

}  // namespace

extern "C" {

BRIX_API int BrixHandler(int mode, int mask, int planNumber, int recordCount,
                         const CallRecord* records, int* outPlan, double* outCost) {
    return Run(g_last, mode, mask, planNumber, recordCount, records, outPlan, outCost);
}

BRIX_API int BrixRate(BrixRunResults* results, int mode, int mask, int planNumber, int recordCount,
                      const CallRecord* records, int* outPlan, double* outCost) {
    if (!results) return RateErrBadArgument;
    return Run(*results, mode, mask, planNumber, recordCount, records, outPlan, outCost);
}

BRIX_API int KqGetResults(int position, PlanResultSummary* out) {
    if (position < 1 || position > kResultSlots || !out) return RateErrBadArgument;
    *out = g_last.positions[position - 1];
    return 0;
}

BRIX_API double handlengine(int position, int field) {
    if (position < 1 || position > kResultSlots) return RateErrBadArgument;
    const PlanResultSummary& e = g_last.positions[position - 1];
    switch (field) {
        case 1:
            return e.plan;
        case 2:
            return e.total;
        case 3:
            return e.categoryA;
        case 4:
            return e.categoryBD;
        case 5:
            return e.categoryC;
        default:
            return RateErrEmptyPlan;
    }
}

BRIX_API int BrixUnratedCount(int planNumber) {
    if (planNumber < 1 || planNumber > kPlanCount) return RateErrBadArgument;
    return g_last.unrated[planNumber - 1];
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
