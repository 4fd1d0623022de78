/*
 * Breaks composite values (objects, points, rectangles, byte runs, groups of any type) into the
 * primitive steps a concrete coder supplies: begin a group, put or get each value in the order of
 * its type string, end the group. Groups whose types are known only at run time go through
 * encodeGeneric and decodeGeneric, which recurse over the type encoding and carry the data as
 * ArchiveValue. The primitives and the keyed calls have defaults at the end that throw
 * ArchiveError, so a coder that serves one direction or form refuses the others.
 */
#include "platform/archive/Coder.h"

#include "platform/PrintableText.h"

#include <atomic>
#include <string>

namespace tessarel {

namespace {

// The f codes here have to agree in number and order with the values put and got below: two for a
// point, two for a size, and 2 + 2 = 4 for a rectangle, origin before size.
constexpr std::string_view pointTypes = "{_NSPoint=ff}";
constexpr std::string_view sizeTypes = "{_NSSize=ff}";
constexpr std::string_view rectTypes = "{_NSRect={_NSPoint=ff}{_NSSize=ff}}";
constexpr std::string_view objectTypes = "@";

} // namespace

void Coder::encodeObject(const ArchivablePtr& object)
{
    // What encodeValuesOfObjCTypes("@", object) does, without parsing the type
    // string or copying the pointer for every object of an archive; the type
    // string is a literal, which a writer knows by where it lies.
    beginEncodeStableGroup(objectTypes);
    putObject(object, false);
    endEncodeGroup();
}

void Coder::encodeConditionalObject(const ArchivablePtr& object)
{
    // The group has the same type string as in encodeObject, and only the flag passed to putObject
    // differs, so decodeObject opens the same kind of group for both.
    beginEncodeStableGroup(objectTypes);
    putObject(object, true);
    endEncodeGroup();
}

ArchivablePtr Coder::decodeObject()
{
    // The most common group of all: its type string is a literal, so a reader
    // may check it once per archived string.
    beginDecodeStableGroup(objectTypes);
    ArchivablePtr object = getObject();
    endDecodeGroup();
    return object;
}

// Every image writes its bounds: the floats go out as the walk over the
// structure's type string would hand them, without parsing it for each.
void Coder::encodeFloats(std::string_view types, std::span<const float> values)
{
    // There is room for four floats, which a rectangle uses up; values must not hold more. A point
    // passes the first two codes, "ff".
    constexpr std::string_view codes = "ffff";
    ScalarValue scalars[codes.size()];
    for (std::size_t i = 0; i < values.size(); ++i)
        scalars[i].real = static_cast<double>(values[i]);
    // The three type strings are literals, which outlive any coder: a writer
    // knows them by where they lie (every image writes its bounds).
    beginEncodeStableGroup(types);
    // The codes leave out the braces and names of the structure: those are told by the group's
    // type string, and only the members are put as values.
    putScalars(codes.substr(0, values.size()), scalars);
    endEncodeGroup();
}

void Coder::encodePoint(const ArchivePoint& point)
{
    const float values[] = {point.x, point.y};
    encodeFloats(pointTypes, values);
}

void Coder::encodeSize(const ArchiveSize& size)
{
    const float values[] = {size.width, size.height};
    encodeFloats(sizeTypes, values);
}

void Coder::encodeRect(const ArchiveRect& rect)
{
    // The order follows rectTypes and is the order decodeRect reads in; swapping two members here
    // would still fit the types and go unnoticed.
    const float values[] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    encodeFloats(rectTypes, values);
}

// Every image reads its bounds: the members are read as the walk over the type
// string reads them (each float in turn), without parsing the string each time.

ArchivePoint Coder::decodePoint()
{
    ArchivePoint point;
    beginDecodeStableGroup(pointTypes);
    // Each member is read in a statement of its own because the reads must happen in stream order;
    // as arguments of one call they could be evaluated in any order.
    point.x = static_cast<float>(getReal('f'));
    point.y = static_cast<float>(getReal('f'));
    endDecodeGroup();
    return point;
}

ArchiveSize Coder::decodeSize()
{
    ArchiveSize size;
    beginDecodeStableGroup(sizeTypes);
    size.width = static_cast<float>(getReal('f'));
    size.height = static_cast<float>(getReal('f'));
    endDecodeGroup();
    return size;
}

ArchiveRect Coder::decodeRect()
{
    ArchiveRect rect;
    beginDecodeStableGroup(rectTypes);
    rect.origin.x = static_cast<float>(getReal('f'));
    rect.origin.y = static_cast<float>(getReal('f'));
    rect.size.width = static_cast<float>(getReal('f'));
    rect.size.height = static_cast<float>(getReal('f'));
    endDecodeGroup();
    return rect;
}

void Coder::encodeBytes(std::span<const std::uint8_t> bytes)
{
    auto length = static_cast<std::int32_t>(bytes.size());
    // Two groups are written: the count, then the bytes as an array whose type string repeats the
    // count. Three bytes give "i" with 3, then "[3c]". decodeBytes needs the first to build the
    // type string it expects for the second.
    encodeValuesOfObjCTypes("i", length);
    encodeValuesOfObjCTypes(objCArrayTypes(bytes.size(), "c"), bytes);
}

std::vector<std::uint8_t> Coder::decodeBytes()
{
    std::int32_t length = 0;
    decodeValuesOfObjCTypes("i", length);
    // Tested before the casts below, which would turn -1 into the largest size_t.
    if (length < 0)
        throw ArchiveError("negative byte count " + std::to_string(length));
    std::string types = objCArrayTypes(static_cast<std::size_t>(length), "c");
    std::vector<std::uint8_t> bytes;
    beginDecodeGroup(types);
    // The count comes from the archive, so both checks stand before the resize: a coder with
    // limits can then refuse a huge length before memory is taken for it. A length of 0 still
    // opens and closes its group, which keeps the stream in step.
    checkElementCount(static_cast<std::size_t>(length), "c");
    chargeDecodedMemory(static_cast<std::size_t>(length), 1, "bytes");
    bytes.resize(static_cast<std::size_t>(length));
    getByteRun(bytes);
    endDecodeGroup();
    return bytes;
}

void Coder::encodeGroup(const ValueGroup& group)
{
    beginEncodeGroup(group.types);
    std::string_view rest = group.types;
    // One encoding is taken off the front of rest for each value: with types "i@" the first value
    // goes out as i and the second as @, leaving rest empty. With only one value "@" would be left
    // and checkNoTypesLeft would throw, after the first value has already been put.
    for (const ArchiveValue& value : group.values)
        encodeGeneric(takeObjCTypeEncoding(rest), value);
    checkNoTypesLeft(rest);
    endEncodeGroup();
}

ValueGroup Coder::decodeGroup()
{
    ValueGroup group;
    // The reference is used until the last value is read, and reading an object may open further
    // groups in between. A coder must therefore keep this group's parsed types in place until its
    // endDecodeGroup.
    const AnyGroupTypes& types = beginDecodeAnyGroup();
    chargeDecodedMemory(types.types.size(), 1, "bytes of type strings");
    group.types = types.types;
    // Counts only the outermost values, one for each node; decodeGeneric charges for the contents
    // of arrays and structures when it reaches them.
    chargeDecodedMemory(types.nodes.size(), sizeof(ArchiveValue), "group values");
    group.values.reserve(types.nodes.size());
    for (const ObjCTypeNode& type : types.nodes)
        group.values.push_back(decodeGeneric(type));
    endDecodeGroup();
    return group;
}

void Coder::getScalars(std::string_view types, ScalarValue* values)
{
    // Every character of types is one scalar and has one place in values, so structures and arrays
    // cannot be read this way. Codes f and d fill real, any other code fills integer, and the
    // other member is not set.
    for (std::size_t i = 0; i < types.size(); ++i) {
        const char code = types[i];
        if (code == 'f' || code == 'd')
            values[i].real = getReal(code);
        else
            values[i].integer = getInteger(code);
    }
}

void Coder::putScalars(std::string_view types, const ScalarValue* values)
{
    for (std::size_t i = 0; i < types.size(); ++i) {
        const char code = types[i];
        if (code == 'f' || code == 'd')
            putReal(code, values[i].real);
        else
            putInteger(code, values[i].integer);
    }
}

void Coder::putScalarGroups(std::span<const std::string_view> stableTypes, const ScalarValue* values)
{
    for (const std::string_view types : stableTypes) {
        beginEncodeStableGroup(types);
        putScalars(types, values);
        endEncodeGroup();
        // The values of all groups lie in one flat run. For the types "ii" and "f" the first group
        // takes values 0 and 1, and the second starts at value 2.
        values += types.size();
    }
}

Coder::KeyedScalars::KeyedScalars()
{
    static std::atomic<std::uint64_t> made {0};
    // Each run constructed gets a number no earlier one had. Relaxed order is enough because only
    // the uniqueness of the number matters, not its order against other memory.
    serial = made.fetch_add(1, std::memory_order_relaxed);
}

Coder::ScalarValue Coder::getScalarForStableKey(KeyedScalars::Kind kind, std::string_view key)
{
    ScalarValue value {};
    switch (kind) {
    case KeyedScalars::Kind::Bool:
        // A Bool travels in the integer member as 0 or 1; putKeyedScalars turns it back by testing
        // for nonzero.
        value.integer = decodeBoolForKey(key) ? 1 : 0;
        break;
    case KeyedScalars::Kind::Int:
        value.integer = decodeIntForKey(key);
        break;
    case KeyedScalars::Kind::Float:
        value.real = decodeFloatForKey(key);
        break;
    case KeyedScalars::Kind::Double:
        value.real = decodeDoubleForKey(key);
        break;
    }
    return value;
}

void Coder::putKeyedScalars(const KeyedScalars& run, const ScalarValue* values)
{
    // Place i of keys, kinds and values describes one scalar, so the three must be equally long
    // and in the same order. Int and Float are narrowed to 32 bits on the way out.
    for (std::size_t i = 0; i < run.keys.size(); ++i) {
        switch (run.kinds[i]) {
        case KeyedScalars::Kind::Bool:
            encodeBoolForKey(values[i].integer != 0, run.keys[i]);
            break;
        case KeyedScalars::Kind::Int:
            encodeIntForKey(static_cast<std::int32_t>(values[i].integer), run.keys[i]);
            break;
        case KeyedScalars::Kind::Float:
            encodeFloatForKey(static_cast<float>(values[i].real), run.keys[i]);
            break;
        case KeyedScalars::Kind::Double:
            encodeDoubleForKey(values[i].real, run.keys[i]);
            break;
        }
    }
}

void Coder::putByteRun(std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t byte : bytes)
        putInteger('C', byte);
}

void Coder::getByteRun(std::span<std::uint8_t> bytes)
{
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(getInteger('C'));
}

// No limit is set here. The decoding methods call these two before they allocate, so a coder that
// sets limits does it by throwing from them.
void Coder::checkElementCount(std::size_t, std::string_view) {}

void Coder::chargeDecodedMemory(std::size_t, std::size_t, std::string_view) {}

void Coder::valueMismatch(std::string_view encoding, std::string_view cppType) const
{
    throw ArchiveError("type encoding " + quotedText(encoding) + " does not fit a " + std::string(cppType));
}

void Coder::checkIntegerCode(std::string_view encoding, std::size_t width, bool isSigned) const
{
    char code = objCScalarCode(encoding);
    std::size_t codeWidth = objCIntegerWidth(code);
    // Width and sign must both match, except that a single byte fits c as well as C. A 4-byte
    // signed integer fits i but not I. A code that is no integer has width 0 and so never fits.
    bool fits = codeWidth == width && (width == 1 || isObjCSignedCode(code) == isSigned);
    if (!fits)
        valueMismatch(encoding, std::to_string(width) + "-byte " + (isSigned ? "signed" : "unsigned") + " integer");
}

char Coder::expectCode(std::string_view encoding, std::string_view allowed, std::string_view cppType) const
{
    char code = objCScalarCode(encoding);
    // A zero code stands for no scalar at all and is refused whatever allowed holds.
    if (code == '\0' || allowed.find(code) == std::string_view::npos)
        valueMismatch(encoding, cppType);
    return code;
}

void Coder::checkNoTypesLeft(std::string_view rest)
{
    if (!rest.empty())
        throw ArchiveError("type string has more types than values (" + quotedText(rest) + " left)");
}

void Coder::encodeGeneric(std::string_view encoding, const ArchiveValue& value)
{
    using Kind = ArchiveValue::Kind;
    // The encoding picks the branch, not the kind of the value: an integer code puts value.integer
    // whatever the kind is. The kind is looked at only where it changes what is put.
    char code = objCScalarCode(encoding);
    if (objCIntegerWidth(code) != 0) {
        putInteger(code, value.integer);
    } else if (code == 'f' || code == 'd') {
        // An integer value is accepted under a real code, so 3 goes out as 3.0.
        putReal(code, value.kind == Kind::Integer ? static_cast<double>(value.integer) : value.real);
    } else if (code == '+' || code == '*' || code == '%' || code == ':') {
        // A null pointer means no string, which is kept apart from an empty one; decodeGeneric
        // gets the same difference back from getString.
        putString(code, value.kind == Kind::Nil ? nullptr : &value.text);
    } else if (code == '@') {
        putObject(value.object, false);
    } else if (code == '#') {
        putClass(value.classDescription);
    } else if (code == '!') {
        // Takes no bytes.
    } else if (encoding.front() == '[') {
        ObjCArrayType array = objCArrayType(encoding);
        char elementCode = objCScalarCode(array.element);
        // Byte arrays come in two shapes: one run of raw bytes in text, put in one call, or a list
        // of integer values, which falls through to the element loop. In both the length is
        // compared with the count before anything is put, so "[4C]" with three bytes throws first.
        if ((elementCode == 'c' || elementCode == 'C') && value.kind == Kind::Bytes) {
            if (value.text.size() != array.count)
                valueMismatch(encoding, "byte run of " + std::to_string(value.text.size()) + " bytes");
            putByteRun(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(value.text.data()),
                                                     value.text.size()));
            return;
        }
        if (value.items.size() != array.count)
            valueMismatch(encoding, "list of " + std::to_string(value.items.size()) + " values");
        for (const ArchiveValue& item : value.items)
            encodeGeneric(array.element, item);
    } else if (encoding.front() == '{') {
        // Members are matched like the values of a group. For the rectangle type they are
        // "{_NSPoint=ff}{_NSSize=ff}", so the value must be a list of two lists, each with two
        // numbers.
        std::string_view members = objCStructMembers(encoding);
        for (const ArchiveValue& item : value.items)
            encodeGeneric(takeObjCTypeEncoding(members), item);
        checkNoTypesLeft(members);
    } else {
        throw ArchiveError("type encoding " + quotedText(encoding) + " cannot be archived");
    }
}

// Mirrors encodeGeneric but walks the parsed type instead of a string, and returns exactly one
// value for each node. That keeps values and types in step, so a group that was read can be handed
// to encodeGroup.
ArchiveValue Coder::decodeGeneric(const ObjCTypeNode& type)
{
    using Kind = ArchiveValue::Kind;
    char code = type.code;
    if (objCIntegerWidth(code) != 0)
        return ArchiveValue::makeInteger(getInteger(code));
    if (code == 'f' || code == 'd')
        return ArchiveValue::makeReal(getReal(code));
    if (code == '+' || code == '*' || code == '%' || code == ':') {
        std::optional<std::string> text = getString(code);
        if (!text)
            return ArchiveValue();
        // The codes % and : both become Symbol. Which of the two it was is not lost, because the
        // group's type string still holds it and encodeGeneric takes the code from there.
        return ArchiveValue::makeText(code == '+' ? Kind::Bytes : code == '*' ? Kind::CString : Kind::Symbol,
                                      std::move(*text));
    }
    if (code == '@')
        return ArchiveValue::makeObject(getObject());
    if (code == '#') {
        ArchiveValue value;
        value.classDescription = getClass();
        value.kind = value.classDescription ? Kind::Class : Kind::Nil;
        return value;
    }
    if (code == '!') {
        ArchiveValue value;
        // Nothing is read, yet a value is returned to hold the place. Without it "i!f" would give
        // two values for three types, and the float would be matched with the ! when written
        // again.
        value.kind = Kind::Skipped;
        return value;
    }
    if (code == '[') {
        const ObjCTypeNode& element = type.members.front();
        // Comes before either branch allocates, since the count is part of the archive's type
        // string.
        checkElementCount(type.count, element.encoding);
        if (element.code == 'c' || element.code == 'C') {
            chargeDecodedMemory(type.count, 1, "bytes");
            std::string bytes(type.count, '\0');
            getByteRun(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
            return ArchiveValue::makeText(Kind::Bytes, std::move(bytes));
        }
        // Values that take no bytes ('!', empty structs) pass the count check above;
        // what they cost in memory does not.
        chargeDecodedMemory(type.count, sizeof(ArchiveValue), "array values");
        std::vector<ArchiveValue> items;
        items.reserve(type.count);
        for (std::size_t i = 0; i < type.count; ++i)
            items.push_back(decodeGeneric(element));
        return ArchiveValue::makeList(std::move(items));
    }
    if (code == '{') {
        // Like the array branch, this charges for its direct members only; a nested structure
        // charges again for its own when the recursion reaches it.
        chargeDecodedMemory(type.members.size(), sizeof(ArchiveValue), "struct members");
        std::vector<ArchiveValue> items;
        items.reserve(type.members.size());
        for (const ObjCTypeNode& member : type.members)
            items.push_back(decodeGeneric(member));
        return ArchiveValue::makeList(std::move(items));
    }
    throw ArchiveError("type encoding " + quotedText(type.encoding) + " cannot be archived");
}

} // namespace tessarel

// The defaults below answer the calls that do not belong to a coder's direction
// or form; each coder overrides the ones it serves.

namespace tessarel {

namespace {

// Marked noreturn so that the defaults below that answer a value can consist of this call alone,
// with no return statement.
[[noreturn]] void notKeyed()
{
    throw ArchiveError("keyed values are not available in a typed stream");
}

[[noreturn]] void wrongDirection()
{
    throw ArchiveError("this coder cannot be used in that direction");
}

} // namespace

bool Coder::atEndOfObject() { wrongDirection(); }
void Coder::encodeIntForKey(std::int32_t, std::string_view) { notKeyed(); }
void Coder::encodeInt64ForKey(std::int64_t, std::string_view) { notKeyed(); }
void Coder::encodeFloatForKey(float, std::string_view) { notKeyed(); }
void Coder::encodeDoubleForKey(double, std::string_view) { notKeyed(); }
void Coder::encodeBoolForKey(bool, std::string_view) { notKeyed(); }
void Coder::encodeObjectForKey(const ArchivablePtr&, std::string_view) { notKeyed(); }
void Coder::encodeConditionalObjectForKey(const ArchivablePtr&, std::string_view) { notKeyed(); }
void Coder::encodeBytesForKey(std::span<const std::uint8_t>, std::string_view) { notKeyed(); }
bool Coder::containsValueForKey(std::string_view) const { notKeyed(); }
std::int32_t Coder::decodeIntForKey(std::string_view) { notKeyed(); }
std::int64_t Coder::decodeInt64ForKey(std::string_view) { notKeyed(); }
float Coder::decodeFloatForKey(std::string_view) { notKeyed(); }
double Coder::decodeDoubleForKey(std::string_view) { notKeyed(); }
bool Coder::decodeBoolForKey(std::string_view) { notKeyed(); }
ArchivablePtr Coder::decodeObjectForKey(std::string_view) { notKeyed(); }
std::vector<std::uint8_t> Coder::decodeBytesForKey(std::string_view) { notKeyed(); }
void Coder::encodeValueForKey(const ArchiveValue&, std::string_view) { notKeyed(); }

void Coder::encodeObjectsForKey(const ObjectListView& objects, std::string_view key)
{
    // Builds the whole list as one ArchiveValue, in order, and passes it on, so a coder that
    // supplies encodeValueForKey can write object lists without more work. Where that is not
    // supplied either, the call ends in notKeyed.
    std::vector<ArchiveValue> references;
    references.reserve(objects.count);
    for (std::size_t i = 0; i < objects.count; ++i)
        references.push_back(ArchiveValue::makeObject(objects[i]));
    encodeValueForKey(ArchiveValue::makeList(std::move(references)), key);
}

ArchiveValue Coder::decodeValueForKey(std::string_view) { notKeyed(); }
std::vector<std::string> Coder::allKeys() const { notKeyed(); }

// The composite methods above do not test the direction themselves; they rely on these defaults to
// throw when, for example, decodePoint is called on a coder that only writes.
void Coder::beginEncodeGroup(std::string_view) { wrongDirection(); }
void Coder::endEncodeGroup() { wrongDirection(); }
void Coder::putInteger(char, std::int64_t) { wrongDirection(); }
void Coder::putReal(char, double) { wrongDirection(); }
void Coder::putString(char, const std::string*) { wrongDirection(); }
void Coder::putObject(const ArchivablePtr&, bool) { wrongDirection(); }
void Coder::putClass(const ClassDescriptionPtr&) { wrongDirection(); }
void Coder::beginDecodeGroup(std::string_view) { wrongDirection(); }
const Coder::AnyGroupTypes& Coder::beginDecodeAnyGroup() { wrongDirection(); }
void Coder::endDecodeGroup() { wrongDirection(); }
std::int64_t Coder::getInteger(char) { wrongDirection(); }
double Coder::getReal(char) { wrongDirection(); }
std::optional<std::string> Coder::getString(char) { wrongDirection(); }
ArchivablePtr Coder::getObject() { wrongDirection(); }
ClassDescriptionPtr Coder::getClass() { wrongDirection(); }

} // namespace tessarel
