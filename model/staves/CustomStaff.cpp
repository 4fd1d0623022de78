#include "model/staves/CustomStaff.h"

#include <string>

#include "platform/ColourArchive.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

float linePosition(int index)
{
    return static_cast<float>(index - 5) / 2.0f;
}

void encodeComponents(Coder& coder, const Colour& colour, const std::string& name)
{
    coder.encodeFloatForKey(colour.red(), name + ".r");
    coder.encodeFloatForKey(colour.green(), name + ".g");
    coder.encodeFloatForKey(colour.blue(), name + ".b");
    coder.encodeFloatForKey(colour.alpha(), name + ".a");
}

Colour decodeComponents(Coder& coder, const std::string& name)
{
    return Colour::calibratedRGB(coder.decodeFloatForKey(name + ".r"), coder.decodeFloatForKey(name + ".g"),
        coder.decodeFloatForKey(name + ".b"), coder.decodeFloatForKey(name + ".a"));
}

}  // namespace

void CustomStaff::setLineArrayAt(int32_t index, bool drawn)
{
    if (index < 0 || index >= lineCount) {
        return;
    }
    m_lineArray[static_cast<std::size_t>(index)] = drawn ? 1 : 0;
}

void CustomStaff::setLineArrayFromButtons(std::span<const bool> rowStates)
{
    for (std::size_t row = 0; row < rowStates.size() && row < m_lineArray.size(); ++row) {
        m_lineArray[m_lineArray.size() - 1 - row] = rowStates[row] ? 1 : 0;
    }
}

float CustomStaff::getTopLine() const
{
    for (int index = lineCount - 1; index >= 0; --index) {
        if (m_lineArray[static_cast<std::size_t>(index)] != 0) {
            return linePosition(index);
        }
    }
    return 3.0f;
}

float CustomStaff::getBottomLine() const
{
    for (int index = 0; index < lineCount; ++index) {
        if (m_lineArray[static_cast<std::size_t>(index)] != 0) {
            return linePosition(index);
        }
    }
    return 1.0f;
}

std::shared_ptr<CustomStaff> CustomStaff::copyWithZone() const
{
    auto copy = std::make_shared<CustomStaff>();
    archiveFields().copy(*this, *copy);
    return copy;
}

void CustomStaff::registerClass(ClassRegistry& registry)
{
    registry.registerClass<CustomStaff>("CustomStaff", 0, "NSObject");
    registry.setFieldLayout("CustomStaff", [] { return archiveFields().layout(); });
}

namespace {

// A colour is an object in the typed record and its components under keys; one
// that is missing or not a colour keeps the new staff's colour.
constexpr char lineColorKey[] = "lineColor";
constexpr char backgroundColorKey[] = "backgroundColor";

template <Colour CustomStaff::*Member, const char* Key>
FieldsOf<CustomStaff>::Field colourField()
{
    using S = CustomStaff;
    return FieldsOf<S>::custom(
        0, Key, [](S& staff, Coder& coder) { coder.encodeObject(colourObject(staff.*Member)); },
        [](S& staff, Coder& coder) { staff.*Member = colourOfObject(coder.decodeObject()).value_or(staff.*Member); },
        [](S& staff, Coder& coder) { encodeComponents(coder, staff.*Member, Key); },
        [](S& staff, Coder& coder) { staff.*Member = decodeComponents(coder, Key); },
        [](const S& from, S& to) { to.*Member = from.*Member; })
        .typedAs("@", {Key});
}

}  // namespace

const FieldTable<CustomStaff>& CustomStaff::archiveFields()
{
    using F = FieldsOf<CustomStaff>;
    using S = CustomStaff;
    static const FieldTable<CustomStaff> table {"custom staff",
        {
            F::custom(
                0, "lineArray",
                [](S& staff, Coder& coder) { coder.encodeArrayOfObjCType<uint8_t>("c", staff.m_lineArray); },
                [](S& staff, Coder& coder) { coder.decodeArrayOfObjCType<uint8_t>("c", staff.m_lineArray); },
                [](S& staff, Coder& coder) { coder.encodeBytesForKey(staff.m_lineArray, "lineArray"); },
                [](S& staff, Coder& coder) {
                    const std::vector<uint8_t> lines = coder.decodeBytesForKey("lineArray");
                    staff.m_lineArray.fill(0);
                    for (std::size_t i = 0; i < lines.size() && i < staff.m_lineArray.size(); ++i)
                        staff.m_lineArray[i] = lines[i];
                },
                [](const S& from, S& to) { to.m_lineArray = from.m_lineArray; })
                .typedAs("[19c]", {"lineArray"}),
            colourField<&S::m_lineColor, lineColorKey>(),
            colourField<&S::m_backgroundColor, backgroundColorKey>(),
        }};
    return table;
}

void CustomStaff::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void CustomStaff::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
