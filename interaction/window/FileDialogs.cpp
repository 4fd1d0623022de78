/*
 * Supplies the answers used when a dialog class does not override a question; none of them
 * discards changes or picks a file.
 */
#include "interaction/window/FileDialogs.h"

namespace tessarel {

FileDialogs::~FileDialogs() = default;

FileDialogs::RecoverChoice FileDialogs::askRecoverCopy(const std::string&, const std::string&)
{
    return RecoverChoice::Later;
}

FileDialogs::QuitChoice FileDialogs::askQuitUnsaved()
{
    return QuitChoice::ReviewUnsaved;
}

bool FileDialogs::askRevert(const std::string&)
{
    return false;
}

std::vector<std::filesystem::path> FileDialogs::askOpenFiles(const std::string&, const std::vector<std::string>&,
    const std::filesystem::path&, const std::string&, bool)
{
    return {};
}

}  // namespace tessarel

namespace tessarel {

std::optional<std::filesystem::path> FileDialogs::askSaveToPath(const std::string& title,
    const std::vector<SaveType>& types, int32_t& tag, const std::string& presetName,
    const std::filesystem::path& directory)
{
    // The tag is matched by value, not used as an index, and is left unchanged. A tag that no type
    // carries opens no panel and gives the same result as a cancel.
    for (const SaveType& type : types) {
        if (type.tag == tag)
            return askSavePath(title, type.extension, presetName, directory);
    }
    return std::nullopt;
}

}  // namespace tessarel
