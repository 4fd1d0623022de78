#include "model/pages/LayoutButton.h"

#include <array>
#include <cstdio>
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

// Indexed by Kind.
constexpr std::array<LayoutButton::Geometry, 14> kindGeometry {{
    {5, 12, 2.5f, 7, 2.5f, 6},           // Spine
    {5, 16, 2.5f, 7, 2.5f, 8},           // Barline
    {16, 11, 8, 5.5f, 8, 5.5f},          // PageV
    {11, 16, 5.5f, 8, 5.5f, 8},          // PageH
    {16, 11, 8, 5.5f, 8, 5.5f},          // SystemV
    {11, 16, 5.5f, 8, 5.5f, 8},          // SystemH
    {11, 16, 5.5f, 8, 5.5f, 8},          // SysLabel
    {18, 7, 9, 3, 9, 3.5f},              // SystemShift
    {26, 11, 13, 5, 13, 5},              // FormatSystem
    {30, 30, 15, 15, 15, 15},            // Lock
    {14, 7, 7, 3.5f, 7, 3.5f},           // Staff
    {14, 7, 7, 3.5f, 7, 3.5f},           // Lyric
    {13, 9, 6.5f, 4.5f, 6.5f, 4.5f},     // Mute
    {13, 9, 6.5f, 4.5f, 6.5f, 4.5f},     // Solo
}};

}  // namespace

const LayoutButton::Geometry& LayoutButton::geometryOf(Kind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    return kindGeometry[index < kindGeometry.size() ? index : 0];
}

std::shared_ptr<LayoutButton> LayoutButton::makeAt(Kind kind, float x, float y, int32_t tag)
{
    const Geometry& geometry = geometryOf(kind);
    return std::make_shared<LayoutButton>(
        kind, x - geometry.xOffset, y - geometry.yOffset, geometry.width, geometry.height, tag);
}

bool LayoutButton::isDragKind() const
{
    switch (m_kind) {
    case Kind::SystemShift:
    case Kind::FormatSystem:
    case Kind::Lock:
    case Kind::Mute:
    case Kind::Solo: return false;
    default: return true;
    }
}

bool LayoutButton::dragsHorizontally() const
{
    switch (m_kind) {
    case Kind::Spine:
    case Kind::Barline:
    case Kind::PageH:
    case Kind::SystemH:
    case Kind::SysLabel: return true;
    default: return false;
    }
}

LayoutButton::LayoutButton(Kind kind, float x, float y, float width, float height, int32_t tag)
    : m_kind(kind), m_x(x), m_y(y), m_width(width), m_height(height), m_tag(tag)
{
}

std::string LayoutButton::staffGapText(float gap)
{
    if (gap == 0.0f) {
        return {};
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(gap));
    return text;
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
        registry.setFieldLayout(entry.name, [] { return archiveFields().layout(); });
    }
}

// The kind is the archived class name, not a field.
const FieldTable<LayoutButton>& LayoutButton::archiveFields()
{
    using F = CompoundFieldsOf<LayoutButton>;
    using B = LayoutButton;
    static const FieldTable<LayoutButton> table {"layout button",
        {
            F::rectOf<"buttonRect", &B::m_x, &B::m_y, &B::m_width, &B::m_height>(0),
        }};
    return table;
}

void LayoutButton::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeFloatForKey(m_x + m_width / 2.0f, "buttonMidX");
        coder.encodeFloatForKey(m_y + m_height / 2.0f, "buttonMidY");
        return;
    }
    archiveFields().encode(*this, coder);
}

void LayoutButton::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        // Only the centre travels: the kind's own rectangle is rebuilt around it,
        // whatever size the button had when written.
        const Geometry& geometry = geometryOf(m_kind);
        const float midX = coder.decodeFloatForKey("buttonMidX");
        const float midY = coder.decodeFloatForKey("buttonMidY");
        m_x = midX - geometry.keyedXOffset;
        m_y = midY - geometry.keyedYOffset;
        m_width = geometry.width;
        m_height = geometry.height;
    } else {
        archiveFields().decode(*this, coder);
    }
    m_tag = 0;
    m_on = false;
    m_selected = false;
    m_inView = false;
    m_page = nullptr;
    m_system = nullptr;
    m_staff = nullptr;
    m_spine = nullptr;
}

}  // namespace tessarel
