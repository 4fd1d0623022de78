/*
 * Answers the questions without showing anything: a recovery copy is left for later, quitting
 * leads to the unsaved scores, a revert is declined and no files are chosen to open.
 */
#include "app/FileDialogs.h"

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
