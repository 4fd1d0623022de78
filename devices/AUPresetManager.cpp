/*
 * Lists, loads and saves the presets of one plugin unit. Factory presets are read once at
 * construction and addressed by their index, while user presets are searched for on disk at each
 * call, under a user root and a computer root. Loading or naming a preset updates m_current and
 * then calls the delegate through presetChanged. Saving goes from a prompt to a name and folder,
 * then to saveTo, which writes a bundle and leaves the reason for a failure in m_lastError.
 * Without a name prompt, saving falls back to a prompt for a path.
 */
#include "devices/AUPresetManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/stat.h>

#include "platform/DefaultsStore.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// Used only as a sort key, so labels and paths keep their own case in the results.
std::string presetLowered(const std::string& text)
{
    std::string result = text;
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// A plugin name as part of a folder name: letters, digits, '-' and '_' only.
std::string presetFolderSafe(const std::string& text)
{
    // Each byte outside the permitted set becomes one underscore, so "Pad 2/b" gives "Pad_2_b".
    // Empty text gives "plugin", which keeps the folder name from having an empty part.
    std::string result;
    for (unsigned char c : text)
        result += std::isalnum(c) != 0 || c == '-' || c == '_' ? static_cast<char>(c) : '_';
    return result.empty() ? std::string("plugin") : result;
}

}  // namespace

std::unique_ptr<AUPresetManager> AUPresetManager::initWithAudioUnit(
    Lv2World& world, Lv2Instance* unit, std::string userRoot, std::string computerRoot, DefaultsStore* defaults)
{
    if (unit == nullptr)
        return nullptr;
    return std::make_unique<AUPresetManager>(world, *unit, std::move(userRoot), std::move(computerRoot), defaults);
}

AUPresetManager::AUPresetManager(
    Lv2World& world, Lv2Instance& unit, std::string userRoot, std::string computerRoot, DefaultsStore* defaults)
    : m_world(world)
    , m_unit(&unit)
    , m_uri(unit.uri())
    , m_root(userRoot.empty() ? userPresetRoot() : std::move(userRoot))
    , m_computerRoot(computerRoot.empty() ? computerPresetRoot() : std::move(computerRoot))
    , m_defaults(defaults)
{
    // The stored domain is read only when the key exists, otherwise the member's initial value
    // stands.
    if (m_defaults != nullptr && m_defaults->contains(domainKey))
        m_domain = m_defaults->integerForKey(domainKey);
    // The presets saved in either domain are the user's, not the plugin's own.
    m_factoryPresets = m_world.factoryPresets(m_uri, m_root);
    const std::string computerPrefix = "file://" + std::filesystem::absolute(m_computerRoot).lexically_normal().string();
    std::erase_if(m_factoryPresets, [&computerPrefix](const Lv2PresetInfo& preset) { return preset.uri.starts_with(computerPrefix); });
}

// Answers the folder itself when it exists or could be made. An empty path, a path taken by
// something other than a folder, or a failed creation gives nullopt.
std::optional<std::string> AUPresetManager::ensurePresetDirectoryExistsWithLibraryPath(const std::string& library)
{
    namespace fs = std::filesystem;
    if (library.empty())
        return std::nullopt;
    std::error_code error;
    const fs::file_status status = fs::status(library, error);
    if (fs::exists(status))
        return fs::is_directory(status) ? std::optional<std::string>(library) : std::nullopt;
    if (!fs::create_directories(library, error) || error)
        return std::nullopt;
    // The mode is set explicitly because the process umask can take group write away at creation.
    // It applies to the last folder only, and a failure here does not fail the call.
    fs::permissions(library, static_cast<fs::perms>(0775), error);
    return library;
}

// Every domain other than userDomain means the computer's folder. Asking for the folder also
// creates it when it is absent.
std::optional<std::string> AUPresetManager::defaultSaveDirectoryWithDomain(int32_t domain) const
{
    return ensurePresetDirectoryExistsWithLibraryPath(domain == userDomain ? m_root : m_computerRoot);
}

// An unset or empty HOME falls back to the working directory, giving "./.lv2".
std::string AUPresetManager::userPresetRoot()
{
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && *home != '\0' ? home : ".") + "/.lv2";
}

// Author first, then name; the two accessors below rely on this order. An unknown plugin gives an
// empty list, which they turn into nullopt.
std::vector<std::string> AUPresetManager::nameComponents() const
{
    const Lv2PluginInfo* info = m_world.plugin(m_uri);
    if (info == nullptr)
        return {};
    return {info->author, info->name};
}

std::optional<std::string> AUPresetManager::audioUnitManufacturer() const
{
    const std::vector<std::string> parts = nameComponents();
    return parts.empty() ? std::nullopt : std::optional<std::string>(parts[0]);
}

std::optional<std::string> AUPresetManager::audioUnitName() const
{
    const std::vector<std::string> parts = nameComponents();
    return parts.size() < 2 ? std::nullopt : std::optional<std::string>(parts[1]);
}

// These names are sorted without regard to case, so a position in this list is not a preset
// number. With presets "Warm" and "bass" stored in that order, the list is "bass", "Warm", yet
// "bass" has number 1. No presets gives nullopt, not an empty list.
std::optional<std::vector<std::string>> AUPresetManager::factoryPresetNames() const
{
    if (m_factoryPresets.empty())
        return std::nullopt;
    std::vector<std::string> names;
    for (const Lv2PresetInfo& preset : m_factoryPresets)
        names.push_back(preset.label);
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return presetLowered(a) < presetLowered(b); });
    return names;
}

// The number is the index in m_factoryPresets. When labels repeat, the first one is found, so a
// later one can be loaded only by its number.
int64_t AUPresetManager::presetNumberForFactoryPresetWithName(const std::string& name) const
{
    for (std::size_t index = 0; index < m_factoryPresets.size(); ++index)
        if (m_factoryPresets[index].label == name)
            return static_cast<int64_t>(index);
    return -1;
}

// The name is tested first, so the world is asked only about .ttl files that are not a bundle's
// manifest.
bool AUPresetManager::ownsPresetFileWithPath(const std::string& path) const
{
    const std::filesystem::path file(path);
    if (file.extension() != ".ttl" || file.filename() == "manifest.ttl")
        return false;
    const std::optional<std::string> plugin = m_world.presetFilePlugin(path);
    return plugin && *plugin == m_uri;
}

// Folders pass whatever they hold, so the user can walk through them to a preset.
bool AUPresetManager::panelShouldShowFilename(const std::string& path) const
{
    std::error_code error;
    return std::filesystem::is_directory(path, error) || ownsPresetFileWithPath(path);
}

std::vector<std::string> AUPresetManager::userPresets() const
{
    namespace fs = std::filesystem;
    // Relative path to full path: the computer's folder is walked second, so
    // its file stands for a user's file of the same path.
    std::map<std::string, std::string> found;
    // Bounded: a preset folder holds bundles of a file or two each.
    constexpr int maxEntries = 100000;
    for (const std::string& root : {m_root, m_computerRoot}) {
        std::error_code error;
        if (!fs::is_directory(root, error))
            continue;
        // The limit counts entries visited, not presets found, and starts afresh for each root.
        int seen = 0;
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end && seen < maxEntries; it.increment(error), ++seen) {
            const fs::path& path = it->path();
            // Bundles being written or replaced are not presets yet.
            if (it->is_directory(error) && path.filename().string().starts_with(".")) {
                // Skipping the entry alone would still let the iterator go down into the hidden
                // folder.
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file(error) || path.extension() != ".ttl" || path.filename() == "manifest.ttl")
                continue;
            // The key is the path below the root, such as "Synth_Lead.preset.lv2/Lead.ttl", which
            // is how the same preset in both roots meets in one entry.
            if (ownsPresetFileWithPath(path.string()))
                found[fs::relative(path, root, error).string()] = path.string();
        }
    }
    std::vector<std::pair<std::string, std::string>> ordered(found.begin(), found.end());
    // The map is already in byte order, and the stable sort keeps that order for paths differing
    // only in case.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return presetLowered(a.first) < presetLowered(b.first); });
    std::vector<std::string> paths;
    for (const auto& entry : ordered)
        paths.push_back(entry.second);
    return paths;
}

void AUPresetManager::presetChanged()
{
    if (m_delegate)
        m_delegate(*this);
}

void AUPresetManager::setPresetName(const std::string& name)
{
    // A number of -1 marks a preset that does not come from the factory list.
    m_current = {-1, name};
    presetChanged();
}

bool AUPresetManager::loadPresetWithPath(const std::string& path)
{
    if (!m_world.loadPresetFile(*m_unit, path))
        return false;
    // m_current changes only after the load succeeded. A file without a label is named by its
    // stem, so "Lead.ttl" shows as "Lead".
    const std::optional<std::string> label = m_world.presetFileLabel(path);
    m_current = {-1, label && !label->empty() ? *label : std::filesystem::path(path).stem().string()};
    presetChanged();
    return true;
}

bool AUPresetManager::loadFactoryPresetWithName(const std::string& name)
{
    const int64_t number = presetNumberForFactoryPresetWithName(name);
    return number >= 0 && loadFactoryPresetWithNumber(number);
}

bool AUPresetManager::loadFactoryPresetWithNumber(int64_t number)
{
    if (number < 0 || number >= static_cast<int64_t>(m_factoryPresets.size()))
        return false;
    const Lv2PresetInfo& preset = m_factoryPresets[static_cast<std::size_t>(number)];
    if (!m_world.loadPreset(*m_unit, preset.uri))
        return false;
    m_current = {number, preset.label};
    presetChanged();
    return true;
}

std::string AUPresetManager::presetFileName(const std::string& name)
{
    std::string file = name.size() >= longestFileName + 2 ? name.substr(0, longestFileName) : name;
    std::replace(file.begin(), file.end(), '/', '_');
    return file;
}

// Both parts are made folder safe, so plugin "Big Synth" and file name "Warm Pad" give
// "Big_Synth_Warm_Pad.preset.lv2". The file inside the bundle keeps the name with its spaces.
std::string AUPresetManager::presetBundleFor(const std::string& fileName, const std::string& folder) const
{
    const std::optional<std::string> name = audioUnitName();
    return folder + "/" + presetFolderSafe(name.value_or("plugin")) + "_" + presetFolderSafe(fileName) + ".preset.lv2";
}

void AUPresetManager::loadPreset()
{
    if (!m_openPathPrompt)
        return;
    // The prompt's answer is checked again, and a file of another plugin is passed over without an
    // error.
    if (const std::optional<std::string> path = m_openPathPrompt(*this); path && ownsPresetFileWithPath(*path))
        loadPresetWithPath(*path);
}

// For a factory preset nothing is written and m_lastError stays empty.
void AUPresetManager::savePreset()
{
    m_lastError.clear();
    if (currentPresetIsFactory())
        return;
    forceSave();
}

void AUPresetManager::forceSave()
{
    m_lastError.clear();
    if (!m_namePrompt) {
        savePresetAnywhere();
        return;
    }
    const std::optional<PresetNameChoice> chosen = m_namePrompt({m_current.name, m_domain});
    if (!chosen || chosen->name.empty())
        return;
    // The domain must be set before ok, which stores it in the defaults and takes the save folder
    // from it. A cancelled prompt or an empty name leaves it as it was.
    m_domain = chosen->domain;
    if (!ok(chosen->name))
        systemLog("The preset \"" + chosen->name + "\" was not saved: " + m_lastError + "\n");
}

bool AUPresetManager::saveTo(const std::string& bundle, const std::string& fileName, const std::string& label)
{
    m_lastError.clear();
    return m_world.savePreset(*m_unit, label, bundle, fileName + ".ttl", &m_lastError);
}

bool AUPresetManager::ok(const std::string& name)
{
    if (m_defaults != nullptr)
        m_defaults->setInteger(domainKey, m_domain);
    // This already calls the delegate once, before the file exists; the call after a successful
    // save is the one that can find it.
    setPresetName(name);
    const std::string fileName = presetFileName(name);
    const std::optional<std::string> folder = defaultSaveDirectoryWithDomain(m_domain);
    if (!folder) {
        m_lastError = "the preset folder " + (m_domain == userDomain ? m_root : m_computerRoot) + " cannot be made";
        return false;
    }
    if (!saveTo(presetBundleFor(fileName, *folder), fileName, name))
        return false;
    // The new file joins the listings.
    presetChanged();
    return true;
}

void AUPresetManager::savePresetAnywhere()
{
    m_lastError.clear();
    if (currentPresetIsFactory() || !m_savePathPrompt)
        return;
    const std::optional<std::string> chosen = m_savePathPrompt();
    if (!chosen || chosen->empty())
        return;
    // The chosen name is the preset's bundle; the file inside takes its stem.
    std::filesystem::path bundle(*chosen);
    // A path ending in "Lead.preset.lv2" has the stem "Lead.preset"; taking off the 7 characters
    // of ".preset" leaves "Lead" as the label.
    std::string stem = bundle.stem().string();
    if (stem.ends_with(".preset"))
        stem = stem.substr(0, stem.size() - 7);
    // A plain "Lead" becomes the bundle "Lead.preset.lv2", while a path already ending in ".lv2"
    // is used as given.
    if (bundle.extension() != ".lv2")
        bundle += ".preset.lv2";
    setPresetName(stem);
    if (saveTo(bundle.string(), presetFileName(stem), stem))
        presetChanged();
}

}  // namespace tessarel
