#include "settings/DefaultInstrument.h"
#include "settings/MidiPortSlots.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tessarel {
namespace {

TEST(MidiPortSlotsTest, KeysOfTheRows)
{
    EXPECT_EQ(MidiPortSlots::portKey(0), "MidiPort01");
    EXPECT_EQ(MidiPortSlots::portKey(9), "MidiPort10");
    EXPECT_EQ(MidiPortSlots::portKey(15), "MidiPort16");
    EXPECT_EQ(MidiPortSlots::portKey(16), "");
    EXPECT_EQ(MidiPortSlots::portKey(-1), "");
}

// One cell per row; the enabled answer is 0 for rows without a device.
TEST(MidiPortSlotsTest, SelectionsAndEnabledRows)
{
    MidiPortSlots slots;
    for (int row = 0; row < MidiPortSlots::rowCount; ++row)
        EXPECT_EQ(slots.getPortsAt(row), 0);
    slots.setPortsAtWith(0, 3);
    slots.setPortsAtWith(0, 5); // the row's other cells go off
    slots.setPortsAtWith(2, 8);
    slots.setPortsAtWith(3, 9); // no such column
    slots.setPortsAtWith(16, 1); // no such row
    slots.setPortsAtWith(-1, 1);
    slots.setPortsAtWith(1, -2);
    EXPECT_EQ(slots.getPortsAt(0), 5);
    EXPECT_EQ(slots.getPortsAt(1), 0);
    EXPECT_EQ(slots.getPortsAt(2), 8);
    EXPECT_EQ(slots.getPortsAt(3), 0);
    EXPECT_EQ(slots.getPortsAt(16), 0);
    EXPECT_EQ(slots.getPortsAt(-1), 0);

    // No device listed yet: every row is off for the player.
    EXPECT_EQ(slots.getEnabledPortsAt(0), 0);
    slots.setOutputDevices({ "Midi Through Port-0", "FluidSynth" });
    EXPECT_EQ(slots.getEnabledPortsAt(0), 5);
    EXPECT_EQ(slots.getEnabledPortsAt(1), 0);
    EXPECT_EQ(slots.getEnabledPortsAt(2), 0); // selected but no third device
    EXPECT_TRUE(slots.isRowEnabled(1));
    EXPECT_FALSE(slots.isRowEnabled(2));
    slots.setPortsAtWith(1, 0);
    EXPECT_EQ(slots.getEnabledPortsAt(1), 0);
    EXPECT_EQ(slots.getPortsAt(1), 0);
}

TEST(MidiPortSlotsTest, ChangingTheInputRestartsKeyboardPlaying)
{
    struct Player : KeyboardPlaying {
        std::vector<std::string> calls;
        void stopKeyboardPlaying() override { calls.push_back("stop"); }
        void startKeyboardPlaying() override { calls.push_back("start"); }
    } player;
    MidiPortSlots::changeMidiInput(player);
    EXPECT_EQ(player.calls, (std::vector<std::string> { "stop", "start" }));
}

TEST(MidiPortSlotsTest, DefaultSoundLibraryInstrument)
{
    struct Library : SoundLibrary {
        std::map<int, SoundLibraryInstrument> instruments { { 0, { 0, 0, "Grand Piano" } },
            { 40, { 40, 0, "Violin" } }, { 130, { 2, 8, "Electric Grand" } } };
        std::vector<int> patched;
        std::optional<SoundLibraryInstrument> instrumentAt(int position) const override
        {
            const auto found = instruments.find(position);
            if (found == instruments.end())
                return std::nullopt;
            return found->second;
        }
        void setAllDLSPatches(int position) override { patched.push_back(position); }
    } library;
    DefaultInstrument instrument;
    instrument.passDLSDefault(library, 130);
    EXPECT_EQ(instrument.dlsNumberOutlet, 2);
    EXPECT_EQ(instrument.dlsBankOutlet, 8);
    EXPECT_EQ(instrument.dlsNameOutlet, "Electric Grand");
    EXPECT_EQ(instrument.defaultDLSInstrument(), 2);
    instrument.passDLSDefault(library, 7); // nothing there: the fields stay
    EXPECT_EQ(instrument.dlsNameOutlet, "Electric Grand");
    instrument.passDLSDefault(library, 40);
    instrument.setDLSDefault(library);
    EXPECT_EQ(library.patched, (std::vector<int> { 40 }));
    EXPECT_EQ(instrument.defaultDLSInstrument(), 40);
}

} // namespace
} // namespace tessarel

namespace tessarel {
namespace {

// A bank sounds on one output port at most: choosing its column for a port
// takes it from the port that had it; "no bank" takes nothing from anyone.
TEST(MidiPortSlotsMapTest, ChoosingABankMovesItFromItsOldPort)
{
    MidiPortSlots slots;
    slots.setOutputDevices({"a", "b", "c", "d", "e", "f"});
    slots.chooseMidiMap(5, 3);
    slots.chooseMidiMap(1, 1);
    slots.chooseMidiMap(2, 3);
    EXPECT_EQ(slots.getPortsAt(2), 3);
    EXPECT_EQ(slots.getBankAtIndex(2), 2);  // bank 'c'
    EXPECT_EQ(slots.getPortsAt(5), 0);
    EXPECT_EQ(slots.getBankAtIndex(5), -1);
    EXPECT_EQ(slots.getPortsAt(1), 1);
    slots.chooseMidiMap(4, 0);
    slots.chooseMidiMap(3, 0);
    EXPECT_EQ(slots.getPortsAt(2), 3);
    EXPECT_EQ(slots.getPortsAt(1), 1);
    slots.chooseMidiMap(0, 8);
    EXPECT_EQ(slots.getBankAtIndex(0), 7);
    slots.chooseMidiMap(0, 9);
    slots.chooseMidiMap(16, 3);
    EXPECT_EQ(slots.getBankAtIndex(0), 7);
    EXPECT_EQ(slots.getPortsAt(2), 3);
    // Unlike the user's choice, setting a row keeps the other rows.
    slots.setPortsAtWith(4, 3);
    EXPECT_EQ(slots.getPortsAt(2), 3);
    slots.unmapAll();
    for (int row = 0; row < MidiPortSlots::rowCount; ++row)
        EXPECT_EQ(slots.getBankAtIndex(row), -1) << row;
}

TEST(MidiPortSlotsMapTest, APortWithoutADestinationAnswersNoBankWhenEnabledIsAsked)
{
    MidiPortSlots slots;
    slots.setOutputDevices({"a", "b"});
    slots.chooseMidiMap(3, 4);
    EXPECT_EQ(slots.getPortsAt(3), 4);
    EXPECT_EQ(slots.getEnabledPortsAt(3), 0);
}

} // namespace
} // namespace tessarel
