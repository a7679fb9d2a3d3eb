// The tour driver: a whole tour over fake screens, the step counter, questions on wrong
// switches and buttons, the tour window's notifications, and the text library's faults.
#include <grendal/tour.h>
#include <grendal/tourwindows.h>
#include <sys/stat.h>

#include <QDialog>
#include <QLineEdit>
#include <QtTest>

#include "tarvextestsupport/appfixture.h"
#include "tarvextestsupport/fakescreen.h"
#include "vessany.h"

using namespace tarvex;

namespace {
struct Fakes {
    FakeScreen* phones = nullptr;
    FakeScreen* invoices = nullptr;
};

// Phone lines show step 1 and skip two counter values, then send the user back to the
// main menu; the invoices show the last step.
void UseTourFakes(AppFixture& app, Fakes& fakes) {
    app.FrameOnly().SetScreenFactory(ID_SCREEN_PHONE_LINES, [&fakes] {
        fakes.phones = new FakeScreen("Phone Lines", 159);
        fakes.phones->tourSteps[1] = {201, int(ID_SCREEN_MAIN_MENU), 2, false};
        return fakes.phones;
    });
    app.FrameOnly().SetScreenFactory(ID_SCREEN_INVOICES, [&fakes] {
        fakes.invoices = new FakeScreen("Invoices", 166);
        fakes.invoices->tourSteps[4] = {501, 0, 0, true};
        return fakes.invoices;
    });
}

// The frame over the fakes, on the phone lines.
CMainFrame& FrameOnPhoneLines(AppFixture& app, Fakes& fakes) {
    UseTourFakes(app, fakes);
    CMainFrame& frame = app.Frame();
    app.SwitchTo(ID_SCREEN_PHONE_LINES);
    return frame;
}

void RunTourFromMenu(AppFixture& app) {
    app.boxes.Expect("Tarvex!Ovra tour", 1);
    app.Frame().OnCommand(ID_RUN_TOUR);
    AppFixture::ProcessEvents();
}

// The user drags the text window by its body, as by its caption.
void DragBy(QWidget* text, const QPoint& by) {
    const QPoint grip(2, 2);  // on the window's margin, off its buttons
    QTest::mousePress(text, Qt::LeftButton, {}, grip);
    QTest::mouseMove(text, grip + by);
    QTest::mouseRelease(text, Qt::LeftButton, {}, grip);
    AppFixture::ProcessEvents();
}

QString WriteLibrary(QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath("Vessany.txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}
}  // namespace

class TourTest : public QObject {
    Q_OBJECT
private slots:
    void wholeTourEndsWithoutQuestion();
    void wrongSwitchesAsk();
    void restartAsks();
    void startsOnlyOverTheMainMenu();
    void startsOnceAScreenThatSavesFirstHasLeft();
    void closingAsksUntilTheLastStep();
    void buttonsAskTheStepScreen();
    void vetoOfButtons();
    void userPlaceHoldsForTheTour();
    void userPlaceOutlivesTheDialogsWindow();
    void noToCloseSelectsTheFieldAgain();
    void textLibraryFaults_data();
    void textLibraryFaults();
    void textLibraryFormat();
};

void TourTest::wholeTourEndsWithoutQuestion() {
    AppFixture app;
    Fakes fakes;
    UseTourFakes(app, fakes);
    CMainFrame& frame = app.Frame();
    RunTourFromMenu(app);
    QCOMPARE(frame.GetTourId(), 1);
    QCOMPARE(frame.GetExpectedScreen(), int(ID_SCREEN_PHONE_LINES));
    QVERIFY(frame.GetTourWindow());
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    QCOMPARE(fakes.phones->stepsAsked, QList<int>({1}));
    QCOMPARE(frame.GetTourStep(), 4);  // step 1 sent, two skipped
    fakes.phones->allowLeave = false;  // a refused switch takes no step back
    QVERIFY(!app.SwitchTo(ID_SCREEN_MAIN_MENU));
    QCOMPARE(frame.GetTourStep(), 4);
    fakes.phones->allowLeave = true;
    QVERIFY(app.SwitchTo(ID_SCREEN_MAIN_MENU));                    // expected: no question
    QCOMPARE(frame.GetExpectedScreen(), int(ID_SCREEN_INVOICES));  // step 3 of the menu
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    QCOMPARE(fakes.invoices->stepsAsked, QList<int>({4}));
    QCOMPARE(frame.GetTourId(), -1);  // finished, its window still shown
    CTarvexTour* tour = frame.GetTourWindow();
    QVERIFY(tour && tour->GetTextWindow());
    tour->GetTextWindow()->close();  // closing after the last step asks nothing
    AppFixture::ProcessEvents();
    QVERIFY(!frame.GetTourWindow());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void TourTest::wrongSwitchesAsk() {
    AppFixture app;
    Fakes fakes;
    UseTourFakes(app, fakes);
    CMainFrame& frame = app.Frame();
    RunTourFromMenu(app);
    app.boxes.Expect("You did not choose the correct screen to change to.", IDNO);
    QVERIFY(!app.SwitchTo(ID_SCREEN_INVOICES));
    QCOMPARE(frame.GetTourId(), 1);
    QCOMPARE(frame.GetTourStep(), 1);
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    app.boxes.Expect("You did not choose the correct screen to change to.", IDYES);
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));  // the tour has ended, the switch goes on
    QCOMPARE(frame.GetTourId(), -1);
    QVERIFY(fakes.invoices->stepsAsked.isEmpty());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void TourTest::restartAsks() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    RunTourFromMenu(app);
    QCOMPARE(frame.GetTourStep(), 1);
    app.boxes.Expect("Restart tour", IDNO);
    frame.OnCommand(ID_RUN_TOUR);
    QCOMPARE(frame.GetTourId(), 1);
    app.boxes.Expect("Restart tour", IDYES).Expect("Tarvex!Ovra tour", 2);  // then Cancel
    frame.OnCommand(ID_RUN_TOUR);
    QCOMPARE(frame.GetTourId(), -1);
    RunTourFromMenu(app);
    QCOMPARE(frame.GetTourId(), 1);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void TourTest::startsOnlyOverTheMainMenu() {
    AppFixture app;
    Fakes fakes;
    CMainFrame& frame = FrameOnPhoneLines(app, fakes);
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_PHONE_LINES);
    fakes.phones->allowLeave = false;  // the switch to the main menu is refused
    RunTourFromMenu(app);
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_PHONE_LINES);
    QCOMPARE(frame.GetTourId(), -1);
    QVERIFY(fakes.phones->stepsAsked.isEmpty());
    fakes.phones->allowLeave = true;
    // The refused Run Tour does not wait for a later switch: one elsewhere drops it.
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    QVERIFY(app.SwitchTo(ID_SCREEN_MAIN_MENU));
    QCOMPARE(frame.GetTourId(), -1);
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    RunTourFromMenu(app);
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
    QCOMPARE(frame.GetTourId(), 1);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void TourTest::startsOnceAScreenThatSavesFirstHasLeft() {
    // Such a screen refuses the switch and posts it once saved: the tour starts when the main
    // menu shows.
    AppFixture app;
    Fakes fakes;
    CMainFrame& frame = FrameOnPhoneLines(app, fakes);
    fakes.phones->leaveLater = true;
    RunTourFromMenu(app);
    QTRY_COMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
    QTRY_COMPARE(frame.GetTourId(), 1);
    QCOMPARE(frame.GetTourStep(), 1);
    QVERIFY(frame.GetTourWindow());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void TourTest::closingAsksUntilTheLastStep() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    RunTourFromMenu(app);
    QPointer<CTarvexTour> tour = frame.GetTourWindow();
    app.boxes.Expect("Are you sure you want to close the tour?", IDNO);
    tour->GetTextWindow()->close();
    AppFixture::ProcessEvents();
    QVERIFY(tour && tour->GetTextWindow() && tour->GetTextWindow()->isVisible());
    QCOMPARE(frame.GetTourId(), 1);
    // Yes ends the tour from inside the window's own notification.
    app.boxes.Expect("Are you sure you want to close the tour?", IDYES);
    tour->GetTextWindow()->close();
    AppFixture::ProcessEvents();
    QVERIFY(!tour);
    QCOMPARE(frame.GetTourId(), -1);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void TourTest::buttonsAskTheStepScreen() {
    AppFixture app;
    Fakes fakes;
    UseTourFakes(app, fakes);
    CMainFrame& frame = app.Frame();
    RunTourFromMenu(app);
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    CTarvexTour* tour = frame.GetTourWindow();
    tour->AddStep(CTarvexTourStep("second", CTarvexArrow(), nullptr, 0, nullptr, "", ""));
    fakes.phones->nextAnswer = 1;  // the screen moves the tour itself
    QCOMPARE(tour->GetCurrentStep(), 0);
    tour->GetTextWindow()->OnCommand(ID_TOUR_CONTINUE);
    QCOMPARE(tour->GetCurrentStep(), 0);
    fakes.phones->nextAnswer = 0;
    tour->GetTextWindow()->OnCommand(ID_TOUR_CONTINUE);
    QCOMPARE(tour->GetCurrentStep(), 1);
}

void TourTest::vetoOfButtons() {
    AppFixture app;
    Fakes fakes;
    UseTourFakes(app, fakes);
    CMainFrame& frame = app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    QVERIFY(!fakes.phones->IsActionVetoedByTour());  // no tour: no question
    QVERIFY(app.SwitchTo(ID_SCREEN_MAIN_MENU));
    RunTourFromMenu(app);
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    app.boxes.Expect("This is not the correct button", IDNO);
    QVERIFY(fakes.phones->IsActionVetoedByTour());
    QCOMPARE(frame.GetTourId(), 1);
    app.boxes.Expect("This is not the correct button", IDYES);
    QVERIFY(!fakes.phones->IsActionVetoedByTour());
    QCOMPARE(frame.GetTourId(), -1);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// Where the user dragged the text window holds for the steps of the next screens (each
// makes a tour window of its own), and no longer once the tour has ended.
void TourTest::userPlaceHoldsForTheTour() {
    AppFixture app;
    Fakes fakes;
    UseTourFakes(app, fakes);
    CMainFrame& frame = app.Frame();
    RunTourFromMenu(app);
    CTarvexTourText* text = frame.GetTourWindow()->GetTextWindow();
    QVERIFY(QTest::qWaitForWindowExposed(text));
    const QPoint dragged = text->pos() + QPoint(-40, -30);
    DragBy(text, QPoint(-40, -30));
    AppFixture::ProcessEvents();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    CTarvexTour* tour = frame.GetTourWindow();
    QCOMPARE(tour->GetUserPlace(), std::optional<QPoint>(dragged));
    QCOMPARE(tour->GetTextWindow()->pos(), dragged);
    frame.EndTour();
    AppFixture::ProcessEvents();
    QVERIFY(app.SwitchTo(ID_SCREEN_MAIN_MENU));
    RunTourFromMenu(app);
    QVERIFY(!frame.GetTourWindow()->GetUserPlace());
}

// A tour window shown over a dialog dies with it (Cancel): where the user had dragged it
// still holds for the next screen's window.
void TourTest::userPlaceOutlivesTheDialogsWindow() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    RunTourFromMenu(app);
    auto* dialog = new QDialog(&frame);
    dialog->resize(300, 200);
    dialog->show();
    CTarvexTour* tour = frame.CreateTourWindow(dialog);
    tour->AddStep(CTarvexTourStep("over the dialog", CTarvexArrow(), nullptr, 0, nullptr, "", ""));
    QVERIFY(tour->SetStep(0));
    CTarvexTourText* text = tour->GetTextWindow();
    QVERIFY(QTest::qWaitForWindowExposed(text));
    const QPoint dragged = text->pos() + QPoint(-60, 50);
    DragBy(text, QPoint(-60, 50));
    AppFixture::ProcessEvents();
    delete dialog;  // the text window goes with it
    AppFixture::ProcessEvents();
    QVERIFY(!tour->GetTextWindow());
    QCOMPARE(tour->GetUserPlace(), std::optional<QPoint>(dragged));
    CTarvexTour* next = frame.CreateTourWindow(nullptr);
    QCOMPARE(next->GetUserPlace(), std::optional<QPoint>(dragged));
}

// No to "Close tour" leaves the step's field as the step gave it: focused, its text
// selected, so that typing replaces it.
void TourTest::noToCloseSelectsTheFieldAgain() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    RunTourFromMenu(app);
    auto* dialog = new QDialog(&frame);
    auto* name = new QLineEdit("My Phone", dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    CTarvexTour* tour = frame.CreateTourWindow(dialog);
    tour->AddStep(CTarvexTourStep("name", CTarvexArrow(), name, 0, nullptr, "", "Continue >"));
    QVERIFY(tour->SetStep(0));
    QCOMPARE(name->selectedText(), QString("My Phone"));
    app.boxes.Expect("Are you sure you want to close the tour?", IDNO);
    tour->GetTextWindow()->close();
    AppFixture::ProcessEvents();
    QVERIFY(tour->GetTextWindow());
    QCOMPARE(name->selectedText(), QString("My Phone"));
    QCOMPARE(QApplication::focusWidget(), name);
    QTest::keyClicks(name, "Office");
    QCOMPARE(name->text(), QString("Office"));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    delete dialog;
}

void TourTest::textLibraryFaults_data() {
    QTest::addColumn<QByteArray>("library");  // empty: no file, or `place`
    QTest::addColumn<QString>("place");       // what stands in the file's place instead
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << ""
                             << "A required .DLL file, Vessany.txt, was not found.";
    QTest::newRow("wrong version") << QByteArray("version 2.0\n@101\nText\n") << ""
                                   << "An incorrect version of Vessany.txt is installed!";
    QTest::newRow("lower minor") << QByteArray("version 0.9\n@101\nText\n") << ""
                                 << "An incorrect version of Vessany.txt is installed!";
    QTest::newRow("missing id") << QByteArray("version 1.0\n@102\nText\n") << ""
                                << "A required .DLL file, Vessany.txt, has invalid entries.";
    QTest::newRow("folder") << QByteArray() << "folder"
                            << "Vessany.txt:\nit is a folder, not a file.";
    QTest::newRow("pipe") << QByteArray() << "pipe"
                          << "Vessany.txt:\nit is not an ordinary file (a pipe, a device or a "
                             "socket).";
    QTest::newRow("1 GB") << QByteArray() << "1 GB"
                          << "Vessany.txt:\nit is larger than 128 MB, far larger than any file of "
                             "its kind.";
}

void TourTest::textLibraryFaults() {
    QFETCH(QByteArray, library);
    QFETCH(QString, place);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("Vessany.txt");
    if (place == "folder") QVERIFY(QDir().mkpath(path + "/inside"));
    if (place == "pipe") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (place == "1 GB") {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(1024LL * 1024 * 1024));  // sparse
    }
    AppFixture::Options options;
    options.vessany = library.isEmpty() ? path : WriteLibrary(dir, library);
    AppFixture app(options);
    CMainFrame& frame = app.Frame();
    if (!place.isEmpty())
        message = "The tour texts cannot be read from\n" + dir.path() + "/" + message;
    app.boxes.Expect("Tarvex!Ovra tour", 1).Expect(message, IDOK);
    frame.OnCommand(ID_RUN_TOUR);
    QCOMPARE(app.boxes.History().last().title, QString("Error in tour"));
    QCOMPARE(frame.GetTourId(), -1);
    AppFixture::ProcessEvents();
    QVERIFY(!frame.GetTourWindow());
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));  // the program goes on
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void TourTest::textLibraryFormat() {
    const QString long450(450, 'x');
    VessanyLibrary library;
    QVERIFY(
        library.Parse("version 1.0\n@101\nLine one\nLine two\n@102\nEnds in a break\n\n"
                      "@103\n@@at sign\n@104\n" +
                      long450 + "\n"));
    QCOMPARE(library.Version(), QString("1.0"));
    QCOMPARE(library.Text(101), QString("Line one\nLine two"));
    QCOMPARE(library.Text(102), QString("Ends in a break\n"));
    QCOMPARE(library.Text(103), QString("@at sign"));
    QCOMPARE(library.Text(104), long450);  // loaded whole
    // The tour loads a long text whole as well.
    QTemporaryDir dir;
    AppFixture::Options options;
    options.vessany = WriteLibrary(dir, ("version 1.0\n@101\n" + long450 + "\n").toUtf8());
    AppFixture app(options);
    QString text;
    QVERIFY(app.Frame().LoadTourText(101, text));
    QCOMPARE(text, long450);
}

QTEST_MAIN(TourTest)
#include "tour_test.moc"
