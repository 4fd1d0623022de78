#include "app/FileDialogs.h"

namespace tessarel {

FileDialogs::~FileDialogs() = default;

}  // namespace tessarel
