// The shell's screens and boxes: main menu mouse sequences and scale, introduction
// pages and hit points, tips, about; each rendered and compared with its reference.
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QtTest>
#include <clocale>

#include "appboxes.h"
#include "helpwindow.h"
#include "screens/about.h"
#include "screens/intro.h"
#include "screens/mainmenu.h"
#include "screens/tips.h"
#include "tarvexshared/splashwindow.h"
#include "tarvextesting/snapshot.h"
#include "tarvextestsupport/appfixture.h"
#include "tarvextestsupport/fakescreen.h"
#include "tarvextestsupport/standinform.h"
#include "vessany.h"

using namespace tarvex;

namespace {
// The centre of the lit rectangle also falls inside the pressed one, which is the same size moved
// by 2 pixels. For Analysis at scale 1.0 the point is (100, 310), so one point serves for
// hovering, pressing and releasing.
QPoint Centre(const MenuHotSpot* item) {
    return item->GetLitRect().center();
}

// Runs show() while a timer waits for the modal box or popup it opens, renders it (or
// subject, when given) and closes it (a box as with Escape).
QImage RenderWhileOpen(const std::function<void()>& show, QWidget* subject = nullptr) {
    // Stays a null image when show() returns without having opened anything, so a comparison with
    // it has no picture to work on.
    QImage image;
    // show() blocks in the event loop of the box or popup, and the timer's timeouts arrive through
    // that loop. As a local it dies with this call, so no poll runs on into the next test.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The modal box is looked for first; the popup case serves menus, such as the one opened
        // in gotoButton.
        QWidget* open = QApplication::activeModalWidget();
        if (!open) open = QApplication::activePopupWidget();
        if (!open || !open->isVisible()) return;
        // Stopped before rendering and closing, so that a timeout arriving while events run there
        // cannot handle the same window twice.
        poll.stop();
        // The picture has to be taken before the window closes. A subject is given when the state
        // of interest is that of the widget behind the popup, not of the popup itself.
        image = render(subject ? subject : open);
        if (auto* dialog = qobject_cast<QDialog*>(open))
            dialog->reject();
        else
            open->close();
    });
    poll.start();
    show();
    return image;
}

// A text library of the tests: tips of two categories (the second's header has no
// tips and is dropped with its name) and a tip ending in its newline.
QString WriteTips(QTemporaryDir& dir) {
    // The file lives in the caller's directory object, which must outlast the use of the returned
    // path: QTemporaryDir removes its contents when it is destroyed.
    const QString path = dir.filePath("Vessany.txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // A line with @ and a number starts an entry. An entry whose text begins with "(Tips)" opens a
    // category, and the entries after it are its tips until the next such header. The QFile closes
    // as the function returns, so the text is flushed before a caller reads it.
    file.write(
        "version 1.0\n"
        "@10000\n(Tips)Saving\n"
        "@10001\nFirst tip\n\nBody one.\n"
        "@10002\nSecond tip\n\nBody two.\n"
        "@10003\nThird tip\n\n"
        "@11000\n(Tips)Empty\n"
        "@12000\n(Tips)Carriers\n"
        "@12001\nOnly title\n");
    return path;
}
}  // namespace

// Qt Test runs initTestCase first and then the slots in the order declared here. A slot whose name
// ends in _data supplies the rows for the slot of the same name without that ending, so the two
// must be renamed together.
class ScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mainMenuScale();
    void mainMenuMouse();
    void mainMenuTooltips();
    void mainMenuPictures();
    void introHitPoints_data();
    void introHitPoints();
    void introPages();
    void introPictures();
    void tipsPositions_data();
    void tipsPositions();
    void tipsParsing();
    void tipsPicture();
    void aboutBox();
    void aboutLineInAnyLocale();
    void standInAndBoxes();
    void gotoButton();
    void realBoxes();
    void customBoxKeepsTheButtonsOfItsType();
    void helpPages();
    void splashPicture();
    void helpWindowBesideAndClosedByKeys();
    void helpWindowKeptWholeOnItsScreen_data();
    void helpWindowKeptWholeOnItsScreen();
};

// A failure in this slot makes Qt Test skip the test functions, so no picture is compared under a
// look that could not be pinned.
void ScreensTest::initTestCase() {
    QString why;
    QVERIFY2(pinSnapshotLook(&why), qPrintable(why));
}

void ScreensTest::mainMenuScale() {
    QCOMPARE(CTarvexMainMenu::ScaleFor(QSize(581, 397)), QPointF(1.0, 1.0));
    // 1166 is 2 x 581 + 4 and 798 is 2 x 397 + 4. The plain quotients would be about 2.007 and
    // 2.010, so the expected 2.0 shows that the scale is not simply size divided by design size.
    QCOMPARE(CTarvexMainMenu::ScaleFor(QSize(1166, 798)), QPointF(2.0, 2.0));
    AppFixture app;
    CTarvexMainMenu* menu = app.Frame().GetMainMenuView();
    QCOMPARE(menu->Items().size(), size_t(7));
    // At scale 1.0 every rectangle is its design rectangle.
    const MenuHotSpot* analysis = menu->FindItem(ID_SCREEN_ANALYSIS);
    QCOMPARE(analysis->GetLitRect(), QRect(13, 241, 175, 140));
    // Pressing moves the rectangle 2 pixels up and 2 to the left, from (13, 241) to (11, 239), and
    // keeps its size.
    QCOMPARE(analysis->GetPressedRect(), QRect(11, 239, 175, 140));
    QCOMPARE(menu->FindItem(ID_SHOW_TIPS)->GetLitRect(), QRect(418, 269, 155, 98));
    QVERIFY(!menu->FindItem(ID_SCREEN_INTRODUCTION));  // no hot spot of its own
}

// Follows the hover, capture and press states of two items through whole mouse sequences. The
// pointers to the items are taken once, so the menu must keep the same item objects while its
// state changes.
void ScreensTest::mainMenuMouse() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    CTarvexMainMenu* menu = frame.GetMainMenuView();
    const MenuHotSpot* phones = menu->FindItem(ID_SCREEN_PHONE_LINES);
    const MenuHotSpot* invoices = menu->FindItem(ID_SCREEN_INVOICES);
    // The background is no hot spot: a click there posts nothing.
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(300, 20));
    // Menu commands are posted, so the queue has to run before the check; without this a wrongly
    // posted command would go unnoticed.
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
    // Hovering lights only the item under the mouse.
    QTest::mouseMove(menu, Centre(phones));
    // Hovering also takes the mouse capture, which is what the Alt key below has to give back.
    QVERIFY(phones->IsHover() && phones->IsLit() && menu->HasCapture());
    QTest::mouseMove(menu, Centre(invoices));
    // Moving straight from one item to the other must clear the first one's hover and light in the
    // same move, with no event over the background between them.
    QVERIFY(!phones->IsHover() && !phones->IsLit() && invoices->IsLit());
    // A system key lets the mouse go and clears the highlight.
    QTest::keyClick(menu, Qt::Key_Alt, Qt::AltModifier);
    QVERIFY(!invoices->IsHover() && !menu->HasCapture());
    // Press, leave, release outside: nothing; press, leave, come back, release: once.
    QTest::mousePress(menu, Qt::LeftButton, {}, Centre(phones));
    QVERIFY(phones->IsPressed());
    QTest::mouseMove(menu, QPoint(300, 20));
    // With the button held, leaving the item undoes the pressed look but keeps it lit: the press
    // still belongs to it, which is why coming back further down presses it again.
    QVERIFY(!phones->IsPressed() && phones->IsLit());
    QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(300, 20));
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
    // -1 means that no item is pressed. A press left over here would make the next sequence start
    // in the wrong state.
    QCOMPARE(menu->GetPressedIndex(), -1);
    QTest::mousePress(menu, Qt::LeftButton, {}, Centre(phones));
    QTest::mouseMove(menu, QPoint(300, 20));
    QTest::mouseMove(menu, Centre(phones));
    QVERIFY(phones->IsPressed());
    QTest::mouseRelease(menu, Qt::LeftButton, {}, Centre(phones));
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);  // posted, not run yet
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_PHONE_LINES);
}

// Sends the tooltip events straight to the menu instead of waiting for the mouse to rest, so the
// test depends on the position alone and not on the hover delay.
void ScreensTest::mainMenuTooltips() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    CTarvexMainMenu* menu = frame.GetMainMenuView();
    const QPoint at = Centre(menu->FindItem(ID_SCREEN_REPORTS));
    // The event carries the point twice: in the menu's own coordinates, to find the item, and in
    // screen coordinates, to place the tip.
    QHelpEvent help(QEvent::ToolTip, at, menu->mapToGlobal(at));
    QApplication::sendEvent(menu, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("Phone Bill information in Reports & Graphs"));
    // Qt may keep a tip up for a moment after hideText. Waiting until it is gone keeps the two
    // negative checks below from seeing this old one.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QHelpEvent background(QEvent::ToolTip, QPoint(300, 20), menu->mapToGlobal(QPoint(300, 20)));
    QApplication::sendEvent(menu, &background);
    QVERIFY(!QToolTip::isVisible());  // the background has no tooltip
    // The command toggles, so it turns tooltips off here only because they were on, as the tip
    // shown above proves. The same point that gave a tip must now give none.
    frame.OnCommand(ID_TOGGLE_TOOLTIPS);
    QHelpEvent off(QEvent::ToolTip, at, menu->mapToGlobal(at));
    QApplication::sendEvent(menu, &off);
    QVERIFY(!QToolTip::isVisible());
}

void ScreensTest::mainMenuPictures() {
    AppFixture app;
    CTarvexMainMenu* menu = app.Frame().GetMainMenuView();
    TARVEX_COMPARE_SNAPSHOT(render(menu), "mainmenu");
    const MenuHotSpot* analysis = menu->FindItem(ID_SCREEN_ANALYSIS);
    QTest::mouseMove(menu, Centre(analysis));
    TARVEX_COMPARE_SNAPSHOT(render(menu), "mainmenu_lit_analysis");
    QTest::mousePress(menu, Qt::LeftButton, {}, Centre(analysis));
    // Taken while the button is down but compared after the release. The release is over the
    // background, so it picks nothing and the frame rendered at the end still shows the main menu.
    const QImage pressed = render(menu);
    QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(300, 20));
    TARVEX_COMPARE_SNAPSHOT(pressed, "mainmenu_pressed_analysis");
    TARVEX_COMPARE_SNAPSHOT(render(&app.Frame()), "frame_mainmenu");
}

void ScreensTest::introHitPoints_data() {
    // The areas are 0 for neither half, 1 for the left one (back) and 2 for the right one
    // (forward). At half height x = 56 still counts as left and x = 72 is in the gap. The corners
    // (2, 2) and (141, 105) lie in the columns of an arrow but outside its shape, so they give 0.
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("area");
    // The 144 x 108 picture: a = 56, b = 52.
    QTest::newRow("left tip") << QPoint(2, 54) << 1;
    QTest::newRow("left arrow body") << QPoint(40, 54) << 1;
    QTest::newRow("left top corner") << QPoint(2, 2) << 0;
    QTest::newRow("left edge of area") << QPoint(56, 54) << 1;
    QTest::newRow("middle") << QPoint(72, 54) << 0;
    QTest::newRow("right body") << QPoint(100, 54) << 2;
    QTest::newRow("right tip") << QPoint(141, 54) << 2;
    QTest::newRow("right bottom corner") << QPoint(141, 105) << 0;
}

void ScreensTest::introHitPoints() {
    QFETCH(QPoint, point);
    // QTEST compares the result with the "area" column of the current row; the size passed must
    // stay 144 x 108 for the rows to hold.
    QTEST(CTarvexIntro::HitTestNavigator(point.x(), point.y(), 144, 108), "area");
}

// Pages count from 0, so the eight pages are 0 to 7. The test walks them by keys and mouse and
// then leaves at both ends, since going back from the first page and on from the last one both
// lead to the main menu.
void ScreensTest::introPages() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_INTRODUCTION));
    auto* intro = app.Screen<CTarvexIntro>(ID_SCREEN_INTRODUCTION);
    QVERIFY(intro);
    QCOMPARE(intro->GetPage(), 0);
    // The "Main Menu" button beside the left half says where it leads: no second caption.
    QVERIFY(intro->PreviousCaption().isEmpty());
    // Right, Alt+N and plain N each go one page on: 0 to 3. Left and Alt+P below go back two: 3 to
    // 1.
    QTest::keyClick(intro, Qt::Key_Right);
    QTest::keyClick(intro, Qt::Key_N, Qt::AltModifier);
    QTest::keyClick(intro, Qt::Key_N);
    QCOMPARE(intro->GetPage(), 3);
    QTest::keyClick(intro, Qt::Key_Left);
    QTest::keyClick(intro, Qt::Key_P, Qt::AltModifier);
    QCOMPARE(intro->GetPage(), 1);
    // The mouse lights a half of the navigator; a click there turns the page.
    const QRect nav = intro->NavigatorRect();
    // (100, 54) is the "right body" point of introHitPoints, taken from the navigator's corner, so
    // area 2 lights and the click turns page 1 to 2.
    QTest::mouseMove(intro, nav.topLeft() + QPoint(100, 54));
    QCOMPARE(intro->GetHotArea(), 2);
    QTest::mouseClick(intro, Qt::LeftButton, {}, nav.topLeft() + QPoint(100, 54));
    QCOMPARE(intro->GetPage(), 2);
    QTest::mouseMove(intro, QPoint(5, 5));
    QCOMPARE(intro->GetHotArea(), 0);
    // Five pages on from page 2 is 7, the last one, where the caption of the next page gives way
    // to that of the main menu.
    for (int i = 0; i < 5; ++i) QTest::keyClick(intro, Qt::Key_Right);
    QCOMPARE(intro->GetPage(), 7);
    QCOMPARE(intro->NextCaption(), QString("&Main Menu"));
    QTest::keyClick(intro, Qt::Key_Right);  // past the last page: the main menu
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
    // Leaving does not reset the page; coming back to the screen does, as the check after the next
    // switch shows.
    QCOMPARE(intro->GetPage(), 7);
    QVERIFY(app.SwitchTo(ID_SCREEN_INTRODUCTION));  // coming back shows page 1
    QCOMPARE(intro->GetPage(), 0);
    QTest::keyClick(intro, Qt::Key_P);
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
}

void ScreensTest::introPictures() {
    AppFixture app;
    QVERIFY(app.SwitchTo(ID_SCREEN_INTRODUCTION));
    auto* intro = app.Screen<CTarvexIntro>(ID_SCREEN_INTRODUCTION);
    TARVEX_COMPARE_SNAPSHOT(render(intro), "intro_page1");
    // Taken on the first page and used for the later ones too, so the test relies on the navigator
    // keeping its place from page to page.
    const QRect nav = intro->NavigatorRect();
    QTest::keyClick(intro, Qt::Key_Right);
    QTest::mouseMove(intro, nav.topLeft() + QPoint(20, 54));
    TARVEX_COMPARE_SNAPSHOT(render(intro), "intro_page2_previous_lit");
    // The one key above led to page index 1; six more lead to 7, the eighth page.
    for (int i = 0; i < 6; ++i) QTest::keyClick(intro, Qt::Key_Right);
    QTest::mouseMove(intro, nav.topLeft() + QPoint(120, 54));
    TARVEX_COMPARE_SNAPSHOT(render(intro), "intro_page8_next_lit");
}

// The stored number is the tip shown last, and the dialog opens at the one after it, going round
// at the end. With three tips 2 gives 0 and 0 gives 1. A number out of range counts as 0, so 7
// gives 1; going round from 7 would have given (7 + 1) % 3 = 2.
void ScreensTest::tipsPositions_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("saved");
    QTest::newRow("2 of 3 shows the first") << 2 << "First tip" << 0;
    QTest::newRow("7 is out of range: the second") << 7 << "Second tip" << 1;
    QTest::newRow("0 shows the second") << 0 << "Second tip" << 1;
}

void ScreensTest::tipsPositions() {
    QFETCH(int, stored);
    QTemporaryDir dir;
    AppFixture::Options options;
    // The library must be written before the fixture is made, as the fixture takes its path from
    // the options.
    options.vessany = WriteTips(dir);
    AppFixture app(options);
    // Stored before the dialog is made, because its constructor already picks the tip. The key
    // ends in the category's name, so each category keeps its own position.
    app.settings.SetUserValue("Tarvex!Ovra", "Tips/Saving", stored);
    {
        // The inner block ends the dialog's life before the setting is read, so the check holds
        // whether the position is saved on showing or on closing.
        TipsDialog tips;
        QCOMPARE(tips.GetCategory(), QString("Saving"));
        QTEST(tips.GetTipTitle(), "title");
    }
    QTEST(app.settings.UserValue("Tarvex!Ovra", "Tips/Saving").toInt(), "saved");
}

void ScreensTest::tipsParsing() {
    QTemporaryDir dir;
    AppFixture::Options options;
    options.vessany = WriteTips(dir);
    AppFixture app(options);
    TipsDialog tips;
    // The header without tips is dropped with its name.
    QCOMPARE(tips.Categories().size(), 2);
    // Entry 11000 is a header followed directly by the header 12000, so "Empty" must not take up a
    // place and "Carriers" is the second category.
    QCOMPARE(tips.Categories()[1].name, QString("Carriers"));
    QCOMPARE(tips.GetTipBody(), QString("Body two."));  // nothing stored: tip 0 was last
    tips.OnNextTip();  // the third tip ends in its newline: no body
    QCOMPARE(tips.GetTipTitle(), QString("Third tip"));
    QCOMPARE(tips.GetTipBody(), QString());
    tips.OnNextTip();  // wraps
    QCOMPARE(tips.GetTipTitle(), QString("First tip"));
    // The name is matched without regard to case. "Carriers" has one tip, so an advance could not
    // be seen here by going round; what shows is that its first tip is taken.
    tips.SetCategory("carriers");  // a category change does not advance
    QCOMPARE(tips.GetTipTitle(), QString("Only title"));
    QCOMPARE(tips.GetTipBody(), QString());
    QString title, body;
    // The title ends at the first newline and the character after it is dropped whatever it is.
    // Usually that is the newline of the blank line; here it is the "x", so "Body" is left.
    SplitTip("Title\nxBody", title, body);
    QCOMPARE(body, QString("Body"));
    // No text library: no categories and no message.
    VessanyLibrary::SetPath(dir.filePath("missing.txt"));
    // A new dialog is needed because the first one has already read its categories.
    TipsDialog empty;
    QVERIFY(empty.Categories().isEmpty());
    QCOMPARE(empty.GetTipTitle(), QString());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void ScreensTest::tipsPicture() {
    AppFixture app;
    // Fixes the position: with 0 stored the second tip of this category is shown, so the picture
    // does not depend on earlier runs.
    app.settings.SetUserValue("Tarvex!Ovra", "Tips/Long Distance Basics", 0);
    CMainFrame& frame = app.Frame();
    bool shown = false;
    QImage picture;
    // The handler runs inside OnCommand, in place of the user. It only collects results for the
    // checks after the command, since a QVERIFY inside a lambda would return from the lambda and
    // not from the test.
    app.boxes.ExpectDialog("Tips", [&](QDialog& dialog) {
        auto& tips = static_cast<TipsDialog&>(dialog);
        shown = !tips.Categories().isEmpty() && !tips.GetTipTitle().isEmpty();
        picture = render(&dialog);
        // This value is the answer that the code which opened the dialog gets back.
        return int(QDialog::Accepted);
    });
    frame.OnCommand(ID_SHOW_TIPS);
    QVERIFY(shown);
    TARVEX_COMPARE_SNAPSHOT(picture, "tips");
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void ScreensTest::aboutBox() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    QImage closed, credits;
    bool firstPressKept = false;
    app.boxes.ExpectDialog("About", [&](QDialog& dialog) {
        auto& about = static_cast<AboutDialog&>(dialog);
        closed = render(&dialog);
        // Nothing closed yet means that result() is still 0, and the scroll offset of 1 shows that
        // the credits have started.
        about.OnOK();  // the first press shows the credits, never closes
        firstPressKept =
            about.result() == 0 && about.ButtonText() == "OK" && about.ScrollOffset() == 1;
        // The ticks are given by hand, so the credits stand at the same offset in each run
        // whatever the speed of the machine.
        for (int i = 0; i < 60; ++i) about.Tick();
        credits = render(&dialog);
        // With the credits on show the second press closes the box, and the result handed back
        // must be Accepted.
        about.OnOK();
        return about.result();
    });
    frame.OnCommand(ID_APP_ABOUT);
    QVERIFY(firstPressKept);
    QCOMPARE(app.boxes.History().value(0).answer, int(QDialog::Accepted));
    TARVEX_COMPARE_SNAPSHOT(closed, "about");
    TARVEX_COMPARE_SNAPSHOT(credits, "about_credits");
    // After the last line has left the top, the list comes in again from below.
    AboutDialog about(nullptr, 603.042);
    about.resize(about.size());
    about.OnOK();
    int restarts = 0;
    // The bound of 2000 ticks turns a list that never comes round into a failed check instead of
    // an endless loop.
    for (int i = 0; i < 2000 && restarts == 0; ++i) {
        const int before = about.ScrollOffset();
        about.Tick();
        render(&about);
        // The offset otherwise grows or stays, so a smaller value marks the restart. It is read
        // after both the tick and the painting, so a restart made in either is counted.
        if (about.ScrollOffset() < before) ++restarts;
    }
    QCOMPARE(restarts, 1);
}

void ScreensTest::aboutLineInAnyLocale() {
    // The number holds two parts: 603 before the point, padded to "0603", and four decimals after
    // it, so 603.042 gives "0420" with its last zero kept.
    QCOMPARE(AboutVersionLine(603 + 420 * 0.0001),
             QString("Tarvex!Ovra: 2.03 Update: e0603.0420v"));
    AppFixture app;
    QCOMPARE(app.Document().GetDataVersion(), 603.042);
    // With a null pointer setlocale only asks. The string it returns may be overwritten by the
    // next call, so it is copied before the locale is changed.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray saved = old ? QByteArray(old) : QByteArray("C");
    // Gives null where the system has no such locale. The C library then goes on with its old
    // separator, and only the Qt half of the test is in force.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // Qt's default locale is separate from that of the C library, so both are set to one with a
    // decimal comma. Both belong to the whole process and are put back below for the tests that
    // follow.
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(AboutVersionLine(app.Document().GetDataVersion()),
             QString("Tarvex!Ovra: 2.03 Update: e0603.0420v"));
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, saved.constData());
    if (!comma) qInfo("no de_DE locale here: only Qt's default locale was German");
}

void ScreensTest::standInAndBoxes() {
    AppFixture app;
    // A plain form with the screen's title, its Main Menu button and the frame's painting.
    app.FrameOnly().SetScreenFactory(ID_SCREEN_WHAT_IF, [] {
        // The registry supplies both title and dialog id, so the plain form appears as the screen
        // it stands for.
        const ScreenInfo* info = ScreenRegistry::Info(ID_SCREEN_WHAT_IF);
        return new CTarvexStandInForm(QString::fromLatin1(info->title), info->dialogId);
    });
    CMainFrame& frame = app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_WHAT_IF));
    CTarvexView* standIn = frame.GetActiveView();
    TARVEX_COMPARE_SNAPSHOT(render(standIn), "standin_whatif");
    // Found by its object name; a form that names the button otherwise fails at the check below
    // and not at the click.
    auto* button = standIn->findChild<QPushButton*>("mainMenuButton");
    QVERIFY(button);
    button->click();
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
}

void ScreensTest::gotoButton() {
    AppFixture app;
    app.FrameOnly().SetScreenFactory(ID_SCREEN_INVOICES, [] { return new FakeScreen("Invoices"); });
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    auto* form = app.Screen<FakeScreen>(ID_SCREEN_INVOICES);
    auto* placeholder = new QWidget(form);
    // The placeholder only marks the place. The click below goes to the form itself, at the
    // placeholder's centre, (514, 27).
    placeholder->setGeometry(470, 16, 90, 24);
    form->SetGotoButton(placeholder);
    TARVEX_COMPARE_SNAPSHOT(render(form), "goto_up");
    // The click does not return until the popup it opens is closed. The form is passed as the
    // subject because the button is drawn pressed just while that popup is up.
    const QImage pressed = RenderWhileOpen(
        [&] { QTest::mouseClick(form, Qt::LeftButton, {}, placeholder->geometry().center()); },
        form);
    QVERIFY(!form->IsGotoPressed());
    TARVEX_COMPARE_SNAPSHOT(pressed, "goto_pressed");
}

void ScreensTest::realBoxes() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    // Replaces the fixture's boxes, which answer by script, so that the boxes on screen are drawn
    // and closed by RenderWhileOpen.
    ModalBoxes::Install(nullptr);  // the real boxes, answered as with Escape
    RealModalBoxes::SetCustomRunner(&RunControlsMessageBox);
    const QImage tour = RenderWhileOpen([&] { frame.OnCommand(ID_RUN_TOUR); });
    // A document without invoices brings up a box instead of the screen, and the frame must still
    // be on the main menu afterwards.
    const QImage noInvoices = RenderWhileOpen([&] { frame.OnCommand(ID_SCREEN_ANALYSIS); });
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
    // With a tour running, opening another screen first asks whether to close it. Escape counts as
    // No, so the tour id is still 1.
    frame.StartTour();
    const QImage closeTour = RenderWhileOpen([&] { frame.OnCommand(ID_SCREEN_INVOICES); });
    QCOMPARE(frame.GetTourId(), 1);  // closed: No
    CustomBox welcome;
    welcome.title = "Welcome to Tarvex!Ovra";
    welcome.text = "Thank you for choosing Tarvex!Ovra.";
    welcome.type = long(0xA0000000u);
    // Names and ids belong together by index: the button captioned by buttonNames[0] answers with
    // buttonIds[0].
    welcome.buttonNames[0] = "&Run Tour";
    welcome.buttonNames[1] = "&Main Menu";
    welcome.buttonIds[0] = 1;
    welcome.buttonIds[1] = 2;
    const QImage custom = RenderWhileOpen([&] { ModalBoxes::Get().Custom(&frame, welcome); });
    // Put back before the pictures are compared, so a comparison that ends the test early cannot
    // leave the real boxes installed.
    ModalBoxes::Install(&app.boxes);
    TARVEX_COMPARE_SNAPSHOT(tour, "box_tour");
    TARVEX_COMPARE_SNAPSHOT(noInvoices, "box_no_invoices");
    TARVEX_COMPARE_SNAPSHOT(closeTour, "box_close_tour");
    TARVEX_COMPARE_SNAPSHOT(custom, "box_welcome");
}

// A configurable box that names no buttons shows those of its type: the what-if
// screen's single-call note (type 0xA0000040) has its "&Ok".
void ScreensTest::customBoxKeepsTheButtonsOfItsType() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    ModalBoxes::Install(nullptr);
    RealModalBoxes::SetCustomRunner(&RunControlsMessageBox);
    QStringList captions;
    QTimer poll;
    poll.setInterval(5);
    // A poll of its own, since RenderWhileOpen would close the box as with Escape, while here a
    // button has to be pressed to get its answer.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* open = QApplication::activeModalWidget();
        if (!open || !open->isVisible()) return;
        poll.stop();
        QPushButton* first = nullptr;
        for (QPushButton* b : open->findChildren<QPushButton*>()) {
            captions << b->text();
            if (!first) first = b;
        }
        // The first button is pressed to learn its number. A box without buttons is rejected, so
        // that Custom returns and the caption check fails instead of the test hanging.
        if (first)
            first->click();
        else
            static_cast<QDialog*>(open)->reject();
    });
    poll.start();
    CustomBox note;
    note.title = "Tarvex!Ovra";
    note.text = "This recommendation is based solely on this single call.";
    // buttonNames is left unset here, so the captions can come only from the type.
    note.type = long(0xA0000040u);
    const unsigned answer = ModalBoxes::Get().Custom(&frame, note);
    ModalBoxes::Install(&app.boxes);
    QCOMPARE(captions, QStringList({"&Ok"}));
    // Buttons are numbered from 1, so the single one answers 1.
    QCOMPARE(answer, 1u);
}

void ScreensTest::helpPages() {
    // Ids may be hexadecimal or decimal. The comment and the line without a number are skipped,
    // which leaves three entries: 0, 0x200B7 and 131071.
    const QMap<unsigned, QString> map = ParseHelpMap(
        "# comment\n0 contents.html\n"
        "0x200B7 analysis.html\n131071 x.html\n"
        "bad line\n");
    QCOMPARE(map.value(0x200B7), QString("analysis.html"));
    QCOMPARE(map.value(131071), QString("x.html"));
    QCOMPARE(map.size(), 3);
    HelpWindow help;
    // 183 is 0xB7, the offset that leads to the same page as the 0x200B7 in the map above. This
    // lookup uses the window's own map, not the one just parsed.
    QCOMPARE(help.PageFor(HID_BASE_RESOURCE + 183), QString("qrc:/help/analysis.html"));
    QCOMPARE(help.PageFor(HID_BASE_COMMAND + ID_SCREEN_MAIN_MENU),
             QString("qrc:/help/mainmenu.html"));
    QCOMPARE(help.PageFor(123456), QString("qrc:/help/contents.html"));  // unknown: contents
    help.ShowHelp(HID_BASE_RESOURCE + 151);
    QVERIFY(help.Browser() && help.Browser()->isVisible());
    QVERIFY(!help.Browser()->documentTitle().isEmpty());
    QTextBrowser* browser = help.Browser();
    help.ShowHelp(kHelpContents);  // one window for every page
    QCOMPARE(help.Browser(), browser);
    QVERIFY(browser->toPlainText().size() > 100);
    // Asked from a modal dialog: a window of that dialog, usable while it waits.
    {
        // The single shot fires inside exec(), while the dialog is modal. A help window without
        // this dialog as its parent would be blocked by it, so the window has to be made anew as
        // its child.
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            help.ShowHelp(HID_BASE_RESOURCE + 165);
            QVERIFY(help.Browser() && help.Browser()->isVisible());
            QCOMPARE(help.Browser()->parentWidget(), &dialog);
            QCOMPARE(help.Browser()->source().toString(), QString("qrc:/help/linedialog.html"));
            dialog.reject();
        });
        dialog.exec();
    }
    // The dialog destroys the browser as its child, so HelpWindow must notice that and drop its
    // pointer. The next request then makes a window without a parent.
    QVERIFY(!help.Browser());  // gone with its dialog
    help.ShowHelp(kHelpContents);
    QVERIFY(help.Browser() && help.Browser()->isWindow() && !help.Browser()->parentWidget());
}

void ScreensTest::splashPicture() {
    AppFixture app;
    // The switch is static and outlasts the window, so it is turned on before ShowSplash and off
    // again at the end.
    SplashWindow::EnableSplash(true);
    SplashWindow::ShowSplash(&app.Frame());
    SplashWindow* splash = SplashWindow::GetSplash();
    QVERIFY(splash);
    QCOMPARE(splash->size(), QSize(443, 263));  // the top rows of the 443 x 323 picture
    TARVEX_COMPARE_SNAPSHOT(render(splash), "splash");
    splash->HideSplash();
    SplashWindow::EnableSplash(false);
}

// The help window opens beside the window it was asked from (not over it at the screen's
// corner), and Esc or Ctrl+W close it.
void ScreensTest::helpWindowBesideAndClosedByKeys() {
    QWidget program;
    program.setWindowTitle("program");
    program.setGeometry(40, 40, 200, 150);
    program.show();
    program.activateWindow();
    // Activation is asynchronous. Help must be asked for only once this window is the active one,
    // as it is the window to be placed beside.
    QVERIFY(QTest::qWaitForWindowActive(&program));
    HelpWindow help;
    // The same HelpWindow serves both rounds, so the second one also shows that a window closed by
    // key opens again.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence("Ctrl+W")}) {
        help.ShowHelp(kHelpContents);
        QTextBrowser* browser = help.Browser();
        QVERIFY(browser && browser->isVisible());
        QVERIFY2(!browser->frameGeometry().intersects(program.frameGeometry()),
                 qPrintable(QString("%1,%2").arg(browser->x()).arg(browser->y())));
        QVERIFY(QTest::qWaitForWindowActive(browser));
        QTest::keySequence(browser, key);
        QTRY_VERIFY_WITH_TIMEOUT(!browser->isVisible(), 10000);
        // Gives the focus back to the program, so that the next round again asks from it and not
        // from the help window just closed.
        program.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&program));
    }
    // A program window that leaves no side the help window's width: it goes narrower
    // beside it, on the side with more room.
    const QRect screen = program.screen()->availableGeometry();
    // Leaves 40 pixels on the left and 360 on the right. On a screen 1920 wide the program is 1520
    // wide and ends at 1560, so help must go to the right and be between 320 and 360 wide.
    program.setGeometry(screen.left() + 40, screen.top() + 40, screen.width() - 40 - 360, 300);
    QVERIFY(QTest::qWaitForWindowExposed(&program));
    help.ShowHelp(kHelpContents);
    QTextBrowser* browser = help.Browser();
    QVERIFY(!browser->frameGeometry().intersects(program.frameGeometry()));
    QVERIFY(browser->width() >= 320);
    QVERIFY2(screen.contains(browser->geometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                  .arg(browser->x())
                                                                  .arg(browser->y())
                                                                  .arg(browser->width())
                                                                  .arg(browser->height())));
}

// Once shown, the help window is whole on its screen, frame and all: moved in from an edge
// it crossed, and smaller where the screen cannot hold it. (Under a window manager its frame
// is known only then; it may be larger than the one it was placed with.)
void ScreensTest::helpWindowKeptWholeOnItsScreen_data() {
    // The offset places the window's top-left corner and is negative, so each window starts on the
    // screen and crosses an edge by its size.
    QTest::addColumn<QPoint>("offset");  // from the screen's bottom-right corner
    QTest::addColumn<QSize>("size");
    QTest::newRow("over the bottom edge") << QPoint(-300, -100) << QSize(200, 300);
    QTest::newRow("over the right edge") << QPoint(-50, -400) << QSize(200, 300);
    QTest::newRow("higher than the screen") << QPoint(-300, -200) << QSize(200, 5000);
    QTest::newRow("wider than the screen") << QPoint(-300, -400) << QSize(5000, 300);
}

void ScreensTest::helpWindowKeptWholeOnItsScreen() {
    QFETCH(QPoint, offset);
    QFETCH(QSize, size);
    QWidget window;
    const QRect screen = window.screen()->availableGeometry();
    // bottomRight() is the last pixel inside the screen, so (1, 1) is added to reach the edge
    // itself. On 1920 x 1080 the first row starts at (1620, 980) and, being 300 high, goes 200
    // pixels past the bottom.
    window.setGeometry(QRect(screen.bottomRight() + QPoint(1, 1) + offset, size));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    HelpWindow::FitOnScreen(&window);
    // Tried repeatedly, because a window manager may carry out the move and the new size some time
    // after the call.
    QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(window.frameGeometry()),
                              qPrintable(QString("%1,%2 %3x%4")
                                             .arg(window.frameGeometry().x())
                                             .arg(window.frameGeometry().y())
                                             .arg(window.frameGeometry().width())
                                             .arg(window.frameGeometry().height())),
                              10000);
    // Only what did not fit changed.
    if (size.width() < screen.width()) QCOMPARE(window.width(), size.width());
    // Checked only for a size that is smaller than the screen: a height of 300 must come through
    // unchanged, while 5000 has to shrink and is left out.
    if (size.height() < screen.height()) QCOMPARE(window.height(), size.height());
}

QTEST_MAIN(ScreensTest)
#include "screens_test.moc"
