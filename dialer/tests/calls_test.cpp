// Every call the dialer places is recorded, priced and named by the carrier that carried
// it: the roads where a box, a typed dial-around code, a lost modem or a close stood in
// the way. The window runs offscreen on the scripted pseudo-terminal modem.
#include <orbly/callimport.h>
#include <orbly/rating.h>
#include <orblyfakes/fakerating.h>
#include <pomelor/results.h>
#include <pomelor/service.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>

#include "app/calderinapp.h"
#include "app/calderindlg.h"
#include "app/dialerrating.h"
#include "calderinrules/callrules.h"
#include "calderinrules/numberrules.h"
#include "dialertestsupport.h"
#include "tarvexshared/settings.h"
#include "telephony/dialertapihandler.h"
#include "telephony/terminationhangup.h"
#include "widgets/calltimerdisplay.h"
#include "widgets/dialerwidget.h"
#include "widgets/phonedisplay.h"
#include "widgets/quickdialbutton.h"
#include "widgets/roundbutton.h"
#include "widgets/textdisplay.h"

using namespace calderin;

namespace {

constexpr int kLong = 10000;  // ms: what a condition may take on a busy machine

CTarvexCallDetailHandler RecordedCalls() {
    CTarvexCallDetailHandler calls;
    CTarvexImport().ImportCalderinCalls(calls, nullptr);
    return calls;
}

// The number is put on the display as typed, then Enter dials it.
void Dial(CCalderinDlg& window, const QString& digits) {
    window.PhoneDisplay()->SetNumber(digits);
    QTest::keyClick(&window, Qt::Key_Return);
}

bool Connected(const CCalderinDlg& window) {
    return window.PhoneDisplay()->LineStatus() == 3;
}

// Boxes as the window shows them: while one is open, `whileOpen` runs (the test plays
// what happens meanwhile, serving the events as an open box does); then the script
// answers it.
class OpenBoxes : public tarvex::ModalBoxes {
public:
    explicit OpenBoxes(tarvex::ScriptedBoxes& script) : m_script(script) { Install(this); }
    ~OpenBoxes() override { Install(&m_script); }
    int Message(QWidget* parent, const QString& text, const QString& title,
                unsigned type) override {
        shown << title + ": " + text;
        if (!real.isEmpty() && text.startsWith(real)) {
            // Shown as the program shows it, and open until something closes it.
            if (whileOpen)
                QTimer::singleShot(0, [this, text] { std::exchange(whileOpen, {})(text); });
            return tarvex::RealModalBoxes().Message(parent, text, title, type);
        }
        if (whileOpen) std::exchange(whileOpen, {})(text);
        return m_script.Message(parent, text, title, type);
    }
    unsigned Custom(QWidget* parent, tarvex::CustomBox& box) override {
        return m_script.Custom(parent, box);
    }
    int Dialog(QDialog& dialog, const QString& name) override {
        return m_script.Dialog(dialog, name);
    }
    std::function<void(const QString& text)> whileOpen;  // once
    QStringList shown;
    QString real;  // boxes whose text starts so are real ones

private:
    tarvex::ScriptedBoxes& m_script;
};

// The call under a carrier's default rates as a user of `plan` pays it, for the test's
// own sums.
double DialAroundCost(const QString& userPlan, const QString& plan, const QDateTime& at,
                      unsigned seconds, const QString& to) {
    CTarvexCdr cdr;
    if (cdr.SetInfo(seconds, 'R', userPlan.toStdString(), ToCTime(RatingTimeFor(at)), "2012001234",
                    to.toStdString(), 1) != 0)
        return -1;
    double cost = -1;
    return CRatingService::Get().RateDialAround(cdr, plan, &cost) == 0 ? cost : -1;
}

// Costs with fractions of a cent: the pre-dial answer and every running price.
class FractionRating : public FakeRatingService {
public:
    FractionRating() { Install(this); }
    ~FractionRating() override { Install(nullptr); }
    int RatePreDial(const CTarvexCdr&, CMonResult& result) override {
        result.SetUserRate(user);
        result.SetBest10xxxRate(best);
        result.SetBest10xxxPlan("Sprint");
        result.SetReal10xxxNum("101033313125551212", 0);
        return 0;
    }
    int RateCall(const CTarvexCdr&, double* cost) override {
        *cost = user;
        return 0;
    }
    int RateDialAround(const CTarvexCdr&, const QString&, double* cost) override {
        *cost = best;
        return 0;
    }
    double user = 0, best = 0;
};

}  // namespace

class CallsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SetApplicationNames();
        InitResources();
    }

    // A toll-free number cannot be priced: its "Error" box opens after the first tick and
    // stays open while the call goes on 19 s and ends (the far end hangs up, or the
    // dialer is told to end). The timer kept counting behind the box, and the call is
    // recorded, 19 s, before anything else.
    void callEndsWhileTheRateErrorBoxIsOpen_data() {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("NO CARRIER") << false;
        QTest::newRow("termination signal") << true;
    }
    void callEndsWhileTheRateErrorBoxIsOpen() {
        QFETCH(bool, bySignal);
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/Prefix", "9,");
        world.SetUser("Settings/BestRateOn", 0);
        auto window = world.MakeWindow();
        TerminationHangUp guard(window->Handler(), [&window](int) { window->Exit(); });
        OpenBoxes boxes(world.boxes);
        QString shownWhileOpen, recordedWhileOpen;
        boxes.whileOpen = [&](const QString&) {
            // The timer ticks on while the box is open.
            world.clock.AdvanceSeconds(19);
            QVERIFY(QTest::qWaitFor([&] { return window->CallTimer()->ShownTime() == "00:00:19"; },
                                    kLong));
            if (bySignal)
                ::raise(SIGTERM);
            else
                world.modem.SendRaw("\r\nNO CARRIER\r\n");
            QVERIFY(QTest::qWaitFor([&] { return !window->InCall(); }, kLong));
            shownWhileOpen = window->CallTimer()->ShownTime();
            recordedWhileOpen = QString::number(RecordedCalls().GetSize());
        };
        world.boxes.Expect("Error", tarvex::IDOK);
        Dial(*window, LettersToKeypadDigits("1800FLOWERS"));
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        QCOMPARE(world.modem.CommandsStartingWith("ATD"), QStringList{"ATDT9,18003569377;"});
        QVERIFY(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, kLong));
        QVERIFY2(boxes.shown.first().startsWith("Error: "), qPrintable(boxes.shown.join('|')));
        QCOMPARE(recordedWhileOpen, QString("1"));  // recorded while the box was still open
        QCOMPARE(shownWhileOpen, QString("00:00:19"));
        QCOMPARE(world.modem.Commands().last(), QString("ATH0"));
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        QCOMPARE(calls[0].GetDurationSec(), 19u);
        QCOMPARE(calls[0].GetTnTo(), QString("8003569377"));
        QCOMPARE(calls[0].GetAmount(), 0.0);  // it could not be priced
        QCOMPARE(calls[0].GetUserPlan(), QString("AT&T Basic"));
        QCOMPARE(window->CallTimer()->Caption(), QString("Last call"));
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    // The modem answers the hang-up late (0.3 s, 3.5 s, within the 5 s it is allowed). The
    // call was recorded, with its length at the press, before the modem was asked; while it
    // hangs up the window says so with the dial key's own face, and a second press (Enter,
    // or a quick dial) dials nothing. Then the line is free again.
    void secondPressWhileTheModemHangsUp_data() {
        QTest::addColumn<int>("answerMs");
        QTest::addColumn<bool>("quickDial");
        QTest::newRow("0.3 s, Enter") << 300 << false;
        QTest::newRow("0.3 s, quick dial") << 300 << true;
        QTest::newRow("3.5 s, Enter") << 3500 << false;
    }
    void secondPressWhileTheModemHangsUp() {
        QFETCH(int, answerMs);
        QFETCH(bool, quickDial);
        DialerTestWorld world;
        world.timings.hangUpMs = 5000;
        world.timings.idleWaitMs = 10000;
        world.WriteReadyProfile();
        world.SetUser("Settings/BestRateOn", 0);
        world.SetUser("QuickDial0/Title", "Office");
        world.SetUser("QuickDial0/PhoneNumber", "3125551212");
        world.modem.SetReply("ATH0", {"OK"}, answerMs);
        auto window = world.MakeWindow();
        Dial(*window, "13125551212");
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        world.clock.AdvanceSeconds(42);
        QString statusMeanwhile;
        bool hangUpFaceMeanwhile = true;
        int recordedMeanwhile = -1;
        world.modem.onCommand = [&](const QString& command) {
            if (command != "ATH0") return;
            statusMeanwhile = window->PhoneDisplay()->LineStatusText();
            hangUpFaceMeanwhile = !window->DialKey()->IsReady();
            recordedMeanwhile = RecordedCalls().GetSize();
            world.clock.AdvanceSeconds(5);  // the wait is no part of the call
            if (quickDial)
                QTest::mouseClick(window->QuickDial(0), Qt::LeftButton);
            else
                QTest::keyClick(window.get(), Qt::Key_Return);
        };
        QTest::keyClick(window.get(), Qt::Key_Return);  // hang up
        QVERIFY(QTest::qWaitFor([&] { return window->PhoneDisplay()->LineStatusText() == "Ready"; },
                                kLong));
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        QCOMPARE(calls[0].GetDurationSec(), 42u);
        QCOMPARE(calls[0].GetAmount(), window->YourCost()->GetValue());
        QCOMPARE(recordedMeanwhile, 1);
        QCOMPARE(statusMeanwhile, QString("Hanging up"));
        QVERIFY(!hangUpFaceMeanwhile);
        QVERIFY(world.modem.AnsweredAt("ATH0") >= 0);  // the modem's answer came
        QCOMPARE(world.modem.CommandsStartingWith("ATD").size(), 1);
        QVERIFY(!window->InCall());
        QVERIFY2(world.boxes.History().isEmpty(), qPrintable(world.boxes.Report()));
        // The line is free: the next press dials.
        world.modem.onCommand = {};
        Dial(*window, "13125551212");
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        QCOMPARE(world.modem.CommandsStartingWith("ATD").size(), 2);
    }

    // A termination signal during a call, with a modem that takes 3.5 s to hang up: the
    // call is recorded first, ending at the signal, then hung up.
    void terminationSignalWithASlowModem() {
        DialerTestWorld world;
        world.timings.hangUpMs = 5000;
        world.timings.idleWaitMs = 10000;
        world.WriteReadyProfile();
        world.SetUser("Settings/BestRateOn", 0);
        world.modem.SetReply("ATH0", {"OK"}, 3500);
        auto window = world.MakeWindow();
        TerminationHangUp guard(window->Handler(), [&window](int) { window->Exit(); });
        Dial(*window, "13125551212");
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        world.clock.AdvanceSeconds(75);
        int recordedAtHangUp = -1;
        world.modem.onCommand = [&](const QString& command) {
            if (command != "ATH0") return;
            recordedAtHangUp = RecordedCalls().GetSize();
            world.clock.AdvanceSeconds(4);
        };
        ::raise(SIGTERM);
        QVERIFY(QTest::qWaitFor([&] { return window->IsClosing(); }, kLong));
        QCOMPARE(recordedAtHangUp, 1);
        QVERIFY(world.modem.AnsweredAt("ATH0") >= 0);  // Exit came after the modem's answer
        QCOMPARE(world.modem.CommandsStartingWith("ATH0").size(), 1);
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        QCOMPARE(calls[0].GetDurationSec(), 75u);
    }

    // A call ends between two ticks: its length is its start to its end, and the amount
    // recorded is the one the panel shows for that length.
    void callLengthIsStartToEnd() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/BestRateOn", 0);
        auto window = world.MakeWindow();
        Dial(*window, "13125551212");
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        world.clock.AdvanceSeconds(61);  // no tick sees the 61st second
        world.modem.SendRaw("\r\nNO CARRIER\r\n");
        QVERIFY(QTest::qWaitFor([&] { return !window->InCall(); }, kLong));
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        QCOMPARE(calls[0].GetDurationSec(), 61u);
        QCOMPARE(window->CallTimer()->ShownTime(), QString("00:01:01"));
        QCOMPARE(calls[0].GetAmount(), window->YourCost()->GetValue());
        QVERIFY(calls[0].GetAmount() > 0);
    }

    // A typed dial-around code is priced as the carrier charges this user: an AT&T Basic
    // user calling through 10-10-222 (MCI) on a Sunday night pays MCI's 0.13 a minute plus
    // its 1.30 surcharge for a user of another carrier, 0.13 x 2 + 1.30 = $1.56 for 64 s;
    // an MCI user pays no surcharge. Best Rate compares on that price and may dial another
    // code; the screen and the record name what was dialled, at the cost shown for it.
    void typedDialAroundCode_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<bool>("bestRateOn");
        QTest::addColumn<QString>("yourCost");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("AT&T user, Best Rate off") << "AT&T Basic" << false << "$1.56" << false;
        QTest::newRow("AT&T user, Best Rate on") << "AT&T Basic" << true << "$1.56" << true;
        QTest::newRow("MCI user, Best Rate off") << "MCI Basic" << false << "$0.26" << false;
    }
    void typedDialAroundCode() {
        QFETCH(QString, plan);
        QFETCH(bool, bestRateOn);
        QFETCH(QString, yourCost);
        QFETCH(bool, rewritten);
        const QString typed = DialableNumber("10-10-222 1 415 555 1212");
        QCOMPARE(typed, QString("101022214155551212"));
        DialerTestWorld world;
        world.WriteReadyProfile(plan);
        world.SetUser("Settings/Prefix", "9,");
        world.SetUser("Settings/BestRateOn", int(bestRateOn));
        world.SetUser("Settings/MinSaving", 1);
        const QDateTime sundayNight(QDate(1998, 3, 1), QTime(23, 0));
        world.clock.Set(sundayNight);
        auto window = world.MakeWindow();
        Dial(*window, typed);
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        const QString dialled = world.modem.CommandsStartingWith("ATD").value(0);
        QCOMPARE(window->YourPlanLine()->GetText(), QString("MCI"));
        world.clock.AdvanceSeconds(64);
        window->CallTimer()->Tick();
        QCOMPARE(window->YourCost()->GetText(), yourCost);
        const QString bestPlan = window->BestPlanLine()->GetText();
        QTest::keyClick(window.get(), Qt::Key_Return);  // hang up
        QVERIFY(QTest::qWaitFor([&] { return !window->InCall(); }, kLong));
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        QCOMPARE(calls[0].GetDurationSec(), 64u);
        QCOMPARE(calls[0].GetTnTo(), QString("4155551212"));
        if (!rewritten) {
            QCOMPARE(dialled, "ATDT9," + typed + ";");
            QCOMPARE(calls[0].GetUserPlan(), QString("MCI"));
            QCOMPARE(calls[0].GetAmount(), yourCost.mid(1).toDouble());
            return;
        }
        // Dialled through the best plan's code: the best line names that plan, its cost is
        // the carrier's price for this user, and the record takes both.
        QVERIFY2(dialled.startsWith("ATDT9,1010") && !dialled.startsWith("ATDT9,1010222"),
                 qPrintable(dialled));
        QCOMPARE(dialled, "ATDT9," + window->PhoneDisplay()->GetShownNumber() + ";");
        QVERIFY(bestPlan != "MCI" && bestPlan != "Your plan is the best");
        const double best = DialAroundCost(plan, bestPlan, sundayNight, 64, typed);
        QVERIFY(best > 0 && best < 1.56);
        QCOMPARE(window->BestCost()->GetText(), CMoneyDisplay::Format(best));
        QCOMPARE(window->Savings()->GetText(), SavingPanelText(1.56, best));
        QCOMPARE(calls[0].GetUserPlan(), bestPlan);
        QCOMPARE(calls[0].GetAmount(), window->BestCost()->GetValue());
    }

    // The savings panel is the difference of the two amounts shown: $3.65 and $3.00 save
    // $0.65 (not the $0.64 of 3.646 - 3.004), $0.13 and $0.13 save nothing.
    void savingsAreTheDifferenceShown_data() {
        QTest::addColumn<double>("user");
        QTest::addColumn<double>("best");
        QTest::addColumn<QString>("texts");
        QTest::newRow("0.642 apart") << 3.646 << 3.004 << "$3.65 $3.00 $0.65";
        QTest::newRow("0.009 apart") << 0.134 << 0.125 << "$0.13 $0.13 $0.00";
        QTest::newRow("exact half cents") << 9.125 << 0.375 << "$9.13 $0.38 $8.75";
    }
    void savingsAreTheDifferenceShown() {
        QFETCH(double, user);
        QFETCH(double, best);
        QFETCH(QString, texts);
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/SimulationOn", 1);
        world.SetUser("Settings/BestRateOn", 0);
        FractionRating rating;
        rating.user = user;
        rating.best = best;
        auto window = world.MakeWindow();
        Dial(*window, "13125551212");
        QVERIFY(window->InCall());
        world.clock.AdvanceSeconds(5);
        window->CallTimer()->Tick();
        QCOMPARE(QStringList({window->YourCost()->GetText(), window->BestCost()->GetText(),
                              window->Savings()->GetText()})
                     .join(' '),
                 texts);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(RecordedCalls()[0].GetAmount(), texts.section(' ', 0, 0).mid(1).toDouble());
    }

    // The modem is unplugged mid-call (its device goes): the call ends and is recorded,
    // the status says "Not ready" while the device is missing, and one box says that the
    // modem was disconnected and what to do, also for a dial tried meanwhile. Once it is
    // plugged in again (the same device name) the status is "Ready" and the next dial works.
    void modemUnpluggedAndBack() {
        QTemporaryDir links;
        const QString device = links.filePath("modem");  // as /dev/serial/by-id/... names it
        DialerTestWorld world;
        QFile::remove(device);
        QVERIFY(QFile::link(world.modem.Path(), device));
        world.WriteReadyProfile();
        world.SetUser("Settings/DeviceName", device);
        world.SetUser("Settings/BestRateOn", 0);
        world.device = device;
        auto window = world.MakeWindow();
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Ready"));
        OpenBoxes boxes(world.boxes);
        QString statusAtTheBox;
        boxes.whileOpen = [&](const QString&) {
            statusAtTheBox =
                window->InCall() ? "in call" : window->PhoneDisplay()->LineStatusText();
        };
        world.boxes.Always("The modem has been disconnected.", tarvex::IDOK);
        Dial(*window, "13125551212");
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        world.clock.AdvanceSeconds(7);
        window->CallTimer()->Tick();
        QVERIFY(QFile::remove(device));
        world.modem.Vanish();
        QVERIFY(
            QTest::qWaitFor([&] { return !window->InCall() && !boxes.shown.isEmpty(); }, kLong));
        QCOMPARE(statusAtTheBox, QString("Not ready"));
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Not ready"));
        QCOMPARE(RecordedCalls().GetSize(), 1);
        QCOMPARE(RecordedCalls()[0].GetDurationSec(), 7u);
        // A dial while it is missing says the same.
        Dial(*window, "13125551212");
        QVERIFY(QTest::qWaitFor([&] { return boxes.shown.size() == 2; }, kLong));
        QVERIFY(!window->InCall());
        const QString gone =
            "Warning: The modem has been disconnected.\nConnect it again, then dial again; or "
            "choose another modem on the Modem page of Setup.";
        QCOMPARE(boxes.shown, (QStringList{gone, "Unable to Use Line" + gone.mid(7)}));
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Not ready"));

        // Plugged in again.
        ScriptedModem again;
        QVERIFY(QFile::link(again.Path(), device));
        QVERIFY(QTest::qWaitFor([&] { return window->PhoneDisplay()->LineStatusText() == "Ready"; },
                                kLong));
        Dial(*window, "13125551212");
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        QCOMPARE(again.CommandsStartingWith("ATD"), QStringList{"ATDT13125551212;"});
        world.clock.AdvanceSeconds(4);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !window->InCall(); }, kLong));
        QCOMPARE(RecordedCalls().GetSize(), 2);
        QCOMPARE(RecordedCalls()[1].GetDurationSec(), 4u);
        QCOMPARE(boxes.shown.size(), 2);
        QVERIFY2(world.boxes.Unexpected().isEmpty(), qPrintable(world.boxes.Report()));
    }

    // The dialer starts before the modem is there: "Not ready"; the modem is plugged in
    // (its device appears): "Ready", and the next dial goes out on it.
    void modemPluggedInAfterTheStart() {
        QTemporaryDir links;
        const QString device = links.filePath("modem");
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/DeviceName", device);
        world.SetUser("Settings/BestRateOn", 0);
        world.device = device;
        world.boxes.Expect("No available modem found.", tarvex::IDOK);  // said once, at the start
        auto window = world.MakeWindow();
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Not ready"));
        QVERIFY(!window->IsReadyFlag());
        QVERIFY(QFile::link(world.modem.Path(), device));
        QVERIFY(QTest::qWaitFor([&] { return window->PhoneDisplay()->LineStatusText() == "Ready"; },
                                kLong));
        QVERIFY(window->IsReadyFlag());
        Dial(*window, "13125551212");
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        QCOMPARE(world.modem.CommandsStartingWith("ATD"), QStringList{"ATDT13125551212;"});
        world.clock.AdvanceSeconds(9);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !window->InCall(); }, kLong));
        QCOMPARE(RecordedCalls().GetSize(), 1);
        QCOMPARE(RecordedCalls()[0].GetDurationSec(), 9u);
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
        QCOMPARE(world.boxes.History().size(), 1);
    }

    // The modem is found while the start's box "No available modem found..." is still open
    // over the window: the box closes by itself, and the status says "Ready". Found before
    // the box could open (the Modem page looked), there is no box at all.
    void lateModemClosesTheStartsBox() {
        for (const bool whileOpen : {true, false}) {
            QTemporaryDir links;
            const QString device = links.filePath("modem");
            DialerTestWorld world;
            world.WriteReadyProfile();
            world.SetUser("Settings/DeviceName", device);
            world.device = device;
            // The start's box is a real one here: only the dialer can close it.
            OpenBoxes boxes(world.boxes);
            boxes.real = "No available modem found.";
            bool rescued = false;
            QTimer rescue;  // a box nobody closes would hold the test for ever
            rescue.setSingleShot(true);
            QObject::connect(&rescue, &QTimer::timeout, [&] {
                rescued = true;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->inherits("QMessageBox") && w->isVisible()) w->close();
            });
            if (whileOpen)
                boxes.whileOpen = [&](const QString&) {
                    QVERIFY(QFile::link(world.modem.Path(), device));
                };
            rescue.start(15000);
            auto window = world.MakeWindow();
            window->show();
            if (!whileOpen) {
                QVERIFY(QFile::link(world.modem.Path(), device));
                window->Handler()->LookForLines();  // as the Modem page does
            }
            QVERIFY(QTest::qWaitFor(
                [&] { return window->PhoneDisplay()->LineStatusText() == "Ready"; }, kLong));
            QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);  // the start
            QVERIFY(!rescued);
            QCOMPARE(boxes.shown.size(), whileOpen ? 1 : 0);
            QVERIFY(window->IsReadyFlag());
            QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
        }
    }

    // Enter again before the dial command has gone out (the modem is still being set up)
    // cancels the dial: no box says that it failed, nothing is dialled or recorded, and the
    // next Enter dials.
    void enterAgainBeforeTheDialCancels() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/BestRateOn", 0);
        world.modem.SetReply("ATZ", {"OK"}, 200);
        auto window = world.MakeWindow();
        // A third press, while the cancelled dial still winds up, is refused (a beep).
        world.modem.onCommand = [&](const QString& command) {
            if (command == "ATZ" && world.modem.CommandsStartingWith("ATZ").size() == 1)
                QTimer::singleShot(0, window.get(), [&] {
                    QTest::keyClick(window.get(), Qt::Key_Return);
                    QTest::keyClick(window.get(), Qt::Key_Return);
                });
        };
        Dial(*window, "13125551212");
        QVERIFY(QTest::qWaitFor([&] { return !window->InCall() && window->DialKey()->IsReady(); },
                                kLong));
        QCOMPARE(world.modem.Commands(), QStringList{"ATZ"});
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Ready"));
        QVERIFY2(world.boxes.History().isEmpty(), qPrintable(world.boxes.Report()));
        QCOMPARE(RecordedCalls().GetSize(), 0);

        world.modem.onCommand = nullptr;
        QTest::keyClick(window.get(), Qt::Key_Return);  // the number shown, dialled again
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        QCOMPARE(world.modem.CommandsStartingWith("ATD"), QStringList{"ATDT13125551212;"});
        world.clock.AdvanceSeconds(3);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !window->InCall(); }, kLong));
        QCOMPARE(RecordedCalls().GetSize(), 1);
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    // What the line cannot dial as meant is never dialled, on the modem or simulated: a
    // number with nothing after its access code (it would be recorded with no number), and
    // a prefix written by hand into the profile with what no line dials. A box says why.
    void whatTheLineCannotDialIsNotDialled() {
        const struct {
            const char* name;
            const char* number;
            const char* prefix;
            bool simulated;
            const char* box;
        } cases[] = {
            {"lone 1", "1", "", false, "\"1\" is no whole telephone number"},
            {"lone 1 simulated", "1", "", true, "\"1\" is no whole telephone number"},
            {"code alone", "1010288", "9,", false, "\"1010288\" is no whole telephone number"},
            {"modem command in the prefix", "13125551212", "*70,9;ATH0 Z$", false,
             "\";\" cannot be dialled for an outside line."},
        };
        for (const auto& c : cases) {
            DialerTestWorld world;
            world.WriteReadyProfile();
            world.SetUser("Settings/BestRateOn", 0);
            world.SetUser("Settings/Prefix", QString::fromLatin1(c.prefix));
            world.SetUser("Settings/SimulationOn", c.simulated ? 1 : 0);
            world.boxes.Expect(QString::fromUtf8(c.box), tarvex::IDOK);
            auto window = world.MakeWindow();
            Dial(*window, QString::fromLatin1(c.number));
            QVERIFY2(world.boxes.Done(), qPrintable(QString(c.name) + ": " + world.boxes.Report()));
            QVERIFY2(!window->InCall(), c.name);
            QVERIFY2(window->DialKey()->IsReady(), c.name);  // the dial face
            QCOMPARE(window->PhoneDisplay()->GetNumber(), QString::fromLatin1(c.number));
            QVERIFY2(world.modem.Commands().isEmpty(), c.name);
            QCOMPARE(RecordedCalls().GetSize(), 0);
        }
    }

    // A profile line written by hand with its comma, "Prefix=9,", is the prefix as written:
    // the outside line and its pause go out before the number.
    void handWrittenPrefix() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/BestRateOn", 0);
        QFile profile(world.settings.Folder() + "/user/Halvorix/Calderin!.conf");
        QVERIFY(profile.open(QIODevice::ReadOnly));
        QByteArray text = profile.readAll();
        profile.close();
        QVERIFY(text.contains("[Settings]\n"));
        text.replace("[Settings]\n", "[Settings]\nPrefix=9,\n");
        QVERIFY(profile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        profile.write(text);
        profile.close();
        auto window = world.MakeWindow();
        QCOMPARE(window->Settings().Prefix, QString("9,"));
        Dial(*window, "13125551212");
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        QCOMPARE(world.modem.CommandsStartingWith("ATD"), QStringList{"ATDT9,13125551212;"});
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !window->InCall(); }, kLong));
    }

    // The box that says a call could not be recorded opens once the window no longer shows
    // the call.
    void notRecordedBoxAfterTheCall() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/BestRateOn", 0);
        QVERIFY(world.WriteCallFile("not a call file\n"));
        auto window = world.MakeWindow();
        OpenBoxes boxes(world.boxes);
        QString statusAtTheBox;
        boxes.whileOpen = [&](const QString&) {
            statusAtTheBox = window->PhoneDisplay()->LineStatusText();
        };
        world.boxes.Expect("could not be recorded", tarvex::IDOK);
        Dial(*window, "13125551212");
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        world.clock.AdvanceSeconds(3);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, kLong));
        QCOMPARE(statusAtTheBox, QString("Ready"));
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    // A double click on a quick-dial button dials once: its second click is ignored, as on
    // the dial key, and no "Line in use" box speaks of the call it placed.
    void quickDialDoubleClickDialsOnce() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/BestRateOn", 0);
        world.SetUser("QuickDial0/Title", "Office");
        world.SetUser("QuickDial0/PhoneNumber", "3125551212");
        auto window = world.MakeWindow();
        CQuickDialButton* button = window->QuickDial(0);
        const QPointF at = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(at);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, global, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(button, &event);
        }
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        QCOMPARE(world.modem.CommandsStartingWith("ATD"), QStringList{"ATDT3125551212;"});
        QVERIFY2(world.boxes.History().isEmpty(), qPrintable(world.boxes.Report()));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !window->InCall(); }, kLong));
        // A single click afterwards dials again.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return Connected(*window); }, kLong));
        QCOMPARE(world.modem.CommandsStartingWith("ATD").size(), 2);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !window->InCall(); }, kLong));
    }

    // A title of a megabyte kept in the profile is cut to what a button can show as it is
    // read; the button paints it shortened; the editor takes no more than that either.
    void longQuickDialTitle() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        const QString huge(1024 * 1024, QLatin1Char('W'));
        world.SetUser("QuickDial0/Title", huge);
        world.SetUser("QuickDial0/PhoneNumber", "3125551212");
        auto window = world.MakeWindow();
        CQuickDialButton* button = window->QuickDial(0);
        QCOMPARE(button->Slot().title, huge.left(kQuickDialTitleMax));
        QVERIFY(button->ShownCaption().endsWith("..."));
        QVERIFY(button->ShownCaption().size() < kQuickDialTitleMax);
        QVERIFY(!window->grab().isNull());  // painted with the cut title
        // A title with a character of two halves is never cut between them.
        const QString pairs = QString(kQuickDialTitleMax - 1, QLatin1Char('a')) +
                              QString::fromUcs4(U"\U0001F4DE\U0001F4DE");
        QCOMPARE(QuickDialTitle(pairs), pairs.left(kQuickDialTitleMax - 1));
        // Shortening a long text takes a few measures, and keeps the start that fits.
        bool fits = true;
        const QString shown = FitTextToWidth(DialerFont(), huge, 100, &fits);
        QVERIFY(!fits);
        QVERIFY(shown.endsWith("..."));
        QVERIFY(QFontMetrics(DialerFont()).horizontalAdvance(shown) <= 100);
        QVERIFY(QFontMetrics(DialerFont()).horizontalAdvance(shown.chopped(3) + "W...") > 100);
        // The editor's Name field.
        CQuickDialDlg editor;
        editor.SetSlot(button->Slot());
        QCOMPARE(editor.NameEdit()->maxLength(), kQuickDialTitleMax);
        editor.NameEdit()->setText(huge);
        QCOMPARE(editor.NameEdit()->text().size(), kQuickDialTitleMax);
    }

    // The settings folder cannot take the file when the window closes (a file stands in
    // its place): the dialer says the change could not be kept, not that it stays in
    // effect until the dialer ends.
    void settingsThatCannotBeKeptAtClose() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        const QString folder = world.settings.Folder() + "/user/Halvorix";
        OpenBoxes boxes(world.boxes);
        world.boxes.Expect("could not save your settings", tarvex::IDOK);
        CCalderinDlg* shown = nullptr;
        // Once the window is up.
        QTimer up;
        up.setInterval(20);
        connect(&up, &QTimer::timeout, this, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialer = qobject_cast<CCalderinDlg*>(top); dialer && dialer->isVisible())
                    shown = dialer;
            if (!shown) return;
            up.stop();
            QVERIFY(QDir(folder).removeRecursively());
            QFile inTheWay(folder);
            QVERIFY(inTheWay.open(QIODevice::WriteOnly));
            inTheWay.close();
            shown->OnCommand(ID_SHOWTIPS);  // a change that only the close saves
            shown->close();
        });
        up.start();
        RunCalderin(*qApp);
        QVERIFY(shown);
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY2(boxes.shown[0].contains("What you changed could not be kept: the next start "
                                         "will not have it."),
                 qPrintable(boxes.shown[0]));
        QVERIFY(!boxes.shown[0].contains("stays in effect"));
        QFile::remove(folder);
    }
};

QTEST_MAIN(CallsTest)
#include "calls_test.moc"
