// The rough-estimate, typical-day and all-calls screens offscreen: defaults and spin
// bounds, rows added, updated, removed and stored from the calls they hold, the checks
// of a row, leaving a screen (Escape, the questions, the saved mark), the import of
// recorded calls and the tour's "Another Call".
#include <grendal/layout.h>
#include <grendal/tour.h>
#include <grendal/tourwindows.h>
#include <orbly/generator.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>
#include <csignal>

#include "entryfixture.h"
#include "screens/allcalls.h"
#include "screens/dialogtour.h"
#include "screens/roughestimate.h"
#include "screens/typicalday.h"
#include "screens/updown.h"
#include "tarvexapp.h"
#include "tarvexfakes/fakeservices.h"
#include "tarvextesting/snapshot.h"
#include "tarvextestsupport/appfixture.h"
#include "wholetext.h"

using namespace tarvex;
using namespace entrytest;

namespace {

QDateTime At(int y, int mo, int d, int h, int mi, int s = 0) {
    return CallLocalTime(QDate(y, mo, d), QTime(h, mi, s));
}

CTarvexCallDetail Call(const QString& line, const QString& from, const QString& to,
                       const QDateTime& start, unsigned seconds) {
    CTarvexCallDetail c;
    c.SetCallName(line);
    c.SetTnFrom(from);
    c.SetTnTo(to);
    c.SetUserPlan(line == "Office" ? "Sprint Basic" : "AT&T Basic");
    c.SetBusResInd(line == "Office" ? 'B' : 'R');
    c.SetTime(start);
    c.SetDurationSec(seconds);
    return c;
}

CTarvexInvoice& Setup(AppFixture& app, int style, double ld = 20.0, double intl = 5.0,
                      const CTarvexCallDetailHandler& calls = CTarvexCallDetailHandler()) {
    return SetupMarch(app.Document(), style, ld, intl, calls);
}

// The first invoice of the data folder as the program finds it at its next start.
CTarvexInvoice InvoiceOnDisk() {
    CTarvexInvoiceHandler onDisk;
    QList<unsigned> failed;
    onDisk.Load(failed);
    return onDisk.GetSize() > 0 ? onDisk[0] : CTarvexInvoice();
}

unsigned ScreenOf(int style) {
    return style == FillRoughEstimate ? ID_SCREEN_ESTIMATE
           : style == FillTypicalDay  ? ID_SCREEN_SAMPLE
                                      : ID_SCREEN_FULL;
}

void TypeNumber(CTarvexInvoiceEntryBase* screen, const QString& digits) {
    QLineEdit* edit = screen->NumberEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, digits);
}

// The entry screen of a style with its tour shown (null when it cannot be).
CTarvexInvoiceEntryBase* OpenWithTour(AppFixture& app, int style) {
    Setup(app, style);
    InstallJobs(app.Frame());
    if (!app.SwitchTo(ScreenOf(style))) return nullptr;
    auto* screen = qobject_cast<CTarvexInvoiceEntryBase*>(app.Frame().GetScreen(ScreenOf(style)));
    return screen && screen->OnTourStep(8) == 1 ? screen : nullptr;
}

// Types over the whole text (the time mask makes its own colon).
void TypeOver(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void SetText(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QStringList Column(CTarvexListCtrl* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
        texts.append(list->GetItemText(row, column));
    return texts;
}

// The entry screen of a style on show, over the invoice "March" holding `calls`.
CTarvexInvoiceEntryBase* OpenWith(AppFixture& app, int style,
                                  const CTarvexCallDetailHandler& calls) {
    Setup(app, style, 20.0, 5.0, calls);
    app.Frame();
    if (!app.SwitchTo(ScreenOf(style))) return nullptr;
    return qobject_cast<CTarvexInvoiceEntryBase*>(app.Frame().GetScreen(ScreenOf(style)));
}

// A long-distance call to San Francisco and an international one to the United Kingdom.
CTarvexCallDetailHandler FarAndAbroad() {
    CTarvexCallDetailHandler calls;
    CTarvexCallDetail far = Call("Home", "2012001234", "4155541234", At(1998, 3, 2, 9, 5), 150);
    far.SetEstimateNumOfCalls(12);
    calls.Add(far);
    CTarvexCallDetail abroad = Call("Home", "2012001234", "", At(1998, 3, 3, 19, 40), 600);
    abroad.SetCallType(CallInternational);
    abroad.SetCountry("United Kingdom");
    abroad.SetEstimateNumOfCalls(3);
    calls.Add(abroad);
    return calls;
}

// The entry screen of a style on show for an import: long-distance calls only, the
// typical day 2 March 1998, recording jobs.
CTarvexInvoiceEntryBase* OpenForImport(AppFixture& app, int style) {
    Setup(app, style, 20.0, 0.0).SetSampleDayDate(3, 2, 1998);
    InstallJobs(app.Frame());
    if (!app.SwitchTo(ScreenOf(style))) return nullptr;
    return qobject_cast<CTarvexInvoiceEntryBase*>(app.Frame().GetScreen(ScreenOf(style)));
}

// The entry screen of a style on show for its rows' changes: long-distance calls only,
// the typical day 2 March 1998, recording jobs.
CTarvexInvoiceEntryBase* OpenOnTheSecond(AppFixture& app, int style,
                                         const CTarvexCallDetailHandler& calls) {
    Setup(app, style, 20.0, 0.0, calls).SetSampleDayDate(3, 2, 1998);
    InstallJobs(app.Frame());
    if (!app.SwitchTo(ScreenOf(style))) return nullptr;
    return qobject_cast<CTarvexInvoiceEntryBase*>(app.Frame().GetScreen(ScreenOf(style)));
}

int ColumnsWidth(const CTarvexListCtrl* list) {
    int used = 0;
    for (int c = 0; c < list->header()->count(); ++c) used += list->header()->sectionSize(c);
    return used;
}

}  // namespace

class CallEntryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QString why;
        QVERIFY2(pinSnapshotLook(&why), qPrintable(why));
    }
    void estimateDefaultsAndSpins();
    void estimateRowsAreCheckedAndStored();
    void leavingAScreen();
    void closingKeepsTheRows_data();
    void closingKeepsTheRows();
    void singleCallsKeepTheirSeconds();
    void anUnchangedUpdateKeepsACallOutsideThePeriod();
    void aTypedDurationIsTheOneStored_data();
    void aTypedDurationIsTheOneStored();
    void rowsAndTheirCallsStayInStep_data();
    void rowsAndTheirCallsStayInStep();
    void typicalDayPutsRowsOnItsDay();
    void importOfRecordedCalls();
    void importSaysWhatItLeavesOut_data();
    void importSaysWhatItLeavesOut();
    void callsAtTheInvoicesBound();
    void anotherCallGoesBackInTheTour();
    void entryStepsWithoutACall();
    void tourArrowsTouchTheirControlsClearOfLabels();
    void tourStepsNameTheLabelsOfTheirFields();
    void tourTextKeepsClearOfWhatItNames();
    void waitingStepFollowsTheList();
    void columnHeadingsShowWhole();
    void columnsHoldTheirTexts();
    void callTypeStaysWholeWithAScrollBar();
    void numberColumnFollowsItsWidestNumber();
    void snapshots();
    void longNamesAreCutWithTheirWholeTextInATooltip();
    void tourKeepsClearOfFieldsAndMenus();
    void typicalDayChangedAloneIsSavedOnLeaving();
    void aTerminationSignalWithABoxOpenKeepsTheChange_data();
    void aTerminationSignalWithABoxOpenKeepsTheChange();
};

// Boxes answered by script, but for the first box that holds `pattern` in its title or
// text: while it is open the program gets a termination signal, and it closes (No) once
// the program has ended, as a real box does when its event loop ends.
class SignalWhileOpen : public ScriptedBoxes {
public:
    SignalWhileOpen(const QString& pattern, const QWidget& frame)
        : m_pattern(pattern), m_frame(frame) {}
    int Message(QWidget* parent, const QString& text, const QString& title,
                unsigned type) override {
        if (m_pattern.isEmpty() || !(title.contains(m_pattern) || text.contains(m_pattern)))
            return ScriptedBoxes::Message(parent, text, title, type);
        m_pattern.clear();
        ::raise(SIGTERM);
        ended = QTest::qWaitFor([this] { return !m_frame.isVisible(); }, 20000);
        return IDNO;
    }
    bool ended = false;

private:
    QString m_pattern;
    const QWidget& m_frame;
};

void CallEntryTest::estimateDefaultsAndSpins() {
    AppFixture app;
    Setup(app, FillRoughEstimate, 0.0, 5.0);
    app.Frame();
    InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_ESTIMATE));
    auto* screen = app.Screen<CTarvexInvoiceEstimate>(ID_SCREEN_ESTIMATE);
    QCOMPARE(screen->GetInvoice()->GetName(), QString("March"));
    QVERIFY(!app.Document().GetCurrentInvoice());  // the hand-over is taken
    QCOMPARE(screen->CallTypeCombo()->count(), 1);
    QCOMPARE(screen->CallTypeCombo()->currentText(), QString("International"));
    QVERIFY(screen->CountryCombo()->isVisible());
    QVERIFY(!screen->NumberEdit()->isVisible());
    QCOMPARE(screen->CountryCombo()->currentText(), QString("Canada"));
    QCOMPARE(screen->LocationLabel()->text(), QString());  // no dialling code: no row
    QVERIFY(!screen->Button(CTarvexInvoiceEntryBase::IDC_ADD)->isEnabled());
    screen->CountryCombo()->setCurrentText("France");
    QCOMPARE(screen->LocationLabel()->text(), QString("(33) XXXXXXX"));
    QVERIFY(screen->Button(CTarvexInvoiceEntryBase::IDC_ADD)->isEnabled());
    QCOMPARE(screen->CallsPerMonthEdit()->text(), QString("10"));
    QCOMPARE(screen->DurationEdit()->text(), QString("5.0"));
    QCOMPARE(screen->TimeOfDayCombo()->currentText(), QString("Day"));
    QCOMPARE(screen->PhoneCombo()->currentText(), QString("Home"));
    QVERIFY(!screen->Button(CTarvexInvoiceEntryBase::IDC_ANALYZE)->isEnabled());

    SetText(screen->DurationEdit(), "0.5");
    screen->DurationSpin()->DownButton()->click();
    QCOMPARE(screen->DurationEdit()->text(), QString("0.5"));
    SetText(screen->DurationEdit(), "9998.6");
    screen->DurationSpin()->UpButton()->click();
    QCOMPARE(screen->DurationEdit()->text(), QString("9999.0"));
    SetText(screen->DurationEdit(), "0");
    screen->CallsPerMonthEdit()->setFocus();  // the duration left empty of value
    QCOMPARE(screen->DurationEdit()->text(), QString("5.0"));
    SetText(screen->CallsPerMonthEdit(), "1");
    screen->CallsPerMonthSpin()->DownButton()->click();
    QCOMPARE(screen->CallsPerMonthEdit()->text(), QString("1"));
    SetText(screen->CallsPerMonthEdit(), "0");
    screen->DurationEdit()->setFocus();
    QCOMPARE(screen->CallsPerMonthEdit()->text(), QString("10"));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void CallEntryTest::estimateRowsAreCheckedAndStored() {
    AppFixture app;
    CTarvexInvoice& invoice = Setup(app, FillRoughEstimate);
    CMainFrame& frame = app.Frame();
    RecordingJobs* jobs = InstallJobs(frame);
    QVERIFY(app.SwitchTo(ID_SCREEN_ESTIMATE));
    auto* screen = app.Screen<CTarvexInvoiceEstimate>(ID_SCREEN_ESTIMATE);
    CTarvexListCtrl* list = screen->CallList();
    QCOMPARE(screen->CallTypeCombo()->count(), 2);
    QCOMPARE(screen->CallsPerMonthEdit()->text(), QString("25"));

    TypeNumber(screen, "7185551234");  // no known place: nothing to add
    QCOMPARE(screen->LocationLabel()->text(), QString("Unknown Location!"));
    QVERIFY(!screen->Button(CTarvexInvoiceEntryBase::IDC_ADD)->isEnabled());
    TypeNumber(screen, "2125551234");
    QCOMPARE(screen->LocationLabel()->text(), QString("New York,NY"));
    SetText(screen->DurationEdit(), "2.5");
    screen->TimeOfDayCombo()->setCurrentText("Night");
    // A refused row: its error, and no row.
    jobs->checkAnswer = -1011;
    app.boxes.Expect("Sorry, the rate tables cannot rate this call.", IDOK);
    screen->OnAdd();
    QCOMPARE(list->GetItemCount(), 0);
    QCOMPARE(app.boxes.History().last().title, QString("Tarvex!Ovra"));
    jobs->checkAnswer = 0;
    screen->OnAdd();
    QCOMPARE(list->GetItemCount(), 1);
    const RecordingJobs::Check check = jobs->checks.last();
    QCOMPARE(check.minutes, QString("2.5"));
    QCOMPARE(check.time, QString("11:00"));
    QVERIFY(check.pm);
    QCOMPARE(check.date, QString("03/15/98"));
    QCOMPARE(check.from, QString("2012001234"));
    QCOMPARE(check.to, QString("2125551234"));
    QCOMPARE(check.plan, QString("AT&T Basic"));
    QCOMPARE(check.customer, 'R');
    QVERIFY(check.longDistance);
    QCOMPARE(Column(list, 1), QStringList({"(212) 555 - 1234"}));
    QCOMPARE(Column(list, 2), QStringList({"New York,NY"}));
    QCOMPARE(Column(list, 3), QStringList({"2.5"}));
    QCOMPARE(Column(list, 4), QStringList({"25"}));
    QCOMPARE(Column(list, 5), QStringList({"Night"}));
    QVERIFY(screen->IsModified());

    // An international row, then an update of its count only.
    screen->CallTypeCombo()->setCurrentText("International");
    screen->CountryCombo()->setCurrentText("France");
    QCOMPARE(screen->LocationLabel()->text(), QString("(33) XXXXXXX"));
    screen->TimeOfDayCombo()->setCurrentText("Evening");
    screen->OnAdd();
    QCOMPARE(jobs->checks.last().to, QString("France"));
    QCOMPARE(jobs->checks.last().time, QString("5:30"));
    SetText(screen->CallsPerMonthEdit(), "7");
    screen->OnUpdate();
    const CTarvexCallDetail abroad = screen->RowCall(list->GetNextSelectedItem(-1));
    QCOMPARE(abroad.GetEstimateNumOfCalls(), 7u);
    QCOMPARE(abroad.GetCountry(), QString("France"));
    QCOMPARE(abroad.GetTime(), At(1970, 1, 1, 17, 30));
    // The count takes digits only, four at the most (the spin's 9999): letters, Alt+A
    // among them, and further digits are refused as they are typed.
    SetText(screen->CallsPerMonthEdit(), "12a3456789012");
    QTest::keyClick(screen->CallsPerMonthEdit(), Qt::Key_A, Qt::AltModifier);
    QCOMPARE(screen->CallsPerMonthEdit()->text(), QString("1234"));
    SetText(screen->CallsPerMonthEdit(), "99999");
    screen->OnUpdate();
    QCOMPARE(screen->CallsPerMonthEdit()->text(), QString("9999"));
    QCOMPARE(screen->RowCall(list->GetNextSelectedItem(-1)).GetEstimateNumOfCalls(), 9999u);

    // The other line keeps its rows apart.
    screen->PhoneCombo()->setCurrentText("Office");
    QCOMPARE(list->GetItemCount(), 0);
    QCOMPARE(screen->GetWorkingCalls().GetSize(), 2);
    screen->CallTypeCombo()->setCurrentText("Long Distance");
    TypeNumber(screen, "4155551234");
    screen->OnAdd();
    QCOMPARE(jobs->checks.last().customer, 'B');
    QCOMPARE(jobs->checks.last().from, QString("3125551234"));
    screen->PhoneCombo()->setCurrentText("Home");
    QCOMPARE(list->GetItemCount(), 2);

    // A third row, removed again.
    TypeNumber(screen, "3125551234");
    screen->OnAdd();
    QCOMPARE(list->GetItemCount(), 3);
    list->SelectItem(Column(list, 1).indexOf("(312) 555 - 1234"));
    screen->OnRemove();
    QCOMPARE(Column(list, 1).count("(312) 555 - 1234"), 0);

    // Leaving: stored, saved and built; the switch comes when the build ends.
    screen->OnInvoicesButton();
    AppFixture::ProcessEvents();
    QCOMPARE(jobs->builds.size(), 1);
    QCOMPARE(jobs->builds[0].command, ID_SCREEN_INVOICES);
    QVERIFY(jobs->builds[0].showError);
    QVERIFY(jobs->builds[0].keep);
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_INVOICES);
    const CTarvexCallDetailHandler stored = invoice.GetCallDetailHandler(FillRoughEstimate);
    QCOMPARE(stored.GetSize(), 3);
    CTarvexInvoiceHandler onDisk;
    QList<unsigned> failed;
    onDisk.Load(failed);
    QCOMPARE(onDisk[0].GetCallDetailHandler(FillRoughEstimate), stored);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void CallEntryTest::leavingAScreen() {
    AppFixture app;
    CTarvexCallDetailHandler calls;
    calls.Add(Call("Home", "2012001234", "2125551234", At(1998, 3, 2, 9, 0), 60));
    CTarvexInvoice& invoice = Setup(app, FillAllCalls, 20.0, 5.0, calls);
    CMainFrame& frame = app.Frame();
    RecordingJobs* jobs = InstallJobs(frame);
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    auto* screen = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);

    // Only long-distance calls although the bill has an international summary.
    app.boxes.Expect(
        "You didn't enter any International calls even though you entered a "
        "summary for them.",
        IDNO);
    QTest::keyClick(screen->DurationEdit(), Qt::Key_Escape);  // Escape is "&Invoices"
    AppFixture::ProcessEvents();
    QCOMPARE(app.boxes.History().last().title, QString("Calls weren't entered"));
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_FULL);
    QVERIFY(!screen->IsSaved());
    // A switch through the frame after that No asks again.
    app.boxes.Expect("Calls weren't entered", IDYES);
    frame.OnCommand(ID_SCREEN_PHONE_LINES);
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_PHONE_LINES);
    QVERIFY(jobs->builds.isEmpty());  // nothing changed: no save, no build

    // Emptied and left with Yes: the emptied invoice is saved, nothing is built.
    app.Document().SetCurrentInvoice(&invoice);
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    QVERIFY(!screen->IsSaved());
    screen->CallList()->SelectItem(0);
    screen->OnRemove();
    app.boxes.Expect("You didn't enter any calls,\nwould you like to continue anyway?", IDNO);
    screen->OnInvoicesButton();
    QCOMPARE(app.boxes.History().last().title, QString("No calls Entered"));
    app.boxes.Expect("No calls Entered", IDYES);
    screen->OnInvoicesButton();
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_INVOICES);
    QVERIFY(jobs->builds.isEmpty());
    CTarvexInvoiceHandler onDisk;
    QList<unsigned> failed;
    onDisk.Load(failed);
    QCOMPARE(onDisk[0].GetNumberOfCalls(FillAllCalls), 0);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void CallEntryTest::closingKeepsTheRows_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("way");
    const char* names[] = {"estimate", "typical day", "all calls"};
    for (int style : {FillRoughEstimate, FillTypicalDay, FillAllCalls})
        for (const char* way : {"close event", "Exit", "SIGTERM"})
            QTest::addRow("%s, %s", names[style], way) << style << QString(way);
}

// The program closed from an entry screen with a new row, in process over the real
// store, jobs and generator: the row and the calls built from it are in the invoice's
// file. A person is asked the leave questions, and No keeps the program open; a
// termination signal asks nothing.
void CallEntryTest::closingKeepsTheRows() {
    QFETCH(int, style);
    QFETCH(QString, way);
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(14, 7)));
    AppFixture fixture;  // settings, data folder, boxes
    StartedProgram program(way == "SIGTERM");
    QVERIFY(program.Start());
    CTarvexApp& app = program.App();
    CMainFrame& frame = program.Frame();
    SetupMarch(*app.GetDocument(), style, 20.0, 5.0);
    frame.OnCommand(ScreenOf(style));
    AppFixture::ProcessEvents();
    auto* screen = qobject_cast<CTarvexInvoiceEntryBase*>(frame.GetScreen(ScreenOf(style)));
    QVERIFY(screen && screen->isVisible());
    TypeNumber(screen, "2125551234");
    screen->DurationEdit()->setFocus();
    screen->OnAdd();
    QCOMPARE(screen->CallList()->GetItemCount(), 1);

    // Waits until the frame has gone, or until its question has been answered.
    auto closeOnce = [&](bool closes) {
        if (way == "close event")
            frame.close();
        else if (way == "Exit")
            frame.OnCommand(ID_APP_EXIT);
        else
            ::raise(SIGTERM);
        const bool done = QTest::qWaitFor(
            [&] { return closes ? !frame.isVisible() : fixture.boxes.Done(); }, 20000);
        AppFixture::ProcessEvents();
        return done;
    };
    if (way != "SIGTERM") {
        // Only long-distance calls for a bill with an international summary: asked.
        fixture.boxes.Expect("Calls weren't entered", IDNO);
        QVERIFY(closeOnce(false));
        QVERIFY(frame.isVisible());
        QCOMPARE(InvoiceOnDisk().GetNumberOfCalls(style), 0);
        fixture.boxes.Expect("Calls weren't entered", IDYES);
    }
    QVERIFY(closeOnce(true));
    QVERIFY(!frame.isVisible());
    app.ExitInstance();
    const CTarvexInvoice stored = InvoiceOnDisk();
    QCOMPARE(stored.GetNumberOfCalls(style), 1);
    QCOMPARE(stored.GetCallDetailHandler(style)[0].GetTnTo(), QString("2125551234"));
    // Built: 25 calls a month, every day of the 28-day period, or the one call.
    const int built[] = {25, 28, 1};
    QCOMPARE(stored.GetNumberOfGeneratedCalls(), built[style]);
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
}

void CallEntryTest::singleCallsKeepTheirSeconds() {
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(14, 7)));
    AppFixture app;
    CTarvexCallDetailHandler calls;
    calls.Add(Call("Home", "2012001234", "2125551234", At(1998, 3, 2, 9, 5, 42), 61));
    CTarvexInvoice& invoice = Setup(app, FillAllCalls, 20.0, 0.0, calls);
    app.Frame();
    RecordingJobs* jobs = InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    auto* screen = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);
    CTarvexListCtrl* list = screen->CallList();
    QCOMPARE(screen->DateCombo()->count(), 28);
    QCOMPARE(screen->DateCombo()->currentText(), QString("03/14/98"));
    QCOMPARE(screen->DateCombo()->itemText(27), QString("02/15/98"));
    QCOMPARE(screen->TimeEdit()->text(), QString("02:07"));  // completed from the clock
    QCOMPARE(screen->AmPmCombo()->currentText(), QString("PM"));
    QCOMPARE(Column(list, 3), QStringList({"09:05 AM"}));
    QCOMPARE(Column(list, 4), QStringList({"03/02/98"}));
    QCOMPARE(Column(list, 5), QStringList({"1.0"}));

    // Selected and updated without a change: the call stays exact.
    list->SelectItem(0);
    QCOMPARE(screen->TimeEdit()->text(), QString("09:05"));
    QCOMPARE(screen->DateCombo()->currentText(), QString("03/02/98"));
    screen->OnUpdate();
    QCOMPARE(screen->RowCall(0), calls[0]);
    QCOMPARE(jobs->checks.last().date, QString("03/02/98"));
    QCOMPARE(jobs->checks.last().time, QString("09:05"));
    QVERIFY(!screen->IsModified());

    // A new row at 12:30 AM; an hour typed alone gets the clock's minute.
    TypeOver(screen->TimeEdit(), "9");
    screen->DurationEdit()->setFocus();
    QCOMPARE(screen->TimeEdit()->text(), QString("09:07"));
    TypeOver(screen->TimeEdit(), "12:30");
    screen->AmPmCombo()->setCurrentText("AM");
    screen->DateCombo()->setCurrentText("03/01/98");
    TypeNumber(screen, "3125551234");
    screen->OnAdd();
    QCOMPARE(screen->RowCall(1).GetTime(), At(1998, 3, 1, 0, 30));

    QVERIFY(screen->SaveAndSwitch(ID_SCREEN_INVOICES));
    AppFixture::ProcessEvents();
    const CTarvexCallDetailHandler stored = invoice.GetCallDetailHandler(FillAllCalls);
    QCOMPARE(stored.GetSize(), 2);
    QCOMPARE(stored[0], calls[0]);  // 61 seconds, 42 seconds past the minute
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// An older file's call dated outside the billing period (which the date list cannot
// show) selected and updated without a change stays as it is, and nothing is to save.
void CallEntryTest::anUnchangedUpdateKeepsACallOutsideThePeriod() {
    CTarvexCallDetailHandler calls;
    calls.Add(Call("Home", "2012001234", "2125551234", At(1998, 1, 10, 9, 5, 42), 61));
    AppFixture app;
    Setup(app, FillAllCalls, 20.0, 0.0, calls);
    InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    auto* screen = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);
    screen->CallList()->SelectItem(0);
    screen->OnUpdate();
    QCOMPARE(screen->RowCall(0), calls[0]);
    QVERIFY(!screen->IsModified());
    // Its duration changed: the change is made.
    SetText(screen->DurationEdit(), "3.0");
    screen->OnUpdate();
    QCOMPARE(screen->RowCall(0).GetDurationSec(), 180u);
    QVERIFY(screen->IsModified());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void CallEntryTest::aTypedDurationIsTheOneStored_data() {
    QTest::addColumn<int>("style");
    QTest::newRow("rough estimate") << int(FillRoughEstimate);
    QTest::newRow("typical day") << int(FillTypicalDay);
    QTest::newRow("all calls") << int(FillAllCalls);
}

// Each row selected, its duration typed and "Update Call" clicked (the field loses the
// focus to the button and reads "1.0" again): the typed minutes are stored, also when
// they read as the row's own; a row selected and updated untouched keeps its seconds.
void CallEntryTest::aTypedDurationIsTheOneStored() {
    QFETCH(int, style);
    struct Case {
        unsigned seconds;
        QString typed;
        unsigned stored;
    };
    const QList<Case> cases = {
        {59, "1", 60}, {60, "1.0", 60}, {61, "1", 60}, {121, "2.0", 120}, {123, "2", 120}};
    CTarvexCallDetailHandler calls;
    for (int i = 0; i < cases.size(); ++i) {
        CTarvexCallDetail call = Call("Home", "2012001234", QStringLiteral("212555120%1").arg(i),
                                      At(1998, 3, 2, 9, 5, 42), cases[i].seconds);
        call.SetEstimateNumOfCalls(3);
        calls.Add(call);
    }
    AppFixture app;
    CTarvexInvoiceEntryBase* screen = OpenOnTheSecond(app, style, calls);
    QVERIFY(screen);
    CTarvexListCtrl* list = screen->CallList();
    QCOMPARE(list->GetItemCount(), int(cases.size()));
    QPushButton* update = screen->Button(CTarvexInvoiceEntryBase::IDC_UPDATE);
    auto rowOf = [&](unsigned seconds) {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (screen->RowCall(row).GetDurationSec() == seconds) return row;
        return -1;
    };
    for (const Case& c : cases) {  // left alone: exact
        const int row = rowOf(c.seconds);
        QVERIFY(row >= 0);
        list->SelectItem(row);
        QTest::mouseClick(update, Qt::LeftButton);
        QCOMPARE(screen->RowCall(row).GetDurationSec(), c.seconds);
    }
    QVERIFY(!screen->IsModified());
    for (const Case& c : cases) {
        const int row = rowOf(c.seconds);
        QVERIFY(row >= 0);
        list->SelectItem(row);
        SetText(screen->DurationEdit(), c.typed);
        QTest::mouseClick(update, Qt::LeftButton);
        QCOMPARE(screen->DurationEdit()->text(), MinutesText(c.stored));
        QVERIFY2(screen->RowCall(row).GetDurationSec() == c.stored,
                 qPrintable(QStringLiteral("%1 s, typed %2: %3 s")
                                .arg(c.seconds)
                                .arg(c.typed)
                                .arg(screen->RowCall(row).GetDurationSec())));
    }
    QVERIFY(screen->IsModified());
    QVERIFY(screen->SaveAndSwitch(ID_SCREEN_INVOICES));
    AppFixture::ProcessEvents();
    QList<unsigned> stored, expected;
    for (const CTarvexCallDetail& call : screen->GetWorkingCalls().Calls())
        stored.append(call.GetDurationSec());
    for (const Case& c : cases) expected.append(c.stored);
    std::sort(stored.begin(), stored.end());
    QCOMPARE(stored, expected);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void CallEntryTest::rowsAndTheirCallsStayInStep_data() {
    aTypedDurationIsTheOneStored_data();
}

// Rows removed above, at and below others of a sorted list, one updated and one added: each
// row shows the call it holds, and leaving stores the calls of the rows on show, each once.
void CallEntryTest::rowsAndTheirCallsStayInStep() {
    QFETCH(int, style);
    QStringList numbers;  // the numbers of the rows, as the test keeps them
    CTarvexCallDetailHandler calls;
    for (int i = 0; i < 12; ++i) {
        numbers.append(QStringLiteral("21255512%1").arg(40 + (i * 7) % 12));
        CTarvexCallDetail call = Call("Home", "2012001234", numbers.last(),
                                      At(1998, 3, 2, 9 + i % 5, 5, i), 61 + 30 * i);
        call.SetEstimateNumOfCalls(2);
        calls.Add(call);
    }
    AppFixture app;
    CTarvexInvoiceEntryBase* screen = OpenOnTheSecond(app, style, calls);
    QVERIFY(screen);
    CTarvexListCtrl* list = screen->CallList();
    list->SortItems(1);  // by number: the rows in another order than their calls
    // The sort is every list's: the lists of the tests after this one sorted as before, by
    // the first column, ascending.
    const auto sortBack = qScopeGuard([] { CTarvexListCtrl::TakeSort(0); });
    const auto inStep = [&](const char* step) {
        QStringList shown;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            const QStringList texts =
                RowColumns(RowTextsOf(screen->RowCall(row), ServiceLookups()), style);
            for (int c = 0; c < texts.size(); ++c)
                QVERIFY2(list->GetItemText(row, c) == texts[c], step);
            shown.append(screen->RowCall(row).GetTnTo());
        }
        QStringList expected = numbers;
        shown.sort();
        expected.sort();
        QVERIFY2(shown == expected, step);
    };
    inStep("opened");
    for (int place : {4, 0, -1}) {  // -1: the last row
        const int row = place >= 0 ? place : list->GetItemCount() - 1;
        numbers.removeOne(screen->RowCall(row).GetTnTo());
        list->SelectItem(row);
        screen->OnRemove();
        inStep("removed");
    }
    screen->StoreCalls();  // as a line chosen, an import or a leaving the user took back does
    inStep("stored");
    list->SelectItem(2);
    numbers.replace(numbers.indexOf(screen->RowCall(2).GetTnTo()), "3125559876");
    TypeNumber(screen, "3125559876");
    screen->OnUpdate();
    inStep("updated");
    TypeNumber(screen, "4155550123");
    screen->OnAdd();
    numbers.append("4155550123");
    inStep("added");
    QVERIFY(screen->SaveAndSwitch(ID_SCREEN_INVOICES));
    AppFixture::ProcessEvents();
    QStringList stored;
    for (const CTarvexCallDetail& call : screen->GetWorkingCalls().Calls())
        stored.append(call.GetTnTo());
    stored.sort();
    numbers.sort();
    QCOMPARE(stored, numbers);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void CallEntryTest::typicalDayPutsRowsOnItsDay() {
    AppFixture app;
    CTarvexCallDetailHandler calls;
    calls.Add(Call("Home", "2012001234", "2125551234", At(1998, 3, 3, 21, 15, 5), 61));
    CTarvexInvoice& invoice = Setup(app, FillTypicalDay, 20.0, 0.0, calls);
    invoice.SetSampleDayDate(3, 3, 1998);
    app.Frame();
    InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_SAMPLE));
    auto* screen = app.Screen<CTarvexInvoiceSample>(ID_SCREEN_SAMPLE);
    QCOMPARE(screen->DateCombo()->currentText(), QString("03/03/98"));
    QCOMPARE(Column(screen->CallList(), 4), QStringList({"09:15 PM"}));
    TypeNumber(screen, "4155551234");
    TypeOver(screen->TimeEdit(), "8:00");
    screen->DurationEdit()->setFocus();
    screen->OnAdd();
    screen->DateCombo()->setCurrentText("03/05/98");
    QVERIFY(screen->SaveAndSwitch(ID_SCREEN_INVOICES));
    AppFixture::ProcessEvents();
    int m = 0, d = 0, y = 0;
    invoice.GetSampleDayDate(m, d, y);
    QCOMPARE(QDate(y, m, d), QDate(1998, 3, 5));
    const CTarvexCallDetailHandler stored = invoice.GetCallDetailHandler(FillTypicalDay);
    QCOMPARE(stored.GetSize(), 2);
    QCOMPARE(stored[0].GetTime(), At(1998, 3, 5, 21, 15, 5));
    QCOMPARE(stored[0].GetDurationSec(), 61u);
    QCOMPARE(stored[1].GetTime().date(), QDate(1998, 3, 5));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void CallEntryTest::importOfRecordedCalls() {
    TestSources sources;
    // Recorded calls: in the period, on the as-of day, before it, abroad, another line.
    sources.recorded.Add(Call("", "2012001234", "2125551234", At(1998, 3, 2, 9, 5, 42), 61));
    sources.recorded.Add(Call("", "2012001234", "2125551234", At(1998, 3, 3, 10, 0), 121));
    sources.recorded.Add(Call("", "2012001234", "3125551234", At(1998, 3, 15, 9, 0), 62));
    sources.recorded.Add(Call("", "2012001234", "3125551234", At(1998, 2, 14, 9, 0), 63));
    CTarvexCallDetail abroad = Call("", "2012001234", "", At(1998, 3, 4, 9, 0), 64);
    abroad.SetCallType(CallInternational);
    abroad.SetCountry("France");
    sources.recorded.Add(abroad);
    sources.recorded.Add(Call("", "4155551234", "2125551234", At(1998, 3, 5, 9, 0), 65));

    for (int style : {FillAllCalls, FillRoughEstimate, FillTypicalDay}) {
        AppFixture app;
        CTarvexInvoiceEntryBase* screen = OpenForImport(app, style);
        QVERIFY(screen);
        QVERIFY(screen->Button(CTarvexInvoiceEntryBase::IDC_IMPORT)->isEnabled());
        // What was left out is said, one line a reason (the typical day's calls of
        // another day among them).
        const bool typical = style == FillTypicalDay;
        app.boxes.Expect(QString("%1 of the 6 calls read were not added:\n"
                                 "   2 dated outside this invoice's billing period\n"
                                 "   1 placed from a phone line this invoice does not have\n"
                                 "   1 international (only long distance calls are imported)")
                                 .arg(typical ? 5 : 4) +
                             (typical ? "\n   1 placed on another day than the typical day, "
                                        "03/02/98 (choose their day under \"Calls were placed "
                                        "on:\" to import them)"
                                      : ""),
                         IDOK);
        screen->OnImportButton();
        // The import's long work (each call rated) has ended: the frame takes input again.
        QVERIFY(!app.Frame().IsWorkingLong());
        const CTarvexCallDetailHandler& working = screen->GetWorkingCalls();
        QVERIFY(screen->IsModified());
        if (style == FillAllCalls) {
            QCOMPARE(working.GetSize(), 2);
            QCOMPARE(working[0].GetDurationSec(), 61u);
            QCOMPARE(working[0].GetTime(), At(1998, 3, 2, 9, 5, 42));
            QCOMPARE(working[1].GetDurationSec(), 121u);
            QCOMPARE(working[0].GetCallName(), QString("Home"));
        } else if (style == FillRoughEstimate) {
            QCOMPARE(working.GetSize(), 1);
            QCOMPARE(working[0].GetEstimateNumOfCalls(), 2u);
            QCOMPARE(working[0].GetDurationSec(), 91u);
            QCOMPARE(screen->CallList()->GetItemText(0, 5), QString("Day"));
        } else {
            QCOMPARE(working.GetSize(), 1);  // the day on show only
            QCOMPARE(working[0].GetDurationSec(), 61u);
        }
        // The same file again: nothing is added twice, and the box says so, in calls (of
        // the typical day, only the call of its day was imported).
        const CTarvexCallDetailHandler once = working;
        app.boxes.Expect(QString("Calls already in this invoice were not added again: %1 of the "
                                 "%1 imported.")
                             .arg(typical ? 1 : 2),
                         IDOK);
        screen->OnImportButton();
        QCOMPARE(screen->GetWorkingCalls(), once);
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    }

    AppFixture app;
    Setup(app, FillAllCalls, 20.0, 0.0);
    app.Frame();
    InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    auto* screen = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);
    // Two sources: the choice, preset to the dialer's; Cancel ends the import.
    sources.asked.clear();
    sources.names = QStringList({"Other Dialer", "Calderin!"});
    app.boxes.ExpectDialog("Source Application", [](QDialog& d) {
        auto& dialog = static_cast<SourceApplicationDialog&>(d);
        [&] { TARVEX_COMPARE_SNAPSHOT(render(&dialog), "sourceapplication"); }();
        dialog.activateWindow();
        if (QTest::qWaitForWindowActive(&dialog)) QTest::keyClick(dialog.Combo(), Qt::Key_F1);
        return dialog.Combo()->currentText() == "Calderin!" ? int(QDialog::Rejected) : 99;
    });
    screen->OnImportButton();
    QCOMPARE(app.boxes.History().last().answer, int(QDialog::Rejected));
    QCOMPARE(app.help.shown, QList<unsigned>({HID_BASE_RESOURCE + 227}));  // F1: its page
    QVERIFY(sources.asked.isEmpty());
    // One source whose file cannot be read: the question, No ends it.
    sources.names = QStringList({"Calderin!"});
    sources.result = CTarvexImport::ErrOpen;
    app.boxes.Expect(
        "Could not find or open the file containing the calls for Calderin!.\nWould "
        "you like to locate it yourself?",
        IDNO);
    screen->OnImportButton();
    QCOMPARE(app.boxes.History().last().title, QString("Calderin! import failed"));
    // Calls of no line of the invoice: the box that says why.
    sources.result = 0;
    sources.recorded = CTarvexCallDetailHandler();
    sources.recorded.Add(Call("", "4155551234", "2125551234", At(1998, 3, 5, 9, 0), 65));
    app.boxes.Expect("Could not find any calls matching this invoices details.", IDOK);
    screen->OnImportButton();
    QVERIFY(!screen->IsModified());
    // No source: the button is disabled when the screen is shown.
    sources.names.clear();
    app.Document().SetCurrentInvoice(screen->GetInvoice());
    app.boxes.Expect("No calls Entered", IDYES);
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    QVERIFY(!screen->Button(CTarvexInvoiceEntryBase::IDC_IMPORT)->isEnabled());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void CallEntryTest::importSaysWhatItLeavesOut_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<QDateTime>>("starts");  // calls of Home to one number, 61 s
    QTest::addColumn<QString>("box");              // after the import; empty: none
    QTest::addColumn<int>("added");                // calls added (an estimate row counts its)
    const QString otherDays =
        "10 of the 10 calls read were not added:\n   10 placed on another day than the "
        "typical day, 03/02/98 (choose their day under \"Calls were placed on:\" to import "
        "them)";
    QList<QDateTime> tenOnTheThird;
    for (int i = 0; i < 10; ++i) tenOnTheThird.append(At(1998, 3, 3, 9, i));
    const QList<QDateTime> twiceInTheFile = {At(1998, 3, 2, 9, 0), At(1998, 3, 2, 9, 0),
                                             At(1998, 3, 2, 10, 0)};
    const QString repeats =
        "Calls the file holds more than once were added once: 1 of the 3 imported were "
        "repeats in the file.";
    QTest::newRow("typical day, all on another day")
        << int(FillTypicalDay) << tenOnTheThird << otherDays << 0;
    QTest::newRow("typical day, a repeat") << int(FillTypicalDay) << twiceInTheFile << repeats << 2;
    QTest::newRow("all calls, a repeat") << int(FillAllCalls) << twiceInTheFile << repeats << 2;
    // The repeat is not condensed into the row as a second call.
    QTest::newRow("estimate, a repeat") << int(FillRoughEstimate) << twiceInTheFile << repeats << 2;
}

// The box after an import says what it left out: calls of another day than the typical
// day (also when that is all of them), and repeats inside the file, in calls.
void CallEntryTest::importSaysWhatItLeavesOut() {
    QFETCH(int, style);
    QFETCH(QList<QDateTime>, starts);
    QFETCH(QString, box);
    QFETCH(int, added);
    TestSources sources;
    for (const QDateTime& start : starts)
        sources.recorded.Add(Call("", "2012001234", "2125551234", start, 61));
    AppFixture app;
    CTarvexInvoiceEntryBase* screen = OpenForImport(app, style);
    QVERIFY(screen);
    app.boxes.Expect(box, IDOK);
    screen->OnImportButton();
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    QCOMPARE(app.boxes.History().last().text, box);
    int count = 0;
    for (const CTarvexCallDetail& call : screen->GetWorkingCalls().Calls())
        count += style == FillRoughEstimate ? int(call.GetEstimateNumOfCalls()) : 1;
    QCOMPARE(count, added);
    QCOMPARE(screen->IsModified(), added > 0);
}

// An invoice holds CTarvexGm::kMaxCalls calls, entered and generated together: the row
// or the import that would pass that is refused where it is entered, and nothing else
// changes; up to it everything is taken.
void CallEntryTest::callsAtTheInvoicesBound() {
    const QString bound =
        "Tarvex!Ovra keeps at most 200000 calls in one invoice, counting the "
        "calls entered and the calls made from them for the analysis. ";
    {  // Rough estimate: 20 rows of 9,999 calls a month are the most.
        CTarvexCallDetailHandler rows;
        for (int i = 0; i < 19; ++i) {
            CTarvexCallDetail row =
                Call("Home", "2012001234", "2125551234", At(1970, 1, 1, 10, 0), 60 + i);
            row.SetEstimateNumOfCalls(i == 0 ? 9997 : 9999);
            rows.Add(row);
        }
        AppFixture app;
        CTarvexInvoice& invoice = Setup(app, FillRoughEstimate, 20.0, 0.0, rows);
        InstallJobs(app.Frame());
        QVERIFY(app.SwitchTo(ID_SCREEN_ESTIMATE));
        auto* screen = app.Screen<CTarvexInvoiceEstimate>(ID_SCREEN_ESTIMATE);
        CTarvexListCtrl* list = screen->CallList();
        TypeNumber(screen, "2125551234");
        SetText(screen->CallsPerMonthEdit(), "9999");
        screen->OnAdd();
        SetText(screen->CallsPerMonthEdit(), "1");
        screen->OnAdd();  // 200,000: the most
        QCOMPARE(list->GetItemCount(), 21);
        app.boxes.Expect(bound +
                             "With this call the invoice would hold 200002.\n\nThe call was "
                             "not added or changed. Enter fewer calls, or split the bill "
                             "into two invoices.",
                         IDOK);
        screen->OnAdd();
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        QCOMPARE(app.boxes.History().last().title, QString("Tarvex!Ovra"));
        QCOMPARE(list->GetItemCount(), 21);
        // A row's count raised past it is not changed either.
        int row = 0;
        while (screen->RowCall(row).GetEstimateNumOfCalls() != 9997) ++row;
        list->SelectItem(row);
        SetText(screen->CallsPerMonthEdit(), "9998");
        app.boxes.Expect(bound + "With this call the invoice would hold 200001.", IDOK);
        screen->OnUpdate();
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        QCOMPARE(screen->RowCall(row).GetEstimateNumOfCalls(), 9997u);
        // Lowered, it is: the row's own calls leave as its new ones come.
        SetText(screen->CallsPerMonthEdit(), "9996");
        screen->OnUpdate();
        QCOMPARE(screen->RowCall(row).GetEstimateNumOfCalls(), 9996u);
        QVERIFY(screen->SaveAndSwitch(ID_SCREEN_INVOICES));
        QCOMPARE(CTarvexGm::CountStoredCalls(invoice, invoice.GetCallDetailHandler(-1)),
                 CTarvexGm::kMaxCalls - 1);
    }
    // All calls: each stored twice, entered and generated; the import is held to the
    // same bound, whole or not at all.
    TestSources sources;
    sources.recorded.Add(Call("", "2012001234", "2125551234", At(1998, 3, 2, 9, 5, 42), 61));
    sources.recorded.Add(Call("", "2012001234", "2125551234", At(1998, 3, 3, 10, 0), 121));
    for (const int already : {99997, 99999}) {
        CTarvexCallDetailHandler calls;
        calls.Add(Call("Home", "2012001234", "2125551234", At(1998, 3, 1, 8, 0), 30));
        for (int i = 1; i < already; ++i)
            calls.Add(Call("Office", "3125551234", "2125551234", At(1998, 3, 1, 9, 0), 30 + i));
        AppFixture app;
        Setup(app, FillAllCalls, 20.0, 0.0, calls);
        InstallJobs(app.Frame());
        QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
        auto* screen = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);
        QCOMPARE(screen->GetCurrentPhone(), QString("Home"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->IsFillingList(), 20000);  // a long list: on the worker
        if (already == 99999) {
            app.boxes.Expect(bound +
                                 "With the 2 imported calls the invoice would hold 200002"
                                 ".\n\nNo call was imported.",
                             IDOK);
            screen->OnImportButton();
            QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
            QCOMPARE(screen->GetWorkingCalls().GetSize(), already);
            QVERIFY(!screen->IsModified());
            continue;
        }
        screen->OnImportButton();
        QCOMPARE(screen->GetWorkingCalls().GetSize(), 99999);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->IsFillingList(), 20000);
        TypeNumber(screen, "2125551234");
        screen->OnAdd();
        QCOMPARE(screen->CallList()->GetItemCount(), 4);
        app.boxes.Expect(bound + "With this call the invoice would hold 200002.", IDOK);
        screen->OnAdd();
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        QCOMPARE(screen->CallList()->GetItemCount(), 4);
    }
}

void CallEntryTest::anotherCallGoesBackInTheTour() {
    AppFixture app;
    Setup(app, FillRoughEstimate);
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_ESTIMATE));
    auto* screen = app.Screen<CTarvexInvoiceEstimate>(ID_SCREEN_ESTIMATE);
    CTarvexTour tour;
    QVERIFY(tour.Create(screen, screen, 0, "Tour"));
    for (int i = 0; i < 11; ++i)
        tour.AddStep(CTarvexTourStep(QString::number(i), CTarvexArrow(), nullptr, nullptr,
                                     QString(), QString()));
    tour.SetStep(8);
    // Continue with no call in the list: the step that waits for one, not "Analyze
    // Invoice" (the tour's own step change once there is a call: entryStepsWithoutACall).
    QCOMPARE(screen->OnTourNext(1, &tour), -1);
    QCOMPARE(tour.GetCurrentStep(), 10);
    tour.SetStep(8);
    QCOMPARE(screen->OnTourNext(0, &tour), -1);  // "Another Call": back to the first step
    QCOMPARE(tour.GetCurrentStep(), 0);
    QCOMPARE(screen->OnTourNext(0, &tour), 0);
    QCOMPARE(screen->OnTourNext(0, nullptr), 0);
    QCOMPARE(screen->OnTourStep(7), -1);
}

// The tour of an entry screen with no call in the list: Continue at "Another Call" does
// not lead to "Analyze Invoice" (a button that cannot be clicked yet) but to a step that
// says to add a call first, and that step moves on once there is one.
void CallEntryTest::entryStepsWithoutACall() {
    const struct {
        int style;
        unsigned analyzeText;
    } screens[] = {{FillRoughEstimate, 911}, {FillAllCalls, 1011}, {FillTypicalDay, 1111}};
    for (const auto& row : screens) {
        AppFixture app;
        Setup(app, row.style);
        RecordingJobs* jobs = InstallJobs(app.Frame());
        jobs->checkAnswer = 0;
        QVERIFY(app.SwitchTo(ScreenOf(row.style)));
        auto* screen =
            qobject_cast<CTarvexInvoiceEntryBase*>(app.Frame().GetScreen(ScreenOf(row.style)));
        QCOMPARE(screen->OnTourStep(8), 1);
        CTarvexTour* tour = app.Frame().GetTourWindow();
        auto shows = [&](unsigned id) {
            QString text;
            return app.Frame().LoadTourText(id, text) && tour->GetTextWindow()->GetText() == text;
        };
        QPushButton* analyze = screen->Button(CTarvexInvoiceEntryBase::IDC_ANALYZE);
        QVERIFY(!analyze->isEnabled());
        tour->SetStep(8);
        QCOMPARE(screen->OnTourNext(1, tour), -1);
        QVERIFY2(shows(row.analyzeText + 1), qPrintable(tour->GetTextWindow()->GetText()));
        QCOMPARE(tour->GetArrowWindow()->GetPoint(),
                 ArrowTip(CTarvexArrow::ArrowDown, screen->Button(CTarvexInvoiceEntryBase::IDC_ADD),
                          screen));
        QCOMPARE(tour->GetTextWindow()->GetBackButton()->text(), QString("&Another Call"));
        // No Continue that would do nothing: only a call in the list moves it on.
        QVERIFY(tour->GetTextWindow()->GetContinueButton()->isHidden());
        QCOMPARE(screen->OnTourNext(1, tour), -1);  // still no call: it keeps waiting
        QVERIFY(shows(row.analyzeText + 1));
        QCOMPARE(screen->OnTourNext(0, tour), -1);  // "Another Call": the first step
        QCOMPARE(tour->GetCurrentStep(), 0);
        if (row.style != FillRoughEstimate) continue;
        // With a call in the list, Continue goes on to "Analyze Invoice".
        TypeNumber(screen, "2125551234");
        screen->OnAdd();
        QVERIFY(analyze->isEnabled());
        tour->SetStep(10);
        QCOMPARE(screen->OnTourNext(1, tour), -1);
        QVERIFY(shows(row.analyzeText));
        tour->SetStep(8);
        QCOMPARE(screen->OnTourNext(1, tour), 0);  // the tour's own step change
    }
}

// Every arrow of an entry screen's tour lies inside the form, covers no label's text and
// touches (one or two pixels off) the edge of a control.
void CallEntryTest::tourArrowsTouchTheirControlsClearOfLabels() {
    for (int style : {FillRoughEstimate, FillTypicalDay, FillAllCalls}) {
        AppFixture app;
        CTarvexInvoiceEntryBase* screen = OpenWithTour(app, style);
        QVERIFY(screen);
        CTarvexTour* tour = app.Frame().GetTourWindow();
        CTarvexArrowWnd* arrow = tour->GetArrowWindow();
        for (int step = 0; tour->SetStep(step); ++step) {
            if (arrow->GetArrowType() == CTarvexArrow::ArrowNone) continue;
            const QString where = QStringLiteral("style %1 step %2").arg(style).arg(step);
            const QRect a = arrow->geometry();
            QVERIFY2(screen->rect().contains(a), qPrintable(where));
            for (QLabel* label : screen->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text().isEmpty()) continue;
                const QRect text = label->fontMetrics().boundingRect(
                    label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap,
                    label->text());
                QVERIFY2(!a.intersects(text.translated(label->pos())),
                         qPrintable(where + " covers " + label->text()));
            }
            const QPoint tip = arrow->GetPoint();
            bool touches = false;
            for (QWidget* w : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!w->isVisible() || w == arrow || qobject_cast<QLabel*>(w)) continue;
                const QRect r = w->geometry();
                const int dx = std::max({r.left() - tip.x(), 0, tip.x() - r.right()});
                const int dy = std::max({r.top() - tip.y(), 0, tip.y() - r.bottom()});
                touches = touches || (std::max(dx, dy) >= 1 && std::max(dx, dy) <= 2);
            }
            QVERIFY2(touches, qPrintable(where));
        }
    }
}

// A step names its field with the field's label and the place shown under it.
void CallEntryTest::tourStepsNameTheLabelsOfTheirFields() {
    const struct {
        int style;
        const char* field;  // "number" or "date"
        QStringList labels;
    } cases[] = {
        {FillRoughEstimate, "number", {"Destination:", "New York,NY"}},
        {FillAllCalls, "number", {"Destination:", "New York,NY"}},
        {FillAllCalls, "date", {"Date of call:"}},
        {FillTypicalDay, "date", {"Calls were placed on:"}},
    };
    for (const auto& c : cases) {
        AppFixture app;
        Setup(app, c.style);
        InstallJobs(app.Frame());
        QVERIFY(app.SwitchTo(ScreenOf(c.style)));
        auto* screen =
            qobject_cast<CTarvexInvoiceEntryBase*>(app.Frame().GetScreen(ScreenOf(c.style)));
        TypeNumber(screen, "2125551234");
        QWidget* field = QString(c.field) == "number"
                             ? static_cast<QWidget*>(screen->NumberEdit())
                             : static_cast<CTarvexSingleCallEntry*>(screen)->DateCombo();
        const QRect named = WithLabels(field, screen);
        for (const QString& text : c.labels) {
            QLabel* label = nullptr;
            for (QLabel* l : screen->findChildren<QLabel*>())
                if (l->text() == text) label = l;
            QVERIFY2(label, qPrintable(text));
            QVERIFY2(named.contains(label->geometry()), qPrintable(text));
        }
        QVERIFY(!named.intersects(screen->CallList()->geometry()));
    }
}

// The text window of a step covers neither the step's field nor its labels; the step
// that waits for a call, and "Analyze Invoice" after it, cover none of the fields a call
// needs.
void CallEntryTest::tourTextKeepsClearOfWhatItNames() {
    for (int style : {FillRoughEstimate, FillTypicalDay, FillAllCalls}) {
        AppFixture app;
        CTarvexInvoiceEntryBase* screen = OpenWithTour(app, style);
        QVERIFY(screen);
        CTarvexTour* tour = app.Frame().GetTourWindow();
        auto global = [screen](const QRect& r) {
            return QRect(screen->mapToGlobal(r.topLeft()), r.size());
        };
        QWidget* before = nullptr;
        for (int step = 0; tour->SetStep(step); ++step) {
            // A step gives the keyboard to its field when the field takes it.
            QWidget* focus = QApplication::focusWidget();
            const bool focused = focus != before && focus && focus->parentWidget() == screen;
            before = focus;
            const QRect text = tour->GetTextWindow()->frameGeometry();
            const QString where = QStringLiteral("style %1 step %2").arg(style).arg(step);
            QList<QWidget*> named;
            // The step that waits for a call names the fields of a call (not its line), "Add
            // New Call" and "Analyze Invoice"; the user may add a call at "Analyze Invoice".
            if (step == 9 || step == 10) {
                for (QWidget* w : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (w->isVisible() && w != screen->PhoneCombo() &&
                        (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                         w->objectName() == "1219" || w->objectName() == "1194"))
                        named.append(w);
            } else if (focused) {
                named.append(focus);
            }
            for (QWidget* w : named)
                QVERIFY2(!text.intersects(global(WithLabels(w, screen))),
                         qPrintable(where + " covers " + w->objectName()));
        }
    }
}

// The step on show says what holds: the step that waits for a call gives way to "Analyze
// Invoice" once the list has a call (the new row stays in view, the keyboard goes back to
// the call's first field), and comes back when the list is empty again.
void CallEntryTest::waitingStepFollowsTheList() {
    AppFixture app;
    Setup(app, FillRoughEstimate);
    InstallJobs(app.Frame())->checkAnswer = 0;
    QVERIFY(app.SwitchTo(ID_SCREEN_ESTIMATE));
    auto* screen = app.Screen<CTarvexInvoiceEstimate>(ID_SCREEN_ESTIMATE);
    QCOMPARE(screen->OnTourStep(8), 1);
    CTarvexTour* tour = app.Frame().GetTourWindow();
    auto shows = [&](unsigned id) {
        QString text;
        return app.Frame().LoadTourText(id, text) && tour->GetTextWindow()->GetText() == text;
    };
    tour->SetStep(8);
    QCOMPARE(screen->OnTourNext(1, tour), -1);
    QVERIFY(shows(912));
    TypeNumber(screen, "2125551234");
    screen->OnAdd();
    QCOMPARE(tour->GetCurrentStep(), 9);
    QVERIFY(shows(911));
    // The keyboard is back in the first field of a call, for the next one.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(screen->CallTypeCombo()));
    const QRect list = screen->CallList()->geometry();
    QVERIFY(!tour->GetTextWindow()->frameGeometry().intersects(
        QRect(screen->mapToGlobal(list.topLeft()), list.size())));
    screen->CallList()->SelectItem(0);
    screen->OnRemove();
    QCOMPARE(screen->CallList()->GetItemCount(), 0);
    QCOMPARE(tour->GetCurrentStep(), 10);
    QVERIFY(shows(912));
}

// Every column of the call list is wide enough for its heading, and the columns fit the
// list: a column that must give up room takes it from what it holds beyond its heading.
void CallEntryTest::columnHeadingsShowWhole() {
    for (int style : {FillRoughEstimate, FillTypicalDay, FillAllCalls}) {
        AppFixture app;
        Setup(app, style);
        app.Frame();
        QVERIFY(app.SwitchTo(ScreenOf(style)));
        auto* screen =
            qobject_cast<CTarvexInvoiceEntryBase*>(app.Frame().GetScreen(ScreenOf(style)));
        QHeaderView* header = screen->CallList()->header();
        const QFontMetrics metrics = header->fontMetrics();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        int used = 0;
        for (int c = 0; c < header->count(); ++c) {
            const QString heading = screen->CallList()->headerItem()->text(c);
            QVERIFY2(header->sectionSize(c) >= metrics.horizontalAdvance(heading) + 2 * margin,
                     qPrintable(QString("style %1: \"%2\" in %3 pixels")
                                    .arg(style)
                                    .arg(heading)
                                    .arg(header->sectionSize(c))));
            used += header->sectionSize(c);
        }
        QVERIFY(used <= screen->CallList()->width());
    }
}

// Long places and numbers show in the list with every heading and within its width: the
// numbers whole; the places whole where the room allows (the rough estimate's six
// columns leave a long place short by a few pixels: it is cut, whole in its tooltip).
void CallEntryTest::columnsHoldTheirTexts() {
    for (int style : {FillRoughEstimate, FillAllCalls}) {
        AppFixture app;
        CTarvexInvoiceEntryBase* screen = OpenWith(app, style, FarAndAbroad());
        QVERIFY(screen);
        CTarvexListCtrl* list = screen->CallList();
        QCOMPARE(Column(list, 2).size(), 2);
        QVERIFY(Column(list, 2).contains("San Francisco,CA"));
        QHeaderView* header = list->header();
        const QFontMetrics metrics = list->fontMetrics();
        QVERIFY(ColumnsWidth(list) <= list->viewport()->width());
        for (int c : {1, 2})
            for (const QString& text : Column(list, c)) {
                if (c == 2 && style == FillRoughEstimate) continue;
                QVERIFY2(metrics.horizontalAdvance(text) + 12 <= header->sectionSize(c),
                         qPrintable(QString("style %1: \"%2\" in %3 pixels")
                                        .arg(style)
                                        .arg(text)
                                        .arg(header->sectionSize(c))));
            }
    }
}

// More rows than the list shows: the scroll bar takes its width from the columns, and
// the call type still shows whole; what is cut shows whole in its tooltip.
void CallEntryTest::callTypeStaysWholeWithAScrollBar() {
    for (int style : {FillRoughEstimate, FillTypicalDay, FillAllCalls}) {
        AppFixture app;
        CTarvexCallDetailHandler calls;
        const char* numbers[] = {"4155541234", "2125551234", "3125559876", "7135550000",
                                 "2065551111", "6175552222", "3055553333", "5035554444"};
        int day = 1;
        for (const char* number : numbers) {
            CTarvexCallDetail call =
                Call("Home", "2012001234", number, At(1998, 3, day++, 9, 5), 150);
            call.SetEstimateNumOfCalls(12);
            calls.Add(call);
        }
        CTarvexInvoiceEntryBase* screen = OpenWith(app, style, calls);
        QVERIFY(screen);
        CTarvexListCtrl* list = screen->CallList();
        AppFixture::ProcessEvents();
        QVERIFY(list->verticalScrollBar()->isVisible());
        QVERIFY2(ColumnsWidth(list) <= list->viewport()->width(),
                 qPrintable(QString("style %1: %2 of %3")
                                .arg(style)
                                .arg(ColumnsWidth(list))
                                .arg(list->viewport()->width())));
        QRect cell;
        for (int row = 0; row < list->GetItemCount(); ++row)
            QCOMPARE(list->ShownText(row, 0, &cell), QString("Long Distance"));
    }
}

// The number column is as wide as its widest number, or its heading: a row added, changed
// or removed widens or narrows it by that row's number alone. The only long-distance row
// holds the widest number; international rows show a country code, narrower than the
// heading.
void CallEntryTest::numberColumnFollowsItsWidestNumber() {
    AppFixture app;
    CTarvexInvoiceEntryBase* screen = OpenWith(app, FillRoughEstimate, FarAndAbroad());
    QVERIFY(screen);
    InstallJobs(app.Frame());
    CTarvexListCtrl* list = screen->CallList();
    const QFontMetrics metrics = list->fontMetrics();
    const int heading =
        metrics.horizontalAdvance("To Number") +
        2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list->header()) + 2;
    const auto fitted = [&](const QStringList& numbers) {
        int width = heading;
        for (const QString& n : numbers) width = qMax(width, metrics.horizontalAdvance(n) + 12);
        return width;
    };
    const QString far = "(415) 554 - 1234", uk = "(44) XXXXXXX", france = "(33) XXXXXXX";
    QVERIFY(fitted({far}) > fitted({uk, france}));  // the long-distance number is the widest
    const auto rowOf = [&](const QString& type) {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row, 0) == type) return row;
        return -1;
    };
    QCOMPARE(Column(list, 1).size(), 2);
    QVERIFY(Column(list, 1).contains(far) && Column(list, 1).contains(uk));
    QCOMPARE(list->header()->sectionSize(1), fitted({far, uk}));

    // The long-distance row changed to an international call: only codes are left.
    list->SelectItem(rowOf("Long Distance"));
    screen->CallTypeCombo()->setCurrentIndex(screen->CallTypeCombo()->findText("International"));
    screen->CountryCombo()->setCurrentIndex(screen->CountryCombo()->findText("France"));
    screen->OnUpdate();
    QVERIFY(Column(list, 1).contains(france));
    QCOMPARE(list->header()->sectionSize(1), fitted({uk, france}));

    // A long-distance row added, then removed.
    screen->CallTypeCombo()->setCurrentIndex(screen->CallTypeCombo()->findText("Long Distance"));
    TypeNumber(screen, "4155541234");
    screen->OnAdd();
    QCOMPARE(list->GetItemCount(), 3);
    QCOMPARE(list->header()->sectionSize(1), fitted({uk, france, far}));
    list->SelectItem(rowOf("Long Distance"));
    screen->OnRemove();
    QCOMPARE(list->GetItemCount(), 2);
    QCOMPARE(list->header()->sectionSize(1), fitted({uk, france}));
}

void CallEntryTest::snapshots() {
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(14, 7)));
    for (int style : {FillRoughEstimate, FillTypicalDay, FillAllCalls}) {
        AppFixture app;
        CTarvexCallDetailHandler calls;
        CTarvexCallDetail first =
            Call("Home", "2012001234", "2125551234", At(1998, 3, 2, 9, 5), 150);
        first.SetEstimateNumOfCalls(12);
        calls.Add(first);
        CTarvexCallDetail second = Call("Home", "2012001234", "", At(1998, 3, 3, 19, 40), 600);
        second.SetCallType(CallInternational);
        second.SetCountry("France");
        second.SetEstimateNumOfCalls(3);
        calls.Add(second);
        CTarvexInvoice& invoice = Setup(app, style, 20.0, 5.0, calls);
        invoice.SetSampleDayDate(3, 2, 1998);
        app.Frame();
        QVERIFY(app.SwitchTo(ScreenOf(style)));
        auto* screen =
            qobject_cast<CTarvexInvoiceEntryBase*>(app.Frame().GetScreen(ScreenOf(style)));
        screen->CallList()->SelectItem(0);
        AppFixture::ProcessEvents();
        const char* names[] = {"roughestimate", "typicalday", "allcalls"};
        TARVEX_COMPARE_SNAPSHOT(render(screen), names[style]);
    }
}

// A long invoice name and a long line name: each on one line, cut with "...", and whole
// in its tooltip.
void CallEntryTest::longNamesAreCutWithTheirWholeTextInATooltip() {
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(14, 7)));
    AppFixture app;
    CTarvexDoc& doc = app.Document();
    const QString line = "My Very Long Home Office Phone Line Upstairs";
    // (At most 64 characters: a longer name in a file is cut as it is read.)
    const QString name = "Invoice of the Upstairs Home Office Line for March 1998 with WWW";
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone(line, "2012001234", 'R', "AT&T Basic"));
    doc.GetPhoneHandler().Add(lines[0]);
    CTarvexInvoice invoice;
    invoice.SetName(name);
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetLdTotalCharges(20.0);
    invoice.SetPhoneHandler(lines);
    invoice.SetInvoiceType(FillRoughEstimate);
    CTarvexInvoiceHandler& invoices = doc.GetInvoiceHandler();
    doc.SetCurrentInvoice(&invoices.ElementAt(invoices.Add(invoice)));
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_ESTIMATE));
    auto* screen = app.Screen<CTarvexInvoiceEstimate>(ID_SCREEN_ESTIMATE);
    AppFixture::ProcessEvents();
    QComboBox* phone = screen->PhoneCombo();
    QVERIFY(ShowsCurrentCut(phone));
    QCOMPARE(phone->currentText(), line);
    QVERIFY(phone->property(grendal::kWholeTextTips).toBool());
    QCOMPARE(phone->itemData(0, Qt::ToolTipRole).toString(), line);
    QVERIFY(phone->view()->minimumWidth() >= phone->fontMetrics().horizontalAdvance(line));
    // The invoice name's tooltip, over the name, even with the program's tooltips off.
    app.Frame().OnCommand(ID_TOGGLE_TOOLTIPS);
    const QPoint at(400, 86);
    QHelpEvent help(QEvent::ToolTip, at, screen->mapToGlobal(at));
    QApplication::sendEvent(screen, &help);
    QTRY_COMPARE(QToolTip::text(), name);
    QToolTip::hideText();
    app.Frame().OnCommand(ID_TOGGLE_TOOLTIPS);
    TARVEX_COMPARE_SNAPSHOT(render(screen), "roughestimate_longnames");
}

// Every step's text window keeps clear of the menu bar and of the fields of a call, which
// the user types into from one step to the next; "Analyze Invoice" also of the line and
// the invoice it analyzes.
void CallEntryTest::tourKeepsClearOfFieldsAndMenus() {
    for (int style : {FillRoughEstimate, FillTypicalDay, FillAllCalls}) {
        AppFixture app;
        CTarvexInvoiceEntryBase* screen = OpenWithTour(app, style);
        QVERIFY(screen);
        CTarvexTour* tour = app.Frame().GetTourWindow();
        auto global = [](const QWidget* w, const QRect& r) {
            return QRect(w->mapToGlobal(r.topLeft()), r.size());
        };
        const QMenuBar* bar = app.Frame().menuBar();
        const QRect menus = global(bar, bar->rect());
        const QRect calls = global(screen, screen->CallFieldsRect());
        const QRect header = global(screen, screen->LineAndInvoiceRect());
        int steps = 0;
        QList<QRect> placed;
        for (int step = 0; tour->SetStep(step); ++step, ++steps) {
            const QRect text = tour->GetTextWindow()->frameGeometry();
            const QString where = QStringLiteral("style %1 step %2").arg(style).arg(step);
            QVERIFY2(!text.intersects(menus), qPrintable(where + " covers the menu bar"));
            QVERIFY2(!text.intersects(calls), qPrintable(where + " covers the call's fields"));
            placed.append(text);
        }
        QCOMPARE(steps, 11);
        // Step 9: "Analyze Invoice".
        QVERIFY2(!placed[9].intersects(header), qPrintable(QString("style %1").arg(style)));
    }
}

// "Calls were placed on:" changed alone is a change like any other: leaving the screen
// puts every call on the day, saves the invoice with it and builds it.
void CallEntryTest::typicalDayChangedAloneIsSavedOnLeaving() {
    CTarvexCallDetailHandler calls;
    calls.Add(Call("Home", "2012001234", "2125551234", At(1998, 3, 2, 9, 5), 61));
    calls.Add(Call("Office", "3125551234", "2125551234", At(1998, 3, 2, 18, 30), 121));
    AppFixture app;
    Setup(app, FillTypicalDay, 20.0, 0.0, calls).SetSampleDayDate(3, 2, 1998);
    RecordingJobs* jobs = InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_SAMPLE));
    auto* screen = app.Screen<CTarvexInvoiceSample>(ID_SCREEN_SAMPLE);
    QComboBox* day = screen->DateCombo();
    QCOMPARE(day->currentText(), QString("03/02/98"));
    QVERIFY(!screen->IsModified());
    day->setFocus();
    QTest::keyClick(day, Qt::Key_Down);  // the day before
    QCOMPARE(day->currentText(), QString("03/01/98"));
    QVERIFY(screen->IsModified());
    QVERIFY(screen->OnInvoicesButton());
    QCOMPARE(jobs->builds.size(), 1);
    const CTarvexInvoice saved = InvoiceOnDisk();
    int month = 0, date = 0, year = 0;
    saved.GetSampleDayDate(month, date, year);
    QCOMPARE(QDate(year, month, date), QDate(1998, 3, 1));
    const CTarvexCallDetailHandler stored = saved.GetCallDetailHandler(FillTypicalDay);
    QCOMPARE(stored.GetSize(), 2);
    for (const CTarvexCallDetail& call : stored.Calls()) {
        QCOMPARE(call.GetTime().date(), QDate(1998, 3, 1));  // each at its own time
        QCOMPARE(call.GetTime().time(), call.GetCallName() == "Home" ? QTime(9, 5) : QTime(18, 30));
    }
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void CallEntryTest::aTerminationSignalWithABoxOpenKeepsTheChange_data() {
    QTest::addColumn<QString>("road");
    QTest::newRow("the import's box") << "import";
    QTest::newRow("Remove Call, then \"Calls weren't entered\"") << "remove";
    QTest::newRow("\"Calls were placed on:\", then \"Calls weren't entered\"") << "sample day";
}

// A termination signal (a logout) while a box of an entry screen is open: the file
// holds what the user did before the box, and never beside calls built from the rows
// as they were before (an invoice left unbuilt is built when it is next analysed).
void CallEntryTest::aTerminationSignalWithABoxOpenKeepsTheChange() {
    QFETCH(QString, road);
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(14, 7)));
    AppFixture fixture;
    TestSources sources;
    StartedProgram program(true);
    QVERIFY(program.Start());
    CTarvexApp& app = program.App();
    CMainFrame& frame = program.Frame();
    const int style = road == "sample day" ? FillTypicalDay : FillAllCalls;
    // Three calls of Home, entered and built; an international summary without
    // international calls, so that leaving asks "Calls weren't entered".
    CTarvexCallDetailHandler calls;
    for (int i = 0; i < 3; ++i)
        calls.Add(Call("Home", "2012001234", "2125551234", At(1998, 3, 2, 9 + i, 0), 61));
    const bool importing = road == "import";
    CTarvexInvoice& invoice = SetupMarch(*app.GetDocument(), style, 20.0, importing ? 0.0 : 5.0,
                                         importing ? CTarvexCallDetailHandler() : calls);
    invoice.SetSampleDayDate(3, 2, 1998);
    if (!importing) invoice.SetGeneratedCallDetailHandler(calls);
    sources.recorded = calls;
    sources.recorded.Add(Call("", "2012001234", "2125551234", At(1998, 1, 2, 9, 0), 61));
    frame.OnCommand(ScreenOf(style));
    AppFixture::ProcessEvents();
    auto* screen = qobject_cast<CTarvexInvoiceEntryBase*>(frame.GetScreen(ScreenOf(style)));
    QVERIFY(screen && screen->isVisible());

    SignalWhileOpen boxes(importing ? "were not added" : "Calls weren't entered", frame);
    if (importing) {
        screen->OnImportButton();  // 1 of the 4 calls read lies outside the period
    } else {
        if (road == "remove") {
            screen->CallList()->SelectItem(0);
            screen->OnRemove();
        } else {
            QComboBox* day = qobject_cast<CTarvexInvoiceSample*>(screen)->DateCombo();
            day->setFocus();
            QTest::keyClick(day, Qt::Key_Down);  // the day before
            QCOMPARE(day->currentText(), QString("03/01/98"));
        }
        screen->OnInvoicesButton();
    }
    // The import is read on the job worker: its box comes when the reading is done.
    QTRY_VERIFY_WITH_TIMEOUT(boxes.ended, 20000);
    QVERIFY2(boxes.Done(), qPrintable(boxes.Report()));
    app.ExitInstance();

    const CTarvexInvoice stored = InvoiceOnDisk();
    const CTarvexCallDetailHandler entered = stored.GetCallDetailHandler(style);
    if (importing) {
        // The calls imported, stored and built before the program ended.
        QCOMPARE(entered.GetSize(), 3);
        QCOMPARE(stored.GetNumberOfGeneratedCalls(), 3);
    } else if (road == "remove") {
        QCOMPARE(entered.GetSize(), 2);
        QCOMPARE(entered[0].GetTime(), At(1998, 3, 2, 10, 0));
        QCOMPARE(stored.GetNumberOfGeneratedCalls(), 0);  // unbuilt, not built from 3
    } else {
        int month = 0, date = 0, year = 0;
        stored.GetSampleDayDate(month, date, year);
        QCOMPARE(QDate(year, month, date), QDate(1998, 3, 1));
        QCOMPARE(entered.GetSize(), 3);
        for (const CTarvexCallDetail& call : entered.Calls())
            QCOMPARE(call.GetTime().date(), QDate(1998, 3, 1));
        QCOMPARE(stored.GetNumberOfGeneratedCalls(), 0);  // unbuilt, not built on the 2nd
    }
}

QTEST_MAIN(CallEntryTest)
#include "callentry_test.moc"
