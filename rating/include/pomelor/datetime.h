// CTime: a point in time as seconds since the epoch, read and built in local
// civil time (the run-time library's time zone and daylight-saving rules).
// A value of 0 means "not set".
#pragma once

#include <cstdint>

#include "pomelor/export.h"

class POMELOR_API CTime {
public:
    CTime() = default;
    CTime(std::int64_t seconds) : t_(seconds) {}  // NOLINT: implicit like a time value
    // Local civil time; daylight saving is decided by the run-time library. Out-of-range
    // fields are normalised (day 31 of a 30-day month is the 1st of the next month). A
    // time that cannot be represented gives 0.
    CTime(int year, int month, int day, int hour, int minute, int second);

    static CTime GetCurrentTime();

    // All local fields at once (one conversion).
    struct Parts {
        int year, month, day, hour, minute, second, dayOfWeek;
    };
    Parts GetParts() const;

    std::int64_t GetTime() const { return t_; }
    int GetYear() const;       // four digits
    int GetMonth() const;      // 1..12
    int GetDay() const;        // 1..31
    int GetHour() const;       // 0..23
    int GetMinute() const;     // 0..59
    int GetSecond() const;     // 0..59
    int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday

    friend bool operator==(const CTime& a, const CTime& b) { return a.t_ == b.t_; }
    friend bool operator!=(const CTime& a, const CTime& b) { return a.t_ != b.t_; }
    friend bool operator<(const CTime& a, const CTime& b) { return a.t_ < b.t_; }

private:
    std::int64_t t_ = 0;
};
