#include "settings/PreferenceKey.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/DataPaths.h"
#include "platform/DefaultsStore.h"

namespace tessarel {

namespace {

std::string preferenceKeyHome()
{
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::string(home) : std::string();
}

// The documents folder the XDG user-directories file names
// (XDG_DOCUMENTS_DIR="$HOME/Documents"), else ~/Documents.
std::string preferenceKeyDocumentsFolder()
{
    const std::string home = preferenceKeyHome();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config =
        configHome != nullptr && *configHome != '\0' ? std::string(configHome) : home + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        constexpr std::string_view name = "XDG_DOCUMENTS_DIR=";
        if (!line.starts_with(name))
            continue;
        std::string folder = line.substr(name.size());
        if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
            folder = folder.substr(1, folder.size() - 2);
        if (folder.starts_with("$HOME"))
            folder = home + folder.substr(5);
        if (!folder.empty() && folder.front() == '/')
            return folder;
    }
    return home + "/Documents";
}

}  // namespace

double preferenceNumber(const PreferenceValue& value)
{
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? 1.0 : 0.0;
    if (const auto* integer = std::get_if<int32_t>(&value))
        return *integer;
    if (const auto* real = std::get_if<float>(&value))
        return *real;
    return DefaultsStore::parseNumber(std::get<std::string>(value)).value_or(0.0);
}

bool preferenceValuesEqual(const PreferenceValue& a, const PreferenceValue& b)
{
    const bool aText = std::holds_alternative<std::string>(a);
    const bool bText = std::holds_alternative<std::string>(b);
    if (aText || bText)
        return aText && bText && std::get<std::string>(a) == std::get<std::string>(b);
    return preferenceNumber(a) == preferenceNumber(b);
}

PreferenceValue PreferenceKey::defaultValue() const
{
    switch (kind) {
    case PreferenceKind::Float: return defaultReal;
    case PreferenceKind::Int: return defaultInteger;
    case PreferenceKind::Bool: return defaultInteger != 0;
    case PreferenceKind::String: break;
    }
    switch (defaultPath) {
    case PreferencePath::DocumentsFolder: return preferenceKeyDocumentsFolder();
    case PreferencePath::DocumentsFolderSlash: return preferenceKeyDocumentsFolder() + "/";
    case PreferencePath::DataFile: return (dataDirectory() / std::string(defaultText)).string();
    case PreferencePath::None: break;
    }
    return std::string(defaultText);
}

std::size_t preferenceRowOf(std::string_view name)
{
    for (std::size_t row = 0; row < preferenceKeys.size(); ++row) {
        if (preferenceKeys[row].name == name)
            return row;
    }
    return noPreferenceRow;
}

}  // namespace tessarel
