// Starting the dialer (fake executables), the updater and the browser (recorded).
#include <signal.h>

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QToolTip>
#include <QtTest>

#include "longworknotice.h"
#include "tarvexfakes/fakeservices.h"
#include "tarvexfakes/processsignals.h"
#include "tarvexshared/installation.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;

namespace {
// A fake dialer in dir: a shell script with body.
QString WriteDialer(QTemporaryDir& dir, const QByteArray& body) {
    const QString path = dir.filePath("Calderin!");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body + "\n");
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
const QString kWeb = QStringLiteral("https://www.halvorix.example");

// Runs the fake dialer of dir (its script started in dir) from the frame, once its trap of
// the termination signal is set (`ignored`: an ignored signal, which its sleep inherits).
QProcess* StartDialer(AppFixture& app, QTemporaryDir& dir, const QByteArray& script, bool ignored) {
    WriteDialer(dir, "cd \"" + dir.path().toUtf8() + "\"\n" + script);
    app.settings.SetMachineString("", "Calderin!", dir.path());
    app.Frame().OnCommand(ID_RUN_DIALER);
    QProcess* dialer = app.Frame().GetDialerProcess();
    if (!dialer || !dialer->waitForStarted()) return nullptr;
    const bool trapped = QTest::qWaitFor(
        [&] {
            return ignored ? tarvex::ProcessIgnoresSignal(dialer->processId(), SIGTERM)
                           : tarvex::ProcessCatchesSignal(dialer->processId(), SIGTERM);
        },
        20000);
    return trapped ? dialer : nullptr;
}
}  // namespace

class LaunchTest : public QObject {
    Q_OBJECT
private slots:
    void dialerKeptAndEndedAtExit();
    void dialerCopyThatExitedIsReplaced();
    void dialerEndedWithTheFrame_data();
    void dialerEndedWithTheFrame();
    void closeWaitsForTheDialerWithoutHoldingTheWindow();
    void dialerMissingOrBroken_data();
    void dialerMissingOrBroken();
    void updaterAndBrowser_data();
    void updaterAndBrowser();
    void webCommandsNeedAnAddress_data();
    void webCommandsNeedAnAddress();
    void disabledCommandsSayWhyToTheKeyboard();
};

void LaunchTest::dialerKeptAndEndedAtExit() {
    QTemporaryDir dir;
    WriteDialer(dir, "exec sleep 30");
    AppFixture app;
    app.settings.SetMachineString("", "Calderin!", dir.path());  // no trailing "/"
    CMainFrame& frame = app.Frame();
    frame.OnCommand(ID_RUN_DIALER);
    QProcess* first = frame.GetDialerProcess();
    QVERIFY(first);
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(first->program(), dir.filePath("Calderin!"));
    const qint64 firstPid = first->processId();
    frame.OnCommand(ID_RUN_DIALER);  // the first copy still runs: it stays the one kept
    QCOMPARE(frame.GetDialerProcess()->processId(), firstPid);
    QCOMPARE(frame.findChildren<QProcess*>().size(), 2);
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);  // no switch
    app.Close();                                              // every copy ended with the frame
    QVERIFY(::kill(pid_t(firstPid), 0) != 0);                 // gone
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void LaunchTest::dialerCopyThatExitedIsReplaced() {
    QTemporaryDir dir;
    WriteDialer(dir, "exit 0");
    AppFixture app;
    app.settings.SetMachineString("", "Tarvex!Ovra", dir.path() + "/");  // the fallback
    CMainFrame& frame = app.Frame();
    frame.OnCommand(ID_RUN_DIALER);
    QProcess* first = frame.GetDialerProcess();
    QVERIFY(first);
    QVERIFY(first->waitForFinished(20000));
    frame.OnCommand(ID_RUN_DIALER);
    QVERIFY(frame.GetDialerProcess() != first);  // "running" is the process state
}

// The frame asks the dialer to end (it records and hangs up its call, and a modem may take
// its 5 s to answer the hang-up), waits 10 s for it, then kills it.
void LaunchTest::dialerEndedWithTheFrame_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("killed");
    QTest::newRow("ignores the signal") << QByteArray("trap '' TERM\nexec sleep 30") << true;
    QTest::newRow("takes 3.5 s to end")
        << QByteArray("trap 'sleep 3.5; echo > ended; exit 0' TERM\nwhile :; do sleep 0.05; done")
        << false;
}

void LaunchTest::dialerEndedWithTheFrame() {
    QFETCH(QByteArray, script);
    QFETCH(bool, killed);
    QTemporaryDir dir;
    AppFixture app;
    CMainFrame& frame = app.Frame();
    QProcess* dialer = StartDialer(app, dir, script, killed);
    QVERIFY(dialer);
    QSignalSpy finished(dialer, &QProcess::finished);
    QElapsedTimer timer;
    timer.start();
    frame.EndDialer();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.value(0).value(1).value<QProcess::ExitStatus>(),
             killed ? QProcess::CrashExit : QProcess::NormalExit);
    if (killed)
        QVERIFY(timer.elapsed() >= 9900);  // given 10 s, then killed
    else
        QVERIFY(QFile::exists(dir.filePath("ended")));
    QVERIFY(!frame.GetDialerProcess());
}

// Closed while the dialer hangs up a call (a slow modem): the frame stays, saying what it
// waits for, and its thread goes on; once the dialer has recorded its call and ended, the
// frame closes.
void LaunchTest::closeWaitsForTheDialerWithoutHoldingTheWindow() {
    FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    QTemporaryDir dir;
    AppFixture app;
    CMainFrame& frame = app.Frame();
    QProcess* dialer = StartDialer(app, dir,
                                   "trap 'while [ ! -e hungup ]; do sleep 0.05; done; echo > "
                                   "recorded; exit 0' TERM\nwhile :; do sleep 0.05; done",
                                   false);
    QVERIFY(dialer);
    QSignalSpy finished(dialer, &QProcess::finished);
    frame.close();
    QVERIFY(frame.isVisible());
    QVERIFY(frame.IsWaitingForDialer());
    clock.Set(clock.Now().addSecs(1));
    QTRY_VERIFY_WITH_TIMEOUT(frame.GetLongWorkNotice(), 20000);
    QCOMPARE(frame.GetLongWorkNotice()->Text(), QString("Waiting for the dialer to hang up..."));
    frame.close();  // once more while it waits: nothing new
    QVERIFY(frame.isVisible());
    QFile hungUp(dir.filePath("hungup"));
    QVERIFY(hungUp.open(QIODevice::WriteOnly));
    hungUp.close();
    QTRY_VERIFY_WITH_TIMEOUT(!frame.isVisible(), 20000);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.value(0).value(1).value<QProcess::ExitStatus>(), QProcess::NormalExit);
    QVERIFY(QFile::exists(dir.filePath("recorded")));
    QVERIFY(!frame.IsWorkingLong());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void LaunchTest::dialerMissingOrBroken_data() {
    QTest::addColumn<QByteArray>("script");  // empty: no file
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << "Calderin! could not be located";
    QTest::newRow("not executable")
        << QByteArray("-") << "An error accured while trying to run Calderin!";
}

void LaunchTest::dialerMissingOrBroken() {
    QFETCH(QByteArray, script);
    QFETCH(QString, message);
    QTemporaryDir dir;
    if (!script.isEmpty()) {
        QFile file(dir.filePath("Calderin!"));
        file.open(QIODevice::WriteOnly);
        file.write("not a program");
    }
    AppFixture app;
    app.settings.SetMachineString("", "Calderin!", dir.path());
    CMainFrame& frame = app.Frame();
    app.boxes.Expect(message, IDOK);
    frame.OnCommand(ID_RUN_DIALER);
    QVERIFY(!frame.GetDialerProcess());
    QCOMPARE(app.boxes.History().last().title, QString("Tarvex!Ovra"));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void LaunchTest::updaterAndBrowser_data() {
    QTest::addColumn<unsigned>("command");
    QTest::addColumn<bool>("updater");  // Fennick! exists
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<QString>("web");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("browser");  // xdg-open found
    QTest::addColumn<bool>("openWorks");
    QTest::addColumn<QString>("message");  // the box, empty for none
    QTest::addColumn<QString>("opened");   // the page opened, empty for none
    const QString none;
    QTest::newRow("updater") << ID_DOWNLOAD_RATES << true << true << kWeb << "update" << true
                             << true << none << none;
    QTest::newRow("updater fails") << ID_DOWNLOAD_RATES << true << false << kWeb << "update" << true
                                   << true << "trying to run Fennick!" << none;
    QTest::newRow("update page") << ID_DOWNLOAD_RATES << false << true << kWeb << "update.html"
                                 << true << true << none << kWeb + "/update.html";
    QTest::newRow("no web site") << ID_DOWNLOAD_RATES << false << true << none << "update.html"
                                 << true << true << "Could not read Web Site location!" << none;
    QTest::newRow("no update page") << ID_DOWNLOAD_RATES << false << true << kWeb << none << true
                                    << true << "Could not read the update page location!" << none;
    QTest::newRow("web site") << ID_WEB_SITE << false << true << kWeb << none << true << true
                              << none << kWeb;
    QTest::newRow("web site unknown") << ID_WEB_SITE << false << true << none << none << true
                                      << true << "Could not read Web Site location!" << none;
    QTest::newRow("no browser") << ID_WEB_SITE << false << true << kWeb << none << false << true
                                << "No default browser was defined" << none;
    QTest::newRow("browser refuses")
        << ID_WEB_SITE << false << true << kWeb << none << true << false
        << "An error accured while trying to run the "
           "default browser."
        << kWeb;
}

void LaunchTest::updaterAndBrowser() {
    QFETCH(unsigned, command);
    QFETCH(QString, message);
    QFETCH(QString, opened);
    QFETCH(QString, web);
    QFETCH(QString, page);
    QTemporaryDir dir;
    if (QTest::currentDataTag() == QByteArray("updater") ||
        QTest::currentDataTag() == QByteArray("updater fails")) {
        QFile file(dir.filePath("Fennick!"));
        file.open(QIODevice::WriteOnly);
    }
    AppFixture app;
    app.settings.SetMachineString("", "Fennick!", dir.path());
    if (!web.isEmpty()) app.settings.SetMachineString("Tarvex!Ovra", "Settings/Web Site", web);
    if (!page.isEmpty()) app.settings.SetMachineString("Tarvex!Ovra", "Settings/Update Page", page);
    QFETCH(bool, startWorks);
    QFETCH(bool, browser);
    QFETCH(bool, openWorks);
    app.launcher.startSucceeds = startWorks;
    app.launcher.browserAvailable = browser;
    app.launcher.openSucceeds = openWorks;
    CMainFrame& frame = app.Frame();
    if (!message.isEmpty()) app.boxes.Expect(message, IDOK);
    frame.OnCommand(command);
    QFETCH(bool, updater);
    QCOMPARE(app.launcher.started, updater ? QStringList{dir.filePath("Fennick!")} : QStringList());
    QCOMPARE(app.launcher.opened.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty()) QCOMPARE(app.launcher.opened[0], QUrl(opened));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    QCOMPARE(app.boxes.History().size(), message.isEmpty() ? 0 : 1);
    // Without a browser the box says what is missing and where it comes from.
    if (!browser && !message.isEmpty())
        QVERIFY(app.boxes.History().last().text.contains("xdg-open") &&
                app.boxes.History().last().text.contains("xdg-utils"));
}

// A build made without a web address disables the commands that would open one, with a
// tooltip saying why; Download Rates stays for the updater. A build that had one keeps
// them (its installation's missing value is then said when used).
void LaunchTest::webCommandsNeedAnAddress_data() {
    QTest::addColumn<QString>("built");      // the build's web address
    QTest::addColumn<QString>("installed");  // the installation's "Web Site"
    QTest::addColumn<bool>("updater");
    QTest::addColumn<bool>("webSite");   // Help > Tarvex! Web Site enabled
    QTest::addColumn<bool>("download");  // Tools > Download Rates enabled
    const QString none;
    QTest::newRow("no address anywhere") << none << none << false << false << false;
    QTest::newRow("no address, updater") << none << none << true << false << true;
    QTest::newRow("installed address") << none << kWeb << false << true << true;
    QTest::newRow("built, value lost") << kWeb << none << false << true << true;
}

void LaunchTest::webCommandsNeedAnAddress() {
    QFETCH(QString, built);
    QFETCH(QString, installed);
    QFETCH(bool, updater);
    QFETCH(bool, webSite);
    QFETCH(bool, download);
    const QString buildsOwn = installation::BuildWebSite();
    installation::SetBuildWebSite(built);
    QTemporaryDir dir;
    if (updater) QFile(dir.filePath("Fennick!")).open(QIODevice::WriteOnly);
    AppFixture app;
    app.settings.SetMachineString("", "Fennick!", dir.path());
    CMainFrame& frame = app.Frame();
    QAction* site = frame.GetMenuAction(ID_WEB_SITE);
    QAction* rates = frame.GetMenuAction(ID_DOWNLOAD_RATES);
    QVERIFY(site && rates);
    // The installation's value is read again each time the menu opens.
    if (!installed.isEmpty())
        app.settings.SetMachineString("Tarvex!Ovra", "Settings/Web Site", installed);
    emit qobject_cast<QMenu*>(site->parent())->aboutToShow();
    emit qobject_cast<QMenu*>(rates->parent())->aboutToShow();
    QCOMPARE(site->isEnabled(), webSite);
    QCOMPARE(rates->isEnabled(), download);
    const QString why = "This installation has no web address.";
    QCOMPARE(site->toolTip(), webSite ? site->text().remove('&') : why);
    QCOMPARE(rates->toolTip(), download ? rates->text().remove('&') : why);
    QVERIFY(qobject_cast<QMenu*>(site->parent())->toolTipsVisible());
    installation::SetBuildWebSite(buildsOwn);
}

// With the keyboard alone: the arrow keys highlight a disabled web command too, and the
// reason it cannot be chosen shows beside it.
void LaunchTest::disabledCommandsSayWhyToTheKeyboard() {
    const QString buildsOwn = installation::BuildWebSite();
    installation::SetBuildWebSite(QString());
    AppFixture app;
    CMainFrame& frame = app.Frame();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    const QString why = "This installation has no web address.";
    for (unsigned id : {ID_WEB_SITE, ID_DOWNLOAD_RATES}) {
        QAction* action = frame.GetMenuAction(id);
        auto* menu = qobject_cast<QMenu*>(action->parent());
        QVERIFY(menu);
        menu->popup(frame.mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(!action->isEnabled());
        // Down arrow until the disabled command is highlighted.
        for (int i = 0; i < menu->actions().size() && menu->activeAction() != action; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), action);
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), why, 10000);
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 10000);
    }
    // A menu of disabled commands only (Tools) says why as it opens, before any key.
    auto* tools = qobject_cast<QMenu*>(frame.GetMenuAction(ID_DOWNLOAD_RATES)->parent());
    QToolTip::hideText();
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 10000);
    tools->popup(frame.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(tools));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible() && QToolTip::text() == why, 10000);
    QTest::keyClick(tools, Qt::Key_Escape);
    installation::SetBuildWebSite(buildsOwn);
}

QTEST_MAIN(LaunchTest)
#include "launch_test.moc"
