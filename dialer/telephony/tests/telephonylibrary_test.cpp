/*
 * Pins the rules that keep the dialer usable without a telephony back end, and the pure steps
 * around dialling. The library is built with a loader callback, and the load counts show that one
 * load serves later calls, whether or not it yields a back end. The other tests check that
 * unwanted modem characters are stripped from a dial string, and which device list wins when
 * several sources offer one.
 */
#include "telephony/telephonylibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "telephony/telephonyservices.h"

namespace {

// A back end that offers only lineShutdown.
class ShutdownOnly : public LineBackend {
public:
    LONG lineShutdown(HLINEAPP) override { return 0; }
};

}  // namespace

TEST(TelephonyLibrary, WithoutBackEndEveryEntryPointIsUnavailableAndLoadingIsTriedOnce) {
    int loads = 0;
    TelephonyLibrary lib([&] {
        ++loads;
        return std::unique_ptr<LineBackend>();
    });
    HLINEAPP app = 0;
    quint32 devices = 0;
    EXPECT_EQ(lib.lineInitialize(&app, nullptr, "Vomara!", &devices), LINEERR_OPERATIONUNAVAIL);
    EXPECT_EQ(lib.lineClose(1), LINEERR_OPERATIONUNAVAIL);
    EXPECT_EQ(lib.lineShutdown(1), LINEERR_OPERATIONUNAVAIL);
    EXPECT_EQ(lib.lineDrop(1), LINEERR_OPERATIONUNAVAIL);
    // Four calls cost one load: a null result is remembered too, not retried.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(LINEERR_OPERATIONUNAVAIL, static_cast<LONG>(0x80000049));
}

TEST(TelephonyLibrary, MissingOperationIsUnavailableOthersForward) {
    int loads = 0;
    TelephonyLibrary lib([&] {
        ++loads;
        return std::unique_ptr<LineBackend>(new ShutdownOnly());
    });
    // Asked twice, because a missing operation must not trigger another load.
    EXPECT_EQ(lib.lineClose(1), LINEERR_OPERATIONUNAVAIL);
    EXPECT_EQ(lib.lineClose(1), LINEERR_OPERATIONUNAVAIL);
    EXPECT_EQ(lib.lineShutdown(1), 0);
    EXPECT_EQ(loads, 1);
}

TEST(TelephonyServices, DialStringCleaning) {
    // "S=" takes the digit after it along, so "S=25551234" loses "S=2". In "ATS0=1" no "=" follows
    // the S directly, so only S and "=" go and both digits stay.
    const std::pair<const char*, const char*> cases[] = {
        {"(212) 555 - 1234", "2125551234"},
        {"9,15551234", "9,15551234"},
        {"9;5551234", "95551234"},  // return to command mode
        {"9!5551234", "95551234"},  // hook flash
        {"R5551234", "5551234"},    // reverse mode
        {"S=25551234", "5551234"},  // stored number
        {"s=1", ""},
        {"*70W1234?56@7$8#", "*70W1234?56@7$8#"},
        {"T9wP1", "T9wP1"},
        {"555\rATS0=1", "555AT01"},  // nothing can end the dial command
        {"", ""},
    };
    for (const auto& [raw, clean] : cases)
        EXPECT_EQ(CleanDialString(QString::fromLatin1(raw)), QString::fromLatin1(clean)) << raw;
}

TEST(TelephonyServices, DeviceListPrefersSettingThenEnvironmentThenStableNames) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("serial/by-id"));
    for (const char* name : {"ttyACM0", "ttyACM1", "ttyUSB0", "ttyS0"}) {
        QFile f(root.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString byId = root.filePath("serial/by-id/usb-Voice_Modem-if00");
    ASSERT_TRUE(QFile::link(root.filePath("ttyACM1"), byId));

    ::unsetenv("CALDERIN_MODEMS");
    // ttyACM1 appears once, under its link name, and ttyS0 is left out.
    EXPECT_EQ(DefaultDeviceLister({}, root.path()).Devices(),
              (QStringList{byId, root.filePath("ttyACM0"), root.filePath("ttyUSB0")}));
    ::setenv("CALDERIN_MODEMS", "/dev/ttyS1:/dev/ttyS2", 1);
    EXPECT_EQ(DefaultDeviceLister({}, root.path()).Devices(),
              (QStringList{"/dev/ttyS1", "/dev/ttyS2"}));
    // The variable is still set here, so this shows the setting outranking it.
    EXPECT_EQ(DefaultDeviceLister({"/dev/ttyS9"}, root.path()).Devices(),
              QStringList{"/dev/ttyS9"});
    ::unsetenv("CALDERIN_MODEMS");
}
