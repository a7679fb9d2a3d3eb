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

// 'Y' when the rated plan's carrier is the user's plan's carrier, else 'N'. Set by the
// dispatcher before each call of a rate function; read by the surcharge variant.
extern char g_carrierMatchFlag;

// ceil(a / b) for b > 0, also for negative a.
inline int64_t CeilDiv(int64_t a, int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// The default price of a call: 0.20 (domestic) or 1.50 (international) per started minute.
double DefaultPrice(const RateArgs& a);

// 1 Sunday .. 7 Saturday.
int DayOfWeek(int day, int month, int year);

// True when the record's date and time name a real moment of its year.
bool ValidDateTime(const RateArgs& a);

// Index of a calendar code among the engine's calendars, -1 when absent. Codes are worked
// out in 64 bits, so that no year and offset of a record can overflow them.
int FindCalendar(int64_t code);

double RateTariff(const TariffRecord& t, const RateArgs& a);
double RateCell(const Cell& cell, const RateArgs& a);
double PostRateAdjust(double x, const RateArgs& a);

// A fee rule applied to a sum.
double ApplyFee(const FeeRule& rule, double sum);

// Record index of a tariff name, -1 when unknown.
int FindTariff(const char* name);

}  // namespace brix
