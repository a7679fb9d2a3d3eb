// Start and end of the program: the version check, the document's years, the program
// started in this process, an unreadable phone-line file, one copy per user with two
// real processes, the termination signal's Exit path.
#include <orbly/datafolder.h>
#include <orbly/readfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>
#include <csignal>
#include <cstdio>

#include "fileversion.h"
#include "mainframe.h"
#include "savefailures.h"
#include "tarvexapp.h"
#include "tarvexshared/settings.h"
#include "tarvexshared/singleinstance.h"
#include "tarvexshared/splashwindow.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;

namespace {
// A program started in the test's process: its own runtime folder, no signal handlers.
CTarvexApp::Options InProcess(const QTemporaryDir& runtime) {
    CTarvexApp::Options options;
    options.instanceFolder = runtime.path();
    options.handleSignals = false;
    return options;
}

// The invoice "March" saved, then changed; a folder in its file's place when `blocked`.
void AddChangedMarch(CTarvexApp& app, const QDir& data, bool blocked) {
    CTarvexInvoice march;
    march.SetName("March");
    CTarvexInvoiceHandler& invoices = app.GetDocument()->GetInvoiceHandler();
    QCOMPARE(invoices.Save(invoices.Add(march)), 0);
    invoices.ElementAt(0).SetLdTotalCharges(12.5);  // changed since: the exit writes it
    if (!blocked) return;
    QVERIFY(QFile::remove(data.filePath("invoice-0001.json")));
    QVERIFY(data.mkpath("invoice-0001.json/in the way"));  // no file can replace a folder
}
}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void fileVersions_data();
    void fileVersions();
    void rateYears();
    void startsInProcess();
    void unreadablePhoneLines_data();
    void unreadablePhoneLines();
    void failedSaveAtExitAsksToTryAgain();
    void tooLargeInvoiceIsNotPromisedARetry();
    void settingsThatCannotBeWrittenAreSaidOnce();
    void settingsThatFailAtTheEndAreSaidLost();
    void terminationSavesWithoutAsking_data();
    void terminationSavesWithoutAsking();
    void dataFolderInUseEndsTheSecondCopy();
    void unreadableSettingsFileEndsAtOnce();
    void oneCopyInProcess();
    void secondProcessRaisesFirst();
};

void StartupTest::fileVersions_data() {
    QTest::addColumn<QString>("found");
    QTest::addColumn<int>("result");
    QTest::newRow("1.2") << "1.2" << 0;
    QTest::newRow("1.1") << "1.1" << 0;
    QTest::newRow("1.0") << "1.0" << -3;
    QTest::newRow("2.0") << "2.0" << -1;
    QTest::newRow("0.9") << "0.9" << -2;
    QTest::newRow("none") << "" << 0;
    QTest::newRow("1.1.0.5") << "1.1.0.5" << 0;
    QTest::newRow("1.0.9.9") << "1.0.9.9" << -3;
    QTest::newRow("1") << "1" << -3;
}

void StartupTest::fileVersions() {
    QFETCH(QString, found);
    QString asked;
    const int result = CheckFileVersion("Grendal", "1.1", [&](const QString& file) {
        asked = file;
        return found;
    });
    QTEST(result, "result");
    QCOMPARE(asked, QString("Grendal"));
    QCOMPARE(ReadFileVersion("Grendal"), QString("1.1"));  // the library linked
}

void StartupTest::rateYears() {
    AppFixture app;
    app.fakeRating.years = {97, 98, 1998, 49, 50};
    QCOMPARE(app.Document().GetYears(), QList<unsigned>({1997, 1998, 1998, 2049, 1950}));
}

void StartupTest::startsInProcess() {
    AppFixture fixture;  // settings, data, boxes
    QTemporaryDir runtime;
    CTarvexApp::Options options;
    options.instanceFolder = runtime.path();
    options.handleSignals = false;
    {
        CTarvexApp app(options);
        QVERIFY(app.InitInstance({"file.inv", "/Automation"}));  // arguments open nothing
        QVERIFY(!SplashWindow::IsEnabled());
        QVERIFY(!SplashWindow::GetSplash());
        AppFixture::ProcessEvents();
        QCOMPARE(app.GetMainFrame()->GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
        QVERIFY(app.GetMainFrame()->isVisible());
        QCOMPARE(app.GetDocument()->GetInvoiceHandler().GetSize(), 0);
        app.GetMainFrame()->OnCommand(ID_TOGGLE_TOOLTIPS);
        app.GetMainFrame()->OnCommand(ID_APP_EXIT);  // the Exit path
        app.ExitInstance();
        QVERIFY(!app.GetMainFrame());
    }
    QCOMPARE(fixture.settings.UserValue("Tarvex!Ovra", "Settings/ToolTips").toInt(), 0);
    QVERIFY(CTarvexApp::HelpFilePath().endsWith("/Tarvex!.hlp"));
    {
        CTarvexApp app(options);
        QVERIFY(app.InitInstance({}));
        QVERIFY(SplashWindow::IsEnabled());
        QVERIFY(SplashWindow::GetSplash());  // 2 s, or the first key
        QTest::keyClick(app.GetMainFrame(), Qt::Key_Escape);
        QVERIFY(!SplashWindow::GetSplash());
    }
    SplashWindow::EnableSplash(false);
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
}

void StartupTest::unreadablePhoneLines_data() {
    QTest::addColumn<QString>("place");  // what stands at phones.json: "bytes", "folder", ...
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("kept");  // "": the program ended
    QTest::addColumn<int>("exitCode");
    const QByteArray damaged("{ \"format\": \"phones\", \"version\": 1, \"phones\": [ {");
    const QByteArray newer(R"({"format": "tarvex-phones", "version": 99, "phones": []})");
    QTest::newRow("damaged, yes") << "bytes" << damaged << IDYES << "damaged"
                                  << "phones.json.damaged" << 0;
    QTest::newRow("damaged, no") << "bytes" << damaged << IDNO << "damaged"
                                 << "" << 1;
    QTest::newRow("newer, yes") << "bytes" << newer << IDYES << "newer version"
                                << "phones.json.newer" << 0;
    QTest::newRow("a folder, yes")
        << "folder" << QByteArray() << IDYES << "your phone lines: it is a folder, not a file"
        << "phones.json.damaged" << 0;
    // The file in the data folder's place is named, and Yes puts it aside.
    QTest::newRow("data folder is a file, yes")
        << "data folder is a file" << QByteArray("not a folder") << IDYES
        << "a file stands where the folder of your phone lines and invoices should be"
        << "phones.json.not-a-folder" << 0;
    QTest::newRow("data folder is a file, no")
        << "data folder is a file" << QByteArray("not a folder") << IDNO
        << "a file stands where the folder of your phone lines and invoices should be"
        << "" << 1;
}

void StartupTest::unreadablePhoneLines() {
    QFETCH(QString, place);
    QFETCH(QByteArray, content);
    QFETCH(int, answer);
    QFETCH(QString, why);
    QFETCH(QString, kept);
    QFETCH(int, exitCode);
    AppFixture fixture;
    QString phones = fixture.DataFolder() + "/phones.json";
    QString named = phones;  // what the first box names
    if (place == "folder") {
        QVERIFY(QDir().mkpath(phones + "/inside"));
    } else if (place == "data folder is a file") {
        OrblySetDataFolder(phones);  // a file, made next
        phones = CTarvexPhoneHandler::FilePath();
    }
    if (place != "folder") {
        QFile file(place == "bytes" ? phones : fixture.DataFolder() + "/phones.json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QTemporaryDir runtime;
    CTarvexApp::Options options;
    options.instanceFolder = runtime.path();
    options.handleSignals = false;
    fixture.boxes.Expect(why, answer);
    if (exitCode == 3)
        fixture.boxes.Expect(
            QString("Tarvex!Ovra could not put your phone-line file aside:\n%1: %2\n\nTarvex!Ovra "
                    "ends without changing anything.")
                .arg(phones, qt_error_string(ENOTDIR)),
            IDOK);
    {
        CTarvexApp app(options);
        QCOMPARE(app.InitInstance({"--no-splash"}), !kept.isEmpty());
        QCOMPARE(app.ExitCode(), exitCode);
        // Where it is: the file in the way of the data folder, not a file inside it.
        QVERIFY2(fixture.boxes.History().first().text.contains("\n" + named + "\n\n"),
                 qPrintable(fixture.boxes.History().first().text));
        if (!kept.isEmpty()) {
            QCOMPARE(app.GetDocument()->GetPhoneHandler().GetSize(), 0);
            CTarvexPhone line("Home", "2015551234", 'R', "AT&T Basic");
            app.GetDocument()->GetPhoneHandler().Add(line);
        }
        app.ExitInstance();
    }
    if (place == "data folder is a file") {  // as it was, or kept aside; a new list saved
        QFile file(fixture.DataFolder() + "/" + (kept.isEmpty() ? "phones.json" : kept));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        CTarvexPhoneHandler reread;
        if (!kept.isEmpty()) QCOMPARE(reread.Load(), 1);
    } else if (kept.isEmpty()) {  // nothing written: the file as it was, nothing beside it
        QFile file(phones);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        QCOMPARE(QDir(fixture.DataFolder()).entryList(QDir::Files), QStringList{"phones.json"});
    } else {  // kept aside, and a new list saved beside it
        const QFileInfo keptFile(fixture.DataFolder() + "/" + kept);
        QCOMPARE(keptFile.isDir(), place == "folder");
        QFile file(keptFile.filePath());
        if (place == "bytes") {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
        CTarvexPhoneHandler reread;
        QCOMPARE(reread.Load(), 1);
    }
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
}

namespace {
// Puts a file where the settings' folder should be: no settings can be written any more.
// The folder's path (empty when it could not be done).
QString BlockSettingsFolder(AppFixture& fixture) {
    const QString folder = fixture.settings.Folder() + "/user/Halvorix";
    QFile inTheWay(folder);
    if (!QDir(folder).removeRecursively() || !inTheWay.open(QIODevice::WriteOnly)) return {};
    return folder;
}
}  // namespace

// A termination signal (a logout) has nobody to answer: the program saves what changed
// without asking, names what it could not save on standard error and ends with
// ExitSaveFailed; with everything saved it ends as usual.
// The settings file cannot be written any more (its folder became a file while the
// program ran): the end of the run says so once, with the file and the reason.
void StartupTest::settingsThatCannotBeWrittenAreSaidOnce() {
    AppFixture fixture;
    QTemporaryDir runtime;
    CTarvexApp app(InProcess(runtime));
    QVERIFY(app.InitInstance({"--no-splash"}));
    const QString folder = BlockSettingsFolder(fixture);
    QVERIFY(!folder.isEmpty());
    fixture.boxes.Expect(QString("Tarvex!Ovra could not save your settings.\n%1: a file stands "
                                 "where a folder of its path should be\n\nWhat you changed "
                                 "stays in effect until Tarvex!Ovra ends, but the next start "
                                 "will not have it.")
                             .arg(folder + "/Tarvex!Ovra.conf"),
                         IDOK);
    Settings::Get().WriteProfileInt("Settings", "ToolTips", 0);
    QVERIFY(!Settings::Get().Sync());
    QCOMPARE(Settings::Get().GetProfileInt("Settings", "ToolTips", 1), 0);
    app.ExitInstance();  // the frame's own Sync fails again: nothing more is said
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
    QCOMPARE(fixture.boxes.History().size(), 1);
    QVERIFY(QFile::remove(folder));
}

void StartupTest::terminationSavesWithoutAsking_data() {
    QTest::addColumn<bool>("saveFails");
    QTest::newRow("saved") << false;
    QTest::newRow("save failed") << true;
}

void StartupTest::terminationSavesWithoutAsking() {
    QFETCH(bool, saveFails);
    AppFixture fixture;
    QTemporaryDir runtime;
    const CTarvexApp::Options options = InProcess(runtime);
    QTemporaryFile errors;
    QVERIFY(errors.open());
    std::fflush(stderr);
    const int savedStderr = ::dup(2);
    ::dup2(errors.handle(), 2);
    int code = -1;
    const QDir data(fixture.DataFolder());
    {
        CTarvexApp app(options);
        QVERIFY(app.InitInstance({"--no-splash"}));
        AddChangedMarch(app, data, saveFails);
        app.OnTerminationSignal(SIGTERM);
        app.ExitInstance();
        code = app.ExitCode();
    }
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    QFile written(errors.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString said = QString::fromLocal8Bit(written.readAll());
    QVERIFY2(fixture.boxes.History().isEmpty(), qPrintable(fixture.boxes.Report()));
    if (!saveFails) {
        QCOMPARE(code, 0);
        QVERIFY2(!said.contains("could not save"), qPrintable(said));
        CTarvexInvoiceHandler reread;
        QList<unsigned> failed;
        QCOMPARE(reread.Load(failed), 1);
        QCOMPARE(reread[0].GetLdTotalCharges(), 12.5);
        return;
    }
    QCOMPARE(code, int(CTarvexApp::ExitSaveFailed));
    QVERIFY2(said.contains("Tarvex!Ovra was ended by the system and could not save these "
                           "changes; they are lost.\nTarvex!Ovra could not save the invoice "
                           "'March'.\n" +
                           data.filePath("invoice-0001.json") + ": " + qt_error_string(EISDIR)),
             qPrintable(said));
}

void StartupTest::failedSaveAtExitAsksToTryAgain() {
    AppFixture fixture;
    QTemporaryDir runtime;
    const QString box = "Tarvex!Ovra could not save the invoice 'March'.";
    fixture.boxes.Expect(box, IDYES).Expect(box, IDNO);
    {
        CTarvexApp app(InProcess(runtime));
        QVERIFY(app.InitInstance({"--no-splash"}));
        AddChangedMarch(app, QDir(fixture.DataFolder()), true);
        app.ExitInstance();
        QVERIFY(!app.GetDocument());
    }
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
    QCOMPARE(fixture.boxes.History().size(), 2);  // asked, tried again, asked again
    QVERIFY(fixture.boxes.History().last().text.endsWith(
        "Do you want Tarvex!Ovra to try again?\nNo ends Tarvex!Ovra, and these changes are lost."));
}

// An invoice too large for its file (a line name far past the name rule, as an older file
// may hold): no retry can write it, so none is promised during the run, and the end of the
// run says that its changes are lost instead of asking to try again.
void StartupTest::tooLargeInvoiceIsNotPromisedARetry() {
    const QString retry = "saved again with your next change.";
    const QString smaller = "is not saved again until it is smaller";
    struct Case {
        const char* what;
        QList<bool> tooLarge;  // of each failure
        bool saysRetry, saysSmaller;
    } cases[] = {
        {"the system refused", {false}, true, false},
        {"too large", {true}, false, true},
        {"both", {true, false}, true, true},
    };
    for (const Case& c : cases) {
        QList<OrblyFileFailure> failures;
        for (const bool large : c.tooLarge) failures.append({"March", "/x", "why", large});
        const QString advice = SaveFailureAdvice(failures);
        QVERIFY2(advice.contains(retry) == c.saysRetry, c.what);
        QVERIFY2(advice.contains(smaller) == c.saysSmaller, c.what);
    }

    AppFixture fixture;
    QTemporaryDir runtime;
    fixture.boxes.Expect("Tarvex!Ovra could not save the invoice 'March'.", IDOK);
    {
        CTarvexApp app(InProcess(runtime));
        QVERIFY(app.InitInstance({"--no-splash"}));
        AddChangedMarch(app, QDir(fixture.DataFolder()), false);
        CTarvexCallDetail call;
        call.SetCallName(QString(1024 * 1024, QLatin1Char('x')));  // shared by every call
        CTarvexCallDetailHandler calls;
        for (qint64 i = 0; i <= kOrblyMaxFileBytes / (1024 * 1024); ++i) calls.Add(call);
        app.GetDocument()->GetInvoiceHandler().ElementAt(0).SetCallDetailHandler(calls, -1);
        app.ExitInstance();
    }
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
    QCOMPARE(fixture.boxes.History().size(), 1);  // told, not asked
    QCOMPARE(fixture.boxes.History().last().type, unsigned(MB_OK | MB_ICONEXCLAMATION));
    QVERIFY(fixture.boxes.History().last().text.endsWith(
        "These changes cannot be saved as they are, and are lost when Tarvex!Ovra ends."));
}

// Two copies with runtime folders of their own (so the single-instance guard lets both
// start) on one data folder: the second says so and ends, writing nothing.
void StartupTest::dataFolderInUseEndsTheSecondCopy() {
    AppFixture fixture;
    QTemporaryDir firstRuntime, secondRuntime;
    CTarvexApp::Options options;
    options.handleSignals = false;
    options.instanceFolder = firstRuntime.path();
    CTarvexApp first(options);
    QVERIFY(first.InitInstance({"--no-splash"}));
    options.instanceFolder = secondRuntime.path();
    fixture.boxes.Expect(
        QString("Tarvex!Ovra is already running with your phone lines and invoices in\n%1\n")
            .arg(fixture.DataFolder()),
        IDOK);
    {
        CTarvexApp second(options);
        QVERIFY(!second.InitInstance({"--no-splash"}));
        QCOMPARE(second.ExitCode(), int(CTarvexApp::ExitFolderInUse));
        QVERIFY(!second.GetMainFrame());
    }
    first.GetDocument()->GetPhoneHandler().Add(
        CTarvexPhone("Home", "2015551234", 'R', "AT&T Basic"));
    first.ExitInstance();
    CTarvexPhoneHandler reread;
    QCOMPARE(reread.Load(), 1);
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
}

// A pipe or a folder in the settings file's place would make Qt wait for ever or read
// nothing: the program says so before it reads any setting, and ends with status 5.
void StartupTest::unreadableSettingsFileEndsAtOnce() {
    AppFixture fixture;
    QTemporaryDir dir, runtime;
    const QString pipe = dir.filePath("pipe.conf"), folder = dir.filePath("folder.conf");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(QDir().mkpath(folder));
    CTarvexApp::Options options;
    options.instanceFolder = runtime.path();
    options.handleSignals = false;
    for (const auto& [file, why] :
         {std::pair{pipe, QString("it is not an ordinary file (a pipe, a device or a socket)")},
          std::pair{folder, QString("it is a folder, not a file")}}) {
        options.settingsFile = file;
        fixture.boxes.Expect(
            QString("Tarvex!Ovra cannot read its settings file\n%1:\n%2.\n\n").arg(file, why),
            IDOK);
        CTarvexApp app(options);
        QVERIFY(!app.InitInstance({"--no-splash"}));
        QCOMPARE(app.ExitCode(), int(CTarvexApp::ExitBadSettings));
        QVERIFY(!app.GetDocument());
    }
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
}

void StartupTest::oneCopyInProcess() {
    QTemporaryDir runtime;
    SingleInstance first("Tarvex!Ovra2.03", runtime.path());
    QVERIFY(first.Acquire());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    SingleInstance second("Tarvex!Ovra2.03", runtime.path());
    QVERIFY(!second.Acquire());
    QVERIFY(raised.wait(20000));
    SingleInstance other("Calderin!", runtime.path());  // another program's name
    QVERIFY(other.Acquire());
}

void StartupTest::secondProcessRaisesFirst() {
    QTemporaryDir home, runtime;
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(TARVEX_PROGRAM, {"--no-splash"});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath("Tarvex!Ovra2.03.socket")), 20000);
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(TARVEX_PROGRAM, {"--no-splash"});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QByteArray output;
    QTRY_VERIFY2_WITH_TIMEOUT((output += first.readAll()).contains("raise"), output.constData(),
                              20000);  // the offscreen plugin's answer to raising the window
    QCOMPARE(first.state(), QProcess::Running);
    first.terminate();  // SIGTERM takes the Exit path
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QSettings written(home.path() + "/config/Halvorix/Tarvex!Ovra.conf", QSettings::IniFormat);
    QCOMPARE(written.value("Settings/ToolTips").toInt(), 1);
}

// A settings file that cannot be written first at the end of the run: the box says that
// the change could not be kept, not that it stays in effect while the program ends.
void StartupTest::settingsThatFailAtTheEndAreSaidLost() {
    AppFixture fixture;
    QTemporaryDir runtime;
    CTarvexApp app(InProcess(runtime));
    QVERIFY(app.InitInstance({"--no-splash"}));
    const QString folder = BlockSettingsFolder(fixture);
    QVERIFY(!folder.isEmpty());
    fixture.boxes.Expect(QString("Tarvex!Ovra could not save your settings.\n%1: a file stands "
                                 "where a folder of its path should be\n\nWhat you changed "
                                 "could not be kept: the next start will not have it.")
                             .arg(folder + "/Tarvex!Ovra.conf"),
                         IDOK);
    app.ExitInstance();
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
    QCOMPARE(fixture.boxes.History().size(), 1);
    QVERIFY(QFile::remove(folder));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
