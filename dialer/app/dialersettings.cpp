#include "app/dialersettings.h"

#include "tarvexshared/settings.h"

namespace calderin {

namespace {
const QString kSection = QStringLiteral("Settings");
}

void DialerSettings::Load() {
    tarvex::Settings& s = tarvex::Settings::Get();
    const DialerSettings d;
    auto integer = [&](const char* name, int fallback) {
        return s.GetProfileInt(kSection, QLatin1String(name), fallback);
    };
    auto text = [&](const char* name, const QString& fallback) {
        return s.GetProfileString(kSection, QLatin1String(name), fallback);
    };
    BestRateOn = integer("BestRateOn", d.BestRateOn);
    UserPhoneNumber = text("UserPhoneNumber", d.UserPhoneNumber);
    PlanTypeHome = integer("PlanTypeHome", d.PlanTypeHome);
    MinSaving = integer("MinSaving", d.MinSaving);
    LdDuration = integer("LdDuration", d.LdDuration);
    IntlDuration = integer("IntlDuration", d.IntlDuration);
    DeviceName = text("DeviceName", d.DeviceName);
    Prefix = text("Prefix", d.Prefix);
    Plan = text("Plan", d.Plan);
    LogCalls = integer("LogCalls", d.LogCalls);
    ShowTips = integer("ShowTips", d.ShowTips);
    PlanListed = integer("PlanListed", d.PlanListed);
    SimulationOn = integer("SimulationOn", d.SimulationOn);
    RealTimeOn = integer("RealTimeOn", d.RealTimeOn);
    CustomTime = integer("CustomTime", d.CustomTime);

    if (MinSaving < 0) MinSaving = 1;
    if (LdDuration < 1 || LdDuration > kMaxMinutes) LdDuration = 0;
    if (IntlDuration < 1 || IntlDuration > kMaxMinutes) IntlDuration = 0;
    if (CustomTime < 1 || CustomTime > kMaxCustomTime) CustomTime = 5;
}

void DialerSettings::Save() const {
    tarvex::Settings& s = tarvex::Settings::Get();
    auto integer = [&](const char* name, int value) {
        s.WriteProfileInt(kSection, QLatin1String(name), value);
    };
    auto text = [&](const char* name, const QString& value) {
        s.WriteProfileString(kSection, QLatin1String(name), value);
    };
    integer("BestRateOn", BestRateOn);
    text("UserPhoneNumber", UserPhoneNumber);
    integer("PlanTypeHome", PlanTypeHome);
    integer("MinSaving", MinSaving);
    integer("LdDuration", LdDuration);
    integer("IntlDuration", IntlDuration);
    text("DeviceName", DeviceName);
    text("Prefix", Prefix);
    text("Plan", Plan);
    integer("LogCalls", LogCalls);
    integer("ShowTips", ShowTips);
    integer("PlanListed", PlanListed);
    integer("SimulationOn", SimulationOn);
    integer("RealTimeOn", RealTimeOn);
    integer("CustomTime", CustomTime);
    s.Sync();
}

bool DialerSettings::IsReady() const {
    return !UserPhoneNumber.isEmpty() && LdDuration != 0 && IntlDuration != 0 &&
           (!DeviceName.isEmpty() || SimulationOn) && !Plan.isEmpty();
}

}  // namespace calderin
