// The program as a user meets it: started in this process with temporary settings and
// data, every box answered by script, every screen reached by command, menu and hot
// spot, the about box, tips, help, web site and download, a whole tour, the exit with
// settings written and the dialer ended, and a second start that raises the first.
#include <grendal/tour.h>
#include <grendal/tourwindows.h>
#include <signal.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include "screens/mainmenu.h"
#include "tarvexapp.h"
#include "tarvextestsupport/appfixture.h"
#include "tarvextestsupport/fakescreen.h"

using namespace tarvex;

class AcceptanceTest : public QObject {
    Q_OBJECT
private slots:
    void userJourney();
};

void AcceptanceTest::userJourney() {
    AppFixture::Options fixtureOptions;
    fixtureOptions.showWelcome = true;
    AppFixture fixture(fixtureOptions);
    QTemporaryDir programs, runtime;
    {
        QFile dialer(programs.filePath("Calderin!"));
        QVERIFY(dialer.open(QIODevice::WriteOnly));
        dialer.write("#!/bin/sh\nexec sleep 30\n");
        dialer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    fixture.settings.SetMachineString("", "Tarvex!Ovra", programs.path());
    fixture.settings.SetMachineString("Tarvex!Ovra", "Settings/Web Site",
                                      "https://www.halvorix.example");
    fixture.settings.SetMachineString("Tarvex!Ovra", "Settings/Update Page", "rates.html");
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    CTarvexApp::Options options;
    options.instanceFolder = runtime.path();
    options.handleSignals = false;
    ScriptedBoxes& boxes = fixture.boxes;
    boxes.ExpectCustom("Welcome to Tarvex!Ovra", [](CustomBox& box) {
        box.checked = 1;  // "Don't show me again"
        return 2u;        // "&Main Menu"
    });
    CTarvexApp app(options);  // the real rating service answers the document
    QVERIFY(app.InitInstance({"--no-splash"}));
    AppFixture::ProcessEvents();
    CMainFrame& frame = *app.GetMainFrame();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
    QVERIFY(app.GetDocument()->GetCountryCount() > 0);

    // The tour's screens: fakes that answer its steps.
    FakeScreen* phones = nullptr;
    FakeScreen* invoices = nullptr;
    frame.SetScreenFactory(ID_SCREEN_PHONE_LINES, [&] {
        phones = new FakeScreen("Phone Lines", 159);
        phones->tourSteps[1] = {201, int(ID_SCREEN_MAIN_MENU), 2, false};
        return phones;
    });
    frame.SetScreenFactory(ID_SCREEN_INVOICES, [&] {
        invoices = new FakeScreen("Invoices", 166);
        invoices->tourSteps[4] = {501, 0, 0, true};
        return invoices;
    });
    auto run = [&](unsigned command) {
        frame.OnCommand(command);
        AppFixture::ProcessEvents();
        return frame.GetCurrentScreen() == command;
    };

    // Every screen by command; analysis and reports first refuse: no invoice yet.
    boxes.Expect("No invoice's exist", IDOK);
    QVERIFY(!run(ID_SCREEN_ANALYSIS));
    CTarvexInvoice march;
    march.SetName("March 1998");
    app.GetDocument()->GetInvoiceHandler().Add(march);
    boxes.Always("No valid calls", IDOK);  // the reports of an invoice without calls
    for (unsigned command :
         {ID_SCREEN_PHONE_LINES, ID_SCREEN_INVOICES, ID_SCREEN_WHAT_IF, ID_SCREEN_ANALYSIS,
          ID_SCREEN_INTRODUCTION, ID_SCREEN_REPORTS, ID_SCREEN_ESTIMATE, ID_SCREEN_SAMPLE,
          ID_SCREEN_FULL, ID_SCREEN_MAIN_MENU})
        QVERIFY2(run(command), qPrintable(QString::number(command)));
    // By menu.
    for (unsigned command : {ID_SCREEN_PHONE_LINES, ID_SCREEN_INVOICES, ID_SCREEN_ANALYSIS,
                             ID_SCREEN_REPORTS, ID_SCREEN_WHAT_IF, ID_SCREEN_INTRODUCTION}) {
        frame.GetMenuAction(command)->trigger();
        AppFixture::ProcessEvents();
        QCOMPARE(frame.GetCurrentScreen(), command);
    }
    QVERIFY(run(ID_SCREEN_MAIN_MENU));
    // By hot spot: the five screens, then the dialer and the tips, which switch nothing.
    CTarvexMainMenu* menu = frame.GetMainMenuView();
    boxes.AlwaysDialog("Tips", [](QDialog&) { return int(QDialog::Accepted); });
    for (const auto& item : menu->Items()) {
        if (frame.GetCurrentScreen() != ID_SCREEN_MAIN_MENU) QVERIFY(run(ID_SCREEN_MAIN_MENU));
        QTest::mouseMove(menu, item->GetLitRect().center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, item->GetLitRect().center());
        AppFixture::ProcessEvents();
        const unsigned command = item->GetCommand();
        const bool screen = command != ID_RUN_DIALER && command != ID_SHOW_TIPS;
        QCOMPARE(frame.GetCurrentScreen(), screen ? command : ID_SCREEN_MAIN_MENU);
    }
    QVERIFY(frame.GetDialerProcess());
    const qint64 dialerPid = frame.GetDialerProcess()->processId();
    QCOMPARE(boxes.Titles().count("Tips"), 1);

    // About, tips, help, web site, download.
    boxes.ExpectDialog("About", [](QDialog&) { return int(QDialog::Accepted); });
    frame.OnCommand(ID_APP_ABOUT);
    frame.OnCommand(ID_SHOW_TIPS);
    QCOMPARE(boxes.Titles().count("Tips"), 2);
    QVERIFY(run(ID_SCREEN_WHAT_IF));
    frame.OnCommand(ID_HELP);
    frame.OnCommand(ID_HELP_FINDER);
    QCOMPARE(fixture.help.shown, QList<unsigned>({HID_BASE_RESOURCE + 149, kHelpContents}));
    frame.OnCommand(ID_WEB_SITE);
    frame.OnCommand(ID_DOWNLOAD_RATES);
    QCOMPARE(fixture.launcher.opened,
             QList<QUrl>({QUrl("https://www.halvorix.example"),
                          QUrl("https://www.halvorix.example/rates.html")}));

    // The tour to its end, closed without a question.
    QVERIFY(run(ID_SCREEN_MAIN_MENU));
    boxes.Expect("Tarvex!Ovra tour", 1);
    frame.OnCommand(ID_RUN_TOUR);
    QCOMPARE(frame.GetExpectedScreen(), int(ID_SCREEN_PHONE_LINES));
    QVERIFY(run(ID_SCREEN_PHONE_LINES));
    QVERIFY(run(ID_SCREEN_MAIN_MENU));
    QVERIFY(run(ID_SCREEN_INVOICES));
    QCOMPARE(phones->stepsAsked, QList<int>({1}));
    QCOMPARE(invoices->stepsAsked, QList<int>({4}));
    QCOMPARE(frame.GetTourId(), -1);
    frame.GetTourWindow()->GetTextWindow()->close();
    AppFixture::ProcessEvents();
    QVERIFY(!frame.GetTourWindow());

    // A second start raises the first.
    frame.showMinimized();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(TARVEX_PROGRAM, {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!frame.isMinimized(), 20000);

    // Exit: settings written, the dialer ended.
    frame.OnCommand(ID_APP_EXIT);
    app.ExitInstance();
    QCOMPARE(fixture.settings.UserValue("Tarvex!Ovra", "Settings/ToolTips").toInt(), 1);
    QCOMPARE(fixture.settings.UserValue("Tarvex!Ovra", "Settings/Show Welcome").toInt(), 0);
    QVERIFY(::kill(pid_t(dialerPid), 0) != 0);
    QVERIFY2(boxes.Done(), qPrintable(boxes.Report()));
}

QTEST_MAIN(AcceptanceTest)
#include "acceptance_test.moc"
