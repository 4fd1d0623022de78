#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

// The set-up dialog's template menu: the ".qt" files of the template folders,
// a file directly in a folder as an item, a file in a subfolder inside a
// submenu named after each folder level. Items are sorted by title; folders
// come before files at each level.
struct SetupTemplateMenu {
    struct Item {
        std::string title;
        // The file (empty for a submenu).
        std::filesystem::path path;
        std::vector<Item> submenu;
        bool isSubmenu() const { return path.empty(); }
    };

    // The template folders: the user's XDG data folder first
    // ($XDG_DATA_HOME or ~/.local/share), then each of $XDG_DATA_DIRS
    // (/usr/local/share:/usr/share when unset), each with "TessarelPro/templates".
    static std::vector<std::filesystem::path> templateFolders(
        std::string_view dataHome, std::string_view dataDirs, const std::filesystem::path& home);
    static std::vector<std::filesystem::path> templateFolders();
    // The user's own folder, where the save panel starts.
    static std::filesystem::path userTemplateFolder();

    // The menu of the files under the folders; a missing folder adds nothing and
    // an unreadable entry is skipped.
    static std::vector<Item> build(const std::vector<std::filesystem::path>& folders);
};

}  // namespace tessarel
