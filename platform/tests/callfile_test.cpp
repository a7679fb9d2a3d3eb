// The dialer's call file: export, import, damage and two programs at once.
#include <fcntl.h>
#include <orbly/callimport.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "testsupport.h"

namespace {

using CallFileTest = DataFolderTest;

const QString kFile = QStringLiteral("Calderin.calls");

CTarvexCallDetail DialerCall(const QString& to, unsigned seconds) {
    CTarvexCallDetail c = MakeCall(QString(), to, Local(1998, 3, 8, 1, 59, 30), seconds);
    c.SetAmount(1.37);
    c.SetUserPlan(QStringLiteral("One Rate\tPlus \"x\""));
    return c;
}

TEST_F(CallFileTest, SourcesAndTheirDefaultFile) {
    CTarvexImport import;
    QStringList names;
    EXPECT_EQ(import.GetImportFromTypeList(names), 1);
    EXPECT_EQ(names, QStringList{QStringLiteral("Calderin!")});
    EXPECT_NE(import.HasSingleFile(QStringLiteral("Calderin!")), 0);
    EXPECT_EQ(import.HasSingleFile(QStringLiteral("Other")), 0);
    const QString joined =
        import.GetDefaultPath(names[0]) + QLatin1Char('/') + import.GetDefaultFile(names[0]);
    EXPECT_EQ(joined, Path(kFile));
    EXPECT_TRUE(import.GetDefaultFile(names[0]).endsWith(QLatin1Char('.') +
                                                         import.GetDefaultExt(names[0])));
}

TEST_F(CallFileTest, RecordedCallsComeBackInOrderWithTheirSuccessConventions) {
    CTarvexImport import;
    CTarvexCallDetailHandler calls;
    calls.Add(DialerCall(QStringLiteral("stale"), 1));
    // Nothing recorded yet: the calls log gets success and no rows, the import a code.
    EXPECT_EQ(import.ImportCalderinCalls(calls, nullptr), 0);
    EXPECT_EQ(calls.GetSize(), 0);
    EXPECT_EQ(import.ImportCalls(calls, QStringLiteral("Calderin!")), CTarvexImport::ErrNoFile);
    EXPECT_EQ(import.ImportCalls(calls, QStringLiteral("Other")), CTarvexImport::ErrUnknownSource);

    const CTarvexCallDetail first = DialerCall(QStringLiteral("3105550123"), 65);
    CTarvexCallDetail second = DialerCall(QStringLiteral("France"), 3725);
    second.SetCallType(CallInternational);
    second.SetCountry(QStringLiteral("France"));
    EXPECT_NE(import.ExportCalderinCalls(first, nullptr), 0);
    EXPECT_NE(import.ExportCalderinCalls(second), 0);

    EXPECT_EQ(import.ImportCalderinCalls(calls, nullptr), 0);
    EXPECT_EQ(calls, Calls({first, second}));
    CTarvexCallDetailHandler appended = Calls({first});
    EXPECT_EQ(import.ImportCalls(appended, QStringLiteral("Calderin!"), QString()), 2);
    EXPECT_EQ(appended, Calls({first, first, second}));
}

// Read a part at a time, the calls come as a whole read gives them, a garbage line and a
// record cut short left out alike.
TEST_F(CallFileTest, ReadInPartsAsAWhole) {
    CTarvexImport import;
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(import.ExportCalderinCalls(DialerCall(QString::number(3105550100 + i), 60 + i)),
                  0);
    WriteBytes(kFile, ReadBytes(kFile) + QByteArrayLiteral("#!garbage\n{\"from\":\"2125"));
    CTarvexCallDetailHandler whole;
    ASSERT_EQ(import.ImportCalderinCalls(whole), 0);
    ASSERT_EQ(whole.GetSize(), 5);
    for (int most : {1, 2, 5, 100}) {
        SCOPED_TRACE(most);
        CCalderinCallReader reader;
        ASSERT_EQ(reader.Open(), 0);
        CTarvexCallDetailHandler parts;
        int read = 0, reads = 0;
        while ((read = reader.Read(parts, most)) > 0) {
            EXPECT_LE(read, most);
            ++reads;
        }
        EXPECT_EQ(read, 0);
        EXPECT_EQ(parts, whole);
        EXPECT_EQ(reads, (5 + most - 1) / most);
    }
    ASSERT_TRUE(QFile::remove(Path(kFile)));
    EXPECT_EQ(CCalderinCallReader().Open(), CTarvexImport::ErrNoFile);
}

// A file of several chunks, its records crossing their borders: the import tells how far
// through the file it has come after each step of calls, in bytes of the file's size,
// the whole file once. A stop request ends it after the step it was made in.
TEST_F(CallFileTest, TheImportTellsHowFarThroughTheFileItHasCome) {
    CTarvexImport import;
    CTarvexCallDetail call = DialerCall(QStringLiteral("3105550123"), 65);
    call.SetUserPlan(QString(1000, QLatin1Char('p')));
    ASSERT_NE(import.ExportCalderinCalls(call), 0);
    const QByteArray written = ReadBytes(kFile);
    const qint64 header = written.indexOf('\n') + 1;
    const qint64 record = written.size() - header;
    constexpr qint64 kRecords = 3000;
    WriteBytes(kFile, written + written.mid(header).repeated(kRecords - 1));
    const qint64 size = header + kRecords * record;
    ASSERT_GT(size, 3 * 1024 * 1024);
    QList<std::pair<qint64, qint64>> told;
    const auto tell = [&told](qint64 done, qint64 total) { told.append({done, total}); };
    CTarvexCallDetailHandler calls;
    ASSERT_EQ(
        import.ImportCalls(calls, QStringLiteral("Calderin!"), QString(), nullptr, nullptr, tell),
        kRecords);
    const qint64 step = kCallProgressStep;
    const QList<std::pair<qint64, qint64>> expected = {
        {header + step * record, size}, {header + 2 * step * record, size}, {size, size}};
    EXPECT_EQ(told, expected);

    // Stopped after the first step: nothing more is read or told.
    std::atomic<bool> stop{false};
    told.clear();
    calls.RemoveAll();
    EXPECT_EQ(import.ImportCalls(calls, QStringLiteral("Calderin!"), QString(), nullptr, &stop,
                                 [&](qint64 done, qint64 total) {
                                     tell(done, total);
                                     stop.store(true);
                                 }),
              step);
    EXPECT_EQ(told, expected.mid(0, 1));
}

TEST_F(CallFileTest, DamagedFilesAndRecords) {
    CTarvexImport import;
    const QByteArray header = QByteArrayLiteral("CALDERIN-CALLS 1\n");
    const struct {
        const char* what;
        QByteArray bytes;
        int importResult;    // of ImportCalderinCalls
        int recordsBefore;   // calls read before the export
        bool exportAllowed;  // the export appends (and is then read back)
    } cases[] = {
        {"empty file", QByteArray(), 0, 0, true},
        {"header cut short", QByteArrayLiteral("CALDERIN-CA"), 0, 0, true},
        {"header without line end", QByteArrayLiteral("CALDERIN-CALLS 1"), 0, 0, true},
        {"record cut short", header + QByteArrayLiteral("{\"from\":\"2125"), 0, 0, true},
        {"garbage line", header + QByteArrayLiteral("#!garbage\n"), 0, 0, true},
        {"newer format", QByteArrayLiteral("CALDERIN-CALLS 2\n{}\n"), CTarvexImport::ErrNewerFormat,
         0, false},
        {"not a call file", QByteArrayLiteral("hello world\nmore\n"), CTarvexImport::ErrNotCallFile,
         0, false},
        {"short foreign file", QByteArrayLiteral("hi"), CTarvexImport::ErrNotCallFile, 0, false},
        {"blanks after the version", "CALDERIN-CALLS 1" + QByteArray(200, ' ') + "\r\n", 0, 0,
         true},
        {"more after the version", "CALDERIN-CALLS 1" + QByteArray(60, ' ') + "x\n",
         CTarvexImport::ErrNotCallFile, 0, false},
        {"header line too long", "CALDERIN-CALLS 1" + QByteArray(300, ' ') + "\n",
         CTarvexImport::ErrNotCallFile, 0, false},
        {"version beyond an int", QByteArrayLiteral("CALDERIN-CALLS 99999999999\n"),
         CTarvexImport::ErrNewerFormat, 0, false},
        {"version 0", QByteArrayLiteral("CALDERIN-CALLS 000\n"), CTarvexImport::ErrNotCallFile, 0,
         false},
        {"signed version", QByteArrayLiteral("CALDERIN-CALLS -1\n"), CTarvexImport::ErrNotCallFile,
         0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(kFile, c.bytes);
        CTarvexCallDetailHandler calls;
        EXPECT_EQ(import.ImportCalderinCalls(calls), c.importResult);
        EXPECT_EQ(calls.GetSize(), c.recordsBefore);
        const CTarvexCallDetail call = DialerCall(QStringLiteral("2015550199"), 42);
        EXPECT_EQ(import.ExportCalderinCalls(call) != 0, c.exportAllowed);
        if (c.exportAllowed) {
            EXPECT_EQ(import.ImportCalderinCalls(calls), 0);
            EXPECT_EQ(calls, Calls({call}));
        } else {
            EXPECT_EQ(ReadBytes(kFile), c.bytes);  // left alone
        }
    }
}

// Whole records that hold no call (damaged, or longer than any record) are counted, so
// that the import can say so; a blank line is none, and a last line cut short is not
// counted (it may still be being written).
TEST_F(CallFileTest, RecordsThatCannotBeReadAreCounted) {
    CTarvexImport import;
    const CTarvexCallDetail first = DialerCall(QStringLiteral("2015550199"), 42);
    const CTarvexCallDetail second = DialerCall(QStringLiteral("2015550100"), 43);
    ASSERT_NE(import.ExportCalderinCalls(first), 0);
    WriteBytes(kFile, ReadBytes(kFile) + "#!garbage\n\n" + QByteArray(70 * 1024, 'x') + "\n");
    ASSERT_NE(import.ExportCalderinCalls(second), 0);
    WriteBytes(kFile, ReadBytes(kFile) + "{\"from\":\"2125");
    CTarvexCallDetailHandler calls;
    int unreadable = -1;
    EXPECT_EQ(
        import.ImportCalls(calls, CTarvexImport::CalderinSourceName(), QString(), &unreadable), 2);
    EXPECT_EQ(calls, Calls({first, second}));
    EXPECT_EQ(unreadable, 2);
}

// What stands in the call file's place is refused at once, never read or written into.
// Anything but a regular file is refused; a regular file of any size is read record by
// record (a gigabyte without a record reads as no call, without being held in memory).
TEST_F(CallFileTest, AFolderAPipeOrADeviceIsRefusedAHugeFileRead) {
    CTarvexImport import;
    const QString path = Path(kFile);
    const struct {
        const char* what;
        std::function<bool()> make;
        int result;
    } cases[] = {
        {"folder", [&] { return QDir().mkpath(path + QStringLiteral("/inside")); },
         CTarvexImport::ErrNotAFile},
        {"pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         CTarvexImport::ErrNotAFile},
        {"link to /dev/zero", [&] { return QFile::link(QStringLiteral("/dev/zero"), path); },
         CTarvexImport::ErrNotAFile},
        {"1 GB file",
         [&] {
             QFile f(path);
             return f.open(QIODevice::WriteOnly) && f.write("CALDERIN-CALLS 1\n") > 0 &&
                    f.resize(1024LL * 1024 * 1024);  // sparse
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        CTarvexCallDetailHandler calls;
        EXPECT_EQ(import.ImportCalderinCalls(calls), c.result);
        EXPECT_EQ(import.ImportCalls(calls, QStringLiteral("Calderin!")), c.result);
        if (c.result == CTarvexImport::ErrNotAFile) {
            EXPECT_EQ(import.ExportCalderinCalls(DialerCall(QStringLiteral("2015550199"), 42)), 0);
        }
        const QFileInfo info(path);
        if (info.isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

TEST_F(CallFileTest, EveryErrorCodeHasItsOwnText) {
    CTarvexImport import;
    QSet<QString> texts;
    for (int code : std::initializer_list<int>{
             CTarvexImport::ErrUnknownSource, CTarvexImport::ErrNoFile, CTarvexImport::ErrOpen,
             CTarvexImport::ErrLock, CTarvexImport::ErrRead, CTarvexImport::ErrNotCallFile,
             CTarvexImport::ErrNewerFormat, CTarvexImport::ErrNotAFile, CTarvexImport::ErrTooLarge,
             -99}) {
        const QString text = import.GetErrorMessage(code);
        EXPECT_FALSE(text.isEmpty()) << code;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 10);
}

// Sets how long the call file's lock is tried for, while it lives.
class ScopedLockWait {
public:
    explicit ScopedLockWait(int milliseconds) : m_old(CTarvexImport::LockWait()) {
        CTarvexImport::SetLockWait(milliseconds);
    }
    ~ScopedLockWait() { CTarvexImport::SetLockWait(m_old); }

private:
    int m_old;
};

TEST_F(CallFileTest, AFileLockedByAnotherProgramIsGivenUpAfterAShortWait) {
    CTarvexImport import;
    const CTarvexCallDetail first = DialerCall(QStringLiteral("3105550123"), 65);
    ASSERT_NE(import.ExportCalderinCalls(first), 0);
    const ScopedLockWait shortWait(200);
    // Another program's descriptor: its lock stands against this process's own ones.
    const int other = ::open(QFile::encodeName(Path(kFile)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // Runs a call on another thread; should it wait without limit, the lock is let go so
    // that the test fails instead of hanging.
    const auto bounded = [other](auto call) {
        auto result = std::async(std::launch::async, call);
        if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ::flock(other, LOCK_UN);
            ADD_FAILURE() << "waited for the lock without limit";
        }
        return result.get();
    };
    const struct {
        const char* what;
        int lock;
        int importResult;
    } cases[] = {
        {"exclusive lock", LOCK_EX, CTarvexImport::ErrLock},
        {"shared lock", LOCK_SH, 0},  // readers share it, the dialer cannot append
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::flock(other, c.lock | LOCK_NB), 0);
        const CTarvexCallDetail call = DialerCall(QStringLiteral("2015550199"), 42);
        EXPECT_EQ(bounded([&] { return import.ExportCalderinCalls(call); }), 0);
        CTarvexCallDetailHandler calls = Calls({call});
        EXPECT_EQ(bounded([&] { return import.ImportCalderinCalls(calls); }), c.importResult);
        EXPECT_EQ(calls, c.importResult == 0 ? Calls({first}) : Calls({call}));
        CTarvexCallDetailHandler appended = Calls({call});
        EXPECT_EQ(
            bounded([&] { return import.ImportCalls(appended, QStringLiteral("Calderin!")); }),
            c.importResult == 0 ? 1 : c.importResult);
        EXPECT_EQ(appended, c.importResult == 0 ? Calls({call, first}) : Calls({call}));
        ::flock(other, LOCK_UN);
    }
    ::close(other);
    // Let go, the file takes records again.
    const CTarvexCallDetail last = DialerCall(QStringLiteral("7135550100"), 7);
    EXPECT_NE(import.ExportCalderinCalls(last), 0);
    CTarvexCallDetailHandler calls;
    EXPECT_EQ(import.ImportCalderinCalls(calls), 0);
    EXPECT_EQ(calls, Calls({first, last}));
}

TEST_F(CallFileTest, TwoProgramsWritingAndOneReadingAtOnceLoseNothing) {
    const QString file = Path(kFile);
    const int perWriter = 300;
    QProcess writerA, writerB, reader;
    writerA.start(QStringLiteral(ORBLY_CALLFILE_HELPER),
                  {QStringLiteral("write"), file, QString::number(perWriter), "A"});
    writerB.start(QStringLiteral(ORBLY_CALLFILE_HELPER),
                  {QStringLiteral("write"), file, QString::number(perWriter), "B"});
    reader.start(QStringLiteral(ORBLY_CALLFILE_HELPER),
                 {QStringLiteral("read"), file, QStringLiteral("400")});
    // This process reads at the same time, from another thread.
    bool readsOk = true;
    std::thread ownReader([&] {
        CTarvexImport import;
        for (int r = 0; r < 200; ++r) {
            CTarvexCallDetailHandler calls;
            const int result = import.ImportCalderinCalls(calls, file);
            for (const auto& c : calls.Calls()) readsOk = readsOk && c.GetUserPlan().size() == 200;
            readsOk = readsOk && result == 0;
        }
    });
    for (QProcess* p : {&writerA, &writerB, &reader}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
    }
    ownReader.join();
    EXPECT_TRUE(readsOk);

    CTarvexImport import;
    CTarvexCallDetailHandler calls;
    ASSERT_EQ(import.ImportCalderinCalls(calls, file), 0);
    ASSERT_EQ(calls.GetSize(), 2 * perWriter);
    QSet<QString> seen;
    for (const auto& c : calls.Calls()) seen.insert(c.GetTnTo());
    EXPECT_EQ(seen.size(), 2 * perWriter);
    for (int k = 0; k < perWriter; ++k)
        EXPECT_TRUE(seen.contains(QStringLiteral("A-%1").arg(k)) &&
                    seen.contains(QStringLiteral("B-%1").arg(k)))
            << k;
}

}  // namespace
