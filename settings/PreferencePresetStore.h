#pragma once

#include <functional>
#include <string>

#include "settings/InspectorPresets.h"

namespace tessarel {

class DefaultsStore;
class Preferences;

// The inspector presets' slots and pane masks kept in the preferences and saved to
// the user defaults. Neither is owned. A save that fails hands the text to tell the
// user to `tellUser` (once a run, as Preferences::saveDefaults decides).
class PreferencePresetStore : public InspectorPresetStore {
public:
    PreferencePresetStore(Preferences& preferences, DefaultsStore& defaults,
        std::function<void(const std::string&)> tellUser = {});

    int getMusicPreset(int slot) const override;
    void setMusicPresetTo(int slot, int mask) override;
    int getStructurePreset(int slot) const override;
    void setStructurePresetTo(int slot, int mask) override;
    void setControlPanels(int controlListed, int controlHidden, int editListed, int editHidden) override;
    // Commits what the presets stored, then writes the committed values out.
    void savePreferences() override;

private:
    Preferences& m_preferences;
    DefaultsStore& m_defaults;
    std::function<void(const std::string&)> m_tellUser;
};

} // namespace tessarel
