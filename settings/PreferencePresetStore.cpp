#include "settings/PreferencePresetStore.h"

#include <optional>
#include <utility>

#include "platform/DefaultsStore.h"
#include "settings/Preferences.h"

namespace tessarel {

PreferencePresetStore::PreferencePresetStore(
    Preferences& preferences, DefaultsStore& defaults, std::function<void(const std::string&)> tellUser)
    : m_preferences(preferences)
    , m_defaults(defaults)
    , m_tellUser(std::move(tellUser))
{
}

int PreferencePresetStore::getMusicPreset(int slot) const
{
    return m_preferences.getMusicPreset(slot);
}

void PreferencePresetStore::setMusicPresetTo(int slot, int mask)
{
    m_preferences.setMusicPresetTo(slot, mask);
}

int PreferencePresetStore::getStructurePreset(int slot) const
{
    return m_preferences.getStructurePreset(slot);
}

void PreferencePresetStore::setStructurePresetTo(int slot, int mask)
{
    m_preferences.setStructurePresetTo(slot, mask);
}

void PreferencePresetStore::setControlPanels(int controlListed, int controlHidden, int editListed, int editHidden)
{
    m_preferences.setControlPanels(controlListed, controlHidden, editListed, editHidden);
}

void PreferencePresetStore::savePreferences()
{
    // setControlPanels commits at quit; a save on its own still takes the presets
    // stored since the last commit.
    m_preferences.commitDisplayedValues();
    if (const std::optional<std::string> failure = m_preferences.saveDefaults(m_defaults); failure && m_tellUser)
        m_tellUser(*failure);
}

} // namespace tessarel
