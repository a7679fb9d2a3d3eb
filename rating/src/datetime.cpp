#include "pomelor/datetime.h"

#include <climits>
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
    if (QuickLocalTime(parts, quick)) {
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
