// The tariff interpreter: rates one call with one tariff record.
#include <algorithm>
#include <cstring>

#include "brix.h"
#include "rate.h"

namespace brix {

double DefaultPrice(const RateArgs& a) {
    double perMinute = a.rateClassIndex < 20 ? kDefaultDomesticRate : kDefaultInternationalRate;
    return static_cast<double>(CeilDiv(a.duration, 60)) * perMinute;
}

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

int FindCalendar(int64_t code) {
    for (int i = 0; i < kCalendarCount; ++i)
        if (kCalendarCodes[i] == code) return i;
    return -1;
}

int FindTariff(const char* name) {
    if (!name) return -1;
    const TariffName* begin = kTariffNames;
    const TariffName* end = kTariffNames + kTariffNameCount;
    const TariffName* it = std::lower_bound(
        begin, end, name,
        [](const TariffName& n, const char* s) { return std::strcmp(n.name, s) < 0; });
    return it != end && std::strcmp(it->name, name) == 0 ? it->record : -1;
}

namespace {

int Column(int period, int columns) {
    if (columns == 3) return period;
    if (columns == 2) return period == 0 ? 0 : 1;
    return 0;
}

int BandOf(const int16_t* limits, int count, int32_t distance) {
    int leading = 0;
    for (int i = 0; i < count; ++i) {
        if (limits[i] > distance) break;
        ++leading;
    }
    return leading > 0 ? leading - 1 : 0;
}

const TariffRow* FindRow(const TariffRecord& t, int32_t region) {
    const TariffRow* row = kTariffRows + t.firstRow;
    for (int i = 0; i < t.rowCount; ++i)
        if (static_cast<int32_t>(row[i].key) == region) return &row[i];
    return nullptr;
}

const PricePair& Pair(const TariffRecord& t, const TariffRow& row, int band, int column) {
    return kPricePairs[row.firstPair + static_cast<uint32_t>(band) * t.columns + column];
}

// The additional part of a call: max(0, steps * price * f), the step count clamped at 0
// before the increment factor.
double AdditionalPart(int64_t seconds, int firstPeriod, int step, int nextIncrement, double price) {
    int64_t steps = std::max<int64_t>(0, CeilDiv(seconds - firstPeriod, step));
    if (steps == 0) return 0.0;
    int64_t factor = 1 - (static_cast<int64_t>(nextIncrement) - step) / (2 * seconds);
    return std::max(0.0, static_cast<double>(steps) * price * static_cast<double>(factor));
}

}  // namespace

double RateTariff(const TariffRecord& t, const RateArgs& a) {
    if (!ValidDateTime(a)) return RateErrPeriodNotRated;
    int calendar = FindCalendar(int64_t{a.year} + t.calendarOffset);
    if (calendar < 0) return RateErrNoCalendar;
    if (t.scheduleIndex < 0) return RateErrNoSchedule;
    const uint8_t(*schedule)[24] = kSchedules[t.scheduleIndex];
    int hour = a.time / 100, minute = a.time % 100;
    int dayKind = kCalendars[calendar][a.date / 100 - 1][a.date % 100 - 1];
    int period = schedule[dayKind][hour];

    // a keyed Mexico record adds its add-on pair and is never split at the hour
    bool mexicoAddOn = t.shape == Shape::Mexico && t.keyed;
    int64_t duration = a.duration;
    int64_t main = duration;
    int64_t tail = 0;
    int nextPeriod = period;
    if (t.hourSplit && !mexicoAddOn && duration > 60) {
        int64_t past = duration + 60LL * minute - 3600;
        if (past > 0) {
            int next = schedule[dayKind][(hour + 1) % 24];
            if (next != period) {
                if (next > 2) return RateErrPeriodNotRated;
                nextPeriod = next;
                tail = past;
                main = duration - past;
            }
        }
    }
    if (period > 2) return RateErrPeriodNotRated;

    const TariffRow* row = kTariffRows + t.firstRow;
    const TariffRow* addOn = nullptr;
    if (t.keyed) {
        if (mexicoAddOn) {
            addOn = FindRow(t, 707);
            if (!addOn) return DefaultPrice(a);
        }
        row = FindRow(t, a.region);
        if (!row) return DefaultPrice(a);
    }
    int32_t distance = t.tariffMiles ? a.tariffMiles : a.straightMiles;
    int band = t.shape == Shape::Country
                   ? 0
                   : BandOf(kBandLimits + row->firstLimit, row->bandCount, distance);
    int column = Column(period, t.columns);
    double first = Pair(t, *row, band, column).first;
    double additional = Pair(t, *row, band, column).additional;
    if (addOn) {
        first += Pair(t, *addOn, 0, column).first;
        additional += Pair(t, *addOn, 0, column).additional;
    }
    if (duration <= 60) return first;
    double cost = first + AdditionalPart(main, t.firstPeriod, t.step, a.nextIncrement, additional);
    if (tail > 0) {
        double nextAdditional = Pair(t, *row, band, Column(nextPeriod, t.columns)).additional;
        cost += AdditionalPart(tail, t.firstPeriod, t.step, a.nextIncrement, nextAdditional);
    }
    return cost;
}

}  // namespace brix
