// The MIDI output by bank the player and the recorder share: which port a bank
// reaches, what a silenced bank sends, and the last screen key, which either
// user's note sets and the other's last-note-off ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "playback/MidiBankOutput.h"
#include "playback/PerformanceDevices.h"

namespace tessarel::test {
namespace {
namespace midi_bank_output_test {

// Stands in for the real ports and writes each message down as text, in order of arrival, so a
// test can compare a whole exchange at once. A message through the program call starts with the
// word program, which keeps the two kinds apart.
class Wire : public MidiOutputPorts {
public:
    void playMidiOnDevice(uint8_t status, uint8_t data1, uint8_t data2, uint8_t channel, int32_t port) override
    {
        sent.push_back(std::to_string(status) + " " + std::to_string(data1) + " " + std::to_string(data2) + " ch" +
            std::to_string(channel) + " p" + std::to_string(port));
    }
    void playMidiProgramOnDevice(uint8_t status, uint8_t data, uint8_t channel, int32_t port) override
    {
        sent.push_back("program " + std::to_string(status) + " " + std::to_string(data) + " ch" +
            std::to_string(channel) + " p" + std::to_string(port));
    }
    std::vector<std::string> sent;
};

TEST(MidiBankOutput, EachBankReachesItsPortAndASilencedOrUnknownBankSendsNothing)
{
    Wire wire;
    MidiBankOutput out;
    // The output is handed the address of wire, which is declared first and therefore destroyed
    // after it.
    out.setPorts(&wire);
    out.setBankPort(2, 5);
    // Port -1 silences the bank: it sends nothing, and bankPort reports -1 just as it does for a
    // bank that does not exist.
    out.setBankPort(3, -1);
    out.setBankPort(8, 1);  // no bank 8: ignored
    struct Case {
        int32_t bank;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases {
        {0, {"144 60 100 ch1 p0"}},
        {2, {"144 60 100 ch1 p5"}},
        {3, {}},
        {-1, {}},
        {8, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty record, so a silent bank is not credited with the message
        // of the case before.
        wire.sent.clear();
        out.message3(0x90, 60, 100, 1, c.bank);
        EXPECT_EQ(wire.sent, c.expected) << "bank " << c.bank;
        // Bank 0 was given no port above, so its 0 is what the table starts with.
        EXPECT_EQ(out.bankPort(c.bank), c.bank == 2 ? 5 : c.bank == 0 ? 0 : -1) << "bank " << c.bank;
    }
    out.clear();
    wire.sent.clear();
    out.message3(0x90, 60, 100, 1, 0);
    out.message2(0xC0, 5, 1, 0);
    EXPECT_TRUE(wire.sent.empty()) << "a cleared table silences every bank";
}

TEST(MidiBankOutput, ScreenNotesCutTheirValuesToEightBitsAndTheLastKeyIsShared)
{
    Wire wire;
    MidiBankOutput out;
    out.setPorts(&wire);
    // Each value keeps its low eight bits: 0x13C becomes 60, 0x180 becomes 128 and 0x101 becomes
    // channel 1. Bank 1 has no port set and goes out on port 1.
    out.playScreenNote(0x13C, 0x180, 0x101, 1);
    // No key is passed: the note-off takes the remembered 60, on the channel and bank given here.
    out.lastNoteOff(2, 1);
    out.playScreenNoteOff(61, 3, 1);
    EXPECT_EQ(wire.sent, (std::vector<std::string> {"144 60 128 ch1 p1", "128 60 0 ch2 p1", "128 61 0 ch3 p1"}));
    // Neither the last-note-off nor the release of key 61 changes the remembered key.
    EXPECT_EQ(out.lastKey(), 60);
}

TEST(MidiBankOutput, WithoutPortsNothingIsSent)
{
    MidiBankOutput out;
    out.message3(0x90, 60, 100, 1, 0);
    out.playScreenNote(60, 100, 1, 0);
    EXPECT_EQ(out.lastKey(), 60) << "the key is remembered even when nothing sounds";
}

}  // namespace midi_bank_output_test
}  // namespace
}  // namespace tessarel::test
