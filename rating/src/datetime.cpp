#include "pomelor/datetime.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The local fields of t; all zero when t has none (a year beyond what an int holds).
struct tm LocalParts(std::int64_t t) {
    struct tm parts {};
    const time_t value = static_cast<time_t>(t);
    if (localtime_r(&value, &parts) == nullptr || parts.tm_year > INT_MAX - 1900) {
        parts = tm{};
    }
    return parts;
}

// The fields read as a UTC time: seconds since the epoch, fields beyond their range
// carried as mktime carries them (days from the civil calendar, 64 bits).
std::int64_t UtcSeconds(const struct tm& f) {
    std::int64_t y = std::int64_t{f.tm_year} + 1900;
    const std::int64_t m = f.tm_mon + 1;  // 1..12
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = era * 146097 + doe - 719468 + (f.tm_mday - 1);
    return days * 86400 + std::int64_t{f.tm_hour} * 3600 + std::int64_t{f.tm_min} * 60 + f.tm_sec;
}

// mktime's answer for local fields whose offset from UTC does not change within three
// hours either side (so that the local time names exactly one moment), found with
// localtime_r alone: mktime reads the zone's file again on every call. False when the
// time is near a change of offset, or when a conversion fails: then ask mktime.
bool QuickLocalTime(const struct tm& fields, std::int64_t& out) {
    const std::int64_t wanted = UtcSeconds(fields);
    auto offset = [](std::int64_t t, struct tm* local) {
        const time_t value = static_cast<time_t>(t);
        return localtime_r(&value, local) != nullptr;
    };
    struct tm local {};
    if (!offset(wanted, &local)) return false;
    const std::int64_t t = wanted - local.tm_gmtoff;
    struct tm at {
    }, before{}, after{};
    if (!offset(t, &at) || !offset(t - 3 * 3600, &before) || !offset(t + 3 * 3600, &after))
        return false;
    if (before.tm_gmtoff != at.tm_gmtoff || after.tm_gmtoff != at.tm_gmtoff) return false;
    if (UtcSeconds(at) != wanted || t == -1) return false;
    out = t;
    return true;
}

constexpr std::int64_t kDay = 86400;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The civil date of a count of days since 1970-01-01.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Local days whose offset from UTC stays the same from three hours before their first
// moment to three hours after their last: every local time of such a day names one
// moment, found and read back with that offset alone, as QuickLocalTime and localtime_r
// would. A thread keeps what it found of the days it met last (a bill's calls fall on a
// few weeks' days), for the zone it found them in: a change of the TZ variable forgets it.
class LocalDays {
public:
    // The moment of the local time `wanted` (its fields read as UTC) when it falls in a
    // quiet day.
    bool Moment(std::int64_t wanted, std::int64_t& out) {
        if (!SameZone() && !KeepZone()) return false;
        const Day* day = Find(FloorDiv(wanted, kDay), true);
        if (day == nullptr) return false;
        out = wanted - day->offset;
        return out != -1;
    }
    // The local fields of moment t when it falls in a quiet day already known (reading a
    // moment looks for no new day).
    bool Parts(std::int64_t t, CTime::Parts& parts) {
        if (!SameZone()) return false;
        const std::int64_t utcDay = FloorDiv(t, kDay);
        for (std::int64_t number = utcDay - 1; number <= utcDay + 1; ++number) {
            const Day* day = Find(number, false);
            if (day == nullptr || FloorDiv(t + day->offset, kDay) != number) continue;
            const std::int64_t second = t + day->offset - number * kDay;
            CivilFromDays(number, parts.year, parts.month, parts.day);
            parts.hour = static_cast<int>(second / 3600);
            parts.minute = static_cast<int>(second / 60 % 60);
            parts.second = static_cast<int>(second % 60);
            const std::int64_t sinceSunday = number + 4;  // 1970-01-01 was a Thursday
            parts.dayOfWeek = static_cast<int>(sinceSunday - FloorDiv(sinceSunday, 7) * 7) + 1;
            return true;
        }
        return false;
    }

private:
    struct Day {
        bool known = false;
        bool quiet = false;
        std::int64_t number = 0;  // days since 1970-01-01 of the local calendar
        std::int64_t offset = 0;
    };
    static constexpr std::size_t kKept = 64;

    // The quiet day of that number of the zone kept, looked at first when `look` says so;
    // null for a day that is not quiet or not known.
    const Day* Find(std::int64_t number, bool look) {
        // years 1..9999 only: far from the ends of time_t and of the fields
        if (number < -719162 || number > 2932896) return nullptr;
        Day& day = days_[static_cast<std::size_t>(number) % kKept];
        if (!day.known || day.number != number) {
            if (!look) return nullptr;
            day.known = true;
            day.number = number;
            day.quiet = Quiet(number, day.offset);
        }
        return day.quiet ? &day : nullptr;
    }
    bool SameZone() const {
        const char* zone = std::getenv("TZ");
        if (zone == nullptr) return zoneKnown_ && !zoneSet_;
        return zoneKnown_ && zoneSet_ && std::strcmp(zone, zone_) == 0;
    }
    // Forgets every day and keeps the zone now named (read again, so that the days found
    // are that zone's); false for a name too long to keep.
    bool KeepZone() {
        for (Day& day : days_) day.known = false;
        tzset();
        const char* zone = std::getenv("TZ");
        zoneKnown_ = zone == nullptr || std::strlen(zone) < sizeof zone_;
        if (!zoneKnown_) return false;
        zoneSet_ = zone != nullptr;
        std::strcpy(zone_, zone != nullptr ? zone : "");
        return true;
    }
    // Whether every moment from three hours before the day's first local moment to three
    // hours after its last (and the day's fields read as UTC moments, which QuickLocalTime
    // asks first) has one offset, looked at every half hour (no zone changes its offset
    // twice within half an hour), with fields that read back exactly (no leap second).
    static bool Quiet(std::int64_t number, std::int64_t& offset) {
        const std::int64_t first = number * kDay;
        if (!OffsetAt(first, offset) || offset < -kDay || offset > kDay) return false;
        const std::int64_t from = std::min(first, first - offset - 3 * 3600);
        const std::int64_t to = std::max(first + kDay, first + kDay - offset + 3 * 3600);
        for (std::int64_t t = from;; t += 1800) {
            if (t > to) t = to;
            std::int64_t at = 0;
            if (!OffsetAt(t, at) || at != offset) return false;
            if (t == to) return true;
        }
    }
    // The offset of moment t as its local fields read as UTC show it.
    static bool OffsetAt(std::int64_t t, std::int64_t& offset) {
        struct tm local {};
        const time_t value = static_cast<time_t>(t);
        if (localtime_r(&value, &local) == nullptr) return false;
        offset = UtcSeconds(local) - t;
        return offset == local.tm_gmtoff;
    }

    Day days_[kKept];
    bool zoneKnown_ = false;
    bool zoneSet_ = false;
    char zone_[64] = {};
};

thread_local LocalDays t_localDays;

}  // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
    // months beyond 1..12 move the year first, in 64 bits, so that no field overflows
    const std::int64_t months = std::int64_t{year} * 12 + (std::int64_t{month} - 1);
    const std::int64_t wholeYear = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const std::int64_t tmYear = wholeYear - 1900;
    if (tmYear < INT_MIN || tmYear > INT_MAX) return;  // t_ stays 0: not representable
    struct tm parts {};
    parts.tm_year = static_cast<int>(tmYear);
    parts.tm_mon = static_cast<int>(months - wholeYear * 12);
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    std::int64_t quick = 0;
    if (t_localDays.Moment(UtcSeconds(parts), quick) || QuickLocalTime(parts, quick)) {
        t_ = quick;
        return;
    }
    const time_t value = mktime(&parts);
    t_ = value == static_cast<time_t>(-1) ? 0 : static_cast<std::int64_t>(value);
}

CTime CTime::GetCurrentTime() {
    return CTime(static_cast<std::int64_t>(time(nullptr)));
}

CTime::Parts CTime::GetParts() const {
    Parts quick{};
    if (t_localDays.Parts(t_, quick)) return quick;
    const struct tm p = LocalParts(t_);
    return Parts{p.tm_year + 1900, p.tm_mon + 1, p.tm_mday,    p.tm_hour,
                 p.tm_min,         p.tm_sec,     p.tm_wday + 1};
}

int CTime::GetYear() const {
    return LocalParts(t_).tm_year + 1900;
}
int CTime::GetMonth() const {
    return LocalParts(t_).tm_mon + 1;
}
int CTime::GetDay() const {
    return LocalParts(t_).tm_mday;
}
int CTime::GetHour() const {
    return LocalParts(t_).tm_hour;
}
int CTime::GetMinute() const {
    return LocalParts(t_).tm_min;
}
int CTime::GetSecond() const {
    return LocalParts(t_).tm_sec;
}
int CTime::GetDayOfWeek() const {
    return LocalParts(t_).tm_wday + 1;
}
