#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <memory>

#include "manualclock.h"
#include "scriptedmodem.h"
#include "telephony/dialertapihandler.h"
#include "telephony/modembackend.h"
#include "telephony/serialport.h"
#include "telephony/terminationhangup.h"

namespace {}  // namespace

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

class FixedLister : public DeviceLister {
public:
    explicit FixedLister(QStringList devices) : m_devices(std::move(devices)) {}
    QStringList Devices() const override { return m_devices; }

private:
    QStringList m_devices;
};

// Records every box into the shared event list and answers as told.
class RecordingBoxes : public MessageBoxes {
public:
    explicit RecordingBoxes(QStringList* events) : m_events(events) {}
    int Show(QObject*, const QString& text, const QString& caption, int buttons) override {
        *m_events << "box " + caption + ": " + text;
        if (onShow) onShow(text);
        return buttons == MB_YESNO ? IDNO : IDOK;
    }
    std::function<void(const QString&)> onShow;

private:
    QStringList* m_events;
};

const QString kBusyBox = "box Unable to make the call: The line is busy.";
const QString kNoDialToneBox =
    "box Unable to make the call: No dial tone detected, please verify that the phone is "
    "currently available.";
const QString kNoCarrierBox =
    "box Unable to make the call: The call could not be connected (NO CARRIER).\nPlease "
    "verify the number and try again.";
const QString kErrorBox =
    "box Unable to make the call: The modem refused to dial the number (ERROR).\nPlease "
    "verify the number and the modem's settings.";
const QString kNoAnswerBox = "box Unable to make the call: There was no answer (NO ANSWER).";
const QString kNotConnectedBox =
    "box Unable to make the call: The call could not be connected.\nPlease verify that the "
    "modem is connected to the phone line.";
const QString kNoModemBox =
    "box Unable to make the call: No available modem found.   Please verify that no other "
    "application is currently using the modem.";
const QString kFailedToDialBox = "box Warning: Failed to dial, cannot make the call";
const QString kStarted = "call 2";
const QString kEnded = "call 1";

// The limits of the handlers on the test's own clock (LineHandlerTest::clock), which
// moves only when a test moves it. No quiet time: nothing would end it.
TelephonyTimings ShortTimings() {
    TelephonyTimings t;
    t.commandMs = 500;
    t.quietMs = 0;
    t.dialExtraMs = 400;  // the scripted modem's S7 is 0
    t.s7UnitMs = 10;
    t.hangUpMs = 300;
    t.idleWaitMs = 1000;
    t.replyWaitMs = 2000;
    t.reinitWaitMs = 20;
    return t;
}

class LineHandlerTest : public ::testing::Test {
protected:
    using BackendFactory = std::function<std::unique_ptr<LineBackend>(QStringList)>;

    // A handler for the devices, its back end made by factory (by default the
    // modem back end with `timings` on `clockInUse`).
    void Make(QStringList devices, BackendFactory factory = {}) {
        if (!factory) {
            factory = [this](QStringList d) {
                return std::make_unique<ModemLineBackend>(std::make_shared<FixedLister>(d), timings,
                                                          clockInUse);
            };
        }
        handler = std::make_unique<CDialerTapiHandler>();
        handler->SetBackendFactory([devices, factory] { return factory(devices); });
        handler->SetMessageBoxes(&boxes);
        handler->SetTimings(timings);
        handler->SetClock(clockInUse);
        QObject::connect(handler.get(), &CDialerTapiHandler::DialerNotify,
                         [this](unsigned id, int code) {
                             EXPECT_EQ(id, IDN_CALL_EVENT);
                             // How many hang-ups the modem had been asked for when a
                             // hang-up started.
                             if (code == kCallEnding)
                                 endings << int(modem.CommandsStartingWith("ATH0").size());
                             else
                                 events << QString("call %1").arg(code);
                         });
    }
    bool Create() { return handler->Create("Vomara!", IDN_CALL_EVENT, nullptr); }
    void MakeAndCreate() {
        Make({modem.Path()});
        ASSERT_TRUE(Create());
        events.clear();
    }
    bool Ended() { return events.contains(kEnded); }
    // The test modem under a name of its own, as /dev/serial/by-id names a modem.
    // Unplugged, it takes that name with it: the name of a pseudo-terminal that
    // has gone may be taken at once by the next one that any program opens.
    QString ModemLink() {
        const QString link = links.filePath("modem");
        return QFile::link(modem.Path(), link) ? link : QString();
    }
    void Unplug() {
        QFile::remove(links.filePath("modem"));
        modem.Vanish();
    }
    // A fresh handler on the modem m, with a connected call.
    void StartCall(ScriptedModem& m) {
        events.clear();
        Make({m.Path()});
        ASSERT_TRUE(Create());
        ASSERT_TRUE(handler->Dial("5551234"));
        ASSERT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
    }

    void SetUp() override {
        // A fault that leaves the handler waiting for time that no test moves
        // would hang the whole program: after a long while every wait ends, and
        // the checks say what went wrong.
        QObject::connect(&rescue, &QTimer::timeout, [this] { clock.Advance(3600 * 1000); });
        rescue.start(20000);
    }

    // Made first: it outlives every handler and back end that counts on it.
    ManualClock clock;
    QTimer rescue;
    TelephonyClock* clockInUse = &clock;
    TelephonyTimings timings = ShortTimings();
    ScriptedModem modem;
    QTemporaryDir links;
    QStringList events;
    QList<int> endings;  // see Make
    RecordingBoxes boxes{&events};
    std::unique_ptr<CDialerTapiHandler> handler;
};

TEST_F(LineHandlerTest, StartFindsTheModemAndLeavesThePortFree) {
    Make({modem.Path()});
    ASSERT_TRUE(Create());
    EXPECT_TRUE(handler->IsReady());
    QStringList names;
    EXPECT_EQ(handler->GetLineNames(names), 1);
    EXPECT_EQ(names, QStringList{modem.Path()});
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(modem.Commands().isEmpty());  // finding a line does not talk to the modem
    SerialPort port;
    EXPECT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
}

TEST_F(LineHandlerTest, StartWithoutUsableLineShowsTheNoModemBox) {
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const int locker = ::open(modem.Path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(::flock(locker, LOCK_EX | LOCK_NB), 0);
    const QStringList cases[] = {
        {},                           // no device at all
        {"/dev/null"},                // not a terminal
        {plain.fileName()},           // not a device
        {dir.filePath("unplugged")},  // gone
        {modem.Path()},               // held by another program
    };
    for (const QStringList& devices : cases) {
        events.clear();
        Make(devices);
        EXPECT_FALSE(Create()) << devices.join(",").toStdString();
        EXPECT_FALSE(handler->IsReady());
        EXPECT_EQ(events, QStringList{kNoModemBox});
        // A dial then only repeats the box.
        events.clear();
        EXPECT_FALSE(handler->Dial("5551234"));
        EXPECT_EQ(events, QStringList{kNoModemBox});
    }
    ::close(locker);
}

TEST_F(LineHandlerTest, DialOutcomes) {
    struct Case {
        const char* name;
        QStringList answer;  // the modem's answer to the dial command; empty: none
        QStringList expected;
        bool byTimeLimit = false;  // the dial ends when its time limit passes
    };
    const Case cases[] = {
        {"answered", {"OK"}, {kStarted}},
        {"busy", {"BUSY"}, {kEnded, kBusyBox}},
        // The modem is set to verbose codes: numbers are no results, so the
        // dial ends by its time limit.
        {"numbers only", {"0", "7"}, {kEnded, kNotConnectedBox}, true},
        {"no dial tone", {"NO DIALTONE"}, {kEnded, kNoDialToneBox}},
        {"no dial tone spaced", {"NO DIAL TONE"}, {kEnded, kNoDialToneBox}},
        // A dial that ends without a call says why.
        {"no carrier", {"NO CARRIER"}, {kEnded, kNoCarrierBox}},
        {"no answer", {"NO ANSWER"}, {kEnded, kNoAnswerBox}},
        {"error", {"ERROR"}, {kEnded, kErrorBox}},
        {"silence", {}, {kEnded, kNotConnectedBox}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModem m;
        m.SetReply("ATDT", c.answer);
        events.clear();
        Make({m.Path()});
        ASSERT_TRUE(Create());
        ASSERT_TRUE(handler->Dial("(555) 123-4567"));
        EXPECT_TRUE(handler->IsInCall());
        EXPECT_EQ(m.Commands(), (QStringList{"ATZ", "ATE0V1Q0X4&D2", "ATS7?", "ATDT5551234567;"}));
        if (c.byTimeLimit) clock.Advance(timings.dialExtraMs);
        EXPECT_TRUE(RunUntil([&] { return events.size() >= c.expected.size(); }));
        RunFor(30);
        EXPECT_EQ(events, c.expected);
        if (c.expected.last() == kStarted) {
            EXPECT_TRUE(handler->IsInCall());
            EXPECT_TRUE(handler->HoldsCommPort());
            EXPECT_TRUE(handler->HangUp());
            EXPECT_EQ(events.last(), kEnded);
        }
        EXPECT_FALSE(handler->IsInCall());
        EXPECT_FALSE(handler->HoldsCommPort());
        // Every end hangs the modem up and frees the port.
        EXPECT_EQ(m.Commands().last(), "ATH0");
        SerialPort port;
        EXPECT_EQ(port.Open(m.Path()), SerialPort::OpenResult::Ok);
    }
}

TEST_F(LineHandlerTest, ModemReportsTheEndOfAConnectedCall) {
    const std::pair<const char*, QStringList> cases[] = {
        {"BUSY", {kStarted, kEnded, kBusyBox}},
        {"NO CARRIER", {kStarted, kEnded}},
        {"RING", {kStarted}},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        ScriptedModem m;
        ASSERT_NO_FATAL_FAILURE(StartCall(m));
        m.SendRaw(QByteArray("\r\n") + line + "\r\n");
        const qsizetype count = expected.size();  // a lambda cannot name a binding in clang 14
        if (expected.contains(kEnded))
            EXPECT_TRUE(RunUntil([&] { return events.size() == count && Ended(); }));
        else
            RunFor(300);  // a ring ends nothing
        EXPECT_EQ(events, expected);
        handler->HangUp();
    }
}

TEST_F(LineHandlerTest, SilentModemFailsTheDial) {
    // The time limit of a command that the modem leaves unanswered passes once the
    // modem has heard it. A modem that answers nothing at all (switched off, another
    // device on the port) is said to be silent, not only that the dial failed.
    QStringList unanswered{"ATZ", "ATE0V1Q0X4&D2"};
    modem.onCommand = [&](const QString& command) {
        if (unanswered.contains(command))
            QTimer::singleShot(0, &modem, [&] { clock.Advance(timings.commandMs); });
    };
    modem.SetReply("AT", {});
    MakeAndCreate();
    EXPECT_FALSE(handler->Dial("5551234"));
    EXPECT_EQ(events, (QStringList{kEnded,
                                   "box Unable to Use Line: The modem does not answer.\nCheck "
                                   "that it is switched on and connected, then dial again; or "
                                   "choose another modem on the Modem page of Setup."}));
    EXPECT_EQ(modem.Commands(), (QStringList{"ATZ", "ATE0V1Q0X4&D2"}));

    // A modem whose stored profile keeps it quiet after ATZ still dials.
    events.clear();
    unanswered = QStringList{"ATZ"};
    modem.SetReply("ATE0", {"OK"});
    modem.SetReply("ATS7", {"000", "OK"});
    modem.SetReply("ATD", {"OK"});
    EXPECT_TRUE(handler->Dial("5551234"));
    EXPECT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
}

TEST_F(LineHandlerTest, CallThatNeverGoesIdleIsReleasedInTime) {
    class NeverIdle : public ModemLineBackend {
    public:
        using ModemLineBackend::ModemLineBackend;
        LONG lineDrop(HCALL) override { return 424242; }  // never answered
    };
    Make({modem.Path()}, [this](QStringList d) {
        return std::make_unique<NeverIdle>(std::make_shared<FixedLister>(d), timings, &clock);
    });
    ASSERT_TRUE(Create());
    ASSERT_TRUE(handler->Dial("5551234"));
    ASSERT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
    // Short waits for the hang-up only: the dial takes the usual ones.
    TelephonyTimings hangUp = ShortTimings();
    hangUp.replyWaitMs = 150;
    hangUp.idleWaitMs = 150;
    handler->SetTimings(hangUp);
    // Nothing comes from the modem meanwhile: time passes whenever the hang-up waits.
    const qint64 start = clock.NowMs();
    {
        TimePassesWhileWaiting waiting(clock);
        EXPECT_TRUE(handler->HangUp());
    }
    EXPECT_EQ(clock.NowMs() - start, hangUp.replyWaitMs + hangUp.idleWaitMs);
    EXPECT_EQ(events, (QStringList{kStarted, kEnded}));
    SerialPort port;
    EXPECT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
}

TEST_F(LineHandlerTest, PartialDialling) {
    struct Case {
        const char* number;
        QStringList commands;  // dial commands sent
        QStringList prompts;   // boxes shown
        bool connects;
    };
    const QString pausedOk = "box Dialing Paused: Press OK when you are ready to continue dialing";
    const QString pausedBong = "box Dialing Paused: Wait for the credit card bong tone";
    const Case cases[] = {
        {"5551234", {"ATDT5551234;"}, {}, true},
        {"1234?5678", {"ATDT1234;", "ATD5678;"}, {pausedOk}, true},
        {"9W5551234", {"ATDT9W5551234;"}, {}, true},  // the modem waits itself
        {"9@1", {"ATDT9@1;"}, {}, true},
        {"12$34", {"ATDT12;", "ATD34;"}, {pausedBong}, true},
        {"?1", {"ATDT;", "ATD1;"}, {pausedOk}, true},
        {"123?", {"ATDT123;"}, {pausedOk}, false},  // ends with the pause, no empty piece
        {"1?2?3", {"ATDT1;", "ATD2;", "ATD3;"}, {pausedOk, pausedOk}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ScriptedModem m;
        events.clear();
        Make({m.Path()});
        ASSERT_TRUE(Create());
        ASSERT_TRUE(handler->Dial(c.number));
        QStringList expected = c.prompts;
        if (c.connects) expected << kStarted;
        EXPECT_TRUE(RunUntil([&] { return events.size() >= expected.size(); }));
        EXPECT_EQ(events, expected);
        EXPECT_EQ(m.CommandsStartingWith("ATD"), c.commands);
        handler->HangUp();
        EXPECT_EQ(events.last(), kEnded);
    }
}

// A modem back end that misreports what it can dial.
class MisreportingModem : public ModemLineBackend {
public:
    using ModemLineBackend::ModemLineBackend;
    LONG lineGetAddressCaps(HLINEAPP app, quint32 id, quint32 address, quint32 version,
                            LINEADDRESSCAPS* caps) override {
        const LONG result = ModemLineBackend::lineGetAddressCaps(app, id, address, version, caps);
        if (!partialDial) caps->dwAddrCapFlags = 0;
        return result;
    }
    LONG lineMakeCall(HLINE line, HCALL* call, const QByteArray& dest, quint32 country,
                      const LINECALLPARAMS* params) override {
        if (refuseAll || dest.contains('W')) return LINEERR_DIALDIALTONE;
        return ModemLineBackend::lineMakeCall(line, call, dest, country, params);
    }
    bool partialDial = true;
    bool refuseAll = false;
};

TEST_F(LineHandlerTest, LinesThatCannotDialWhatTheySaid) {
    const QString secondTone = "box Dialing Paused: Wait for the second dial tone";
    const QString noPartial = "box Warning: This line doesn't support partial dialing.\n";
    struct Case {
        const char* number;
        bool partialDial, refuseAll;
        QStringList expected;
        QStringList commands;
    };
    const Case cases[] = {
        // Said it waits for dial tones, refuses W: cut at W, with the prompt.
        {"9W5551234", true, false, {secondTone, kStarted}, {"ATDT9;", "ATD5551234;"}},
        // Refuses the same text again: the dial ends.
        {"5551234", true, true, {kEnded, kFailedToDialBox}, {}},
        // Cannot dial in pieces.
        {"1?2", false, false, {noPartial, kEnded, kFailedToDialBox}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ScriptedModem m;
        events.clear();
        Make({m.Path()}, [this, &c](QStringList d) {
            auto b = std::make_unique<MisreportingModem>(std::make_shared<FixedLister>(d), timings,
                                                         &clock);
            b->partialDial = c.partialDial;
            b->refuseAll = c.refuseAll;
            return b;
        });
        ASSERT_TRUE(Create());
        handler->Dial(c.number);
        EXPECT_TRUE(RunUntil([&] { return events.size() >= c.expected.size(); }));
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(m.CommandsStartingWith("ATD"), c.commands);
        handler->HangUp();
    }
}

TEST_F(LineHandlerTest, HangUpWhileDialling) {
    // The first piece is answered, the pause box is open, the user hangs up: a cancel,
    // which no box calls a failure.
    modem.SetReply("ATD5678", {});
    MakeAndCreate();
    boxes.onShow = [&](const QString& text) {
        if (text.startsWith("Press OK")) handler->HangUp();
    };
    EXPECT_FALSE(handler->Dial("1234?5678"));
    EXPECT_EQ(events.mid(1), QStringList{kEnded});
    EXPECT_TRUE(modem.CommandsStartingWith("ATD5678").isEmpty());
    EXPECT_EQ(modem.Commands().last(), "ATH0");

    // Before the dial command went out (the modem is being reset): the same.
    events.clear();
    boxes.onShow = nullptr;
    modem.onCommand = [&](const QString& command) {
        if (command == "ATZ") QTimer::singleShot(0, &modem, [&] { handler->HangUp(); });
    };
    modem.SetReply("ATZ", {});
    const qsizetype dialsBefore = modem.CommandsStartingWith("ATD").size();
    EXPECT_FALSE(handler->Dial("5551234"));
    modem.onCommand = nullptr;
    modem.SetReply("ATZ", {"OK"});
    EXPECT_EQ(events, QStringList{kEnded});
    EXPECT_EQ(modem.CommandsStartingWith("ATD").size(), dialsBefore);
    EXPECT_EQ(modem.Commands().last(), "ATZ");  // never off the hook: nothing to hang up
    {
        SerialPort port;  // let go
        EXPECT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
    }

    // The last piece is being dialled (Dial has returned): the hang-up stops it.
    events.clear();
    boxes.onShow = nullptr;
    modem.SetReply("ATDT", {});
    ASSERT_TRUE(handler->Dial("5551234"));
    RunFor(50);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(handler->HangUp());
    EXPECT_EQ(events, QStringList{kEnded});
    EXPECT_EQ(modem.Commands().last(), "ATH0");

    // A second dial during a call is refused without a box; so is a second hang-up.
    events.clear();
    modem.SetReply("ATDT", {"OK"});
    ASSERT_TRUE(handler->Dial("5551234"));
    EXPECT_FALSE(handler->Dial("5551234"));
    ASSERT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
    endings.clear();
    const int hangUpsBefore = int(modem.CommandsStartingWith("ATH0").size());
    EXPECT_TRUE(handler->HangUp());
    EXPECT_TRUE(handler->HangUp());
    EXPECT_EQ(events, (QStringList{kStarted, kEnded}));
    // The owner heard that the call ends once, before the modem was asked to hang up.
    EXPECT_EQ(endings, QList<int>{hangUpsBefore});
    EXPECT_EQ(modem.CommandsStartingWith("ATH0").size(), hangUpsBefore + 1);
}

TEST_F(LineHandlerTest, HangUpOfASilentModemDropsDtrAndEndsInTime) {
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "ATH0 answered" : "ATH0 unanswered");
        ScriptedModem m;
        ASSERT_NO_FATAL_FAILURE(StartCall(m));
        QList<bool> dtrRequests;  // a pseudo-terminal refuses them; the request is what counts
        QObject::connect(handler->CommPort(), &SerialPort::DtrSet,
                         [&](bool on, bool) { dtrRequests << on; });
        if (!answers) {
            // The modem has heard ATH0 and says nothing: DTR drops when its time
            // limit passes, not a moment before.
            m.SetReply("ATH0", {});
            m.onCommand = [&](const QString& command) {
                if (command != "ATH0") return;
                QTimer::singleShot(0, &m, [&] {
                    clock.Advance(timings.hangUpMs - 1);
                    EXPECT_TRUE(dtrRequests.isEmpty());
                    clock.Advance(1);
                });
            };
        }
        const qint64 start = clock.NowMs();
        EXPECT_TRUE(handler->HangUp());
        // Ended by the modem's answer, or by the limit of ATH0: not the wait for a reply.
        EXPECT_EQ(clock.NowMs() - start, answers ? 0 : timings.hangUpMs);
        EXPECT_EQ(events, (QStringList{kStarted, kEnded}));
        EXPECT_FALSE(handler->IsInCall());
        EXPECT_EQ(m.Commands().last(), "ATH0");
        EXPECT_EQ(dtrRequests, answers ? QList<bool>{} : QList<bool>{false});
    }
}

// What the boxes say while the modem's device is missing.
const QString kModemGone = QStringLiteral(
    "The modem has been disconnected.\nConnect it again, then dial again; or choose another "
    "modem on the Modem page of Setup.");

TEST_F(LineHandlerTest, DeviceVanishingDuringACallClosesIt) {
    Make({ModemLink()});
    ASSERT_TRUE(Create());
    ASSERT_TRUE(handler->Dial("5551234"));
    ASSERT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
    Unplug();
    EXPECT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_EQ(events, (QStringList{kStarted, kEnded, "box Warning: " + kModemGone}));
    EXPECT_TRUE(handler->LineDeviceMissing());
    EXPECT_FALSE(handler->IsInCall());
    EXPECT_FALSE(handler->HoldsCommPort());
}

TEST_F(LineHandlerTest, DeviceVanishingWhileDiallingClosesTheCall) {
    modem.SetReply("ATDT", {});
    Make({ModemLink()});
    ASSERT_TRUE(Create());
    ASSERT_TRUE(handler->Dial("5551234"));
    Unplug();
    EXPECT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_EQ(events, (QStringList{kEnded, "box Warning: " + kModemGone}));
}

TEST_F(LineHandlerTest, LineCheckedAgainAtEveryDial) {
    QTemporaryDir dir;
    const QString link = dir.filePath("modem");
    ASSERT_TRUE(QFile::link(modem.Path(), link));
    Make({link});
    ASSERT_TRUE(Create());

    // Held by another program since the start.
    const int locker = ::open(modem.Path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(::flock(locker, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(handler->Dial("5551234"));
    EXPECT_EQ(events, (QStringList{kEnded,
                                   "box Unable to Use Line: Line is already in use by a non-TAPI "
                                   "application or by another TAPI Service Provider."}));
    ::close(locker);

    // Unplugged since the start.
    events.clear();
    QFile::remove(link);
    EXPECT_FALSE(handler->Dial("5551234"));
    EXPECT_EQ(events, (QStringList{kEnded, "box Unable to Use Line: " + kModemGone}));
    EXPECT_TRUE(handler->LineDeviceMissing());

    // Back again.
    events.clear();
    ASSERT_TRUE(QFile::link(modem.Path(), link));
    EXPECT_TRUE(handler->Dial("5551234"));
    EXPECT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
    EXPECT_FALSE(handler->LineDeviceMissing());
}

// No usable line at the start (no device, or one held by another program): the Modem
// page's list and a dial look for devices again, and so does a watch every kDeviceWatchMs,
// which reports the line found. Nothing before its time passes.
TEST_F(LineHandlerTest, ModemThatComesLaterIsFound) {
    enum Road { ByDial, ByList, ByWatch };
    for (const Road road : {ByDial, ByList, ByWatch}) {
        SCOPED_TRACE(road);
        const QString link = links.filePath("later");
        QFile::remove(link);
        Make({link});
        int found = 0;
        QObject::connect(handler.get(), &CTapiHandler::LineDeviceChanged,
                         [&found](bool present) { found += present ? 1 : -100; });
        events.clear();
        EXPECT_FALSE(Create());
        EXPECT_EQ(events, QStringList{kNoModemBox});
        events.clear();
        EXPECT_FALSE(handler->Dial("5551234"));
        EXPECT_EQ(events, QStringList{kNoModemBox});
        ASSERT_TRUE(QFile::link(modem.Path(), link));
        events.clear();
        QStringList names;
        switch (road) {
            case ByDial:
                EXPECT_TRUE(handler->Dial("5551234"));
                EXPECT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
                handler->HangUp();
                break;
            case ByList:
                EXPECT_TRUE(handler->LookForLines());
                break;
            case ByWatch:
                clock.Advance(CTapiHandler::kDeviceWatchMs - 1);
                EXPECT_EQ(found, 0);
                clock.Advance(1);
                break;
        }
        EXPECT_EQ(found, 1);
        EXPECT_TRUE(handler->IsReady());
        EXPECT_EQ(handler->GetLineNames(names), 1);
        EXPECT_EQ(names, QStringList{link});
        handler->Close();
    }
}

TEST_F(LineHandlerTest, TheChosenLineIsUsedElseTheFirst) {
    ScriptedModem second;
    Make({modem.Path(), second.Path()});
    handler->SetDeviceName(second.Path());
    ASSERT_TRUE(Create());
    EXPECT_EQ(handler->LineInUse(), 1u);
    ASSERT_TRUE(handler->Dial("5551234"));
    EXPECT_TRUE(modem.Commands().isEmpty());
    EXPECT_EQ(second.CommandsStartingWith("ATDT"), QStringList{"ATDT5551234;"});
    handler->HangUp();

    handler->SetDeviceName("/dev/no-such-modem");
    EXPECT_EQ(handler->LineInUse(), 0u);

    // After the telephony layer was re-initialised the choice is made again.
    handler->SetDeviceName(second.Path());
    CTapiHandler::LineCallback(0, LINE_LINEDEVSTATE, 0, LINEDEVSTATE_REINIT, 0, 0);
    events.clear();
    ASSERT_TRUE(handler->Dial("5551234"));
    EXPECT_EQ(handler->LineInUse(), 1u);
    QStringList names;
    EXPECT_EQ(handler->GetLineNames(names), 2);
    handler->HangUp();
}

TEST_F(LineHandlerTest, LineEventsDuringACall) {
    struct Case {
        const char* name;
        quint32 message, param1, param2;
        QStringList expected;
    };
    // clang-format off
    const Case cases[] = {
        {"busy as a state", LINE_CALLSTATE, LINECALLSTATE_BUSY, 0, {kEnded, kBusyBox}},
        {"busy as a reason", LINE_CALLSTATE, LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_BUSY, {kEnded, kBusyBox}},
        {"no dial tone", LINE_CALLSTATE, LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NODIALTONE, {kEnded, kNoDialToneBox}},
        {"special information", LINE_CALLSTATE, LINECALLSTATE_SPECIALINFO, 0, {kEnded}},
        {"monitor privilege", LINE_CALLSTATE, LINECALLSTATE_DIALING, 0, {kEnded}},
        {"line disconnected", LINE_LINEDEVSTATE, LINEDEVSTATE_DISCONNECTED, 0, {kEnded, "box Warning: Line selected is now disconnected.\nClosing existing call."}},
        {"out of service", LINE_LINEDEVSTATE, LINEDEVSTATE_OUTOFSERVICE, 0, {kEnded, "box Warning: Line selected is now Out of Service.\nClosing existing call."}},
        {"re-initialised", LINE_LINEDEVSTATE, LINEDEVSTATE_REINIT, 0, {kEnded, "box Warning: Tapi line configuration has changed."}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModem m;
        events.clear();
        Make({m.Path()});
        ASSERT_TRUE(Create());
        m.SetReply("ATDT", {});
        ASSERT_TRUE(handler->Dial("5551234"));
        const quint32 device = c.message == LINE_CALLSTATE ? handler->CallHandle() : 0;
        const quint32 privilege = c.param1 == LINECALLSTATE_DIALING ? LINECALLPRIVILEGE_MONITOR : 0;
        CTapiHandler::LineCallback(device, c.message, 0, c.param1, c.param2, privilege);
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(handler->IsInCall());
    }
}

TEST_F(LineHandlerTest, EventsForOtherCallsAndRequestsAreIgnored) {
    MakeAndCreate();
    modem.SetReply("ATDT", {});
    ASSERT_TRUE(handler->Dial("5551234"));
    CTapiHandler::LineCallback(handler->CallHandle() + 100, LINE_CALLSTATE, 0,
                               LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_BUSY, 0);
    CTapiHandler::LineCallback(0, LINE_REPLY, 0, 9999, 0, 0);
    CTapiHandler::LineCallback(0, LINE_CREATE, 0, 7, 0, 0);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(handler->IsInCall());
    EXPECT_EQ(handler->DeviceCount(), 8u);
    // A second "connected" for the same call does nothing.
    CTapiHandler::LineCallback(handler->CallHandle(), LINE_CALLSTATE, 0, LINECALLSTATE_CONNECTED, 0,
                               0);
    CTapiHandler::LineCallback(handler->CallHandle(), LINE_CALLSTATE, 0, LINECALLSTATE_CONNECTED, 0,
                               0);
    EXPECT_EQ(events, QStringList{kStarted});
    handler->HangUp();
}

TEST_F(LineHandlerTest, UnreadableCallStatusStillEndsTheCall) {
    class LosesCalls : public ModemLineBackend {
    public:
        using ModemLineBackend::ModemLineBackend;
        LONG lineGetCallStatus(HCALL call, LINECALLSTATUS* status) override {
            return lose ? LINEERR_INVALCALLHANDLE
                        : ModemLineBackend::lineGetCallStatus(call, status);
        }
        bool lose = false;
    };
    LosesCalls* backend = nullptr;
    Make({modem.Path()}, [&](QStringList d) {
        auto b = std::make_unique<LosesCalls>(std::make_shared<FixedLister>(d), timings, &clock);
        backend = b.get();
        return b;
    });
    ASSERT_TRUE(Create());
    ASSERT_TRUE(handler->Dial("5551234"));
    ASSERT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
    backend->lose = true;
    EXPECT_FALSE(handler->HangUp());
    EXPECT_EQ(events, (QStringList{kStarted, kEnded}));
    EXPECT_FALSE(handler->IsInCall());
    // The telephony layer was shut down and comes back at the next dial.
    backend->lose = false;
    events.clear();
    EXPECT_TRUE(handler->Dial("5551234"));
    EXPECT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
}

TEST_F(LineHandlerTest, PortServiceOfAConnectedCall) {
    MakeAndCreate();
    ASSERT_TRUE(handler->Dial("5551234"));
    ASSERT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
    ASSERT_TRUE(handler->HoldsCommPort());

    // One port at a time, and only a real one.
    SerialPort other;
    ScriptedModem otherModem;
    ASSERT_EQ(other.Open(otherModem.Path()), SerialPort::OpenResult::Ok);
    EXPECT_FALSE(handler->OpenCommPort(&other));
    EXPECT_FALSE(handler->OpenCommPort(nullptr));

    // Writes reach the modem.
    EXPECT_TRUE(handler->PostCommWrite("AT\r"));
    EXPECT_TRUE(RunUntil([&] { return modem.Commands().last() == "AT"; }));

    // A failing port hangs up, later, from the event loop.
    emit handler->CommPort()->Failed(EIO);
    EXPECT_TRUE(handler->IsInCall());
    EXPECT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_EQ(events, (QStringList{kStarted, kEnded}));
    EXPECT_FALSE(handler->PostCommWrite("AT\r"));
}

TEST_F(LineHandlerTest, TerminationSignalHangsUpCleanly) {
    MakeAndCreate();
    int followedUp = 0;
    TerminationHangUp guard(handler.get(), [&](int signalNumber) { followedUp = signalNumber; });
    ASSERT_TRUE(guard.IsInstalled());
    ASSERT_TRUE(handler->Dial("5551234"));
    ASSERT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
    ::raise(SIGTERM);
    EXPECT_TRUE(RunUntil([&] { return followedUp != 0; }));
    EXPECT_EQ(followedUp, SIGTERM);
    EXPECT_EQ(events, (QStringList{kStarted, kEnded}));
    EXPECT_EQ(modem.Commands().last(), "ATH0");
}

// The answer to the dial is the connection; nothing else the modem says may
// stand for it. In every case the modem finishes dialling 200 ms after the
// dial command, and the call must not start before that.
//
// On the real clock: what comes late is dropped during the quiet times, which
// only the real course of the modem's answers can end. The margins hold on a
// busy machine (load 40): every answer the modem gives at once has a second
// (commandMs), the dial's own 200 ms answer five (dialExtraMs), an extra OK 40
// ms after ATZ is read within its 400 ms quiet time; and should a late answer
// come later than planned, the next command still takes its own (the quiet
// after a reply that could not be the one asked for).
TEST_F(LineHandlerTest, OnlyTheDialsOwnAnswerConnects) {
    clockInUse = &TelephonyClock::Real();
    timings.commandMs = 1000;
    timings.quietMs = 400;
    timings.dialExtraMs = 5000;
    timings.hangUpMs = 2000;
    timings.idleWaitMs = timings.replyWaitMs = 20000;
    const int lateAtz = timings.commandMs * 115 / 100;  // 1.15 s for a 1 s limit
    struct Case {
        const char* name;
        std::function<void(ScriptedModem&)> script;
    };
    const Case cases[] = {
        {"a junk line while dialling",
         [](ScriptedModem& m) {
             m.SetTimedReply("ATDT", {{0, {"5"}}, {200, {"OK"}}});
         }},
        {"numbers while dialling",
         [](ScriptedModem& m) {
             m.SetTimedReply("ATDT", {{0, {"0", "1", "050"}}, {200, {"OK"}}});
         }},
        {"a word that begins like a result",
         [](ScriptedModem& m) {
             m.SetTimedReply("ATDT", {{0, {"CONNECTION LOST?"}}, {200, {"OK"}}});
         }},
        {"an extra OK after ATZ and S7 answered 050",
         [](ScriptedModem& m) {
             m.SetReply("ATZ", {"OK", "OK"});
             m.SetS7(50);
             m.SetReply("ATDT", {"OK"}, 200);
         }},
        {"an extra OK a moment after ATZ",
         [](ScriptedModem& m) {
             m.SetTimedReply("ATZ", {{0, {"OK"}}, {40, {"OK"}}});
             m.SetReply("ATDT", {"OK"}, 200);
         }},
        {"ATZ answering after its time limit",
         [lateAtz](ScriptedModem& m) {
             m.SetReply("ATZ", {"OK"}, lateAtz);
             m.SetReply("ATDT", {"OK"}, 200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModem m;
        c.script(m);
        events.clear();
        Make({m.Path()});
        ASSERT_TRUE(Create());
        qint64 startedAt = -1;
        QObject::connect(handler.get(), &CDialerTapiHandler::DialerNotify, [&](unsigned, int code) {
            if (code == kCallStarted) startedAt = SteadyMs();
        });
        ASSERT_TRUE(handler->Dial("5551234"));
        ASSERT_TRUE(RunUntil([&] { return !events.isEmpty(); }));
        EXPECT_EQ(events, QStringList{kStarted});
        EXPECT_TRUE(RunUntil([&] { return m.AnsweredAt("ATDT") >= 0; }));
        const qint64 dialled = m.AnsweredAt("ATDT");
        EXPECT_GE(startedAt, dialled);
        EXPECT_LT(startedAt - dialled, timings.commandMs);  // at its answer, not by a limit
        EXPECT_EQ(m.Commands(), (QStringList{"ATZ", "ATE0V1Q0X4&D2", "ATS7?", "ATDT5551234;"}));
        handler->HangUp();
    }
}

TEST_F(LineHandlerTest, DialTimeLimitFollowsS7) {
    for (const int s7 : {0, 40}) {
        SCOPED_TRACE(s7);
        ScriptedModem m;
        m.SetS7(s7);
        m.SetReply("ATDT", {});
        events.clear();
        Make({m.Path()});
        ASSERT_TRUE(Create());
        // Dial returns once the dial command is written: its limit counts from there.
        ASSERT_TRUE(handler->Dial("5551234"));
        const int limit = s7 * timings.s7UnitMs + timings.dialExtraMs;
        clock.Advance(limit - 1);
        ASSERT_TRUE(RunUntil([&] { return m.CommandAt("ATDT") >= 0; }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(events.isEmpty());
        clock.Advance(1);
        EXPECT_TRUE(RunUntil([&] { return Ended(); }));
        EXPECT_EQ(events, (QStringList{kEnded, kNotConnectedBox}));
    }
}

// Processor time of this process, in milliseconds.
qint64 ProcessorMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Once the program is quitting, a new event loop returns at once. A hang-up
// that waits for the modem then must still wait properly, not spin.
TEST_F(LineHandlerTest, HangUpWhileTheProgramQuitsDoesNotSpin) {
    for (const bool bySignal : {true, false}) {
        SCOPED_TRACE(bySignal ? "termination signal during the hang-up" : "exit already called");
        ScriptedModem m;
        ASSERT_NO_FATAL_FAILURE(StartCall(m));
        m.SetReply("ATH0", {"OK"}, 250);         // its limit does not pass: the clock stands
        TerminationHangUp guard(handler.get());  // its follow-up: QCoreApplication::exit
        ASSERT_TRUE(guard.IsInstalled());
        qint64 wall = 0, processor = 0;
        QTimer::singleShot(0, [&] {
            if (bySignal)
                QTimer::singleShot(100, [] { ::raise(SIGTERM); });
            else
                QCoreApplication::exit(3);
            QElapsedTimer stopwatch;  // real time: the question is whether the wait spins
            stopwatch.start();
            const qint64 before = ProcessorMs();
            handler->HangUp();
            processor = ProcessorMs() - before;
            wall = stopwatch.elapsed();
        });
        QTimer watchdog;  // never leaves the test hanging in exec
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        watchdog.start(20000);
        EXPECT_EQ(QCoreApplication::exec(), bySignal ? 128 + SIGTERM : 3);
        EXPECT_GE(wall, 200);  // it waited for the modem's answer
        EXPECT_LT(processor, wall / 5);
        EXPECT_EQ(events, (QStringList{kStarted, kEnded}));
        EXPECT_EQ(m.Commands().last(), "ATH0");
    }
}

TEST_F(LineHandlerTest, OwnerEndsTheCallWithCloseTheDestructorOnlyReleases) {
    MakeAndCreate();
    ASSERT_TRUE(handler->Dial("5551234"));
    ASSERT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
    handler->Close();
    EXPECT_EQ(events, (QStringList{kStarted, kEnded}));
    EXPECT_EQ(modem.Commands().last(), "ATH0");
    SerialPort port;
    EXPECT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
    port.Close();

    // Destroyed during a call: no event loop, no notification, no command; the
    // port is closed (which drops DTR) and free again.
    handler.reset();
    MakeAndCreate();
    ASSERT_TRUE(handler->Dial("5551234"));
    ASSERT_TRUE(RunUntil([&] { return events == QStringList{kStarted}; }));
    const int commands = modem.Commands().size();
    // No hang-up's wait: the event loop does not run (what is posted stays posted).
    bool loopRan = false;
    QMetaObject::invokeMethod(
        &modem, [&] { loopRan = true; }, Qt::QueuedConnection);
    handler.reset();
    EXPECT_FALSE(loopRan);
    EXPECT_EQ(events, QStringList{kStarted});
    RunFor(50);
    EXPECT_EQ(modem.Commands().size(), commands);
    EXPECT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
}

TEST_F(LineHandlerTest, SignalGuardOutlivingItsHandler) {
    MakeAndCreate();
    int followedUp = 0;
    TerminationHangUp guard(handler.get(), [&](int signalNumber) { followedUp = signalNumber; });
    handler.reset();
    ::raise(SIGHUP);
    EXPECT_TRUE(RunUntil([&] { return followedUp != 0; }));
    EXPECT_EQ(followedUp, SIGHUP);
}

// A back end whose lines are described by the test.
class DescribedLines : public LineBackend {
public:
    struct Device {
        QByteArray name;
        quint32 format = STRINGFORMAT_ASCII;
        quint32 highestVersion = TAPI_VERSION_1_4;
    };
    std::vector<Device> devices;
    std::vector<LONG> initializeResults;  // one per call; 0 once they are used up
    int initializeCalls = 0;

    LONG lineInitialize(HLINEAPP* app, LINECALLBACK, const QString&, quint32* numDevs) override {
        const size_t call = static_cast<size_t>(initializeCalls++);
        if (call < initializeResults.size() && initializeResults[call] != 0)
            return initializeResults[call];
        *app = 1;
        *numDevs = static_cast<quint32>(devices.size());
        return 0;
    }
    LONG lineNegotiateAPIVersion(HLINEAPP, quint32 id, quint32 low, quint32 high,
                                 quint32* version) override {
        const quint32 best = qMin(high, devices.at(id).highestVersion);
        if (best < low) return LINEERR_INCOMPATIBLEAPIVERSION;
        *version = best;
        return 0;
    }
    LONG lineGetDevCaps(HLINEAPP, quint32 id, quint32, LINEDEVCAPS* caps) override {
        caps->lineName = devices.at(id).name;
        caps->dwStringFormat = devices.at(id).format;
        caps->dwBearerModes = LINEBEARERMODE_VOICE;
        caps->dwMediaModes = LINEMEDIAMODE_INTERACTIVEVOICE;
        caps->dwLineFeatures = LINEFEATURE_MAKECALL;
        return 0;
    }
    LONG lineOpen(HLINEAPP, quint32, HLINE* line, quint32, quint32, quint32) override {
        *line = 1;
        return 0;
    }
    LONG lineClose(HLINE) override { return 0; }
    LONG lineGetAddressStatus(HLINE, quint32, LINEADDRESSSTATUS* status) override {
        status->dwAddressFeatures = LINEADDRFEATURE_MAKECALL;
        return 0;
    }
    LONG lineGetID(HLINE, quint32, HCALL, quint32, VARSTRING*, const QString&) override {
        return 0;
    }
};

TEST_F(LineHandlerTest, UsableLinesAndTheirNames) {
    DescribedLines* lines = nullptr;
    Make({}, [&](QStringList) {
        auto b = std::make_unique<DescribedLines>();
        lines = b.get();
        b->devices = {
            {QByteArray("Modem A\0", 8)},
            {"Modem B"},  // no NUL at the end: loses its last character
            {QByteArray("\0Modem C", 8)},
            {QByteArray("Modem D\0", 8), 2},  // not ASCII
            {QByteArray("Modem E\0", 8), STRINGFORMAT_ASCII, TAPI_VERSION_1_3},
            {QByteArray()},
        };
        return b;
    });
    ASSERT_TRUE(Create());
    QStringList names;
    EXPECT_EQ(handler->GetLineNames(names), 2);
    EXPECT_EQ(names, (QStringList{"Modem A", "Modem "}));
    EXPECT_EQ(handler->DeviceCount(), 6u);
    EXPECT_EQ(lines->initializeCalls, 1);
}

TEST_F(LineHandlerTest, TelephonyLayerRefusingToStart) {
    const QString inUse =
        "box Warning: The Telephony is in use by other application.\nIf you can't find this "
        "application then reboot your computer and try again.";
    const QString noDevices =
        "box Warning: There are no devices configured for Telephony use.\nWould you like to run "
        "the Modem Control Panel to add a modem driver?";
    struct Case {
        const char* name;
        std::vector<LONG> results;
        QStringList expected;
        int calls;
        bool ready;
    };
    const Case cases[] = {
        {"re-initialising once", {LINEERR_REINIT}, {}, 2, true},
        {"re-initialising twice", {LINEERR_REINIT, LINEERR_REINIT}, {inUse}, 2, false},
        {"no device", {LINEERR_NODEVICE}, {noDevices}, 1, false},
        {"no telephony", {LINEERR_OPERATIONUNAVAIL}, {}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        DescribedLines* lines = nullptr;
        Make({}, [&](QStringList) {
            auto b = std::make_unique<DescribedLines>();
            lines = b.get();
            b->devices = {{QByteArray("Modem\0", 6)}};
            b->initializeResults = c.results;
            return b;
        });
        {
            TimePassesWhileWaiting waiting(clock);  // the pause before asking again
            EXPECT_EQ(Create(), c.ready);
        }
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(lines->initializeCalls, c.calls);
    }
}

}  // namespace
