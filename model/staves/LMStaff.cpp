#include "model/staves/LMStaff.h"

#include <algorithm>
#include <cstring>

#include "model/core/ArchiveContext.h"
#include "model/core/ArchivedLists.h"
#include "model/staves/StaffSwitch.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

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
    archiveFields().copy(*this, *staff);
    staff->m_system = m_system;
}

void LMStaff::registerClass(ClassRegistry& registry)
{
    StaffSwitch::registerClass(registry);
    registry.registerClass<LMStaff>("LMStaff", 0, "LMImage");
    registry.setFieldLayout("LMStaff", [] { return archiveFields().layout(); });
}

namespace {

std::span<const uint8_t> bytesOf(const std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string nameOf(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// The fixed-size labels are only read (the label strings took their place) and
// never copied.
const FieldTable<LMStaff>& LMStaff::archiveFields()
{
    using F = FieldsOf<LMStaff>;
    using S = LMStaff;
    const auto labelField = [](std::string_view key, void (*encodeTyped)(S&, Coder&), void (*decodeTyped)(S&, Coder&),
                                void (*encodeKeyed)(S&, Coder&), void (*decodeKeyed)(S&, Coder&)) {
        return F::custom(1, key, encodeTyped, decodeTyped, encodeKeyed, decodeKeyed).typedAs("[20c]", {key});
    };
    static const FieldTable<LMStaff> table {"staff",
        {
            F::integer<&S::m_staffNum>(0, "staffNum"),
            F::integer<&S::m_gStaffNum>(0, "gStaffNum"),
            F::integer<&S::m_clefType>(0, "clefType"),
            labelField(
                "mainLabel", [](S& staff, Coder& coder) { coder.encodeValueOfObjCType("[20c]", staff.m_mainLabel); },
                [](S& staff, Coder& coder) { coder.decodeValueOfObjCType("[20c]", staff.m_mainLabel); },
                [](S& staff, Coder& coder) {
                    coder.encodeBytesForKey(bytesOf({staff.m_mainLabel.data(), staff.m_mainLabel.size()}), "mainLabel");
                },
                [](S& staff, Coder& coder) { staff.m_mainLabel = labelFromBytes(coder.decodeBytesForKey("mainLabel")); }),
            labelField(
                "secondLabel", [](S& staff, Coder& coder) { coder.encodeValueOfObjCType("[20c]", staff.m_secondLabel); },
                [](S& staff, Coder& coder) { coder.decodeValueOfObjCType("[20c]", staff.m_secondLabel); },
                [](S& staff, Coder& coder) {
                    coder.encodeBytesForKey(
                        bytesOf({staff.m_secondLabel.data(), staff.m_secondLabel.size()}), "secondLabel");
                },
                [](S& staff, Coder& coder) {
                    staff.m_secondLabel = labelFromBytes(coder.decodeBytesForKey("secondLabel"));
                }),
            // Each font is a name and a size; without a name there is no font, and an
            // unusable size takes the default (the keyed form also caps it).
            F::custom(
                 1, "fonts",
                 [](S& staff, Coder& coder) {
                     const auto mainName = staff.m_mainFont ? std::optional<std::string>(staff.m_mainFont->name) : std::nullopt;
                     const auto secondName =
                         staff.m_secondFont ? std::optional<std::string>(staff.m_secondFont->name) : std::nullopt;
                     const float mainSize = staff.m_mainFont ? staff.m_mainFont->size : defaultLabelFontSize;
                     const float secondSize = staff.m_secondFont ? staff.m_secondFont->size : defaultLabelFontSize;
                     coder.encodeValuesOfObjCTypes("**ff", mainName, secondName, mainSize, secondSize);
                 },
                 [](S& staff, Coder& coder) {
                     std::optional<std::string> mainName;
                     std::optional<std::string> secondName;
                     float mainSize = 0.0f;
                     float secondSize = 0.0f;
                     coder.decodeValuesOfObjCTypes("**ff", mainName, secondName, mainSize, secondSize);
                     staff.m_mainFont = fontFrom(mainName, mainSize, false);
                     staff.m_secondFont = fontFrom(secondName, secondSize, false);
                 },
                 [](S& staff, Coder& coder) {
                     coder.encodeBytesForKey(bytesOf(staff.m_mainFont ? staff.m_mainFont->name : std::string()), "fName1");
                     coder.encodeBytesForKey(
                         bytesOf(staff.m_secondFont ? staff.m_secondFont->name : std::string()), "fName2");
                     coder.encodeFloatForKey(staff.m_mainFont ? staff.m_mainFont->size : defaultLabelFontSize, "pSize1");
                     coder.encodeFloatForKey(
                         staff.m_secondFont ? staff.m_secondFont->size : defaultLabelFontSize, "pSize2");
                 },
                 [](S& staff, Coder& coder) {
                     staff.m_mainFont =
                         fontFrom(nameOf(coder.decodeBytesForKey("fName1")), coder.decodeFloatForKey("pSize1"), true);
                     staff.m_secondFont =
                         fontFrom(nameOf(coder.decodeBytesForKey("fName2")), coder.decodeFloatForKey("pSize2"), true);
                 },
                 [](const S& from, S& to) {
                     to.m_mainFont = from.m_mainFont;
                     to.m_secondFont = from.m_secondFont;
                 })
                .typedAs("**ff", {"fName1", "fName2", "pSize1", "pSize2"}),
            F::objectVia(
                 2, "switchList", [](const S& staff) { return switchListObject(staff.m_switchList); },
                 [](S& staff, const ArchivablePtr& object) { staff.m_switchList = switchListFrom(object); })
                .copiedBy([](const S& from, S& to) { to.copySwitchList(from.m_switchList); }),
            // Older files kept the labels only in their fixed-size form.
            F::objectVia(
                 3, "mainString",
                 [](const S& staff) -> ArchivablePtr { return std::make_shared<ArchivedString>(staff.m_mainString); },
                 [](S& staff, const ArchivablePtr& object) { staff.m_mainString = ArchivedString::textOf(object); })
                .copiedBy([](const S& from, S& to) { to.m_mainString = from.m_mainString; })
                .orElse([](S& staff) { staff.m_mainString = labelText(staff.m_mainLabel); }),
            F::objectVia(
                 3, "secondString",
                 [](const S& staff) -> ArchivablePtr { return std::make_shared<ArchivedString>(staff.m_secondString); },
                 [](S& staff, const ArchivablePtr& object) { staff.m_secondString = ArchivedString::textOf(object); })
                .copiedBy([](const S& from, S& to) { to.m_secondString = from.m_secondString; })
                .orElse([](S& staff) { staff.m_secondString = labelText(staff.m_secondLabel); }),
        },
        {0, 0, firstVersionOf(ArchiveGroup::SwitchList), firstVersionOf(ArchiveGroup::LabelStrings)}};
    return table;
}

void LMStaff::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMStaff::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    m_system = nullptr;
}

}  // namespace tessarel
