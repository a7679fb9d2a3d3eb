// Rate functions: the tariff interpreter, the engine's per-plan variants and the
// post-rating rule.
#pragma once

#include <cstdint>

#include "tables.h"

namespace brix {

// The eleven arguments every rate function takes.
struct RateArgs {
    int32_t rateClassIndex;  // rate class - 1
    int32_t straightMiles;
    int32_t tariffMiles;
    int32_t time;  // HHMM
    int32_t date;  // MMDD
    int32_t year;
    int32_t region;
    int32_t firstIncrement;
    int32_t nextIncrement;
    int32_t duration;
    int32_t planIndex;  // plan number - 1
};

constexpr double kDefaultDomesticRate = 0.20;
constexpr double kDefaultInternationalRate = 1.50;

// ceil(a / b) for b > 0, also for negative a.
inline int64_t CeilDiv(int64_t a, int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// The additional part of a call of `seconds` at a price per step: max(0, steps * price *
// factor), with the step count clamped at 0 before the increment factor multiplies it.
struct StepCount {
    int64_t steps;
    int64_t factor;
    StepCount() = default;
    StepCount(int64_t seconds, int firstPeriod, int step, int nextIncrement);
    double Price(double price) const {
        if (steps == 0) return 0.0;
        double x = static_cast<double>(steps) * price * static_cast<double>(factor);
        return 0.0 < x ? x : 0.0;
    }
};

// One call as every plan rates it: what no plan changes is worked out once (the date and
// time checks, the day of the week, the region's slot, the default price), and what plans
// share is found once and kept for the others: each tariff record's result, each unit's
// step count, each calendar's day kind. Lives on the stack of one run: nothing is shared
// between threads, nothing is allocated.
class CallState {
public:
    explicit CallState(const RateArgs& a);

    RateArgs args;          // planIndex is the plan being rated
    bool validMoment;       // the date and time name a real moment of the year
    int hour, minute;       // of the start
    int dayOfWeek;          // 1 Sunday .. 7 Saturday
    int regionSlot;         // the region's key slot, 0 when no tariff lists it
    double defaultPrice;    // 0.20 or 1.50 per started minute
    double startedMinutes;  // ceil(duration / 60)
    bool sundayMinutes;     // a Sunday call of rate classes 1 to 6 (the MCI Sunday rule)

    // The day kind under the tariffs' calendar offset `offset` (kCalendarOffsets), or -1
    // when there is no calendar for the call's year.
    int DayKind(int offset, int32_t calendarOffset) {
        if (offset < kMemo && (dayKindKnown_ >> offset & 1u)) return dayKind_[offset];
        return FindDayKind(offset, calendarOffset);
    }
    // The full call's step count in unit `unit` (kUnits).
    StepCount Steps(int unit, int firstPeriod, int step);
    // Rates at once the tariff records of the slots (a bit per slot) not rated yet;
    // records[slot] is the record of a slot (-1: none, which rates 0.0).
    void RateTariffs(const int16_t* records, uint64_t slots);
    // The result of a slot that RateTariffs rated.
    double TariffAt(int slot) const { return tariff_[slot]; }
    // The result of the cell's tariff record (0.0 when it has none), rated once per call.
    double Tariff(const Cell& cell) {
        if (cell.slot < 64 && (tariffKnown_ >> cell.slot & 1u)) return tariff_[cell.slot];
        return RateTariffOnce(cell);
    }

private:
    int FindDayKind(int offset, int32_t calendarOffset);
    double RateTariffOnce(const Cell& cell);

    static constexpr int kMemo = 32;
    static constexpr int kUnitMemo = 8;
    uint32_t dayKindKnown_ = 0;
    uint32_t stepsKnown_ = 0;
    uint64_t tariffKnown_ = 0;
    int8_t dayKind_[kMemo];
    StepCount steps_[kUnitMemo];
    double tariff_[64];
};

// The default price of a call: 0.20 (domestic) or 1.50 (international) per started minute.
double DefaultPrice(const RateArgs& a);

// 1 Sunday .. 7 Saturday.
int DayOfWeek(int day, int month, int year);

// True when the record's date and time name a real moment of its year.
bool ValidDateTime(const RateArgs& a);

// Index of a calendar code among the engine's calendars, -1 when absent. Codes are worked
// out in 64 bits, so that no year and offset of a record can overflow them.
int FindCalendar(int64_t code);

double RateTariff(const TariffRecord& t, CallState& call);
double RateTariff(const TariffRecord& t, const RateArgs& a);
// The engine's own rate functions: flat, peak and off-peak, free Fridays.
double RateVariant(const Cell& cell, CallState& call);

// A cell's rate function; carrierMatches: the rated plan's carrier is the user's plan's.

inline double RateCell(const Cell& cell, CallState& call, bool carrierMatches) {
    switch (cell.kind) {
        case CellKind::Empty:
            return 0.0;
        case CellKind::Tariff:
            return call.Tariff(cell);
        case CellKind::Surcharge: {
            double x = call.Tariff(cell);
            return carrierMatches ? x : x + kSurchargeVariants[cell.index].amount;
        }
        default:
            return RateVariant(cell, call);
    }
}
double RateCell(const Cell& cell, const RateArgs& a, bool carrierMatches);

// True for the plans whose Sunday calls of rate classes 1 to 6 cost five cents a minute:
// every plan of the carrier "MCI" except its default rates, the plan named "MCI".
bool MciSundayRule(int planIndex);
inline double PostRateAdjust(double x, const CallState& call, bool mciSundayRule) {
    if (mciSundayRule && call.sundayMinutes) x = call.startedMinutes * 0.05;
    if (x == 0.0) x = call.defaultPrice;
    return x;
}
double PostRateAdjust(double x, const RateArgs& a);

// A fee rule applied to a sum; whether the sum reaches a limit of the rule is decided on
// the decimal amount it stands for (whole millionths of a dollar, tarvexorder/money.h).
double ApplyFee(const FeeRule& rule, double sum);

// Record index of a tariff name, -1 when unknown.
int FindTariff(const char* name);

}  // namespace brix
