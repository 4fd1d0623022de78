#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/lv2/Lv2Instance.h"
#include "platform/lv2/Lv2PluginUi.h"
#include "platform/lv2/Lv2UridMap.h"

struct LilvStateImpl;
struct LilvWorldImpl;

namespace tessarel {

// What the host knows of one installed plugin.
struct Lv2PluginInfo {
    enum class Kind { instrument, effect };
    std::string uri;
    std::string name;
    // lilv's author name; empty when the plugin names none.
    std::string author;
    Kind kind = Kind::effect;
};

// A preset of a plugin: the preset's URI and its label.
struct Lv2PresetInfo {
    std::string uri;
    std::string label;
};

// The installed LV2 plugins, found through lilv on LV2_PATH (by default the
// system's folders and ~/.lv2), and the host's side of making them run and of
// their presets. Instruments are the plugins of the instrument class, or any
// that take MIDI and give sound without taking sound; effects take sound and
// give sound (one or two channels each way); other plugins are not listed.
// Main thread only: lilv's world is not shared between threads.
class Lv2World {
public:
    // `paths`: the folders to search in place of LV2_PATH (empty: lilv's default).
    explicit Lv2World(const std::string& paths = {});
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    // In lilv's order.
    const std::vector<Lv2PluginInfo>& plugins() const { return m_plugins; }
    const Lv2PluginInfo* plugin(const std::string& uri) const;

    // Null with `error` set when the plugin is not installed or refuses to start.
    std::unique_ptr<Lv2Instance> instantiate(const std::string& uri, double sampleRate, std::string* error = nullptr);

    // The presets installed with the plugin, leaving out those stored below `userRoot`.
    std::vector<Lv2PresetInfo> factoryPresets(const std::string& uri, const std::string& userRoot) const;
    // Sets the instance's controls (and its own state) from a preset the world
    // knows, or from a preset file; false when it cannot be read or is another
    // plugin's.
    bool loadPreset(Lv2Instance& instance, const std::string& presetUri);
    bool loadPresetFile(Lv2Instance& instance, const std::string& path);
    // The plugin a preset file belongs to, and its label; nullopt when the file
    // is no preset lilv reads.
    std::optional<std::string> presetFilePlugin(const std::string& path);
    std::optional<std::string> presetFileLabel(const std::string& path);
    // Writes the instance's state as a preset bundle `bundleDir` holding
    // `fileName` (with its own manifest). False with `error` when it cannot.
    bool savePreset(Lv2Instance& instance, const std::string& label, const std::string& bundleDir, const std::string& fileName,
        std::string* error = nullptr);

    // The plugin's own X11 editor, when its bundle describes one.
    std::optional<Lv2UiInfo> x11Ui(const std::string& uri) const;

    Lv2UridMap& urids() { return m_urids; }

private:
    struct Features;
    // lilv's reading of a preset file; null when it is no file, is past the
    // bounds a Turtle file is held to, or does not read.
    LilvStateImpl* readStateFile(const std::string& path);
    LilvWorldImpl* m_world = nullptr;
    Lv2UridMap m_urids;
    std::unique_ptr<Features> m_features;
    std::vector<Lv2PluginInfo> m_plugins;
};

}  // namespace tessarel
