#include "platform/archive/ArchiveError.h"

namespace tessarel {

namespace {

std::string describe(const std::string& message, std::size_t offset)
{
    if (offset == ArchiveError::noOffset)
        return message;
    return message + " (at byte " + std::to_string(offset) + ")";
}

} // namespace

ArchiveError::ArchiveError(const std::string& message, std::size_t offset)
    : std::runtime_error(describe(message, offset)), m_message(message), m_offset(offset)
{
}

} // namespace tessarel
