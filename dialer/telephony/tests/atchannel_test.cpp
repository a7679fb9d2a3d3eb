#include "telephony/atchannel.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QTimer>
#include <functional>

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

TEST(AtChannel, QueuesCommandsSkipsEchoAndRaisesUnsolicitedLines) {
    ScriptedModem modem;
    modem.SetReply("ATI3", {"Voice Modem 56k", "OK"});
    SerialPort port;
    ASSERT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
    AtChannel channel(&port);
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
    ScriptedModem modem;
    modem.SetReply("ATDT", {});  // never answers
    SerialPort port;
    ASSERT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
    AtChannel channel(&port);
    std::vector<AtResult> results;
    channel.Send("ATDT5551234;", 100, [&](const AtResponse& r) { results.push_back(r.result); });
    channel.Send("ATH0", 5000, [&](const AtResponse& r) { results.push_back(r.result); });
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<AtResult>{AtResult::Timeout, AtResult::Ok}));

    // Cancelling forgets the queue; an interrupted command gets a carriage return.
    results.clear();
    channel.Send("ATDT1;", 1000, [&](const AtResponse& r) { results.push_back(r.result); });
    channel.Send("ATH0", 1000, [&](const AtResponse& r) { results.push_back(r.result); });
    ASSERT_TRUE(RunUntil([&] { return modem.Commands().size() == 3; }));
    channel.CancelAll(true);
    EXPECT_TRUE(channel.IsIdle());
    RunFor(150);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(modem.Commands().size(), 3);
}

TEST(AtChannel, VanishedPortFailsEveryWaitingCommand) {
    ScriptedModem modem;
    modem.SetReply("ATZ", {});
    SerialPort port;
    ASSERT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
    AtChannel channel(&port);
    std::vector<AtResult> results;
    channel.Send("ATZ", 5000, [&](const AtResponse& r) { results.push_back(r.result); });
    channel.Send("ATE0", 5000, [&](const AtResponse& r) { results.push_back(r.result); });
    ASSERT_TRUE(RunUntil([&] { return modem.Commands().size() == 1; }));
    modem.Vanish();
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<AtResult>{AtResult::PortGone, AtResult::PortGone}));
}

TEST(AtChannel, EveryReplyBelongsToItsCommand) {
    // Each case: how the modem misbehaves before the command ATI3, whose own
    // answer ("Modem", "OK") comes 60 ms after it. What comes late comes well
    // inside the quiet time (400 ms), so that a busy machine keeps the order.
    struct Case {
        const char* name;
        std::function<void(ScriptedModem&, AtChannel&, const SerialPort&)> before;
    };
    const Case cases[] = {
        {"unread input when the command is sent",
         [](ScriptedModem& m, AtChannel&, const SerialPort& port) {
             m.SendRaw("\r\nOK\r\n");
             // Arrived, but not read: the event loop has not run.
             pollfd arrived{port.Handle(), POLLIN, 0};
             ASSERT_EQ(::poll(&arrived, 1, 10000), 1);
         }},
        {"an extra answer after a command that settles",
         [](ScriptedModem& m, AtChannel& c, const SerialPort&) {
             m.SetTimedReply("ATZ", {{0, {"OK"}}, {30, {"OK"}}});
             c.Send("ATZ", 5000, {}, {}, 400);
         }},
        {"a late answer after a time limit",
         [](ScriptedModem& m, AtChannel& c, const SerialPort&) {
             m.SetReply("ATE0", {"OK"}, 300);  // after the time limit, within the quiet
             c.Send("ATE0", 100, {});
         }},
        {"the answer to an interrupted dial",
         [](ScriptedModem& m, AtChannel& c, const SerialPort&) {
             m.SetReply("ATDT", {});
             c.Send("ATDT555;", 1000, {});
             RunUntil([&] { return m.Commands().size() == 1; });
             c.CancelAll(true);
             // What a modem says when a dial is interrupted.
             QTimer::singleShot(20, &m, [&m] { m.SendRaw("\r\nNO CARRIER\r\n"); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModem modem;
        modem.SetReply("ATI3", {"Modem", "OK"}, 60);
        SerialPort port;
        ASSERT_EQ(port.Open(modem.Path()), SerialPort::OpenResult::Ok);
        AtChannel channel(&port);
        channel.SetQuietMs(400);
        QStringList unsolicited;
        QObject::connect(&channel, &AtChannel::Unsolicited,
                         [&](const QString& l) { unsolicited << l; });
        c.before(modem, channel, port);
        std::optional<AtResponse> reply;
        channel.Send("ATI3", 5000, [&](const AtResponse& r) { reply = r; });
        ASSERT_TRUE(RunUntil([&] { return reply.has_value(); }));
        EXPECT_EQ(reply->result, AtResult::Ok);
        EXPECT_EQ(reply->lines, QStringList{"Modem"});
        EXPECT_TRUE(unsolicited.isEmpty()) << unsolicited.join(",").toStdString();
    }
}
