// The tariff interpreter: rates one call with one tariff record.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "brix.h"
#include "rate.h"

namespace brix {

// The fallback for a keyed tariff that has no row for the call's region. Each started minute
// counts whole, so 61 seconds cost two minutes at the domestic rate for class indexes below 20,
// otherwise at the international rate.
double DefaultPrice(const RateArgs& a) {
    double perMinute = a.rateClassIndex < 20 ? kDefaultDomesticRate : kDefaultInternationalRate;
    return static_cast<double>(CeilDiv(a.duration, 60)) * perMinute;
}

// Dates are month * 100 + day and times hour * 100 + minute. The month is checked before it
// indexes kDays. Date 229 passes in 1996 but not in 1997, where February has 28 days.
bool ValidDateTime(const RateArgs& a) {
    int month = a.date / 100, day = a.date % 100;
    int hour = a.time / 100, minute = a.time % 100;
    if (a.time < 0 || hour > 23 || minute > 59) return false;
    if (a.date < 0 || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (a.year % 4 == 0 && a.year % 100 != 0) || a.year % 400 == 0;
    int days = month == 2 && leap ? 29 : kDays[month - 1];
    return day <= days;
}

namespace {

// The first calendar of each code between the lowest and the highest code, found once.
struct CalendarIndex {
    static constexpr int64_t kSpan = 32768;
    int64_t low = 0;
    int64_t span = 0;  // 0: the codes are too far apart, they are searched
    int8_t first[kSpan];

    CalendarIndex() {
        int64_t high = low = kCalendarCodes[0];
        for (int i = 1; i < kCalendarCount; ++i) {
            low = std::min<int64_t>(low, kCalendarCodes[i]);
            high = std::max<int64_t>(high, kCalendarCodes[i]);
        }
        // Returning here leaves span at 0, which sends FindCalendar to its linear search. The
        // count limit is there because calendar indexes are stored as int8_t.
        if (high - low >= kSpan || kCalendarCount > INT8_MAX) return;
        span = high - low + 1;
        std::fill(first, first + span, int8_t{-1});
        // Filling from the last calendar down lets the earliest one win a duplicate code, just as
        // the linear search would.
        for (int i = kCalendarCount - 1; i >= 0; --i)
            first[kCalendarCodes[i] - low] = static_cast<int8_t>(i);
    }
};

}  // namespace

// Gives the calendar's index, or -1 for an unknown code. A gap between known codes holds -1 in the
// table, so both ways of searching agree.
int FindCalendar(int64_t code) {
    static const CalendarIndex index;
    if (index.span != 0) {
        if (code < index.low || code >= index.low + index.span) return -1;
        return index.first[code - index.low];
    }
    for (int i = 0; i < kCalendarCount; ++i)
        if (kCalendarCodes[i] == code) return i;
    return -1;
}

// The binary search needs kTariffNames sorted in strcmp order, and case matters. The result is the
// name's record index, not its place in the name table, so several names may share one record.
int FindTariff(const char* name) {
    if (!name) return -1;
    const TariffName* begin = kTariffNames;
    const TariffName* end = kTariffNames + kTariffNameCount;
    const TariffName* it = std::lower_bound(
        begin, end, name,
        [](const TariffName& n, const char* s) { return std::strcmp(n.name, s) < 0; });
    return it != end && std::strcmp(it->name, name) == 0 ? it->record : -1;
}

// Steps cover what is left after the first period: 125 seconds less 60, in steps of 6, give 11.
// The factor uses whole division: with next increment 60 and step 6 the difference is 54, so 125
// seconds give 54 / 250 = 0 and factor 1, while 20 seconds give 54 / 40 = 1 and factor 0.
StepCount::StepCount(int64_t seconds, int firstPeriod, int step, int nextIncrement)
    : steps(std::max<int64_t>(0, CeilDiv(seconds - firstPeriod, step))), factor(1) {
    // the factor is 1 - ((next increment - step) div (2 * seconds)); seconds > 0 here
    if (steps != 0 && nextIncrement != step)
        factor = 1 - (static_cast<int64_t>(nextIncrement) - step) / (2 * seconds);
}

// Everything here is worked out even for a bad date or time; validMoment is what stops StartTariff
// from using it. sundayMinutes reads the member dayOfWeek, so that must stay declared before it.
CallState::CallState(const RateArgs& a)
    : args(a),
      validMoment(ValidDateTime(a)),
      hour(a.time / 100),
      minute(a.time % 100),
      dayOfWeek(DayOfWeek(a.date % 100, a.date / 100, a.year)),
      regionSlot(a.region >= kRegionSlotLow && a.region <= kRegionSlotHigh
                     ? kRegionSlots[a.region - kRegionSlotLow]
                     : 0),
      defaultPrice(DefaultPrice(a)),
      startedMinutes(static_cast<double>(CeilDiv(a.duration, 60))),
      sundayMinutes(a.rateClassIndex < 6 && dayOfWeek == 1) {}

// The date indexes the calendar directly, so it must have passed ValidDateTime first. A missing
// calendar is remembered as -1 too, which saves searching for it again. Offsets from kMemo up are
// looked up anew.
int CallState::FindDayKind(int offset, int32_t calendarOffset) {
    int calendar = FindCalendar(int64_t{args.year} + calendarOffset);
    int dayKind =
        calendar < 0 ? -1 : kCalendars[calendar][args.date / 100 - 1][args.date % 100 - 1];
    if (offset < kMemo) {
        dayKind_[offset] = static_cast<int8_t>(dayKind);
        dayKindKnown_ |= 1u << offset;
    }
    return dayKind;
}

// The memo is keyed by unit alone, so tariffs with the same unit must have the same first period
// and step. It holds counts for the whole duration only; parts of a split call must build their
// own StepCount.
StepCount CallState::Steps(int unit, int firstPeriod, int step) {
    if (unit >= kUnitMemo) return StepCount(args.duration, firstPeriod, step, args.nextIncrement);
    uint32_t bit = 1u << unit;
    if (!(stepsKnown_ & bit)) {
        steps_[unit] = StepCount(args.duration, firstPeriod, step, args.nextIncrement);
        stepsKnown_ |= bit;
    }
    return steps_[unit];
}

// A record index out of range gives 0.0. Slots from 64 up have no bit in tariffKnown_, so their
// result is returned without being kept.
double CallState::RateTariffOnce(const Cell& cell) {
    double x = cell.tariff < 0 || cell.tariff >= kTariffRecordCount
                   ? 0.0
                   : RateTariff(kTariffRecords[cell.tariff], *this);
    if (cell.slot < 64) {
        tariff_[cell.slot] = x;
        tariffKnown_ |= uint64_t{1} << cell.slot;
    }
    return x;
}

namespace {

// With two columns, periods 1 and 2 share the second one; with a single column the period makes no
// difference.
int Column(int period, int columns) {
    if (columns == 3) return period;
    if (columns == 2) return period == 0 ? 0 : 1;
    return 0;
}

// Limits are lower bounds and must ascend, as the count stops at the first one above the distance.
// With limits 0, 11 and 23, distance 15 passes two and gives band 1. A distance below the first
// limit, or a row without limits, gives band 0.
int BandOf(const int16_t* limits, int count, int32_t distance) {
    int leading = 0;
    for (int i = 0; i < count; ++i) {
        if (limits[i] > distance) break;
        ++leading;
    }
    return leading > 0 ? leading - 1 : 0;
}

const PricePair& Pair(const TariffRecord& t, const TariffRow& row, int band, int column) {
    return kPricePairs[row.firstPair + static_cast<uint32_t>(band) * t.columns + column];
}

}  // namespace

namespace {

// Rating one call with one tariff goes in three steps, so that a call rating several
// tariffs can take each step for all of them in turn: the reads of one step (rows, band
// limits, prices) are then under way together instead of one after the other.
// The first and last steps are inlined into the loops of RateTariffs (about a tenth of
// the engine's time went into the calls and the spilling around them).
struct TariffJob {
    // Once StartTariff leaves done set, only result may be read. Otherwise pair stays unset until
    // FindBand has run.
    const TariffRecord* t;
    const TariffRow* row;
    const TariffRow* addOn;
    const PricePair* pair;  // the row's pairs of the call's band
    int period;
    int nextPeriod;
    int64_t tail;  // seconds past the hour priced at the next hour's period
    bool done;     // result is the answer
    double result;
};

// Step 1: the period (and the split at the hour) and the row of the call's region.
[[gnu::always_inline]] inline void StartTariff(const TariffRecord& t, CallState& call,
                                               TariffJob& job) {
    job.t = &t;
    // Set first so that each early return below leaves a final result; it is cleared only when a
    // row has been found.
    job.done = true;
    if (!call.validMoment) {
        job.result = RateErrPeriodNotRated;
        return;
    }
    int dayKind = call.DayKind(t.offset, t.calendarOffset);
    if (dayKind < 0) {
        job.result = RateErrNoCalendar;
        return;
    }
    if (t.scheduleIndex < 0) {
        job.result = RateErrNoSchedule;
        return;
    }
    const uint8_t(*schedule)[24] = kSchedules[t.scheduleIndex];
    int period = schedule[dayKind][call.hour];

    // a keyed Mexico record adds its add-on pair and is never split at the hour
    bool mexicoAddOn = t.shape == Shape::Mexico && t.keyed;
    int64_t duration = call.args.duration;
    job.tail = 0;
    job.nextPeriod = period;
    if (t.hourSplit && !mexicoAddOn && duration > 60) {
        // Seconds that run past the end of the starting hour: a 900-second call at minute 50 gives
        // 900 + 3000 - 3600 = 300. The whole tail takes the next hour's period, however many hours
        // it spans.
        int64_t past = duration + 60LL * call.minute - 3600;
        if (past > 0) {
            int next = schedule[dayKind][(call.hour + 1) % 24];
            if (next != period) {
                if (next > 2) {
                    job.result = RateErrPeriodNotRated;
                    return;
                }
                job.nextPeriod = next;
                job.tail = past;
            }
        }
    }
    if (period > 2) {
        job.result = RateErrPeriodNotRated;
        return;
    }
    job.period = period;

    const TariffRow* rows = kTariffRows + t.firstRow;
    job.row = rows;
    job.addOn = nullptr;
    if (t.keyed) {
        if (mexicoAddOn) {
            // Row numbers in addOnRow and kRowOfSlot start at 1, so 0 means no row and the call
            // gets the default price.
            if (t.addOnRow == 0) {
                job.result = call.defaultPrice;
                return;
            }
            job.addOn = rows + (t.addOnRow - 1);
        }
        int found = kRowOfSlot[t.firstSlot + static_cast<uint32_t>(call.regionSlot)];
        if (found == 0) {
            job.result = call.defaultPrice;
            return;
        }
        job.row = rows + (found - 1);
    }
    job.done = false;
    __builtin_prefetch(kBandLimits + job.row->firstLimit);
}

// Step 2: the band of the call's distance.
void FindBand(const CallState& call, TariffJob& job) {
    const TariffRecord& t = *job.t;
    const TariffRow& row = *job.row;
    int32_t distance = t.tariffMiles ? call.args.tariffMiles : call.args.straightMiles;
    // Country rows are priced without regard to distance, so their limits are not read.
    int band = t.shape == Shape::Country
                   ? 0
                   : BandOf(kBandLimits + row.firstLimit, row.bandCount, distance);
    job.pair = kPricePairs + row.firstPair + static_cast<uint32_t>(band) * t.columns;
    __builtin_prefetch(job.pair);
}

// Step 3: the price.
[[gnu::always_inline]] inline void FinishTariff(CallState& call, TariffJob& job) {
    const TariffRecord& t = *job.t;
    const RateArgs& a = call.args;
    int column = Column(job.period, t.columns);
    double first = job.pair[column].first;
    double additional = job.pair[column].additional;
    // The add-on comes from band 0 of its own row, whatever the call's distance, but from the same
    // period column.
    if (job.addOn) {
        const PricePair& addOn = Pair(t, *job.addOn, 0, column);
        first += addOn.first;
        additional += addOn.additional;
    }
    int64_t duration = a.duration;
    job.done = true;
    // A call of up to 60 seconds costs the first price alone, whatever the tariff's first period
    // is.
    if (duration <= 60) {
        job.result = first;
        return;
    }
    if (job.tail == 0) {
        job.result = first + call.Steps(t.unit, t.firstPeriod, t.step).Price(additional);
        return;
    }
    // The first price is charged once, at the starting period. Each part takes off the first
    // period: with period and step both 60, a 900-second call with a tail of 300 has 9 steps at
    // the first rate and 4 at the next.
    double cost =
        first +
        StepCount(duration - job.tail, t.firstPeriod, t.step, a.nextIncrement).Price(additional);
    double nextAdditional = job.pair[Column(job.nextPeriod, t.columns)].additional;
    job.result =
        cost + StepCount(job.tail, t.firstPeriod, t.step, a.nextIncrement).Price(nextAdditional);
}

}  // namespace

double RateTariff(const TariffRecord& t, CallState& call) {
    TariffJob job;
    StartTariff(t, call, job);
    if (!job.done) {
        FindBand(call, job);
        FinishTariff(call, job);
    }
    return job.result;
}

void CallState::RateTariffs(const int16_t* records, uint64_t slots) {
    // Slots already priced for this call are dropped, so asking again costs nothing. A slot must
    // therefore stand for the same record throughout the call.
    slots &= ~tariffKnown_;
    TariffJob jobs[64];
    int count = 0;
    for (uint64_t left = slots; left; left &= left - 1) {
        int slot = __builtin_ctzll(left);
        int record = records[slot];
        if (record < 0 || record >= kTariffRecordCount) {
            jobs[count].done = true;
            jobs[count].result = 0.0;
        } else {
            StartTariff(kTariffRecords[record], *this, jobs[count]);
        }
        ++count;
    }
    for (int i = 0; i < count; ++i)
        if (!jobs[i].done) FindBand(*this, jobs[i]);
    int i = 0;
    // This walks the bits in the same ascending order as the first loop, which is what pairs
    // jobs[i] with its slot. Jobs finished early still have their error or default price stored.
    for (uint64_t left = slots; left; left &= left - 1, ++i) {
        if (!jobs[i].done) FinishTariff(*this, jobs[i]);
        tariff_[__builtin_ctzll(left)] = jobs[i].result;
    }
    tariffKnown_ |= slots;
}

// For a single tariff: the call state is built for this one price and nothing is remembered
// afterwards.
double RateTariff(const TariffRecord& t, const RateArgs& a) {
    CallState call(a);
    return RateTariff(t, call);
}

}  // namespace brix
