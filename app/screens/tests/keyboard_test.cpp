// The program at the keyboard. The order in which Tab walks every screen and dialog: the
// form as it is read, the entry fields first, then Add / Update / Remove, then the
// buttons at the bottom; each chain is what a person pressing Tab meets (shown, enabled
// controls), with the screen in a state where its buttons are enabled. And the managers'
// rename editor: in its item's cell, and Enter after a click that opened it by chance.
#include <grendal/listctrl.h>
#include <tarvexshared/tabchain.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolTip>
#include <QtTest>

#include "appboxes.h"
#include "entryfixture.h"
#include "screens/basicsetup.h"
#include "screens/callentry.h"
#include "screens/invoicemgr.h"
#include "screens/invoicewizard.h"
#include "screens/linedialog.h"
#include "screens/mainmenu.h"
#include "screens/managerlist.h"
#include "screens/phonemgr.h"
#include "tarvexcore/phonerules.h"
#include "tarvexfakes/fakeservices.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;
using namespace entrytest;

namespace {

// A control's name: its object name, else its parent's with its class (a chart's scroll
// bar).
QString NameOf(const QWidget* widget) {
    if (!widget->objectName().isEmpty()) return widget->objectName();
    const QWidget* parent = widget->parentWidget();
    return (parent ? NameOf(parent) : QString()) + "/" + widget->metaObject()->className();
}

QStringList Names(const QList<QWidget*>& widgets) {
    QStringList names;
    for (const QWidget* w : widgets) names.append(NameOf(w));
    return names;
}

// What pressing Tab meets inside root from `first` on, once round (the window's chain
// leads through the frame's other parts too: only root's controls count).
QStringList PressTab(QWidget* root, QWidget* first) {
    QStringList met;
    first->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 60 && met.size() < 40; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) break;
        if (root->isAncestorOf(focus)) {
            if (!met.isEmpty() && focus == first) break;
            met.append(NameOf(focus));
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return met;
}

// The chain less the radio buttons Tab passes by: of an exclusive group, Tab stops at
// the checked one only (the arrow keys choose within the group).
QStringList TabbedTo(QWidget* root, QStringList chain) {
    for (auto* radio : root->findChildren<QRadioButton*>())
        if (radio->group() && radio->group()->exclusive() && !radio->isChecked())
            chain.removeAll(NameOf(radio));
    return chain;
}

// The invoices screen over March's calls, its jobs those of the tests (null if it did
// not open).
CTarvexInvoiceMgr* OpenInvoices(AppFixture& app) {
    SetupMarch(app.Document(), FillAllCalls);
    InstallJobs(app.Frame());
    return app.SwitchTo(ID_SCREEN_INVOICES) ? app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES)
                                            : nullptr;
}

// The invoices screen's list with March chosen and the keyboard.
ManagerList* ChooseMarch(CTarvexInvoiceMgr* screen) {
    ManagerList* list = screen->List();
    list->setCurrentItem(list->findItems("March", Qt::MatchExactly).value(0));
    list->setFocus(Qt::TabFocusReason);
    return list;
}

const QStringList kBottom = {"1000", "1075", "1238", "1194"};      // Main Menu .. Analyze
const QStringList kRowButtons = {"1219", "1220", "1221", "1155"};  // Add, Update, Remove, list

}  // namespace

namespace {

// A user at the real boxes and dialogs: each step waits until a window of its kind is the
// top modal one and has the keyboard, then acts on it (its keys go to its focused
// control). The steps run from a timer, inside the boxes' own event loops.
class UserAtTheKeys : public QObject {
public:
    struct Step {
        const QMetaObject* window;  // the class of the window the step acts on
        std::function<void(QWidget&)> act;
    };
    explicit UserAtTheKeys(QList<Step> steps) : m_steps(std::move(steps)) {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start();
        m_clock.start();
    }
    // Every step was taken.
    bool Done() const { return m_steps.isEmpty(); }
    // What the next step waits for (for a failure's text).
    QString Waiting() const {
        return m_steps.isEmpty() ? QString()
                                 : QString::fromLatin1(m_steps.first().window->className());
    }

private:
    void Poll() {
        if (m_steps.isEmpty()) return;
        QWidget* modal = QApplication::activeModalWidget();
        // A step that waits too long fails the test: its windows are closed, so that the
        // test is not held in their loops.
        if (m_clock.elapsed() > 20000) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
            return;
        }
        if (!modal || !m_steps.first().window->cast(modal) || !modal->isActiveWindow()) return;
        // Acted on from a call of its own: a box it opens runs its loop there, in which
        // this timer goes on (a timer is never called again while it is being called).
        const Step step = m_steps.takeFirst();
        QPointer<QWidget> window(modal);
        QTimer::singleShot(0, this, [step, window] {
            if (window) step.act(*window);
        });
    }

    QList<Step> m_steps;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// The keys go where the keyboard is in window, else to the window.
void Keys(QWidget& window, const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClicks(focus && window.isAncestorOf(focus) ? focus : &window, text);
}
void Key(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && window.isAncestorOf(focus) ? focus : &window, key, modifiers);
}

}  // namespace

// Compares two chains, both shown whole on a failure.
#define COMPARE_CHAIN(actual, expected)                                                      \
    do {                                                                                     \
        const QStringList a = (actual), e = (expected);                                      \
        QVERIFY2(a == e, qPrintable("met " + a.join(' ') + "\n   expected " + e.join(' '))); \
    } while (false)

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void entryScreens_data();
    void entryScreens();
    void otherScreens_data();
    void otherScreens();
    void lineDialog();
    void lineDialogNameStartsSelected();
    void invoiceWizard();
    void sheetPagesInTurn();
    void sourceDialog();
    void renameEditorOfAClick();
    void doubleClickOpensAndRenamesNothing();
    void mainMenuPictures();
    void mainMenuShowsTheKeyboardWhenItComesBack();
    void enterPressesFocusedButton();
    void escInWizardAsksBeforeLosingWhatWasTyped();
    void escInLineDialogAsksBeforeLosingWhatWasTyped();
    void sheetAsksBeforeLosingAnyChange_data();
    void sheetAsksBeforeLosingAnyChange();
    void sheetOpenedByKeysShowsItsFocus();
    void keyboardBackAfterYesToClose_data();
    void keyboardBackAfterYesToClose();
    void refusedRenameKeepsWhatWasTyped_data();
    void refusedRenameKeepsWhatWasTyped();
    void escClosesATipBeforeItLeavesTheScreen();
    void firstTourStepEnterOpensPhoneLines();
    void runTourFromAnEntryScreen();
    void f2RenamesInPlace();
    void shiftF1ShowsTheCutInvoiceName();
};

void KeyboardTest::entryScreens_data() {
    QTest::addColumn<unsigned>("command");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("fields");
    // Calls placed from, type, destination, then the screen's own fields row by row.
    QTest::newRow("rough estimate") << unsigned(ID_SCREEN_ESTIMATE) << int(FillRoughEstimate)
                                    << QStringList{"1061", "1222", "1004", "1168", "1169", "1170"};
    QTest::newRow("typical day") << unsigned(ID_SCREEN_SAMPLE) << int(FillTypicalDay)
                                 << QStringList{"1061", "1222", "1004", "1007",
                                                "1013", "1005", "1190"};
    QTest::newRow("all calls") << unsigned(ID_SCREEN_FULL) << int(FillAllCalls)
                               << QStringList{"1061", "1222", "1004", "1007",
                                              "1013", "1005", "1190"};
}

void KeyboardTest::entryScreens() {
    QFETCH(unsigned, command);
    QFETCH(int, style);
    QFETCH(QStringList, fields);
    AppFixture app;
    TestSources sources;  // the import button is enabled
    SetupMarch(app.Document(), style);
    InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(command));
    auto* screen = qobject_cast<CTarvexInvoiceEntryBase*>(app.Frame().GetScreen(command));
    QVERIFY(screen);
    // One call in the list, selected: Update, Remove and Analyze are enabled.
    screen->NumberEdit()->setText("2125551234");
    screen->OnAdd();
    QCOMPARE(screen->CallList()->GetItemCount(), 1);
    const QStringList expected = fields + kRowButtons + kBottom;
    COMPARE_CHAIN(Names(TabStops(screen)), expected);
    COMPARE_CHAIN(PressTab(screen, screen->PhoneCombo()), expected);
    // International: the country stands where the number stood.
    screen->CallTypeCombo()->setCurrentText("International");
    screen->CountryCombo()->setCurrentText("France");
    QStringList international = expected;
    international[2] = "1011";
    COMPARE_CHAIN(Names(TabStops(screen)), international);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void KeyboardTest::otherScreens_data() {
    QTest::addColumn<unsigned>("command");
    QTest::addColumn<QStringList>("expected");
    // The list, the buttons beside it top to bottom, the bottom row.
    QTest::newRow("phone lines") << unsigned(ID_SCREEN_PHONE_LINES)
                                 << QStringList{"1061", "1212", "1213", "1214", "1000"};
    QTest::newRow("invoices") << unsigned(ID_SCREEN_INVOICES)
                              << QStringList{"1079", "1215", "1216", "1217", "1218", "1000"};
    // Invoice and line, the grid, the view buttons, Main Menu.
    QTest::newRow("analysis") << unsigned(ID_SCREEN_ANALYSIS)
                              << QStringList{"1079", "1061", "chart", "1080", "1000"};
    // The two groups, then the bottom row left to right.
    QTest::newRow("reports") << unsigned(ID_SCREEN_REPORTS)
                             << QStringList{"1148", "1079", "1000", "1202", "1205"};
    // Row by row, left to right, then the bottom row.
    QTest::newRow("what if") << unsigned(ID_SCREEN_WHAT_IF)
                             << QStringList{"1003", "1001", "1002", "1004", "1008", "1009", "1012",
                                            "1225", "1005", "1006", "1007", "1013", "1000"};
}

void KeyboardTest::otherScreens() {
    QFETCH(unsigned, command);
    QFETCH(QStringList, expected);
    AppFixture app;
    app.boxes.Always("", IDOK);
    SetupMarch(app.Document(), FillAllCalls);
    app.Document().SetCurrentInvoice(nullptr);
    InstallJobs(app.Frame());
    app.Frame().setAttribute(Qt::WA_KeyboardFocusChange, false);  // no key pressed yet
    QVERIFY(app.SwitchTo(command));
    QWidget* screen = app.Frame().GetScreen(command);
    // The keyboard comes with the screen, on one of its controls, which shows it has the
    // keyboard (its focus frame) as after a Tab.
    QTRY_VERIFY_WITH_TIMEOUT(screen->focusWidget() && screen->focusWidget() != screen, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(screen->window()->testAttribute(Qt::WA_KeyboardFocusChange), 10000);
    if (auto* manager = qobject_cast<CTarvexManagerForm*>(screen)) {
        // An item chosen: the buttons that act on it are enabled.
        QListWidget* list = manager->List();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == "March" || list->item(i)->text() == "Home")
                list->setCurrentRow(i);
    }
    const QStringList met = Names(TabStops(screen));
    COMPARE_CHAIN(met, expected);
    COMPARE_CHAIN(PressTab(screen, screen->findChild<QWidget*>(expected.first())),
                  TabbedTo(screen, expected));
}

void KeyboardTest::lineDialog() {
    AppFixture app;
    PhoneLineDialog dialog(&app.Document(), &app.Frame());
    dialog.show();
    const QStringList expected = {"1149", "1065", "1066", "1067", "1012", "1225", "1", "2"};
    COMPARE_CHAIN(Names(TabStops(&dialog)), expected);
}

void KeyboardTest::lineDialogNameStartsSelected() {
    // What is typed replaces the name the dialog opens with; a name past 64 characters is
    // kept as typed and refused by OK, the part past them selected.
    AppFixture app;
    PhoneLineDialog dialog(&app.Document(), &app.Frame());
    dialog.m_strName = "My Phone";
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* name = dialog.findChild<QLineEdit*>("1149");
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(name), 10000);
    QTest::keyClicks(QApplication::focusWidget(), "Office");
    QCOMPARE(name->text(), QString("Office"));
    const QString tooLong =
        QString("Office line on the second floor at the back of the ").repeated(2);
    QTest::keyClicks(name, tooLong.mid(6));
    QCOMPARE(name->text(), tooLong);
    app.boxes.Expect("at most 64 characters", IDOK);
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    QVERIFY(dialog.isVisible());
    QCOMPARE(name->selectedText(), tooLong.mid(64));
}

void KeyboardTest::invoiceWizard() {
    // The page's fields, then the buttons at the bottom (the pages are made after them).
    AppFixture app;
    CTarvexInvoiceMgr* screen = OpenInvoices(app);
    QVERIFY(screen);
    CTarvexInvoice& invoice = app.Document().GetInvoiceHandler().ElementAt(0);
    QStringList wizard, properties, summary;
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        wizard = Names(TabStops(&d));
        return int(QDialog::Rejected);
    });
    RunInvoiceWizard(screen, &invoice, 1);
    COMPARE_CHAIN(wizard,
                  QStringList({"1089", "1108", "1118", "1084", "1061", "1063", "12324", "2"}));
    // A long name shows from its start in its field (not its end, where the cursor is).
    invoice.SetName("Invoice of the Upstairs Home Office Line for March 1998 with Extras");
    int nameShownFrom = -1;
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        nameShownFrom =
            qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0))->NameEdit()->cursorPosition();
        properties = Names(TabStops(&d));
        static_cast<CTarvexInvcWzd&>(d).Tabs()->setCurrentIndex(1);  // the next page
        summary = Names(TabStops(&d));
        return int(QDialog::Rejected);
    });
    RunInvoiceWizard(screen, &invoice, 0);
    QCOMPARE(nameShownFrom, 0);
    COMPARE_CHAIN(summary, QStringList({"12320", "1141", "1142", "1", "2"}));
    COMPARE_CHAIN(properties,
                  QStringList({"12320", "1089", "1108", "1118", "1084", "1061", "1063", "1", "2"}));
}

void KeyboardTest::sheetPagesInTurn() {
    // Ctrl+Tab and Ctrl+PgDn go to the next page from any field, Ctrl+Shift+Tab and Ctrl+PgUp
    // back, round at the ends.
    AppFixture app;
    CTarvexInvoiceMgr* screen = OpenInvoices(app);
    QVERIFY(screen);
    QList<int> pages;
    bool fillStyleAtTheChosenOne = false;  // all calls, the third, not the first
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        QTabBar* tabs = sheet.Tabs();
        d.show();  // as the user has it: a page shown takes the keys
        if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
        qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0))->NameEdit()->setFocus();
        const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
            {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_PageDown, Qt::ControlModifier},
            {Qt::Key_PageUp, Qt::ControlModifier},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}};
        pages.append(tabs->count());
        for (const auto& [key, modifiers] : keys) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && d.isAncestorOf(focus) ? focus : &d, key, modifiers);
            pages.append(tabs->currentIndex());
            if (tabs->currentIndex() == 2 && !fillStyleAtTheChosenOne)
                fillStyleAtTheChosenOne =
                    QApplication::focusWidget() ==
                    qobject_cast<CTarvexInvcWzdFillType*>(sheet.GetPage(2))->Radio(2);
        }
        return int(QDialog::Rejected);
    });
    RunInvoiceWizard(screen, &app.Document().GetInvoiceHandler().ElementAt(0), 0);
    QCOMPARE(pages, QList<int>({3, 1, 2, 1, 0, 2}));
    QVERIFY(fillStyleAtTheChosenOne);
}

void KeyboardTest::sourceDialog() {
    SourceApplicationDialog dialog;
    dialog.m_names = {"Calderin!", "Other"};
    dialog.show();
    COMPARE_CHAIN(Names(TabStops(&dialog)), QStringList({"1012", "1", "2"}));
}

void KeyboardTest::renameEditorOfAClick() {
    AppFixture app;
    SetupMarch(app.Document(), FillAllCalls);
    app.Document().SetCurrentInvoice(nullptr);
    InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    auto* screen = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    ManagerList* list = screen->List();
    QListWidgetItem* march = list->findItems("March", Qt::MatchExactly).value(0);
    QVERIFY(march);
    list->setCurrentItem(march);
    list->setFocus();
    const QModelIndex index = list->indexFromItem(march);
    // A click on the selected item's icon renames nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(index).center() - QPoint(0, 20));
    QVERIFY(!list->IsEditing());
    // A click on its label opens a framed editor inside the item's cell.
    // (Long after the first click: no double click.)
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->LabelRect(index).center(),
                      2 * QApplication::doubleClickInterval());
    QTRY_VERIFY(list->IsEditing());
    auto* editor = list->findChild<QLineEdit*>();
    QVERIFY(editor && editor->hasFrame());
    const QRect cell = list->visualRect(index);
    QVERIFY2(editor->geometry().left() >= cell.left() && editor->geometry().right() <= cell.right(),
             qPrintable(QString("editor %1..%2, cell %3..%4")
                            .arg(editor->geometry().left())
                            .arg(editor->geometry().right())
                            .arg(cell.left())
                            .arg(cell.right())));
    // Enter with the name unchanged: no rename, no box; the invoice's calls open.
    QTest::keyClick(editor, Qt::Key_Return);
    AppFixture::ProcessEvents();
    QVERIFY(!list->IsEditing());
    QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_FULL));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void KeyboardTest::doubleClickOpensAndRenamesNothing() {
    AppFixture app;
    SetupMarch(app.Document(), FillAllCalls);
    app.Document().SetCurrentInvoice(nullptr);
    InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    ManagerList* list = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES)->List();
    QListWidgetItem* march = list->findItems("March", Qt::MatchExactly).value(0);
    list->setCurrentItem(march);
    const QPoint label = list->LabelRect(list->indexFromItem(march)).center();
    // A double click on the selected item's label: the item opens; no editor, then or
    // after the double-click time.
    int doubles = 0;
    QObject::connect(list, &QListWidget::itemDoubleClicked, [&] { ++doubles; });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, label);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, label);
    QCOMPARE(doubles, 1);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(!list->IsEditing());
    AppFixture::ProcessEvents();
    QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_FULL));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void KeyboardTest::mainMenuPictures() {
    // Tab lights the pictures as they are read: the four steps row by row, then the side
    // panel; Shift+Tab goes back; Enter opens the lit one.
    AppFixture app;
    app.Frame();
    auto* menu = app.Screen<CTarvexMainMenu>(ID_SCREEN_MAIN_MENU);
    QVERIFY(menu);
    menu->setFocus();
    auto lit = [menu] {
        QList<unsigned> commands;
        for (const auto& item : menu->Items())
            if (item->IsHover()) commands.append(item->GetCommand());
        return commands;
    };
    const QList<unsigned> reading = {ID_SCREEN_PHONE_LINES, ID_SCREEN_INVOICES, ID_SCREEN_ANALYSIS,
                                     ID_SCREEN_REPORTS,     ID_SCREEN_WHAT_IF,  ID_RUN_DIALER,
                                     ID_SHOW_TIPS};
    QCOMPARE(lit(), QList<unsigned>({reading.first()}));  // where the keyboard starts
    for (unsigned command : reading.mid(1)) {
        QTest::keyClick(menu, Qt::Key_Tab);
        QCOMPARE(lit(), QList<unsigned>({command}));
    }
    QTest::keyClick(menu, Qt::Key_Tab);  // round again
    QCOMPARE(lit(), QList<unsigned>({ID_SCREEN_PHONE_LINES}));
    QTest::keyClick(menu, Qt::Key_Tab);
    QTest::keyClick(menu, Qt::Key_Backtab);
    QCOMPARE(lit(), QList<unsigned>({ID_SCREEN_PHONE_LINES}));
    QTest::keyClick(menu, Qt::Key_Return);
    AppFixture::ProcessEvents();
    QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_PHONE_LINES));
}

void KeyboardTest::mainMenuShowsTheKeyboardWhenItComesBack() {
    // Back on the menu, the keyboard is shown on the picture of the screen just left (an
    // invoice's calls belong to Invoices; the introduction has none: the first picture),
    // so Enter goes back there; a box opened from a picture gives the keyboard back to it.
    AppFixture app;
    SetupMarch(app.Document(), FillAllCalls);
    InstallJobs(app.Frame());
    auto* menu = app.Screen<CTarvexMainMenu>(ID_SCREEN_MAIN_MENU);
    QVERIFY(menu);
    auto lit = [menu] {
        QList<unsigned> commands;
        for (const auto& item : menu->Items())
            if (item->IsHover()) commands.append(item->GetCommand());
        return commands;
    };
    // The invoice has no calls: the screens say so, and the entry screen asks on leaving.
    app.boxes.Always("No valid calls", IDOK).Always("No calls Entered", IDYES);
    const QList<QPair<unsigned, unsigned>> leftAndLit = {
        {ID_SCREEN_REPORTS, ID_SCREEN_REPORTS},
        {ID_SCREEN_FULL, ID_SCREEN_INVOICES},
        {ID_SCREEN_WHAT_IF, ID_SCREEN_WHAT_IF},
        {ID_SCREEN_INTRODUCTION, ID_SCREEN_PHONE_LINES},
        {ID_SCREEN_PHONE_LINES, ID_SCREEN_PHONE_LINES},
        {ID_SCREEN_INVOICES, ID_SCREEN_INVOICES}};
    for (const auto& [left, picture] : leftAndLit) {
        QVERIFY(app.SwitchTo(left));
        QVERIFY(app.SwitchTo(ID_SCREEN_MAIN_MENU));
        QCOMPARE(lit(), QList<unsigned>({picture}));
    }
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_INVOICES), 10000);
    QVERIFY(app.SwitchTo(ID_SCREEN_MAIN_MENU));
    menu->setFocus();
    QTest::keyClick(menu, Qt::Key_Backtab);  // from Invoices round to the last picture
    QTest::keyClick(menu, Qt::Key_Backtab);
    QCOMPARE(lit(), QList<unsigned>({ID_SHOW_TIPS}));
    bool tipsShown = false;
    app.boxes.ExpectDialog("Tips", [&](QDialog&) {
        // The box over the menu takes the mouse away from it, as a window system does.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(menu, &leave);
        tipsShown = true;
        return int(QDialog::Rejected);
    });
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(tipsShown, 10000);
    AppFixture::ProcessEvents();
    QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_MAIN_MENU));
    QCOMPARE(lit(), QList<unsigned>({ID_SHOW_TIPS}));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void KeyboardTest::enterPressesFocusedButton() {
    // Enter on the button that has the keyboard presses it, as Space does.
    AppFixture app;
    SetupMarch(app.Document(), FillAllCalls);
    InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    auto* entry = qobject_cast<CTarvexInvoiceEntryBase*>(app.Frame().GetScreen(ID_SCREEN_FULL));
    QVERIFY(entry);
    const int calls = entry->CallList()->GetItemCount();
    entry->NumberEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(entry->NumberEdit(), "2125551234");
    QPushButton* add = entry->findChild<QPushButton*>("1219");
    QTRY_VERIFY_WITH_TIMEOUT(add->isEnabled(), 10000);
    add->setFocus(Qt::TabFocusReason);
    QTest::keyClick(add, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(entry->CallList()->GetItemCount(), calls + 1, 10000);
    QPushButton* mainMenu = entry->findChild<QPushButton*>("1000");
    mainMenu->setFocus(Qt::TabFocusReason);
    app.boxes.Expect("Calls weren't entered", IDYES);  // the invoice's summary has more
    QTest::keyClick(mainMenu, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE_WITH_TIMEOUT(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_MAIN_MENU), 20000);

    // A manager: Enter on Delete asks to delete the item, not to open it; on the list
    // it opens the item.
    app.Document().SetCurrentInvoice(nullptr);
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    auto* invoices = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    ManagerList* list = invoices->List();
    list->setCurrentItem(list->findItems("March", Qt::MatchExactly).value(0));
    QPushButton* remove = invoices->Button(1218);
    remove->setFocus(Qt::TabFocusReason);
    app.boxes.Expect("Are you sure you want to delete 'March'?", IDNO);
    QTest::keyClick(remove, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(app.boxes.Done(), 10000);
    // A second Enter, on the question, keeps the invoice: No is its default.
    QCOMPARE(app.boxes.History().last().type, MB_DISCARD_QUESTION);
    AppFixture::ProcessEvents();
    QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_INVOICES));
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_FULL), 10000);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void KeyboardTest::escInWizardAsksBeforeLosingWhatWasTyped() {
    AppFixture app;
    CTarvexInvoiceMgr* screen = OpenInvoices(app);
    QVERIFY(screen);
    CTarvexInvoice& invoice = app.Document().GetInvoiceHandler().ElementAt(0);
    const QString question = "What you entered here is not kept";
    // Nothing typed: Esc closes at once. Typed: No stays with what was typed, Yes closes.
    bool closedUntouched = false, stayed = false, closed = false;
    auto name = [](QDialog& d) {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        QLineEdit* edit = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0))->NameEdit();
        edit->setFocus(Qt::TabFocusReason);
        return edit;
    };
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        QTest::keyClick(name(d), Qt::Key_Escape);
        closedUntouched = !d.isVisible() && d.result() == 2;
        return d.result();
    });
    QCOMPARE(RunInvoiceWizard(screen, &invoice, 1), 2);
    QVERIFY(closedUntouched);
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        QLineEdit* edit = name(d);
        QTest::keyClicks(edit, " Office");
        app.boxes.Expect(question, IDNO);
        QTest::keyClick(edit, Qt::Key_Escape);
        stayed = d.isVisible() && edit->text().endsWith(" Office");
        app.boxes.Expect(question, IDYES);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        closed = !d.isVisible();
        return d.result();
    });
    QCOMPARE(RunInvoiceWizard(screen, &invoice, 1), 2);
    QVERIFY(stayed);
    QVERIFY(closed);
    // Enter on the question keeps what was typed: No is its default.
    for (const ScriptedBoxes::Shown& shown : app.boxes.History())
        if (shown.text.contains(question)) QCOMPARE(shown.type, MB_DISCARD_QUESTION);
    QCOMPARE(invoice.GetName(), QString("March"));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void KeyboardTest::escInLineDialogAsksBeforeLosingWhatWasTyped() {
    // Line Information as Create New opens it: Esc closes it at once while nothing was
    // typed; after a name and a number it asks, No keeps both, Yes closes. Cancel says
    // what it does and closes without a question. No line is added by any of them.
    AppFixture app;
    const QString question = "What you entered here is not kept";
    auto typeLine = [](PhoneLineDialog& dialog) {
        QTest::keyClicks(dialog.NameEdit(), "Office");
        dialog.NumberEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(dialog.NumberEdit(), "2125551234");
    };
    // Runs Create New with handler on its dialog: false when a line was added.
    auto createNew = [&app](const std::function<void(PhoneLineDialog&)>& handler) {
        app.boxes.ExpectDialog("Line Information", [&](QDialog& d) {
            handler(static_cast<PhoneLineDialog&>(d));
            return d.result();
        });
        QString name;
        char type = 0;
        return CreatePhone(&app.Document(), &app.Frame(), name, type) == 0;
    };
    bool closedUntouched = false, stayed = false, closed = false, cancelled = false;
    QVERIFY(createNew([&](PhoneLineDialog& dialog) {
        QTest::keyClick(dialog.NameEdit(), Qt::Key_Escape);
        closedUntouched = !dialog.isVisible();
    }));
    QVERIFY(createNew([&](PhoneLineDialog& dialog) {
        typeLine(dialog);
        app.boxes.Expect(question, IDNO);
        QTest::keyClick(dialog.NumberEdit(), Qt::Key_Escape);
        stayed = dialog.isVisible() && dialog.NameEdit()->text() == "Office" &&
                 dialog.NumberEdit()->text() == "(212) 555 - 1234" &&
                 app.boxes.History().last().type == MB_DISCARD_QUESTION;  // Enter keeps
        app.boxes.Expect(question, IDYES);
        QTest::keyClick(dialog.NumberEdit(), Qt::Key_Escape);
        closed = !dialog.isVisible();
    }));
    QVERIFY(createNew([&](PhoneLineDialog& dialog) {
        typeLine(dialog);
        dialog.findChild<QPushButton*>("2")->click();
        cancelled = !dialog.isVisible();
    }));
    QVERIFY(closedUntouched);
    QVERIFY(stayed);
    QVERIFY(closed);
    QVERIFY(cancelled);
    QCOMPARE(app.Document().GetPhoneHandler().GetSize(), 0);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void KeyboardTest::escClosesATipBeforeItLeavesTheScreen() {
    // A text shown whole (Shift+F1) closes with Esc; the next Esc leaves the screen.
    AppFixture app;
    SetupMarch(app.Document(), FillAllCalls);
    InstallJobs(app.Frame());
    app.boxes.Always("Calls weren't entered", IDYES).Always("No calls Entered", IDYES);
    for (unsigned command : {unsigned(ID_SCREEN_PHONE_LINES), unsigned(ID_SCREEN_FULL)}) {
        QVERIFY(app.SwitchTo(command));
        QWidget* screen = app.Frame().GetScreen(command);
        QTRY_VERIFY_WITH_TIMEOUT(screen->focusWidget() && screen->focusWidget() != screen, 10000);
        QWidget* focus = screen->focusWidget();
        QToolTip::showText(focus->mapToGlobal(QPoint(4, 4)), "A name shown whole", focus);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 10000);
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 10000);
        AppFixture::ProcessEvents();
        QCOMPARE(app.Frame().GetCurrentScreen(), command);
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(app.Frame().GetCurrentScreen() != command, 20000);
    }
}

void KeyboardTest::firstTourStepEnterOpensPhoneLines() {
    // The tour's first step asks for Phone Lines: Enter opens it, without a Tab first.
    AppFixture app;
    app.boxes.Expect("Tarvex!Ovra tour", 1);
    app.Frame().OnCommand(ID_RUN_TOUR);
    QCOMPARE(app.Frame().GetTourId(), 1);
    QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_MAIN_MENU));
    AppFixture::ProcessEvents();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &app.Frame(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_PHONE_LINES),
                              10000);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void KeyboardTest::runTourFromAnEntryScreen() {
    // The entry screen saves the invoice before it leaves: the tour starts on the main
    // menu once that switch is done.
    AppFixture app;
    SetupMarch(app.Document(), FillAllCalls);
    InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    app.boxes.Expect("Tarvex!Ovra tour", 1).Always("No calls Entered", IDYES);
    app.Frame().OnCommand(ID_RUN_TOUR);
    QTRY_COMPARE_WITH_TIMEOUT(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_MAIN_MENU), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(app.Frame().GetTourId(), 1, 10000);
    QVERIFY(app.Frame().GetTourWindow());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void KeyboardTest::f2RenamesInPlace() {
    // F2 on the chosen item opens its label's editor, its text selected: what is typed
    // and Enter rename it; Enter then opens the item again.
    AppFixture app;
    CTarvexInvoiceMgr* screen = OpenInvoices(app);
    QVERIFY(screen);
    ManagerList* list = ChooseMarch(screen);
    QTest::keyClick(list, Qt::Key_F2);
    QTRY_VERIFY_WITH_TIMEOUT(list->IsEditing(), 10000);
    auto* editor = list->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(editor), 10000);
    QTest::keyClicks(editor, "Spring");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!list->IsEditing(), 10000);
    QCOMPARE(app.Document().GetInvoiceHandler().ElementAt(0).GetName(), QString("Spring"));
    AppFixture::ProcessEvents();
    QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_INVOICES));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void KeyboardTest::shiftF1ShowsTheCutInvoiceName() {
    // The entry screens cut a long invoice name above the fields: Shift+F1 from a field
    // shows it whole (Esc closes it); a name shown whole needs no tip.
    const QString longName(64, QLatin1Char('W'));
    for (const QString& name : {longName, QString("March")}) {
        AppFixture app;
        SetupMarch(app.Document(), FillAllCalls);
        app.Document().GetInvoiceHandler().ElementAt(0).SetName(name);
        InstallJobs(app.Frame());
        QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
        auto* screen =
            qobject_cast<CTarvexInvoiceEntryBase*>(app.Frame().GetScreen(ID_SCREEN_FULL));
        QVERIFY(screen);
        QToolTip::hideText();
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 10000);
        screen->NumberEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(screen->NumberEdit(), Qt::Key_F1, Qt::ShiftModifier);
        if (name == longName) {
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible() && QToolTip::text() == name, 10000);
            QTest::keyClick(screen->NumberEdit(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 10000);
            QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_FULL));
        } else {
            AppFixture::ProcessEvents();
            QVERIFY(!QToolTip::isVisible());
        }
    }
}

void KeyboardTest::sheetAsksBeforeLosingAnyChange_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("closeButton");  // the window's close button, else Esc
    for (const char* change : {"fill style", "ticked line"}) {
        QTest::addRow("%s, Esc", change) << QString(change) << false;
        QTest::addRow("%s, close button", change) << QString(change) << true;
    }
}

void KeyboardTest::sheetAsksBeforeLosingAnyChange() {
    // Invoice Details: a style chosen or a line unticked, the page not left: closing asks;
    // No stays with the change, Yes closes, and the invoice is as it was.
    QFETCH(QString, change);
    QFETCH(bool, closeButton);
    AppFixture app;
    CTarvexInvoiceMgr* screen = OpenInvoices(app);
    QVERIFY(screen);
    CTarvexInvoice& invoice = app.Document().GetInvoiceHandler().ElementAt(0);
    const CTarvexInvoice before = invoice;
    const QString question = "What you entered here is not kept";
    bool changed = false, stayed = false, closed = false;
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        d.show();
        if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
        auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
        auto* fill = qobject_cast<CTarvexInvcWzdFillType*>(sheet.GetPage(2));
        auto stillChanged = [&] {
            return change == "fill style" ? fill->Radio(1)->isChecked()
                                          : basic->TickedLines() == QStringList{"Office"};
        };
        if (change == "fill style") {
            sheet.Tabs()->setCurrentIndex(2);
            fill->Radio(2)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(fill->Radio(2), Qt::Key_Up);  // all calls to a typical day
        } else {
            CTarvexListCtrl* lines = basic->PhoneList();
            lines->setFocus(Qt::TabFocusReason);
            lines->setCurrentItem(lines->findItems("Home", Qt::MatchExactly).value(0));
            QTest::keyClick(lines, Qt::Key_Space);  // Home unticked
        }
        changed = stillChanged();
        auto close = [&] {
            if (closeButton)
                d.close();
            else
                Key(d, Qt::Key_Escape);
        };
        app.boxes.Expect(question, IDNO);
        close();
        stayed = d.isVisible() && stillChanged();
        app.boxes.Expect(question, IDYES);
        close();
        closed = !d.isVisible();
        return d.result();
    });
    QCOMPARE(RunInvoiceWizard(screen, &invoice, 0), 2);
    QVERIFY(changed);
    QVERIFY(stayed);
    QVERIFY(closed);
    QCOMPARE(invoice, before);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void KeyboardTest::sheetOpenedByKeysShowsItsFocus() {
    // Invoice Details opened with Alt+I: the keyboard is in the first page's first field,
    // which shows it. Ctrl+PgUp round to Fill Style, also from the tabs, puts it on the
    // chosen style, where an arrow moves the choice at once.
    AppFixture app;
    CTarvexInvoiceMgr* screen = OpenInvoices(app);
    QVERIFY(screen);
    ManagerList* list = ChooseMarch(screen);
    QString firstFocus;
    bool focusShown = false, onTheChosenStyle = false;
    int chosen = -1;
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        d.show();
        if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
        QWidget* focus = QApplication::focusWidget();
        firstFocus = focus ? NameOf(focus) : QString();
        focusShown = d.testAttribute(Qt::WA_KeyboardFocusChange);
        auto* fill = qobject_cast<CTarvexInvcWzdFillType*>(sheet.GetPage(2));
        sheet.Tabs()->setFocus(Qt::BacktabFocusReason);
        QTest::keyClick(sheet.Tabs(), Qt::Key_PageUp, Qt::ControlModifier);
        onTheChosenStyle = QApplication::focusWidget() == fill->Radio(FillAllCalls);
        Key(d, Qt::Key_Up);
        chosen = fill->ChosenStyle();
        d.hide();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(list, Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY2_WITH_TIMEOUT(app.boxes.Done(), qPrintable(app.boxes.Report()), 10000);
    QCOMPARE(firstFocus, QString("1089"));  // the month, the page's first field
    QVERIFY(focusShown);
    QVERIFY(onTheChosenStyle);
    QCOMPARE(chosen, int(FillTypicalDay));
}

void KeyboardTest::keyboardBackAfterYesToClose_data() {
    QTest::addColumn<QString>("road");
    QTest::newRow("Invoice Details") << "Invoice Details";
    QTest::newRow("Line Information") << "Line Information";
    QTest::newRow("Line Information from Invoice Details") << "New Phone";
}

void KeyboardTest::keyboardBackAfterYesToClose() {
    // The program's own boxes and dialogs, answered by keys: Yes to "Do you want to close
    // this window?" closes the window that asked, and the keyboard is back in the window
    // it was opened from (the frame; Invoice Details for its New Phone). (Also run under
    // a window manager: QT_QPA_PLATFORM=xcb.)
    QFETCH(QString, road);
    AppFixture app;
    CTarvexInvoiceMgr* screen = OpenInvoices(app);
    QVERIFY(screen);
    CMainFrame& frame = app.Frame();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    AppModalBoxes boxes;
    ModalBoxes::Install(&boxes);
    struct Restore {
        ScriptedBoxes& scripted;
        ~Restore() { ModalBoxes::Install(&scripted); }
    } restore{app.boxes};
    const auto answerYes = UserAtTheKeys::Step{
        &QMessageBox::staticMetaObject, [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Y); }};
    const auto typeAndEsc = [](QWidget& window) {
        auto* name = window.findChild<QLineEdit*>("1084");  // the invoice's, else the line's
        if (!name) name = window.findChild<QLineEdit*>("1149");
        name->setFocus(Qt::TabFocusReason);
        Keys(window, "Attic");
        Key(window, Qt::Key_Escape);
    };
    bool sheetHadTheKeyboard = false;
    QList<UserAtTheKeys::Step> steps;
    QWidget* from = nullptr;
    if (road == "Invoice Details") {
        from = ChooseMarch(screen);
        steps = {{&CTarvexInvcWzd::staticMetaObject, typeAndEsc}, answerYes};
    } else if (road == "New Phone") {
        from = ChooseMarch(screen);
        steps = {{&CTarvexInvcWzd::staticMetaObject,
                  [](QWidget& sheet) { Key(sheet, Qt::Key_N, Qt::AltModifier); }},
                 {&PhoneLineDialog::staticMetaObject, typeAndEsc},
                 answerYes,
                 {&CTarvexInvcWzd::staticMetaObject, [&](QWidget& sheet) {
                      sheetHadTheKeyboard = true;
                      Key(sheet, Qt::Key_Escape);  // nothing changed: closes at once
                  }}};
    } else {
        QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
        from = app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES)->List();
        steps = {{&PhoneLineDialog::staticMetaObject, typeAndEsc}, answerYes};
    }
    from->setFocus(Qt::TabFocusReason);
    UserAtTheKeys user(steps);
    // Alt+I opens Invoice Details, Alt+N Create New on Phone Lines.
    QTest::keyClick(from, road == "Line Information" ? Qt::Key_N : Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY2_WITH_TIMEOUT(user.Done(), qPrintable("waits for " + user.Waiting()), 20000);
    QCOMPARE(sheetHadTheKeyboard, road == "New Phone");
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(&frame), 10000);
    QVERIFY(QApplication::focusWidget() && frame.isAncestorOf(QApplication::focusWidget()));
}

void KeyboardTest::refusedRenameKeepsWhatWasTyped_data() {
    QTest::addColumn<unsigned>("command");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    const QString tooLong = "Invoice of the upstairs office line, March, with the fax calls too";
    QVERIFY(tooLong.size() > kMaxNameLength);
    // Past the longest name: the part beyond it selected, as in Line Information.
    QTest::newRow("invoice, too long")
        << unsigned(ID_SCREEN_INVOICES) << "March" << tooLong << tooLong.mid(kMaxNameLength);
    QTest::newRow("line, too long")
        << unsigned(ID_SCREEN_PHONE_LINES) << "Office" << tooLong << tooLong.mid(kMaxNameLength);
    // A name in use: all of it selected.
    QTest::newRow("line, name in use") << unsigned(ID_SCREEN_PHONE_LINES) << "Office"
                                       << "Home"
                                       << "Home";
}

void KeyboardTest::refusedRenameKeepsWhatWasTyped() {
    // A rename refused: the box, then the label's editor opens again on what was typed,
    // the old name kept.
    QFETCH(unsigned, command);
    QFETCH(QString, item);
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    AppFixture app;
    SetupMarch(app.Document(), FillAllCalls);
    app.Document().SetCurrentInvoice(nullptr);
    InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(command));
    auto* screen = qobject_cast<CTarvexManagerForm*>(app.Frame().GetScreen(command));
    QVERIFY(screen);
    ManagerList* list = screen->List();
    app.boxes.Expect("Error Renaming", IDOK);
    RenameInList(list, item, typed);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    QTRY_VERIFY_WITH_TIMEOUT(list->IsEditing(), 10000);
    QCOMPARE(list->EditorText(), typed);
    auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(list->currentIndex()));
    QVERIFY(editor);
    QCOMPARE(editor->selectedText(), selected);
    QVERIFY(!list->findItems(item, Qt::MatchExactly).isEmpty());
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!list->IsEditing(), 10000);
    QVERIFY(!list->findItems(item, Qt::MatchExactly).isEmpty());
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
