/*
 * Checks the MIDI bytes an instrument and effect chain sends, the settings it stores, and the
 * controller that builds six such chains on an audio graph. Most message tests build a
 * TracedChain, call the chain and compare the recorded bytes; timed notes end when the test
 * advances its manual timers. Callers number channels from 1 while status bytes count from 0, so
 * channel 3 appears as 0xB2 or 0xC2. Configurations are small numbers per chain, packed together
 * into one stored integer. Tests that need real plugins skip themselves when mda-lv2 is not
 * installed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/AUPresetManager.h"
#include "devices/AudioSystem.h"
#include "devices/DLSController.h"
#include "platform/DefaultsStore.h"
#include "platform/ManualTimers.h"
#include "platform/audio/AudioGraph.h"
#include "platform/lv2/Lv2World.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {

// LV2 identifies a plugin by its URI. These strings are looked up among the installed plugins, and
// nothing is fetched from them.
constexpr const char* dx10 = "http://drobilla.net/plugins/mda/DX10";
constexpr const char* overdrive = "http://drobilla.net/plugins/mda/Overdrive";

using Message = std::vector<uint8_t>;

// The plugins installed on the system, found once.
Lv2World& systemWorld()
{
    // Built on the first call and kept until the program ends, so chains may be given its address
    // in any test.
    static Lv2World world;
    return world;
}

// True only if both plugins are there, so a partial installation also skips the tests.
bool haveMda()
{
    return systemWorld().plugin(dx10) != nullptr && systemWorld().plugin(overdrive) != nullptr;
}

// A chain on the system's plugins whose instrument messages are recorded.
struct TracedChain {
    // The tag picks the chain's storage key. The chain is given the addresses of this object's own
    // defaults and timers, and the trace captures this, so a TracedChain must stay where it was
    // built.
    explicit TracedChain(int32_t tag = 0, Lv2World* world = &systemWorld())
        : chain(tag, world, 44100.0, &defaults, &timers, presets.string())
    {
        // Installed after the chain is constructed, so messages from construction itself would not
        // be recorded. The bytes are copied because a span does not own them.
        chain.setMidiTrace([this](std::span<const uint8_t> bytes) { sent.emplace_back(bytes.begin(), bytes.end()); });
    }
    // The user's preset domain: a folder of its own, never the shared temporary one.
    test::PrivateFolder presets {"audio-system-presets"};
    // Declared before the chain, like the folder and the timers, so they exist when it is
    // constructed and outlive it.
    DefaultsStore defaults;
    ManualTimers timers;
    AudioSystem chain;
    std::vector<Message> sent;
};

// Controllers 101 and 100 at zero select the pitch bend range, 6 and 38 set it to 2 semitones and
// 0 cents, and 127 in both deselects the parameter, so that later data entry cannot change the
// range by accident.
const std::vector<Message> rangeOnChannel1 = {
    {0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 2}, {0xB0, 38, 0}, {0xB0, 101, 127}, {0xB0, 100, 127}};

// Takes the first list by value and appends to that copy, so the shared range constant is never
// changed.
std::vector<Message> joined(std::vector<Message> first, const std::vector<Message>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(AudioSystem, QuarterToneBendsAfterSettingTheRangeAndItsStopCentres)
{
    TracedChain traced;
    traced.chain.auTurnChannelNoteOnFrac(60, 90, 1, 0.5f);
    // With a range of 2 semitones, half a semitone is a quarter of 8192: 8192 + 2048 = 10240,
    // which is 80 * 128, so the bytes are 0 and 80. The bend comes before the note so that it
    // starts in tune.
    EXPECT_EQ(traced.sent, joined(rangeOnChannel1, {{0xE0, 0, 80}, {0x90, 60, 90}}));
    // The slot holds the key while the note sounds and reads 0 again after its stop.
    EXPECT_EQ(traced.chain.microtoneNote(242, 0), 60u);
    traced.sent.clear();
    traced.chain.auTurnChannelNoteOffFrac(60, 1, 0.5f);
    // The bend is centred at 64 * 128 = 8192, then the note stops through a note-on with velocity
    // 0.
    EXPECT_EQ(traced.sent, (std::vector<Message> {{0xE0, 0, 64}, {0x90, 60, 0}}));
    EXPECT_EQ(traced.chain.microtoneNote(242, 0), 0u);
    // The range goes out once per channel.
    traced.sent.clear();
    traced.chain.auTurnChannelNoteOnFrac(62, 90, 1, 0.25f);
    // A quarter of a semitone adds 1024: 9216 / 128 = 72.
    EXPECT_EQ(traced.sent, (std::vector<Message> {{0xE0, 0, 72}, {0x90, 62, 90}}));
}

TEST(AudioSystem, FractionsBelowAQuarterSendNoBendAndAnOccupiedSlotIsIgnored)
{
    TracedChain traced;
    // Below 0.25 neither the range nor a bend goes out, just the note.
    traced.chain.auTurnChannelNoteOnFrac(60, 70, 1, 0.2f);
    EXPECT_EQ(traced.sent, (std::vector<Message> {{0x90, 60, 70}}));
    traced.chain.auTurnChannelNoteOnFrac(60, 70, 1, 0.2f);
    // Starting the same key and fraction again while it sounds sends nothing, so the count stays
    // at 1.
    EXPECT_EQ(traced.sent.size(), 1u);
    traced.chain.auTurnChannelNoteOffFrac(60, 1, 0.2f);
    EXPECT_EQ(traced.sent.back(), (Message {0x90, 60, 0}));
}

TEST(AudioSystem, BendsKeepAllFourteenBits)
{
    struct Case {
        int32_t value;
        Message bend;
    };
    // The low seven bits go first: 8191 is 63 * 128 + 127, hence 127 and 63. A value of 20000 is
    // held at the largest 14-bit number, 16383.
    for (const Case& test : {Case {8192, {0xE3, 0, 64}}, Case {8191, {0xE3, 127, 63}}, Case {0, {0xE3, 0, 0}},
             Case {16383, {0xE3, 127, 127}}, Case {20000, {0xE3, 127, 127}}}) {
        TracedChain traced;
        traced.chain.auChangePitchBend(test.value, 4);
        // Six range messages and the bend. A new chain for each case is what makes the range go
        // out every time.
        ASSERT_EQ(traced.sent.size(), 7u);
        EXPECT_EQ(traced.sent.front(), (Message {0xB3, 101, 0}));
        EXPECT_EQ(traced.sent.back(), test.bend) << test.value;
    }
}

TEST(AudioSystem, ControllerMessagesOnTheirChannels)
{
    struct Case {
        std::function<void(AudioSystem&)> call;
        std::vector<Message> sent;
    };
    // Patches count from 1, so patch 10 is sent as program 9. The bank goes into controller 0
    // here, with 32 at zero. The last case needs its two calls in this order, since the stop
    // refers to the note played before it.
    const std::vector<Case> cases = {
        {[](AudioSystem& c) { c.auChangeBankForChannel(5, 2); }, {{0xB1, 0, 5}, {0xB1, 32, 0}}},
        {[](AudioSystem& c) { c.auChangePatch(10, 16); }, {{0xCF, 9}}},
        {[](AudioSystem& c) { c.auChangeVolume(99, 1); }, {{0xB0, 7, 99}}},
        {[](AudioSystem& c) { c.auChangePanLocation(20, 1); }, {{0xB0, 10, 20}}},
        {[](AudioSystem& c) { c.auChangePedal(127, 3); }, {{0xB2, 64, 127}}},
        {[](AudioSystem& c) { c.auChangeController(74, 3, 3); }, {{0xB2, 74, 3}}},
        {[](AudioSystem& c) { c.auPlayScreenNote(64, 33, 2); c.auLastNoteOff(2); }, {{0x91, 64, 33}, {0x91, 64, 0}}},
    };
    for (const Case& test : cases) {
        TracedChain traced;
        test.call(traced.chain);
        EXPECT_EQ(traced.sent, test.sent);
    }
}

TEST(AudioSystem, AllNotesOffReachesEveryChannelWithItsStatus)
{
    TracedChain traced;
    traced.chain.auAllNotesOff();
    // One message for each channel in ascending order, with controller 123, which is All Notes
    // Off.
    ASSERT_EQ(traced.sent.size(), 16u);
    for (uint8_t channel = 0; channel < 16; ++channel)
        EXPECT_EQ(traced.sent[channel], (Message {static_cast<uint8_t>(0xB0 | channel), 123, 0}));
}

TEST(AudioSystem, EachTimedNoteEndsOnItsOwnChannel)
{
    TracedChain traced;
    traced.chain.auPlayNoteFor(60, 30, 2, 1.0f);
    traced.chain.auPlayNoteFor(67, 30, 5, 2.0f);
    // Channel 5 was used last, yet the first note has to end on channel 2. Its stop must therefore
    // remember its own channel.
    EXPECT_EQ(traced.chain.auLastChannel(), 5);
    // Passes both ends, at 1 and 2 seconds, so the stops arrive in that order.
    traced.timers.advance(2.5);
    EXPECT_EQ(traced.sent,
        (std::vector<Message> {{0x91, 60, 100}, {0x94, 67, 100}, {0x91, 60, 0}, {0x94, 67, 0}}));
}

TEST(AudioSystem, ATunePlaysKeys60To72OneAfterAnother)
{
    TracedChain traced;
    traced.chain.playATune();
    traced.timers.advance(2.0);
    // Thirteen keys with a start and a stop each. Key 61 is found at 2 and 3, which also proves
    // that each key stops before the next starts.
    ASSERT_EQ(traced.sent.size(), 26u);
    for (uint8_t key = 60; key <= 72; ++key) {
        EXPECT_EQ(traced.sent[2u * (key - 60u)], (Message {0x90, key, 100}));
        EXPECT_EQ(traced.sent[2u * (key - 60u) + 1], (Message {0x90, key, 0}));
    }
}

TEST(AudioSystem, InstrumentsAreTrackedAndPatchesPastTheCountSelectProgramZero)
{
    if (!haveMda())
        GTEST_SKIP() << "mda-lv2 is not installed";
    TracedChain traced;
    traced.chain.awakeFromNib();
    traced.chain.synthComponentSelected(dx10);
    ASSERT_EQ(traced.chain.instrumentCount(), 128);
    traced.sent.clear();
    // Patch 200 is past the 128 instruments and falls back to program 0.
    traced.chain.auSelectInstrumentWithPatchNumOnChannel(200, 0, 1);
    EXPECT_EQ(traced.sent, (std::vector<Message> {{0xB0, 0, 0}, {0xB0, 32, 0}, {0xC0, 0}}));
    traced.sent.clear();
    traced.chain.auSelectInstrumentWithPatchNumOnChannel(5, 1, 3);
    // In this call the bank goes into controller 32 and controller 0 stays at zero, unlike in
    // auChangeBankForChannel.
    EXPECT_EQ(traced.sent, (std::vector<Message> {{0xB2, 0, 0}, {0xB2, 32, 1}, {0xC2, 4}}));
    // The value is bank * 256 + program, so bank 1 with patch 5 gives 256 + 4. This getter counts
    // channels from 0, while the name getter on the next line counts from 1.
    EXPECT_EQ(traced.chain.currentInstrumentOnChannel(2), 256u + 4u);
    EXPECT_EQ(traced.chain.auInstrumentNameOnChannel(3), "Bank 1 Program 5");
    int changes = 0;
    traced.chain.setInstrumentChangedHandler([&changes](AudioSystem&) { ++changes; });
    traced.chain.auChangePatch(8, 3);
    EXPECT_EQ(changes, 1);
    // Changing the patch keeps the bank: only the program part moves, from 4 to 7.
    EXPECT_EQ(traced.chain.currentInstrumentOnChannel(2), 256u + 7u);
}

TEST(AudioSystem, ConfigurationsOnlyTurnEffectsOn)
{
    struct Case {
        int32_t config;
        bool firstBypassed, secondBypassed;
    };
    // Bit 0 turns the first effect on and bit 1 the second. The value 7 is out of range and
    // ignored: both effects stay bypassed as awakeFromNib set them, and the configuration reads 0.
    for (const Case& test : {Case {3, false, false}, Case {2, true, false}, Case {1, false, true}, Case {0, true, true},
             Case {7, true, true}}) {
        AudioSystem chain(0, nullptr, 44100.0, nullptr, nullptr);
        chain.awakeFromNib(true, true);
        chain.setConfig(test.config);
        EXPECT_EQ(chain.effectIsBypassed(), test.firstBypassed) << test.config;
        EXPECT_EQ(chain.effect1IsBypassed(), test.secondBypassed) << test.config;
        EXPECT_EQ(chain.bypassEffectCheckbox(), test.firstBypassed);
        EXPECT_EQ(chain.getConfig(), test.config == 7 ? 0 : test.config);
    }
}

TEST(AudioSystem, TheStoredConfigurationRebuildsEveryChain)
{
    DefaultsStore defaults;
    // Each chain takes two bits, chain 0 the lowest: 3 + 2 * 4 + 1 * 16 + 0 + 3 * 256 = 795. The
    // missing sixth entry ends up as configuration 0.
    DLSController::calcAUConfiguration(defaults, {3, 2, 1, 0, 3, std::nullopt});
    const auto digits = DLSController::loadAUConfiguration(defaults);
    for (int32_t tag = 0; tag < 6; ++tag) {
        AudioSystem chain(tag, nullptr, 44100.0, nullptr, nullptr);
        chain.awakeFromNib();
        if (digits[static_cast<std::size_t>(tag)])
            chain.setConfig(*digits[static_cast<std::size_t>(tag)]);
        EXPECT_EQ(chain.getConfig(), (std::array<int32_t, 6> {3, 2, 1, 0, 3, 0})[static_cast<std::size_t>(tag)]);
    }
}

TEST(AudioSystem, EachChainKeepsItsInstrumentUnderItsOwnKeyAndOnlyChainZeroItsEffects)
{
    if (!haveMda())
        GTEST_SKIP() << "mda-lv2 is not installed";
    TracedChain traced(3);
    traced.chain.awakeFromNib();
    traced.chain.synthComponentSelected(dx10);
    traced.chain.effectComponentSelected(overdrive);
    // Chain 3 stores its instrument under its tag plus one. The effect selected on it leaves no
    // key, as this list shows.
    EXPECT_EQ(traced.defaults.keys(), std::vector<std::string> {"SynthComponent4"});
    EXPECT_EQ(traced.defaults.value("SynthComponent4"), std::optional<std::string>(dx10));

    TracedChain first(0);
    first.chain.awakeFromNib();
    first.chain.effect1ComponentSelected(overdrive);
    EXPECT_EQ(first.defaults.value("Effect1Component"), std::optional<std::string>(overdrive));

    // A chain reads its own key and the shared effects back.
    AudioSystem again(3, &systemWorld(), 44100.0, &traced.defaults, nullptr);
    // Written by hand into chain zero's store, so the next chain finds its own instrument key
    // beside the effect that chain zero saved.
    first.defaults.setValue("SynthComponent4", dx10);
    AudioSystem reading(3, &systemWorld(), 44100.0, &first.defaults, nullptr);
    reading.awakeFromNib();
    EXPECT_EQ(reading.synthComponentDescription(), std::optional<std::string>(dx10));
    EXPECT_EQ(reading.effect1ComponentDescription(), std::optional<std::string>(overdrive));
    EXPECT_EQ(AudioSystem::synthKey(0), "SynthComponent");
    EXPECT_EQ(AudioSystem::synthKey(5), "SynthComponent6");
    // A tag outside the six chains falls back to the key of chain zero.
    EXPECT_EQ(AudioSystem::synthKey(9), "SynthComponent");
}

TEST(AudioSystem, ResetRestoresTheDefaultsAndBypassesButKeepsTheRunningUnits)
{
    if (!haveMda())
        GTEST_SKIP() << "mda-lv2 is not installed";
    TracedChain traced;
    // Starts with both effects on, so that the bypass after the reset is a visible change.
    traced.chain.awakeFromNib(false, false);
    traced.chain.setupAudioInMainGraph(nullptr);
    traced.chain.synthComponentSelected("http://drobilla.net/plugins/mda/JX10");
    Lv2Instance* running = traced.chain.getAUSynth();
    traced.chain.resetThisAudioUnit();
    EXPECT_TRUE(traced.chain.effectIsBypassed());
    EXPECT_TRUE(traced.chain.bypassEffect1Checkbox());
    EXPECT_EQ(traced.chain.synthComponentDescription(), traced.chain.defaultComponent(AudioSystem::synthSlot));
    // The description is back at the default while the instance is still the one made for the
    // earlier choice; a reset does not swap the running plugin.
    EXPECT_EQ(traced.chain.getAUSynth(), running);
}

TEST(AudioSystem, AStoredPluginNoLongerInstalledShowsTheDefaultName)
{
    DefaultsStore defaults;
    defaults.setValue("SynthComponent", "urn:nowhere:gone");
    AudioSystem chain(0, &systemWorld(), 44100.0, &defaults, nullptr);
    chain.awakeFromNib();
    chain.setupAudioInMainGraph(nullptr);
    // The stored choice is kept although it cannot be loaded, while the name shown is the default
    // one and there is no instance and no instrument.
    EXPECT_EQ(chain.synthComponentDescription(), std::optional<std::string>("urn:nowhere:gone"));
    EXPECT_EQ(chain.getSynthName(), "Default Audio Unit");
    EXPECT_EQ(chain.getAUSynth(), nullptr);
    EXPECT_EQ(chain.instrumentCount(), 0);
    EXPECT_EQ(chain.nameOfInstrument(3), "");
}

TEST(AudioSystem, TheSoundControllerMakesSixChainsOnTheirBusesAndStoresTheirConfigurations)
{
    const test::PrivateFolder presets("sound-controller-presets");
    AudioGraph graph;
    DefaultsStore defaults;
    // Stored before the chains are set up, because that is when they take their configurations.
    DLSController::calcAUConfiguration(defaults, {3, 0, 2, 0, 0, 1});
    // Declared after the folder, graph and defaults, so it is destroyed before them.
    DLSController sound(&graph, nullptr);
    sound.setupAudioUnitChains(&systemWorld(), &defaults, presets.string());
    for (int32_t chain = 0; chain < 6; ++chain) {
        ASSERT_NE(sound.audioSystemAt(chain), nullptr);
        EXPECT_EQ(sound.audioSystemAt(chain)->tag(), chain);
        EXPECT_TRUE(graph.isConnected(AudioGraph::firstChainBus + chain)) << chain;
    }
    EXPECT_EQ(sound.audioSystemAt(6), nullptr);
    EXPECT_EQ(sound.audioSystemAt(0)->getConfig(), 3);
    EXPECT_EQ(sound.audioSystemAt(2)->getConfig(), 2);
    EXPECT_EQ(sound.audioSystemAt(5)->getConfig(), 1);
    sound.audioSystemAt(1)->bypassEffect1Clicked();
    const auto stored = DLSController::loadAUConfiguration(defaults);
    // Chain 1 began at 0, so one click turns its second effect on, which is bit 1 and gives 2. The
    // other digits are stored unchanged.
    EXPECT_EQ(stored[1], std::optional<int32_t>(2));
    EXPECT_EQ(stored[0], std::optional<int32_t>(3));
}

TEST(AudioSystem, ResettingTheChainsBypassesEveryEffectAndStoresIt)
{
    const test::PrivateFolder presets("sound-controller-presets");
    AudioGraph graph;
    DefaultsStore defaults;
    DLSController::calcAUConfiguration(defaults, {3, 0, 2, 0, 0, 1});
    DLSController sound(&graph, nullptr);
    sound.resetAudioUnits();  // no chains yet: nothing to reset or store
    // Chains 0, 2 and 5 contribute with weights 1, 16 and 1024, in total 1059: the early reset
    // left the stored number alone.
    EXPECT_EQ(defaults.integerForKey("AUConfiguration"), 3 + 2 * 16 + 1 * 1024);
    sound.setupAudioUnitChains(&systemWorld(), &defaults, presets.string());
    sound.resetAudioUnits();
    for (int32_t chain = 0; chain < 6; ++chain) {
        AudioSystem* system = sound.audioSystemAt(chain);
        EXPECT_EQ(system->getConfig(), 0) << chain;
        EXPECT_TRUE(system->bypassEffect1Checkbox()) << chain;
        EXPECT_EQ(system->synthComponentDescription(), system->defaultComponent(AudioSystem::synthSlot)) << chain;
    }
    // The reset stores the result as well, so the bypassed state is what the next start would
    // read.
    EXPECT_EQ(defaults.integerForKey("AUConfiguration"), 0);
}

}  // namespace
}  // namespace tessarel
