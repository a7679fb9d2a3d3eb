#include "tarvexshared/clock.h"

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

}  // namespace tarvex
