/*
 * Turns the delays in a timed-action text into a duration, and the duration into the end point of
 * its bar. calcFWDDuration sums the delays, notes the characters they came from, then has
 * calculateDuration find the measure, x and height where the bar stops. The erase rectangle is
 * built from those stored results, so it is right only after they are computed. Moves settle x
 * first and derive the beat from it afterwards.
 */
#include "model/text/LMFwdText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMFwdText::LMFwdText()
{
    setRoutineCode(fwdTextCode);
}

std::optional<float> LMFwdText::leadingNumber(std::string_view line)
{
    std::size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
        negative = line[at] == '-';
        ++at;
    }
    // Only digits and a point start a number: no infinities, no hexadecimal.
    if (at >= line.size() || !((line[at] >= '0' && line[at] <= '9') || line[at] == '.'))
        return std::nullopt;
    float value = 0.0f;
    const char* first = line.data() + at;
    const auto [end, error] = std::from_chars(first, line.data() + line.size(), value, std::chars_format::general);
    if (error != std::errc() || end == first || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

// Lines without a leading number add nothing and a negative delay subtracts: "1 a", an empty line,
// "0.5 b" and "stop" sum to 1.5. The last line counts with or without a line break.
float LMFwdText::delaySum() const
{
    const std::string all = string();
    float sum = 0.0f;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        if (const auto delay = leadingNumber(std::string_view(all).substr(start, end - start)))
            sum += *delay;
        start = end + 1;
    }
    return sum;
}

void LMFwdText::noteDurationComputed()
{
    m_lastText = string();
    m_lastLength = static_cast<int32_t>(m_lastText.size());
}

bool LMFwdText::durationIsStale() const
{
    // The negative length makes a new text stale even while it is empty, which comparing the
    // characters alone would miss.
    return m_lastLength < 0 || string() != m_lastText;
}

void LMFwdText::calcFWDDuration()
{
    // calculateDuration reads m_fwdDuration, so the sum has to be stored first.
    m_fwdDuration = delaySum();
    noteDurationComputed();
    calculateDuration();
}

Color LMFwdText::barColour() const
{
    switch (routineCode()) {
    case gFwdTextCode: return {0.2f, 1.0f, 0.2f, 0.75f};
    case lFwdTextCode: return {0.5f, 0.25f, 0.0f, 0.5f};
    default: return {0.5f, 0.5f, 1.0f, 0.75f};
    }
}

Color LMFwdText::frameColour() const
{
    switch (routineCode()) {
    case pFwdTextCode:
    case killFwdTextCode: return {1.0f, 0.0f, 0.0f, 1.0f};
    case gFwdTextCode: return {0.0f, 0.5f, 0.0f, 1.0f};
    case lFwdTextCode: return {0.5f, 0.25f, 0.0f, 0.5f};
    default: return {0.0f, 0.0f, 1.0f, 1.0f};
    }
}

float LMFwdText::minimumFrameWidth() const
{
    const int32_t code = routineCode();
    return code == fwdTextCode || code == killFwdTextCode ? 72.0f : 64.0f;
}

Rect LMFwdText::getControlRect1() const
{
    Rect r = bounds();
    r.height += 12.0;
    r.width = std::max(r.width, 72.0);
    return r;
}

// The area depends on how far the bar runs. A bar on one system widens the text's box, a bar
// ending on another system of the page spans both systems, and a kill text has a box of its own.
// The last step grows the result by a quarter of the point size on each side.
Rect LMFwdText::getEraseRect() const
{
    const double ps = pointSize();
    Rect r = bounds();
    r.width = std::max(r.width, 72.0);
    if (routineCode() == killFwdTextCode) {
        // At 12 points, a text at y 100 and 20 high gets y 94 and height 50, then 91 and 56 after
        // the final growth.
        r.y -= ps / 2.0;
        r.height += 2.5 * ps;
        return r.insetBy(-ps / 4.0, -ps / 4.0);
    }
    r.height += 12.0;
    Score* owner = score();
    const System* start = owner != nullptr ? owner->findSystemFromMeasure(measureNum()) : nullptr;
    const System* end = owner != nullptr ? owner->findSystemFromMeasure(m_measureNum2) : nullptr;
    // Also taken when there is no score or a system is not found, so the system pointers are valid
    // in the branches below.
    if (!drawsBar() || m_fwdDuration <= 0.0f || start == nullptr || end == nullptr || start == end) {
        r.height += 10.0 + ps;
        r.y -= 10.0;
        // A bar longer than the text pushes the right edge out to the bar's end; a shorter one
        // leaves the width alone.
        if (drawsBar() && m_fwdDuration > 0.0f)
            r.width = std::max(r.width, static_cast<double>(m_xBarEnd) - r.x);
    } else if (owner->findPageOfSystem(start) == owner->findPageOfSystem(end)) {
        r = Rect::fromCorners(Point {end->leftEdge(), m_yBarEnd - ps / 2.0},
            Point {start->rightEdge(), r.y + r.height + ps / 2.0});
    } else {
        // The bar leaves the page: everything from the top of the page down
        // to the text may show some of it.
        r = Rect {end->leftEdge(), 0.0, start->rightEdge() - end->leftEdge(), r.y + r.height + ps};
    }
    return r.insetBy(-ps / 4.0, -ps / 4.0);
}

void LMFwdText::calculateDuration()
{
    Score* owner = score();
    // No length or no score parks the bar under the text and ends it in the text's own measure, so
    // barCrossesInto is false for every page.
    if (m_fwdDuration == 0.0f || owner == nullptr) {
        m_xBarEnd = x1();
        m_yBarEnd = y1() - stubDrop;
        m_measureNum2 = measureNum();
        return;
    }
    const System* startSystem = owner->findSystemFromMeasure(measureNum());
    int32_t measure = measureNum();
    // The measure goes in as the text's own and is read back as the one where the duration runs
    // out. The x returned is relative to the staff, whose x1 is added below.
    const float x = owner->calcXPositionStartingAt(measure, beatPos(), m_fwdDuration);
    m_measureNum2 = measure;
    const LMStaff* staff = staffAssoc();
    m_xBarEnd = (staff != nullptr ? staff->x1() : 0.0f) + x;
    const System* endSystem = owner->findSystemFromMeasure(m_measureNum2);
    // Only a bar ending on another system gets a new height; otherwise m_yBarEnd keeps its value.
    if (endSystem != nullptr && endSystem != startSystem && staff != nullptr) {
        const LMStaff* there = endSystem->findGlobalStaff(staff->gStaffNum());
        // The same staff is looked up on the end system by its global number, with the text's own
        // staff as the fallback. A top of 500, a space of 8, 2 steps and 12 points give 500 + 16 -
        // 1.5 = 514.5.
        const float top = there != nullptr ? there->y1() : staff->y1();
        m_yBarEnd = top + staff->staffSpace() * static_cast<float>(steps()) - pointSize() / 8.0f;
    }
}

float LMFwdText::adjustToClosestPoint(float x) const
{
    if (routineCode() == fwdTextCode || score() == nullptr)
        return x;
    const MSpine* spine = score()->spineFromMeasure(measureNum());
    return spine != nullptr ? spine->closestQuarterBeatTo(x) : x;
}

void LMFwdText::calcOffsets()
{
    LMMaxText::calcOffsets();
    // Rounds the beat the base class has just worked out, so it must follow that call.
    setBeatPos(s_lockGFWDBeats ? roundTwo(beatPos()) : roundThree(beatPos()));
}

// x settles before calcOffsets, because the beat is derived from the final place. The redrawn area
// reaches 1.25 point sizes beyond the bounds, 15 points at size 12.
void LMFwdText::afterMove()
{
    if (!s_lockGFWDBeats)
        setx1(adjustToClosestPoint(x1()));
    if (score() != nullptr) {
        const float ps = pointSize();
        score()->setNeedsDisplayInRect(bounds().insetBy(-1.25 * ps, -1.25 * ps));
    }
    setCoords();
    calcOffsets();
}

// The extent is taken before and after, since a shortened bar would otherwise leave its old tail
// on the page. The duration call is virtual, so each kind applies its own rule.
void LMFwdText::forceRedraw()
{
    const Rect before = getExtendedEraseRect();
    calcFWDDuration();
    const Rect after = getExtendedEraseRect();
    if (score() != nullptr)
        score()->setNeedsDisplayInRect(before.united(after));
}

std::shared_ptr<LMImage> LMFwdText::copyWithZone() const
{
    auto copy = std::make_shared<LMFwdText>();
    copyDataTo(*copy);
    return copy;
}

// A target of another class receives just the base data.
void LMFwdText::copyDataTo(LMImage& target) const
{
    LMMaxText::copyDataTo(target);
    auto* other = dynamic_cast<LMFwdText*>(&target);
    if (other == nullptr)
        return;
    archiveFields().copy(*this, *other);
    // With the noted characters empty, a copy that has text counts as stale and an empty copy does
    // not.
    other->m_lastLength = 0;
    other->m_lastText.clear();
}

// This one table serves copying, encoding, decoding and the registered layout, so a field added
// here joins all four.
const FieldTable<LMFwdText>& LMFwdText::archiveFields()
{
    using F = FieldsOf<LMFwdText>;
    using T = LMFwdText;
    static const FieldTable<LMFwdText> table {"fwdText",
        {
            F::real<&T::m_fwdDuration>(0, "fwdDuration"),
            F::real<&T::m_xBarEnd>(0, "xBarEnd"),
            F::real<&T::m_yBarEnd>(0, "yBarEnd"),
            F::integer<&T::m_measureNum2>(0, "measureNum2"),
        }};
    return table;
}

// Base data comes first, then this class's fields; initWithCoder reads in the same order.
void LMFwdText::encodeWithCoder(Coder& coder)
{
    LMMaxText::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMFwdText::initWithCoder(Coder& coder)
{
    LMMaxText::initWithCoder(coder);
    archiveFields().decode(*this, coder);
    m_lastLength = 0;
    m_lastText.clear();
}

void LMFwdText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMFwdText>("LMFwdText", 0, "LMMaxText");
    registry.setFieldLayout("LMFwdText", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
