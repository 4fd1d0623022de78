/*
 * Archives a string under the key NS.string or as one "+" value, handing its bytes over without
 * checking them, and measures UTF-8 text in UTF-16 units.
 */
#include "platform/archive/ArchivedString.h"

#include "platform/archive/Coder.h"

#include <utility>

namespace tessarel {

ArchivedString::ArchivedString(std::string text, std::string className)
    : m_className(std::move(className)), m_string(std::move(text))
{
}

std::size_t ArchivedString::utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        // Continuation bytes add nothing, and lead bytes from 0xf0 add two for a surrogate pair:
        // 61 C3 A9 F0 9F 98 80 gives 1 + 1 + 2 = 4.
        if ((byte & 0xc0) != 0x80)
            units += (byte >= 0xf0) ? 2 : 1;
    }
    return units;
}

void ArchivedString::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeValueForKey(ArchiveValue::makeText(ArchiveValue::Kind::Symbol, m_string), "NS.string");
        return;
    }
    coder.encodeValuesOfObjCTypes("+", m_string);
}

void ArchivedString::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_string = coder.decodeValueForKey("NS.string").text;
        return;
    }
    coder.decodeValuesOfObjCTypes("+", m_string);
}

} // namespace tessarel
