// The frame's screen switch with stand-in and fake screens and scripted boxes: every
// screen by command, menu and key; the once-per-run questions; refusals; menus; the
// welcome box; tooltips; help.
#include <orbly/document.h>
#include <orbly/invoice.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "baseform.h"
#include "savefailures.h"
#include "screens/mainmenu.h"
#include "tarvextestsupport/appfixture.h"
#include "tarvextestsupport/fakescreen.h"

using namespace tarvex;

namespace {
// Fake screens for the given commands, kept in made (by command).
void UseFakes(AppFixture& app, QMap<unsigned, FakeScreen*>& made, const QList<unsigned>& commands) {
    // The factories run later, when a screen is first switched to, so command is captured by value
    // while made is captured by reference and must still exist whenever a screen gets built.
    for (unsigned command : commands)
        app.FrameOnly().SetScreenFactory(command, [&made, command] {
            // Info's result is dereferenced unchecked, so pass only commands the registry knows.
            // The fake takes the real screen's title and dialog id, which is what lets
            // helpByContext expect the page for 166.
            auto* screen = new FakeScreen(QString::fromLatin1(ScreenRegistry::Info(command)->title),
                                          ScreenRegistry::Info(command)->dialogId);
            // An entry appears only once the factory has run. Read made after SwitchTo, because
            // operator[] on a missing command would insert and return a null pointer.
            made[command] = screen;
            return screen;
        });
}

// This fills the document's list in memory and saves nothing to disk. One invoice, even without
// calls, is enough to open the analysis and report screens without the "No invoice's exist" box.
void AddInvoice(CTarvexDoc& doc, const QString& name) {
    CTarvexInvoice invoice;
    invoice.SetName(name);
    doc.GetInvoiceHandler().Add(invoice);
}
}  // namespace

// Qt Test runs each private slot as a test. Every test builds its own AppFixture, so once-per-run
// questions start unasked each time. Boxes are scripted before the action that raises them, and
// boxes.Done() at the end checks the script.
class FrameTest : public QObject {
    Q_OBJECT
private slots:
    void everyScreenByCommand();
    void everyScreenByMenu();
    void sameScreenChangesNothing();
    void noInvoicesAskedOncePerRun();
    // Qt Test pairs this slot with the test of the same name by its _data suffix: it fills a
    // table, and the test then runs once for each row.
    void badInvoiceFilesAskedOnce_data();
    void badInvoiceFilesAskedOnce();
    void anInvoiceFileChangedByAnotherProgramIsKeptAndSaid();
    void refusalKeepsScreenAndReusesTheNewOne();
    void menusFollowTheScreen();
    void welcomeBox_data();
    void welcomeBox();
    void switchWaitsForItsBox();
    void keysOfTheForms();
    void gotoMenuFromKeyAndMouse();
    void tooltipsFlagWrittenAtClose();
    void helpByContext();
    void invalidCountriesWarnedOnce();
    void sizeAndScale();
    void keepDigits();
};

void FrameTest::everyScreenByCommand() {
    AppFixture app;
    app.boxes.Always("No valid calls", IDOK);  // the reports of an invoice without calls
    CMainFrame& frame = app.Frame();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
    QVERIFY(frame.GetMainMenuView());
    // Analysis and reports are left out because the document holds no invoice yet and they would
    // raise a question instead of showing. The main menu comes last, so that its command is a real
    // switch from another screen.
    for (unsigned command :
         {ID_SCREEN_PHONE_LINES, ID_SCREEN_INVOICES, ID_SCREEN_WHAT_IF, ID_SCREEN_INTRODUCTION,
          ID_SCREEN_ESTIMATE, ID_SCREEN_SAMPLE, ID_SCREEN_FULL, ID_SCREEN_MAIN_MENU}) {
        QVERIFY2(app.SwitchTo(command), qPrintable(QString::number(command)));
        QCOMPARE(frame.GetActiveView(), frame.GetScreen(command));
        QVERIFY(frame.GetActiveView()->isVisible());
    }
    AddInvoice(app.Document(), "March");
    QVERIFY(app.SwitchTo(ID_SCREEN_ANALYSIS));
    QVERIFY(app.SwitchTo(ID_SCREEN_REPORTS));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void FrameTest::everyScreenByMenu() {
    AppFixture app;
    app.boxes.Always("No valid calls", IDOK);  // the reports of an invoice without calls
    CMainFrame& frame = app.Frame();
    AddInvoice(app.Document(), "March");
    for (unsigned command : {ID_SCREEN_PHONE_LINES, ID_SCREEN_INVOICES, ID_SCREEN_ANALYSIS,
                             ID_SCREEN_REPORTS, ID_SCREEN_WHAT_IF, ID_SCREEN_INTRODUCTION}) {
        QAction* action = frame.GetMenuAction(command);
        QVERIFY(action);
        action->trigger();
        // The result is read only after pending events have run, since a command from the menu
        // need not have finished its switch when trigger() returns.
        AppFixture::ProcessEvents();
        QCOMPARE(frame.GetCurrentScreen(), command);
    }
}

void FrameTest::sameScreenChangesNothing() {
    AppFixture app;
    QMap<unsigned, FakeScreen*> made;
    UseFakes(app, made, {ID_SCREEN_PHONE_LINES});
    CMainFrame& frame = app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    FakeScreen* phones = made[ID_SCREEN_PHONE_LINES];
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    // Asking for the screen already shown succeeds but skips both the leave and the enter step, so
    // the counts stay at 0 and 1 after two calls.
    QCOMPARE(phones->leaves, 0);
    QCOMPARE(phones->enters, 1);
    // A tour whose phone-line step expects no switch: its question comes before the
    // same-screen test, and a No changes nothing, the step counter included.
    phones->tourSteps[1] = {201, 0, 0, false};
    frame.StartTour();  // main menu, step 0, expects the phone lines
    // Step 0 expects this switch, so no question comes up. The phone lines are asked for step 1 as
    // they show, and the counter then stands at 2, the step that the next screen would take.
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    QCOMPARE(phones->stepsAsked, QList<int>({1}));
    QCOMPARE(frame.GetTourStep(), 2);
    // Both this question and the next are answered No, yet the results differ: SwitchTo succeeds
    // here because the wanted screen is already showing, and fails for the main menu because the
    // phone lines stay.
    app.boxes.Expect("You have not finished with this screen yet.", IDNO);
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    app.boxes.Expect("You have not finished with this screen yet.", IDNO);
    QVERIFY(!app.SwitchTo(ID_SCREEN_MAIN_MENU));
    QCOMPARE(frame.GetTourStep(), 2);  // the main menu's step back only once it shows
    QCOMPARE(frame.GetTourId(), 1);
    // Yes gives up the tour as well as the screen: the switch goes through, the tour id falls from
    // 1 to -1 and the tour window is gone.
    app.boxes.Expect("You have not finished with this screen yet.", IDYES);
    QVERIFY(app.SwitchTo(ID_SCREEN_MAIN_MENU));
    QCOMPARE(frame.GetTourId(), -1);
    QVERIFY(!frame.GetTourWindow());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void FrameTest::noInvoicesAskedOncePerRun() {
    AppFixture app;
    app.Frame();
    app.boxes.Expect("No invoice's exist", IDOK);
    // OK does not let the switch through: the first try shows the box and stays on the main menu.
    // Later tries pass unasked although there is still no invoice.
    QVERIFY(!app.SwitchTo(ID_SCREEN_REPORTS));
    QVERIFY(app.SwitchTo(ID_SCREEN_ANALYSIS));  // the flag is shared by both screens
    QVERIFY(app.SwitchTo(ID_SCREEN_REPORTS));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// Another program rewrote an invoice's file while the program ran: the next save of the
// invoice keeps that file aside and says where, once.
void FrameTest::anInvoiceFileChangedByAnotherProgramIsKeptAndSaid() {
    AppFixture app;
    {
        // This separate handler writes the file before the document is first asked for, so that
        // the document loads it from disk. The fixture must already exist, as the file lands in
        // its data folder.
        CTarvexInvoiceHandler stored;
        CTarvexInvoice march;
        march.SetName("March");
        // The arguments are month, day and year: 15 March 1998.
        march.SetDateAsOf(3, 15, 1998);
        stored.Add(march);
        QCOMPARE(stored.Save(), 0);
    }
    CTarvexDoc& doc = app.Document();
    QCOMPARE(doc.GetInvoiceHandler().GetSize(), 1);
    const QString file = app.DataFolder() + "/invoice-0001.json";
    QFile theirs(file);
    QVERIFY(theirs.open(QIODevice::ReadOnly));
    // Only the name inside the file changes. The box below still says 'March', since it takes the
    // name from the invoice in memory and not from the rewritten file.
    const QByteArray changed = theirs.readAll().replace("\"March\"", "\"March, by hand\"");
    theirs.close();
    QVERIFY(theirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    theirs.write(changed);
    theirs.close();
    // The invoice in memory now differs from the file too, so the save has two versions to keep:
    // its own under the old file name and the other program's under ".changed".
    doc.GetInvoiceHandler().ElementAt(0).SetLdTotalCharges(12.5);
    app.boxes.Expect(QString("Another program changed the file of the invoice 'March' after "
                             "Tarvex!Ovra read it. Tarvex!Ovra saved the invoice as it shows it "
                             "and kept that program's file as\n%1")
                         .arg(file + ".changed"),
                     IDOK);
    QVERIFY(SaveInvoice(doc, 0, nullptr));
    QFile kept(file + ".changed");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), changed);
    QVERIFY(SaveInvoice(doc, 0, nullptr));  // said once
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void FrameTest::badInvoiceFilesAskedOnce_data() {
    QTest::addColumn<int>("answer");
    // This one flag is checked twice: the original file name must be gone and the ".damaged" one
    // must exist, or neither when the answer is No.
    QTest::addColumn<bool>("removed");
    QTest::addColumn<int>("files");
    QTest::newRow("yes removes") << IDYES << true << 1;
    QTest::newRow("no keeps") << IDNO << false << 1;
    QTest::newRow("yes, twelve files named ten") << IDYES << true << 12;
}

void FrameTest::badInvoiceFilesAskedOnce() {
    QFETCH(int, answer);
    QFETCH(int, files);
    AppFixture app;
    const QString damaged = app.DataFolder() + "/invoice-0001.json";
    for (int n = 1; n <= files; ++n) {
        // The number is padded with zeros to four digits, so n = 12 gives invoice-0012.json. The
        // files must be in place before app.Document() is called, because loading them fills the
        // list of failed files.
        QFile file(app.DataFolder() + QString("/invoice-%1.json").arg(n, 4, 10, QChar('0')));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ not an invoice");
    }
    QCOMPARE(app.Document().GetFailedInvoiceFiles().size(), files);
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_WHAT_IF));  // not a data screen: no question
    app.boxes.Expect("Invalid invoice files", answer);
    // Either answer lets the switch through, unlike the box about missing invoices, which holds
    // the first one back.
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    QTEST(!QFile::exists(damaged), "removed");
    // The box names the file and what is wrong; Yes puts the file aside, deleting nothing.
    QVERIFY(app.boxes.History().last().text.contains(damaged + ": it is damaged\n"));
    QVERIFY(app.boxes.History().last().text.startsWith(
        "Tarvex!Ovra has encountered invalid invoice files that cannot be loaded,\nwould you "
        "like Tarvex!Ovra to put them aside under new names?\n\n"));
    QTEST(QFile::exists(damaged + ".damaged"), "removed");
    // With twelve files the box lists 0001 to 0010 and counts the other 12 - 10 = 2. Yes still
    // applies to all of them, which is why 0012 is checked on disk though the box did not name it.
    if (files > 10) {  // the first ten, then how many more
        const QString text = app.boxes.History().last().text;
        QVERIFY(
            text.contains("/invoice-0010.json: it is damaged\n... and 2 more files of the "
                          "same folder.\n"));
        QVERIFY(!text.contains("/invoice-0011.json"));
        QVERIFY(QFile::exists(app.DataFolder() + "/invoice-0012.json.damaged"));
    }
    // These switches must raise no second box, also in the No row, where the damaged file is still
    // in its place.
    for (unsigned command : {ID_SCREEN_INVOICES, ID_SCREEN_MAIN_MENU, ID_SCREEN_PHONE_LINES})
        QVERIFY(app.SwitchTo(command));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void FrameTest::refusalKeepsScreenAndReusesTheNewOne() {
    AppFixture app;
    QMap<unsigned, FakeScreen*> made;
    int madeInvoices = 0;
    UseFakes(app, made, {ID_SCREEN_PHONE_LINES});
    // This screen has its own factory instead of UseFakes so that the number of times it is built
    // can be counted.
    app.FrameOnly().SetScreenFactory(ID_SCREEN_INVOICES, [&] {
        ++madeInvoices;
        return new FakeScreen("Invoices");
    });
    CMainFrame& frame = app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    FakeScreen* phones = made[ID_SCREEN_PHONE_LINES];
    phones->allowLeave = false;
    QVERIFY(!app.SwitchTo(ID_SCREEN_INVOICES));
    QCOMPARE(frame.GetActiveView(), phones);
    QVERIFY(frame.GetMenuAction(ID_SCREEN_PHONE_LINES)->isChecked());
    QVERIFY(!frame.GetMenuAction(ID_SCREEN_INVOICES)->isChecked());
    QCOMPARE(madeInvoices, 1);  // made before the question, kept out of sight
    QVERIFY(!frame.GetScreen(ID_SCREEN_INVOICES)->isVisible());
    phones->allowLeave = true;
    // The second try shows the screen built during the refused one, so the count stays at 1.
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    QCOMPARE(madeInvoices, 1);
}

void FrameTest::menusFollowTheScreen() {
    AppFixture app;
    // The id 4242 ties this menu to the screen whose factory below passes the same number. Id 0
    // with an empty text makes a separator, and the part after the tab is a shortcut that does not
    // show up in the item's text.
    app.FrameOnly().SetMenu(4242,
                            {{"P&hone", {{1063, "&New...\tCtrl+N"}, {0, ""}, {1065, "&Delete"}}}});
    app.FrameOnly().SetScreenFactory(ID_SCREEN_PHONE_LINES,
                                     [] { return new FakeScreen("Phone Lines", 159, 4242); });
    app.FrameOnly().SetScreenFactory(ID_SCREEN_INVOICES,
                                     [] { return new FakeScreen("Invoices", 166); });
    CMainFrame& frame = app.Frame();
    QCOMPARE(frame.GetOptionsMenu()->title(), QString("&Options"));
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    QAction* phones = frame.GetMenuAction(ID_SCREEN_PHONE_LINES);
    QVERIFY(phones->isChecked() && !phones->isEnabled());
    auto* screen = app.Screen<FakeScreen>(ID_SCREEN_PHONE_LINES);
    QCOMPARE(screen->menuUpdates, 1);
    QList<QAction*> items = frame.GetOptionsMenu()->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text(), QString("&New..."));
    QVERIFY(items[1]->isSeparator());
    // An item of the screen's menu reaches the screen.
    items[2]->trigger();
    // value(0) yields 0 on an empty list, so a command that did not arrive fails the comparison
    // instead of reading past the end.
    QCOMPARE(screen->commands.value(0), 1065u);
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    QVERIFY(phones->isEnabled() && !phones->isChecked());
    QAction* invoices = frame.GetMenuAction(ID_SCREEN_INVOICES);
    QVERIFY(invoices->isChecked() && !invoices->isEnabled());
    QCOMPARE(frame.GetOptionsMenu()->actions().size(), 3);  // the bar's own again
    // The count alone proves little, since the phone menu also had three items (New, separator,
    // Delete). The first item's command shows which menu is in place.
    QCOMPARE(frame.GetOptionsMenu()->actions()[0]->data().toUInt(), ID_TOGGLE_TOOLTIPS);
}

void FrameTest::welcomeBox_data() {
    QTest::addColumn<unsigned>("answer");
    QTest::addColumn<int>("checked");
    // The stored flag is the reverse of the box's tick: ticking "never again" (1) writes 0, and
    // leaving it clear writes 1. Answer 1 runs the tour and 2 goes to the main menu.
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("tourId");
    QTest::newRow("main menu, keep showing") << 2u << 0 << 1 << -1;
    QTest::newRow("main menu, never again") << 2u << 1 << 0 << -1;
    QTest::newRow("run tour") << 1u << 0 << 1 << 1;
}

void FrameTest::welcomeBox() {
    QFETCH(unsigned, answer);
    QFETCH(int, checked);
    AppFixture::Options options;
    options.showWelcome = true;
    AppFixture app(options);
    // The box opens while app.Frame() runs, so it has to be scripted before that call. The
    // function ticks the check box and returns the button pressed.
    app.boxes.ExpectCustom("Welcome to Tarvex!Ovra", [&](CustomBox& box) {
        box.checked = checked;
        return answer;
    });
    CMainFrame& frame = app.Frame();
    // This setting is already stored when the frame is ready, whereas the tooltips flag is written
    // only at close.
    QTEST(app.settings.UserValue("Tarvex!Ovra", "Settings/Show Welcome").toInt(), "stored");
    QTEST(frame.GetTourId(), "tourId");
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));  // once per run; the tour expects it
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void FrameTest::switchWaitsForItsBox() {
    AppFixture::Options options;
    options.showWelcome = true;
    AppFixture app(options);
    // A command that comes while the welcome box is open waits for the switch to end.
    app.boxes.ExpectCustom("Welcome to Tarvex!Ovra", [&](CustomBox&) {
        // FrameOnly() is used because the app.Frame() call that opened this box has not returned
        // yet.
        app.FrameOnly().OnCommand(ID_SCREEN_PHONE_LINES);
        return 2u;
    });
    CMainFrame& frame = app.Frame();
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_PHONE_LINES);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));  // one welcome box
}

void FrameTest::keysOfTheForms() {
    AppFixture app;
    QMap<unsigned, FakeScreen*> made;
    UseFakes(app, made, {ID_SCREEN_PHONE_LINES});
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    FakeScreen* phones = made[ID_SCREEN_PHONE_LINES];
    QTest::keyClick(phones, Qt::Key_Delete);
    QTest::keyClick(phones, Qt::Key_Return, Qt::AltModifier);
    AppFixture::ProcessEvents();
    // Delete and Alt+Enter reach the screen as commands. Escape, sent afterwards, makes the frame
    // go back to the main menu.
    QCOMPARE(phones->commands, QList<unsigned>({ID_KEY_DELETE, ID_KEY_PROPERTIES}));
    QTest::keyClick(phones, Qt::Key_Escape);
    AppFixture::ProcessEvents();
    QCOMPARE(app.Frame().GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
}

void FrameTest::gotoMenuFromKeyAndMouse() {
    AppFixture app;
    QMap<unsigned, FakeScreen*> made;
    UseFakes(app, made, {ID_SCREEN_INVOICES});
    CMainFrame& frame = app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    FakeScreen* invoices = made[ID_SCREEN_INVOICES];
    auto* placeholder = new QWidget(invoices);
    placeholder->setGeometry(480, 14, 80, 24);
    invoices->SetGotoButton(placeholder);
    // The menu opens from the key, after it: its current screen checked and greyed.
    QStringList seen;
    bool checkedAndGrey = false;
    QTimer poll;
    poll.setInterval(5);
    // The menu opens and closes while ProcessEvents runs below, so a timer has to do the choosing
    // from inside. Call this before the key or click that opens the menu.
    auto chooseWhenOpen = [&](const QString& choice) {
        // The earlier connection must go first, or the second use would also run the first choice,
        // "&Phone Lines".
        poll.disconnect();
        poll.start();
        // choice is copied because the timer fires after this function has returned, when the
        // caller's temporary string no longer exists.
        QObject::connect(&poll, &QTimer::timeout, [&, choice] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // No menu is open yet, so the next tick, 5 ms later, looks again.
            if (!menu) return;
            poll.stop();
            QAction* pick = nullptr;
            for (QAction* a : menu->actions()) {
                seen << a->text();
                if (a->data().toUInt() == ID_SCREEN_INVOICES)
                    checkedAndGrey = a->isChecked() && !a->isEnabled();
                if (a->text() == choice) pick = a;
            }
            QVERIFY(invoices->IsGotoPressed());
            // An empty choice matches no item, which leaves pick null and closes the menu without
            // choosing.
            if (pick)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pick).center());
            else
                menu->close();
        });
    };
    chooseWhenOpen("&Phone Lines");
    QTest::keyClick(invoices, Qt::Key_G, Qt::AltModifier);
    // The button shows as pressed at once, before the menu opens, and is released when the menu
    // has closed.
    QVERIFY(invoices->IsGotoPressed());
    AppFixture::ProcessEvents();
    // seen is compared before the menu opens again, because each opening appends its texts and a
    // second one would make eight.
    QCOMPARE(seen, QStringList({"&Phone Lines", "&Invoices", "&Analysis", "&Reports"}));
    QVERIFY(checkedAndGrey);
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_PHONE_LINES);
    QVERIFY(!invoices->IsGotoPressed());
    // From the mouse, closed without a choice.
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    chooseWhenOpen(QString());
    // The click goes to the screen itself, at the middle of the placeholder's rectangle in the
    // screen's coordinates: (519, 25) for 480, 14, 80, 24.
    QTest::mouseClick(invoices, Qt::LeftButton, {}, placeholder->geometry().center());
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_INVOICES);
    QVERIFY(!invoices->IsGotoPressed());
}

void FrameTest::tooltipsFlagWrittenAtClose() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    QVERIFY(frame.ToolTipsEnabled());
    QVERIFY(frame.GetMenuAction(ID_TOGGLE_TOOLTIPS)->isChecked());
    frame.OnCommand(ID_TOGGLE_TOOLTIPS);
    QVERIFY(!frame.ToolTipsEnabled());
    QVERIFY(!frame.GetMenuAction(ID_TOGGLE_TOOLTIPS)->isChecked());
    app.Close();
    QCOMPARE(app.settings.UserValue("Tarvex!Ovra", "Settings/ToolTips").toInt(), 0);
}

void FrameTest::helpByContext() {
    AppFixture app;
    QMap<unsigned, FakeScreen*> made;
    UseFakes(app, made, {ID_SCREEN_INVOICES});
    CMainFrame& frame = app.Frame();
    frame.OnCommand(ID_HELP);  // the main menu: the frame's context
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    frame.OnCommand(ID_HELP);
    frame.OnCommand(ID_HELP_FINDER);
    // A form made without a dialog has the frame's context: the screen command's page.
    app.FrameOnly().SetScreenFactory(ID_SCREEN_REPORTS, [] { return new FakeScreen("Plain"); });
    // A blank invoice is enough to keep the question about missing invoices from holding back the
    // reports screen.
    app.Document().GetInvoiceHandler().Add(CTarvexInvoice());
    QVERIFY(app.SwitchTo(ID_SCREEN_REPORTS));
    frame.OnCommand(ID_HELP);
    // A screen with a dialog id gets the resource page (166 for the invoices), one without gets
    // the page of its command, and the help finder opens the contents whatever screen is showing.
    QCOMPARE(app.help.shown,
             QList<unsigned>({HID_BASE_COMMAND + ID_SCREEN_MAIN_MENU, HID_BASE_RESOURCE + 166,
                              kHelpContents, HID_BASE_COMMAND + ID_SCREEN_REPORTS}));
}

void FrameTest::invalidCountriesWarnedOnce() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    app.Document().GetInvoicesWithInvalidCountries() << "March"
                                                     << "April";
    CTarvexInvoice march;
    march.SetName("March");
    app.boxes.Expect("The invoice 'March' contains calls with invalid countries", IDOK);
    frame.WarnInvalidCountries(march);
    // The first warning took "March" off the document's list, so this call finds nothing to say.
    // "April" stays listed until its own invoice is warned about.
    frame.WarnInvalidCountries(march);
    QCOMPARE(app.Document().GetInvoicesWithInvalidCountries(), QStringList{"April"});
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void FrameTest::sizeAndScale() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    QCOMPARE(frame.GetFormSize(), QSize(581, 397));
    QCOMPARE(frame.GetActiveView()->size(), QSize(581, 397));
    QCOMPARE(frame.minimumSize(), frame.maximumSize());  // fixed size
    // Centred on the screen (within its window frame) before the first box of the run is
    // centred on it.
    const QPoint offCentre =
        frame.frameGeometry().center() - frame.screen()->availableGeometry().center();
    // The centre may be off by up to 4 pixels across and 16 down, in either direction: (3, -10)
    // passes and (5, 0) fails.
    QVERIFY2(qAbs(offCentre.x()) <= 4 && qAbs(offCentre.y()) <= 16,
             qPrintable(QString("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    QCOMPARE(app.Document().GetScaleX(), 1.0);
    QCOMPARE(app.Document().GetScaleY(), 1.0);
    QCOMPARE(frame.windowTitle(), QString("Tarvex!Ovra"));
}

void FrameTest::keepDigits() {
    QString text = "(201) 555 - 1234";
    // The string is edited in place: brackets, spaces and the dash go, and the digits keep their
    // order.
    CMainFrame::KeepDigits(text);
    QCOMPARE(text, QString("2015551234"));
    text = "no digits";
    CMainFrame::KeepDigits(text);
    // Text without digits ends up empty. Qt treats null and empty strings as equal here, so either
    // would pass.
    QCOMPARE(text, QString());
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the class, for the test slots to be found and linked.
QTEST_MAIN(FrameTest)
#include "frame_test.moc"
