#include "model/signs/LMArticulation.h"

#include <algorithm>
#include <array>

#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

struct ArticTableColumn {
    int32_t durationPercent;
    int32_t velocityIncrease;
};

// The built-in articulation tables, one column per articulation.
constexpr std::array<ArticTableColumn, 14> articTable {{
    {75, 30},   // 120 accent
    {50, 0},    // 121 staccato
    {100, 0},   // 122 tenuto
    {75, 35},   // 123 marcato
    {75, 35},   // 124 staccatissimo
    {110, 0},   // 180 laissez vibrer
    {110, 30},  // 181 accent, l.v.
    {75, 0},    // 125 tenuto-staccato
    {75, 30},   // 126 accent-staccato
    {100, 30},  // 127 accent-tenuto
    {85, 0},    // 128 stopped
    {85, 0},    // 129 open
    {110, 0},   // 182 tenuto, l.v.
    {110, 35},  // 183 marcato, l.v.
}};

// A mark whose staff position n lands on one of the five lines is moved off it.
bool onStaffLine(int32_t n)
{
    return n % 2 == 0 && n >= 0 && n <= 8;
}

}  // namespace

std::shared_ptr<LMArticulation> LMArticulation::create(int32_t routineCode)
{
    auto sign = std::make_shared<LMArticulation>();
    sign->setRoutineCode(routineCode);
    return sign;
}

void LMArticulation::setNoteAssoc(LMNote* note)
{
    m_noteAssoc = note;
    if (note != nullptr)
        setArticEffect(*note);
}

void LMArticulation::setArticEffect(LMNote& note) const
{
    note.setRelDuration(relDurForArtic(routineCode()));
    // A velocity recorded or typed for the note stands unless the mark itself
    // accents: only those start again from the entry velocity, which playback raises.
    if (velocityIncrease(routineCode()) != 0)
        note.setNoteVelocity(note.preferences().currentVel());
}

bool LMArticulation::isAbove() const
{
    if (m_relativePos == below)
        return false;
    if (m_relativePos == headSide)
        return m_noteAssoc == nullptr || m_noteAssoc->direction() != 1;
    return true;
}

bool LMArticulation::slurInside() const
{
    const int32_t code = routineCode();
    return code != 121 && code != 122 && code != 125;
}

float LMArticulation::calcY1() const
{
    const LMNote* note = m_noteAssoc;
    if (note == nullptr)
        return LMImage::y1();
    const LMStaff* staff = note->staffAssoc();
    const float space = staff != nullptr ? staff->staffSpace() : note->pointSize() / 8.0f;
    const int32_t t = note->steps();
    const int32_t k = m_stepsFrom;
    const float head = note->y1();
    const int32_t direction = note->direction();
    const auto aboveHead = [&]() {
        float y = head + static_cast<float>(k) * space;
        if (onStaffLine(t + k))
            y += space;
        return y;
    };
    const auto belowHead = [&]() {
        float y = head - static_cast<float>(k) * space;
        if (onStaffLine(t - k))
            y -= space;
        return y;
    };
    switch (m_relativePos) {
    case above:
        return direction == 1 ? note->y2() + 2.0f * space : aboveHead();
    case below:
        return direction == -1 ? note->y2() - 2.0f * space : belowHead();
    case headSide:
        return direction == 1 ? belowHead() : aboveHead();
    default:
        return head + static_cast<float>(k) * space;
    }
}

LMArticulation::Place LMArticulation::glyphPlace(bool combined) const
{
    const int32_t code = routineCode();
    if (m_noteAssoc == nullptr)
        return {x1(), LMImage::y1()};
    const float ps = m_noteAssoc->pointSize();
    const float x = m_noteAssoc->x1();
    const float y = calcY1();
    const bool up = isAbove();
    // The music fonts draw these glyphs upward from their baseline, so below
    // the note each hangs by its own height to keep off the staff line and the
    // head.
    switch (code) {
    case 120:
    case 181: return {x - 0.16f * ps, up ? y - 0.125f * ps : y - 0.245f * ps};
    case 121: return {x - 0.04f * ps, y};
    case 122:
    case 182: return {x - 0.13f * ps, up ? y + 0.01f * ps : y - 0.01f * ps};
    case 123:
    case 183: return {x - 0.13f * ps, up ? y - 0.125f * ps : y - 0.03f * ps};
    // The wedge stands about its point; moved off it, its tip clears the line.
    case 124: return {x, up ? y + 0.1f * ps : y - 0.1f * ps};
    case 128: return {x - 0.13f * ps, up ? y : y - 0.27f * ps};
    case 129: return {x - 0.1f * ps, up ? y + 0.01f * ps : y - 0.27f * ps};
    case 180: return {x - 0.16f * ps, y - 0.125f * ps};
    case 125:
    case 126:
    case 127:
        if (combined) {
            const float lowered = (code != 125 && !up) ? 0.1f * pointSize() : 0.0f;
            return {x - 0.16f * ps, y - 0.125f * ps - lowered};
        }
        if (code == 125)
            return {x - 0.04f * ps, up ? y - 0.05f * ps : y + 0.04f * ps};
        if (code == 126)
            return {x - 0.04f * ps, y};
        return {x - 0.13f * ps, y + 0.01f * ps};
    default: return {x1(), LMImage::y1()};
    }
}

LMArticulation::Place LMArticulation::keptPlace(bool combined) const
{
    // A laissez-vibrer tie under a mark keeps the arc's place, left of the
    // head at the mark's height.
    const int32_t code = routineCode();
    if (m_noteAssoc != nullptr && code >= 181 && code <= 183)
        return {m_noteAssoc->x1() - 0.16f * m_noteAssoc->pointSize(), calcY1()};
    return glyphPlace(combined);
}

int32_t LMArticulation::tableColumn(int32_t routineCode)
{
    if (routineCode >= 120 && routineCode <= 124)
        return routineCode - 120;
    if (routineCode >= 125 && routineCode <= 129)
        return routineCode - 118;
    switch (routineCode) {
    case 180: return 5;
    case 181: return 6;
    case 182: return 12;
    case 183: return 13;
    default: return -1;
    }
}

float LMArticulation::relDurForArtic(int32_t routineCode)
{
    const int32_t column = tableColumn(routineCode);
    if (column < 0)
        return LMNote::defaultRelDur;
    return static_cast<float>(articTable[static_cast<std::size_t>(column)].durationPercent) * 0.01f;
}

int32_t LMArticulation::velocityIncrease(int32_t routineCode)
{
    const int32_t column = tableColumn(routineCode);
    return column < 0 ? 0 : articTable[static_cast<std::size_t>(column)].velocityIncrease;
}

int32_t LMArticulation::playedVelocity(const LMNote& note, bool accentDownbeat)
{
    const LMNote* owner = note.chord() != nullptr ? note.chord() : &note;
    int32_t velocity = note.velocity();
    if (owner->hasArticulation() && owner->articulation())
        velocity += velocityIncrease(owner->articulation()->routineCode());
    if (accentDownbeat && note.beatPos() == 0.0f)
        velocity += 5;
    return std::min(velocity, LMNote::maxVelocity);
}

void LMArticulation::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMArticulation::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

Rect LMArticulation::getEraseRect() const
{
    const float size = m_noteAssoc != nullptr ? m_noteAssoc->pointSize() : pointSize();
    const bool wide = routineCode() >= 180;
    const auto around = [&](Place place) -> Rect {
        const float y = place.y + xOffset();
        if (wide)
            return {place.x - 0.35f * size, y - 0.7f * size, 2.0f * size, 1.5f * size};
        return {place.x - 0.35f * size, y - 0.5f * size, 0.7f * size, size};
    };
    if (m_noteAssoc == nullptr)
        return around({x1(), LMImage::y1()});
    // The area of the place drawing will give the mark, not of the one the
    // last drawing kept: a mark just attached (or whose note has moved since)
    // is covered where it will be drawn, and the note's measured area is the
    // same whether or not a drawing came between.
    const Rect area = around(keptPlace(false));
    const int32_t code = routineCode();
    if (code < 125 || code > 127)
        return area;
    // The stacked pairs stand otherwise in a font with one glyph for both.
    return area.united(around(keptPlace(true)));
}

Rect LMArticulation::getControlRect1() const
{
    const float half = pointSize() / 5.0f;
    return {x1() - half, LMImage::y1() + xOffset() - half, 2.0f * half, 2.0f * half};
}

void LMArticulation::adjustToNewPoint(const Point& point)
{
    // The mark never leaves its note sideways; only its height is the user's.
    const auto y = static_cast<float>(point.y);
    LMImage::sety1(y);
    LMImage::sety2(y);
    setXOffset(y - calcY1());
}

std::shared_ptr<LMImage> LMArticulation::copyWithZone() const
{
    auto copy = std::make_shared<LMArticulation>();
    copyDataTo(*copy);
    return copy;
}

void LMArticulation::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* sign = dynamic_cast<LMArticulation*>(&target)) {
        archiveFields().copy(*this, *sign);
        sign->m_noteAssoc = m_noteAssoc;
    }
}

void LMArticulation::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMArticulation>("LMArticulation", 0, "LMImage");
    registry.setFieldLayout("LMArticulation", [] { return archiveFields().layout(); });
}

const FieldTable<LMArticulation>& LMArticulation::archiveFields()
{
    using F = FieldsOf<LMArticulation>;
    using A = LMArticulation;
    static const FieldTable<LMArticulation> table {"articulation",
        {
            F::integer<&A::m_stepsFrom>(0, "stepsFrom"),
            F::integer<&A::m_relativePos>(0, "relativePos"),
        }};
    return table;
}

void LMArticulation::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMArticulation::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    m_noteAssoc = nullptr;
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
