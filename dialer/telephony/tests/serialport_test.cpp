/*
 * These tests run SerialPort against the slave side of a scripted modem's pseudo-terminal, or
 * against paths that are no terminal at all. They cover the results of Open, the lock between two
 * users of one device, the terminal settings read back through the port's own descriptor, and the
 * traffic up to the loss of the device. Whatever arrives through the event loop is awaited with
 * RunUntil; the other checks follow directly on the call.
 */
#include "telephony/serialport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "scriptedmodem.h"

TEST(SerialPort, RefusesWhatIsNotAUsableTerminal) {
    QTemporaryDir dir;
    const QString plainFile = dir.filePath("not-a-tty");
    QFile f(plainFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Case {
        QString path;
        SerialPort::OpenResult expected;
    };
    // One path opens but is a device other than a terminal, one is an ordinary file, and one does
    // not exist; only the last counts as not found.
    const Case cases[] = {
        {"/dev/null", SerialPort::OpenResult::NotTty},
        {plainFile, SerialPort::OpenResult::NotTty},
        {dir.filePath("missing"), SerialPort::OpenResult::NotFound},
    };
    for (const Case& c : cases) {
        SerialPort port;
        EXPECT_EQ(port.Open(c.path), c.expected) << c.path.toStdString();
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST(SerialPort, ExclusiveLockReportsPortInUse) {
    ScriptedModem modem;
    SerialPort first;
    ASSERT_EQ(first.Open(modem.Path()), SerialPort::OpenResult::Ok);
    SerialPort second;
    EXPECT_EQ(second.Open(modem.Path()), SerialPort::OpenResult::Locked);
    // The same object that was just refused must succeed now: a failed Open leaves it usable, and
    // Close gives up the lock.
    first.Close();
    EXPECT_EQ(second.Open(modem.Path()), SerialPort::OpenResult::Ok);
    second.Close();

    // Another program holding the lock.
    const int other = ::open(modem.Path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    // A flock belongs to the opening of the file, not to the process, so this second descriptor
    // conflicts with the port as another program's would. LOCK_NB makes a leftover lock fail the
    // test instead of hanging it.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(second.Open(modem.Path()), SerialPort::OpenResult::Locked);
    ::close(other);
}

TEST(SerialPort, RawEightBitsWithHangUpOnCloseAndDtrGuarded) {
    ScriptedModem modem;
    SerialPort port;
    ASSERT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
    termios tio{};
    ASSERT_EQ(::tcgetattr(port.Handle(), &tio), 0);
    EXPECT_TRUE(tio.c_cflag & HUPCL);
    EXPECT_TRUE(tio.c_cflag & CLOCAL);
    // The character size is a field of several bits, so it is masked and compared as a whole;
    // testing CS8 as a flag would not prove the exact value.
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(tio.c_cflag & (PARENB | CSTOPB));
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
    // IXON would swallow the flow control characters, and ICRNL would turn the carriage returns of
    // the modem's lines into newlines.
    EXPECT_FALSE(tio.c_iflag & (IXON | ICRNL));
    EXPECT_FALSE(tio.c_oflag & OPOST);
    // A pseudo-terminal has no modem control lines: refused, not fatal.
    EXPECT_FALSE(port.SetDtr(false));
    EXPECT_TRUE(port.IsOpen());
}

TEST(SerialPort, CarriesBytesAndNoticesAVanishedDevice) {
    ScriptedModem modem;
    SerialPort port;
    ASSERT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
    QByteArray received;
    QObject::connect(&port, &SerialPort::DataReceived, [&](const QByteArray& b) { received += b; });
    QSignalSpy vanished(&port, &SerialPort::Vanished);
    EXPECT_TRUE(port.Write("AT\r"));
    // The modem echoes the command before its default answer, so the bytes are searched for OK
    // rather than compared whole.
    EXPECT_TRUE(RunUntil([&] { return received.contains("OK"); }));
    EXPECT_EQ(modem.Commands(), QStringList{"AT"});

    modem.Vanish();
    // The port still holds its end open and learns of the loss only from the event loop.
    EXPECT_TRUE(RunUntil([&] { return vanished.count() == 1; }));
    EXPECT_TRUE(port.HasVanished());
    EXPECT_FALSE(port.Write("AT\r"));
    RunFor(50);  // no endless readiness of a hung-up descriptor
    EXPECT_EQ(vanished.count(), 1);
}
