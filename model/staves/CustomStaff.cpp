#include "model/staves/CustomStaff.h"

#include <string>

#include "platform/ColourArchive.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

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
    copy->m_lineArray = m_lineArray;
    copy->m_lineColor = m_lineColor;
    copy->m_backgroundColor = m_backgroundColor;
    return copy;
}

void CustomStaff::registerClass(ClassRegistry& registry)
{
    registry.registerClass<CustomStaff>("CustomStaff", 0, "NSObject");
}

void CustomStaff::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeBytesForKey(m_lineArray, "lineArray");
        encodeComponents(coder, m_lineColor, "lineColor");
        encodeComponents(coder, m_backgroundColor, "backgroundColor");
        return;
    }
    coder.encodeArrayOfObjCType<uint8_t>("c", m_lineArray);
    coder.encodeObject(colourObject(m_lineColor));
    coder.encodeObject(colourObject(m_backgroundColor));
}

void CustomStaff::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        const std::vector<uint8_t> lines = coder.decodeBytesForKey("lineArray");
        m_lineArray.fill(0);
        for (std::size_t i = 0; i < lines.size() && i < m_lineArray.size(); ++i) {
            m_lineArray[i] = lines[i];
        }
        m_lineColor = decodeComponents(coder, "lineColor");
        m_backgroundColor = decodeComponents(coder, "backgroundColor");
        return;
    }
    coder.decodeArrayOfObjCType<uint8_t>("c", m_lineArray);
    // A colour that is missing or not a colour keeps the new staff's colour.
    m_lineColor = colourOfObject(coder.decodeObject()).value_or(m_lineColor);
    m_backgroundColor = colourOfObject(coder.decodeObject()).value_or(m_backgroundColor);
}

}  // namespace tessarel
