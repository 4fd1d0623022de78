/*
 * Checks the controller and its six audio modules by the messages that reach the samplers beneath
 * them. TracedController puts a RecordingSampler under each module and marks it running; a test
 * then calls the controller or a module and compares the log lines, in order, with those expected.
 * Timed notes end only when the test advances the manual timers. Other tests read back state
 * instead: packed instrument numbers, stored configuration digits, reverb settings, and font menus
 * built from files written to a test folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/DLSController.h"
#include "platform/DefaultsStore.h"
#include "platform/ManualTimers.h"
#include "platform/audio/SamplerDevice.h"

namespace tessarel {
namespace {
namespace dls_controller_test {

// A sampler that writes down what reaches it, one line per call.
class RecordingSampler : public SamplerDevice {
public:
    // The status is written as two hexadecimal digits and the data bytes in decimal, so 0x92, 60,
    // 90 becomes "92 60 90". A message with one data byte still shows a second one, as 0.
    void sendChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) override
    {
        char line[32];
        std::snprintf(line, sizeof line, "%02X %d %d", status, data1, data2);
        log.push_back(line);
    }
    // Notes of the fractional calls arrive here rather than as channel messages. The pitch is
    // rounded to two decimals, so key 60 with fraction 0.5 reads "pitch60.50".
    void startNote(int32_t channel, int32_t key, int32_t velocity, float pitch, int32_t pitchClass) override
    {
        char line[64];
        std::snprintf(line, sizeof line, "start ch%d key%d vel%d pitch%.2f class%d", channel, key, velocity, pitch, pitchClass);
        log.push_back(line);
    }
    void stopNote(int32_t channel, int32_t key, int32_t pitchClass) override
    {
        char line[48];
        std::snprintf(line, sizeof line, "stop ch%d key%d class%d", channel, key, pitchClass);
        log.push_back(line);
    }
    // The path is noted before the answer is given, so a refused load also appears in banks.
    // Setting loadAnswer to false makes every load on this sampler fail.
    bool loadBank(const std::string& path) override
    {
        banks.push_back(path);
        return loadAnswer;
    }
    std::vector<SamplerInstrument> instruments() const override { return list; }
    void setUsesInternalReverb(bool) override {}

    std::vector<std::string> log;
    std::vector<std::string> banks;
    std::vector<SamplerInstrument> list;
    bool loadAnswer = true;
};

// A controller without a graph whose six modules run on recording samplers.
struct TracedController {
    // The timers are declared ahead of the controller, which takes their address, so they are
    // built before it and destroyed after it.
    ManualTimers timers;
    DLSController controller {nullptr, &timers};
    RecordingSampler samplers[6];

    TracedController()
    {
        for (int32_t module = 0; module < 6; ++module) {
            // The module gets a pointer to a sampler this struct owns.
            controller.dlsAudioSystemAt(module)->passSampler(&samplers[module]);
            // There is no graph to start, so the running state is set by hand. A module that is
            // not running sends nothing, and every log would stay empty.
            controller.dlsAudioSystemAt(module)->setGraphRunning(true);
        }
    }
    std::vector<std::string>& log(int module) { return samplers[module].log; }
};

using Lines = std::vector<std::string>;

// A bank number carries the MSB above its low byte and the LSB in that byte: 120 * 256 + 1 is sent
// as 120 and 1, and 16384, which is 64 * 256, as 64 and 0. Channel 1 gives the status B0.
TEST(DLSControllerTrace, BankSelectSendsMsbThenLsb)
{
    struct Case {
        int32_t bank;
        int32_t module;
        int expectedModule;
        Lines expected;
    };
    const std::vector<Case> cases {
        {5, 0, 0, {"B0 0 0", "B0 32 5", "C0 0 0"}},
        {120 * 256 + 1, 2, 2, {"B0 0 120", "B0 32 1", "C0 0 0"}},
        {16384, 1, 1, {"B0 0 64", "B0 32 0", "C0 0 0"}},
        // Only modules 0-5 take a bank: module 6 sends nothing anywhere.
        {5, 6, -1, {}},
        {5, -1, -1, {}},
    };
    for (const Case& test : cases) {
        TracedController traced;
        traced.controller.changeBankForChannelInModule(test.bank, 1, test.module);
        // All six logs are looked at, so a message that strays to another module fails too. An
        // expected module of -1 matches none of them, which demands silence everywhere.
        for (int module = 0; module < 6; ++module) {
            if (module == test.expectedModule) {
                // The bank LSB completes the select: the module chooses the
                // instrument again (MSB, LSB, program).
                EXPECT_EQ(traced.log(module),
                    (Lines {test.expected[0], test.expected[1], test.expected[0], test.expected[1], test.expected[2]}))
                    << "bank " << test.bank;
            } else {
                EXPECT_TRUE(traced.log(module).empty()) << "bank " << test.bank << " module " << module;
            }
        }
    }
}

TEST(DLSControllerTrace, ModuleSelection)
{
    struct Case {
        int32_t module;
        int expectedModule;  // -1: none
    };
    // Modules 6 and 9 fall back to module 0, while -1 reaches no module. Bank selects, raw pitch
    // bends and timed note-offs are stricter and drop 6 and above.
    for (const Case test : {Case {0, 0}, Case {5, 5}, Case {9, 0}, Case {6, 0}, Case {-1, -1}}) {
        TracedController traced;
        traced.controller.turnChannelNoteOnInModule(60, 90, 3, test.module);
        for (int module = 0; module < 6; ++module) {
            if (module == test.expectedModule)
                EXPECT_EQ(traced.log(module), Lines {"92 60 90"}) << "module " << test.module;
            else
                EXPECT_TRUE(traced.log(module).empty()) << "module " << test.module << " reached " << module;
        }
    }
}

// Channels count from 1 and become the low digit of the status, so 16 gives 9F and 2 gives B1. A
// note-off travels as a note-on with velocity 0, and patch 1 as program 0.
TEST(DLSControllerTrace, ChannelMessagesOfTheModuleTable)
{
    TracedController traced;
    DLSController& controller = traced.controller;
    controller.turnChannelNoteOffInModule(61, 16, 1);
    controller.changePatchInModule(1, 2, 1);
    controller.changePanLocationInModule(20, 2, 1);
    controller.changeVolumeInModule(100, 2, 1);
    controller.changePedalInModule(127, 2, 1);
    controller.changeControllerInModule(11, 33, 2, 1);
    // The raw value has 14 bits, sent low seven first: 8192 is 64 * 128, hence the data bytes 0
    // and 64. The plain call below takes seven bits and puts them in the high byte, so 127 arrives
    // as 0 and 127.
    controller.changePitchBendRawInModule(8192, 2, 1);
    controller.changePitchBendInModule(127, 2, 1);
    controller.changePitchBendRawInModule(8192, 2, 7);  // 0-5 only
    EXPECT_EQ(traced.log(1), (Lines {"9F 61 0", "C1 0 0", "B1 10 20", "B1 7 100", "B1 64 127", "B1 11 33",
                                 "E1 0 64", "E1 0 127"}));
    EXPECT_TRUE(traced.log(0).empty());
}

// Each module gets 32 messages: for every channel from 0 to 15, controller 123 and then controller
// 64 with value 0, which also lets go of a held pedal.
TEST(DLSControllerTrace, AllNotesOffReachesEveryChannelWithAStatusByte)
{
    TracedController traced;
    traced.controller.allNotesOff();
    for (int module = 0; module < 6; ++module) {
        Lines expected;
        for (int channel = 0; channel < 16; ++channel) {
            char status[8];
            std::snprintf(status, sizeof status, "B%X", channel);
            expected.push_back(std::string(status) + " 123 0");
            expected.push_back(std::string(status) + " 64 0");
        }
        EXPECT_EQ(traced.log(module), expected) << "module " << module;
    }
}

// The note started second ends first, at 0.5 s against 1.0 s, so each timer has to carry its own
// key, channel and module. Both notes sound at velocity 100; the second argument, 30, does not
// show up as the velocity.
TEST(DLSControllerTrace, OverlappingTimedNotesEachEndTheirOwnNote)
{
    TracedController traced;
    traced.controller.playNoteForInModule(60, 30, 1, 1.0f, 0);
    traced.controller.playNoteForInModule(64, 30, 2, 0.5f, 3);
    traced.timers.advance(2.0);
    EXPECT_EQ(traced.log(0), (Lines {"90 60 100", "90 60 0"}));
    EXPECT_EQ(traced.log(3), (Lines {"91 64 100", "91 64 0"}));
}

// Unlike a note-on, which sends module 6 to module 0, the note-off of a timer is dropped for 6 and
// for -1. Module 0 must therefore stay empty here.
TEST(DLSControllerTrace, TheTimersNoteOffTakesModules0To5Only)
{
    TracedController traced;
    traced.controller.donePlayNoteFor(61, 3, 2);
    traced.controller.donePlayNoteFor(62, 1, 6);
    traced.controller.donePlayNoteFor(63, 1, -1);
    EXPECT_EQ(traced.log(2), (Lines {"92 61 0"}));
    for (int module : {0, 1, 3, 4, 5})
        EXPECT_TRUE(traced.log(module).empty()) << module;
}

TEST(DLSControllerTrace, PercussionSoundsAtVelocity100ForHalfASecond)
{
    TracedController traced;
    traced.controller.playPercussionInModule(38, 20, 10, 2);
    // The two steps stand on either side of half a second, at 0.49 s and 0.51 s, so a note-off
    // that comes too early or too late is caught.
    traced.timers.advance(0.49);
    EXPECT_EQ(traced.log(2), (Lines {"99 38 100"}));
    traced.timers.advance(0.02);
    EXPECT_EQ(traced.log(2), (Lines {"99 38 100", "99 38 0"}));
}

// Here the second argument is the velocity: 50 goes out as 50. The release names no key, so the
// module's last screen note has to be remembered; the call for module -1 in between must not
// replace key 72 with 40.
TEST(DLSControllerTrace, ScreenNoteAndLastNoteOff)
{
    TracedController traced;
    traced.controller.playScreenNoteInModule(72, 50, 1, 4);
    traced.controller.playScreenNoteInModule(40, 50, 1, -1);  // never touches a module
    traced.controller.lastNoteOffInModule(1, 4);
    EXPECT_EQ(traced.log(4), (Lines {"90 72 50", "90 72 0"}));
}

// Each key has four rows, and the fraction is cut down to a quarter, not rounded: 60 * 4 = 240,
// and both 0.30 and 0.45 add 1, since 0.45 * 4 = 1.8. Key 127 with 0.99 gives 508 + 3 = 511, the
// highest row for a MIDI key and a fraction below 1.
TEST(DLSAudioSystemTrace, MicrotoneRows)
{
    struct Case {
        int32_t key;
        float fraction;
        int32_t row;
    };
    for (const Case test : {Case {60, 0.30f, 241}, Case {60, 0.45f, 241}, Case {60, 0.24f, 240}, Case {60, 0.0f, 240},
             Case {60, 0.5f, 242}, Case {0, 0.0f, 0}, Case {127, 0.99f, 511}})
        EXPECT_EQ(DLSAudioSystem::microtoneRow(test.key, test.fraction), test.row)
            << test.key << " + " << test.fraction;
}

// A slot is a row together with a channel counted from 0; here it is row 242 on channel 0. While
// it holds a note, a second note-on for it is ignored. The note-off empties it, and only then can
// the same pitch start again.
TEST(DLSAudioSystemTrace, AFractionalNoteSoundsOncePerSlot)
{
    TracedController traced;
    DLSController& controller = traced.controller;
    controller.turnChannelNoteOnFracInModule(60, 80, 1, 0.5f, 0);
    controller.turnChannelNoteOnFracInModule(60, 80, 1, 0.5f, 0);
    EXPECT_NE(controller.dlsAudioSystemAt(0)->microtoneNote(242, 0), 0u);
    controller.turnChannelNoteOffFracInModule(60, 1, 0.5f, 0);
    EXPECT_EQ(controller.dlsAudioSystemAt(0)->microtoneNote(242, 0), 0u);
    controller.turnChannelNoteOnFracInModule(60, 80, 1, 0.5f, 0);
    EXPECT_EQ(traced.log(0), (Lines {"start ch0 key60 vel80 pitch60.50 class2", "stop ch0 key60 class2",
                                 "start ch0 key60 vel80 pitch60.50 class2"}));
}

// The class is the quarter within the key, so 60.00 and 60.30 sound together as classes 0 and 1.
// 60.45 falls into the same quarter as 60.30 and is dropped, though its pitch differs.
TEST(DLSAudioSystemTrace, TwoPitchesOfOneKeySoundOnTheirOwnClasses)
{
    TracedController traced;
    traced.controller.turnChannelNoteOnFracInModule(60, 80, 1, 0.0f, 0);
    traced.controller.turnChannelNoteOnFracInModule(60, 80, 1, 0.30f, 0);
    traced.controller.turnChannelNoteOnFracInModule(60, 80, 1, 0.45f, 0);  // row 241 is taken
    EXPECT_EQ(traced.log(0), (Lines {"start ch0 key60 vel80 pitch60.00 class0", "start ch0 key60 vel80 pitch60.30 class1"}));
}

// If the slot were filled while the module is stopped, the note-off after the restart would stop a
// note that had never begun, and a later note-on would be taken for a repeat.
TEST(DLSAudioSystemTrace, ANoteStartedWhileStoppedIsNotRecorded)
{
    TracedController traced;
    DLSAudioSystem& module = *traced.controller.dlsAudioSystemAt(0);
    module.setGraphRunning(false);
    traced.controller.turnChannelNoteOnFracInModule(60, 80, 1, 0.5f, 0);
    EXPECT_EQ(module.microtoneNote(242, 0), 0u);
    module.setGraphRunning(true);
    traced.controller.turnChannelNoteOffFracInModule(60, 1, 0.5f, 0);
    EXPECT_TRUE(traced.log(0).empty());
}

// The status byte decides how many bytes a message needs, and the given size decides whether they
// are there. A message that is too short sends nothing, and bytes after a complete one are
// ignored, as with the trailing 0x99.
TEST(DLSAudioSystemTrace, MessagesAreReadToTheirSize)
{
    struct Case {
        std::vector<uint8_t> bytes;
        Lines expected;
    };
    const std::vector<Case> cases {
        {{0x90, 60, 100}, {"90 60 100"}},
        {{0x90, 60}, {}},              // short: nothing is read past the message
        {{0xC3, 5}, {"C3 5 0"}},       // two bytes are a whole program change
        {{123, 0}, {}},                // data without a status byte
        {{0xF0, 1, 2, 0xF7}, {}},      // not a channel message
        {{0xB2, 7, 90, 0x99}, {"B2 7 90"}},
        {{}, {}},
    };
    for (const Case& test : cases) {
        TracedController traced;
        traced.controller.dlsAudioSystemAt(0)->handleMIDIMessageOfSize(test.bytes);
        EXPECT_EQ(traced.log(0), test.expected) << "message of " << test.bytes.size() << " bytes";
    }
}

// A program change takes effect at once, but a bank select only with its LSB. That makes two
// instrument changes out of three messages, and it is why MSB, LSB and program are sent again
// after the LSB.
TEST(DLSAudioSystemTrace, ProgramAndBankTracking)
{
    TracedController traced;
    DLSAudioSystem& module = *traced.controller.dlsAudioSystemAt(0);
    int changes = 0;
    // The handler holds a reference to the local counter, so it must not run after this test
    // returns.
    module.setInstrumentChangedHandler([&changes](DLSAudioSystem&) { ++changes; });
    const uint8_t program[2] = {0xC4, 41};
    module.handleMIDIMessageOfSize(program);
    EXPECT_EQ(module.currentInstrumentOnChannel(4), 41u);
    const uint8_t msb[3] = {0xB4, 0, 2};
    const uint8_t lsb[3] = {0xB4, 32, 3};
    module.handleMIDIMessageOfSize(msb);
    module.handleMIDIMessageOfSize(lsb);
    // MSB in bits 16-23, LSB in 8-15, program in 0-7.
    EXPECT_EQ(module.currentInstrumentOnChannel(4), (2u << 16) | (3u << 8) | 41u);
    EXPECT_EQ(traced.log(0), (Lines {"C4 41 0", "B4 0 2", "B4 32 3", "B4 0 2", "B4 32 3", "C4 41 0"}));
    EXPECT_EQ(changes, 2);

    // Stopped, the instrument is tracked and nothing is sent.
    module.setGraphRunning(false);
    const uint8_t another[2] = {0xC4, 7};
    module.handleMIDIMessageOfSize(another);
    EXPECT_EQ(module.currentInstrumentOnChannel(4) & 0xFF, 7u);
    // Still the six messages from before: the program change while stopped altered only the
    // tracked number.
    EXPECT_EQ(traced.log(0).size(), 6u);
}

// The two forms hold the same three fields with the outer ones swapped. The ID has the MSB on top
// and the program at the bottom, the instrument number the reverse: 0x123456 becomes 0x563412. The
// round trip gives the ID back as long as each field fits in seven bits.
TEST(DLSAudioSystemTrace, InstrumentNumberForms)
{
    const uint32_t id = (0x12u << 16) | (0x34u << 8) | 0x56u;
    EXPECT_EQ(DLSAudioSystem::instrumentIDToInstrument(id), 0x12u | (0x34u << 8) | (0x56u << 16));
    EXPECT_EQ(DLSAudioSystem::instrumentToInstrumentID(DLSAudioSystem::instrumentIDToInstrument(id)), id);
    // Seven bits of each field one way, eight the other.
    EXPECT_EQ(DLSAudioSystem::instrumentIDToInstrument(0xFFFFFFu), 0x7Fu | (0x7Fu << 8) | (0x7Fu << 16));
    EXPECT_EQ(DLSAudioSystem::instrumentToInstrumentID(0xFFFFFFFFu), 0xFFFFFFu);
    // The bank joins MSB and LSB as 120 * 256 + 1 = 30721. The program keeps seven bits, so 0x85
    // becomes 5.
    const auto pair = DLSAudioSystem::instrumentIDToInstrumentRB((120u << 16) | (1u << 8) | 0x85u);
    EXPECT_EQ(pair.bank, 120 * 256 + 1);
    EXPECT_EQ(pair.program, 5);
}

// Packet borders carry no meaning, so what has been read must be kept from one packet to the next.
// The first note gets its velocity from the second packet, and C0 at the end of the fourth gets
// its program from the fifth. The 0xFE between two messages sends nothing.
TEST(DLSAudioSystemTrace, PacketListsSplitIntoMessages)
{
    TracedController traced;
    DLSAudioSystem& module = *traced.controller.dlsAudioSystemAt(0);
    std::vector<uint8_t> longSystemExclusive {0xF0};
    // The system exclusive message fills its whole packet without an end byte. Its data must be
    // skipped until the 0xF7 that opens the next packet.
    longSystemExclusive.resize(1000, 0x11);
    module.processMIDIPacketListSender({{0x90, 60}, {100, 0xFE, 0x80, 60, 0}, longSystemExclusive, {0xF7, 0xC0}, {3}});
    EXPECT_EQ(traced.log(0), (Lines {"90 60 100", "80 60 0", "C0 3 0"}));
}

// The number holds one base-4 digit per module, module 0 lowest, and a digit of 0 means no value.
// 36 is 1 * 4 + 2 * 16, so module 1 has 1 and module 2 has 2. Six digits reach 4095; anything
// larger yields six empty entries, not a part of the number.
TEST(DLSControllerConfiguration, AUConfigurationDigits)
{
    using Digits = std::array<std::optional<int32_t>, 6>;
    struct Case {
        int64_t stored;
        Digits digits;
    };
    const std::vector<Case> cases {
        {4095, {3, 3, 3, 3, 3, 3}},
        {4096, {}},
        {99999, {}},
        {1 + 3 * 1024, {1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 3}},
        {0, {}},
        {2 * 16 + 1 * 4, {std::nullopt, 1, 2, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(DLSController::auConfigurationDigits(test.stored), test.digits) << test.stored;

    DefaultsStore defaults;
    // A store in which the key was never written reads as six empty entries.
    EXPECT_EQ(DLSController::loadAUConfiguration(defaults), Digits {});
    // A value of 0 and an empty entry are written as the same digit, so the 0 given for module 3
    // comes back empty. The sum is 1 + 32 + 768 + 3072 = 3873.
    DLSController::calcAUConfiguration(defaults, {1, std::nullopt, 2, 0, 3, 3});
    EXPECT_EQ(defaults.integerForKey("AUConfiguration"), 1 + 2 * 16 + 3 * 256 + 3 * 1024);
    EXPECT_EQ(DLSController::loadAUConfiguration(defaults), (Digits {1, std::nullopt, 2, std::nullopt, 3, 3}));
}

TEST(DLSControllerReverb, StoredSettingsApplyOncePreferencesLoad)
{
    TracedController traced;
    DLSController& controller = traced.controller;
    // Built before the preferences: the samplers' own reverb, type 0, mix 0.
    EXPECT_TRUE(controller.getReverbMode());
    EXPECT_EQ(controller.getSelectedReverbType(), 0);
    EXPECT_EQ(controller.getSelectedReverbMix(), 0);
    // The stored flag runs opposite to getReverbMode: true here makes the mode false.
    controller.applyStoredReverbSettings(true, 4, 35);
    EXPECT_FALSE(controller.getReverbMode());
    EXPECT_EQ(controller.getSelectedReverbType(), 4);
    EXPECT_EQ(controller.getSelectedReverbMix(), 35);
    // Types 6 and -1 are both refused, and the earlier type 4 stays.
    controller.setReverbType(6);
    controller.setReverbType(-1);
    EXPECT_EQ(controller.getSelectedReverbType(), 4);
    // The check box is refused while a score plays.
    EXPECT_FALSE(controller.engageReverb(true, true));
    EXPECT_FALSE(controller.getReverbMode());
    EXPECT_TRUE(controller.engageReverb(true, false));
    EXPECT_TRUE(controller.getReverbMode());
}

TEST(DLSControllerBanks, InstrumentQueriesByPatch)
{
    TracedController traced;
    // Each ID packs MSB, LSB and program, eight bits apart. Patches count from 1 along this list,
    // so patch 2 is "Violin": program 40 is reported as 41, and its bank as 1 * 256 + 2 = 258.
    traced.samplers[0].list = {{(0u << 16) | (0u << 8) | 0u, "Piano"}, {(1u << 16) | (2u << 8) | 40u, "Violin"},
        {41u, std::string(33, 'x')}};
    DLSController& controller = traced.controller;
    EXPECT_EQ(controller.instrumentNumberAtPatchInModule(2, 0), 41);
    EXPECT_EQ(controller.instrumentBankAtPatchInModule(2, 0), 258);
    // Module 9 falls back to module 0, so the name comes from the same list.
    EXPECT_EQ(controller.instrumentNameAtPatchInModule(2, 9), "Violin");
    // A name longer than 32 bytes answers "".
    EXPECT_EQ(controller.instrumentNameAtPatchInModule(3, 0), "");
    // The highest program, 41, is counted from 1 and gives 42. A list whose only program is 0
    // answers 0, as checked below.
    EXPECT_EQ(controller.dlsAudioSystemAt(0)->highestPatchNumber(), 42);
    // Nothing was chosen on channel 3, so it stands at instrument 0, which the list calls "Piano".
    EXPECT_EQ(controller.instrumentNameOnChannelInModule(3, 0), "Piano");
    traced.samplers[0].list = {{0u, "Only"}};
    EXPECT_EQ(controller.dlsAudioSystemAt(0)->highestPatchNumber(), 0);
    traced.samplers[0].list.clear();
    EXPECT_EQ(controller.instrumentNameOnChannelInModule(3, 0), "No Instrument");
}

}  // namespace dls_controller_test
}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {
namespace dls_controller_banks_test {

// Follows fonts from folder to menu to module. The order matters: the loads, the refused bank and
// the score's list leave the modules in the state that the orchestra then saves, and each later
// check builds on it.
TEST(DLSControllerBanks, MenusLoadsAndOrchestras)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "banks";
    // Files left by an earlier run would show up in the menu, so the folder starts empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "one");
    std::filesystem::create_directories(folder / "two");
    for (const char* name : {"one/Strings.sf2", "two/Strings.sf2", "one/Brass.SF2", "one/notes.txt", "one/Old.dls"})
        std::ofstream(folder / name) << "bank";
    dls_controller_test::TracedController traced;
    DLSController& controller = traced.controller;
    // The extension matches in either case, so Brass.SF2 is listed while the .txt and .dls files
    // are not. The third folder does not exist and adds nothing.
    controller.loadAllFonts({(folder / "one").string(), (folder / "two").string(), (folder / "none").string()});
    // Only SoundFonts are listed; two of one name give two items of that title.
    EXPECT_EQ(controller.soundFontMenuTitles(),
        (std::vector<std::string> {"Choose SoundFont", "Quicktime Music Synthesizer", "Brass", "Strings", "Strings"}));

    // The arguments are the module and the menu item. Item 0 is only the prompt, so no bank
    // reaches the sampler.
    controller.loadSoundFontInModule(2, 0);
    EXPECT_EQ(controller.fontDisplayAt(2), "Choose SoundFont");
    EXPECT_TRUE(traced.samplers[2].banks.empty());

    // Loads by title reach the first item of that title.
    EXPECT_TRUE(controller.loadSoundFontWithTitleInModule("Strings", 2));
    EXPECT_EQ(traced.samplers[2].banks.back(), (folder / "one" / "Strings.sf2").string());
    // Items 0 and 1 are the two fixed entries and 2 is Brass, so the first "Strings" is 3 and the
    // one from the second folder is 4.
    EXPECT_EQ(controller.getFontItemForMenu(2), 3u);
    EXPECT_EQ(controller.fontDisplayAt(2), "Strings");
    EXPECT_FALSE(controller.loadSoundFontWithTitleInModule("Woodwinds", 2));

    // A refused bank falls back to the system bank; the panel keeps its show.
    traced.samplers[3].loadAnswer = false;
    EXPECT_FALSE(controller.loadSoundFontAtPathInModule((folder / "one" / "Brass.SF2").string(), 3));
    // The sampler refuses this bank as well, yet the module's menu item still moves to 1, the
    // system entry.
    EXPECT_EQ(traced.samplers[3].banks.back(), DLSAudioSystem::systemBankPath());
    EXPECT_EQ(controller.getFontItemForMenu(3), 1u);

    // A score's list: at most six, and only where the bank differs.
    const std::string brass = (folder / "one" / "Brass.SF2").string();
    controller.setActiveDLS(4);
    // Seven entries are given for six modules, so the last has no module to go to. The fourth,
    // "x", is no listed bank, and module 3 stays on the system bank. The active module is still 4
    // afterwards.
    controller.checkSoundFonts({brass, brass, brass, "x", brass, brass, brass});
    EXPECT_EQ(controller.activeDLS(), 4);
    for (int module : {0, 1, 2, 4, 5})
        EXPECT_EQ(controller.fontDisplayAt(module), "Brass") << module;
    EXPECT_EQ(controller.fontDisplayAt(3), "Quicktime Music Synthesizer");

    // The orchestra: written, then read back onto the modules.
    const std::string orchestra = (folder / "set.qorc").string();
    ASSERT_TRUE(controller.saveOrchestraUsing(orchestra));
    // Module 0 is moved away from the saved bank first; otherwise reading the orchestra back would
    // prove nothing.
    controller.loadSoundFontWithTitleInModule("Strings", 0);
    ASSERT_TRUE(controller.readOrchestra(orchestra));
    EXPECT_EQ(controller.fontDisplayAt(0), "Brass");
    std::string error;
    // This file holds only the word "bank", so reading it as an orchestra must fail and fill in
    // the error text.
    EXPECT_FALSE(controller.readOrchestra((folder / "one" / "notes.txt").string(), &error));
    EXPECT_NE(error.find("Could not open file"), std::string::npos);
}

TEST(DLSControllerBanks, AChosenBankReloadsTheInstrumentTables)
{
    dls_controller_test::TracedController traced;
    DLSController& controller = traced.controller;
    // With no folders the menu has just its two fixed entries: item 1 is the system bank, and item
    // 9 does not exist.
    controller.loadAllFonts({});
    int reloads = 0;
    int trackUpdates = 0;
    // The first call reloads the instrument tables and the second updates the tracks. They are
    // counted apart to show that choosing a bank asks only for the first.
    controller.setApplicationCalls({[&reloads] { ++reloads; }, [&trackUpdates] { ++trackUpdates; }});
    controller.loadSoundFontInModule(1, 0);  // "Choose SoundFont": nothing loaded, the tables still asked
    EXPECT_EQ(reloads, 1);
    controller.loadSoundFontInModule(1, 1);
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(traced.samplers[1].banks.back(), DLSAudioSystem::systemBankPath());
    // A wrong module or item stops the request before the tables are asked, so the count stays at
    // 2.
    controller.loadSoundFontInModule(7, 1);  // no such module
    controller.loadSoundFontInModule(1, 9);  // no such item
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(trackUpdates, 0);
    controller.updateAllTracks();
    EXPECT_EQ(trackUpdates, 1);
    // Without the application's calls nothing is asked.
    controller.setApplicationCalls({});
    controller.loadSoundFontInModule(1, 1);
    controller.updateAllTracks();
    EXPECT_EQ(reloads, 2);
}

}  // namespace dls_controller_banks_test
}  // namespace
}  // namespace tessarel
