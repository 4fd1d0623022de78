#include "model/pages/LayoutButton.h"

#include <array>
#include <string>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

namespace {

struct KindName {
    LayoutButton::Kind kind;
    std::string_view name;
};

constexpr std::array<KindName, 14> kindNames {{
    {LayoutButton::Kind::Spine, "SpineButton"},
    {LayoutButton::Kind::Barline, "BarlineButton"},
    {LayoutButton::Kind::PageV, "PageButtonV"},
    {LayoutButton::Kind::PageH, "PageButtonH"},
    {LayoutButton::Kind::SystemV, "SystemButtonV"},
    {LayoutButton::Kind::SystemH, "SystemButtonH"},
    {LayoutButton::Kind::SysLabel, "SysLabelButton"},
    {LayoutButton::Kind::SystemShift, "SystemShiftButton"},
    {LayoutButton::Kind::FormatSystem, "FormatSystemButton"},
    {LayoutButton::Kind::Lock, "LockButton"},
    {LayoutButton::Kind::Staff, "StaffButton"},
    {LayoutButton::Kind::Lyric, "LyricButton"},
    {LayoutButton::Kind::Mute, "MuteButton"},
    {LayoutButton::Kind::Solo, "SoloButton"},
}};

}  // namespace

LayoutButton::LayoutButton(Kind kind, float x, float y, float width, float height, int32_t tag)
    : m_kind(kind), m_x(x), m_y(y), m_width(width), m_height(height), m_tag(tag)
{
}

bool LayoutButton::contains(float x, float y) const
{
    return x >= m_x && x < m_x + m_width && y >= m_y && y < m_y + m_height;
}

std::string_view LayoutButton::archiveClassName() const
{
    for (const auto& entry : kindNames) {
        if (entry.kind == m_kind) {
            return entry.name;
        }
    }
    return kindNames.front().name;
}

void LayoutButton::registerClass(ClassRegistry& registry)
{
    for (const auto& entry : kindNames) {
        const Kind kind = entry.kind;
        registry.registerClass(std::string(entry.name), 0, "NSObject",
            [kind] { return std::make_shared<LayoutButton>(kind); });
        registry.setFieldLayout(entry.name, archiveFields().layout());
    }
}

// The kind is the archived class name, not a field.
const FieldTable<LayoutButton>& LayoutButton::archiveFields()
{
    using F = CompoundFieldsOf<LayoutButton>;
    using B = LayoutButton;
    static const FieldTable<LayoutButton> table {"layout button",
        {
            F::rectOf<"frame", &B::m_x, &B::m_y, &B::m_width, &B::m_height>(0),
            F::integer<&B::m_tag>(0, "tag"),
            F::flag<&B::m_on>(0, "state"),
        }};
    return table;
}

void LayoutButton::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void LayoutButton::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
    m_inView = false;
}

}  // namespace tessarel
