// The dialer's window, controls and dialogs, headless: a journey through a real
// call on the scripted modem, simulated calls, tables of the window's rules,
// and snapshots of the window and its dialogs.
#include <fcntl.h>
#include <orbly/callimport.h>
#include <orbly/rating.h>
#include <orblyfakes/fakerating.h>
#include <pomelor/service.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <csignal>

#include "app/aboutdlg.h"
#include "app/browser.h"
#include "app/calderinapp.h"
#include "app/calderindlg.h"
#include "app/callslogdlg.h"
#include "app/dialerrating.h"
#include "app/setupsheet.h"
#include "dialertestsupport.h"
#include "tarvexfakes/processsignals.h"
#include "tarvexshared/masks.h"
#include "tarvexshared/singleinstance.h"
#include "tarvexshared/splashwindow.h"
#include "tarvextesting/snapshot.h"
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

const QString kDialled = QStringLiteral("2125551234");  // New York, from Jersey City
const QString kLondon = QStringLiteral("011441712345678");
const QString kChicago = QStringLiteral("3125551212");

// The costs the rating service gives for a call of the test's day and time.
double ServiceCost(const std::string& plan, unsigned seconds, const std::string& to) {
    CTarvexCdr cdr;
    if (cdr.SetInfo(seconds, 'R', plan, ToCTime(TestNow()), "2012001234", to, 1) != 0) return -1;
    double cost = -1;
    return CTarvexSh::GetSh().GetRate(cdr, &cost) == 0 ? cost : -1;
}

CMonResult PreDial(const std::string& plan, unsigned seconds) {
    CTarvexCdr cdr;
    cdr.SetInfo(seconds, 'R', plan, ToCTime(TestNow()), "2012001234", kDialled.toStdString(), 1);
    CMonResult result;
    CTarvexSh::GetSh().GetRate(cdr, result);
    return result;
}

bool WaitFor(const std::function<bool()>& condition, int ms = 10000) {
    return QTest::qWaitFor(condition, ms);
}

// Waits until every key of the window is up again: a key typed shows pressed for a
// moment (its brief press) and counts when that ends.
[[nodiscard]] bool KeysUp(QWidget* window) {
    return WaitFor([window] {
        const QList<CRoundButton*> keys = window->findChildren<CRoundButton*>();
        return std::none_of(keys.begin(), keys.end(),
                            [](const CRoundButton* key) { return key->ShowsPressed(); });
    });
}

// Types keys as a person does, a little apart, and waits until the last one counted.
[[nodiscard]] bool Type(QWidget* window, const QString& keys) {
    for (const QChar c : keys) {
        QTest::keyClick(window, c.toLatin1());
        QTest::qWait(20);
    }
    return KeysUp(window);
}

// Runs what the window queued for itself (its start: the boxes and the setup sheet it
// has to show) without waiting for anything else.
void RunQueued(QObject* window) {
    QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
}

CTarvexCallDetailHandler RecordedCalls() {
    CTarvexCallDetailHandler calls;
    CTarvexImport().ImportCalderinCalls(calls, nullptr);
    return calls;
}

// Exact costs for the rewrite rule: the pre-dial answer is given, a running call
// costs the pre-dial amounts.
class FixedRating : public FakeRatingService {
public:
    FixedRating() { Install(this); }
    ~FixedRating() override { Install(nullptr); }
    int RatePreDial(const CTarvexCdr&, CMonResult& result) override {
        result.SetUserRate(user);
        result.SetBest10xxxRate(best);
        result.SetBest10xxxPlan("Sprint");
        result.SetReal10xxxNum("10103331" + kDialled.toStdString(), 0);
        return 0;
    }
    int RateCall(const CTarvexCdr&, double* cost) override {
        *cost = user;
        return 0;
    }
    double user = 0, best = 0;
};

// The program started on its own: offscreen, its home, profile, data and runtime
// folders in home, the scripted modem as its only line.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir& home, const ScriptedModem& modem) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    env.insert("CALDERIN_MODEMS", modem.Path());
    QDir().mkpath(home.filePath("run"));
    QFile::setPermissions(home.filePath("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return env;
}

// Notes each box or dialog as it comes (what watch says of that moment), then
// lets the world's script answer it.
class WatchedBoxes : public tarvex::ModalBoxes {
public:
    WatchedBoxes(tarvex::ScriptedBoxes& script, std::function<void(const QString&)> watch)
        : m_script(script), m_watch(std::move(watch)) {
        Install(this);
    }
    ~WatchedBoxes() override { Install(&m_script); }
    int Message(QWidget* parent, const QString& text, const QString& title,
                unsigned type) override {
        m_watch(text);
        return m_script.Message(parent, text, title, type);
    }
    unsigned Custom(QWidget* parent, tarvex::CustomBox& box) override {
        m_watch(box.text);
        return m_script.Custom(parent, box);
    }
    int Dialog(QDialog& dialog, const QString& name) override {
        m_watch(name);
        return m_script.Dialog(dialog, name);
    }

private:
    tarvex::ScriptedBoxes& m_script;
    std::function<void(const QString&)> m_watch;
};

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SetApplicationNames();
        InitResources();
        // The phone mask names places as the program's start-up makes it do.
        tarvex::CTarvexMasks::SetPlaceLookup(ServicePlaceLookup());
        QString why;
        QVERIFY2(tarvex::pinSnapshotLook(&why), qPrintable(why));
    }
    void cleanup() { ResetToneFailureForTests(); }

    void journeyRealCall_data() {
        QTest::addColumn<bool>("rewrite");
        QTest::newRow("saving reaches MinSaving") << true;
        QTest::newRow("saving below MinSaving") << false;
    }
    void journeyRealCall() {
        QFETCH(bool, rewrite);
        const std::string plan = "AT&T Basic";
        const CMonResult expected = PreDial(plan, 3 * 60);
        std::string bestPlan, dialAround;
        QCOMPARE(expected.GetBest10xxxPlan(bestPlan), 0);
        QCOMPARE(expected.GetReal10xxxNum(dialAround), 0);
        const long long saving =
            std::llround((expected.GetUserRate() - expected.GetBest10xxxRate()) * 100);
        QVERIFY2(saving >= 1, "the plan must have a cheaper dial-around carrier");

        DialerTestWorld world;
        world.WriteReadyProfile(QString::fromStdString(plan));
        world.SetUser("Settings/Prefix", "9,");
        world.SetUser("Settings/MinSaving", rewrite ? int(saving) : int(saving) + 1);
        auto window = world.MakeWindow();
        QVERIFY(window->IsReadyFlag());
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Ready"));

        QVERIFY(Type(window.get(), kDialled));
        QCOMPARE(window->PhoneDisplay()->GetNumber(), kDialled);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return window->PhoneDisplay()->LineStatus() == 3; }));
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Connected"));
        const QString number = rewrite ? QString::fromStdString(dialAround) : kDialled;
        QCOMPARE(world.modem.CommandsStartingWith("ATD"), QStringList{"ATDT9," + number + ";"});
        QCOMPARE(window->YourPlanLine()->GetText(), QString::fromStdString(plan));
        QCOMPARE(window->BestPlanLine()->GetText(), QString::fromStdString(bestPlan));

        // As the clock goes on, the amounts are the service's costs.
        world.clock.AdvanceSeconds(95);
        window->CallTimer()->Tick();
        const double user = ServiceCost(plan, 95, kDialled.toStdString());
        const double best = ServiceCost(bestPlan, 95, kDialled.toStdString());
        QVERIFY(user > 0 && best > 0);
        QCOMPARE(window->YourCost()->GetText(), CMoneyDisplay::Format(user));
        QCOMPARE(window->BestCost()->GetText(), CMoneyDisplay::Format(best));
        QCOMPARE(window->Savings()->GetText(), CMoneyDisplay::Format(user - best));

        // Enter hangs up; the call file holds the call.
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return !window->InCall(); }));
        QCOMPARE(world.modem.Commands().last(), QString("ATH0"));
        CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        const CTarvexCallDetail call = calls[0];
        QCOMPARE(call.GetDurationSec(), 95u);
        QCOMPARE(call.GetTnTo(), kDialled);  // the dial-around code and the 1 go
        QCOMPARE(call.GetCountry(), QString());
        // Recorded under the plan that carried it, at the cost shown for that plan.
        const double carried = rewrite ? best : user;
        const QString carrier = QString::fromStdString(rewrite ? bestPlan : plan);
        QCOMPARE(call.GetAmount(), QString::number(carried, 'f', 2).toDouble());
        QCOMPARE(call.GetTnFrom(), QString("2012001234"));
        QCOMPARE(call.GetBusResInd(), 'R');
        QCOMPARE(call.GetCallType(), int(CallLongDistance));
        QCOMPARE(call.GetTime(), TestNow());
        QCOMPARE(call.GetUserPlan(), carrier);

        // The calls log shows it.
        QStringList row;
        world.boxes.ExpectDialog("Calls Log", [&](QDialog& d) {
            auto& log = static_cast<CCallsLogDlg&>(d);
            WaitFor([&] { return !log.IsFilling(); });
            const QAbstractItemModel* rows = log.List()->model();
            for (int c = 0; c < rows->columnCount() && rows->rowCount(); ++c)
                row << rows->index(0, c).data().toString();
            return QDialog::Accepted;
        });
        window->OnCommand(ID_VIEWLOG);
        QCOMPARE(row, (QStringList{"2012001234", kDialled, carrier, "Mar 04, 1998", "01:35",
                                   "$" + QString::number(carried, 'f', 2)}));

        // A busy line afterwards records nothing.
        world.modem.SetReply("ATDT", {"BUSY"});
        world.boxes.Expect("The line is busy.", tarvex::IDOK);
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return !window->InCall(); }));
        QCOMPARE(RecordedCalls().GetSize(), 1);

        // Closing during a call hangs up, records, then saves the settings. The number typed
        // after the busy dial is a new one, not the busy one with more digits behind it.
        world.modem.SetReply("ATDT", {"OK"});
        window->OnCommand(ID_SHOWTIPS);  // a change that only the close saves
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return window->PhoneDisplay()->LineStatus() == 3; }));
        QCOMPARE(world.modem.CommandsStartingWith("ATD").last(), "ATDT9," + number + ";");
        world.clock.AdvanceSeconds(30);
        window->CallTimer()->Tick();
        window->close();
        QCOMPARE(world.modem.Commands().last(), QString("ATH0"));
        QCOMPARE(RecordedCalls().GetSize(), 2);
        QVERIFY(window->SavedAtClose());
        QCOMPARE(world.settings.UserValue("Calderin!", "Settings/ShowTips").toInt(), 0);
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    // A digit typed just before Enter (or Delete) is still in its brief press: it
    // counts first, so the number dialled, priced and recorded is the one shown.
    void typingJustBeforeEnterOrDelete() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/Prefix", "9,");
        world.SetUser("Settings/BestRateOn", 0);
        auto window = world.MakeWindow();
        for (const QChar c : kDialled) QTest::keyClick(window.get(), c.toLatin1());
        QTest::keyClick(window.get(), Qt::Key_Return);  // the last digit's press still runs
        QVERIFY(WaitFor([&] { return window->PhoneDisplay()->LineStatus() == 3; }));
        QCOMPARE(world.modem.CommandsStartingWith("ATD"), QStringList{"ATDT9," + kDialled + ";"});
        QCOMPARE(window->PhoneDisplay()->GetShownNumber(), kDialled);
        world.clock.AdvanceSeconds(30);
        window->CallTimer()->Tick();
        QCOMPARE(window->YourCost()->GetText(),
                 CMoneyDisplay::Format(ServiceCost("AT&T Basic", 30, kDialled.toStdString())));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return !window->InCall(); }));
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        QCOMPARE(calls[0].GetTnTo(), kDialled);

        // Delete just after a digit clears that digit too.
        QTest::keyClick(window.get(), '5');
        QTest::keyClick(window.get(), Qt::Key_Delete);
        QVERIFY(KeysUp(window.get()));
        QCOMPARE(window->PhoneDisplay()->GetShownNumber(), QString());
        QCOMPARE(world.modem.CommandsStartingWith("ATD").size(), 1);
    }

    // The line dies 9 s into a call and its box stays open 10 s: the call ended
    // when the line died, and is priced and recorded as 9 s.
    void lineLostDuringACall() {
        // The modem under a name of its own, which goes with it: the name of a
        // pseudo-terminal that has gone may be taken at once by another program's.
        QTemporaryDir links;
        const QString device = links.filePath("modem");
        DialerTestWorld world;
        QVERIFY(QFile::link(world.modem.Path(), device));
        world.WriteReadyProfile();
        world.SetUser("Settings/DeviceName", device);
        world.device = device;
        world.SetUser("Settings/BestRateOn", 0);
        auto window = world.MakeWindow();
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return window->PhoneDisplay()->LineStatus() == 3; }));
        world.clock.AdvanceSeconds(9);
        window->CallTimer()->Tick();
        QString callAtTheBox;
        WatchedBoxes watch(world.boxes, [&](const QString& text) {
            if (!text.contains("The modem has been disconnected.")) return;
            callAtTheBox = window->InCall() ? "in call" : window->CallTimer()->Caption();
            for (int second = 0; second < 10; ++second) {  // the box stays open
                world.clock.AdvanceSeconds(1);
                window->CallTimer()->Tick();
            }
        });
        world.boxes.Expect("The modem has been disconnected.", tarvex::IDOK);
        QVERIFY(QFile::remove(device));
        world.modem.Vanish();
        QVERIFY(WaitFor([&] { return !window->InCall() && !callAtTheBox.isEmpty(); }));
        QCOMPARE(callAtTheBox, QString("Last call"));
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        QCOMPARE(calls[0].GetDurationSec(), 9u);
        QCOMPARE(calls[0].GetAmount(),
                 QString::number(ServiceCost("AT&T Basic", 9, kDialled.toStdString()), 'f', 2)
                     .toDouble());
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    // Enter after a call dialled through a dial-around code redials the number
    // the user asked for: rated under the user's plan, rewritten again, recorded
    // as the first call was.
    void redialAfterARewrittenCall() {
        const std::string plan = "AT&T Basic";
        const CMonResult expected = PreDial(plan, 3 * 60);
        std::string bestPlan, dialAround;
        expected.GetBest10xxxPlan(bestPlan);
        expected.GetReal10xxxNum(dialAround);
        DialerTestWorld world;
        world.WriteReadyProfile(QString::fromStdString(plan));
        auto window = world.MakeWindow();
        QVERIFY(Type(window.get(), kDialled));
        for (int call = 0; call < 2; ++call) {
            QTest::keyClick(window.get(), Qt::Key_Return);
            QVERIFY(WaitFor([&] { return window->PhoneDisplay()->LineStatus() == 3; }));
            QCOMPARE(world.modem.CommandsStartingWith("ATD").last(),
                     "ATDT" + QString::fromStdString(dialAround) + ";");
            QCOMPARE(window->YourPlanLine()->GetText(), QString::fromStdString(plan));
            QCOMPARE(window->BestPlanLine()->GetText(), QString::fromStdString(bestPlan));
            world.clock.AdvanceSeconds(60);
            window->CallTimer()->Tick();
            QTest::keyClick(window.get(), Qt::Key_Return);
            QVERIFY(WaitFor([&] { return !window->InCall(); }));
            QCOMPARE(window->PhoneDisplay()->GetShownNumber(), QString::fromStdString(dialAround));
        }
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 2);
        // Each under the plan that carried it, at its cost.
        const double carried = ServiceCost(bestPlan, 60, kDialled.toStdString());
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(calls[i].GetTnTo(), kDialled);
            QCOMPARE(calls[i].GetUserPlan(), QString::fromStdString(bestPlan));
            QCOMPARE(calls[i].GetAmount(), QString::number(carried, 'f', 2).toDouble());
        }
    }

    // A first start without a modem: the window shows, then the box of the missing
    // modem, then the setup sheet, each answered on its own. Choosing simulated
    // calls makes the dialer ready, and the next start asks nothing.
    void firstStartWithoutAModem() {
        DialerTestWorld world;
        world.UnplugModem();
        std::unique_ptr<CCalderinDlg> window;
        QStringList seen;
        WatchedBoxes watch(world.boxes, [&](const QString& what) {
            const bool shown = window && window->isVisible();
            seen << what.left(24) + (shown ? " over the window" : " alone");
        });
        world.boxes.Expect("No available modem found.", tarvex::IDOK);
        world.boxes.ExpectDialog("Setup", [](QDialog& sheet) {
            // The number, then Enter on every page: Next, Next, Next, Finish.
            auto& setup = static_cast<CSetupSheet&>(sheet);
            setup.show();
            QTest::keyClicks(static_cast<CPersonalDetailsPage*>(setup.Page(0))->PhoneEdit(),
                             "2012001234");
            for (int page = 0; page < 4; ++page) QTest::keyClick(&setup, Qt::Key_Return);
            setup.hide();
            return setup.result();
        });
        window = world.MakeWindow();
        QVERIFY(seen.isEmpty());
        window->show();
        QVERIFY(WaitFor([&] { return seen.size() == 2; }));
        QCOMPARE(seen, (QStringList{"No available modem found over the window",
                                    "Setup over the window"}));
        QCOMPARE(window->Settings().UserPhoneNumber, QString("2012001234"));
        QVERIFY(!window->IsReadyFlag());  // no line yet
        window->OnCommand(ID_SIMULATION);
        QVERIFY(window->IsReadyFlag());
        window->close();

        auto again = world.MakeWindow();
        again->show();
        RunQueued(again.get());
        QVERIFY(again->IsReadyFlag());
        QCOMPARE(seen.size(), 2);
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    void simulatedCall() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/SimulationOn", 1);
        world.SetUser("Settings/CustomTime", 5);
        auto window = world.MakeWindow();
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(window->PhoneDisplay()->LineStatus(), 3);
        // A mid-call toggle changes nothing of this call.
        window->OnCommand(ID_SIMULATION);
        world.clock.AdvanceSeconds(12);
        window->CallTimer()->Tick();
        QCOMPARE(window->CallTimer()->GetElapsedSeconds(), 60);
        QCOMPARE(window->CallTimer()->ShownTime(), QString("00:01:00"));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(!window->InCall());
        QVERIFY(world.modem.Commands().isEmpty());
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        QCOMPARE(calls[0].GetDurationSec(), 60u);
        // Dialled through the best plan's code: its plan and the cost shown for it.
        QCOMPARE(calls[0].GetUserPlan(), window->BestPlanLine()->GetText());
        QCOMPARE(calls[0].GetAmount(), window->BestCost()->GetValue());
        QVERIFY(calls[0].GetAmount() > 0);
        // The next call is real: the toggle takes effect now.
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return window->PhoneDisplay()->LineStatus() == 3; }));
        QCOMPARE(world.modem.CommandsStartingWith("ATD").size(), 1);
        window->Exit();
        QCOMPARE(world.modem.Commands().last(), QString("ATH0"));
        QVERIFY(!window->SavedAtClose());
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    // A call that never started records nothing, even after a recorded one; the
    // elapsed time starts again at each dial, and the last call's amounts go with it.
    void callsThatNeverStartRecordNothing_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("box");
        QTest::newRow("NO CARRIER") << "NO CARRIER"
                                    << "The call could not be connected (NO CARRIER).";
        QTest::newRow("BUSY") << "BUSY"
                              << "The line is busy.";
        QTest::newRow("ERROR") << "ERROR"
                               << "The modem refused to dial the number (ERROR).";
    }
    void callsThatNeverStartRecordNothing() {
        QFETCH(QString, answer);
        QFETCH(QString, box);
        DialerTestWorld world;
        world.WriteReadyProfile();
        auto window = world.MakeWindow();
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return window->PhoneDisplay()->LineStatus() == 3; }));
        world.clock.AdvanceSeconds(40);
        window->CallTimer()->Tick();
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(RecordedCalls().GetSize(), 1);
        QVERIFY(!window->YourCost()->GetText().isEmpty());
        world.modem.SetReply("ATDT", {answer});
        world.boxes.Expect(box, tarvex::IDOK);
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return !window->InCall(); }));
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
        QCOMPARE(window->CallTimer()->GetElapsedSeconds(), 0);
        QCOMPARE(window->CallTimer()->Caption(), QString("Last call"));
        QCOMPARE(window->CallTimer()->ShownTime(), QString("00:00:00"));
        QCOMPARE(QStringList({window->YourCost()->GetText(), window->BestCost()->GetText(),
                              window->Savings()->GetText()}),
                 QStringList({"", "", ""}));
        QCOMPARE(RecordedCalls().GetSize(), 1);
    }

    // A call file the dialer cannot write into: another program's file, or one another
    // program holds locked (the dialer gives up after the lock wait instead of hanging).
    void callFileThatCannotBeWrittenIsSaidOnce_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("lockedByAnother");
        QTest::newRow("not a call file") << QByteArray("not a call file\n") << false;
        QTest::newRow("locked by another program") << QByteArray("CALDERIN-CALLS 1\n") << true;
    }
    void callFileThatCannotBeWrittenIsSaidOnce() {
        QFETCH(QByteArray, content);
        QFETCH(bool, lockedByAnother);
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/SimulationOn", 1);
        QVERIFY(world.WriteCallFile(content));
        QFile file(world.CallFilePath());
        const int oldWait = CTarvexImport::LockWait();
        CTarvexImport::SetLockWait(100);
        // Another program's descriptor, its lock held for the whole test.
        const int other =
            lockedByAnother
                ? ::open(QFile::encodeName(world.CallFilePath()).constData(), O_RDONLY | O_CLOEXEC)
                : -1;
        const auto release = qScopeGuard([&] {
            if (other >= 0) ::close(other);
            CTarvexImport::SetLockWait(oldWait);
        });
        if (lockedByAnother) QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        auto window = world.MakeWindow();
        world.boxes.Expect("could not be recorded", tarvex::IDOK);
        for (int call = 0; call < 2; ++call) {
            QVERIFY(Type(window.get(), kDialled));
            QTest::keyClick(window.get(), Qt::Key_Return);
            world.clock.AdvanceSeconds(3);
            window->CallTimer()->Tick();
            QTest::keyClick(window.get(), Qt::Key_Return);
        }
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
        QCOMPARE(world.boxes.History().size(), 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);  // nothing recorded
    }

    // The call file is a link: to a file outside the data folder it is not written through
    // (the main program's saves would put a file in its place), and the box says why; to
    // a file inside the data folder it is.
    void callFileLinkedOutOfTheDataFolder() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/SimulationOn", 1);
        QTemporaryDir elsewhere;
        CTarvexCallDetail first;
        first.SetTnTo("3105551234");
        first.SetDurationSec(60);
        const QString outside = elsewhere.filePath("Calderin.calls");
        QVERIFY(CTarvexImport().ExportCalderinCalls(first, outside) != 0);
        QFile target(outside);
        QVERIFY(target.open(QIODevice::ReadOnly));
        const QByteArray before = target.readAll();
        target.close();
        QVERIFY(QDir().mkpath(QFileInfo(world.CallFilePath()).absolutePath()));
        QVERIFY(QFile::link(outside, world.CallFilePath()));
        auto window = world.MakeWindow();
        world.boxes.Expect("is a link to a file outside the data folder", tarvex::IDOK);
        const auto call = [&] {
            QVERIFY(Type(window.get(), kDialled));
            QTest::keyClick(window.get(), Qt::Key_Return);
            world.clock.AdvanceSeconds(3);
            window->CallTimer()->Tick();
            QTest::keyClick(window.get(), Qt::Key_Return);
        };
        call();
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), before);
        target.close();
        // A link to a file of the data folder is written through.
        const QString inside = QFileInfo(world.CallFilePath()).absolutePath() + "/kept.calls";
        QVERIFY(QFile::copy(outside, inside));
        QVERIFY(QFile::remove(world.CallFilePath()));
        QVERIFY(QFile::link(inside, world.CallFilePath()));
        call();
        QCOMPARE(RecordedCalls().GetSize(), 2);
        QCOMPARE(world.boxes.History().size(), 1);
    }

    void rewriteRule_data() {
        QTest::addColumn<double>("user");
        QTest::addColumn<double>("best");
        QTest::addColumn<int>("minSaving");
        QTest::addColumn<int>("bestRateOn");
        QTest::addColumn<bool>("rewritten");
        QTest::addColumn<QString>("bestLine");
        QTest::newRow("two cents saved, two asked") << 0.30 << 0.28 << 2 << 1 << true << "Sprint";
        QTest::newRow("half a cent, one asked") << 0.300 << 0.296 << 1 << 1 << false << "Sprint";
        QTest::newRow("0.5 cent, one asked") << 0.300 << 0.295 << 1 << 1 << false << "Sprint";
        QTest::newRow("0.99 cent, one asked") << 0.3099 << 0.300 << 1 << 1 << false << "Sprint";
        QTest::newRow("0.4 cent dearer, nothing asked")
            << 0.300 << 0.304 << 0 << 1 << false << "Your plan is the best";
        QTest::newRow("one cent short") << 0.30 << 0.29 << 2 << 1 << false << "Sprint";
        // Dialled through Sprint's code: the best line names the plan dialled.
        QTest::newRow("equal costs, nothing asked") << 0.30 << 0.30 << 0 << 1 << true << "Sprint";
        QTest::newRow("best rate off") << 0.50 << 0.10 << 0 << 0 << false << "Sprint";
    }
    void rewriteRule() {
        QFETCH(double, user);
        QFETCH(double, best);
        QFETCH(int, minSaving);
        QFETCH(int, bestRateOn);
        QFETCH(bool, rewritten);
        QFETCH(QString, bestLine);
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/MinSaving", minSaving);
        world.SetUser("Settings/BestRateOn", bestRateOn);
        world.SetUser("Settings/SimulationOn", 1);
        FixedRating rating;
        rating.user = user;
        rating.best = best;
        auto window = world.MakeWindow();
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(window->NumberToDial(), rewritten ? "10103331" + kDialled : kDialled);
        QCOMPARE(window->PhoneDisplay()->GetShownNumber(), window->NumberToDial());
        QCOMPARE(window->BestPlanLine()->GetText(), bestLine);
        QTest::keyClick(window.get(), Qt::Key_Return);
    }

    void typedDialAroundCodes_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("plan");
        QTest::newRow("WorldCom's code") << "10104882125551234"
                                         << "WorldCom";
        QTest::newRow("AT&T's code") << "10102882125551234"
                                     << "AT&T";
        QTest::newRow("a code without default rates") << "10102232125551234"
                                                      << "MCI Basic";
        QTest::newRow("no code") << "12125551234"
                                 << "MCI Basic";
    }
    void typedDialAroundCodes() {
        QFETCH(QString, number);
        QFETCH(QString, plan);
        DialerTestWorld world;
        world.WriteReadyProfile("MCI Basic");
        world.SetUser("Settings/SimulationOn", 1);
        world.SetUser("Settings/BestRateOn", 0);
        auto window = world.MakeWindow();
        QVERIFY(Type(window.get(), number));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(window->YourPlanLine()->GetText(), plan);
        world.clock.AdvanceSeconds(60);
        window->CallTimer()->Tick();
        QTest::keyClick(window.get(), Qt::Key_Return);
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        QCOMPARE(calls[0].GetTnTo(), kDialled);
        QCOMPARE(calls[0].GetUserPlan(), plan);  // the plan that carried and priced it
    }

    // Another year is rated on the nearest 1998 day of the same weekday; the record
    // keeps the real date.
    void ratingDates_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("rated");
        QTest::newRow("1998 as it is") << TestNow() << TestNow();
        QTest::newRow("1997 as it is") << QDateTime(QDate(1997, 7, 4), QTime(9, 0))
                                       << QDateTime(QDate(1997, 7, 4), QTime(9, 0));
        QTest::newRow("a Thursday of 2026") << QDateTime(QDate(2026, 3, 5), QTime(14, 30))
                                            << QDateTime(QDate(1998, 3, 5), QTime(14, 30));
        QTest::newRow("a Saturday of 2026") << QDateTime(QDate(2026, 12, 12), QTime(8, 0))
                                            << QDateTime(QDate(1998, 12, 12), QTime(8, 0));
        QTest::newRow("a Sunday of 2024") << QDateTime(QDate(2024, 5, 12), QTime(20, 0))
                                          << QDateTime(QDate(1998, 5, 10), QTime(20, 0));
        QTest::newRow("first of January, kept in 1998")
            << QDateTime(QDate(2025, 1, 1), QTime(11, 0))  // a Wednesday
            << QDateTime(QDate(1998, 1, 7), QTime(11, 0));
        QTest::newRow("29 February") << QDateTime(QDate(2024, 2, 29), QTime(12, 0))  // Thursday
                                     << QDateTime(QDate(1998, 2, 26), QTime(12, 0));
    }
    void ratingDates() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, rated);
        QCOMPARE(RatingTimeFor(start), rated);
        QCOMPARE(RatingTimeFor(start).date().dayOfWeek(), start.date().dayOfWeek());
    }

    void settingsAndReady_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QVariantMap>("loaded");
        QTest::addColumn<bool>("ready");
        const QVariantMap full{{"UserPhoneNumber", "2125551234"}, {"DeviceName", "/dev/modem"}};
        auto with = [&](QVariantMap m, const QString& k, const QVariant& v) {
            m[k] = v;
            return m;
        };
        QTest::newRow("first run: defaults")
            << QVariantMap{}
            << QVariantMap{{"BestRateOn", 1},   {"PlanTypeHome", 1}, {"MinSaving", 1},
                           {"LdDuration", 3},   {"IntlDuration", 5}, {"Plan", " Don't know"},
                           {"LogCalls", 1},     {"ShowTips", 1},     {"PlanListed", 1},
                           {"SimulationOn", 0}, {"RealTimeOn", 0},   {"CustomTime", 5}}
            << false;
        QTest::newRow("complete") << full << full << true;
        QTest::newRow("no line") << with(full, "DeviceName", "") << QVariantMap{} << false;
        QTest::newRow("no line, simulated calls")
            << with(with(full, "DeviceName", ""), "SimulationOn", 1) << QVariantMap{} << true;
        QTest::newRow("empty plan") << with(full, "Plan", "") << QVariantMap{} << false;
        QTest::newRow("zero minutes")
            << with(full, "LdDuration", 0) << QVariantMap{{"LdDuration", 0}} << false;
        QTest::newRow("too many minutes")
            << with(full, "IntlDuration", 1000) << QVariantMap{{"IntlDuration", 0}} << false;
        QTest::newRow("most minutes")
            << with(full, "IntlDuration", 999) << QVariantMap{{"IntlDuration", 999}} << true;
        QTest::newRow("negative saving")
            << with(full, "MinSaving", -3) << QVariantMap{{"MinSaving", 1}} << true;
        QTest::newRow("custom time 0")
            << with(full, "CustomTime", 0) << QVariantMap{{"CustomTime", 5}} << true;
        QTest::newRow("custom time 100")
            << with(full, "CustomTime", 100) << QVariantMap{{"CustomTime", 5}} << true;
        QTest::newRow("custom time 99")
            << with(full, "CustomTime", 99) << QVariantMap{{"CustomTime", 99}} << true;
    }
    void settingsAndReady() {
        QFETCH(QVariantMap, stored);
        QFETCH(QVariantMap, loaded);
        QFETCH(bool, ready);
        tarvex::TemporarySettings temporary;
        for (auto it = stored.begin(); it != stored.end(); ++it)
            temporary.SetUserValue("Calderin!", "Settings/" + it.key(), it.value());
        DialerSettings s;
        s.Load();
        const QVariantMap values{{"BestRateOn", s.BestRateOn},
                                 {"UserPhoneNumber", s.UserPhoneNumber},
                                 {"PlanTypeHome", s.PlanTypeHome},
                                 {"MinSaving", s.MinSaving},
                                 {"LdDuration", s.LdDuration},
                                 {"IntlDuration", s.IntlDuration},
                                 {"DeviceName", s.DeviceName},
                                 {"Prefix", s.Prefix},
                                 {"Plan", s.Plan},
                                 {"LogCalls", s.LogCalls},
                                 {"ShowTips", s.ShowTips},
                                 {"PlanListed", s.PlanListed},
                                 {"SimulationOn", s.SimulationOn},
                                 {"RealTimeOn", s.RealTimeOn},
                                 {"CustomTime", s.CustomTime}};
        for (auto it = loaded.begin(); it != loaded.end(); ++it)
            QCOMPARE(values.value(it.key()).toString(), it.value().toString());
        QCOMPARE(s.IsReady(), ready);
        // What is saved loads again unchanged (the plan's leading blank too).
        s.Save();
        DialerSettings again;
        again.Load();
        QCOMPARE(again.Plan, s.Plan);
        QCOMPARE(again.CustomTime, s.CustomTime);
    }

    // Ready needs complete settings and a line: without a modem the window is not ready
    // even with every setting given, and an accepted setup recomputes it.
    void readyNeedsSettingsAndTelephony() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.UnplugModem();
        world.boxes.Expect("No available modem found.", tarvex::IDOK);
        auto window = world.MakeWindow();
        QVERIFY(!window->IsReadyFlag());
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Not ready"));
        window->ApplySetup(window->Settings());
        QVERIFY(!window->IsReadyFlag());
        // The start's box comes once the window runs.
        QVERIFY2(WaitFor([&] { return world.boxes.Done(); }), qPrintable(world.boxes.Report()));
        // Simulated calls need no line: the strip says what the dial key will do.
        window->OnCommand(ID_SIMULATION);
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Ready"));
        window->OnCommand(ID_SIMULATION);
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Not ready"));
    }

    // Started with simulated calls and no modem, the strip says "Ready" at once, and again
    // after a call.
    void simulationWithoutModemIsReady() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/SimulationOn", 1);
        world.UnplugModem();
        auto window = world.MakeWindow();
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Ready"));
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Connected"));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(window->PhoneDisplay()->LineStatusText(), QString("Ready"));
        RunQueued(window.get());
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));

        DialerTestWorld other;
        other.SetUser("Settings/UserPhoneNumber", "2125551234");
        other.boxes.ExpectDialog("Setup", [](QDialog&) { return QDialog::Rejected; });
        auto second = other.MakeWindow();
        QVERIFY(!second->IsReadyFlag());
        RunQueued(second.get());  // the queued setup runs once
        QVERIFY2(other.boxes.Done(), qPrintable(other.boxes.Report()));
        DialerSettings accepted = second->Settings();
        accepted.DeviceName = other.modem.Path();
        second->ApplySetup(accepted);
        QVERIFY(second->IsReadyFlag());
    }

    void typedCharacters_data() {
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("digits");
        QTest::newRow("digits") << "0123456789"
                                << "0123456789";
        QTest::newRow("letters as on a telephone") << "abcFSWqzZ"
                                                   << "222379799";
        QTest::newRow("star, hash and a hyphen add nothing") << "1*#-2"
                                                             << "12";
        QTest::newRow("the same key fast") << "555"
                                           << "555";
    }
    void typedCharacters() {
        QFETCH(QString, characters);
        QFETCH(QString, digits);
        DialerTestWorld world;
        world.WriteReadyProfile();
        auto window = world.MakeWindow();
        for (const QChar c : characters) QTest::keyClick(window.get(), c.toLatin1());
        QVERIFY(KeysUp(window.get()));
        QCOMPARE(window->PhoneDisplay()->GetNumber(), digits);
        QCOMPARE(world.tones.played, int(characters.size() - characters.count('-')));
    }

    // A number is typed as it is printed: its blanks, hyphens and brackets add nothing
    // and never dial, at any pace (faster than a key's brief press, about as fast, or
    // slower). Enter dials the whole number once; during the call Space hangs up.
    void typedNumbersDialWholeAtAnyPace_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("paceMs");
        QTest::addColumn<QString>("dialled");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("international, slower than a press")
            << "+44 171 234 5678" << 110 << kLondon << kLondon;
        QTest::newRow("brackets and a hyphen, as fast as a press")
            << "(312) 555-1212" << 60 << kChicago << kChicago;
        QTest::newRow("+1, faster than a press")
            << "+1 (312) 555-1212" << 0 << QString("1" + kChicago) << kChicago;
    }
    void typedNumbersDialWholeAtAnyPace() {
        QFETCH(QString, keys);
        QFETCH(int, paceMs);
        QFETCH(QString, dialled);
        QFETCH(QString, recorded);
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/Prefix", "9,");
        world.SetUser("Settings/BestRateOn", 0);
        auto window = world.MakeWindow();
        for (const QChar c : keys) {
            QTest::keyClick(window.get(), c.toLatin1());
            if (paceMs) QTest::qWait(paceMs);  // the pace of the typing, not a wait
        }
        QVERIFY(KeysUp(window.get()));
        QCOMPARE(world.modem.CommandsStartingWith("ATD"), QStringList());
        QVERIFY(!window->InCall());
        QCOMPARE(window->PhoneDisplay()->GetShownNumber(), dialled);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return window->PhoneDisplay()->LineStatus() == 3; }));
        world.clock.AdvanceSeconds(30);
        window->CallTimer()->Tick();
        QVERIFY(window->YourCost()->GetValue() > 0.0);  // rated as the call it is
        QTest::keyClick(window.get(), ' ');
        QVERIFY(WaitFor([&] { return !window->InCall(); }));
        QCOMPARE(world.modem.Commands().last(), QString("ATH0"));
        QCOMPARE(world.modem.CommandsStartingWith("ATD"), QStringList{"ATDT9," + dialled + ";"});
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        QCOMPARE(calls[0].GetTnTo(), recorded);
        QCOMPARE(calls[0].GetDurationSec(), 30u);
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    // Numbers pasted or kept in a quick-dial slot as they are written: a "+" is 011, the
    // international access code, but "+1" (and the "0111" an older version kept for it) is
    // North America's 1; every kind of blank and dash, and tabs, are left out. The number
    // shown is the one the modem dials and the call file records.
    void numbersDialAsWritten_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("dialled");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<bool>("international");
        const QString london = kLondon, chicago = kChicago, chicagoWith1 = "1" + kChicago;
        const QString typed = QStringLiteral("typed"), pasted = QStringLiteral("pasted"),
                      quick = QStringLiteral("quick dial");
        QTest::newRow("typed +44") << typed << "+441712345678" << london << london << true;
        QTest::newRow("pasted +44") << pasted << " +44 (171) 234-5678 " << london << london << true;
        QTest::newRow("quick dial +44")
            << quick << "+44 (171) 234-5678" << london << london << true;
        QTest::newRow("pasted no-break space and en dash")
            << pasted << QString::fromUtf16(u"(312)\u00a0555\u20131212") << chicago << chicago
            << false;
        QTest::newRow("pasted tabs") << pasted << "312\t555\t1212" << chicago << chicago << false;
        QTest::newRow("quick dial +1")
            << quick << "+1 (312) 555-1212" << chicagoWith1 << chicago << false;
        QTest::newRow("quick dial kept as 0111")
            << quick << "01113125551212" << chicagoWith1 << chicago << false;
    }
    void numbersDialAsWritten() {
        QFETCH(QString, road);
        QFETCH(QString, given);
        QFETCH(QString, dialled);
        QFETCH(QString, recorded);
        QFETCH(bool, international);
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/Prefix", "9,");
        world.SetUser("Settings/BestRateOn", 0);
        world.SetUser("QuickDial0/Title", "Far away");
        world.SetUser("QuickDial0/PhoneNumber", given);
        auto window = world.MakeWindow();
        if (road == "typed") {
            for (const QChar c : given) QTest::keyClick(window.get(), c.toLatin1());
        } else if (road == "pasted") {
            QGuiApplication::clipboard()->setText(given);
            QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
        }
        if (road == "quick dial") {
            QWidget* button = window->QuickDial(0);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        } else {
            QTest::keyClick(window.get(), Qt::Key_Return);
        }
        QVERIFY(WaitFor([&] { return window->PhoneDisplay()->LineStatus() == 3; }));
        QCOMPARE(window->PhoneDisplay()->GetShownNumber(), dialled);
        QCOMPARE(world.modem.CommandsStartingWith("ATD"), QStringList{"ATDT9," + dialled + ";"});
        QCOMPARE(window->YourPlanLine()->GetText(), QString("AT&T Basic"));
        world.clock.AdvanceSeconds(60);
        window->CallTimer()->Tick();
        QVERIFY(window->YourCost()->GetValue() > 0.0);  // rated as the call it is
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return !window->InCall(); }));
        const CTarvexCallDetailHandler calls = RecordedCalls();
        QCOMPARE(calls.GetSize(), 1);
        QCOMPARE(calls[0].GetTnTo(), recorded);
        QCOMPARE(calls[0].GetCallType(), int(international ? CallInternational : CallLongDistance));
        QVERIFY(calls[0].GetAmount() > 0.0);
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    // A character that can neither be dialled nor mapped to a key is refused with a word,
    // typed or pasted; the number stays as it was.
    void undiallableCharactersAreRefused() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        auto window = world.MakeWindow();
        world.boxes.Expect("\"!\" cannot be dialled.", tarvex::IDOK);
        world.boxes.Expect("A \"+\" can only start a number", tarvex::IDOK);
        for (const QChar c : QStringLiteral("12!3+4")) QTest::keyClick(window.get(), c.toLatin1());
        QVERIFY(KeysUp(window.get()));
        QCOMPARE(window->PhoneDisplay()->GetNumber(), QString("1234"));
        world.boxes.Expect("\"?\" cannot be dialled.", tarvex::IDOK);
        QGuiApplication::clipboard()->setText("555-CALL-NOW?");
        QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->PhoneDisplay()->GetNumber(), QString("1234"));
        // A character that does not show is named, not shown.
        world.boxes.Expect("A line break cannot be dialled.", tarvex::IDOK);
        QGuiApplication::clipboard()->setText("555\n0000");
        QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->PhoneDisplay()->GetNumber(), QString("1234"));
        // Pasted behind the digits typed: behind 1234 a whole number is too many digits
        // for one; behind a 1 it is the number with its 1.
        world.boxes.Expect("14 digits are too many for one telephone number.", tarvex::IDOK);
        QGuiApplication::clipboard()->setText("(212) 555-0000");
        QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->PhoneDisplay()->GetNumber(), QString("1234"));
        QTest::keyClick(window.get(), Qt::Key_Delete);
        QTest::keyClick(window.get(), '1');
        QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->PhoneDisplay()->GetNumber(), QString("12125550000"));
        QCOMPARE(world.modem.CommandsStartingWith("ATD").size(), 0);
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    void clearKeysDuringAndAfterACall() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/SimulationOn", 1);
        auto window = world.MakeWindow();
        window->show();
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTest::keyClick(window.get(), Qt::Key_Backspace);
        QVERIFY(KeysUp(window.get()));
        QCOMPARE(window->PhoneDisplay()->GetNumber(), kDialled.left(8));
        QTest::keyClick(window.get(), Qt::Key_Return);
        world.clock.AdvanceSeconds(5);
        window->CallTimer()->Tick();
        // During a call, clear-all clears only the number.
        QTest::keyClick(window.get(), Qt::Key_Delete);
        QCOMPARE(window->PhoneDisplay()->GetShownNumber(), QString());
        QVERIFY(!window->YourPlanLine()->GetText().isEmpty());
        QVERIFY(!window->YourCost()->GetText().isEmpty());
        QCOMPARE(window->CallTimer()->Caption(), QString("This call"));
        // A quick dial during the call says "Line in use" and leaves the display alone.
        window->QuickDial(0)->SetSlot("Mother", "2135550000", "");
        world.boxes.Expect("Line in use", tarvex::IDOK);
        window->OnNotify(4024, 0, "2135550000");
        QCOMPARE(window->PhoneDisplay()->GetShownNumber(), QString());
        QTest::keyClick(window.get(), Qt::Key_Return);
        // After it, clear-all clears everything.
        QTest::keyClick(window.get(), Qt::Key_Delete);
        QCOMPARE(window->YourPlanLine()->GetText(), QString());
        QCOMPARE(window->YourCost()->GetText(), QString());
        QCOMPARE(window->CallTimer()->Caption(), QString("Ready"));
        QVERIFY(window->isVisible());  // Escape and Enter never close the window
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    void dialKeyStates() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        auto window = world.MakeWindow();
        CDialButton* key = window->DialKey();
        QCOMPARE(key->NormalBitmapId(), 184);
        // An empty display only resets the face.
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(key->IsReady());
        QCOMPARE(key->NormalBitmapId(), 184);
        QVERIFY(!window->InCall());
        // Double-clicks: the dial key toggles once.
        QSignalSpy dial(key, &CDialButton::dialRequested);
        QSignalSpy hang(key, &CDialButton::hangUpRequested);
        const QPoint centre = key->rect().center();
        QTest::mouseClick(key, Qt::LeftButton, {}, centre);
        QTest::mouseDClick(key, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(key, Qt::LeftButton, {}, centre);
        QCOMPARE(dial.count() + hang.count(), 1);
    }

    // A dial that the line handler refuses before it takes the line leaves no call
    // behind: the key shows the dial face, and the next press dials again (the
    // handler says again that there is no modem) instead of asking about a call.
    void refusedDialLeavesNoCall() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.UnplugModem();
        world.boxes.Always("No available modem found.", tarvex::IDOK);
        auto window = world.MakeWindow();
        QVERIFY(WaitFor([&] { return world.boxes.History().size() == 1; }));  // the start's box
        QVERIFY(!window->IsReadyFlag());
        for (int press = 0; press < 2; ++press) {
            window->PhoneDisplay()->SetNumber(kDialled);
            QTest::keyClick(window.get(), Qt::Key_Return);
            QVERIFY(!window->InCall());
            QCOMPARE(window->DialKey()->NormalBitmapId(), 184);
        }
        QVERIFY(!world.boxes.Titles().contains("Line in use"));
        QCOMPARE(world.boxes.History().size(), 3);  // the start's box and one per dial
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    void dialKeyFaces() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        auto window = world.MakeWindow();
        CDialButton* key = window->DialKey();
        key->ShowHangUp(true);
        QCOMPARE(key->NormalBitmapId(), 156);
        QVERIFY(!key->IsReady());
        key->ShowHangUp(false);
        QCOMPARE(key->NormalBitmapId(), 184);
        QVERIFY(key->IsReady());
    }

    void keyDoubleClicks() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        auto window = world.MakeWindow();
        QList<std::pair<int, int>> notices;
        auto record = [&](int id, int code, const QString&) { notices.append({id, code}); };
        connect(window->ClearKey(), &CRoundButton::DialerNotify, this, record);
        connect(window->Key(4), &CRoundButton::DialerNotify, this, record);
        auto doubleClick = [](QWidget* w) {
            const QPoint c = w->rect().center();
            QTest::mouseClick(w, Qt::LeftButton, {}, c);
            QTest::mouseDClick(w, Qt::LeftButton, {}, c);
            QTest::mouseRelease(w, Qt::LeftButton, {}, c);
        };
        doubleClick(window->ClearKey());
        QTest::mouseClick(window->ClearKey(), Qt::LeftButton, {},
                          window->ClearKey()->rect().center());
        QCOMPARE(notices, (QList<std::pair<int, int>>{{2037, 1}, {2037, 2}, {2037, 1}}));
        notices.clear();
        doubleClick(window->Key(4));
        QCOMPARE(notices, (QList<std::pair<int, int>>{{2029, 2029}, {2029, 2029}}));
        // A click in the corner, outside the round key, never reaches it.
        notices.clear();
        QTest::mouseClick(window->Key(4), Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(notices.isEmpty());
    }

    void setupPageMessages_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        QTest::newRow("no phone number")
            << 0 << QStringList{""} << "You must enter your phone number.";
        QTest::newRow("incomplete number")
            << 0 << QStringList{"21255"} << "Unknown location for your phone number.";
        QTest::newRow("known number") << 0 << QStringList{"2125551234"} << "";
        QTest::newRow("international 0")
            << 1 << QStringList{"3", "0"} << "You must enter the International  duration.";
        QTest::newRow("long distance 0")
            << 1 << QStringList{"0", "5"} << "You must enter the Long-Distance duration.";
        QTest::newRow("both 0") << 1 << QStringList{"", "x"}
                                << "You must enter the International and Long-Distance duration.";
        QTest::newRow("1000 minutes")
            << 1 << QStringList{"1000", "5"} << "You must enter the Long-Distance duration.";
        QTest::newRow("999 and 1 minutes") << 1 << QStringList{"999", "1"} << "";
        QTest::newRow("interval 100") << 2 << QStringList{"0", "100"}
                                      << "The Simulation intervals must be 1 through 99 seconds";
        QTest::newRow("interval empty")
            << 2 << QStringList{"", ""} << "The Simulation intervals must be 1 through 99 seconds";
        QTest::newRow("saving 0, interval 99") << 2 << QStringList{"0", "99"} << "";
        QTest::newRow("saving 9999") << 2 << QStringList{"9999", "5"} << "";
        QTest::newRow("saving 10000") << 2 << QStringList{"10000", "5"}
                                      << "The minimum savings amount must be 0 through 9999 cents.";
        QTest::newRow("saving beyond any number")
            << 2 << QStringList{"99999999999999999999", "5"}
            << "The minimum savings amount must be 0 through 9999 cents.";
    }
    void setupPageMessages() {
        QFETCH(int, page);
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        tarvex::TemporarySettings temporary;
        tarvex::ScriptedBoxes boxes;
        DialerSettings s;
        s.UserPhoneNumber = "2125551234";
        CSetupSheet sheet;
        sheet.SetValues(s, {" Don't know", "AT&T Basic"}, {" Don't know"}, {"/dev/ttyACM0"});
        QVERIFY(!sheet.IsWizard());
        if (page > 0) QVERIFY(sheet.GoTo(page));
        if (page == 0) {
            auto* p = static_cast<CPersonalDetailsPage*>(sheet.Page(0));
            p->PhoneEdit()->clear();
            QTest::keyClicks(p->PhoneEdit(), fields[0]);
        } else if (page == 1) {
            auto* p = static_cast<CCallingHabitsPage*>(sheet.Page(1));
            p->LongDistanceEdit()->setText(fields[0]);
            p->InternationalEdit()->setText(fields[1]);
        } else {
            auto* p = static_cast<CBestRatePage*>(sheet.Page(2));
            p->SavingEdit()->setText(fields[0]);
            p->RealTimeButton()->click();
            p->IntervalEdit()->setText(fields[1]);
        }
        if (!message.isEmpty()) boxes.Expect(message, tarvex::IDOK);
        const bool left = sheet.GoTo(page == 3 ? 0 : 3);
        QCOMPARE(left, message.isEmpty());
        QCOMPARE(sheet.CurrentPage(), message.isEmpty() ? 3 : page);
        QVERIFY2(boxes.Done(), qPrintable(boxes.Report()));
        if (!message.isEmpty()) QCOMPARE(boxes.History().last().title, QString("Error"));
    }

    // A page of the first run's wizard that refuses Next leaves the keyboard on the field
    // its message names.
    void refusedPageKeepsTheNamedField_data() {
        QTest::addColumn<QString>("ld");
        QTest::addColumn<QString>("intl");
        QTest::addColumn<QString>("field");
        QTest::newRow("long distance") << "0"
                                       << "5"
                                       << "ld";
        QTest::newRow("international") << "5"
                                       << "0"
                                       << "intl";
        QTest::newRow("both") << "0"
                              << "0"
                              << "intl";
    }
    void refusedPageKeepsTheNamedField() {
        QFETCH(QString, ld);
        QFETCH(QString, intl);
        QFETCH(QString, field);
        tarvex::TemporarySettings temporary;
        tarvex::ScriptedBoxes boxes;
        CSetupSheet sheet;
        sheet.SetValues(DialerSettings{}, {" Don't know", "AT&T Basic"}, {" Don't know"}, {});
        QVERIFY(sheet.IsWizard());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto* phone = static_cast<CPersonalDetailsPage*>(sheet.Page(0))->PhoneEdit();
        QTest::keyClicks(phone, "2125551234");
        QVERIFY(sheet.GoTo(1));
        auto* page = static_cast<CCallingHabitsPage*>(sheet.Page(1));
        page->LongDistanceEdit()->setText(ld);
        page->InternationalEdit()->setText(intl);
        boxes.Expect("duration.", tarvex::IDOK);
        QVERIFY(!sheet.GoTo(2));
        QVERIFY2(boxes.Done(), qPrintable(boxes.Report()));
        QWidget* expected = field == "ld" ? page->LongDistanceEdit() : page->InternationalEdit();
        QCOMPARE(sheet.focusWidget(), expected);
    }

    // Esc and the close button throw away what was entered only when the user says so:
    // nothing entered closes at once; a number typed in the first run's wizard, or a
    // choice changed on a later page of the sheet, is asked about (No keeps it). Cancel
    // says what it does and closes without a question.
    void setupEscAsksBeforeLosingWhatWasEntered() {
        tarvex::TemporarySettings temporary;
        tarvex::ScriptedBoxes boxes;
        const QString question = "without keeping what you entered";
        const QStringList residential = {" Don't know", "AT&T Basic"}, business = {" Don't know"};
        DialerSettings known;
        known.UserPhoneNumber = "2125551234";
        auto open = [&](CSetupSheet& sheet, const DialerSettings& s) {
            sheet.SetValues(s, residential, business, {"/dev/ttyACM0"});
            sheet.show();
            return QTest::qWaitForWindowExposed(&sheet);
        };
        {
            CSetupSheet wizard;
            QVERIFY(open(wizard, DialerSettings{}));
            QTest::keyClick(&wizard, Qt::Key_Escape);
            QVERIFY(!wizard.isVisible());
        }
        {
            CSetupSheet wizard;
            QVERIFY(open(wizard, DialerSettings{}));
            auto* phone = static_cast<CPersonalDetailsPage*>(wizard.Page(0))->PhoneEdit();
            QTest::keyClicks(phone, "3125551234");
            boxes.Expect(question, tarvex::IDNO);
            QTest::keyClick(phone, Qt::Key_Escape);
            QVERIFY(wizard.isVisible());
            QCOMPARE(phone->text(), QString("(312) 555 - 1234"));
            QCOMPARE(boxes.History().last().type, tarvex::MB_DISCARD_QUESTION);  // Enter keeps
            boxes.Expect(question, tarvex::IDYES);
            QTest::keyClick(phone, Qt::Key_Escape);
            QVERIFY(!wizard.isVisible());
            QCOMPARE(wizard.result(), int(QDialog::Rejected));
        }
        {
            CSetupSheet sheet;
            QVERIFY(open(sheet, known));
            QVERIFY(sheet.GoTo(2));
            static_cast<CBestRatePage*>(sheet.Page(2))->OffButton()->click();
            boxes.Expect(question, tarvex::IDNO);
            QTest::keyClick(&sheet, Qt::Key_Escape);
            QVERIFY(sheet.isVisible());
            for (QPushButton* button : sheet.findChildren<QPushButton*>())
                if (button->text() == "Cancel") button->click();
            QVERIFY(!sheet.isVisible());
        }
        QVERIFY2(boxes.Done(), qPrintable(boxes.Report()));
    }

    // The outside-line prefix takes what a line dials before a number and refuses anything
    // else with a box naming it, the text and the caret as they were; one written into the
    // profile by hand keeps the page until it is mended, piece by piece.
    void prefixFieldRefusesWhatCannotBeDialled() {
        tarvex::TemporarySettings temporary;
        tarvex::ScriptedBoxes boxes;
        DialerSettings s;
        s.UserPhoneNumber = "2125551234";
        s.Prefix = " 9;ATH0 ";
        CSetupSheet sheet;
        sheet.SetValues(s, {" Don't know"}, {" Don't know"}, {"/dev/ttyACM0"});
        auto* modem = static_cast<CModemPage*>(sheet.Page(3));
        QLineEdit* prefix = modem->PrefixEdit();
        QCOMPARE(prefix->text(), QString("9;ATH0"));
        boxes.Expect("\";\" cannot be dialled for an outside line.", tarvex::IDOK);
        QVERIFY(!modem->OnKillActive());
        prefix->end(false);
        for (int i = 0; i < 5; ++i) QTest::keyClick(prefix, Qt::Key_Backspace);
        QCOMPARE(prefix->text(), QString("9"));
        QTest::keyClicks(prefix, ",*70");
        boxes.Expect("\"$\" cannot be dialled for an outside line.", tarvex::IDOK);
        QTest::keyClick(prefix, '$');
        QCOMPARE(prefix->text(), QString("9,*70"));
        prefix->setCursorPosition(1);
        boxes.Expect("\"Z\" cannot be dialled for an outside line.", tarvex::IDOK);
        QTest::keyClick(prefix, 'Z');
        QCOMPARE(prefix->text(), QString("9,*70"));
        QCOMPARE(prefix->cursorPosition(), 1);
        QTest::keyClicks(prefix, " W");
        QCOMPARE(prefix->text(), QString("9 W,*70"));
        QVERIFY(modem->OnKillActive());
        QCOMPARE(sheet.Values().Prefix, QString("9 W,*70"));
        QVERIFY2(boxes.Done(), qPrintable(boxes.Report()));
    }

    void setupSheetValues() {
        tarvex::TemporarySettings temporary;
        tarvex::ScriptedBoxes boxes;
        DialerSettings s;
        s.UserPhoneNumber = "2125551234";
        s.Plan = "Not In List";
        s.DeviceName = "/dev/gone";
        s.CustomTime = 0;
        CSetupSheet sheet;
        sheet.SetValues(s, {" Don't know", "AT&T Basic"}, {" Don't know", "AT&T Pro"},
                        {"/dev/ttyACM0"});
        auto* personal = static_cast<CPersonalDetailsPage*>(sheet.Page(0));
        QVERIFY(personal->NotListedBox()->isChecked());
        QVERIFY(!personal->PlanList()->isEnabled());
        QCOMPARE(personal->PhoneEdit()->text(), QString("(212) 555 - 1234"));
        personal->BusinessButton()->click();
        QCOMPARE(personal->PlanList()->currentText(), QString(" Don't know"));
        auto* modem = static_cast<CModemPage*>(sheet.Page(3));
        QCOMPARE(modem->StatusText()->text(), QString("The device /dev/gone was not found."));
        QCOMPARE(modem->LineList()->currentIndex(), -1);
        QVERIFY(sheet.Finish());
        const DialerSettings out = sheet.Values();
        QCOMPARE(out.Plan, QString(" Don't know"));
        QCOMPARE(out.PlanListed, 0);
        QCOMPARE(out.PlanTypeHome, 0);
        QCOMPARE(out.DeviceName, QString("/dev/gone"));  // kept
        QCOMPARE(out.CustomTime, 5);
        // A first run is a wizard: Next only on the first page, Finish on the last.
        DialerSettings first;
        CSetupSheet wizard;
        wizard.SetValues(first, {" Don't know"}, {" Don't know"}, {});
        QVERIFY(wizard.IsWizard());
        // An empty number shows an empty field, not the mask's "()  - ", also when
        // every digit typed has been deleted again; typing then works as before.
        QLineEdit* phone = static_cast<CPersonalDetailsPage*>(wizard.Page(0))->PhoneEdit();
        QCOMPARE(phone->text(), QString());
        QTest::keyClicks(phone, "2125");
        for (int i = 0; i < 12 && !phone->text().isEmpty(); ++i)
            QTest::keyClick(phone, Qt::Key_Backspace);
        QCOMPARE(phone->text(), QString());
        QTest::keyClicks(phone, "2125551234");
        QCOMPARE(phone->text(), QString("(212) 555 - 1234"));
        QVERIFY(!wizard.BackButton()->isEnabled());
        QVERIFY(wizard.NextButton()->isEnabled());
        QVERIFY(!wizard.FinishButton()->isEnabled());
        QCOMPARE(static_cast<CModemPage*>(wizard.Page(3))->StatusText()->text(),
                 QString("No device was found."));
        // A page brought by Next or Back takes what is typed in its first field, in place
        // of the number shown (typed after Next, "10" once read "310").
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        wizard.NextButton()->click();
        QLineEdit* minutes = static_cast<CCallingHabitsPage*>(wizard.Page(1))->LongDistanceEdit();
        QVERIFY(minutes->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "10");
        QCOMPARE(minutes->text(), QString("10"));
        wizard.BackButton()->click();
        QVERIFY(phone->hasFocus());
        QCOMPARE(phone->selectedText(), phone->text());
    }

    void browserCommands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::newRow("quoted path and placeholder") << "\"/opt/web browser/run\" %1"
                                                     << "/opt/web browser"
                                                     << "run";
        QTest::newRow("the default") << "xdg-open %1"
                                     << ""
                                     << "xdg-open";
        QTest::newRow("path alone, no blank after it") << "/usr/bin/firefox"
                                                       << ""
                                                       << "";
        QTest::newRow("backslashes") << "C:\\Program Files\\Web\\web.exe -nohome"
                                     << "C:\\Program Files\\Web"
                                     << "web.exe";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("nothing exists") << "/nowhere/browser %1"
                                        << ""
                                        << "";
    }
    void browserCommands() {
        QFETCH(QString, command);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        const QStringList existing{"/opt/web browser/run", "xdg-open", "/usr/bin/firefox",
                                   "C:\\Program Files\\Web\\web.exe"};
        const BrowserCommand b =
            ParseBrowserCommand(command, [&](const QString& p) { return existing.contains(p); });
        QCOMPARE(b.folder, folder);
        QCOMPARE(b.file, file);
    }

    void webSite() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        auto window = world.MakeWindow();
        QList<std::pair<QString, QString>> started;
        const StartBrowser real = BrowserStarter();
        BrowserStarter() = [&](const BrowserCommand& b, const QString& address) {
            started.append({b.file, address});
            return b.file != "broken";
        };
        // No web address: even with a browser.
        world.settings.SetMachineString("Calderin!", "Settings/Browser", "/bin/sh %1");
        world.boxes.Expect("Could not read Web Site location!, Please reinstall Calderin!",
                           tarvex::IDOK);
        window->OpenWebSite();
        // A build without a web address disables the command and says why.
        QAction* command = window->Action(ID_WEBSITE);
        auto* help = qobject_cast<QMenu*>(command->parent());
        emit help->aboutToShow();
        QVERIFY(!command->isEnabled());
        QCOMPARE(command->toolTip(), QString("This installation has no web address."));
        QVERIFY(help->toolTipsVisible());
        world.settings.SetMachineString("Calderin!", "Settings/Web Site", "https://example.org");
        emit help->aboutToShow();
        QVERIFY(command->isEnabled());
        window->OpenWebSite();
        QCOMPARE(started, (QList<std::pair<QString, QString>>{{"sh", "https://example.org"}}));
        world.settings.SetMachineString("Calderin!", "Settings/Browser", "/bin/sh");
        world.boxes.Expect("No default browser was defined", tarvex::IDOK);
        window->OpenWebSite();
        BrowserStarter() = real;
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
        QCOMPARE(world.boxes.History().last().text,
                 QString("No default browser was defined or the default browser could not be "
                         "located.\nOur site is located at https://example.org if you want to "
                         "try going there manually."));
    }

    void callsLogFormats_data() {
        QTest::addColumn<unsigned>("seconds");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("cost");
        QTest::newRow("zero") << 0u << 0.0 << "00:00"
                              << "Unknown";
        QTest::newRow("65 s") << 65u << 0.25 << "01:05"
                              << "$0.25";
        QTest::newRow("59:59") << 3599u << 12.5 << "59:59"
                               << "$12.50";
        QTest::newRow("an hour and more") << 3725u << -1.2 << "62:05"
                                          << "$-1.20";
        QTest::newRow("100 minutes") << 6000u << 3.0 << "100:00"
                                     << "$3.00";
    }
    void callsLogFormats() {
        QFETCH(unsigned, seconds);
        QFETCH(double, amount);
        QFETCH(QString, duration);
        QFETCH(QString, cost);
        CTarvexCallDetail call;
        call.SetTnFrom("2125551234");
        call.SetTnTo("3105551234");
        call.SetUserPlan("AT&T Basic");
        call.SetTime(QDateTime(QDate(1998, 11, 5), QTime(9, 0)));
        call.SetDurationSec(seconds);
        call.SetAmount(amount);
        QCOMPARE(CCallsLogDlg::RowTexts(call),
                 (QStringList{"2125551234", "3105551234", "AT&T Basic", "Nov 05, 1998", duration,
                              cost}));
    }

    // A long number shows whole in the calls log: its column widens to it.
    void callsLogShowsLongNumbers() {
        DialerTestWorld world;
        const QString to = "01144207946000012";
        CTarvexCallDetail call;
        call.SetTnFrom("2012001234");
        call.SetTnTo(to);
        call.SetUserPlan("AT&T One Rate Plus International Saver");
        call.SetTime(TestNow());
        call.SetDurationSec(60);
        call.SetAmount(1.5);
        QVERIFY(CTarvexImport().ExportCalderinCalls(call, nullptr) != 0);
        CCallsLogDlg log;
        log.Fill();
        QVERIFY(WaitFor([&] { return !log.IsFilling(); }));
        QTreeView* list = log.List();
        QCOMPARE(list->model()->index(0, 1).data().toString(), to);
        QVERIFY(list->columnWidth(1) > QFontMetrics(list->font()).horizontalAdvance(to));
        // The other columns make room: "Cost" stays in view, whole.
        int used = 0;
        for (int c = 0; c < list->model()->columnCount(); ++c) used += list->columnWidth(c);
        TARVEX_COMPARE_SNAPSHOT(tarvex::render(&log), "callslog_long");
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        QVERIFY2(used <= list->viewport()->width(),
                 qPrintable(QString("%1 > %2").arg(used).arg(list->viewport()->width())));
        QVERIFY(list->columnWidth(5) >= QFontMetrics(list->font()).horizontalAdvance("$1.50"));
    }

    // Columns keep their share or what their texts need; when that is too much, room comes
    // from what columns hold beyond their texts, then from the widest.
    void callsLogColumnsFit() {
        const struct {
            const char* name;
            QList<int> need, share;
            int available;
            QList<int> widths;
        } cases[] = {
            {"shares", {30, 30, 30}, {50, 50, 50}, 160, {50, 50, 50}},
            {"a text needs more", {30, 90, 30}, {50, 50, 50}, 200, {50, 90, 50}},
            {"from the others' room", {30, 90, 30}, {50, 50, 50}, 160, {35, 90, 35}},
            {"then the widest", {40, 140, 40}, {50, 50, 50}, 200, {40, 120, 40}},
        };
        for (const auto& c : cases)
            QVERIFY2(CCallsLogDlg::FitColumns(c.need, c.share, c.available) == c.widths, c.name);
    }

    void displays() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        auto window = world.MakeWindow();
        CPhoneDisplay* phone = window->PhoneDisplay();
        phone->SetNumber("(212) 555-1234");
        QCOMPARE(phone->GetNumber(), QString("2125551234"));
        phone->SetNumber("12345678901234");
        QCOMPARE(phone->CellImages(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4}));
        phone->AppendDigit(5);
        QCOMPARE(phone->CellImages(), (QList<int>{10, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5}));
        phone->ClearAll();
        QCOMPARE(phone->CellImages(), QList<int>(14, 11));
        phone->SetNumber("123");
        phone->SetShownNumber("1010288123");
        phone->DeleteLastDigit();
        QCOMPARE(phone->GetShownNumber(), QString("12"));
        QCOMPARE(phone->TipAt(phone->BestRateArea().center()),
                 QString("Best rate status (click to change)"));
        // The status texts sit in the middle of their strip (y 41 to 56 of the panel).
        QVERIFY(qAbs(phone->BestRateArea().center().y() - 48) <= 1);
        // The face's labels show whole, " :" included.
        for (const auto& [text, place] : {std::pair{"Your plan :", DialogRect(10, 47, 42, 15)},
                                          std::pair{"Best plan :", DialogRect(10, 63, 42, 15)}})
            QVERIFY(QFontMetrics(FontToFit(DialerFont(true), text, place.width()))
                        .horizontalAdvance(text) <= place.width());
        // A click on the best-rate text switches it, and the label under it.
        QCOMPARE(window->SavingsLabel(), QString("Savings :"));
        QTest::mouseClick(phone, Qt::LeftButton, {}, phone->BestRateArea().center());
        QCOMPARE(phone->BestRateText(), QString("Best rate OFF"));
        QCOMPARE(window->SavingsLabel(), QString("Potential savings :"));
        QTest::mouseClick(phone, Qt::LeftButton, {}, phone->NumberArea().center());
        QCOMPARE(window->Settings().BestRateOn, 0);

        // Text panels: shortened with "...", the tooltip then shows the whole text.
        CTextDisplay* line = window->YourPlanLine();
        line->SetText("AT&T One Rate Plus");
        QCOMPARE(line->ShownText(), QString("AT&T One Rate Plus"));
        QCOMPARE(line->CurrentTip(), QString("This display shows your plan"));
        const QString longName = "A plan with a name far too long for this little panel";
        line->SetText(longName);
        QVERIFY(line->ShownText().endsWith("..."));
        QVERIFY(line->ShownText().size() < longName.size());
        QCOMPARE(line->CurrentTip(), longName);
        // The same text again paints nothing: the window's next paint, which shows a change
        // of the panel beside it, leaves this one alone.
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        CMoneyDisplay* cost = window->YourCost();
        const auto painted = [&](const QString& amount) {
            const int before = cost->RepaintCount();
            cost->SetText(amount);
            return WaitFor([&] { return cost->RepaintCount() > before; });
        };
        QVERIFY(painted("$0.01"));
        const int paints = line->RepaintCount();
        QVERIFY(paints > 0);
        line->SetText(longName);
        QVERIFY(painted("$0.07"));
        QCOMPARE(line->RepaintCount(), paints);
        QCOMPARE(window->YourCost()->GetValue(), 0.07);
        window->YourCost()->SetText("");
        QCOMPARE(window->YourCost()->GetValue(), 0.0);

        // The timer: 3725 s show 01:02:05; past 99:59:59 the digits stop, the duration goes on.
        CCallTimerDisplay* timer = window->CallTimer();
        timer->SetTimeFactor(1);
        timer->StartCall(false);
        world.clock.AdvanceSeconds(3725);
        timer->Tick();
        QCOMPARE(timer->ShownTime(), QString("01:02:05"));
        world.clock.AdvanceSeconds(400000);
        timer->Tick();
        QCOMPARE(timer->ShownTime(), QString("99:59:59"));
        QCOMPARE(timer->GetElapsedSeconds(), 403725);
        timer->StopCall();
        QCOMPARE(timer->Caption(), QString("Last call"));
        timer->Reset();
        QCOMPARE(timer->ShownTime(), QString("00:00:00"));
    }

    void quickDialSlots() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("QuickDial2/Title", "Office");
        world.SetUser("QuickDial2/PhoneNumber", "3105551234");
        auto window = world.MakeWindow();
        QCOMPARE(window->QuickDial(2)->ShownCaption(), QString("Office"));
        QCOMPARE(window->QuickDial(0)->ShownCaption(), QString("Empty"));
        QCOMPARE(window->QuickDial(0)->TipText(), QString("Quick dial (Right click to edit)"));
        window->QuickDial(1)->SetSlot("The long-lost cousin in Albuquerque", "1", "");
        QVERIFY(window->QuickDial(1)->ShownCaption().endsWith("..."));
        // Keep with a dashed number stores its digits, in the section of the position.
        world.boxes.ExpectDialog("Quick Dial", [](QDialog& d) {
            auto& editor = static_cast<CQuickDialDlg&>(d);
            editor.NameEdit()->setText("  Shop ");
            editor.NumberEdit()->setText("555-1234");
            editor.Keep();
            return d.result();
        });
        QWidget* button = window->QuickDial(2);
        QTest::mouseClick(button, Qt::RightButton, {}, button->rect().center());
        QCOMPARE(world.settings.UserValue("Calderin!", "QuickDial2/Title").toString(),
                 QString("Shop"));
        QCOMPARE(world.settings.UserValue("Calderin!", "QuickDial2/PhoneNumber").toString(),
                 QString("5551234"));
        // The number takes digits: letters become the digits of their keys as they are
        // typed, other characters are refused with a word.
        world.boxes.ExpectDialog("Quick Dial", [&world](QDialog& d) {
            auto& editor = static_cast<CQuickDialDlg&>(d);
            editor.NumberEdit()->clear();
            world.boxes.Expect("A \"+\" can only start a number", tarvex::IDOK);
            world.boxes.Expect("\"*\" cannot be dialled.", tarvex::IDOK);
            world.boxes.Expect("\"#\" cannot be dialled.", tarvex::IDOK);
            QTest::keyClicks(editor.NumberEdit(), "1-800-FLOWERS+*#");
            if (editor.NumberEdit()->text() != "1-800-3569377") return 0;
            editor.Keep();
            return d.result();
        });
        QTest::mouseClick(button, Qt::RightButton, {}, button->rect().center());
        QCOMPARE(world.settings.UserValue("Calderin!", "QuickDial2/PhoneNumber").toString(),
                 QString("18003569377"));
        // A leading "+" is kept as 011, the international access code.
        world.boxes.ExpectDialog("Quick Dial", [](QDialog& d) {
            auto& editor = static_cast<CQuickDialDlg&>(d);
            editor.NumberEdit()->clear();
            QTest::keyClicks(editor.NumberEdit(), "+44 (171) 234-567");
            editor.Keep();
            return d.result();
        });
        QTest::mouseClick(button, Qt::RightButton, {}, button->rect().center());
        QCOMPARE(world.settings.UserValue("Calderin!", "QuickDial2/PhoneNumber").toString(),
                 QString("01144171234567"));
        // A name of blanks is refused.
        world.boxes.ExpectDialog("Quick Dial", [&world](QDialog& d) {
            auto& editor = static_cast<CQuickDialDlg&>(d);
            editor.NameEdit()->setText("   ");
            world.boxes.Expect("Please enter a name for this phone number.", tarvex::IDOK);
            editor.Keep();
            return d.result() == QDialog::Accepted ? 1 : 0;
        });
        QTest::mouseClick(button, Qt::RightButton, {}, button->rect().center());
        QCOMPARE(window->QuickDial(2)->Slot().title, QString("Shop"));
        // Tab in the comment goes on to the next control; it types nothing.
        QString commentAfterTab = "not shown";
        bool focusMoved = false;
        world.boxes.ExpectDialog("Quick Dial", [&](QDialog& d) {
            auto& editor = static_cast<CQuickDialDlg&>(d);
            editor.CommentEdit()->setPlainText("Desk");
            editor.CommentEdit()->setFocus();
            QTest::keyClick(editor.CommentEdit(), Qt::Key_Tab);
            commentAfterTab = editor.CommentEdit()->toPlainText();
            focusMoved = editor.focusWidget() != editor.CommentEdit();
            return 0;  // Cancel: nothing changes
        });
        QTest::mouseClick(button, Qt::RightButton, {}, button->rect().center());
        QCOMPARE(commentAfterTab, QString("Desk"));
        QVERIFY(focusMoved);
        // Reset empties the section.
        world.boxes.ExpectDialog("Quick Dial", [](QDialog&) { return CQuickDialDlg::kReset; });
        QTest::mouseClick(button, Qt::RightButton, {}, button->rect().center());
        QCOMPARE(world.settings.UserValue("Calderin!", "QuickDial2/Title").toString(), QString());
        QCOMPARE(window->QuickDial(2)->ShownCaption(), QString("Empty"));
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    void singleInstance() {
        QTemporaryDir folder;
        tarvex::SingleInstance first("Calderin!", folder.path());
        QVERIFY(first.Acquire());
        QSignalSpy raise(&first, &tarvex::SingleInstance::raiseRequested);
        tarvex::SingleInstance second("Calderin!", folder.path());
        QVERIFY(!second.Acquire());
        QVERIFY(second.OtherCopyRuns());
        QVERIFY(raise.wait(20000));
        // A lock that cannot be taken at all is no other copy.
        QTemporaryDir blocked;
        QVERIFY(QDir(blocked.path()).mkdir("Calderin!.lock"));
        tarvex::SingleInstance folderInItsPlace("Calderin!", blocked.path());
        QVERIFY(!folderInItsPlace.Acquire());
        QVERIFY(!folderInItsPlace.OtherCopyRuns());
    }

    // The twelve key tones: 8 kHz 8-bit mono WAVE files of 3106 bytes, each the
    // DTMF pair of its key.
    void keyTones() {
        const int rows[4] = {697, 770, 852, 941};
        const int columns[3] = {1209, 1336, 1477};
        const int all[7] = {697, 770, 852, 941, 1209, 1336, 1477};
        for (int key = 0; key < 12; ++key) {
            QFile file(QStringLiteral(":/sounds/%1.wav").arg(129 + key));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray wave = file.readAll();
            QCOMPARE(wave.size(), 3106);
            QCOMPARE(wave.left(4), QByteArray("RIFF"));
            QCOMPARE(wave.mid(8, 8), QByteArray("WAVEfmt "));
            QCOMPARE(qFromLittleEndian<quint16>(wave.constData() + 22), quint16(1));  // mono
            QCOMPARE(qFromLittleEndian<quint32>(wave.constData() + 24), quint32(8000));
            QCOMPARE(qFromLittleEndian<quint16>(wave.constData() + 34), quint16(8));  // bits
            // Goertzel: the key's two frequencies stand far above the other five.
            auto power = [&](int hz) {
                const double k = 2 * std::cos(2 * M_PI * hz / 8000.0);
                double s1 = 0, s2 = 0;
                for (qsizetype i = 44; i < wave.size(); ++i) {
                    const double s0 = (quint8(wave[i]) - 128.0) + k * s1 - s2;
                    s2 = s1;
                    s1 = s0;
                }
                return s1 * s1 + s2 * s2 - k * s1 * s2;
            };
            const double low = power(rows[key / 3]), high = power(columns[key % 3]);
            for (const int hz : all) {
                if (hz == rows[key / 3] || hz == columns[key % 3]) continue;
                QVERIFY2(power(hz) * 50 < qMin(low, high), qPrintable(QString::number(hz)));
            }
        }
    }

    // No sound: string 102 once per run, never again, and never after a tone played.
    // The box does not take the typing: what is typed while it is open, Enter
    // included, goes on to the window.
    void keyToneFailureSaidOnce() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("Settings/SimulationOn", 1);
        world.SetUser("Settings/BestRateOn", 0);
        class Failing : public KeyTonePlayer {
        public:
            Result Play(int) override { return Result::Failed; }
        } failing;
        KeyTonePlayer::Install(&failing);
        auto window = world.MakeWindow();
        window->show();
        QVERIFY(Type(window.get(), "1"));
        const QList<QMessageBox*> boxes = window->findChildren<QMessageBox*>("toneFailure");
        QCOMPARE(boxes.size(), 1);
        QMessageBox* box = boxes.first();
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(),
                 QString("Cannot play sound,\nthere is no sound card or\nthe device is being used "
                         "by another application\n"));
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QVERIFY(box->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(Type(window.get(), "2125551234"));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(window->NumberToDial(), "1" + kDialled);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(window->findChildren<QMessageBox*>("toneFailure").size(), 1);  // once
        QCOMPARE(window->PhoneDisplay()->GetShownNumber(), "1" + kDialled);
        // It stands clear of the window, whose displays it would hide, and Escape closes
        // it without clearing a digit.
        QVERIFY(!box->frameGeometry().intersects(window->frameGeometry()));
        QPointer<QMessageBox> open(box);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTest::qWait(0);
        QVERIFY(!open || !open->isVisible());
        QCOMPARE(window->PhoneDisplay()->GetShownNumber(), "1" + kDialled);
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
        KeyTonePlayer::Install(&world.tones);
    }

    // The no-sound box goes beside the window on the first side with room.
    void toneFailureNoticeStandsClear() {
        const QRect screen(0, 0, 1280, 1024);
        const QSize box(300, 120);
        const struct {
            QRect window;
            QPoint at;
        } cases[] = {
            {QRect(400, 300, 460, 400), QPoint(868, 300)},  // right
            {QRect(900, 300, 360, 400), QPoint(592, 300)},  // left
            {QRect(0, 100, 1280, 400), QPoint(0, 508)},     // below
            {QRect(0, 700, 1280, 324), QPoint(0, 572)},     // above
            {QRect(0, 0, 1280, 1024), QPoint(0, 904)},      // no room: the bottom left
        };
        for (const auto& c : cases) QCOMPARE(PlaceClearOf(c.window, box, screen).topLeft(), c.at);
    }

    // A window that did not start (no settings loaded) writes none when it closes.
    void failedStartSavesNothing() {
        tarvex::TemporarySettings temporary;
        temporary.SetUserValue("Calderin!", "Settings/LdDuration", 7);
        {
            CCalderinDlg window;
            window.close();
            QVERIFY(!window.SavedAtClose());
        }
        QCOMPARE(temporary.UserValue("Calderin!", "Settings/LdDuration").toInt(), 7);
        QVERIFY(!temporary.UserValue("Calderin!", "Settings/Plan").isValid());
    }

    // The settings are written at a close only where they differ from the file: a close
    // that changed nothing leaves the file alone (so a read-only settings folder has
    // nothing to refuse), one that changed a value writes it.
    void settingsWrittenOnlyWhenChanged() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.MakeWindow()->close();  // the first close writes the values the file lacks
        const QString file = world.settings.Folder() + "/user/Halvorix/Calderin!.conf";
        QFile profile(file);
        QVERIFY(profile.open(QIODevice::ReadOnly));
        const QByteArray before = profile.readAll();
        const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
        QVERIFY(profile.setFileTime(yesterday, QFileDevice::FileModificationTime));
        profile.close();
        const auto untouched = [&] {
            return QFileInfo(file).lastModified().toSecsSinceEpoch() ==
                   yesterday.toSecsSinceEpoch();
        };
        {
            auto window = world.MakeWindow();
            QVERIFY(Type(window.get(), kDialled));  // a call changes no setting
            QTest::keyClick(window.get(), Qt::Key_Return);
            QVERIFY(WaitFor([&] { return window->PhoneDisplay()->LineStatus() == 3; }));
            QTest::keyClick(window.get(), Qt::Key_Return);
            window->OnCommand(ID_SHOWTIPS);
            window->OnCommand(ID_SHOWTIPS);  // and back
            window->close();
            QVERIFY(window->SavedAtClose());
        }
        QVERIFY(untouched());
        QVERIFY(profile.open(QIODevice::ReadOnly));
        QCOMPARE(profile.readAll(), before);
        profile.close();
        auto window = world.MakeWindow();
        window->OnCommand(ID_LOGCALLS);
        window->close();
        QVERIFY(!untouched());
        QCOMPARE(world.settings.UserValue("Calderin!", "Settings/LogCalls").toInt(), 0);
        QCOMPARE(world.settings.UserValue("Calderin!", "Settings/ShowTips").toInt(), 1);
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    // Two copies on the same profile (started with different runtime folders, neither sees
    // the other): what one saved is not undone by the other's close.
    void twoCopiesKeepEachOthersSettings() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.MakeWindow()->close();
        auto first = world.MakeWindow();
        auto second = world.MakeWindow();
        second->OnCommand(ID_SHOWTIPS);  // off
        second->close();
        QCOMPARE(world.settings.UserValue("Calderin!", "Settings/ShowTips").toInt(), 0);
        first->OnCommand(ID_LOGCALLS);  // off
        first->close();
        QCOMPARE(world.settings.UserValue("Calderin!", "Settings/ShowTips").toInt(), 0);
        QCOMPARE(world.settings.UserValue("Calderin!", "Settings/LogCalls").toInt(), 0);
    }

    // A termination signal ends the dialer as Exit does: the call is hung up and
    // recorded, the settings are not saved.
    void terminationSignalActsAsExit() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        auto window = world.MakeWindow();
        TerminationHangUp guard(window->Handler(), [&window](int) { window->Exit(); });
        window->OnCommand(ID_LOGCALLS);
        window->OnCommand(ID_LOGCALLS);  // toggled back: calls are recorded
        window->OnCommand(ID_SHOWTIPS);
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(WaitFor([&] { return window->PhoneDisplay()->LineStatus() == 3; }));
        world.clock.AdvanceSeconds(20);
        window->CallTimer()->Tick();
        ::raise(SIGTERM);
        QVERIFY(WaitFor([&] { return !window->InCall(); }));
        QCOMPARE(world.modem.Commands().last(), QString("ATH0"));
        QCOMPARE(RecordedCalls().GetSize(), 1);
        QVERIFY(!window->SavedAtClose());
        QVERIFY(!world.settings.UserValue("Calderin!", "Settings/ShowTips").isValid());
    }

    void menuCommands() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        auto window = world.MakeWindow();
        QCOMPARE(window->Action(ID_SIMULATION)->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        QCOMPARE(window->Action(ID_VIEWLOG)->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
        QVERIFY(window->Action(ID_LOGCALLS)->isChecked());
        window->OnCommand(ID_LOGCALLS);
        QVERIFY(!window->Action(ID_LOGCALLS)->isChecked());
        window->OnCommand(ID_HELP);
        QCOMPARE(world.launcher.opened.size(), 1);
        QVERIFY(world.launcher.opened[0].toLocalFile().endsWith("/Calderin!.html"));
        // F1 is the help's key; with no opener, or one that refuses, a box says so.
        QCOMPARE(window->Action(ID_HELP)->shortcut(), QKeySequence(Qt::Key_F1));
        QPointer<tarvex::SplashWindow> splash = tarvex::SplashWindow::GetSplash();
        if (splash) splash->HideSplash();
        QVERIFY(WaitFor([&] { return !splash; }));  // the splash is gone
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window->windowHandle(), Qt::Key_F1);
        QCOMPARE(world.launcher.opened.size(), 2);
        world.launcher.browserAvailable = false;
        world.boxes.Expect("No default browser was defined", tarvex::IDOK);
        window->OnCommand(ID_HELP);
        world.launcher.browserAvailable = true;
        world.launcher.openSucceeds = false;
        world.boxes.Expect("An error accured while trying to run the default browser.",
                           tarvex::IDOK);
        window->OnCommand(ID_HELP);
        QCOMPARE(world.launcher.opened.size(), 3);  // the refused one was asked for
        QVERIFY(
            world.boxes.History().last().text.contains("/Calderin!.html if you want to try "
                                                       "opening it manually."));
        QString version;
        world.boxes.ExpectDialog("About", [&](QDialog& d) {
            version = static_cast<CCalderinAboutDlg&>(d).VersionLine();
            QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(5, 5));
            return d.result();
        });
        window->OnCommand(ID_ABOUT);
        QVERIFY(version.startsWith("Version "));
        QVERIFY(version.size() > 8);
        QVERIFY2(world.boxes.Done(), qPrintable(world.boxes.Report()));
    }

    // The program itself: a second start ends at once and leaves the first; a
    // termination signal ends the first, even with its setup sheet open.
    void programRunsOnce() {
        QTemporaryDir home;
        ScriptedModem modem;
        const QProcessEnvironment env = ProgramEnvironment(home, modem);
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(CALDERIN_PROGRAM), {});
        QVERIFY(first.waitForStarted());
        // Up: past its guard, with its clean ending set up (its setup sheet comes next).
        QVERIFY(WaitFor([&] { return tarvex::ProcessCatchesSignal(first.processId(), SIGTERM); },
                        20000));
        QVERIFY(QFile::exists(home.filePath("run/Calderin!.lock")));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(CALDERIN_PROGRAM), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFile::exists(home.filePath("config/Halvorix/Calderin!.conf")));
    }

    // A lock that cannot be taken for another reason than a running copy (here a
    // folder in its place) does not stop the dialer: it runs without the guard.
    void programRunsWithoutAGuardItCannotTake() {
        QTemporaryDir home;
        ScriptedModem modem;
        const QProcessEnvironment env = ProgramEnvironment(home, modem);
        QVERIFY(QDir().mkpath(home.filePath("run/Calderin!.lock")));
        QProcess dialer;
        dialer.setProcessEnvironment(env);
        dialer.start(QStringLiteral(CALDERIN_PROGRAM), {});
        QVERIFY(dialer.waitForStarted());
        // Past the guard it could not take, with its clean ending set up, and still running.
        QVERIFY(WaitFor([&] { return tarvex::ProcessCatchesSignal(dialer.processId(), SIGTERM); },
                        20000));
        QCOMPARE(dialer.state(), QProcess::Running);
        dialer.terminate();
        QVERIFY(dialer.waitForFinished(20000));
        QCOMPARE(dialer.exitCode(), 0);
    }

    void snapshots() {
        DialerTestWorld world;
        world.WriteReadyProfile();
        world.SetUser("QuickDial0/Title", "Mother");
        world.SetUser("QuickDial0/PhoneNumber", "3105551234");
        world.SetUser("QuickDial1/Title", "Office");
        world.SetUser("QuickDial1/PhoneNumber", "2125550000");
        world.SetUser("Settings/SimulationOn", 1);
        auto window = world.MakeWindow();
        TARVEX_COMPARE_SNAPSHOT(tarvex::render(window.get()), "window_ready");
        QVERIFY(Type(window.get(), kDialled));
        QTest::keyClick(window.get(), Qt::Key_Return);
        world.clock.AdvanceSeconds(25);
        window->CallTimer()->Tick();
        TARVEX_COMPARE_SNAPSHOT(tarvex::render(window.get()), "window_call");
        QTest::keyClick(window.get(), Qt::Key_Return);

        CSetupSheet sheet;
        sheet.SetValues(window->Settings(), window->ResidentialPlans(), window->BusinessPlans(),
                        {world.modem.Path()});
        static_cast<CModemPage*>(sheet.Page(3))->LineList()->setItemText(0, "/dev/ttyACM0");
        const char* names[] = {"setup_personal", "setup_habits", "setup_bestrate", "setup_modem"};
        for (int page = 0; page < 4; ++page) {
            QVERIFY(page == 0 || sheet.GoTo(page));
            TARVEX_COMPARE_SNAPSHOT(tarvex::render(&sheet), names[page]);
        }
        CCalderinAboutDlg about;
        TARVEX_COMPARE_SNAPSHOT(tarvex::render(&about), "about");
        CCallsLogDlg log;
        log.Fill();
        QVERIFY(WaitFor([&] { return !log.IsFilling(); }));
        TARVEX_COMPARE_SNAPSHOT(tarvex::render(&log), "callslog");
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
