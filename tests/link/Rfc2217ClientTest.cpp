// The Telnet / COM-PORT-OPTION client: what goes out, what comes in, and what it makes of
// servers that misbehave.
#include "Rfc2217Client.h"
#include "Bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace telnet;

LineSettings Line57600() { return *ParseLineSettings("57600,N,8,1"); }

// The line setup of our port as a server should read it.
const std::string kSetup57600 = Bytes({IAC, SB, COM_PORT, SET_BAUDRATE, 0, 0, 0xE1, 0x00, IAC, SE})
    + Bytes({IAC, SB, COM_PORT, SET_DATASIZE, 8, IAC, SE}) + Bytes({IAC, SB, COM_PORT, SET_PARITY, 1, IAC, SE})
    + Bytes({IAC, SB, COM_PORT, SET_STOPSIZE, 1, IAC, SE})
    + Bytes({IAC, SB, COM_PORT, SET_CONTROL, CONTROL_NO_FLOW, IAC, SE})
    + Bytes({IAC, SB, COM_PORT, SET_CONTROL, CONTROL_DTR_ON, IAC, SE})
    + Bytes({IAC, SB, COM_PORT, SET_CONTROL, CONTROL_RTS_ON, IAC, SE})
    + Bytes({IAC, SB, COM_PORT, SET_LINESTATE_MASK, 0, IAC, SE})
    + Bytes({IAC, SB, COM_PORT, SET_MODEMSTATE_MASK, 0, IAC, SE});

TEST(Rfc2217ClientTest, OffersBinarySgaAndComPortAndAsksForBinaryAndSga)
{
    Rfc2217Client client(Line57600(), true, true);
    EXPECT_EQ(client.greeting(),
              Bytes({IAC, WILL, BINARY, IAC, WILL, SGA, IAC, WILL, COM_PORT, IAC, DO, BINARY, IAC, DO, SGA}));
    EXPECT_EQ(client.takeReplies(), "");
}

TEST(Rfc2217ClientTest, SendsTheLineSettingsOnceTheServerTakesComPort)
{
    Rfc2217Client client(Line57600(), true, true);
    client.greeting();
    EXPECT_EQ(client.decode(Bytes({IAC, DO, BINARY, IAC, WILL, BINARY, IAC, DO, SGA, IAC, WILL, SGA})), "");
    EXPECT_EQ(client.takeReplies(), "") << "answers to our own asks need no answer";
    EXPECT_FALSE(client.lineSettingsSent());
    EXPECT_EQ(client.decode(Bytes({IAC, DO, COM_PORT})), "");
    EXPECT_EQ(client.takeReplies(), kSetup57600);
    EXPECT_TRUE(client.comPortAccepted());
    // Asked again, the server is not answered again.
    client.decode(Bytes({IAC, DO, COM_PORT}));
    EXPECT_EQ(client.takeReplies(), "");
    EXPECT_EQ(client.setDtr(false), Bytes({IAC, SB, COM_PORT, SET_CONTROL, CONTROL_DTR_OFF, IAC, SE}));
    EXPECT_EQ(client.setRts(true), Bytes({IAC, SB, COM_PORT, SET_CONTROL, CONTROL_RTS_ON, IAC, SE}));
}

TEST(Rfc2217ClientTest, LineSetupCarriesEveryParityStopAndModemChoice)
{
    LineSettings line = *ParseLineSettings("9600,E,7,1.5");
    const std::string setup = LineSetupCommands(line, false, false);
    EXPECT_NE(setup.find(Bytes({SET_BAUDRATE, 0, 0, 0x25, 0x80})), std::string::npos);
    EXPECT_NE(setup.find(Bytes({SET_DATASIZE, 7})), std::string::npos);
    EXPECT_NE(setup.find(Bytes({SET_PARITY, 3})), std::string::npos);
    EXPECT_NE(setup.find(Bytes({SET_STOPSIZE, 3})), std::string::npos);
    EXPECT_NE(setup.find(Bytes({SET_CONTROL, CONTROL_DTR_OFF})), std::string::npos);
    EXPECT_NE(setup.find(Bytes({SET_CONTROL, CONTROL_RTS_OFF})), std::string::npos);
    // A speed with a 255 byte in it goes out with that byte doubled.
    line.baudRate = 0xFF00;
    EXPECT_EQ(LineSetupCommands(line, true, true).substr(0, 11),
              Bytes({IAC, SB, COM_PORT, SET_BAUDRATE, 0, 0, IAC, IAC, 0, IAC, SE}));
}

TEST(Rfc2217ClientTest, ToleratesAServerThatRefusesEverything)
{
    Rfc2217Client client(Line57600(), true, true);
    client.greeting();
    EXPECT_EQ(client.decode(Bytes({IAC, DONT, COM_PORT, IAC, DONT, BINARY, IAC, WONT, BINARY, 'o', 'k'})), "ok");
    EXPECT_EQ(client.takeReplies(), "") << "a refusal of what we asked for is not answered";
    EXPECT_TRUE(client.comPortRefused());
    EXPECT_FALSE(client.lineSettingsSent());
    EXPECT_EQ(client.setDtr(true), "") << "no COM-PORT-OPTION, no modem lines";
}

TEST(Rfc2217ClientTest, EscapesIacOnTheWayOut)
{
    const Rfc2217Client client(Line57600(), true, true);
    EXPECT_EQ(client.encode("FA\r"), "FA\r");
    EXPECT_EQ(client.encode(Bytes({'a', 0xFF, 'b', 0xFF, 0xFF})),
              Bytes({'a', 0xFF, 0xFF, 'b', 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(client.encode(""), "");
}

// A serial server in Telnet mode opens with its negotiation; a raw line's data never
// starts with IAC and a verb (a doubled IAC is a data byte).
TEST(TelnetCommandStart, IacAndAVerbAndNothingElse)
{
    const struct {
        std::string bytes;
        bool command;
    } cases[] = {
        {Bytes({IAC, WILL, ECHO}), true},
        {Bytes({IAC, DO, COM_PORT}), true},
        {Bytes({IAC, DONT, 0}), true},
        {Bytes({IAC, SB, COM_PORT}), true},
        {Bytes({IAC, 241}), true},  // NOP
        {Bytes({IAC, IAC, 'x'}), false},
        {Bytes({IAC, SE}), false},  // SE ends, never begins
        {Bytes({IAC}), false},
        {Bytes({'1', IAC, WILL}), false},
        {"145.500000\r\n", false},
        {"", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(StartsWithCommand(cases[i].bytes), cases[i].command) << "case " << i;
}

// What comes in: the data left, the answers owed, and how many subnegotiations were seen.
struct InCase {
    const char* name;
    std::string wire;
    std::string data;
    std::string replies;
};

class Rfc2217DecodeTest : public testing::TestWithParam<InCase> {};

TEST_P(Rfc2217DecodeTest, KeepsTheDataAndAnswersOnlyWhatIsOwed)
{
    const InCase& c = GetParam();
    // Whole, and one byte at a time: where the reads split must not matter.
    for (const bool bytewise : {false, true}) {
        Rfc2217Client client(Line57600(), true, true);
        client.greeting();
        std::string data;
        if (bytewise) {
            for (const char ch : c.wire)
                data += client.decode(std::string_view(&ch, 1));
        } else {
            data = client.decode(c.wire);
        }
        EXPECT_EQ(data, c.data) << (bytewise ? "byte by byte" : "whole");
        EXPECT_EQ(client.takeReplies(), c.replies) << (bytewise ? "byte by byte" : "whole");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rfc2217DecodeTest,
    testing::Values(
        InCase{"PlainLine", "FA 145.000000\r\n", "FA 145.000000\r\n", ""},
        InCase{"DoubledIacIsOneDataByte", Bytes({'x', IAC, IAC, 'y'}), Bytes({'x', 0xFF, 'y'}), ""},
        InCase{"ModemNotificationIsDropped", "a" + Bytes({IAC, SB, COM_PORT, 107, 0x30, IAC, SE}) + "b", "ab", ""},
        InCase{"SettingAcknowledgementWithIacInsideIsDropped",
               Bytes({IAC, SB, COM_PORT, 101, 0, 0, IAC, IAC, 0, IAC, SE}) + "ok", "ok", ""},
        InCase{"NopDataMarkAndGoAheadAreNothing", Bytes({'a', IAC, 241, IAC, 242, IAC, 249, 'b'}), "ab", ""},
        InCase{"StrayEndOfSubnegotiationIsNothing", Bytes({'a', IAC, SE, 'b'}), "ab", ""},
        InCase{"UnknownOptionOfferedIsRefusedOnce", Bytes({IAC, WILL, 99, IAC, WILL, 99, IAC, DO, 98, IAC, DO, 98}), "",
               Bytes({IAC, DONT, 99, IAC, WONT, 98})},
        InCase{"EchoIsDeclined", Bytes({IAC, WILL, ECHO, 'z'}), "z", Bytes({IAC, DONT, ECHO})},
        InCase{"ServerTurningBinaryOffIsAcknowledged", Bytes({IAC, WILL, BINARY, IAC, WONT, BINARY}), "",
               Bytes({IAC, DONT, BINARY})},
        InCase{"CutSubnegotiationGivesWayToTheNextCommand", Bytes({IAC, SB, COM_PORT, 107, IAC, WILL, 99}) + "ok", "ok",
               Bytes({IAC, DONT, 99})},
        InCase{"OverlongSubnegotiationTurnsBackToData",
               Bytes({IAC, SB, COM_PORT}) + std::string(Rfc2217Client::kMaxSubnegotiation - 1, 'j') + "data", "data",
               ""},
        InCase{"IacAtTheVeryEndWaitsForItsNextByte", Bytes({'a', IAC}), "a", ""},
        InCase{"SubnegotiationOfAnotherOptionIsDropped", Bytes({IAC, SB, 24, 1, IAC, SE, 'k'}), "k", ""}),
    [](const testing::TestParamInfo<InCase>& info) { return std::string(info.param.name); });

TEST(Rfc2217ClientTest, EndlessIacAndNegotiationStormsStayBounded)
{
    Rfc2217Client client(Line57600(), true, true);
    client.greeting();
    // Endless IAC: every pair is one data byte, a lone last one waits.
    const std::string iacs(1'000'001, char(IAC));
    EXPECT_EQ(client.decode(iacs).size(), 500'000u);
    EXPECT_EQ(client.decode(std::string(1, char(IAC))), Bytes({0xFF}));
    // A server that toggles an option for ever: the answers waiting never pass the bound.
    std::string storm;
    for (int i = 0; i < 100'000; ++i)
        storm += Bytes({IAC, DO, SGA, IAC, DONT, SGA});
    client.decode(storm);
    EXPECT_LE(client.takeReplies().size(), Rfc2217Client::kMaxPendingReplies);
    // A megabyte with no line end and a subnegotiation that never ends: data stays data.
    EXPECT_EQ(client.decode(std::string(1 << 20, 'x')).size(), size_t{1} << 20);
    client.decode(Bytes({IAC, SB, COM_PORT}));
    const std::string after = client.decode(std::string(1 << 20, 'y'));
    EXPECT_EQ(after.size(), (size_t{1} << 20) - Rfc2217Client::kMaxSubnegotiation + 1);
}

}  // namespace
