/*
 * Writes and reads back the probe's fields in whichever of two forms the coder supports. With
 * keyed coding each field goes under its own name; otherwise values follow one another and only
 * their order and type strings identify them. The two methods mirror each other, so a change to a
 * key, a type string or the order in one needs the same change in the other. The record, the point
 * and the size come last, through calls without keys that serve both forms.
 */
#include "tests/platform/archive/ProbeObject.h"

namespace tessarel {

void ProbeObject::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_int, "int");
        // Widened to 64 bits so that values above 2147483647 stay positive; 4294967295 would not
        // fit a signed 32-bit integer.
        coder.encodeInt64ForKey(m_unsigned, "unsigned");
        coder.encodeIntForKey(m_short, "short");
        coder.encodeIntForKey(m_unsignedShort, "unsignedShort");
        coder.encodeInt64ForKey(m_long, "long");
        // The bits are kept rather than the value: the largest unsigned number is written as -1,
        // and the cast in initWithCoder turns it back.
        coder.encodeInt64ForKey(static_cast<std::int64_t>(m_unsignedLong), "unsignedLong");
        coder.encodeIntForKey(m_char, "char");
        coder.encodeBoolForKey(m_flag, "flag");
        coder.encodeFloatForKey(m_float, "float");
        coder.encodeDoubleForKey(m_double, "double");
        coder.encodeValueForKey(ArchiveValue::makeText(ArchiveValue::Kind::Symbol, m_text), "text");
        // An unset string leaves no key, which keeps it apart from an empty one.
        if (m_cString)
            coder.encodeValueForKey(ArchiveValue::makeText(ArchiveValue::Kind::Symbol, *m_cString), "cString");
        coder.encodeBytesForKey(m_bytes, "bytes");
        coder.encodeFloatForKey(m_rect.origin.x, "rect.x");
        coder.encodeFloatForKey(m_rect.origin.y, "rect.y");
        coder.encodeFloatForKey(m_rect.size.width, "rect.w");
        coder.encodeFloatForKey(m_rect.size.height, "rect.h");
        coder.encodeObjectForKey(m_child, "child");
        coder.encodeObjectForKey(m_parent, "parent");
        coder.encodeConditionalObjectForKey(m_maybe, "maybe");
        coder.encodeObjectForKey(m_payload, "payload");
    } else {
        // Ten type letters for ten values, matched by position.
        coder.encodeValuesOfObjCTypes("iIsSqQcBfd", m_int, m_unsigned, m_short, m_unsignedShort, m_long,
                                      m_unsignedLong, m_char, m_flag, m_float, m_double);
        coder.encodeValuesOfObjCTypes("+*", m_text, m_cString);
        coder.encodeRect(m_rect);
        coder.encodeBytes(m_bytes);
        coder.encodeValuesOfObjCTypes("@@", m_child, m_parent);
        coder.encodeConditionalObject(m_maybe);
        coder.encodeObject(m_payload);
    }
    // The same calls serve both forms for records and arrays.
    coder.encodeValuesOfObjCTypes("[16c]{iiiii[13i]}", m_name,
                                  std::tie(m_head[0], m_head[1], m_head[2], m_head[3], m_head[4], m_table));
    coder.encodePoint(m_point);
    coder.encodeSize(m_size);
}

void ProbeObject::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_int = coder.decodeIntForKey("int");
        m_unsigned = static_cast<std::uint32_t>(coder.decodeInt64ForKey("unsigned"));
        m_short = static_cast<std::int16_t>(coder.decodeIntForKey("short"));
        m_unsignedShort = static_cast<std::uint16_t>(coder.decodeIntForKey("unsignedShort"));
        m_long = coder.decodeInt64ForKey("long");
        m_unsignedLong = static_cast<std::uint64_t>(coder.decodeInt64ForKey("unsignedLong"));
        m_char = static_cast<char>(coder.decodeIntForKey("char"));
        m_flag = coder.decodeBoolForKey("flag");
        m_float = coder.decodeFloatForKey("float");
        m_double = coder.decodeDoubleForKey("double");
        m_text = coder.decodeValueForKey("text").text;
        // Without the key the field is left as it was, which in a new object is unset.
        if (coder.containsValueForKey("cString"))
            m_cString = coder.decodeValueForKey("cString").text;
        m_bytes = coder.decodeBytesForKey("bytes");
        m_rect = {{coder.decodeFloatForKey("rect.x"), coder.decodeFloatForKey("rect.y")},
                  {coder.decodeFloatForKey("rect.w"), coder.decodeFloatForKey("rect.h")}};
        // These two fields hold ProbeObject pointers, so a class is asked for; the next two accept
        // any Archivable.
        m_child = coder.decodeObjectOfClassForKey<ProbeObject>("child");
        m_parent = coder.decodeObjectOfClassForKey<ProbeObject>("parent");
        m_maybe = coder.decodeObjectForKey("maybe");
        m_payload = coder.decodeObjectForKey("payload");
    } else {
        coder.decodeValuesOfObjCTypes("iIsSqQcBfd", m_int, m_unsigned, m_short, m_unsignedShort, m_long,
                                      m_unsignedLong, m_char, m_flag, m_float, m_double);
        coder.decodeValuesOfObjCTypes("+*", m_text, m_cString);
        // The rectangle comes before the bytes here, the reverse of the keyed branch, because that
        // is the order in which the unkeyed branch writes them.
        m_rect = coder.decodeRect();
        m_bytes = coder.decodeBytes();
        coder.decodeValuesOfObjCTypes("@@", m_child, m_parent);
        // A conditional object takes one place in the sequence like any other, so it is read with
        // the plain call.
        m_maybe = coder.decodeObject();
        m_payload = coder.decodeObject();
    }
    // std::tie passes references, so decoding fills the fields in place: 16 characters, then a
    // record of five integers and an array of 13.
    coder.decodeValuesOfObjCTypes("[16c]{iiiii[13i]}", m_name,
                                  std::tie(m_head[0], m_head[1], m_head[2], m_head[3], m_head[4], m_table));
    m_point = coder.decodePoint();
    m_size = coder.decodeSize();
}

} // namespace tessarel
