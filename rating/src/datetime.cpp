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
