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

}  // namespace tessarel
