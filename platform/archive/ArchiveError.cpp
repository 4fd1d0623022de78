#include "platform/archive/ArchiveError.h"

#include "platform/PrintableText.h"

namespace tessarel {

namespace {

std::string describe(const std::string& message, std::size_t offset)
{
    if (offset == ArchiveError::noOffset)
        return message;
    return message + " (at byte " + std::to_string(offset) + ")";
}

} // namespace

// Messages carry bytes from the archive (type strings, class names, keys); whatever
// a caller did not quote, the message stays one printable line.
ArchiveError::ArchiveError(const std::string& message, std::size_t offset)
    : ArchiveError(printableLine(message), offset, Printable{})
{
}

ArchiveError::ArchiveError(std::string printable, std::size_t offset, Printable)
    : std::runtime_error(describe(printable, offset)), m_message(std::move(printable)), m_offset(offset)
{
}

} // namespace tessarel
