// The engine's own rate functions and the post-rating rule.
#include <cstring>

#include "brix.h"
#include "rate.h"

namespace brix {

char g_carrierMatchFlag = 'N';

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

double FlatIncrement(const FlatVariant& v, const RateArgs& a) {
    if (a.duration <= v.firstPeriod) return v.firstPrice;
    return v.firstPrice +
           static_cast<double>(CeilDiv(a.duration - v.firstPeriod, v.step)) * v.stepPrice;
}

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

double PeakOffPeak(const PeakVariant& v, const RateArgs& a) {
    if (!ValidDateTime(a)) return RateErrPeriodNotRated;
    int calendar = FindCalendar(100 * int64_t{v.holidayVariant} + (int64_t{a.year} - 1900));
    if (calendar < 0) return RateErrNoCalendar;
    if (v.scheduleIndex < 0) return RateErrNoSchedule;
    int dayKind = kCalendars[calendar][a.date / 100 - 1][a.date % 100 - 1];
    int period = kSchedules[v.scheduleIndex][dayKind][a.time / 100];
    if (period == 8 || period == 9) return RateErrPeriodNotRated;
    if (period == 0) return PeakRulePrice(v.peak, a.duration);
    if (period == 2) return PeakRulePrice(v.offPeak, a.duration);
    return 0.0;  // the post-rating rule gives the default price
}

double RateNamed(int16_t tariff, const RateArgs& a) {
    if (tariff < 0 || tariff >= kTariffRecordCount) return 0.0;
    return RateTariff(kTariffRecords[tariff], a);
}

}  // namespace

double RateCell(const Cell& cell, const RateArgs& a) {
    switch (cell.kind) {
        case CellKind::Empty:
            return 0.0;
        case CellKind::Tariff:
            return RateTariff(kTariffRecords[cell.index], a);
        case CellKind::Surcharge: {
            const SurchargeVariant& v = kSurchargeVariants[cell.index];
            double x = RateNamed(v.tariff, a);
            return g_carrierMatchFlag == 'N' ? x + v.amount : x;
        }
        case CellKind::Flat:
            return FlatIncrement(kFlatVariants[cell.index], a);
        case CellKind::PeakOffPeak:
            return PeakOffPeak(kPeakVariants[cell.index], a);
        case CellKind::FreeFriday: {
            if (ValidDateTime(a) && DayOfWeek(a.date % 100, a.date / 100, a.year) == 6)
                return 0.000001;
            return RateNamed(kFreeFridayVariants[cell.index].tariff, a);
        }
    }
    return 0.0;
}

double PostRateAdjust(double x, const RateArgs& a) {
    if (a.planIndex >= 0 && a.planIndex < kPlanCount) {
        const PlanRecord& plan = kPlans[a.planIndex];
        if (std::strcmp(plan.carrier, "MCI") == 0 && std::strcmp(plan.name, "MCI") != 0 &&
            a.rateClassIndex < 6 && DayOfWeek(a.date % 100, a.date / 100, a.year) == 1)
            x = static_cast<double>(CeilDiv(a.duration, 60)) * 0.05;
    }
    if (x == 0.0) x = DefaultPrice(a);
    return x;
}

}  // namespace brix
