#pragma once

#include <functional>

namespace tessarel {

// An inspector's column of panes as the preferences record it: bit n of a mask stands
// for the pane tagged n. The inspector window implements it.
class InspectorPaneView {
public:
    virtual ~InspectorPaneView() = default;
    // Adds 2^tag of every listed pane to `listed` and of every listed pane that is
    // folded to `hidden`; the caller starts both at 0.
    virtual void calcViews(int& listed, int& hidden) const = 0;
    // Lists exactly the panes whose bits `mask` sets, among the first `paneCount`.
    virtual void configureViews(int mask, int paneCount) = 0;
};

// Where the preset masks and the inspectors' pane state are kept: the preferences.
class InspectorPresetStore {
public:
    virtual ~InspectorPresetStore() = default;
    // Preset slots 0-4 of each inspector.
    virtual int getMusicPreset(int slot) const = 0;
    virtual void setMusicPresetTo(int slot, int mask) = 0;
    virtual int getStructurePreset(int slot) const = 0;
    virtual void setStructurePresetTo(int slot, int mask) = 0;
    // Stores and commits the two masks of each inspector.
    virtual void setControlPanels(int controlListed, int controlHidden, int editListed, int editHidden) = 0;
    // Writes the preferences out.
    virtual void savePreferences() = 0;
};

// One inspector's group of five preset buttons (tags 0-4): the tag last chosen.
struct PresetButtonGroup {
    static constexpr int count = 5;
    int selectedTag = -1;
};

// The application controller's preset buttons of the two inspectors (the control
// inspector with the music panes, the edit inspector with the score-structure panes)
// and the saving of both inspectors' pane state at quit. Shift-clicking a preset
// stores the panes its inspector lists; a plain click shows the stored panes. Neither
// the inspectors nor the store are owned.
class InspectorPresets {
public:
    static constexpr int controlPaneCount = 9;
    static constexpr int editPaneCount = 10;

    // `storeNetworkSettings` runs before the preferences are saved at quit; empty for none.
    InspectorPresets(InspectorPaneView& controlInspectorView, InspectorPaneView& editInspectorView,
        InspectorPresetStore& preferences, std::function<void()> storeNetworkSettings = {});

    // A music preset button (control inspector) or structure preset button (edit
    // inspector) was clicked; tags outside 0-4 do nothing.
    void musicImagesPreset(int tag, bool shiftDown);
    void scoreStructurePreset(int tag, bool shiftDown);

    // At quit: both inspectors' masks into the preferences (control listed, control
    // hidden, edit listed, edit hidden), the network settings, then a save.
    void calcControlViews();

    const PresetButtonGroup& musicPresets() const { return m_musicPresets; }
    const PresetButtonGroup& scorePresets() const { return m_scorePresets; }

private:
    InspectorPaneView& m_controlInspectorView;
    InspectorPaneView& m_editInspectorView;
    InspectorPresetStore& m_preferences;
    std::function<void()> m_storeNetworkSettings;
    PresetButtonGroup m_musicPresets;
    PresetButtonGroup m_scorePresets;
};

} // namespace tessarel
