#pragma once

#include <filesystem>
#include <string_view>

namespace tessarel {

// A path as paths are handed out: a leading "~" expanded to `home`, redundant
// separators and "." and ".." parts resolved (lexically; links are not followed), no
// trailing separator. The empty path stays empty.
std::filesystem::path standardizePath(std::string_view path, const std::filesystem::path& home);
// The same with the user's home folder ($HOME).
std::filesystem::path standardizePath(std::string_view path);

// The user's documents folder by the XDG user-directory file's text (its
// XDG_DOCUMENTS_DIR line, "$HOME" expanded), else `home`/Documents. A line naming the
// home folder itself (the XDG way to switch the folder off) also gives home/Documents.
std::filesystem::path documentsDirectory(std::string_view userDirsText, const std::filesystem::path& home);

// The user's home folder ($HOME; "/" when it is unset or empty).
std::filesystem::path homeDirectory();
// The user's documents folder: $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when
// unset) read as documentsDirectory() reads it.
std::filesystem::path userDocumentsDirectory();

} // namespace tessarel
