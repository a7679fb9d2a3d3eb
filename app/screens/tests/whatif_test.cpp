// The what-if screen: its rules without widgets (date mask, fills, spin, result lines,
// savings tooltip), then the screen over the real rating service: enabling of Calculate,
// the single-call note, the answer lines against the service's own answer, the "How?"
// boxes, the settings and the picture.
#include "screens/whatif.h"

#include <pomelor/service.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "framejobs.h"
#include "screens/whatiffields.h"
#include "tarvexcore/money.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/keys.h"
#include "tarvexshared/settings.h"
#include "tarvextesting/snapshot.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;
using namespace tarvex::whatif;

namespace {
// The fixture's fake answers unless realRating is set. Tests that compare prices or look plans up
// in the service's list use these options; those that set the answers themselves pass a plain
// AppFixture::Options.
AppFixture::Options RealRating() {
    AppFixture::Options options;
    options.realRating = true;
    return options;
}

// A screen shown by the frame over the real rating service (or the fixture's fake), at a
// fixed time.
struct WhatIfScreen {
    // Members are built in this order and before the constructor's body runs, so the clock already
    // stands still when the body creates the frame and the screen reads the time. Moving the clock
    // into the body after SwitchTo would fill the date and time from the real day.
    AppFixture app;
    // A leap day at five past midnight, chosen for two edges at once: the fields work in the year
    // 98, which has no 29 February, and hour 0 has to be shown as 12 AM. The fills test expects
    // 02/28/98 and 12:05 from it.
    FixedClock clock{QDateTime(QDate(2028, 2, 29), QTime(0, 5))};
    // Borrowed from the frame, which owns the screen: it must not be used once the frame has
    // closed.
    CTarvexWhatIf* screen = nullptr;

    explicit WhatIfScreen(const AppFixture::Options& options = RealRating()) : app(options) {
        app.Frame();
        app.SwitchTo(ID_SCREEN_WHAT_IF);
        screen = app.Screen<CTarvexWhatIf>(ID_SCREEN_WHAT_IF);
    }
    // Gives null when the control is of another class than T. The callers use the result at once,
    // so T has to match the class of the control behind the id.
    template <class T>
    T* Get(unsigned id) const {
        return qobject_cast<T*>(screen->Control(id));
    }
    QLineEdit* Edit(unsigned id) const { return Get<QLineEdit>(id); }
    QPushButton* Calculate() const { return Get<QPushButton>(CTarvexWhatIf::IDC_CALCULATE); }
    QString Place(unsigned id) const { return Get<QLabel>(id)->text(); }
    // Types text into an edit as the user would, over what it held.
    void Type(unsigned id, const QString& text) const {
        // Selecting what the field holds makes the first key replace it. The text goes in as
        // single key presses, so the field's mask works on each one: "201200" ends as "(201) 200 -
        // XXXX" and "0305" as "03/05/98". Tests that want to get past the mask use setText
        // instead.
        QLineEdit* edit = Edit(id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void ChoosePlan(const QString& plan) const {
        auto* combo = Get<QComboBox>(CTarvexWhatIf::IDC_PLAN);
        // findText gives -1 for a name that is not in the list, and index -1 leaves the box with
        // no choice. A misspelt plan therefore does not fail here but in the later checks.
        combo->setCurrentIndex(combo->findText(plan));
    }
    // From 201 200, to 212 555, 10 minutes on 03/05/98 at 10:15 AM.
    void DescribeCall(const QString& plan) const {
        // These values are repeated as numbers in ServiceAnswer and must change together with it:
        // 10 minutes are its 600 seconds, and the typed date and time are its 98, 3, 5, 10, 15.
        // The residential or business choice is not touched, so the comparison with its 'R' relies
        // on the screen starting as residential.
        Type(CTarvexWhatIf::IDC_FROM, "201200");
        Type(CTarvexWhatIf::IDC_TO, "212555");
        ChoosePlan(plan);
        Type(CTarvexWhatIf::IDC_DURATION, "10");
        Type(CTarvexWhatIf::IDC_DATE, "0305");
        Type(CTarvexWhatIf::IDC_TIME, "1015");
        Get<QComboBox>(CTarvexWhatIf::IDC_AM_PM)->setCurrentIndex(0);
    }
};

// The service's own answer for the call DescribeCall describes.
CWhatIfResult ServiceAnswer(const QString& plan, int* rc = nullptr) {
    CWhatIfResult result;
    // Asks the service directly, without the screen, so that a test can hold the shown texts
    // against a second answer to the same question.
    const int code = CTarvexSh::GetSh().GetRate(600, 'R', plan.toStdString(), 98, 3, 5, 10, 15, 0,
                                                "201200", "212555", 1, result, nullptr, 1);
    // A caller that passes no rc does not learn whether the rating failed; answerEqualsService
    // passes one and checks it before it uses the rates.
    if (rc) *rc = code;
    return result;
}

// A hand-made answer for ShowWhatIfResult, where the tested sums have to be known beforehand. Just
// the three rates vary; the plan names and the dialling texts are fixed and can be replaced
// afterwards, as databaseErrorAndShortNames does with the long name.
CWhatIfResult Answer(double user, double dialAround, double best) {
    CWhatIfResult r;
    r.SetUserRate(user);
    r.SetBest10xxxRate(dialAround);
    r.SetBestOcpRate(best);
    r.SetBest10xxxPlan("AT&T");
    r.SetBestOcpPlan("Sprint Sense");
    r.SetHowToCall("1010288-1-(212)-555-XXXX");
    r.SetHowToChange("1-800-877-4646");
    return r;
}
}  // namespace

// Qt Test runs the private slots in the order of declaration, with initTestCase before the others.
// A slot whose name ends in _data is not a test: it supplies the rows for the slot of the same
// name. Tests that need a screen build their own fixture, so none relies on what an earlier one
// left behind.
class WhatIfTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void maskDate_data();
    void maskDate();
    void maskDateLeavesAcceptedText();
    void fills();
    void spin();
    void calculateEnabling();
    void answerEqualsService();
    void planNotListed();
    void planIsBest();
    void planWithoutARateForTheCall();
    void databaseErrorAndShortNames();
    void refusalsNameTheField_data();
    void refusalsNameTheField();
    void noteUntilTicked();
    void settingsAfterRestart();
    void everyPartAsksTheFixturesFake();
    void typedMinutesAreExactSeconds();
    void settingsPassTheFieldsChecks();
};

void WhatIfTest::initTestCase() {
    QString why;
    // When initTestCase fails, Qt Test runs none of the test functions, so no picture is compared
    // while fonts and style are not pinned.
    QVERIFY2(pinSnapshotLook(&why), qPrintable(why));
}

// The first three columns are the state just after a key has acted on the field: its text, the key
// and the caret. The other three are what MaskDate must make of it. Keys 0x31 to 0x39 are the
// digits 1 to 9, and 0x58 is X.
void WhatIfTest::maskDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("shownCaret");
    QTest::addColumn<int>("beeps");
    // The year is put right without a beep, since it is fixed; a digit that is refused does beep.
    QTest::newRow("a typed year becomes 98") << "12/31/97" << 0x37 << 8 << "12/31/98" << 8 << 0;
    // One digit is enough for the whole frame: both slashes and the year are added behind it, and
    // the caret stays after the typed digit.
    QTest::newRow("first digit") << "1" << 0x31 << 1 << "1//98" << 1 << 0;
    // No month starts with 13, so the 1 stays as the month and the 3 becomes the day. The caret
    // follows it over the slash, from 2 to 3.
    QTest::newRow("month 13 moves its 3 to the day") << "13" << 0x33 << 2 << "1/3/98" << 3 << 0;
    // The day is taken already, so the 3 has nowhere to go: it is dropped with a beep and the
    // caret steps back from 2 to 1.
    QTest::newRow("month 13 before a day beeps") << "13/05/98" << 0x33 << 2 << "1/05/98" << 1 << 1;
    // February has 28 days in 1998, so the 9 just typed is taken out again, leaving "02/2/98", and
    // the caret goes from 5 to 4.
    QTest::newRow("29 February refused") << "02/29/98" << 0x39 << 5 << "02/2/98" << 4 << 1;
    QTest::newRow("31 April refused") << "04/31/98" << 0x31 << 5 << "04/3/98" << 4 << 1;
    QTest::newRow("31 May passes") << "05/31/98" << 0x31 << 5 << "05/31/98" << 5 << 0;
    QTest::newRow("32 January refused") << "01/32/98" << 0x32 << 5 << "01/3/98" << 4 << 1;
    // With no month to say how long it is, 31 is not accepted, while 05/31 above is: the 1 goes
    // and the caret moves from 3 to 2.
    QTest::newRow("31 without a month refused") << "/31/98" << 0x31 << 3 << "/3/98" << 2 << 1;
    QTest::newRow("third year digit beeps") << "12/31/981" << 0x31 << 9 << "12/31/98" << 8 << 1;
    QTest::newRow("letters dropped") << "1x2/3/98" << 0x58 << 2 << "12/3/98" << 2 << 0;
    // This row and the next start from the same text and caret and differ in the key alone. After
    // Backspace the caret stays in front of the restored slash, at 2; after Delete it moves behind
    // it, to 3, so that pressing Delete again reaches the day instead of meeting the same slash.
    QTest::newRow("backspace over a slash puts it back")
        << "1231/98" << VK_BACK << 2 << "12/31/98" << 2 << 0;
    QTest::newRow("delete over a slash puts it back, caret past it")
        << "1231/98" << VK_DELETE << 2 << "12/31/98" << 3 << 0;
}

void WhatIfTest::maskDate() {
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, caret);
    MaskControl c;
    c.text = text;
    // Equal ends mean a bare caret with nothing selected.
    c.selStart = c.selEnd = caret;
    // Starts empty and so differs from the text in every row. That is why MaskDate reports a
    // rewrite, 1, even for 05/31/98, which it leaves as it is; maskDateLeavesAcceptedText covers a
    // stored text equal to the field's.
    QString stored;
    int recordedKey = key;
    // Both the stored text and the key are passed to be changed: the checks below read what
    // MaskDate wrote back into them.
    QCOMPARE(MaskDate(c, stored, recordedKey), 1);
    QTEST(c.text, "shown");
    QTEST(c.selStart, "shownCaret");
    QTEST(c.beeps, "beeps");
    QCOMPARE(stored, c.text);
    QCOMPARE(recordedKey, VK_SPACE);  // a rewrite forgets the key
}

void WhatIfTest::maskDateLeavesAcceptedText() {
    MaskControl c;
    c.text = "05/31/98";
    c.selStart = c.selEnd = 2;
    // The same text as in the field: there is nothing to rewrite, so MaskDate returns 0 and leaves
    // the recorded key alone.
    QString stored = "05/31/98";
    int key = 0x35;
    QCOMPARE(MaskDate(c, stored, key), 0);
    QCOMPARE(key, 0x35);
    // Backspace always rewrites, so that the slash comes back.
    key = VK_BACK;
    // The control still holds the untouched text from the call before, and yet the result is 1:
    // with Backspace the answer does not depend on whether the text has changed.
    QCOMPARE(MaskDate(c, stored, key), 1);
    QCOMPARE(c.text, QString("05/31/98"));
}

void WhatIfTest::fills() {
    // The rules of the fills: tarvex_whatiflines_test.
    // On the screen: an untouched date always rates (the year 98, a day 1998 has).
    WhatIfScreen w;
    // The fixed clock says 29 February 2028. Moved to the year 98 that day does not exist, so the
    // last day of the month takes its place.
    QCOMPARE(w.Edit(CTarvexWhatIf::IDC_DATE)->text(), QString("02/28/98"));
    // Hour 0 on a twelve-hour clock: 00:05 is written 12:05 and needs the AM checked next.
    QCOMPARE(w.Edit(CTarvexWhatIf::IDC_TIME)->text(), QString("12:05"));
    QCOMPARE(w.Get<QComboBox>(CTarvexWhatIf::IDC_AM_PM)->currentText(), QString("AM"));
    QCOMPARE(w.Edit(CTarvexWhatIf::IDC_DURATION)->text(), QString("5"));
    w.Edit(CTarvexWhatIf::IDC_DURATION)->setFocus();
    // A call of 0 minutes cannot be rated, so the field does not keep it: it goes back to the 5 it
    // showed at the start.
    w.Type(CTarvexWhatIf::IDC_DURATION, "0");
    w.Edit(CTarvexWhatIf::IDC_FROM)->setFocus();  // leaving the duration fills it
    QCOMPARE(w.Edit(CTarvexWhatIf::IDC_DURATION)->text(), QString("5"));
}

void WhatIfTest::spin() {
    // The rule of the spin: tarvex_whatiflines_test.
    WhatIfScreen w;
    QLineEdit* duration = w.Edit(CTarvexWhatIf::IDC_DURATION);
    auto arrows = w.screen->Control(CTarvexWhatIf::IDC_SPIN)->findChildren<QToolButton*>();
    QCOMPARE(arrows.size(), 2);
    // The buttons are told apart by their arrows, not by their place in the list, so the test
    // holds whichever of the two the spin creates first.
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];
    // The steps are half minutes with 0.5 as the floor: 1 goes down to 0.5, stays there on the
    // second click, and comes up to 1.0, now written with a decimal.
    duration->setText("1");
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(duration->text(), QString("0.5"));
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(duration->text(), QString("0.5"));
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(duration->text(), QString("1.0"));
}

void WhatIfTest::calculateEnabling() {
    WhatIfScreen w;
    QPushButton* calculate = w.Calculate();
    QVERIFY(!calculate->isEnabled());  // "() - XXXX": no place yet
    w.Type(CTarvexWhatIf::IDC_FROM, "201200");
    QCOMPARE(w.Edit(CTarvexWhatIf::IDC_FROM)->text(), QString("(201) 200 - XXXX"));
    // Typing the number also looks up its place. Calculate depends on such a place for both ends
    // of a long distance call, so a known From alone is not enough.
    QVERIFY(!w.Place(CTarvexWhatIf::IDC_FROM_PLACE).isEmpty());
    QVERIFY(!calculate->isEnabled());  // long distance without a place to call
    w.Type(CTarvexWhatIf::IDC_TO, "999999");
    // A number without a known place gets the text of string 61211 in its label. That text does
    // not count as a place, so Calculate stays off.
    QCOMPARE(w.Place(CTarvexWhatIf::IDC_TO_PLACE), LoadString(61211));
    QVERIFY(!calculate->isEnabled());
    // International: the To field is off and does not count.
    w.Get<QRadioButton>(CTarvexWhatIf::IDC_INTERNATIONAL)->click();
    // The To field still holds the unknown 999999 here, which shows that it is left out of the
    // check. Going back to long distance below makes it count again and turns Calculate off.
    QVERIFY(calculate->isEnabled());
    QVERIFY(!w.Edit(CTarvexWhatIf::IDC_TO)->isEnabled());
    QVERIFY(w.Get<QComboBox>(CTarvexWhatIf::IDC_COUNTRY)->isEnabled());
    w.Get<QRadioButton>(CTarvexWhatIf::IDC_LONG_DISTANCE)->click();
    QVERIFY(!calculate->isEnabled());
    QVERIFY(!w.Get<QComboBox>(CTarvexWhatIf::IDC_COUNTRY)->isEnabled());
    w.Type(CTarvexWhatIf::IDC_TO, "212555");
    QVERIFY(calculate->isEnabled());
    w.ChoosePlan("AT&T Basic");
    // After an answer Calculate waits for a change of the input.
    w.app.boxes.Always("single call", IDOK);
    QTest::mouseClick(calculate, Qt::LeftButton);
    QVERIFY(!w.screen->GetResults().userCost.isEmpty());
    QVERIFY(!calculate->isEnabled());
    // Leaving the screen and coming back is not a change of the input, so the answer still stands
    // and Calculate must not come on again.
    w.screen->OnActivateView(false);
    w.screen->OnActivateView(true);
    QVERIFY(!calculate->isEnabled());
    w.Get<QRadioButton>(CTarvexWhatIf::IDC_BUSINESS)->click();
    QVERIFY(calculate->isEnabled());
    QVERIFY(w.screen->GetResults().userCost.isEmpty());  // the change cleared the answer
    QVERIFY2(w.app.boxes.Done(), qPrintable(w.app.boxes.Report()));
}

void WhatIfTest::answerEqualsService() {
    WhatIfScreen w;
    const QString plan = "AT&T Basic";
    w.DescribeCall(plan);
    QCOMPARE(w.Edit(CTarvexWhatIf::IDC_DATE)->text(), QString("03/05/98"));
    QCOMPARE(w.Edit(CTarvexWhatIf::IDC_TIME)->text(), QString("10:15"));
    // The box opens while the click is being handled, so its answer has to be registered before
    // the click.
    w.app.boxes.Expect("single call", IDOK);
    QTest::mouseClick(w.Calculate(), Qt::LeftButton);

    // Starts at 1 so that the 0 checked below can only come from the service.
    int rc = 1;
    const CWhatIfResult expected = ServiceAnswer(plan, &rc);
    QCOMPARE(rc, 0);
    // ChooseLines picks the lines to show from the three rates. The test needs a call for which it
    // picks all three, as the checks of the painted lines and of both "How?" buttons below rely on
    // that.
    const Lines lines = ChooseLines(expected.GetUserRate(), expected.GetBest10xxxRate(),
                                    expected.GetBestOcpRate(), false);
    QVERIFY(lines.user && lines.dialAround && lines.best);  // the call has all three lines
    const CTarvexWhatIf::Results& shown = w.screen->GetResults();
    QCOMPARE(shown.userPlan, plan);
    QCOMPARE(shown.userCost, MoneyText(expected.GetUserRate()));
    QCOMPARE(shown.dialAroundPlan, QString::fromStdString(expected.GetBest10xxxPlan()));
    QCOMPARE(shown.dialAroundCost, MoneyText(expected.GetBest10xxxRate()));
    QCOMPARE(shown.bestPlan, QString::fromStdString(expected.GetBestOcpPlan()));
    QCOMPARE(shown.bestCost, MoneyText(expected.GetBestOcpRate()));
    // The single-call form prices the call alike.
    CTarvexCdr call;
    QCOMPARE(call.SetInfo(600, 'R', plan.toStdString(), 98, 3, 5, 10, 15, 0, "201200", "212555", 1),
             0);
    // Starts at a value that no price has, so an output left unwritten would not match the shown
    // cost.
    double cost = -1.0;
    QCOMPARE(CTarvexSh::GetSh().GetRate(call, &cost), 0);
    QCOMPARE(shown.userCost, MoneyText(cost));

    // Painted lines, tooltips and buttons.
    const auto painted = w.screen->LayoutResultLines();
    QCOMPARE(painted.size(), 3);
    // Tool 1, like tool 3 in databaseErrorAndShortNames, belongs to a plan name and has a text
    // only when the name was cut. Tools 4 and 5 hold the savings of the dial-around line and of
    // the best line against the user's cost.
    QCOMPARE(w.screen->ResultToolText(1), QString());  // the name fits
    QCOMPARE(w.screen->ResultToolText(4), SavingsTip(shown.userCost, shown.dialAroundCost));
    QVERIFY(w.screen->ResultToolText(4).startsWith("Save $"));
    QVERIFY(!w.screen->ResultToolRect(5).isEmpty());
    auto* how = w.Get<QPushButton>(CTarvexWhatIf::IDC_HOW_TO_CALL);
    auto* howChange = w.Get<QPushButton>(CTarvexWhatIf::IDC_HOW_TO_CHANGE);
    QVERIFY(how->isVisible() && howChange->isVisible());
    // After an answer the keyboard goes to the first "How?" button, and as the default button it
    // also takes Enter.
    QVERIFY(how->hasFocus() && how->isDefault());
    const QImage image = render(w.screen);
    TARVEX_COMPARE_SNAPSHOT(image, "whatif_answer");
    // Each line in its colour: blue for the user's plan, green for the savings.
    auto hasColour = [&](int line, QRgb colour) {
        // right() and bottom() of a QRect are the last pixels inside it, hence the <= in both
        // loops. The colours are compared exactly, so at least one pixel of the amount must be
        // painted in the pure colour; blends at the edges of the letters do not count.
        const QRect r = painted[line].costRect;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixel(x, y) == colour) return true;
        return false;
    };
    QVERIFY(hasColour(0, qRgb(0, 0, 0xC2)));
    QVERIFY(hasColour(1, qRgb(0, 0x80, 0)));
    QVERIFY(hasColour(2, qRgb(0, 0x80, 0)));

    w.app.boxes.Expect("Dial " + QString::fromStdString(expected.GetHowToCall()), IDOK);
    QTest::mouseClick(how, Qt::LeftButton);
    w.app.boxes.Expect(
        "If you want to change your plan to \"" + QString::fromStdString(expected.GetBestOcpPlan()),
        IDOK);
    QTest::mouseClick(howChange, Qt::LeftButton);
    QVERIFY2(w.app.boxes.Done(), qPrintable(w.app.boxes.Report()));
    const auto& history = w.app.boxes.History();
    // The boxes in the order they came: the single-call note at 0, how to call at 1, how to change
    // at 2. The indexes below rest on this order.
    QCOMPARE(history.size(), 3);
    QVERIFY(history[1].text.contains("savings with " +
                                     QString::fromStdString(expected.GetBest10xxxPlan())));
    QVERIFY(history[2].text.contains("Note:  Halvorix is not affiliated with"));
    QCOMPARE(history[2].title, QString("Tarvex!Ovra"));
}

void WhatIfTest::planNotListed() {
    WhatIfScreen w;
    w.DescribeCall("AT&T Basic");
    // The plan chosen by DescribeCall stays in the disabled box but must no longer be used: the
    // answer has to equal the one for the "Don't know" plan.
    w.Get<QCheckBox>(CTarvexWhatIf::IDC_PLAN_NOT_LISTED)->click();
    QVERIFY(!w.Get<QComboBox>(CTarvexWhatIf::IDC_PLAN)->isEnabled());
    w.app.boxes.Expect("single call", IDOK);
    QTest::mouseClick(w.Calculate(), Qt::LeftButton);
    const CWhatIfResult expected = ServiceAnswer(LoadString(kDontKnowPlan));
    // -1.0 is how the service says that it has no rate. The user's line then gets no cost, while
    // the other two are filled as usual.
    QCOMPARE(expected.GetUserRate(), -1.0);
    const CTarvexWhatIf::Results& shown = w.screen->GetResults();
    QCOMPARE(shown.userCost, QString());
    QCOMPARE(shown.dialAroundPlan, QString::fromStdString(expected.GetBest10xxxPlan()));
    QCOMPARE(shown.dialAroundCost, MoneyText(expected.GetBest10xxxRate()));
    QCOMPARE(shown.bestPlan, QString::fromStdString(expected.GetBestOcpPlan()));
    QCOMPARE(shown.bestCost, MoneyText(expected.GetBestOcpRate()));
    QCOMPARE(w.screen->ResultToolText(4), QString());  // no user cost, no saving
    QVERIFY2(w.app.boxes.Done(), qPrintable(w.app.boxes.Report()));
}

void WhatIfTest::planWithoutARateForTheCall() {
    // Excel Basic has no rate for Canada: the user line names the plan and says so, with no
    // cost, and the other lines stand as the service gives them.
    WhatIfScreen w;
    w.DescribeCall("Excel Basic");
    w.Type(CTarvexWhatIf::IDC_TO, "416363");  // Toronto
    w.app.boxes.Expect("single call", IDOK);
    QTest::mouseClick(w.Calculate(), Qt::LeftButton);
    CWhatIfResult expected;
    // ServiceAnswer always asks about a call to 212555, so this question is put to the service
    // directly, with the same values except for the number called.
    QCOMPARE(CTarvexSh::GetSh().GetRate(600, 'R', "Excel Basic", 98, 3, 5, 10, 15, 0, "201200",
                                        "416363", 1, expected, nullptr, 1),
             0);
    QVERIFY(expected.GetUserRate() < 0);
    QVERIFY(expected.GetBestOcpRate() > 0);
    const CTarvexWhatIf::Results& shown = w.screen->GetResults();
    QCOMPARE(shown.userPlan, QString("Excel Basic"));
    QVERIFY(shown.userNoRate);
    QCOMPARE(shown.userCost, QString());
    QCOMPARE(shown.bestCost, MoneyText(expected.GetBestOcpRate()));
    const QList<CTarvexWhatIf::PaintedLine> lines = w.screen->LayoutResultLines();
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines[0].line, 0);
    // The line is painted in three parts, the plan name between two labels, so that a long name
    // can be cut by itself. Joined they must read as one sentence.
    QCOMPARE(lines[0].label1 + lines[0].plan + lines[0].label2,
             QString("You currently use Excel Basic, which has no rate for this call."));
    QCOMPARE(w.screen->ResultToolText(5), QString());  // no cost of his own, no saving
    QVERIFY2(w.app.boxes.Done(), qPrintable(w.app.boxes.Report()));
    TARVEX_COMPARE_SNAPSHOT(render(w.screen), "whatif_norate");
}

void WhatIfTest::planIsBest() {
    // A plan the service finds cheapest for the call, with no cheaper dial-around code.
    QString cheapest;
    // The plan is searched for in the service's own list instead of being named here, so the test
    // does not depend on which plan the rates make cheapest. The first match will do, and without
    // one the test fails before it opens a screen.
    std::vector<std::string> plans;
    CTarvexSh::GetSh().GetPlanList(plans, 0);
    for (const std::string& plan : plans) {
        const CWhatIfResult r = ServiceAnswer(QString::fromStdString(plan));
        if (ChooseLines(r.GetUserRate(), r.GetBest10xxxRate(), r.GetBestOcpRate(), false)
                .planIsBest) {
            cheapest = QString::fromStdString(plan);
            break;
        }
    }
    QVERIFY(!cheapest.isEmpty());
    WhatIfScreen w;
    w.DescribeCall(cheapest);
    w.app.boxes.Expect("single call", IDOK);
    QTest::mouseClick(w.Calculate(), Qt::LeftButton);
    const CTarvexWhatIf::Results& shown = w.screen->GetResults();
    QCOMPARE(shown.userPlan, cheapest);
    QCOMPARE(shown.userCost, MoneyText(ServiceAnswer(cheapest).GetUserRate()));
    // The field for the best cost carries this sentence instead of an amount, and no savings can
    // be worked out from it.
    QCOMPARE(shown.bestCost, QString("The plan you have is the BEST!"));
    QVERIFY(!w.Get<QPushButton>(CTarvexWhatIf::IDC_HOW_TO_CALL)->isVisible());
    QVERIFY(!w.Get<QPushButton>(CTarvexWhatIf::IDC_HOW_TO_CHANGE)->isVisible());
    QCOMPARE(w.screen->ResultToolText(5), QString());  // the best line has no saving
    const auto painted = w.screen->LayoutResultLines();
    // Just the user's line and the sentence are left. The second is painted in the blue of the
    // user's own plan, not in the green of a saving.
    QCOMPARE(painted.size(), 2);
    QCOMPARE(painted[1].colour, QColor(0, 0, 0xC2));
    w.screen->setFocus();  // no blinking caret in the picture
    TARVEX_COMPARE_SNAPSHOT(render(w.screen), "whatif_best");
    QVERIFY2(w.app.boxes.Done(), qPrintable(w.app.boxes.Report()));
}

void WhatIfTest::databaseErrorAndShortNames() {
    WhatIfScreen w;
    w.ChoosePlan("AT&T Basic");
    w.app.boxes.Expect("Database error", IDOK);
    // The result is handed straight to the screen, without Calculate, so no rating and no
    // single-call note come into it.
    w.screen->ShowWhatIfResult(CWhatIfResult());  // every rate -1.0
    QVERIFY2(w.app.boxes.Done(), qPrintable(w.app.boxes.Report()));
    QCOMPARE(w.app.boxes.History().last().text,
             QString("An error accured while attempting to calcutale your call,\n"
                     "Please try a different one"));
    QVERIFY(w.screen->LayoutResultLines().isEmpty());

    // A plan name too long for the panel is cut with "..." and shown whole in a tooltip.
    CWhatIfResult r = Answer(2.0, 1.5, 0.5);
    const QString longName = "Frontier/AllNet Spectrum Extra Long Evening Weekend Savings Plan";
    r.SetBestOcpPlan(longName.toStdString());
    w.screen->ShowWhatIfResult(r);
    const auto painted = w.screen->LayoutResultLines();
    QCOMPARE(painted.size(), 3);
    QVERIFY(painted[2].plan.endsWith("..."));
    // Without its three dots the cut name must be the beginning of the full one.
    QVERIFY(longName.startsWith(painted[2].plan.chopped(3)));
    QVERIFY(painted[2].costRect.right() < w.screen->ResultPanelRect().right() - 66);
    QCOMPARE(w.screen->ResultToolText(3), longName);
    // The tooltip with the full name answers over the cut name itself, so both rectangles have to
    // be the same.
    QCOMPARE(w.screen->ResultToolRect(3), painted[2].planRect);
    QCOMPARE(w.screen->ResultToolText(5), QString("Save $1.50, 75%"));
    QCOMPARE(w.screen->ResultToolText(4), QString("Save $0.50, 25%"));
    w.screen->setFocus();
    TARVEX_COMPARE_SNAPSHOT(render(w.screen), "whatif_long_name");
}

void WhatIfTest::refusalsNameTheField_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const int date = CTarvexWhatIf::IDC_DATE, time = CTarvexWhatIf::IDC_TIME,
              minutes = CTarvexWhatIf::IDC_DURATION;
    QTest::newRow("month past 12")
        << date << "9999999/"
        << "Date: the month of \"9999999/\" must be a number from 1 to 12.";
    QTest::newRow("no month") << date << "/05/98"
                              << "Date: the month of \"/05/98\" must be a number from 1 to 12.";
    QTest::newRow("30 February") << date << "02/30/98"
                                 << "Date: \"02/30/98\" names a day that its month does not have.";
    // The field is on a twelve-hour clock with AM or PM beside it, so 13 is refused even though it
    // is an hour of the day elsewhere.
    QTest::newRow("hour 13") << time << "13:15"
                             << "Time: \"13:15\" is not a time of day. Enter the hour (1 to 12) "
                                "and the minutes (0 to 59), as in 10:30.";
    QTest::newRow("minute 75") << time << "10:75"
                               << "Time: \"10:75\" is not a time of day. Enter the hour (1 to 12) "
                                  "and the minutes (0 to 59), as in 10:30.";
    // 0.0001 minutes are 0.006 seconds. The limit named in the message is the shortest with two
    // decimals that makes a full second: 0.02 minutes are 1.2 seconds, 0.01 only 0.6.
    QTest::newRow("a tiny duration")
        << minutes << "0.0001"
        << "Duration: 0.0001 minutes is less than one second. A call lasts at least 0.02 minutes.";
    QTest::newRow("no duration") << minutes << "x"
                                 << "Duration: \"x\" is not a number of minutes above 0.";
}

// A question the rating service would refuse is refused by the screen, naming the field
// and what is wrong with it, instead of an "unknown error" with a code.
void WhatIfTest::refusalsNameTheField() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    WhatIfScreen w;
    w.DescribeCall("AT&T Basic");
    w.Edit(field)->setText(text);  // as left in the field, past its mask
    w.app.boxes.Expect(message, IDOK);
    // Called directly, so the refusal is tested whether or not the button is enabled for such a
    // text.
    w.screen->OnCalculateCallCost();
    QVERIFY2(w.app.boxes.Done(), qPrintable(w.app.boxes.Report()));
    QCOMPARE(w.app.boxes.History().last().text, message);
    QCOMPARE(w.screen->GetResults().userCost, QString());  // nothing shown
    // Each fault also named when the service's record refuses it.
    QVERIFY(FaultOfCode(CdrErrIllegalMonth, "5") == FieldFault::Month);
    QVERIFY(FaultOfCode(CdrErrIllegalDuration, "0.001") == FieldFault::DurationTooShort);
    QVERIFY(FaultOfCode(RsErrNoRegionRate, "5") == FieldFault::None);
}

void WhatIfTest::noteUntilTicked() {
    WhatIfScreen w;
    w.DescribeCall("AT&T Basic");
    auto calculate = [&] {
        // From the second call on Residential is already chosen, and the click must still count as
        // a change, because Calculate is off after an answer. A QVERIFY that fails in here leaves
        // the lambda only; the test itself goes on.
        w.Get<QRadioButton>(CTarvexWhatIf::IDC_RESIDENTIAL)->click();  // an input change
        QVERIFY(w.Calculate()->isEnabled());
        QTest::mouseClick(w.Calculate(), Qt::LeftButton);
    };
    // The last argument is the state of the note's tick box as it is closed: with 0 the note stays
    // pending and comes again, with 1 it does not.
    w.app.boxes.Expect("single call", IDOK, 0);
    calculate();
    QVERIFY(w.screen->IsNotePending());
    w.app.boxes.Expect("single call", IDOK, 1);  // ticked this time
    calculate();
    QVERIFY(!w.screen->IsNotePending());
    calculate();  // no box any more
    QVERIFY2(w.app.boxes.Done(), qPrintable(w.app.boxes.Report()));
    QCOMPARE(w.app.boxes.History().size(), 2);
    const auto& note = w.app.boxes.History().first();
    QCOMPARE(note.kind, QString("custom"));
    QCOMPARE(note.type, 0xA0000040u);
    QCOMPARE(note.title, QString("Tarvex!Ovra"));
    QVERIFY(note.text.startsWith("This recommendation is based solely on this single call.\n"));
}

void WhatIfTest::settingsAfterRestart() {
    // The fixture outlives the block below because the settings are read from it after the first
    // frame has closed and are used again by the second. The clock stays fixed for both.
    AppFixture app{RealRating()};
    FixedClock clock(QDateTime(QDate(2028, 2, 29), QTime(0, 5)));
    {
        app.Frame();
        app.SwitchTo(ID_SCREEN_WHAT_IF);
        auto* screen = app.Screen<CTarvexWhatIf>(ID_SCREEN_WHAT_IF);
        auto* from = qobject_cast<QLineEdit*>(screen->Control(CTarvexWhatIf::IDC_FROM));
        from->selectAll();
        QTest::keyClicks(from, "201200");
        qobject_cast<QRadioButton*>(screen->Control(CTarvexWhatIf::IDC_INTERNATIONAL))->click();
        qobject_cast<QRadioButton*>(screen->Control(CTarvexWhatIf::IDC_BUSINESS))->click();
        auto* country = qobject_cast<QComboBox*>(screen->Control(CTarvexWhatIf::IDC_COUNTRY));
        country->setCurrentIndex(country->findText("France"));
        auto* plan = qobject_cast<QComboBox*>(screen->Control(CTarvexWhatIf::IDC_PLAN));
        plan->setCurrentIndex(plan->findText("Sprint Basic"));
        qobject_cast<QLineEdit*>(screen->Control(CTarvexWhatIf::IDC_DURATION))->setText("7.5");
        app.Close();  // the screen goes with the frame and writes its settings
    }
    QCOMPARE(app.settings.UserValue("Tarvex!Ovra", "WhatIf/From Number").toString(),
             QString("(201) 200 - XXXX"));
    QCOMPARE(app.settings.UserValue("Tarvex!Ovra", "WhatIf/Carrier & Plan").toString(),
             QString("Sprint Basic"));

    // A new screen object of the next run comes back as it was left.
    CTarvexDoc document;
    document.OnNewDocument();
    CMainFrame frame(document);
    frame.Create();
    frame.show();
    frame.OnCommand(ID_SCREEN_WHAT_IF);
    AppFixture::ProcessEvents();
    auto* screen = qobject_cast<CTarvexWhatIf*>(frame.GetScreen(ID_SCREEN_WHAT_IF));
    QVERIFY(screen);
    QCOMPARE(qobject_cast<QLineEdit*>(screen->Control(CTarvexWhatIf::IDC_FROM))->text(),
             QString("(201) 200 - XXXX"));
    QVERIFY(qobject_cast<QRadioButton*>(screen->Control(CTarvexWhatIf::IDC_INTERNATIONAL))
                ->isChecked());
    QVERIFY(qobject_cast<QRadioButton*>(screen->Control(CTarvexWhatIf::IDC_BUSINESS))->isChecked());
    QCOMPARE(qobject_cast<QComboBox*>(screen->Control(CTarvexWhatIf::IDC_COUNTRY))->currentText(),
             QString("France"));
    QCOMPARE(qobject_cast<QComboBox*>(screen->Control(CTarvexWhatIf::IDC_PLAN))->currentText(),
             QString("Sprint Basic"));
    QCOMPARE(qobject_cast<QLineEdit*>(screen->Control(CTarvexWhatIf::IDC_DURATION))->text(),
             QString("7.5"));
    // The restored International choice must also have its effect, the disabled To field, and not
    // just show its radio button as chosen.
    QVERIFY(!qobject_cast<QLineEdit*>(screen->Control(CTarvexWhatIf::IDC_TO))->isEnabled());
    frame.close();
}

// The fixture installs its fake for the whole program: the answers a test gives it reach
// the document's lists, the masks' places, What-If's rating and the jobs' call check.
void WhatIfTest::everyPartAsksTheFixturesFake() {
    WhatIfScreen w{AppFixture::Options()};
    FakeRatingService& fake = w.app.fakeRating;
    fake.passOn = nullptr;  // nothing from the real service from now on
    // Places are keyed by the six digits typed. Without both entries the numbers would have no
    // place and Calculate would stay off.
    fake.places.insert("201200", "Fakeville,NJ");
    fake.places.insert("212555", "Elsewhere,NY");
    // One code that has to come back on two separate ways, in the box of the screen and from the
    // jobs' CheckCall, each time with the text the fake gives for it.
    fake.rateResult = -4242;
    w.DescribeCall("MCI Basic");  // a plan of the fake's list only
    QCOMPARE(w.Get<QComboBox>(CTarvexWhatIf::IDC_PLAN)->currentText(), QString("MCI Basic"));
    QCOMPARE(w.Place(CTarvexWhatIf::IDC_FROM_PLACE), QString("Fakeville,NJ"));
    QCOMPARE(w.Place(CTarvexWhatIf::IDC_TO_PLACE), QString("Elsewhere,NY"));
    w.app.boxes.Expect("text of -4242", IDOK);
    w.Calculate()->click();
    QVERIFY2(w.app.boxes.Done(), qPrintable(w.app.boxes.Report()));
    QString error;
    QCOMPARE(w.app.Frame().GetJobs()->CheckCall("2", 'R', "MCI Basic", "10:00", false, "03/05/98",
                                                "2012001234", "2125551234", true, &error),
             -4242);
    QCOMPARE(error, QString("text of -4242"));
}

// The call asked about lasts the seconds the typed minutes mean (2.05 x 60 in binary is a
// hair under 123).
void WhatIfTest::typedMinutesAreExactSeconds() {
    for (const auto& [typed, seconds] : {std::pair{"2.05", 123ul}, std::pair{"16.4", 984ul}}) {
        // A new fixture for each duration, so the second round cannot read the question recorded
        // in the first.
        WhatIfScreen w{AppFixture::Options()};
        FakeRatingService& fake = w.app.fakeRating;
        fake.passOn = nullptr;
        fake.places.insert("201200", "Fakeville,NJ");
        fake.places.insert("212555", "Elsewhere,NY");
        // The rating may fail here: the test looks at the seconds the fake was asked about, not at
        // an answer, and the error box is simply expected.
        fake.rateResult = -4242;
        w.DescribeCall("MCI Basic");
        w.Type(CTarvexWhatIf::IDC_DURATION, typed);
        QVERIFY(w.Calculate()->isEnabled());
        w.app.boxes.Expect("text of -4242", IDOK);
        w.Calculate()->click();
        QVERIFY2(w.app.boxes.Done(), qPrintable(w.app.boxes.Report()));
        // Cutting off the binary product of 2.05 and 60 would give 122 here instead of 123, so the
        // screen has to round.
        QCOMPARE(static_cast<unsigned long>(fake.whatIfAsked.durationSec), seconds);
    }
}

// A value read from the settings goes into its field only as the field would take it
// typed (or chosen); any other value leaves the field as a first start shows it.
void WhatIfTest::settingsPassTheFieldsChecks() {
    // Holds copies of what the fields show, since the screen is gone with its fixture when open
    // returns.
    struct Shown {
        QString from, to, duration, country, plan;
        bool international = false, business = false;
    };
    auto open = [](const QList<std::pair<QString, QString>>& values) {
        AppFixture app{RealRating()};
        FixedClock clock(QDateTime(QDate(2028, 2, 29), QTime(0, 5)));
        // The values have to be in the settings before the frame and the screen exist, because the
        // screen takes them over when it is first shown.
        for (const auto& [key, value] : values)
            Settings::Get().WriteProfileString("WhatIf", key, value);
        app.Frame();
        app.SwitchTo(ID_SCREEN_WHAT_IF);
        auto* screen = app.Screen<CTarvexWhatIf>(ID_SCREEN_WHAT_IF);
        auto text = [screen](unsigned id) {
            return qobject_cast<QLineEdit*>(screen->Control(id))->text();
        };
        auto combo = [screen](unsigned id) {
            return qobject_cast<QComboBox*>(screen->Control(id))->currentText();
        };
        auto checked = [screen](unsigned id) {
            return qobject_cast<QRadioButton*>(screen->Control(id))->isChecked();
        };
        // Filled by position: the order must follow the members of Shown, five texts and then the
        // two radio choices.
        return Shown{text(CTarvexWhatIf::IDC_FROM),       text(CTarvexWhatIf::IDC_TO),
                     text(CTarvexWhatIf::IDC_DURATION),   combo(CTarvexWhatIf::IDC_COUNTRY),
                     combo(CTarvexWhatIf::IDC_PLAN),      checked(CTarvexWhatIf::IDC_INTERNATIONAL),
                     checked(CTarvexWhatIf::IDC_BUSINESS)};
    };
    // What a start without any settings shows. The bad values are measured against this instead of
    // against texts written here, so a new default does not break the rows.
    const Shown first = open({});
    // Each row spoils one setting. Some are numbers to a parser but not in the form or range of
    // the field: "1e3" would read as 1000, and "-1e309" is beyond the range of a double.
    const struct {
        const char* key;
        const char* value;
        QString Shown::*field;  // null: a radio choice, compared below
    } bad[] = {
        {"Call Duration", "-1e309", &Shown::duration},
        {"Call Duration", "1e3", &Shown::duration},
        {"Call Duration", "99999", &Shown::duration},
        {"Call Duration", "abc", &Shown::duration},
        {"Call Duration", "12345678", &Shown::duration},  // longer than the field takes
        {"From Number", "garbage", &Shown::from},
        {"From Number", "(201) 200 - XXXX and more", &Shown::from},
        {"To Number", "-1e309", &Shown::to},
        {"To Country", "Atlantis", &Shown::country},
        {"Carrier & Plan", "No Such Plan", &Shown::plan},
        {"Long Distance", "7", nullptr},
        {"Long Distance", "-1e309", nullptr},
        {"Residential", "2", nullptr},
    };
    for (const auto& row : bad) {
        const Shown shown = open({{row.key, row.value}});
        const QString where = QString("%1=%2").arg(row.key, row.value);
        // The pointer to member picks the field that the row is about; the rows of the radio
        // choices have none and skip this check.
        if (row.field)
            QVERIFY2(shown.*row.field == first.*row.field,
                     qPrintable(where + " shows " + shown.*row.field));
        // Checked for every row, so a bad text or number must not change the radio choices either.
        QVERIFY2(shown.international == first.international && shown.business == first.business,
                 qPrintable(where));
    }
    // Values that the fields take are kept.
    const Shown kept = open({{"Call Duration", "12"}, {"From Number", "(201) 200 - XXXX"}});
    // Without these two checks a screen that ignored its settings altogether would pass the loop
    // above.
    QCOMPARE(kept.duration, QString("12"));
    QCOMPARE(kept.from, QString("(201) 200 - XXXX"));
}

// Supplies main with the application object that widgets need. The moc file has to be included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(WhatIfTest)
#include "whatif_test.moc"
