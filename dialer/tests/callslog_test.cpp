// The calls log reads the call file on a worker: the dialog's thread only takes the rows
// as they come, in the file's order; a dialog closed before the end stops the worker.
#include <orbly/callimport.h>
#include <orbly/datafolder.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <atomic>
#include <memory>
#include <thread>

#include "app/callslogdlg.h"
#include "tarvexfakes/scriptedboxes.h"

using namespace calderin;

namespace {
constexpr int kCalls = 20000;  // more than the worker may read ahead

QString ToNumber(int i) {
    return QString::number(3105550000LL + i);
}

// A call file of `count` calls to numbers counting up, written at once.
void WriteCallFile(const QString& path, int count) {
    const QString scratch = path + ".one";
    CTarvexCallDetail call;
    call.SetTnFrom("2012001234");
    call.SetTnTo(ToNumber(0));
    call.SetUserPlan("AT&T Basic");
    call.SetTime(QDateTime(QDate(1998, 3, 4), QTime(10, 0)));
    call.SetDurationSec(95);
    call.SetAmount(1.25);
    QVERIFY(CTarvexImport().ExportCalderinCalls(call, scratch) != 0);
    QFile one(scratch);
    QVERIFY(one.open(QIODevice::ReadOnly));
    const QByteArray header = one.readLine();
    const QByteArray record = one.readLine();
    QByteArray bytes = header;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray(record).replace(ToNumber(0).toLatin1(), ToNumber(i).toLatin1());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}
}  // namespace

class CallsLogTest : public QObject {
    Q_OBJECT
private slots:
    void init() { OrblySetDataFolder(m_data.path()); }
    void cleanup() { OrblySetDataFolder(QString()); }

    void rowsComeInTheFilesOrder() {
        WriteCallFile(CTarvexImport::DefaultCallFilePath(), kCalls);
        CCallsLogDlg log;
        QSignalSpy filled(&log, &CCallsLogDlg::filled);
        log.Fill();
        // Nothing is read on the dialog's thread: the rows come with its events.
        QCOMPARE(log.Model()->rowCount(), 0);
        QVERIFY(log.IsFilling());
        QVERIFY(filled.wait(20000));
        QVERIFY(!log.IsFilling());
        const QAbstractItemModel* rows = log.List()->model();
        QCOMPARE(rows->rowCount(), kCalls);
        for (int row : {0, 2047, 2048, kCalls - 1})
            QCOMPARE(rows->index(row, 1).data().toString(), ToNumber(row));
        QCOMPARE(rows->index(kCalls - 1, 4).data().toString(), QString("01:35"));
        QCOMPARE(rows->index(0, 5).data().toString(), QString("$1.25"));
        QCOMPARE(filled.size(), 1);
    }

    // What the worker hands back is taken in by the hand-back itself, a queued call, not by
    // a timer that looks now and then: the posted calls alone bring the rows.
    void rowsComeWithTheHandBacks() {
        WriteCallFile(CTarvexImport::DefaultCallFilePath(), kCalls);
        CCallsLogDlg log;
        log.Fill();
        QDeadlineTimer deadline(20000);
        while (log.PartsWaiting() == 0 && !deadline.hasExpired()) std::this_thread::yield();
        QVERIFY(log.PartsWaiting() > 0);
        QCOMPARE(log.Model()->rowCount(), 0);
        QCoreApplication::sendPostedEvents(&log, QEvent::MetaCall);
        QVERIFY(log.Model()->rowCount() >= 2048);
        QCOMPARE(log.List()->model()->index(0, 1).data().toString(), ToNumber(0));
    }

    void closedWhileReading() {
        WriteCallFile(CTarvexImport::DefaultCallFilePath(), kCalls);
        // Closed at once, after the first rows came, and after a few parts of them.
        for (int shown : {0, 1, 3 * 2048}) {
            auto log = std::make_unique<CCallsLogDlg>();
            log->Fill();
            QVERIFY(QTest::qWaitFor([&] { return log->Model()->rowCount() >= shown; }, 20000));
            log.reset();  // the worker waits for room, or reads: it ends either way
        }
    }

    void unreadableFileSaysSoOnce() {
        QFile file(CTarvexImport::DefaultCallFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello world\nmore\n");
        file.close();
        tarvex::ScriptedBoxes boxes;
        boxes.Expect("The file is not a call file of Calderin!.", tarvex::IDOK);
        CCallsLogDlg log;
        QSignalSpy filled(&log, &CCallsLogDlg::filled);
        log.Fill();
        QCOMPARE(filled.size(), 1);
        QVERIFY(!log.IsFilling());
        QCOMPARE(log.Model()->rowCount(), 0);
        QVERIFY2(boxes.Done(), qPrintable(boxes.Report()));
        QCOMPARE(boxes.History().last().title, QString("Error"));
    }

    // The dialog closes while its worker waits for room (every part it may read ahead is
    // read and none taken, as no event runs): the stop request wakes it and the close
    // returns. Run under ThreadSanitizer with the threaded tests.
    void closedWhileTheWorkerWaitsForRoom() {
        WriteCallFile(CTarvexImport::DefaultCallFilePath(), kCalls);
        for (int round = 0; round < 20; ++round) {
            auto log = std::make_unique<CCallsLogDlg>();
            log->Fill();
            // No event runs here, so nothing is taken: the room fills and the worker waits.
            QDeadlineTimer deadline(20000);
            while (log->PartsWaiting() < CCallsLogDlg::kPartsWaiting && !deadline.hasExpired())
                std::this_thread::yield();
            QCOMPARE(log->PartsWaiting(), CCallsLogDlg::kPartsWaiting);
            QVERIFY(log->IsFilling());
            log.reset();
        }
    }

    // A stop request ends a read at the next chunk of the file, also inside a damaged line
    // longer than any record (a file of one long line would hold the close until its end).
    void stopEndsAReadInsideALongLine() {
        const QString path = CTarvexImport::DefaultCallFilePath();
        WriteCallFile(path, 1);
        QFile one(path);
        QVERIFY(one.open(QIODevice::ReadOnly));
        const QByteArray header = one.readLine();
        const QByteArray record = one.readLine();
        one.close();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(header);
        file.write(QByteArray(3 * 1024 * 1024, 'x') + "\n");  // three chunks of one line
        file.write(record);
        file.close();

        CCalderinCallReader reader;
        QCOMPARE(reader.Open(), 0);
        std::atomic<bool> stop{true};
        CTarvexCallDetailHandler calls;
        QCOMPARE(reader.Read(calls, 10, &stop), 0);  // not through the long line
        QCOMPARE(calls.GetSize(), 0);
        stop.store(false);
        QCOMPARE(reader.Read(calls, 10, &stop), 1);  // the record after it, once asked on
        QCOMPARE(calls[0].GetTnTo(), ToNumber(0));
        QCOMPARE(reader.Read(calls, 10, &stop), 0);

        // The calls log closed while it reads such a file ends its worker.
        auto log = std::make_unique<CCallsLogDlg>();
        log->Fill();
        log.reset();
    }

private:
    QTemporaryDir m_data;
};

QTEST_MAIN(CallsLogTest)
#include "callslog_test.moc"
