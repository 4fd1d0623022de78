#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/lv2/Lv2World.h"

namespace tessarel {

class DefaultsStore;

// The presets of one slot's plugin: the plugin's own presets as factory
// presets (numbered in the order lilv lists them), and user presets saved as
// LV2 preset bundles under the user's preset folder (~/.lv2 unless given),
// each bundle "<plugin name>_<file name>.preset.lv2" holding "<file name>.ttl".
// The current preset is the manager's own record: (-1, "Untitled") until one
// is loaded or named. The name, save and open panels are the window layer's
// prompts; without a prompt the request does nothing. Main thread.
class AUPresetManager {
public:
    struct Preset {
        int64_t number = -1;
        std::string name;
    };
    static constexpr std::size_t longestFileName = 117;

    // Null when there is no unit.
    static std::unique_ptr<AUPresetManager> initWithAudioUnit(Lv2World& world, Lv2Instance* unit, std::string userRoot = {});
    AUPresetManager(Lv2World& world, Lv2Instance& unit, std::string userRoot);

    // The user's preset folder: the root given, else ~/.lv2.
    static std::string userPresetRoot();
    const std::string& presetRoot() const { return m_root; }

    Lv2Instance* audioUnit() const { return m_unit; }
    // The plugin's URI.
    const std::string& audioUnitDescription() const { return m_uri; }
    // (author, name); empty when the plugin is not installed.
    std::vector<std::string> nameComponents() const;
    std::optional<std::string> audioUnitManufacturer() const;
    std::optional<std::string> audioUnitName() const;

    const std::vector<Lv2PresetInfo>& factoryPresets() const { return m_factoryPresets; }
    // In case-insensitive order; nullopt when the plugin has none.
    std::optional<std::vector<std::string>> factoryPresetNames() const;
    int64_t presetNumberForFactoryPresetWithName(const std::string& name) const;
    // The preset files of this plugin below the preset folder, by their paths
    // from there, compared without regard to case.
    std::vector<std::string> userPresets() const;
    bool ownsPresetFileWithPath(const std::string& path) const;

    Preset currentPreset() const { return m_current; }
    bool currentPresetIsFactory() const { return m_current.number >= 0; }
    const std::string& presetName() const { return m_current.name; }
    void setPresetName(const std::string& name);
    bool loadPresetWithPath(const std::string& path);
    bool loadFactoryPresetWithName(const std::string& name);
    bool loadFactoryPresetWithNumber(int64_t number);

    // The file name a preset name is saved under: its first 117 characters
    // when it has 119 or more, every "/" made "_".
    static std::string presetFileName(const std::string& name);
    // The bundle folder a file name is saved in.
    std::string presetBundleFor(const std::string& fileName) const;

    // The panels: a name asked with the current one shown, a path to save to,
    // a path to open. nullopt: cancelled.
    void setNamePrompt(std::function<std::optional<std::string>(const std::string&)> prompt) { m_namePrompt = std::move(prompt); }
    void setSavePathPrompt(std::function<std::optional<std::string>()> prompt) { m_savePathPrompt = std::move(prompt); }
    void setOpenPathPrompt(std::function<std::optional<std::string>()> prompt) { m_openPathPrompt = std::move(prompt); }
    void loadPreset();
    // Nothing while a factory preset is current.
    void savePreset();
    void forceSave();
    void savePresetAnywhere();
    // The name panel's OK: names the current preset and saves it; false when
    // the bundle cannot be written (`lastError()` says why).
    bool ok(const std::string& name);
    const std::string& lastError() const { return m_lastError; }

    // Told after the current preset changes.
    void setDelegate(std::function<void(const AUPresetManager&)> delegate) { m_delegate = std::move(delegate); }
    void installParameterListener() {}
    void removeParameterListener() {}

private:
    void presetChanged();
    bool saveTo(const std::string& bundle, const std::string& fileName, const std::string& label);

    Lv2World& m_world;
    Lv2Instance* m_unit;
    std::string m_uri;
    std::string m_root;
    std::vector<Lv2PresetInfo> m_factoryPresets;
    Preset m_current {-1, "Untitled"};
    std::string m_lastError;
    std::function<void(const AUPresetManager&)> m_delegate;
    std::function<std::optional<std::string>(const std::string&)> m_namePrompt;
    std::function<std::optional<std::string>()> m_savePathPrompt, m_openPathPrompt;
};

}  // namespace tessarel
