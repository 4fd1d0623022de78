// Small rests: their own codes and durations, free placement in x and the
// conversions between regular and small rests.
#include "model/notes/LMGraceRest.h"

#include <array>

#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/Score.h"
#include "model/notes/Durations.h"
#include "model/pages/MSpine.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

namespace {

// Width factors of codes 310-317.
constexpr std::array<float, 8> graceRestWidths {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.55f, 0.55f};

bool isGraceRestCode(int32_t code)
{
    return code >= LMGraceRest::firstCode && code <= LMGraceRest::lastCode;
}

// The rest that takes `from`'s place: its data, the given code, a new id, and
// the beam and tuplets pointing at it instead.
void takePlaceOf(LMRest& from, LMRest& to, int32_t code)
{
    from.copyDataTo(to);
    to.setRoutineCode(code);
    to.recalcDuration();
    if (Score* score = from.score(); score != nullptr)
        to.setImageID(score->nextID());
    if (from.beam())
        from.beam()->replaceNote(&from, &to);
    if (from.tupletImage())
        from.tupletImage()->replaceNote(&from, &to);
    if (from.tupletImage2())
        from.tupletImage2()->replaceNote(&from, &to);
    from.setBeam(nullptr);
    from.setTupletImage(nullptr);
    from.setTupletImage2(nullptr);
}

}  // namespace

std::shared_ptr<LMRest> LMRest::convertToGraphicRest()
{
    const int32_t code = routineCode();
    // The double whole and four-beat rests have no small form: a small rest of
    // their code would stand outside the small-rest table.
    if (code < wholeCode || code > hundredTwentyEighthCode)
        return nullptr;
    auto small = std::make_shared<LMGraceRest>();
    takePlaceOf(*this, *small, code - wholeCode + LMGraceRest::firstCode);
    return small;
}

std::shared_ptr<LMRest> LMRest::convertToRegularRest()
{
    const int32_t code = routineCode();
    if (!isGraceRestCode(code))
        return nullptr;
    auto regular = std::make_shared<LMRest>();
    takePlaceOf(*this, *regular, code - LMGraceRest::firstCode + wholeCode);
    return regular;
}

std::shared_ptr<LMGraceRest> LMGraceRest::create(int32_t routineCode)
{
    auto rest = std::make_shared<LMGraceRest>();
    rest->setRoutineCode(routineCode);
    rest->recalcDuration();
    return rest;
}

float LMGraceRest::durGraceRestTable(int32_t routineCode)
{
    if (!isGraceRestCode(routineCode) || routineCode == lastCode)
        return 0.0f;
    return undottedDuration(routineCode - firstCode + 1);
}

void LMGraceRest::setRhythm(int32_t rhythm)
{
    setRoutineCode(firstCode + rhythm);
    recalcDuration();
}

void LMGraceRest::recalcDuration()
{
    setQVDuration(calcDur());
}

float LMGraceRest::calcDur() const
{
    const int32_t code = routineCode();
    if (!isGraceRestCode(code) || code == lastCode)
        return 0.0f;
    return noteDurationFor(code - firstCode + 1, dotted(), {tuplet(), inTimeOf()}, {tuplet2(), inTimeOf2()});
}

void LMGraceRest::halveDuration()
{
    if (routineCode() >= firstCode && routineCode() < lastCode)
        setRoutineCode(routineCode() + 1);
    recalcDuration();
}

void LMGraceRest::doubleDuration()
{
    if (routineCode() > firstCode && routineCode() <= lastCode)
        setRoutineCode(routineCode() - 1);
    recalcDuration();
}

float LMGraceRest::noteWidth() const
{
    const int32_t code = routineCode();
    if (!isGraceRestCode(code))
        return pointSize() * 0.25f;
    return pointSize() * graceRestWidths[static_cast<std::size_t>(code - firstCode)];
}

Rect LMGraceRest::getImageRect() const
{
    const double ps = pointSize();
    const double x = x1();
    const double y = y1();
    switch (routineCode()) {
    case 310: return {x - 0.1 * ps, y - 0.2 * ps, 0.4 * ps, 0.2 * ps};
    case 311: return {x - 0.1 * ps, y + 0.125 * ps, 0.4 * ps, 0.8 * ps};
    case 312: return {x - 0.1 * ps, y - 0.4 * ps, 0.4 * ps, 0.8 * ps};
    case 313: return {x - 0.1 * ps, y - 0.125 * ps, 0.4 * ps, 0.8 * ps};
    case 314:
    case 315: return {x - 0.1 * ps, y + 0.125 * ps, 0.4 * ps, 0.8 * ps};
    case 316:
    case 317: return {x - 0.2 * ps, y + 0.35 * ps, 0.55 * ps, 1.0 * ps};
    default: return {};
    }
}

Rect LMGraceRest::getExtendedEraseRect()
{
    const Rect bounds = isBeamed() && beam() ? beam()->getGroupEraseRect() : getEraseRect();
    passImageBounds(bounds);
    return bounds;
}

void LMGraceRest::setx1(float x)
{
    // No centring: a small rest keeps the x it is given, also as a whole rest.
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMGraceRest::adjustToSpine()
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const float staffX = staffAssoc() != nullptr ? staffAssoc()->x1() : 0.0f;
    setx1(staffX + (spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f));
    getExtendedEraseRect();
}

void LMGraceRest::adjustToNewPoint(const Point& point)
{
    const float dy = static_cast<float>(point.y) - y1();
    setx1(static_cast<float>(point.x));
    LMImage::sety1(static_cast<float>(point.y));
    LMImage::sety2(y2() + dy);
}

void LMGraceRest::adjustToNewPoint2(const Point& point)
{
    sety2(static_cast<float>(point.y));
}

void LMGraceRest::calcOffsets()
{
    Score* owner = score();
    if (owner != nullptr) {
        if (const MSpine* spine = owner->spineFromMeasure(measureNum()); spine != nullptr) {
            setBeatPos(spine->calBeatPos(x1()));
        }
    }
    countSteps();
}

std::shared_ptr<LMImage> LMGraceRest::copyWithZone() const
{
    auto copy = std::make_shared<LMGraceRest>();
    copyDataTo(*copy);
    return copy;
}

void LMGraceRest::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMGraceRest>("LMGraceRest", 0, "LMRest");
}

}  // namespace tessarel
