/*
 * Writes and reads a colour in keyed and typed-stream form, with the kind deciding the layout.
 * componentTypes gives the type string of the component group, and its length doubles as the
 * expected number of components; componentKey gives the key for the keyed form, where the
 * components are text. A named colour has three objects in place of components. Typed-stream
 * groups beyond the known layout are kept and written back after the known part.
 */
#include "platform/archive/ArchivedColor.h"

#include "platform/archive/ArchivedString.h"
#include "platform/archive/Coder.h"

#include <charconv>
#include <string>

namespace tessarel {

namespace {

// The component group type of each kind with components.
std::string_view componentTypes(std::int8_t kind)
{
    // One letter stands for one component, alpha included: four for RGB, two for white and five
    // for CMYK.
    switch (kind) {
    case ArchivedColor::CalibratedRGB:
    case ArchivedColor::DeviceRGB:
        return "ffff";
    case ArchivedColor::CalibratedWhite:
    case ArchivedColor::DeviceWhite:
        return "ff";
    case ArchivedColor::DeviceCMYK:
        return "fffff";
    // Named and unknown kinds have no component group; callers test for the empty string.
    default:
        return {};
    }
}

// Key of the component text in the keyed form.
const char* componentKey(std::int8_t kind)
{
    switch (kind) {
    case ArchivedColor::CalibratedRGB:
    case ArchivedColor::DeviceRGB:
        return "NSRGB";
    case ArchivedColor::CalibratedWhite:
    case ArchivedColor::DeviceWhite:
        return "NSWhite";
    // CMYK comes here. initWithCoder rules out kinds without a component layout before it asks for
    // a key.
    default:
        return "NSCMYK";
    }
}

} // namespace

// The number of components has to fit the kind; encodeWithCoder throws on a mismatch when it
// writes a typed stream.
ArchivedColor::ArchivedColor(Kind kind, std::vector<float> components)
    : m_kind(kind), m_components(std::move(components))
{
}

std::shared_ptr<ArchivedColor> ArchivedColor::calibratedRGB(float red, float green, float blue, float alpha)
{
    return std::make_shared<ArchivedColor>(CalibratedRGB, std::vector<float>{red, green, blue, alpha});
}

std::shared_ptr<ArchivedColor> ArchivedColor::deviceRGB(float red, float green, float blue, float alpha)
{
    return std::make_shared<ArchivedColor>(DeviceRGB, std::vector<float>{red, green, blue, alpha});
}

std::shared_ptr<ArchivedColor> ArchivedColor::calibratedWhite(float white, float alpha)
{
    return std::make_shared<ArchivedColor>(CalibratedWhite, std::vector<float>{white, alpha});
}

std::shared_ptr<ArchivedColor> ArchivedColor::deviceWhite(float white, float alpha)
{
    return std::make_shared<ArchivedColor>(DeviceWhite, std::vector<float>{white, alpha});
}

std::shared_ptr<ArchivedColor> ArchivedColor::deviceCMYK(float cyan, float magenta, float yellow, float black,
                                                         float alpha)
{
    return std::make_shared<ArchivedColor>(DeviceCMYK, std::vector<float>{cyan, magenta, yellow, black, alpha});
}

std::shared_ptr<ArchivedColor> ArchivedColor::named(ArchivablePtr catalogName, ArchivablePtr colorName,
                                                    ArchivablePtr fallback)
{
    // The empty list replaces the default components, white 0 and alpha 1, which a named colour
    // must not carry.
    auto color = std::make_shared<ArchivedColor>(Named, std::vector<float>{});
    color->m_catalogName = std::move(catalogName);
    color->m_colorName = std::move(colorName);
    color->m_fallback = std::move(fallback);
    return color;
}

bool ArchivedColor::isEqualToColor(const ArchivedColor& other) const
{
    if (m_kind != other.m_kind)
        return false;
    // The floats are compared exactly, without a tolerance, and alpha counts like the others.
    if (m_kind != Named)
        return m_components == other.m_components;
    // A null name, or one that is not an ArchivedString, counts as empty text, so two such names
    // compare equal. The fallback colour takes no part.
    auto text = [](const ArchivablePtr& object) {
        const auto* string = dynamic_cast<const ArchivedString*>(object.get());
        return string ? string->string() : std::string();
    };
    return text(m_catalogName) == text(other.m_catalogName) && text(m_colorName) == text(other.m_colorName);
}

void ArchivedColor::releaseReferences()
{
    m_catalogName.reset();
    m_colorName.reset();
    m_fallback.reset();
    // The kept groups may hold objects among their values, so they are dropped with the other
    // references.
    m_otherGroups.clear();
}

void ArchivedColor::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_kind, "NSColorSpace");
        if (m_kind == Named) {
            coder.encodeObjectForKey(m_catalogName, "NSCatalogName");
            coder.encodeObjectForKey(m_colorName, "NSColorName");
            coder.encodeObjectForKey(m_fallback, "NSColor");
            return;
        }
        std::string text;
        for (float component : m_components) {
            char number[32];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // float, whatever the locale. White 0.5 with alpha 1 becomes "0.5 1".
            auto result = std::to_chars(number, number + sizeof number, component);
            if (!text.empty())
                text += ' ';
            text.append(number, result.ptr);
        }
        coder.encodeBytesForKey(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                              text.size()),
                                componentKey(m_kind));
        return;
    }

    coder.encodeValuesOfObjCTypes("c", m_kind);
    std::string_view types = componentTypes(m_kind);
    if (m_kind == Named) {
        coder.encodeValuesOfObjCTypes("@@@", m_catalogName, m_colorName, m_fallback);
    } else if (!types.empty()) {
        // The group's type string promises one value per letter, so a wrong count must not reach
        // the coder.
        if (m_components.size() != types.size())
            throw ArchiveError("colour of kind " + std::to_string(m_kind) + " has " +
                               std::to_string(m_components.size()) + " components");
        ValueGroup group{std::string(types), {}};
        for (float component : m_components)
            group.values.push_back(ArchiveValue::makeReal(component));
        coder.encodeGroup(group);
    }
    // These follow the known part, where initWithCoder found them.
    for (const ValueGroup& group : m_otherGroups)
        coder.encodeGroup(group);
}

void ArchivedColor::initWithCoder(Coder& coder)
{
    m_components.clear();
    if (coder.allowsKeyedCoding()) {
        m_kind = static_cast<Kind>(coder.decodeIntForKey("NSColorSpace"));
        if (m_kind == Named) {
            m_catalogName = coder.decodeObjectForKey("NSCatalogName");
            m_colorName = coder.decodeObjectForKey("NSColorName");
            m_fallback = coder.decodeObjectForKey("NSColor");
            return;
        }
        // An unknown kind gives neither a key nor a component count, so it cannot be read here.
        // The typed-stream branch can keep such a colour as raw groups.
        if (componentTypes(m_kind).empty())
            throw ArchiveError("keyed colour of colour space " + std::to_string(m_kind) + " is not supported");
        std::vector<std::uint8_t> text = coder.decodeBytesForKey(componentKey(m_kind));
        const char* position = reinterpret_cast<const char*>(text.data());
        const char* end = position + text.size();
        // Stops at the full component count, so text after the last expected number is not looked
        // at.
        while (position < end && m_components.size() < componentTypes(m_kind).size()) {
            // from_chars does not skip leading spaces, so separators are passed over here, as are
            // zero bytes such as a terminator.
            if (*position == ' ' || *position == '\0') {
                ++position;
                continue;
            }
            float component = 0;
            auto result = std::from_chars(position, end, component);
            // A successful from_chars has used at least one character, so the loop moves forward
            // on each turn.
            if (result.ec != std::errc())
                throw ArchiveError("malformed colour components");
            m_components.push_back(component);
            position = result.ptr;
        }
        // The alpha may be left out when it is 1.
        if (m_components.size() + 1 == componentTypes(m_kind).size())
            m_components.push_back(1.0f);
        // For RGB, "1 0 0" has been filled up to four components by now, while "1 0" still has two
        // and is refused.
        if (m_components.size() != componentTypes(m_kind).size())
            throw ArchiveError("colour has " + std::to_string(m_components.size()) + " components");
        return;
    }

    std::int8_t kind = 0;
    coder.decodeValuesOfObjCTypes("c", kind);
    // The enum has std::int8_t as its underlying type, so a kind outside the listed ones keeps its
    // value and is written back unchanged.
    m_kind = static_cast<Kind>(kind);
    std::string_view types = componentTypes(kind);
    if (kind == Named) {
        coder.decodeValuesOfObjCTypes("@@@", m_catalogName, m_colorName, m_fallback);
    } else if (!types.empty()) {
        ValueGroup group = coder.decodeGroup();
        // The group is read whole and its type compared before its values are used, so a different
        // layout is reported rather than misread.
        if (group.types != types)
            throw ArchiveError("colour of kind " + std::to_string(kind) + " holds a group of type \"" + group.types +
                               "\"");
        // A component may arrive as an Integer value. Its number is then in the integer field, and
        // real would still hold its default of 0.
        for (const ArchiveValue& value : group.values)
            m_components.push_back(static_cast<float>(
                value.kind == ArchiveValue::Kind::Integer ? static_cast<double>(value.integer) : value.real));
    }
    // A colour kind of unknown layout: keep what follows rather than fail the file.
    while (!coder.atEndOfObject())
        m_otherGroups.push_back(coder.decodeGroup());
}

} // namespace tessarel
