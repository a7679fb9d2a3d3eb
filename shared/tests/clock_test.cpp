// The local time zone kept for the process: a TZ the user set stays as it is; without one
// the system's zone is named once, and local times read the same as before.
#include "tarvexshared/clock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// A summer and a winter moment as the C library reads them in the zone of the moment.
std::time_t Local(int month) {
    std::tm moment{};
    moment.tm_year = 1998 - 1900;
    moment.tm_mon = month - 1;
    moment.tm_mday = 15;
    moment.tm_hour = 10;
    moment.tm_isdst = -1;
    return std::mktime(&moment);
}

class KeptTimeZone : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) m_before = tz, m_had = true;
    }
    void TearDown() override {
        if (m_had)
            ::setenv("TZ", m_before.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::string m_before;
    bool m_had = false;
};

TEST_F(KeptTimeZone, WithoutTzTheSystemsZoneIsNamedAndReadsAlike) {
    ::unsetenv("TZ");
    ::tzset();
    const std::time_t summer = Local(7), winter = Local(1);
    const qint64 qtSummer = QDateTime(QDate(1998, 7, 15), QTime(10, 0)).toSecsSinceEpoch();
    tarvex::KeepLocalTimeZone();
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), TARVEX_LOCAL_TIME_ZONE);
    EXPECT_EQ(Local(7), summer);
    EXPECT_EQ(Local(1), winter);
    EXPECT_EQ(QDateTime(QDate(1998, 7, 15), QTime(10, 0)).toSecsSinceEpoch(), qtSummer);
}

TEST_F(KeptTimeZone, ATzTheUserSetStays) {
    for (const char* chosen : {"America/New_York", "", "UTC0"}) {
        ::setenv("TZ", chosen, 1);
        tarvex::KeepLocalTimeZone();
        EXPECT_STREQ(std::getenv("TZ"), chosen);
    }
}

}  // namespace
