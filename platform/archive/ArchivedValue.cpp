/*
 * Boxes numbers, points, sizes and rectangles as a type string with a group of values, and moves
 * them through a Coder in two forms. The typed form is the type string followed by the group. The
 * keyed form here covers only points, sizes and rectangles, as a kind number and a geometry
 * string. Encoding it flattens the nested values into doubles that fill a text template; decoding
 * parses the numbers back and rebuilds the object through the static factories.
 */
#include "platform/archive/ArchivedValue.h"

#include "platform/archive/Coder.h"

#include <charconv>
#include <cstdio>
#include <utility>

namespace tessarel {

namespace {

// NSValue kinds of the keyed form ("NS.special").
constexpr std::int32_t specialPoint = 1;
constexpr std::int32_t specialSize = 2;
constexpr std::int32_t specialRect = 3;

// The types given to values built here. Encoding looks only at the struct name and the count of
// numbers, so it accepts the NSPoint style of names as well.
constexpr std::string_view pointType = "{CGPoint=dd}";
constexpr std::string_view sizeType = "{CGSize=dd}";
constexpr std::string_view rectType = "{CGRect={CGPoint=dd}{CGSize=dd}}";

// Gives "CGPoint" for "{CGPoint=dd}"; for a rectangle the first equals sign ends the outer name. A
// scalar type such as "q" gives an empty name, which matches no keyed geometry.
std::string structName(std::string_view type)
{
    std::size_t equals = type.find('=');
    if (type.empty() || type.front() != '{' || equals == std::string_view::npos)
        return {};
    return std::string(type.substr(1, equals - 1));
}

ArchiveValue pair(double first, double second)
{
    return ArchiveValue::makeList({ArchiveValue::makeReal(first), ArchiveValue::makeReal(second)});
}

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// whatever the locale: 1.0 becomes "1". That text fits in 32 characters for every double.
std::string formatNumber(double value)
{
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The numbers of a geometry string such as "{{1, 2}, {3.5, 4}}".
std::vector<double> parseNumbers(std::string_view text)
{
    // Braces, commas and spaces are skipped without checking the nesting, so "{{1, 2}, {3.5, 4}}"
    // gives 1, 2, 3.5, 4. The caller has to check how many numbers came back.
    std::vector<double> numbers;
    const char* position = text.data();
    const char* end = text.data() + text.size();
    while (position < end) {
        if ((*position >= '0' && *position <= '9') || *position == '-' || *position == '+' || *position == '.') {
            double number = 0;
            auto result = std::from_chars(position, end, number);
            if (result.ec != std::errc())
                throw ArchiveError("malformed geometry string \"" + std::string(text.substr(0, 80)) + "\"");
            numbers.push_back(number);
            // A successful parse consumes at least one character, so the loop moves on.
            position = result.ptr;
        } else {
            ++position;
        }
    }
    return numbers;
}

double realOf(const ArchiveValue& value)
{
    return value.kind == ArchiveValue::Kind::Integer ? static_cast<double>(value.integer) : value.real;
}

// The doubles of a point, size or rect value, flattened.
void flatten(const ArchiveValue& value, std::vector<double>& out)
{
    // A rectangle's list of two pairs comes out as x, y, width, height, the order the keyed
    // template expects.
    if (value.kind == ArchiveValue::Kind::List) {
        for (const ArchiveValue& item : value.items)
            flatten(item, out);
    } else {
        out.push_back(realOf(value));
    }
}

} // namespace

ArchivedValue::ArchivedValue(std::string objCType, ValueGroup value, std::string className)
    : m_className(std::move(className)), m_value(std::move(value))
{
    // Replaces any type the group came with, which is why the factories can pass an empty one. The
    // type has no second copy that could drift from the group's.
    m_value.types = std::move(objCType);
}

std::shared_ptr<ArchivedValue> ArchivedValue::numberWithInt64(std::int64_t value)
{
    return std::make_shared<ArchivedValue>("q", ValueGroup{"", {ArchiveValue::makeInteger(value)}}, "NSNumber");
}

std::shared_ptr<ArchivedValue> ArchivedValue::numberWithInt(std::int32_t value)
{
    return std::make_shared<ArchivedValue>("i", ValueGroup{"", {ArchiveValue::makeInteger(value)}}, "NSNumber");
}

std::shared_ptr<ArchivedValue> ArchivedValue::numberWithDouble(double value)
{
    return std::make_shared<ArchivedValue>("d", ValueGroup{"", {ArchiveValue::makeReal(value)}}, "NSNumber");
}

std::shared_ptr<ArchivedValue> ArchivedValue::numberWithFloat(float value)
{
    return std::make_shared<ArchivedValue>("f", ValueGroup{"", {ArchiveValue::makeReal(value)}}, "NSNumber");
}

std::shared_ptr<ArchivedValue> ArchivedValue::numberWithBool(bool value)
{
    // Stored as a "c" integer of 1 or 0, so nothing in the value tells it apart from a small
    // integer of that type.
    return std::make_shared<ArchivedValue>("c", ValueGroup{"", {ArchiveValue::makeInteger(value ? 1 : 0)}},
                                           "NSNumber");
}

std::shared_ptr<ArchivedValue> ArchivedValue::valueWithPoint(double x, double y)
{
    return std::make_shared<ArchivedValue>(std::string(pointType), ValueGroup{"", {pair(x, y)}}, "NSValue");
}

std::shared_ptr<ArchivedValue> ArchivedValue::valueWithSize(double width, double height)
{
    return std::make_shared<ArchivedValue>(std::string(sizeType), ValueGroup{"", {pair(width, height)}}, "NSValue");
}

std::shared_ptr<ArchivedValue> ArchivedValue::valueWithRect(double x, double y, double width, double height)
{
    // A struct is one value of the group, so the two pairs sit inside a single list that mirrors
    // the nesting of rectType.
    return std::make_shared<ArchivedValue>(
        std::string(rectType), ValueGroup{"", {ArchiveValue::makeList({pair(x, y), pair(width, height)})}}, "NSValue");
}

bool ArchivedValue::isRealNumber() const
{
    return m_value.types == "f" || m_value.types == "d";
}

std::int64_t ArchivedValue::int64Value() const
{
    if (m_value.values.size() != 1)
        return 0;
    const ArchiveValue& value = m_value.values.front();
    // The cast drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. It is defined
    // only while the truncated number fits in 64 bits.
    if (value.kind == ArchiveValue::Kind::Real)
        return static_cast<std::int64_t>(value.real);
    return value.integer;
}

double ArchivedValue::doubleValue() const
{
    if (m_value.values.size() != 1)
        return 0.0;
    return realOf(m_value.values.front());
}

void ArchivedValue::encodeWithCoder(Coder& coder)
{
    if (!coder.allowsKeyedCoding()) {
        coder.encodeValuesOfObjCTypes("*", m_value.types);
        coder.encodeGroup(m_value);
        return;
    }
    // Numbers are stored bare by the keyed archiver; this is the NSValue form.
    std::string name = structName(m_value.types);
    std::vector<double> numbers;
    for (const ArchiveValue& value : m_value.values)
        flatten(value, numbers);
    // Each '#' takes the next number in order: "{#, #}" with 1 and 2.5 gives "{1, 2.5}".
    auto text = [&](std::string_view format) {
        std::string result;
        std::size_t next = 0;
        for (char c : format) {
            if (c == '#')
                result += next < numbers.size() ? formatNumber(numbers[next++]) : "0";
            else
                result += c;
        }
        return ArchiveValue::makeText(ArchiveValue::Kind::Symbol, result);
    };
    // The count is tested with the name so that a struct of the same name but another layout is
    // refused below, not written with numbers lost or made up.
    if ((name == "CGPoint" || name == "_NSPoint" || name == "NSPoint") && numbers.size() == 2) {
        coder.encodeIntForKey(specialPoint, "NS.special");
        coder.encodeValueForKey(text("{#, #}"), "NS.pointval");
    } else if ((name == "CGSize" || name == "_NSSize" || name == "NSSize") && numbers.size() == 2) {
        coder.encodeIntForKey(specialSize, "NS.special");
        coder.encodeValueForKey(text("{#, #}"), "NS.sizeval");
    } else if ((name == "CGRect" || name == "_NSRect" || name == "NSRect") && numbers.size() == 4) {
        coder.encodeIntForKey(specialRect, "NS.special");
        coder.encodeValueForKey(text("{{#, #}, {#, #}}"), "NS.rectval");
    } else {
        // Scalars end here too, since their struct name is empty.
        throw ArchiveError("a value of type \"" + m_value.types + "\" has no keyed form");
    }
}

void ArchivedValue::initWithCoder(Coder& coder)
{
    if (!coder.allowsKeyedCoding()) {
        std::string type;
        coder.decodeValuesOfObjCTypes("*", type);
        m_value = coder.decodeGroup();
        // The type arrives twice, once as the string and once with the group. A mismatch means
        // that the two do not belong together, so decoding stops.
        if (m_value.types != type)
            throw ArchiveError("value of type \"" + type + "\" holds a group of type \"" + m_value.types + "\"");
        return;
    }
    std::int32_t special = coder.decodeIntForKey("NS.special");
    const char* key = special == specialPoint ? "NS.pointval"
                      : special == specialSize ? "NS.sizeval"
                      : special == specialRect ? "NS.rectval"
                                               : nullptr;
    if (!key)
        throw ArchiveError("keyed NSValue of kind " + std::to_string(special) + " is not supported");
    std::vector<double> numbers = parseNumbers(coder.decodeValueForKey(key).text);
    std::size_t expected = special == specialRect ? 4 : 2;
    // The factories below index the list directly, so the exact count has to be settled first.
    if (numbers.size() != expected)
        throw ArchiveError("keyed NSValue holds " + std::to_string(numbers.size()) + " numbers, " +
                           std::to_string(expected) + " expected");
    m_className = "NSValue";
    // Assigning a factory's result replaces the type, values and class name together. The keyed
    // form does not record the struct's name, so a value encoded as _NSPoint comes back as
    // {CGPoint=dd}.
    if (special == specialPoint)
        *this = *valueWithPoint(numbers[0], numbers[1]);
    else if (special == specialSize)
        *this = *valueWithSize(numbers[0], numbers[1]);
    else
        *this = *valueWithRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

} // namespace tessarel
