// The dialer's fifteen per-user settings (section "Settings" of its profile),
// their defaults, their checks on load and the ready test.
#pragma once

#include <QString>

#include "calderinrules/callrules.h"

namespace calderin {

struct DialerSettings {
    int BestRateOn = 1;
    QString UserPhoneNumber;
    int PlanTypeHome = 1;
    int MinSaving = 1;     // cents, on the whole call of the expected length
    int LdDuration = 3;    // minutes, 1..999
    int IntlDuration = 5;  // minutes, 1..999
    QString DeviceName;
    QString Prefix;
    QString Plan = DontKnowPlan();
    int LogCalls = 1;
    int ShowTips = 1;
    int PlanListed = 1;
    int SimulationOn = 0;
    int RealTimeOn = 0;
    int CustomTime = 5;  // 1..99 call seconds per real second

    // Reads the fifteen values in order with their defaults. Values the dialer
    // cannot use are mended: a minute count outside 1..999 loads as 0 (not
    // ready, so the setup sheet asks), a negative MinSaving as 1, a CustomTime
    // outside 1..99 as 5.
    void Load();
    // Writes the values; with `before` (the values as loaded or last saved) only those
    // that differ from it, so that a value another copy of the dialer has saved meanwhile
    // (started with another runtime folder, it does not see this one) is not undone.
    void Save(const DialerSettings* before = nullptr) const;
    // Own number, both durations, line name and plan all given; simulated
    // calls need no line.
    bool IsReady() const;
    // The factor of the simulation clock: 1 in real time, else CustomTime.
    int TimeFactor() const { return RealTimeOn ? 1 : CustomTime; }
};

constexpr int kMaxMinutes = 999;
constexpr int kMaxCustomTime = 99;
// The largest minimum saving the Best rate page takes, in cents.
constexpr int kMaxMinSaving = 9999;

}  // namespace calderin
