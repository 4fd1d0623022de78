#include "platform/Pasteboard.h"

#include <algorithm>

namespace tessarel {

Pasteboard::~Pasteboard() = default;

bool Pasteboard::setString(std::string_view type, std::string_view text)
{
    return setData(type, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool Pasteboard::hasType(std::string_view type) const
{
    const std::vector<std::string> declared = types();
    return std::find(declared.begin(), declared.end(), type) != declared.end();
}

} // namespace tessarel
