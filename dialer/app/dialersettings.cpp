/*
 * Moves the dialer's settings between a plain struct and the shared settings store. Load fills the
 * fields from the store, then replaces unusable numbers, and Save sends back the fields that need
 * writing and ends with a sync. IsReady judges only the fields in memory, so it reflects the store
 * only after a Load. A key's name is spelled out in both Load and Save, and the two must match or
 * a saved value is not found again.
 */
#include "app/dialersettings.h"

#include "tarvexshared/settings.h"

namespace calderin {

namespace {
const QString kSection = QStringLiteral("Settings");
}

void DialerSettings::Load() {
    tarvex::Settings& s = tarvex::Settings::Get();
    // A fresh object supplies the fallbacks, so the defaults live only in the struct's
    // initialisers and reloading does not keep old field values.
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

    // Zero passes here and stays zero; only negatives are replaced.
    if (MinSaving < 0) MinSaving = 1;
    if (LdDuration < 1 || LdDuration > kMaxMinutes) LdDuration = 0;
    if (IntlDuration < 1 || IntlDuration > kMaxMinutes) IntlDuration = 0;
    if (CustomTime < 1 || CustomTime > kMaxCustomTime) CustomTime = 5;
}

void DialerSettings::Save(const DialerSettings* before) const {
    tarvex::Settings& s = tarvex::Settings::Get();
    // A value is written when this copy changed it, or when the file lacks it.
    const QString missing = QStringLiteral("\x01");
    auto wanted = [&](const char* name, bool changed) {
        // The order matters: without an earlier copy, or with a changed value, the store is not
        // looked up at all.
        return !before || changed ||
               s.GetProfileString(kSection, QLatin1String(name), missing) == missing;
    };
    auto integer = [&](const char* name, int DialerSettings::*field) {
        // The null test guards the dereference. A mended value counts as unchanged: if 1200 is
        // stored for LdDuration, it loads as 0, 0 equals 0 in the earlier copy, and 1200 stays
        // stored.
        if (wanted(name, before && before->*field != this->*field))
            s.WriteProfileInt(kSection, QLatin1String(name), this->*field);
    };
    auto text = [&](const char* name, QString DialerSettings::*field) {
        if (wanted(name, before && before->*field != this->*field))
            s.WriteProfileString(kSection, QLatin1String(name), this->*field);
    };
    integer("BestRateOn", &DialerSettings::BestRateOn);
    text("UserPhoneNumber", &DialerSettings::UserPhoneNumber);
    integer("PlanTypeHome", &DialerSettings::PlanTypeHome);
    integer("MinSaving", &DialerSettings::MinSaving);
    integer("LdDuration", &DialerSettings::LdDuration);
    integer("IntlDuration", &DialerSettings::IntlDuration);
    text("DeviceName", &DialerSettings::DeviceName);
    text("Prefix", &DialerSettings::Prefix);
    text("Plan", &DialerSettings::Plan);
    integer("LogCalls", &DialerSettings::LogCalls);
    integer("ShowTips", &DialerSettings::ShowTips);
    integer("PlanListed", &DialerSettings::PlanListed);
    integer("SimulationOn", &DialerSettings::SimulationOn);
    integer("RealTimeOn", &DialerSettings::RealTimeOn);
    integer("CustomTime", &DialerSettings::CustomTime);
    s.Sync();
}

// A duration that Load turned into 0 fails here.
bool DialerSettings::IsReady() const {
    return !UserPhoneNumber.isEmpty() && LdDuration != 0 && IntlDuration != 0 &&
           (!DeviceName.isEmpty() || SimulationOn) && !Plan.isEmpty();
}

}  // namespace calderin
