#include "model/pages/LayoutButton.h"

#include <array>
#include <string>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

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
    }
}

void LayoutButton::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeFloatForKey(m_x, "frame.x");
        coder.encodeFloatForKey(m_y, "frame.y");
        coder.encodeFloatForKey(m_width, "frame.w");
        coder.encodeFloatForKey(m_height, "frame.h");
        coder.encodeIntForKey(m_tag, "tag");
        coder.encodeBoolForKey(m_on, "state");
        return;
    }
    coder.encodeRect(ArchiveRect {{m_x, m_y}, {m_width, m_height}});
    coder.encodeValuesOfObjCTypes("ic", m_tag, m_on);
}

void LayoutButton::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_x = coder.decodeFloatForKey("frame.x");
        m_y = coder.decodeFloatForKey("frame.y");
        m_width = coder.decodeFloatForKey("frame.w");
        m_height = coder.decodeFloatForKey("frame.h");
        m_tag = coder.decodeIntForKey("tag");
        m_on = coder.decodeBoolForKey("state");
    } else {
        const ArchiveRect frame = coder.decodeRect();
        m_x = frame.origin.x;
        m_y = frame.origin.y;
        m_width = frame.size.width;
        m_height = frame.size.height;
        coder.decodeValuesOfObjCTypes("ic", m_tag, m_on);
    }
    m_inView = false;
}

}  // namespace tessarel
