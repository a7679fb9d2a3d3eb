/*
 * Sets up a throwaway dialer for tests: the world's constructor points process-wide hooks (data
 * folder, key tones, telephony setup) at its own members, and its destructor clears them. As the
 * hooks are shared, two worlds alive at once would overwrite each other's. Settings and the call
 * file are written through the world, and windows made while it lives get its timings and device.
 */
#include "dialertestsupport.h"

#include <orbly/callimport.h>
#include <orbly/datafolder.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/calderindlg.h"
#include "telephony/dialertapihandler.h"
#include "telephony/modembackend.h"

namespace calderin {

namespace {

class FixedLister : public DeviceLister {
public:
    explicit FixedLister(QString device) : m_device(std::move(device)) {}
    // The list has one entry even when the device name is empty.
    QStringList Devices() const override { return {m_device}; }

private:
    QString m_device;
};

TelephonyTimings ShortTimings() {
    TelephonyTimings t;
    t.commandMs = 500;
    t.quietMs = 60;
    t.dialExtraMs = 400;
    t.s7UnitMs = 10;
    t.hangUpMs = 300;
    t.idleWaitMs = 1000;
    t.replyWaitMs = 2000;
    return t;
}

}  // namespace

// A fixed local time, so results don't hang on the day the tests run.
QDateTime TestNow() {
    return QDateTime(QDate(1998, 3, 4), QTime(10, 0, 0));
}

DialerTestWorld::DialerTestWorld() : timings(ShortTimings()) {
    OrblySetDataFolder(data.path());
    KeyTonePlayer::Install(&tones);
    CCalderinDlg::SetTelephonySetup([this](CDialerTapiHandler& handler) {
        handler.SetTimings(timings);
        // The factory keeps copies taken when a handler is set up: a later change to the world's
        // device or timings reaches only handlers set up after it.
        handler.SetBackendFactory([device = device, timings = timings] {
            return std::make_unique<ModemLineBackend>(std::make_shared<FixedLister>(device),
                                                      timings);
        });
    });
}

DialerTestWorld::~DialerTestWorld() {
    // The setup holds a pointer to this world, so it must not outlive it.
    CCalderinDlg::SetTelephonySetup({});
    KeyTonePlayer::Install(nullptr);
    OrblySetDataFolder(QString());
}

void DialerTestWorld::SetUser(const QString& key, const QVariant& value) {
    settings.SetUserValue(QStringLiteral("Calderin!"), key, value);
}

void DialerTestWorld::WriteReadyProfile(const QString& plan) {
    SetUser("Settings/UserPhoneNumber", "2012001234");
    SetUser("Settings/Plan", plan);
    SetUser("Settings/DeviceName", modem.Path());
    SetUser("Settings/PlanTypeHome", 1);
}

std::unique_ptr<CCalderinDlg> DialerTestWorld::MakeWindow() {
    auto window = std::make_unique<CCalderinDlg>();
    window->OnInitDialog();
    return window;
}

QString DialerTestWorld::CallFilePath() const {
    return CTarvexImport::DefaultCallFilePath();
}

// Replaces any earlier content; a failed open or a short write gives false.
bool DialerTestWorld::WriteCallFile(const QByteArray& content) const {
    QDir().mkpath(QFileInfo(CallFilePath()).absolutePath());
    QFile file(CallFilePath());
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

}  // namespace calderin
