// What the dialer's window tests share: a temporary profile and call file, a
// clock standing in 1998, scripted boxes, a silent key-tone player, and the
// scripted pseudo-terminal modem as the only line.
#pragma once

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "scriptedmodem.h"
#include "tarvexfakes/fakeservices.h"
#include "tarvexfakes/scriptedboxes.h"
#include "tarvexfakes/temporarysettings.h"
#include "telephony/telephonyservices.h"
#include "widgets/keytones.h"

namespace calderin {

class CCalderinDlg;

// Wednesday 4 March 1998, 10:00 (a weekday daytime call).
QDateTime TestNow();

class DialerTestWorld {
public:
    DialerTestWorld();
    ~DialerTestWorld();

    // A profile that is ready to dial from 201 200 1234 under plan, on the test modem.
    void WriteReadyProfile(const QString& plan = QStringLiteral("AT&T Basic"));
    void SetUser(const QString& key, const QVariant& value);
    // A window on the world, initialised.
    std::unique_ptr<CCalderinDlg> MakeWindow();
    QString CallFilePath() const;
    // The call file holds content (true when it was written).
    bool WriteCallFile(const QByteArray& content) const;

    // The line the window finds: the test modem, or a path that never exists.
    void UnplugModem() { device = QStringLiteral("/nonexistent/modem"); }

    tarvex::TemporarySettings settings;
    QTemporaryDir data;
    tarvex::FixedClock clock{TestNow()};
    tarvex::ScriptedBoxes boxes;
    tarvex::RecordingLauncher launcher;
    SilentTonePlayer tones;
    ScriptedModem modem;
    QString device = modem.Path();
    // The line's time limits, short; a test may lengthen one before MakeWindow.
    TelephonyTimings timings;
};

}  // namespace calderin
