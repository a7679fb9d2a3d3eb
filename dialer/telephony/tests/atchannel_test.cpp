#include "telephony/atchannel.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QTimer>
#include <functional>

#include "manualclock.h"
#include "scriptedmodem.h"
#include "telephony/serialport.h"

TEST(AtChannel, FinalResultCodesAreWholeVerboseLines) {
    const std::pair<const char*, std::optional<AtResult>> cases[] = {
        {"OK", AtResult::Ok},
        {"ok", AtResult::Ok},
        {" OK ", AtResult::Ok},
        {"CONNECT", AtResult::Connect},
        {"CONNECT 33600", AtResult::Connect},
        {"CONNECT 28800/ARQ", AtResult::Connect},
        {"NO CARRIER", AtResult::NoCarrier},
        {"ERROR", AtResult::Error},
        {"+CME ERROR: 3", AtResult::Error},
        {"NO DIALTONE", AtResult::NoDialtone},
        {"NO DIAL TONE", AtResult::NoDialtone},
        {"BUSY", AtResult::Busy},
        {"NO ANSWER", AtResult::NoAnswer},
        // Not results: the modem is set to verbose codes, so numbers are
        // information (or junk), and a result word must be the whole line.
        {"0", std::nullopt},
        {"1", std::nullopt},
        {"5", std::nullopt},
        {"7", std::nullopt},
        {"050", std::nullopt},
        {"CONNECTION LOST?", std::nullopt},
        {"CONNECTED", std::nullopt},
        {"CONNECT FAST", std::nullopt},
        {"OK?", std::nullopt},
        {"BUSY SIGNAL", std::nullopt},
        {"ERRORS 3", std::nullopt},
        {"RING", std::nullopt},
        {"-1", std::nullopt},
        {"USRobotics", std::nullopt},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(ParseFinalResult(QString::fromLatin1(line)), expected) << line;
}

// The channels of these tests count on a clock that moves only when the test
// moves it: no time limit passes on its own, however busy the machine.
TEST(AtChannel, QueuesCommandsSkipsEchoAndRaisesUnsolicitedLines) {
    ManualClock clock;
    ScriptedModem modem;
    modem.SetReply("ATI3", {"Voice Modem 56k", "OK"});
    SerialPort port;
    ASSERT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
    AtChannel channel(&port, nullptr, &clock);
    QStringList unsolicited;
    QObject::connect(&channel, &AtChannel::Unsolicited,
                     [&](const QString& l) { unsolicited << l; });

    std::vector<AtResponse> done;
    int sent = 0;
    auto record = [&](const AtResponse& r) { done.push_back(r); };
    channel.Send("ATZ", 500, record, [&] { ++sent; });  // echoed by the modem
    channel.Send("ATI3", 500, record);
    channel.Send("ATS7?", 500, record);
    ASSERT_TRUE(RunUntil([&] { return done.size() == 3; }));
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(done[0].result, AtResult::Ok);
    EXPECT_TRUE(done[0].lines.isEmpty());
    EXPECT_EQ(done[1].lines, QStringList{"Voice Modem 56k"});
    EXPECT_EQ(done[2].result, AtResult::Ok);
    EXPECT_EQ(done[2].lines, QStringList{"000"});
    EXPECT_EQ(modem.Commands(), (QStringList{"ATZ", "ATI3", "ATS7?"}));
    EXPECT_TRUE(channel.IsIdle());

    modem.SendRaw("\r\nRING\r\n");
    EXPECT_TRUE(RunUntil([&] { return unsolicited == QStringList{"RING"}; }));
}

TEST(AtChannel, TimeLimitAndCancelling) {
    ManualClock clock;
    ScriptedModem modem;
    modem.SetReply("ATDT", {});  // never answers
    SerialPort port;
    ASSERT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
    AtChannel channel(&port, nullptr, &clock);
    std::vector<AtResult> results;
    auto record = [&](const AtResponse& r) { results.push_back(r.result); };
    channel.Send("ATDT5551234;", 100, record);
    channel.Send("ATH0", 5000, record);
    ASSERT_TRUE(RunUntil([&] { return modem.Commands().size() == 1; }));
    // The limit counts from the writing of the command, to the millisecond.
    clock.Advance(99);
    EXPECT_TRUE(results.empty());
    clock.Advance(1);
    EXPECT_EQ(results, std::vector<AtResult>{AtResult::Timeout});
    // The next command follows once the modem has been quiet.
    clock.Advance(250);
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<AtResult>{AtResult::Timeout, AtResult::Ok}));

    // Cancelling forgets the queue; an interrupted command gets a carriage return.
    results.clear();
    channel.Send("ATDT1;", 1000, record);
    channel.Send("ATH0", 1000, record);
    ASSERT_TRUE(RunUntil([&] { return modem.Commands().size() == 3; }));
    channel.CancelAll(true);
    EXPECT_TRUE(channel.IsIdle());
    // Long past every limit and quiet wait: nothing was answered, and the next
    // command is the next one the modem hears.
    clock.Advance(60000);
    EXPECT_TRUE(results.empty());
    std::optional<AtResponse> next;
    channel.Send("ATI3", 1000, [&](const AtResponse& r) { next = r; });
    ASSERT_TRUE(RunUntil([&] { return next.has_value(); }));
    EXPECT_EQ(next->result, AtResult::Ok);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(modem.Commands(), (QStringList{"ATDT5551234;", "ATH0", "ATDT1;", "ATI3"}));
}

TEST(AtChannel, VanishedPortFailsEveryWaitingCommand) {
    ManualClock clock;
    ScriptedModem modem;
    modem.SetReply("ATZ", {});
    SerialPort port;
    ASSERT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
    AtChannel channel(&port, nullptr, &clock);
    std::vector<AtResult> results;
    channel.Send("ATZ", 5000, [&](const AtResponse& r) { results.push_back(r.result); });
    channel.Send("ATE0", 5000, [&](const AtResponse& r) { results.push_back(r.result); });
    ASSERT_TRUE(RunUntil([&] { return modem.Commands().size() == 1; }));
    modem.Vanish();
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<AtResult>{AtResult::PortGone, AtResult::PortGone}));
}

TEST(AtChannel, EveryReplyBelongsToItsCommand) {
    // Each case: how the modem misbehaves before the command ATI3. What comes late
    // is read by the port while the channel waits for the modem to be quiet (400 ms
    // of the test's clock, which moves on only once the port has read it).
    struct Context {
        ScriptedModem& modem;
        AtChannel& channel;
        const SerialPort& port;
        ManualClock& clock;
        const QByteArray& heard;  // what the port has read
    };
    const auto hears = [](const Context& c, const QByteArray& text, qsizetype times = 1) {
        return RunUntil([&] { return c.heard.count(text) >= times; });
    };
    struct Case {
        const char* name;
        std::function<void(const Context&)> before;
    };
    const Case cases[] = {
        {"unread input when the command is sent",
         [](const Context& c) {
             c.modem.SendRaw("\r\nOK\r\n");
             // Arrived, but not read: the event loop has not run.
             pollfd arrived{c.port.Handle(), POLLIN, 0};
             ASSERT_EQ(::poll(&arrived, 1, 10000), 1);
         }},
        {"an extra answer after a command that settles",
         [&hears](const Context& c) {
             c.modem.SetTimedReply("ATZ", {{0, {"OK"}}, {30, {"OK"}}});
             c.channel.Send("ATZ", 5000, {}, {}, 400);
             ASSERT_TRUE(hears(c, "OK", 2));
             c.clock.Advance(400);
         }},
        {"a late answer after a time limit",
         [&hears](const Context& c) {
             c.modem.SetReply("ATE0", {});
             c.channel.Send("ATE0", 100, {});
             ASSERT_TRUE(RunUntil([&] { return c.modem.Commands().size() == 1; }));
             c.clock.Advance(100);
             c.modem.SendRaw("\r\nOK\r\n");  // after the time limit, within the quiet
             ASSERT_TRUE(hears(c, "OK"));
             c.clock.Advance(400);
         }},
        {"the answer to an interrupted dial",
         [&hears](const Context& c) {
             c.modem.SetReply("ATDT", {});
             c.channel.Send("ATDT555;", 1000, {});
             ASSERT_TRUE(RunUntil([&] { return c.modem.Commands().size() == 1; }));
             c.channel.CancelAll(true);
             // What a modem says when a dial is interrupted.
             c.modem.SendRaw("\r\nNO CARRIER\r\n");
             ASSERT_TRUE(hears(c, "NO CARRIER"));
             c.clock.Advance(400);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        ScriptedModem modem;
        modem.SetReply("ATI3", {"Modem", "OK"});
        SerialPort port;
        ASSERT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
        AtChannel channel(&port, nullptr, &clock);
        channel.SetQuietMs(400);
        QByteArray heard;
        QObject::connect(&port, &SerialPort::DataReceived,
                         [&](const QByteArray& bytes) { heard += bytes; });
        QStringList unsolicited;
        QObject::connect(&channel, &AtChannel::Unsolicited,
                         [&](const QString& l) { unsolicited << l; });
        ASSERT_NO_FATAL_FAILURE(c.before({modem, channel, port, clock, heard}));
        std::optional<AtResponse> reply;
        channel.Send("ATI3", 5000, [&](const AtResponse& r) { reply = r; });
        ASSERT_TRUE(RunUntil([&] { return reply.has_value(); }));
        EXPECT_EQ(reply->result, AtResult::Ok);
        EXPECT_EQ(reply->lines, QStringList{"Modem"});
        EXPECT_TRUE(unsolicited.isEmpty()) << unsolicited.join(",").toStdString();
    }
}
