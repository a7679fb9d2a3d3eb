// The guided tour: steps, arrows, the text window's layout and placement, and
// the notification protocol with its vetoes, driven through real clicks.
#include "grendal/tour.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "grendal/tourwindows.h"

namespace {
// A step that asks for a field, then one that asks for a button of the same window.
void AddFieldThenButton(CTarvexTour& tour, QWidget* field, QWidget* button) {
    tour.AddStep(CTarvexTourStep("Type", CTarvexArrow(), field, 0, nullptr, "", "&Continue >"));
    tour.AddStep(CTarvexTourStep("Click Next", CTarvexArrow(), button, 0, nullptr, "< &Back", ""));
}

// F6 from the field, Enter on the window's Continue: the step on the button shows and the
// keyboard is back in the field, the window without it.
void ContinueFromTheWindow(CTarvexTour& tour, QWidget* field) {
    CTarvexTourText* text = tour.GetTextWindow();
    QTest::keyClick(field, Qt::Key_F6);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), text->GetContinueButton(), 10000);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(tour.GetCurrentStep(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), field, 10000);
    QVERIFY(!text->HasKeyboard());
}

// The window that the window manager activated, and all it reported meanwhile taken in. A
// tool window counts as active with its parent's window (isActiveWindow) before the manager
// has given it the keyboard. A key the test sends goes straight to a widget, past the
// window system's reports that a user's key would come after: an activation taken in after
// the next key moves the keyboard from where that key put it.
bool Activated(const QWidget* window) {
    if (QApplication::activeWindow() != window) return false;
    QGuiApplication::sync();
    return QApplication::activeWindow() == window;
}

void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Records every notification and answers with a chosen result per code.
struct Owner {
    QList<TourNotify> seen;
    QMap<int, int> answer;
    std::function<void(TourNotify*)> also;
    void Attach(CTarvexTour& tour) {
        QObject::connect(&tour, &CTarvexTour::tourNotify, [this](TourNotify* n) {
            seen.append(*n);
            n->result = answer.value(n->code, 0);
            if (also) also(n);
        });
    }
    int Count(int code) const {
        return int(std::count_if(seen.begin(), seen.end(),
                                 [code](const TourNotify& n) { return n.code == code; }));
    }
};

QPushButton* ShowMeButton(CTarvexTourText* text, unsigned id) {
    for (CTarvexShowMeButton* b : text->GetShowMeButtons())
        if (b->CommandId() == id) return b;
    return nullptr;
}
}  // namespace

class TourTest : public QObject {
    Q_OBJECT
private:
    QWidget* form = nullptr;
    QLineEdit* edit = nullptr;

private slots:
    void init() {
        form = new QWidget;
        form->resize(500, 400);
        form->move(100, 80);
        edit = new QLineEdit(form);
        edit->setGeometry(20, 20, 150, 24);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void cleanup() {
        delete form;
        FlushDeletes();
    }

    void arrowValue() {
        CTarvexArrow none;
        QCOMPARE(none.GetArrowType(), CTarvexArrow::ArrowNone);
        CTarvexArrow a(CTarvexArrow::ArrowUpLeft, QPoint(7, 9));
        CTarvexArrow copy(a);
        QCOMPARE(copy.GetArrowType(), CTarvexArrow::ArrowUpLeft);
        QCOMPARE(copy.GetPoint(), QPoint(7, 9));
        copy.SetPoint(QPoint(1, 2));
        QCOMPARE(a.GetPoint(), QPoint(7, 9));  // copies do not share
        none = a;
        QCOMPARE(none.GetArrowType(), CTarvexArrow::ArrowUpLeft);
        QCOMPARE(QString(CTarvexArrow::GetRuntimeClass()), QStringLiteral("CTarvexArrow"));
    }

    void stepValue() {
        CTarvexTourStep empty;
        QCOMPARE(empty.GetDefaultArrow(), 0u);
        QCOMPARE(empty.GetAlignTo(), -1);
        QVERIFY(!empty.GetTourCoord());
        QVERIFY(!empty.GetBorder());

        const QPoint at(30, 40);
        CTarvexTourStep withPoint("Text", CTarvexArrow(CTarvexArrow::ArrowUp, QPoint(1, 1)), edit,
                                  &at, "< Back", "");
        QCOMPARE(*withPoint.GetTourCoord(), at);
        QCOMPARE(withPoint.GetAlignTo(), -1);
        QCOMPARE(withPoint.GetTourArrowArray().size(), 1);
        QCOMPARE(withPoint.GetControlWnd(), edit);

        CTarvexTourStep aligned("Text", QList<CTarvexArrow>{}, nullptr, 3, nullptr, "",
                                "Continue >", 5);
        QCOMPARE(aligned.GetAlignTo(), 3);  // kept even without a rectangle
        QVERIFY(!aligned.GetBorder());
        QCOMPARE(aligned.GetDefaultArrow(), 5u);

        // Assignment keeps the target's own point when the source has none.
        CTarvexTourStep target(withPoint);
        target = aligned;
        QCOMPARE(target.GetAlignTo(), 3);
        QVERIFY(target.GetTourCoord());
        QCOMPARE(*target.GetTourCoord(), at);
        QCOMPARE(target.GetNextButtonName(), QStringLiteral("Continue >"));

        // The control is not owned: a destroyed control reads back as null.
        auto* temp = new QPushButton(form);
        CTarvexTourStep step("T", CTarvexArrow(), temp, &at, "", "");
        delete temp;
        QVERIFY(!step.GetControlWnd());
    }

    void createNeedsParent() {
        CTarvexTour tour;
        QVERIFY(!tour.Create(nullptr, nullptr, 50001, "Tour"));
        QCOMPARE(tour.AddStep(CTarvexTourStep()), 0);
        QVERIFY(!tour.SetStep(0));  // nothing to show it in
        QVERIFY(!tour.GetTextWindow());
    }

    // A font or a text given before the windows exist is ignored, not a crash.
    void earlyUsesOfWindowsNotMade() {
        QFont big = form->font();
        big.setPixelSize(30);
        {
            CTarvexTour tour;
            tour.SetFont(big);  // before Create
            QVERIFY(tour.Create(form, form, 50001, "Tour"));
            const QPoint at(10, 10);
            tour.AddStep(CTarvexTourStep("Step", CTarvexArrow(), nullptr, &at, "", "Continue >"));
            QVERIFY(tour.SetStep(0));
            QVERIFY(tour.GetTextWindow()->GetShowMeSize().height() <
                    QFontMetrics(big).height());  // the early font did not stick
        }
        {
            CTarvexTour tour;
            QVERIFY(!tour.Create(nullptr, nullptr, 50001, "Tour"));
            tour.SetFont(big);  // after a failed Create
            QVERIFY(!tour.GetTextWindow());
        }
        {
            CTarvexTourText text;  // never created
            QVERIFY(!text.SetTourText("Press <B:1> here"));
            QVERIFY(text.GetShowMeButtons().isEmpty());
            text.SetTextFont(big);
            QCOMPARE(text.GetText(), QStringLiteral("Press <B:1> here"));
        }
    }

    void stepping() {
        CTarvexTour tour;
        QVERIFY(tour.Create(form, form, 50001, "Tour"));
        CTarvexTourText* text = tour.GetTextWindow();
        CTarvexArrowWnd* arrow = tour.GetArrowWindow();
        QVERIFY(text && arrow);
        QVERIFY(!text->isVisible());
        QCOMPARE(arrow->GetControlId(), IDC_TOUR_ARROW);
        QCOMPARE(text->GetControlId(), IDC_TOUR_TEXT);
        QCOMPARE(text->GetNotificationId(), 50001u);
        const QPoint at(40, 60);
        QCOMPARE(tour.AddStep(CTarvexTourStep(
                     "First", CTarvexArrow(CTarvexArrow::ArrowUpLeft, QPoint(100, 50)), edit, &at,
                     "", "Continue >")),
                 0);
        QCOMPARE(
            tour.AddStep(CTarvexTourStep(
                "Second", QList<CTarvexArrow>{CTarvexArrow(CTarvexArrow::ArrowUp, QPoint(5, 5))},
                nullptr, &at, "< Back", "Continue >", 1)),
            1);
        QCOMPARE(tour.GetCurrentStep(), -1);
        QVERIFY(tour.SetStep(0));
        QVERIFY(text->isVisible());
        QVERIFY(arrow->isVisible());
        QCOMPARE(text->GetText(), QStringLiteral("First"));
        QCOMPARE(arrow->GetArrowType(), int(CTarvexArrow::ArrowUpLeft));
        QCOMPARE(arrow->pos(), QPoint(100, 50));  // the up-left tip is the window's corner
        QCOMPARE(text->frameGeometry().topLeft() - form->frameGeometry().topLeft(), at);
        QCOMPARE(form->focusWidget(), edit);

        // A default arrow at or past the arrow count shows no arrow.
        QVERIFY(tour.NextStep(1));
        QCOMPARE(tour.GetCurrentStep(), 1);
        QCOMPARE(arrow->GetArrowType(), int(CTarvexArrow::ArrowNone));

        // Running off either end hides everything.
        QVERIFY(!tour.NextStep(1));
        QCOMPARE(tour.GetCurrentStep(), -1);
        QVERIFY(!text->isVisible());
        QVERIFY(!arrow->isVisible());
        QVERIFY(tour.SetStep(0));
        QVERIFY(!tour.PreviousStep(1));
        QCOMPARE(tour.GetCurrentStep(), -1);
        QVERIFY(!tour.OnShowButtonPressed(0));  // no current step
    }

    void buttonsAndVetoes() {
        CTarvexTour tour;
        Owner owner;
        owner.Attach(tour);
        QVERIFY(tour.Create(form, form, 0, "Tour"));
        const QPoint at(10, 10);
        const QList<CTarvexArrow> arrows{CTarvexArrow(CTarvexArrow::ArrowLeft, QPoint(200, 100)),
                                         CTarvexArrow(CTarvexArrow::ArrowRight, QPoint(300, 150))};
        tour.AddStep(CTarvexTourStep("Look <B:1> here and <B:1000> there", arrows, nullptr, &at,
                                     "< Back", "Continue >", 0));
        tour.AddStep(CTarvexTourStep("Next", arrows, nullptr, &at, "< Back", "Continue >", 0));
        QVERIFY(tour.SetStep(0));
        CTarvexTourText* text = tour.GetTextWindow();

        // Continue, vetoed: the step stays.
        owner.answer[TOURN_BUTTON] = -1;
        QTest::mouseClick(text->GetContinueButton(), Qt::LeftButton);
        QCOMPARE(owner.Count(TOURN_BUTTON), 1);
        QCOMPARE(owner.seen.last().data[0], 1);
        QCOMPARE(owner.seen.last().idFrom, IDC_TOUR_TEXT);  // id 0 given to Create
        QCOMPARE(owner.seen.last().target, form);
        QCOMPARE(tour.GetCurrentStep(), 0);
        owner.answer[TOURN_BUTTON] = 0;
        QTest::mouseClick(text->GetContinueButton(), Qt::LeftButton);
        QCOMPARE(tour.GetCurrentStep(), 1);
        QTest::mouseClick(text->GetBackButton(), Qt::LeftButton);
        QCOMPARE(owner.seen.last().data[0], 0);
        QCOMPARE(tour.GetCurrentStep(), 0);

        // Show Me 1 points arrow 1 unless vetoed.
        QPushButton* showMe = ShowMeButton(text, ID_TOUR_SHOWME_BASE + 1);
        QVERIFY(showMe);
        CTarvexArrowWnd* arrow = tour.GetArrowWindow();
        owner.answer[TOURN_SHOWME] = -1;
        QTest::mouseClick(showMe, Qt::LeftButton);
        QCOMPARE(arrow->GetArrowType(), int(CTarvexArrow::ArrowLeft));
        owner.answer[TOURN_SHOWME] = 0;
        QTest::mouseClick(showMe, Qt::LeftButton);
        QCOMPARE(owner.seen.last().code, int(TOURN_SHOWME));
        QCOMPARE(owner.seen.last().data[0], 1);
        QCOMPARE(arrow->GetArrowType(), int(CTarvexArrow::ArrowRight));
        QCOMPARE(arrow->pos(), QPoint(300 - 22, 150 - 11));

        // A marker of 1000 or more is not a Show Me id: it reports as another command.
        QPushButton* other = ShowMeButton(text, ID_TOUR_SHOWME_BASE + 1000);
        QVERIFY(other);
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(owner.seen.last().code, int(TOURN_OTHER));
        QCOMPARE(owner.seen.last().data[0], 11000);
        QCOMPARE(arrow->GetArrowType(), int(CTarvexArrow::ArrowRight));

        // Show Me past the step's arrows removes the arrow.
        QVERIFY(!tour.OnShowButtonPressed(5));
        QCOMPARE(arrow->GetArrowType(), int(CTarvexArrow::ArrowNone));
        QVERIFY(!arrow->SetArrowType(8, true));
        QCOMPARE(arrow->GetArrowType(), int(CTarvexArrow::ArrowNone));
    }

    void closing() {
        auto* tour = new CTarvexTour;
        Owner owner;
        owner.Attach(*tour);
        QVERIFY(tour->Create(form, form, 50001, "Tour"));
        const QPoint at(10, 10);
        tour->AddStep(CTarvexTourStep("Step", CTarvexArrow(), nullptr, &at, "", "Continue >"));
        QVERIFY(tour->SetStep(0));
        QPointer<CTarvexTourText> text = tour->GetTextWindow();
        owner.answer[TOURN_CLOSE] = -1;
        QVERIFY(!text->close());
        QVERIFY(text->isVisible());
        owner.answer[TOURN_CLOSE] = 0;
        QVERIFY(text->close());
        FlushDeletes();
        QVERIFY(!text);
        // The tour goes on without its text window and can still be destroyed.
        QVERIFY(!tour->GetTextWindow());
        tour->ShowWindow(true);
        tour->SetStep(0);
        delete tour;
    }

    void endingTourInsideItsNotification() {
        QPointer<CTarvexTour> tour = new CTarvexTour;
        QVERIFY(tour->Create(form, form, 50001, "Tour"));
        const QPoint at(10, 10);
        tour->AddStep(
            CTarvexTourStep("Step", CTarvexArrow(), nullptr, &at, "< Back", "Continue >"));
        QVERIFY(tour->SetStep(0));
        QPointer<CTarvexTourText> text = tour->GetTextWindow();
        QPointer<CTarvexArrowWnd> arrow = tour->GetArrowWindow();
        QObject::connect(tour.data(), &CTarvexTour::tourNotify, [&](TourNotify* n) {
            if (n->code == TOURN_BUTTON) delete tour.data();
        });
        QTest::mouseClick(text->GetContinueButton(), Qt::LeftButton);
        QVERIFY(!tour);
        QVERIFY(!arrow);
        QVERIFY(text);  // still alive until the event loop runs again
        QVERIFY(!text->isVisible());
        FlushDeletes();
        QVERIFY(!text);
    }

    // The text window stays above the windows of the program: a modal dialog that the
    // tour walks through would otherwise cover it (some window managers keep a modal
    // dialog above every other window of its program) and hide it at each click.
    void textWindowStaysAbove() {
        CTarvexTourText text;
        QVERIFY(text.CreateBalloon(QPoint(0, 0), form, nullptr, 0, 77, nullptr, "T", "Text"));
        QVERIFY(text.isWindow());
        QVERIFY(text.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(text.windowFlags().testFlag(Qt::Tool));
    }

    // The step's field keeps the keyboard while the text window is on show: the window
    // does not take activation (the platform here activates any window it shows, as some
    // window managers do; the window hands the activation back).
    void keyboardStaysWithTheStepsField() {
        auto* other = new QLineEdit(form);
        other->setGeometry(20, 60, 150, 24);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        other->setFocus();
        CTarvexTour tour;
        QVERIFY(tour.Create(form, form, 50001, "Tour"));
        tour.AddStep(CTarvexTourStep("Type your number",
                                     CTarvexArrow(CTarvexArrow::ArrowRight, QPoint(18, 32)), edit,
                                     0, nullptr, "", "Continue >"));
        QVERIFY(tour.SetStep(0));
        CTarvexTourText* text = tour.GetTextWindow();
        QVERIFY(text->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(text->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(QTest::qWaitForWindowExposed(text));
        QTest::qWait(20);
        QVERIFY(form->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), edit);
        // ... and shows it has the keyboard (its focus frame), as after a Tab.
        QVERIFY(form->testAttribute(Qt::WA_KeyboardFocusChange));
        QTest::keyClicks(edit, "212");
        QCOMPARE(edit->text(), QStringLiteral("212"));
    }

    // A box of the program (the question whether to end the tour, a complaint) opens above
    // the tour: the text window steps aside while it is open and comes back after it.
    void programBoxesOpenAboveTheTour() {
        CTarvexTour tour;
        QVERIFY(tour.Create(form, form, 50001, "Tour"));
        tour.AddStep(CTarvexTourStep("Step", CTarvexArrow(), nullptr, 0, nullptr, "", "Next"));
        QVERIFY(tour.SetStep(0));
        CTarvexTourText* text = tour.GetTextWindow();
        QVERIFY(text->isVisible());
        {
            QMessageBox box(QMessageBox::Question, "Close tour", "Are you sure?",
                            QMessageBox::Yes | QMessageBox::No, form);
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            QVERIFY(!text->isVisible());
            box.hide();  // answered
            QVERIFY(text->isVisible());
            box.show();
        }  // a box that goes away without being hidden first
        QVERIFY(text->isVisible());

        // The tour hidden meanwhile stays hidden after the box.
        QMessageBox box(QMessageBox::Warning, "Phone", "Wrong number", QMessageBox::Ok, form);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        tour.ShowWindow(false);
        box.hide();
        QVERIFY(!text->isVisible());

        // The dialog that a tour walks through is no box over that tour.
        QDialog dialog(form);
        dialog.setModal(true);
        dialog.resize(300, 200);
        dialog.show();
        CTarvexTour onDialog;
        QVERIFY(onDialog.Create(&dialog, form, 50001, "Tour"));
        onDialog.AddStep(CTarvexTourStep("Step", CTarvexArrow(), nullptr, 0, nullptr, "", "Next"));
        QVERIFY(onDialog.SetStep(0));
        dialog.hide();
        dialog.show();
        QVERIFY(onDialog.GetTextWindow()->isVisible());
    }

    // The text window goes beside the control that a step names, never over it or its
    // arrow; a place the user dragged it to holds for the following steps (and the next
    // tour window) unless it would cover their control.
    void textWindowKeepsClearOfTheStep() {
        auto* list = new QLineEdit(form);
        list->setGeometry(300, 250, 150, 24);
        CTarvexTour tour;
        QVERIFY(tour.Create(form, form, 50001, "Tour"));
        // Aligned to the form's top-left, where the field is.
        tour.AddStep(CTarvexTourStep("Type your name\nin this field",
                                     CTarvexArrow(CTarvexArrow::ArrowDown, QPoint(95, 18)), edit, 1,
                                     nullptr, "", "Continue >"));
        CTarvexTourStep noControl("This line shows the best plan", CTarvexArrow(), nullptr, 1,
                                  nullptr, "< Back", "Continue >");
        noControl.SetSubject(QRect(0, 0, 400, 60));
        tour.AddStep(noControl);
        tour.AddStep(CTarvexTourStep("Choose here", CTarvexArrow(), list, 1, nullptr, "< Back",
                                     "Continue >"));
        CTarvexTourText* text = tour.GetTextWindow();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        auto global = [this](const QRect& r) {
            return QRect(form->mapToGlobal(r.topLeft()), r.size());
        };
        auto clearOf = [&](const QRect& r) {
            const QRect w = text->frameGeometry();
            return screen.contains(w) && !w.intersects(global(r));
        };
        QVERIFY(tour.SetStep(0));
        QVERIFY(clearOf(edit->geometry()));
        QVERIFY(clearOf(tour.GetArrowWindow()->geometry()));
        QVERIFY(!tour.GetUserPlace());
        QVERIFY(tour.NextStep(1));
        QVERIFY(clearOf(QRect(0, 0, 400, 60)));

        // The window manager places the window anew (as it may after a box over the tour):
        // that is no place of the user's.
        QVERIFY(QTest::qWaitForWindowExposed(text));
        text->move(0, 0);
        QApplication::processEvents();
        QVERIFY(!tour.GetUserPlace());
        // The user drags the window to the middle of the form: it stays there.
        const QPoint dragged = form->mapToGlobal(QPoint(150, 120));
        const QPoint grip(2, 2);  // on the window's margin, off its buttons
        QTest::mousePress(text, Qt::LeftButton, {}, grip);
        QTest::mouseMove(text, dragged - text->pos() + grip);
        QTest::mouseRelease(text, Qt::LeftButton, {}, grip);
        QApplication::processEvents();
        QCOMPARE(tour.GetUserPlace(), std::optional<QPoint>(dragged));
        QVERIFY(tour.PreviousStep(1));
        QCOMPARE(text->frameGeometry().topLeft(), dragged);
        // Over the next step's control the user's place gives way.
        QVERIFY(tour.NextStep(2));
        QVERIFY(clearOf(list->geometry()));

        // A new tour window of the same tour keeps the user's place.
        CTarvexTour next;
        QVERIFY(next.Create(form, form, 50001, "Tour"));
        next.SetUserPlace(tour.GetUserPlace());
        next.AddStep(CTarvexTourStep("Step", CTarvexArrow(), nullptr, 1, nullptr, "", "Next"));
        QVERIFY(next.SetStep(0));
        QCOMPARE(next.GetTextWindow()->frameGeometry().topLeft(), dragged);
    }

    // A step that names more than the screen leaves room for: the window may cover some of
    // it, but never the menu bar of the window it stands over.
    void textWindowLeavesTheMenuBarFree() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (int above : {20, 60, 90, 120}) {
            QMainWindow main;
            main.menuBar()->addMenu("&Options");
            main.menuBar()->addMenu("&Help");
            auto* central = new QWidget;
            main.setCentralWidget(central);
            main.setGeometry(screen.left() + 110, screen.top() + above, 580, 436);
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            CTarvexTour tour;
            QVERIFY(tour.Create(central, &main, 50001, "Tour"));
            for (int align : {0, 1, 2}) {
                CTarvexTourStep step(
                    "You have not entered a call yet.\nType one in the fields above,\nthen "
                    "click 'Add New Call'.",
                    CTarvexArrow(), nullptr, align, nullptr, "Another Call", "");
                step.SetSubject(central->rect());
                tour.AddStep(step);
            }
            const QRect bar(main.menuBar()->mapToGlobal(QPoint(0, 0)), main.menuBar()->size());
            for (int i = 0; i < 3; ++i) {
                QVERIFY(tour.SetStep(i));
                const QRect w = tour.GetTextWindow()->frameGeometry();
                QVERIFY2(!w.intersects(bar) && screen.contains(w),
                         qPrintable(QString("%1 above, step %2: window %3,%4 %5x%6, bar to %7")
                                        .arg(above)
                                        .arg(i)
                                        .arg(w.x())
                                        .arg(w.y())
                                        .arg(w.width())
                                        .arg(w.height())
                                        .arg(bar.bottom())));
            }
        }
    }

    // A window of the least width shows its whole title, and the text keeps the same
    // margin on the right as on the left.
    void textWindowWidth() {
        CTarvexTourText text;
        const QString title = QStringLiteral("Tarvex!Ovra Tour");
        QVERIFY(text.CreateBalloon(QPoint(0, 0), form, nullptr, 0, 77, nullptr, title, "Hi"));
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The title beside a caption's icon and three buttons of some 24 pixels each.
        QVERIFY(text.width() > 180);
        QVERIFY(text.width() >= QFontMetrics(bold).horizontalAdvance(title) + 4 * 24);
        const QString line = QStringLiteral("A line long enough to make the window wider still");
        text.SetTourText(line);
        QVERIFY(text.width() >= 6 + text.fontMetrics().horizontalAdvance(line) + 6);
    }
    void textWindowLayout() {
        CTarvexTourText text;
        QVERIFY(text.CreateBalloon(QPoint(0, 0), form, nullptr, 0, 77, nullptr, "T", QString()));
        QCOMPARE(text.GetNotificationId(), 77u);
        const int h = text.GetShowMeSize().height();
        text.SetButtonNames("", "");
        text.SetButtonLengths(0, 0);
        text.SetTourText("One line");
        QCOMPARE(text.height(), h + 12);
        QCOMPARE(text.width(), 180);  // never narrower
        QVERIFY(text.GetBackButton()->isHidden());
        QVERIFY(text.GetContinueButton()->isHidden());

        text.SetButtonNames("", "Continue >");
        text.SetButtonLengths(0, 10);
        text.SetTourText("A\nB\nC");
        QCOMPARE(text.height(), 3 * h + 12 + 23 + 6);
        QVERIFY(text.GetBackButton()->isHidden());
        QVERIFY(!text.GetContinueButton()->isHidden());
        QCOMPARE(text.GetContinueButton()->geometry().top(), text.height() - 23 - 6);
        QCOMPARE(text.GetContinueButton()->geometry().left(), text.width() / 2 + 3);

        // A Show Me button right after the first word; the second word after it.
        text.SetTourText("Press <B:3> now and then go on with the rest of this rather long line");
        QCOMPARE(text.GetShowMeButtons().size(), 1);
        CTarvexShowMeButton* b = text.GetShowMeButtons().first();
        QCOMPARE(b->CommandId(), 10003u);
        const QFontMetrics fm(text.font());
        QCOMPARE(b->geometry().topLeft(), QPoint(6 + fm.horizontalAdvance("Press "), 6));
        QVERIFY(text.width() >=
                b->geometry().right() + fm.horizontalAdvance(" now and then go on"));
        text.SetTourText("No markers");
        QVERIFY(text.GetShowMeButtons().isEmpty());

        // Captions wider than 75 pixels widen both buttons, and the window grows to
        // hold them with its margins.
        text.SetButtonNames("<< Back to the phone lines", "Continue with the invoices >>");
        text.SetButtonLengths(26, 29);
        text.SetTourText("Short");
        QPushButton* back = text.GetBackButton();
        QPushButton* next = text.GetContinueButton();
        QVERIFY(next->width() > 75);
        QCOMPARE(back->width(), next->width());
        QVERIFY(next->width() >= text.fontMetrics().horizontalAdvance(next->text()) + 20);
        QVERIFY(back->geometry().left() >= 6);
        QVERIFY(next->geometry().right() < text.width() - 6);
        QCOMPARE(next->geometry().left(), text.width() / 2 + 3);
        text.SetButtonNames("", "Continue >");
        text.SetButtonLengths(0, 10);

        // A font of its own lays the text out again.
        QFont big = text.font();
        big.setPointSize(big.pointSize() * 2);
        text.SetTextFont(big);
        QVERIFY(text.GetShowMeSize().height() > h);
        QCOMPARE(text.GetContinueButton()->font(), big);
    }

    void alignment_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("border");
        QTest::newRow("centre on parent") << 0 << false;
        QTest::newRow("top-left") << 1 << true;
        QTest::newRow("top-right") << 2 << true;
        QTest::newRow("bottom-left") << 3 << true;
        QTest::newRow("bottom-right") << 4 << true;
    }
    void alignment() {
        QFETCH(int, mode);
        QFETCH(bool, border);
        CTarvexTourText text;
        QVERIFY(text.CreateBalloon(QPoint(0, 0), form, form, 0, 1, nullptr, "T", "Some text"));
        const QRect rect(300, 200, 400, 300);
        text.SetAlign(mode, border ? &rect : nullptr);
        QCOMPARE(text.GetAlignMode(), mode);
        const QRect ref = border ? rect : form->frameGeometry();
        const QRect w = text.frameGeometry();
        switch (mode) {
            case 0:
                QCOMPARE(w.topLeft(),
                         QPoint((ref.left() + ref.left() + ref.width()) / 2 - w.width() / 2,
                                (ref.top() + ref.top() + ref.height()) / 2 - w.height() / 2));
                break;
            case 1:
                QCOMPARE(w.topLeft(), ref.topLeft());
                break;
            case 2:
                QCOMPARE(w.topRight(), ref.topRight());
                break;
            case 3:
                QCOMPARE(w.bottomLeft(), ref.bottomLeft());
                break;
            case 4:
                QCOMPARE(w.bottomRight(), ref.bottomRight());
                break;
        }
        // Mode -1 keeps the mode; an offset ends the alignment.
        text.SetAlign(-1, nullptr);
        QCOMPARE(text.GetAlignMode(), mode);
        QVERIFY(text.MoveToOffset(QPoint(5, 6)));
        QCOMPARE(text.GetAlignMode(), -1);
    }

    void movedNotification() {
        CTarvexTour tour;
        Owner owner;
        owner.Attach(tour);
        QVERIFY(tour.Create(QPoint(20, 30), form, form, 50001, "Tour"));
        const QPoint at(20, 30);
        tour.AddStep(CTarvexTourStep("Step", CTarvexArrow(), nullptr, &at, "", "Continue >"));
        QVERIFY(tour.SetStep(0));
        QApplication::processEvents();
        CTarvexTourText* text = tour.GetTextWindow();
        text->move(form->frameGeometry().topLeft() +
                   QPoint(70, 90));  // as a drag by the caption would
        QApplication::processEvents();
        QVERIFY(owner.Count(TOURN_MOVED) > 0);
        QCOMPARE(owner.seen.last().code, int(TOURN_MOVED));
        QCOMPARE(QPoint(owner.seen.last().data[0], owner.seen.last().data[1]), QPoint(70, 90));
        QCOMPARE(tour.GetWindowCoord(), QPoint(70, 90));
        // The stored offset is where the window goes back to.
        text->move(0, 0);
        QVERIFY(tour.SetWindowCoord(QPoint(70, 90)));
        QCOMPARE(text->frameGeometry().topLeft() - form->frameGeometry().topLeft(), QPoint(70, 90));
    }

    // The keyboard's road to the text window's buttons: F6 from the field takes it there
    // (nothing typed is lost, the window's buttons answer their letters), Esc or F6 takes it
    // back to the field as it was; a step that names a field gives the keyboard to it;
    // Ctrl+W closes the window.
    void keyboardRoadToTheButtons() {
        auto* other = new QLineEdit(form);
        other->setGeometry(20, 60, 150, 24);
        other->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        CTarvexTour tour;
        Owner owner;
        owner.Attach(tour);
        QVERIFY(tour.Create(form, form, 50001, "Tour"));
        tour.AddStep(CTarvexTourStep("Type", CTarvexArrow(), edit, 0, nullptr, "", "&Continue >"));
        tour.AddStep(
            CTarvexTourStep("Read", CTarvexArrow(), nullptr, 0, nullptr, "< &Back", "&Continue >"));
        tour.AddStep(
            CTarvexTourStep("More", CTarvexArrow(), other, 0, nullptr, "< &Back", "&End Tour"));
        QVERIFY(tour.SetStep(0));
        CTarvexTourText* text = tour.GetTextWindow();
        QVERIFY(QTest::qWaitForWindowExposed(text));
        QTRY_VERIFY_WITH_TIMEOUT(form->isActiveWindow() && QApplication::focusWidget() == edit,
                                 10000);
        QTest::keyClicks(edit, "212");
        edit->setCursorPosition(1);
        auto onKeys = [] { return QApplication::focusWidget(); };
        // F6: the keyboard goes to the window, Continue first; the field keeps its text.
        QTest::keyClick(edit, Qt::Key_F6);
        QTRY_VERIFY_WITH_TIMEOUT(Activated(text), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(onKeys(), text->GetContinueButton(), 10000);
        QVERIFY(text->HasKeyboard());
        QCOMPARE(edit->text(), QStringLiteral("212"));
        // Esc: back to the field as the user left it, the caret where it was.
        QTest::keyClick(onKeys(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(onKeys(), edit, 10000);
        QVERIFY(!text->HasKeyboard());
        QCOMPARE(edit->cursorPosition(), 1);
        QVERIFY(edit->selectedText().isEmpty());
        QTest::keyClicks(edit, "5");
        QCOMPARE(edit->text(), QStringLiteral("2512"));
        QCOMPARE(tour.GetCurrentStep(), 0);
        // F6 there and back.
        QTest::keyClick(edit, Qt::Key_F6);
        QTRY_VERIFY_WITH_TIMEOUT(text->HasKeyboard() && Activated(text), 10000);
        QTest::keyClick(onKeys(), Qt::Key_F6);
        QTRY_COMPARE_WITH_TIMEOUT(onKeys(), edit, 10000);
        // Alt and a button's letter presses it: Continue to a step that only explains, where
        // the keyboard stays with the window's buttons.
        QTest::keyClick(edit, Qt::Key_F6);
        QTRY_VERIFY_WITH_TIMEOUT(Activated(text), 10000);
        QTest::keyClick(onKeys(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(tour.GetCurrentStep(), 1, 10000);  // a button's press shows
        QCOMPARE(owner.Count(TOURN_BUTTON), 1);
        QTRY_COMPARE_WITH_TIMEOUT(onKeys(), text->GetContinueButton(), 10000);
        QCOMPARE(edit->text(), QStringLiteral("2512"));  // nothing typed reached the field
        // The button Enter presses is marked whether or not the window shows the focus; Tab
        // goes from one button to the next and back round.
        QVERIFY(text->GetContinueButton()->isDefault());
        QTest::keyClick(onKeys(), Qt::Key_Tab);
        QVERIFY(text->GetBackButton()->isDefault() && !text->GetContinueButton()->isDefault());
        QTest::keyClick(onKeys(), Qt::Key_Tab);
        QVERIFY(text->GetContinueButton()->isDefault() && !text->GetBackButton()->isDefault());
        QCOMPARE(tour.GetCurrentStep(), 1);
        // Enter presses the button that has the keyboard; the next step names a field,
        // which takes the keyboard with its text selected.
        QTest::keyClick(onKeys(), Qt::Key_Return);
        QCOMPARE(tour.GetCurrentStep(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(onKeys(), other, 10000);
        QVERIFY(!text->HasKeyboard());
        QTRY_VERIFY_WITH_TIMEOUT(form->isActiveWindow(), 10000);
        QTest::keyClicks(other, "abc");
        QCOMPARE(other->text(), QStringLiteral("abc"));
        // Alt+B from the window: back to the step that explains.
        QTest::keyClick(other, Qt::Key_F6);
        QTRY_VERIFY_WITH_TIMEOUT(Activated(text), 10000);
        QTest::keyClick(onKeys(), Qt::Key_B, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(tour.GetCurrentStep(), 1, 10000);
        // Ctrl+W closes the window as its close box does; the keyboard goes back.
        QTest::keyClick(onKeys(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(owner.Count(TOURN_CLOSE), 1);
        QVERIFY(!tour.GetTextWindow());
        QTRY_COMPARE_WITH_TIMEOUT(onKeys(), other, 10000);
    }

    // A step that asks for a button of a dialog, reached with the tour window's Continue:
    // the keyboard goes back to the dialog, where Enter presses the dialog's default button,
    // not the tour window's Back. F6 and Esc still go to the window and back.
    void buttonStepReachedFromTheWindowGivesTheDialogTheKeys() {
        QDialog dialog(form);
        dialog.setGeometry(150, 150, 300, 200);
        auto* field = new QLineEdit(&dialog);
        field->setGeometry(20, 20, 150, 24);
        auto* next = new QPushButton("&Next", &dialog);
        next->setGeometry(20, 100, 80, 26);
        next->setDefault(true);
        int pressed = 0;
        QObject::connect(next, &QPushButton::clicked, [&] { ++pressed; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        CTarvexTour tour;
        QVERIFY(tour.Create(&dialog, form, 50001, "Tour"));
        AddFieldThenButton(tour, field, next);
        QVERIFY(tour.SetStep(0));
        CTarvexTourText* text = tour.GetTextWindow();
        QVERIFY(QTest::qWaitForWindowExposed(text));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), field, 10000);
        QTest::keyClicks(field, "Office");
        auto onKeys = [] { return QApplication::focusWidget(); };
        ContinueFromTheWindow(tour, field);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isActiveWindow(), 10000);
        QCOMPARE(field->text(), QStringLiteral("Office"));
        QCOMPARE(pressed, 0);
        // F6 and Esc: to the window and back, nothing pressed.
        QTest::keyClick(field, Qt::Key_F6);
        QTRY_COMPARE_WITH_TIMEOUT(onKeys(), text->GetBackButton(), 10000);
        QTest::keyClick(onKeys(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(onKeys(), field, 10000);
        QCOMPARE(pressed, 0);
        QCOMPARE(tour.GetCurrentStep(), 1);
        // Enter presses the dialog's default button, as the step asks.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(pressed, 1);
        QCOMPARE(tour.GetCurrentStep(), 1);
    }

    // A step that asks for a button leaves the keyboard where it was: in the field it was in
    // before the tour's window took it (Esc presses nothing there), and in the field that
    // the user is typing in.
    void buttonStepLeavesTheKeyboardWhereItWas() {
        auto* button = new QPushButton("&Next", form);
        button->setGeometry(20, 100, 80, 26);
        button->show();
        int pressed = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        CTarvexTour tour;
        QVERIFY(tour.Create(form, form, 50001, "Tour"));
        AddFieldThenButton(tour, edit, button);
        QVERIFY(tour.SetStep(0));
        CTarvexTourText* text = tour.GetTextWindow();
        QVERIFY(QTest::qWaitForWindowExposed(text));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), edit, 10000);
        auto onKeys = [] { return QApplication::focusWidget(); };
        ContinueFromTheWindow(tour, edit);
        QTest::keyClick(onKeys(), Qt::Key_Escape);
        QCOMPARE(onKeys(), edit);
        QCOMPARE(pressed, 0);
        // Shown while the user types in the field: the field keeps the keyboard.
        QVERIFY(tour.SetStep(0));
        QVERIFY(tour.SetStep(1));
        QTRY_VERIFY_WITH_TIMEOUT(form->isActiveWindow(), 10000);
        QCOMPARE(onKeys(), edit);
        QCOMPARE(pressed, 0);
        // A choice among buttons is a field: its step gives it the keyboard.
        auto* choice = new QRadioButton("&Home", form);
        choice->setGeometry(20, 140, 80, 22);
        choice->show();
        tour.AddStep(CTarvexTourStep("Home or business", CTarvexArrow(), choice, 0, nullptr,
                                     "< &Back", "&Continue >"));
        QVERIFY(tour.SetStep(2));
        QTRY_COMPARE_WITH_TIMEOUT(onKeys(), static_cast<QWidget*>(choice), 10000);
    }

    // The keyboard was on another button of the window ("Add New Call") when the tour window's
    // Continue led to a step on a button ("Analyze Invoice"): the keyboard goes to the step's
    // button, so that the key that presses a button presses that one, not the other again.
    void buttonStepTakesTheKeyboardFromAnotherButton() {
        auto* add = new QPushButton("&Add New Call", form);
        add->setGeometry(20, 100, 110, 26);
        auto* analyze = new QPushButton("A&nalyze Invoice", form);
        analyze->setGeometry(20, 140, 110, 26);
        int added = 0, analyzed = 0;
        QObject::connect(add, &QPushButton::clicked, [&] { ++added; });
        QObject::connect(analyze, &QPushButton::clicked, [&] { ++analyzed; });
        add->show();
        analyze->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        CTarvexTour tour;
        QVERIFY(tour.Create(form, form, 50001, "Tour"));
        tour.AddStep(CTarvexTourStep("Another call?", CTarvexArrow(), nullptr, 0, nullptr, "",
                                     "&Continue >"));
        tour.AddStep(CTarvexTourStep("Click 'Analyze Invoice'", CTarvexArrow(), analyze, 0, nullptr,
                                     "< &Back", ""));
        add->setFocus(Qt::TabFocusReason);
        QVERIFY(tour.SetStep(0));
        CTarvexTourText* text = tour.GetTextWindow();
        QVERIFY(QTest::qWaitForWindowExposed(text));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), add, 10000);
        QTest::keyClick(add, Qt::Key_F6);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), text->GetContinueButton(), 10000);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(tour.GetCurrentStep(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), analyze, 10000);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(analyzed, 1);
        QCOMPARE(added, 0);
    }

    // F6 reaches the window only from the window the tour stands over, and only while it is
    // on show: elsewhere the key is the other window's.
    void f6OnlyFromTheToursWindow() {
        CTarvexTour tour;
        QVERIFY(tour.Create(form, form, 50001, "Tour"));
        tour.AddStep(CTarvexTourStep("Type", CTarvexArrow(), edit, 0, nullptr, "", "&Continue >"));
        QWidget elsewhere;
        auto* field = new QLineEdit(&elsewhere);
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F6);  // no tour on show
        QVERIFY(tour.SetStep(0));
        CTarvexTourText* text = tour.GetTextWindow();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F6);  // another window's key
        QVERIFY(!text->HasKeyboard());
        QVERIFY(elsewhere.isActiveWindow());
    }
};

QTEST_MAIN(TourTest)
#include "tour_test.moc"
