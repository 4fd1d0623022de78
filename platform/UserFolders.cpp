/*
 * Brings path text into one normal form and finds the home and documents folders from the
 * environment. userDocumentsDirectory reads the settings file, an unreadable one counting as empty
 * text, and hands the text to documentsDirectory, which looks at nothing but its arguments.
 * Folders are compared only after standardizePath, so that two spellings of one folder come out
 * equal.
 */
#include "platform/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tessarel {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::filesystem::path standardizePath(std::string_view path, const std::filesystem::path& home)
{
    if (path.empty())
        return {};
    std::filesystem::path expanded;
    if (path == "~")
        expanded = home;
    else if (path.starts_with("~/"))
        expanded = home / std::filesystem::path(path.substr(2));
    else
        expanded = std::filesystem::path(path);
    // "/a/b/../c/" becomes "/a/c/" here and "/a/c" after the step below. The root is left as it
    // is.
    std::filesystem::path normal = expanded.lexically_normal();
    // lexically_normal keeps a trailing separator as an empty last part.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path())
        normal = normal.parent_path();
    return normal;
}

std::filesystem::path standardizePath(std::string_view path)
{
    return standardizePath(path, homeDirectory());
}

std::filesystem::path documentsDirectory(std::string_view userDirsText, const std::filesystem::path& home)
{
    const std::filesystem::path fallback = home / "Documents";
    std::istringstream lines { std::string(userDirsText) };
    std::string line;
    while (std::getline(lines, line)) {
        std::string_view entry = trimmed(line);
        // A line commented out begins with "#" and fails here too. An entry that is malformed or
        // relative is passed over and the search goes on; the first usable one decides.
        if (!entry.starts_with("XDG_DOCUMENTS_DIR"))
            continue;
        entry = trimmed(entry.substr(std::string_view("XDG_DOCUMENTS_DIR").size()));
        if (!entry.starts_with('='))
            continue;
        entry = trimmed(entry.substr(1));
        if (entry.size() < 2 || entry.front() != '"' || entry.back() != '"')
            continue;
        entry = entry.substr(1, entry.size() - 2);
        std::filesystem::path folder;
        // Joined as text, not with the path operator "/": what follows $HOME begins with a slash,
        // and an absolute right side would replace the home folder. With home "/home/u",
        // "$HOME/Docs" gives "/home/u/Docs".
        if (entry.starts_with("$HOME"))
            folder = std::filesystem::path(home.string() + std::string(entry.substr(5)));
        else if (entry.starts_with('/'))
            folder = std::filesystem::path(entry);
        else
            continue; // relative paths are not allowed in the file
        folder = standardizePath(folder.string(), home);
        // Both sides are normalised, so "$HOME/" and "$HOME" are equally recognised as the home
        // folder.
        if (folder == standardizePath(home.string(), home))
            return fallback;
        return folder;
    }
    return fallback;
}

std::filesystem::path homeDirectory()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::path("/");
}

std::filesystem::path userDocumentsDirectory()
{
    const std::filesystem::path home = homeDirectory();
    std::filesystem::path configHome = home / ".config";
    if (const char* fromEnvironment = std::getenv("XDG_CONFIG_HOME"); fromEnvironment && *fromEnvironment
        && std::filesystem::path(fromEnvironment).is_absolute())
        configHome = fromEnvironment;
    std::ifstream file(configHome / "user-dirs.dirs");
    std::stringstream text;
    if (file)
        text << file.rdbuf();
    return documentsDirectory(text.str(), home);
}

} // namespace tessarel
