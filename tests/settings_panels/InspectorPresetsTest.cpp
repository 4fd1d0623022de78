#include "settings/GlobalColours.h"
#include "settings/InspectorPanes.h"
#include "settings/InspectorPresets.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tessarel {
namespace {

// The preferences' side of the presets: slots and the calls made, in order.
class PresetStore : public InspectorPresetStore {
public:
    std::array<int, 5> music {};
    std::array<int, 5> structure {};
    std::vector<std::string> calls;

    int getMusicPreset(int slot) const override { return music.at(static_cast<std::size_t>(slot)); }
    void setMusicPresetTo(int slot, int mask) override
    {
        music.at(static_cast<std::size_t>(slot)) = mask;
        calls.push_back("music " + std::to_string(slot) + " = " + std::to_string(mask));
    }
    int getStructurePreset(int slot) const override { return structure.at(static_cast<std::size_t>(slot)); }
    void setStructurePresetTo(int slot, int mask) override
    {
        structure.at(static_cast<std::size_t>(slot)) = mask;
        calls.push_back("structure " + std::to_string(slot) + " = " + std::to_string(mask));
    }
    void setControlPanels(int controlListed, int controlHidden, int editListed, int editHidden) override
    {
        calls.push_back("panels " + std::to_string(controlListed) + " " + std::to_string(controlHidden) + " "
            + std::to_string(editListed) + " " + std::to_string(editHidden));
    }
    void savePreferences() override { calls.push_back("save"); }
};

struct Inspectors {
    InspectorPanes control { InspectorPresets::controlPaneCount };
    InspectorPanes edit { InspectorPresets::editPaneCount };
    PresetStore store;
    std::vector<std::string>& calls = store.calls;
    InspectorPresets presets { control, edit, store, [this] { calls.push_back("network"); } };

    static void list(InspectorPanes& panes, std::initializer_list<int> tags)
    {
        for (int tag : tags)
            panes.setListed(tag, true);
    }
};

// Shift-clicking music preset 2 while the control inspector lists panes 0, 1 and 4
// stores 19; a later plain click shows those three panes again.
TEST(InspectorPresetsTest, ShiftClickStoresPlainClickRecalls)
{
    Inspectors inspectors;
    Inspectors::list(inspectors.control, { 0, 1, 4 });
    inspectors.control.setFolded(1, true); // folding is not part of a preset
    inspectors.presets.musicImagesPreset(2, true);
    EXPECT_EQ(inspectors.store.music[2], 19);
    EXPECT_EQ(inspectors.calls, (std::vector<std::string> { "music 2 = 19" })); // stored, not saved
    EXPECT_TRUE(inspectors.control.isListed(4)); // the inspector does not change

    inspectors.control.configureViews(0b100000000, InspectorPresets::controlPaneCount);
    inspectors.presets.musicImagesPreset(2, false);
    for (int tag = 0; tag < InspectorPresets::controlPaneCount; ++tag)
        EXPECT_EQ(inspectors.control.isListed(tag), tag == 0 || tag == 1 || tag == 4) << "pane " << tag;
    EXPECT_EQ(inspectors.presets.musicPresets().selectedTag, 2);
}

// The structure presets work the edit inspector, over its ten panes.
TEST(InspectorPresetsTest, StructurePresetsUseTheEditInspector)
{
    Inspectors inspectors;
    Inspectors::list(inspectors.edit, { 9, 3 });
    Inspectors::list(inspectors.control, { 0 });
    inspectors.presets.scoreStructurePreset(4, true);
    EXPECT_EQ(inspectors.store.structure[4], 512 + 8);
    inspectors.store.structure[0] = 0b1111111111;
    inspectors.presets.scoreStructurePreset(0, false);
    EXPECT_TRUE(inspectors.edit.isListed(9)); // pane 9 is within the edit inspector's ten
    EXPECT_TRUE(inspectors.edit.isListed(0));
    EXPECT_FALSE(inspectors.control.isListed(1));
    // A mask's bits beyond the inspector's panes are ignored.
    inspectors.store.music[1] = 0b1000000000;
    inspectors.presets.musicImagesPreset(1, false);
    EXPECT_FALSE(inspectors.control.isListed(0));
    EXPECT_EQ(inspectors.presets.scorePresets().selectedTag, 0);
}

// Tags outside 0-4 touch neither the store nor the inspector.
TEST(InspectorPresetsTest, TagsOutsideTheButtonsDoNothing)
{
    Inspectors inspectors;
    Inspectors::list(inspectors.control, { 2 });
    for (int tag : { -1, 5, 100 }) {
        inspectors.presets.musicImagesPreset(tag, true);
        inspectors.presets.musicImagesPreset(tag, false);
        inspectors.presets.scoreStructurePreset(tag, true);
        inspectors.presets.scoreStructurePreset(tag, false);
    }
    EXPECT_TRUE(inspectors.calls.empty());
    EXPECT_TRUE(inspectors.control.isListed(2));
    EXPECT_EQ(inspectors.presets.musicPresets().selectedTag, -1);
}

// At quit: control listing panes 1 and 4 (4 folded), edit listing 0, 1 and 3 (none
// folded) store 18, 16, 11, 0; then the network settings, then the save.
TEST(InspectorPresetsTest, CalcControlViewsStoresBothInspectorsAndSaves)
{
    Inspectors inspectors;
    Inspectors::list(inspectors.control, { 1, 4 });
    inspectors.control.setFolded(4, true);
    inspectors.control.setFolded(7, true); // folded but not listed: not counted
    Inspectors::list(inspectors.edit, { 0, 1, 3 });
    inspectors.presets.calcControlViews();
    EXPECT_EQ(inspectors.calls, (std::vector<std::string> { "panels 18 16 11 0", "network", "save" }));
}

TEST(InspectorPresetsTest, GlobalColours)
{
    const GlobalColourTable& colours = gColorArray();
    EXPECT_EQ(&colours, &gColorArray());
    EXPECT_EQ(colours, setupGlobalColors());
    EXPECT_EQ(colours[0], Colour::calibratedRGB(0.5f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(colours[2], Colour::calibratedRGB(0.25f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(colours[7], Colour::calibratedRGB(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(colours[8], Colour::calibratedRGB(0.6f, 0.15f, 0.0f, 1.0f));
    for (const Colour& colour : colours) {
        EXPECT_EQ(colour.space(), Colour::Space::CalibratedRGB);
        EXPECT_EQ(colour.alpha(), 1.0f);
    }
}

} // namespace
} // namespace tessarel
