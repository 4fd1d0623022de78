#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

// Plain functions over Objective-C type strings ("iiff", "[1600c]", "{iiiii[13i]}").
// Malformed strings raise ArchiveError.

// Splits the first complete type encoding off the front of types.
std::string_view takeObjCTypeEncoding(std::string_view& types);

struct ObjCArrayType {
    std::size_t count = 0;
    std::string_view element; // exactly one encoding
};

// One type encoding parsed once, so that reading many values of it does not scan
// the string again for each: a scalar code, '[' with the count and one member (the
// element), or '{' with the members. encoding views the parsed string.
struct ObjCTypeNode {
    char code = '\0';
    std::size_t count = 0;
    std::string_view encoding;
    std::vector<ObjCTypeNode> members;
};

// Parses a whole type string (arrays, structs, nesting), one node per top-level
// encoding, and raises ArchiveError for anything the typed stream cannot hold.
// The nodes view types, which must outlive them.
std::vector<ObjCTypeNode> parseObjCTypes(std::string_view types);

// How many nodes parseObjCTypes made, members included.
std::size_t objCTypeNodeCount(const std::vector<ObjCTypeNode>& nodes);

// The array encoding "[<count><element>]".
std::string objCArrayTypes(std::size_t count, std::string_view element);

// The count and element type of an array encoding "[Nt]".
ObjCArrayType objCArrayType(std::string_view encoding);

// The member encodings of a struct encoding "{name=members}" or "{members}".
std::string_view objCStructMembers(std::string_view encoding);

// The single-letter code of a scalar encoding, or '\0' for arrays, structs and unions.
char objCScalarCode(std::string_view encoding);

// Whether code is a scalar integer code held as one raw byte in a typed stream.
constexpr bool isObjCByteCode(char code) { return code == 'c' || code == 'C' || code == 'B'; }

// Bytes a value of this integer code has in memory (c C B 1, s S 2, i I l L 4, q Q 8),
// 0 when code is not an integer code.
std::size_t objCIntegerWidth(char code);
constexpr bool isObjCSignedCode(char code)
{
    return code == 'c' || code == 's' || code == 'i' || code == 'l' || code == 'q';
}

// Sign-extends or zero-extends the low bits of value as the integer code's C type does.
inline std::int64_t truncateToObjCInteger(std::int64_t value, char code)
{
    switch (code) {
    case 'c': return static_cast<std::int8_t>(value);
    case 'C': case 'B': return static_cast<std::uint8_t>(value);
    case 's': return static_cast<std::int16_t>(value);
    case 'S': return static_cast<std::uint16_t>(value);
    case 'i': case 'l': return static_cast<std::int32_t>(value);
    case 'I': case 'L': return static_cast<std::uint32_t>(value);
    default: return value;
    }
}

} // namespace tessarel
