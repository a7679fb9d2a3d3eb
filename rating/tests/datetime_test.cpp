// CTime built from local fields answers what mktime answers, also around the changes of
// offset of zones with a one-hour or a half-hour change, and with fields beyond their range.
#include "pomelor/datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string>

namespace {

// Puts the whole process in one zone for as long as the object lives, then gives back the TZ it
// found. It must outlive the conversions it is meant for, since mktime and localtime_r both read
// this shared setting.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            // Copied before setenv runs, because that call may overwrite the text getenv points
            // to.
            old_ = old;
            hadOld_ = true;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        // A TZ that was unset is removed again, so that later tests fall back to the system's
        // default zone.
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

// Takes a full year and a month from 1, and turns a failed mktime into 0. The valid second before
// the epoch is -1 as well, so in UTC the row for 1969-12-31 23:59:59 is compared as 0.
std::int64_t ByMktime(int year, int month, int day, int hour, int minute, int second) {
    struct tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // Lets mktime decide whether summer time applies; 0 would read a summer hour as standard time.
    parts.tm_isdst = -1;
    const time_t value = mktime(&parts);
    return value == static_cast<time_t>(-1) ? 0 : static_cast<std::int64_t>(value);
}

TEST(DateTime, LocalFieldsAsMktimeReadsThem) {
    const char* zones[] = {"America/New_York", "Australia/Lord_Howe", "Europe/London",
                           "Asia/Kathmandu", "UTC"};
    const int hours[] = {0, 1, 2, 3, 4, 12, 23};
    // Lord Howe's clocks jump from 2:00 to 2:30, so 2:29 and 2:30 fall on different sides of the
    // change.
    const int minutes[] = {0, 29, 30, 59};
    for (const char* zone : zones) {
        ZoneScope scope(zone);
        // Counted and checked once per zone, since a pass compares 31248 times and a failure for
        // each would flood the output.
        int mismatches = 0;
        for (int year : {1997, 1998, 2024}) {
            for (int month = 1; month <= 12; ++month) {
                // Runs to 31 in short months too: 30 February 1998 must come out as 2 March.
                for (int day = 1; day <= 31; ++day) {
                    for (int hour : hours) {
                        for (int minute : minutes) {
                            if (CTime(year, month, day, hour, minute, 0).GetTime() !=
                                ByMktime(year, month, day, hour, minute, 0))
                                ++mismatches;
                        }
                    }
                }
            }
        }
        // fields beyond their range are carried to the next day, hour or minute
        struct Odd {
            // Carries can combine or go backwards: 29 February 1998 at hour 25 is 2 March 01:00,
            // day 0 of March with minute 75 is 28 February 11:15, and 32 December 1997 at hour -1
            // is 31 December 23:00.
            int year, month, day, hour, minute, second;
        } odd[] = {{1998, 4, 31, 10, 0, 0},   {1998, 2, 29, 25, 0, 0},   {1998, 3, 0, 10, 75, 0},
                   {1997, 12, 32, -1, 0, 0},  {1998, 10, 25, 1, 30, 90}, {1970, 1, 1, 0, 0, 0},
                   {1969, 12, 31, 23, 59, 59}};
        for (const Odd& o : odd) {
            EXPECT_EQ(CTime(o.year, o.month, o.day, o.hour, o.minute, o.second).GetTime(),
                      ByMktime(o.year, o.month, o.day, o.hour, o.minute, o.second))
                << zone << " " << o.year << "-" << o.month << "-" << o.day << " " << o.hour << ":"
                << o.minute << ":" << o.second;
        }
        EXPECT_EQ(mismatches, 0) << zone;
    }
}

// The local fields of moments near a time just built (the same day or the next, around the
// changes of offset) are those localtime_r gives.
TEST(DateTime, PartsAsLocaltimeReadsThem) {
    for (const char* zone :
         {"America/New_York", "Australia/Lord_Howe", "Europe/London", "Asia/Kathmandu", "UTC"}) {
        ZoneScope scope(zone);
        int mismatches = 0;
        for (int year : {1998, 2024}) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= 31; ++day) {
                    for (int hour : {0, 1, 2, 3, 12, 23}) {
                        const CTime built(year, month, day, hour, 30, 15);
                        // Reaches two hours back and one second less than a day forward, enough to
                        // cross midnight and a change of offset.
                        for (int shift : {-7200, -1800, 0, 1800, 3600, 7200, 86399}) {
                            const std::int64_t t = built.GetTime() + shift;
                            const CTime::Parts p = CTime(t).GetParts();
                            struct tm l {};
                            const time_t value = static_cast<time_t>(t);
                            localtime_r(&value, &l);
                            // struct tm counts years from 1900, months from 0 and weekdays from
                            // Sunday as 0, while Parts has the full year, months from 1 and Sunday
                            // as 1.
                            if (p.year != l.tm_year + 1900 || p.month != l.tm_mon + 1 ||
                                p.day != l.tm_mday || p.hour != l.tm_hour || p.minute != l.tm_min ||
                                p.second != l.tm_sec || p.dayOfWeek != l.tm_wday + 1)
                                ++mismatches;
                        }
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << zone;
    }
}

}  // namespace
