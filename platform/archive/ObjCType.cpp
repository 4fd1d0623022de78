/*
 * Splits, checks and measures Objective-C type strings by cutting views out of the caller's text,
 * so the results live no longer than that text. takeObjCTypeEncoding is the base step: it cuts one
 * encoding off the front of a view, and the parser calls it repeatedly until the view is empty.
 * Arrays and structs are unwrapped by their own functions and their insides go through the same
 * step again, which builds the node tree by recursion. Strings that do not fit end in an
 * ArchiveError.
 */
#include "platform/archive/ObjCType.h"

#include "platform/PrintableText.h"
#include "platform/archive/ArchiveError.h"

#include <string>

namespace tessarel {

namespace {

// Deeper nesting than this is not a real layout but a hostile string.
constexpr int maximumNesting = 32;

[[noreturn]] void malformed(std::string_view types, const char* why)
{
    throw ArchiveError("malformed type string " + quotedText(types) + ": " + why);
}

bool isScalarCode(char code)
{
    // Pointers ('^') and void ('v') fall to the default, so a string holding them is refused when
    // it is split.
    switch (code) {
    case 'c': case 'C': case 'B': case 's': case 'S': case 'i': case 'I': case 'l': case 'L':
    case 'q': case 'Q': case 'f': case 'd': case '+': case '*': case '%': case ':': case '#':
    case '@': case '!':
        return true;
    default:
        return false;
    }
}

} // namespace

// Advances types past what it returns, so calling it in a loop walks the string. A scalar is one
// character; a bracketed encoding runs to the bracket that brings the depth back to 0. For
// "[2{ii}]f" the depth goes 1, 2, 1, 0, the result is "[2{ii}]" and "f" is left.
std::string_view takeObjCTypeEncoding(std::string_view& types)
{
    if (types.empty())
        throw ArchiveError("type string has fewer types than values");
    char first = types[0];
    if (first != '[' && first != '{' && first != '(') {
        if (!isScalarCode(first))
            malformed(types, "unsupported type code");
        std::string_view encoding = types.substr(0, 1);
        types.remove_prefix(1);
        return encoding;
    }
    int depth = 0;
    for (std::size_t i = 0; i < types.size(); ++i) {
        char c = types[i];
        if (c == '[' || c == '{' || c == '(') {
            // This limit also bounds the recursion of parseEncoding, which descends one call per
            // bracket level.
            if (++depth > maximumNesting)
                malformed(types, "nested too deeply");
        } else if (c == ']' || c == '}' || c == ')') {
            if (--depth == 0) {
                std::string_view encoding = types.substr(0, i + 1);
                types.remove_prefix(i + 1);
                return encoding;
            }
        }
    }
    malformed(types, "unbalanced brackets");
}

std::string objCArrayTypes(std::size_t count, std::string_view element)
{
    std::string types(1, '[');
    types.append(std::to_string(count));
    types.append(element);
    types.push_back(']');
    return types;
}

namespace {

// Expects one complete, non-empty encoding, as takeObjCTypeEncoding returns it, since front() of
// an empty view is undefined.
ObjCTypeNode parseEncoding(std::string_view encoding)
{
    ObjCTypeNode node;
    node.code = encoding.front();
    node.encoding = encoding;
    switch (node.code) {
    case '[': {
        ObjCArrayType array = objCArrayType(encoding);
        node.count = array.count;
        node.members.push_back(parseEncoding(array.element));
        break;
    }
    case '{': {
        std::string_view members = objCStructMembers(encoding);
        // An empty struct "{}" skips the loop and gives a node without members.
        while (!members.empty())
            node.members.push_back(parseEncoding(takeObjCTypeEncoding(members)));
        break;
    }
    case '(':
        malformed(encoding, "unions have no portable layout");
    default:
        break;
    }
    return node;
}

} // namespace

std::vector<ObjCTypeNode> parseObjCTypes(std::string_view types)
{
    if (types.empty())
        malformed(types, "empty");
    std::vector<ObjCTypeNode> nodes;
    while (!types.empty())
        nodes.push_back(parseEncoding(takeObjCTypeEncoding(types)));
    return nodes;
}

// Counts by recursion: "{iiiii[13i]}" gives 8, one struct, its six members and the array's
// element.
std::size_t objCTypeNodeCount(const std::vector<ObjCTypeNode>& nodes)
{
    std::size_t count = nodes.size();
    for (const ObjCTypeNode& node : nodes)
        count += objCTypeNodeCount(node.members);
    return count;
}

ObjCArrayType objCArrayType(std::string_view encoding)
{
    if (encoding.size() < 3 || encoding.front() != '[' || encoding.back() != ']')
        malformed(encoding, "an array was expected");
    std::size_t position = 1;
    std::size_t count = 0;
    while (position < encoding.size() && encoding[position] >= '0' && encoding[position] <= '9') {
        count = count * 10 + static_cast<std::size_t>(encoding[position] - '0');
        // Tested after each digit, so the count is stopped before a long row of digits could wrap
        // it round: 2147483647 passes, 2147483648 does not.
        if (count > 0x7fffffff)
            malformed(encoding, "array count too large");
        ++position;
    }
    if (position == 1)
        malformed(encoding, "array without count");
    // What lies between the digits and the closing bracket: for "[12i]" position is 3 and the
    // length 5 - 3 - 1 = 1, giving "i".
    std::string_view element = encoding.substr(position, encoding.size() - position - 1);
    std::string_view rest = element;
    // Run on a copy, so element stays whole while rest shows whether anything follows the first
    // encoding. "[3]" has an empty element and fails inside this call.
    takeObjCTypeEncoding(rest);
    if (!rest.empty())
        malformed(encoding, "array element is more than one type");
    return {count, element};
}

std::string_view objCStructMembers(std::string_view encoding)
{
    if (encoding.size() < 2 || encoding.front() != '{' || encoding.back() != '}')
        malformed(encoding, "a struct was expected");
    std::string_view inner = encoding.substr(1, encoding.size() - 2);
    // The name ends at the first '=' that comes before any nested struct.
    for (std::size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (c == '=')
            return inner.substr(i + 1);
        // An '=' further on would belong to the nested type: in "{i{p=ff}}" the outer struct has
        // no name, and all of "i{p=ff}" is its members.
        if (c == '{' || c == '[' || c == '(')
            break;
    }
    return inner;
}

char objCScalarCode(std::string_view encoding)
{
    // Bracketed encodings have at least two characters, so the length alone tells them apart. An
    // empty view gives '\0' too, and the character itself is not checked against the known codes.
    if (encoding.size() != 1)
        return '\0';
    return encoding[0];
}

std::size_t objCIntegerWidth(char code)
{
    switch (code) {
    case 'c': case 'C': case 'B':
        return 1;
    case 's': case 'S':
        return 2;
    // 'l' and 'L' count as 4 bytes whatever the size of the platform's long, in step with
    // truncateToObjCInteger.
    case 'i': case 'I': case 'l': case 'L':
        return 4;
    case 'q': case 'Q':
        return 8;
    default:
        return 0;
    }
}

} // namespace tessarel
