/*
 * Supplies the current time through a replaceable clock, and gives the process a time zone when it
 * has none.
 */
#include "tarvexshared/clock.h"

#include <cstdlib>
#include <ctime>

namespace tarvex {

namespace {
Clock g_systemClock;
Clock* g_clock = nullptr;
}  // namespace

QDateTime Clock::Now() const {
    return QDateTime::currentDateTime();
}

Clock& Clock::Get() {
    return g_clock ? *g_clock : g_systemClock;
}

void Clock::Install(Clock* clock) {
    g_clock = clock;
}

void KeepLocalTimeZone() {
    // A TZ already in the environment wins, even an empty one.
    if (std::getenv("TZ") != nullptr) return;
    ::setenv("TZ", TARVEX_LOCAL_TIME_ZONE, 0);
    ::tzset();
}

}  // namespace tarvex
