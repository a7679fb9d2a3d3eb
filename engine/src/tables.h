// The engine's constant tables. tariff_tables.cpp is written at build time by tariffc
// from the plain-text data in engine/tariffs/; nothing here is allocated or parsed at
// run time.
#pragma once

#include <cstdint>

namespace brix {

enum class Shape : uint8_t { Flat, Mileage, State, Country, Mexico };

struct PricePair {
    double first;
    double additional;
};

// One keyed row of a tariff (or the single row of an unkeyed one): its band limits and,
// per band, `columns` price pairs.
struct TariffRow {
    int16_t key;          // region key as written (unkeyed rows: 0)
    uint8_t bandCount;    // number of limits = number of bands
    bool filled;          // prices computed by the data tool, not published
    uint32_t firstLimit;  // index into kBandLimits
    uint32_t firstPair;   // index into kPricePairs: bandCount * columns pairs, band by band
};

struct TariffRecord {
    const char* name;
    Shape shape;
    bool keyed;
    bool tariffMiles;  // bands use tariff miles (else straight miles)
    bool hourSplit;
    uint8_t columns;         // 1, 2 or 3 price columns
    int16_t firstPeriod;     // P, seconds
    int16_t step;            // S, seconds
    int32_t calendarOffset;  // K: calendar code = year + K
    int16_t scheduleId;
    int16_t scheduleIndex;  // position in kScheduleIds, -1 when absent
    uint32_t firstRow;
    uint16_t rowCount;
    uint16_t unit;       // index into kUnits of (firstPeriod, step)
    uint16_t offset;     // index into kCalendarOffsets of calendarOffset
    uint16_t addOnRow;   // keyed Mexico: 1 + the row of key 707 in the record; 0 none
    uint32_t firstSlot;  // keyed: kRegionSlotCount entries of kRowOfSlot from here
};

// A first period and a step, in seconds: a call works out its step counts once per unit.
struct TariffUnit {
    int32_t firstPeriod;
    int32_t step;
};

struct TariffName {
    const char* name;
    int16_t record;
};

enum class CellKind : uint8_t { Empty, Tariff, Surcharge, Flat, PeakOffPeak, FreeFriday };

struct Cell {
    CellKind kind;
    uint8_t slot;    // the tariff's place among the tariffs of its rate class
    int16_t index;   // into kTariffRecords or the variant table of its kind
    int16_t tariff;  // the tariff record it rates with, also through a variant; -1 none
};

struct SurchargeVariant {
    int16_t tariff;
    double amount;
};

struct FlatVariant {
    int32_t firstPeriod;
    int32_t step;
    double firstPrice;
    double stepPrice;
    uint16_t unit;  // index into kUnits of (firstPeriod, step)
};

enum class PeakRuleKind : uint8_t {
    PerMinute,
    FirstPlusMinutes,
    FirstPlusSixSeconds,
    FirstPlusSeconds
};

struct PeakRule {
    PeakRuleKind kind;
    double first;
    double additional;
};

struct PeakVariant {
    int16_t holidayVariant;
    int16_t scheduleIndex;   // -1 when absent
    PeakRule peak;           // period 0
    PeakRule offPeak;        // period 2
    uint16_t offset;         // index into kCalendarOffsets of calendarOffset
    int32_t calendarOffset;  // 100 * holidayVariant - 1900: calendar code = year + offset
};

struct FreeFridayVariant {
    int16_t tariff;
};

struct PlanRecord {
    const char* name;
    const char* carrier;
    int16_t kind;
    int16_t customerClass;
    int16_t firstIncrement;
    int16_t nextIncrement;
};

enum class FeeKind : uint8_t { None, Add, UnlessAbove, Minimum, Discount };

struct FeeBand {
    double low;
    double high;
    double value;
    bool percent;  // percent off, else a fixed amount added
};

struct FeeRule {
    FeeKind kind;
    double amount;
    uint16_t firstBand;  // into kFeeBands
    uint16_t bandCount;
};

constexpr int kPlanCount = 81;
constexpr int kRateClassCount = 28;
constexpr int kCalendarCount = 28;
constexpr int kNoDayKind = 9;

extern const PlanRecord kPlans[kPlanCount];
extern const int kDontKnowPlan;  // the plan of a user who does not know his own
// The country identifiers that an international call may have as its region.
extern const int32_t kInternationalRegions[];
extern const int kInternationalRegionCount;
extern const int16_t kBandLimits[];
extern const PricePair kPricePairs[];
extern const bool kPairFilled[];
extern const TariffRow kTariffRows[];
extern const TariffRecord kTariffRecords[];
extern const int kTariffRecordCount;
// The distinct calendar offsets of the tariffs.
extern const int32_t kCalendarOffsets[];
extern const int kCalendarOffsetCount;
extern const TariffUnit kUnits[];
extern const int kUnitCount;
// Region keys: region r in kRegionSlotLow..kRegionSlotHigh has slot kRegionSlots[r - low]
// (0: no tariff has that key); a keyed record's row of slot s is kRowOfSlot[firstSlot + s]
// (1 + the row in the record; 0 when the record does not list it).
extern const int kRegionSlotLow;
extern const int kRegionSlotHigh;
extern const uint16_t kRegionSlots[];
extern const int kRegionSlotCount;
extern const uint16_t kRowOfSlot[];
extern const TariffName kTariffNames[];
extern const int kTariffNameCount;
extern const Cell kCells[kPlanCount][kRateClassCount];
extern const SurchargeVariant kSurchargeVariants[];
extern const FlatVariant kFlatVariants[];
extern const PeakVariant kPeakVariants[];
extern const FreeFridayVariant kFreeFridayVariants[];
extern const int16_t kScheduleIds[];
extern const int kScheduleIdCount;
extern const uint8_t kSchedules[][4][24];
extern const int32_t kCalendarCodes[kCalendarCount];
extern const uint8_t kCalendars[kCalendarCount][12][31];
extern const FeeRule kCategoryFees[kPlanCount][4];
extern const FeeRule kTotalFees[kPlanCount];
extern const FeeBand kFeeBands[];

}  // namespace brix
