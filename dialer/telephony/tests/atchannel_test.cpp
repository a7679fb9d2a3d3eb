#include "telephony/atchannel.h"

#include <gtest/gtest.h>

#include "scriptedmodem.h"
#include "telephony/serialport.h"

TEST(AtChannel, FinalResultCodes) {
    struct Case {
        const char* line;
        bool numeric;
        std::optional<AtResult> expected;
    };
    const Case cases[] = {
        {"OK", true, AtResult::Ok},
        {"ok", true, AtResult::Ok},
        {"0", true, AtResult::Ok},
        {"0", false, std::nullopt},
        {"CONNECT", true, AtResult::Connect},
        {"CONNECT 33600", true, AtResult::Connect},
        {"1", true, AtResult::Connect},
        {"12", true, AtResult::Connect},
        {"NO CARRIER", true, AtResult::NoCarrier},
        {"3", true, AtResult::NoCarrier},
        {"ERROR", true, AtResult::Error},
        {"+CME ERROR: 3", true, AtResult::Error},
        {"4", true, AtResult::Error},
        {"NO DIALTONE", true, AtResult::NoDialtone},
        {"NO DIAL TONE", true, AtResult::NoDialtone},
        {"6", true, AtResult::NoDialtone},
        {"BUSY", true, AtResult::Busy},
        {"7", true, AtResult::Busy},
        {"NO ANSWER", true, AtResult::NoAnswer},
        {"8", true, AtResult::NoAnswer},
        {"RING", true, std::nullopt},
        {"2", true, std::nullopt},
        {"050", false, std::nullopt},
        {"-1", true, std::nullopt},
        {"1234", true, std::nullopt},
        {"USRobotics", true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFinalResult(QString::fromLatin1(c.line), c.numeric), c.expected) << c.line;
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
    channel.Send("ATS7?", 500, record, {}, false);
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
    channel.Send("ATH0", 100, [&](const AtResponse& r) { results.push_back(r.result); });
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
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }, 1000));
    EXPECT_EQ(results, (std::vector<AtResult>{AtResult::PortGone, AtResult::PortGone}));
}
