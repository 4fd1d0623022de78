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
// LV2 preset bundles in one of two preset folders, the domains: the user's
// (~/.lv2 unless given, domain tag 1) and the computer's, for every user
// (/usr/local/lib/lv2 unless given, any other tag). Each bundle is
// "<plugin name>_<file name>.preset.lv2" holding "<file name>.ttl". Both
// folders are on lilv's default search path, so saved presets are found on
// the next start as well. The current preset is the manager's own record:
// (-1, "Untitled") until one is loaded or named. The name, save and open
// panels are the window layer's prompts; without a prompt the request does
// nothing. The chosen domain is kept under "AUPresetDomain". Main thread.
class AUPresetManager {
public:
    struct Preset {
        int64_t number = -1;
        std::string name;
    };
    // What the name panel shows and answers: the preset's name and the domain
    // chosen in its pop-up.
    struct PresetNameChoice {
        std::string name;
        int32_t domain = userDomain;
    };
    using NamePrompt = std::function<std::optional<PresetNameChoice>(const PresetNameChoice&)>;
    // The open panel, shown for one manager: it starts in the manager's domain
    // folder and shows what `panelShouldShowFilename` lets through.
    using OpenPrompt = std::function<std::optional<std::string>(const AUPresetManager&)>;
    static constexpr std::size_t longestFileName = 117;
    static constexpr int32_t userDomain = 1;
    static constexpr int32_t computerDomain = 0;
    static constexpr const char* domainKey = "AUPresetDomain";

    // Null when there is no unit. Empty roots take the standard folders; the
    // defaults keep the chosen domain (null: the user's, not kept).
    static std::unique_ptr<AUPresetManager> initWithAudioUnit(Lv2World& world, Lv2Instance* unit, std::string userRoot = {},
        std::string computerRoot = {}, DefaultsStore* defaults = nullptr);
    AUPresetManager(Lv2World& world, Lv2Instance& unit, std::string userRoot, std::string computerRoot = {},
        DefaultsStore* defaults = nullptr);

    // The user's preset folder: the root given, else ~/.lv2.
    static std::string userPresetRoot();
    // The folder for every user of the computer.
    static std::string computerPresetRoot() { return "/usr/local/lib/lv2"; }
    const std::string& presetRoot() const { return m_root; }
    const std::string& computerRoot() const { return m_computerRoot; }

    // ---- Domains ----
    // The domain of the name panel's pop-up: as stored under "AUPresetDomain",
    // the user's when nothing is stored.
    int32_t domainPreference() const { return m_domain; }
    void selectPresetDomain(int32_t domain) { m_domain = domain; }
    // The domain's preset folder, made when missing; nullopt when it cannot be.
    std::optional<std::string> defaultSaveDirectoryWithDomain(int32_t domain) const;
    // The folder when it stands or could be made (with permissions 0775);
    // nullopt when something else has its name or it cannot be made.
    static std::optional<std::string> ensurePresetDirectoryExistsWithLibraryPath(const std::string& library);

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
    // The preset files of this plugin below the user's and the computer's
    // folders, by their paths from there compared without regard to case; the
    // computer's file stands for both when the two have the same path.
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
    // The bundle folder a file name is saved in: in the user's folder, or in `folder`.
    std::string presetBundleFor(const std::string& fileName) const { return presetBundleFor(fileName, m_root); }
    std::string presetBundleFor(const std::string& fileName, const std::string& folder) const;

    // The panels: a name asked with the current one shown, a path to save to,
    // a path to open. nullopt: cancelled.
    void setNamePrompt(NamePrompt prompt) { m_namePrompt = std::move(prompt); }
    void setSavePathPrompt(std::function<std::optional<std::string>()> prompt) { m_savePathPrompt = std::move(prompt); }
    void setOpenPathPrompt(OpenPrompt prompt) { m_openPathPrompt = std::move(prompt); }
    // What the open panel shows: folders, and of the files only this plugin's presets.
    bool panelShouldShowFilename(const std::string& path) const;
    void loadPreset();
    // Nothing while a factory preset is current.
    void savePreset();
    void forceSave();
    void savePresetAnywhere();
    // The name panel's OK: keeps the chosen domain, names the current preset
    // and saves it in the domain's folder; false when the bundle cannot be
    // written (`lastError()` says why).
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
    std::string m_computerRoot;
    DefaultsStore* m_defaults;
    int32_t m_domain = userDomain;
    std::vector<Lv2PresetInfo> m_factoryPresets;
    Preset m_current {-1, "Untitled"};
    std::string m_lastError;
    std::function<void(const AUPresetManager&)> m_delegate;
    NamePrompt m_namePrompt;
    std::function<std::optional<std::string>()> m_savePathPrompt;
    OpenPrompt m_openPathPrompt;
};

}  // namespace tessarel
