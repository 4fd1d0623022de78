/*
 * Carries pane masks between the two inspectors and the preference store. A preset click either
 * writes the inspector's listed mask to the slot of the button's tag, or reads that slot and
 * applies its mask to the inspector. At quit, calcControlViews collects both inspectors' masks,
 * hands them to the store and has it save.
 */
#include "settings/InspectorPresets.h"

#include <utility>

namespace tessarel {

namespace {

bool isPresetTag(int tag) { return tag >= 0 && tag < PresetButtonGroup::count; }

int listedPanes(const InspectorPaneView& inspector)
{
    // calcViews adds to its arguments, so both must start at 0. The hidden mask is dropped because
    // a preset records only which panes are listed.
    int listed = 0;
    int hidden = 0;
    inspector.calcViews(listed, hidden);
    return listed;
}

} // namespace

// The inspectors and the store are held by reference, so they must outlive this object.
InspectorPresets::InspectorPresets(InspectorPaneView& controlInspectorView, InspectorPaneView& editInspectorView,
    InspectorPresetStore& preferences, std::function<void()> storeNetworkSettings)
    : m_controlInspectorView(controlInspectorView)
    , m_editInspectorView(editInspectorView)
    , m_preferences(preferences)
    , m_storeNetworkSettings(std::move(storeNetworkSettings))
{
}

void InspectorPresets::musicImagesPreset(int tag, bool shiftDown)
{
    if (!isPresetTag(tag))
        return;
    // Set before the branch, so storing a preset selects its button as well.
    m_musicPresets.selectedTag = tag;
    if (shiftDown)
        m_preferences.setMusicPresetTo(tag, listedPanes(m_controlInspectorView));
    else
        m_controlInspectorView.configureViews(m_preferences.getMusicPreset(tag), controlPaneCount);
}

void InspectorPresets::scoreStructurePreset(int tag, bool shiftDown)
{
    if (!isPresetTag(tag))
        return;
    m_scorePresets.selectedTag = tag;
    if (shiftDown)
        m_preferences.setStructurePresetTo(tag, listedPanes(m_editInspectorView));
    else
        m_editInspectorView.configureViews(m_preferences.getStructurePreset(tag), editPaneCount);
}

void InspectorPresets::calcControlViews()
{
    int controlListed = 0;
    int controlHidden = 0;
    int editListed = 0;
    int editHidden = 0;
    m_controlInspectorView.calcViews(controlListed, controlHidden);
    m_editInspectorView.calcViews(editListed, editHidden);
    m_preferences.setControlPanels(controlListed, controlHidden, editListed, editHidden);
    // Calling an empty std::function throws, hence the test.
    if (m_storeNetworkSettings)
        m_storeNetworkSettings();
    // Comes last so that preference changes made by the callback are written out too.
    m_preferences.savePreferences();
}

} // namespace tessarel
