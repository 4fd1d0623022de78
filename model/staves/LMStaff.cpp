#include "model/staves/LMStaff.h"

#include <algorithm>
#include <cstring>

#include "model/core/ArchiveContext.h"
#include "model/staves/StaffSwitch.h"
#include "model/core/ArchivedLists.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

namespace {

std::string labelText(const LMStaff::LegacyLabel& label)
{
    const auto end = std::find(label.begin(), label.end(), '\0');
    return std::string(label.begin(), end);
}

LMStaff::LegacyLabel labelFromBytes(const std::vector<uint8_t>& bytes)
{
    LMStaff::LegacyLabel label {};
    std::memcpy(label.data(), bytes.data(), std::min(bytes.size(), label.size()));
    return label;
}

std::optional<LabelFont> fontFrom(const std::optional<std::string>& name, float size, bool keyed)
{
    if (!name || name->empty()) {
        return std::nullopt;
    }
    const bool unusable = !(size > 0.0f) || (keyed && size > 40.0f);
    return LabelFont {*name, unusable ? LMStaff::defaultLabelFontSize : size};
}

ArchivablePtr switchListObject(const std::optional<LMStaff::SwitchList>& switches)
{
    return switches ? mutableArrayOf(*switches) : nullptr;
}

std::optional<LMStaff::SwitchList> switchListFrom(const ArchivablePtr& object)
{
    if (!object) {
        return std::nullopt;
    }
    return listOfArray<StaffSwitch>(object, "staff switch list");
}

std::string stringFrom(const ArchivablePtr& object)
{
    const auto text = std::dynamic_pointer_cast<ArchivedString>(object);
    return text ? text->string() : std::string();
}

}  // namespace

std::shared_ptr<LMImage> LMStaff::copyWithZone() const
{
    auto copy = std::make_shared<LMStaff>();
    copyDataTo(*copy);
    return copy;
}

void LMStaff::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    auto* staff = dynamic_cast<LMStaff*>(&target);
    if (staff == nullptr) {
        return;
    }
    staff->m_mainFont = m_mainFont;
    staff->m_secondFont = m_secondFont;
    staff->m_staffNum = m_staffNum;
    staff->m_gStaffNum = m_gStaffNum;
    staff->m_clefType = m_clefType;
    staff->m_system = m_system;
    staff->copySwitchList(m_switchList);
    staff->m_mainString = m_mainString;
    staff->m_secondString = m_secondString;
}

void LMStaff::registerClass(ClassRegistry& registry)
{
    StaffSwitch::registerClass(registry);
    registry.registerClass<LMStaff>("LMStaff", 0, "LMImage");
}

void LMStaff::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    const auto mainName = m_mainFont ? std::optional<std::string>(m_mainFont->name) : std::nullopt;
    const auto secondName = m_secondFont ? std::optional<std::string>(m_secondFont->name) : std::nullopt;
    const float mainSize = m_mainFont ? m_mainFont->size : defaultLabelFontSize;
    const float secondSize = m_secondFont ? m_secondFont->size : defaultLabelFontSize;
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_staffNum, "staffNum");
        coder.encodeIntForKey(m_gStaffNum, "gStaffNum");
        coder.encodeIntForKey(m_clefType, "clefType");
        auto bytesOf = [](const auto& text) {
            return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        };
        coder.encodeBytesForKey(bytesOf(m_mainLabel), "mainLabel");
        coder.encodeBytesForKey(bytesOf(m_secondLabel), "secondLabel");
        coder.encodeBytesForKey(bytesOf(mainName.value_or(std::string())), "fName1");
        coder.encodeBytesForKey(bytesOf(secondName.value_or(std::string())), "fName2");
        coder.encodeFloatForKey(mainSize, "pSize1");
        coder.encodeFloatForKey(secondSize, "pSize2");
        coder.encodeObjectForKey(switchListObject(m_switchList), "switchList");
        coder.encodeObjectForKey(std::make_shared<ArchivedString>(m_mainString), "mainString");
        coder.encodeObjectForKey(std::make_shared<ArchivedString>(m_secondString), "secondString");
        return;
    }
    coder.encodeValuesOfObjCTypes("iii", m_staffNum, m_gStaffNum, m_clefType);
    coder.encodeValueOfObjCType("[20c]", m_mainLabel);
    coder.encodeValueOfObjCType("[20c]", m_secondLabel);
    coder.encodeValuesOfObjCTypes("**ff", mainName, secondName, mainSize, secondSize);
    coder.encodeObject(switchListObject(m_switchList));
    coder.encodeObject(std::make_shared<ArchivedString>(m_mainString));
    coder.encodeObject(std::make_shared<ArchivedString>(m_secondString));
}

void LMStaff::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const bool hasSwitches = context.carries(firstVersionOf(ArchiveGroup::SwitchList));
    const bool hasStrings = context.carries(firstVersionOf(ArchiveGroup::LabelStrings));
    m_switchList.reset();
    if (coder.allowsKeyedCoding()) {
        m_staffNum = coder.decodeIntForKey("staffNum");
        m_gStaffNum = coder.decodeIntForKey("gStaffNum");
        m_clefType = coder.decodeIntForKey("clefType");
        m_mainLabel = labelFromBytes(coder.decodeBytesForKey("mainLabel"));
        m_secondLabel = labelFromBytes(coder.decodeBytesForKey("secondLabel"));
        auto nameOf = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
        m_mainFont = fontFrom(nameOf(coder.decodeBytesForKey("fName1")), coder.decodeFloatForKey("pSize1"), true);
        m_secondFont = fontFrom(nameOf(coder.decodeBytesForKey("fName2")), coder.decodeFloatForKey("pSize2"), true);
        if (hasSwitches) {
            m_switchList = switchListFrom(coder.decodeObjectForKey("switchList"));
        }
        if (hasStrings) {
            m_mainString = stringFrom(coder.decodeObjectForKey("mainString"));
            m_secondString = stringFrom(coder.decodeObjectForKey("secondString"));
        }
    } else {
        coder.decodeValuesOfObjCTypes("iii", m_staffNum, m_gStaffNum, m_clefType);
        coder.decodeValueOfObjCType("[20c]", m_mainLabel);
        coder.decodeValueOfObjCType("[20c]", m_secondLabel);
        std::optional<std::string> mainName;
        std::optional<std::string> secondName;
        float mainSize = 0.0f;
        float secondSize = 0.0f;
        coder.decodeValuesOfObjCTypes("**ff", mainName, secondName, mainSize, secondSize);
        m_mainFont = fontFrom(mainName, mainSize, false);
        m_secondFont = fontFrom(secondName, secondSize, false);
        if (hasSwitches) {
            m_switchList = switchListFrom(coder.decodeObject());
        }
        if (hasStrings) {
            m_mainString = stringFrom(coder.decodeObject());
            m_secondString = stringFrom(coder.decodeObject());
        }
    }
    if (!hasStrings) {
        m_mainString = labelText(m_mainLabel);
        m_secondString = labelText(m_secondLabel);
    }
    m_system = nullptr;
}

}  // namespace tessarel
