// The engine's own rate functions and the post-rating rule.
#include <cstring>

#include "brix.h"
#include "rate.h"

namespace brix {

// Zeller's congruence: January and February count as months 13 and 14 of the year before, and 125
// * y / 100 equals y + y / 4. Wednesday 5 March 1997 sums to 5 + 10 + 2496 - 19 + 4 = 2496, and
// 2495 % 7 + 1 is 4.
int DayOfWeek(int day, int month, int year) {
    int64_t m = month, y = year;  // 64 bits: no year overflows the sum
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    int64_t s = day + (26 * (m + 1)) / 10 + (125 * y) / 100 - y / 100 + y / 400;
    return static_cast<int>((s - 1) % 7 + 1);
}

namespace {

// Takes the steps alone from the shared StepCount: the increment factor that StepCount::Price
// multiplies in is not applied to a flat price.
double FlatIncrement(const FlatVariant& v, CallState& call) {
    if (call.args.duration <= v.firstPeriod) return v.firstPrice;
    // the duration is past the first period: the step count is above 0
    return v.firstPrice +
           static_cast<double>(call.Steps(v.unit, v.firstPeriod, v.step).steps) * v.stepPrice;
}

// The first minute is charged whole, even for 0 seconds. At 75 seconds the six-second rule adds
// ceil(15 / 6) = 3 additional prices, while PerMinute charges two first prices and ignores
// additional.
double PeakRulePrice(const PeakRule& r, int64_t d) {
    if (d <= 60) return r.first;
    switch (r.kind) {
        case PeakRuleKind::PerMinute:
            return r.first * static_cast<double>(CeilDiv(d, 60));
        case PeakRuleKind::FirstPlusMinutes:
            return r.first + static_cast<double>(CeilDiv(d - 60, 60)) * r.additional;
        case PeakRuleKind::FirstPlusSixSeconds:
            return r.first + static_cast<double>(CeilDiv(d - 60, 6)) * r.additional;
        case PeakRuleKind::FirstPlusSeconds:
            return r.first + static_cast<double>(d - 60) * r.additional;
    }
    return 0.0;
}

// Error codes come back in place of a price. The checks must precede the lookup, because the
// schedule index, day kind and hour all serve as array subscripts.
double PeakOffPeak(const PeakVariant& v, CallState& call) {
    const RateArgs& a = call.args;
    if (!call.validMoment) return RateErrPeriodNotRated;
    int dayKind = call.DayKind(v.offset, v.calendarOffset);
    if (dayKind < 0) return RateErrNoCalendar;
    if (v.scheduleIndex < 0) return RateErrNoSchedule;
    int period = kSchedules[v.scheduleIndex][dayKind][call.hour];
    if (period == 8 || period == 9) return RateErrPeriodNotRated;
    if (period == 0) return PeakRulePrice(v.peak, a.duration);
    if (period == 2) return PeakRulePrice(v.offPeak, a.duration);
    return 0.0;  // the post-rating rule gives the default price
}

}  // namespace

double RateVariant(const Cell& cell, CallState& call) {
    switch (cell.kind) {
        case CellKind::Flat:
            return FlatIncrement(kFlatVariants[cell.index], call);
        case CellKind::PeakOffPeak:
            return PeakOffPeak(kPeakVariants[cell.index], call);
        case CellKind::FreeFriday:
            // A free call costs a token amount, because PostRateAdjust would replace an exact 0.0
            // with the default price.
            if (call.validMoment && call.dayOfWeek == 6) return 0.000001;
            return call.Tariff(cell);
        default:
            return 0.0;
    }
}

double RateCell(const Cell& cell, const RateArgs& a, bool carrierMatches) {
    CallState call(a);
    return RateCell(cell, call, carrierMatches);
}

bool MciSundayRule(int planIndex) {
    if (planIndex < 0 || planIndex >= kPlanCount) return false;
    const PlanRecord& plan = kPlans[planIndex];
    return std::strcmp(plan.carrier, "MCI") == 0 && std::strcmp(plan.name, "MCI") != 0;
}

double PostRateAdjust(double x, const RateArgs& a) {
    return PostRateAdjust(x, CallState(a), MciSundayRule(a.planIndex));
}

}  // namespace brix
