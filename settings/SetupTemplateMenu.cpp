/*
 * Turns the XDG folder settings into an ordered list of template folders, then walks that list
 * into one sorted menu tree. The user's folder is put at the front of the list, which
 * userTemplateFolder relies on. All folders fill the same tree, so subfolders of the same name in
 * different folders share one submenu, and sorting runs once at the end.
 */
#include "settings/SetupTemplateMenu.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/UserFolders.h"

namespace tessarel {

namespace {

const char* setupTemplateMenuSubfolder = "TessarelPro/templates";

std::string_view setupTemplateMenuEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

// Finds or adds the submenu of that title. The reference points into items and holds only until
// that vector next grows; build steps down into the submenu at once.
SetupTemplateMenu::Item& setupTemplateMenuSubmenu(std::vector<SetupTemplateMenu::Item>& items, const std::string& title)
{
    for (SetupTemplateMenu::Item& item : items)
        if (item.isSubmenu() && item.title == title)
            return item;
    items.push_back({title, {}, {}});
    return items.back();
}

void setupTemplateMenuSort(std::vector<SetupTemplateMenu::Item>& items)
{
    // Stable, so files of the same title from different folders keep the order in which the
    // folders were walked.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        if (a.isSubmenu() != b.isSubmenu())
            return a.isSubmenu();
        return a.title < b.title;
    });
    for (SetupTemplateMenu::Item& item : items)
        setupTemplateMenuSort(item.submenu);
}

}  // namespace

std::vector<std::filesystem::path> SetupTemplateMenu::templateFolders(
    std::string_view dataHome, std::string_view dataDirs, const std::filesystem::path& home)
{
    std::vector<std::filesystem::path> folders;
    // XDG ignores relative paths.
    const std::filesystem::path userData =
        !dataHome.empty() && dataHome.front() == '/' ? std::filesystem::path(dataHome) : home / ".local/share";
    folders.push_back(userData / setupTemplateMenuSubfolder);
    const std::string_view dirs = dataDirs.empty() ? std::string_view("/usr/local/share:/usr/share") : dataDirs;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        // The last piece has no colon after it, so its end is clamped to the size: "/a:/b" (size
        // 5) yields 0 to 2, then 3 to 5, and start becomes 6, which ends the loop.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string_view dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/') {
            std::filesystem::path folder = std::filesystem::path(dir) / setupTemplateMenuSubfolder;
            // A folder listed twice would show its templates twice in the menu.
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(std::move(folder));
        }
        start = end + 1;
    }
    return folders;
}

std::vector<std::filesystem::path> SetupTemplateMenu::templateFolders()
{
    return templateFolders(setupTemplateMenuEnv("XDG_DATA_HOME"), setupTemplateMenuEnv("XDG_DATA_DIRS"), homeDirectory());
}

std::filesystem::path SetupTemplateMenu::userTemplateFolder()
{
    return templateFolders().front();
}

std::vector<SetupTemplateMenu::Item> SetupTemplateMenu::build(const std::vector<std::filesystem::path>& folders)
{
    std::vector<Item> menu;
    for (const std::filesystem::path& folder : folders) {
        std::error_code failure;
        // Failure comes back in the error code instead of as an exception, so one missing folder
        // does not stop the others.
        std::filesystem::recursive_directory_iterator walk(
            folder, std::filesystem::directory_options::skip_permission_denied, failure);
        if (failure)
            continue;
        for (const std::filesystem::recursive_directory_iterator end; walk != end; walk.increment(failure)) {
            if (failure)
                break;
            const std::filesystem::directory_entry& entry = *walk;
            std::error_code kindFailure;
            if (!entry.is_regular_file(kindFailure) || entry.path().extension() != ".qt")
                continue;
            const std::filesystem::path relative = entry.path().lexically_relative(folder);
            std::vector<Item>* items = &menu;
            // Each part but the last names a submenu: "Band/Brass/Quintet.qt" steps through Band
            // and Brass and adds the item Quintet there. Submenus are made only on the way to a
            // template, so a subfolder without one leaves no trace.
            for (auto part = relative.begin(); part != relative.end(); ++part) {
                if (std::next(part) == relative.end())
                    break;
                items = &setupTemplateMenuSubmenu(*items, part->string()).submenu;
            }
            items->push_back({entry.path().stem().string(), entry.path(), {}});
        }
    }
    setupTemplateMenuSort(menu);
    return menu;
}

}  // namespace tessarel
