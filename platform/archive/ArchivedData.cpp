/*
 * Stores the bytes under "NS.data" in a keyed archive and through the coder's own byte encoding in
 * a typed stream. Reading replaces the bytes held before and leaves the class name alone.
 */
#include "platform/archive/ArchivedData.h"

#include "platform/archive/Coder.h"

#include <utility>

namespace tessarel {

ArchivedData::ArchivedData(std::vector<std::uint8_t> bytes, std::string className)
    : m_className(std::move(className)), m_bytes(std::move(bytes))
{
}

void ArchivedData::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding())
        coder.encodeBytesForKey(m_bytes, "NS.data");
    else
        coder.encodeBytes(m_bytes);
}

void ArchivedData::initWithCoder(Coder& coder)
{
    m_bytes = coder.allowsKeyedCoding() ? coder.decodeBytesForKey("NS.data") : coder.decodeBytes();
}

} // namespace tessarel
