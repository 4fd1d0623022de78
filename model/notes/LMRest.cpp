// Rests: durations and dots, geometry, stems under a beam group and fermatas.
#include "model/notes/LMRest.h"

#include <algorithm>
#include <cmath>

#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/Durations.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMFermata.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// The note value whose table duration a rest code takes: the four-beat rest
// lasts a whole.
int noteValueOfRest(int32_t code)
{
    if (code == LMRest::fourBeatCode)
        return 1;
    return code - LMRest::doubleWholeCode;
}

bool isRestCode(int32_t code)
{
    return code >= LMRest::doubleWholeCode && code <= LMRest::fourBeatCode;
}

}  // namespace

std::shared_ptr<LMRest> LMRest::create(int32_t routineCode)
{
    auto rest = std::make_shared<LMRest>();
    rest->setRoutineCode(routineCode);
    rest->recalcDuration();
    return rest;
}

LMRest::LMRest()
{
    setNumCP(2);
}

LMRest::~LMRest()
{
    if (m_beam)
        m_beam->forgetMember(this);
    if (m_tupletImage)
        m_tupletImage->forgetMember(this);
}

float LMRest::durRestTable(int32_t routineCode)
{
    if (!isRestCode(routineCode))
        return 0.0f;
    return undottedDuration(noteValueOfRest(routineCode));
}

void LMRest::setDotted(int32_t dots)
{
    m_dotted = std::clamp(dots, 0, maxDots);
}

int32_t LMRest::stemHeightInSteps() const
{
    const float step = staffStep();
    if (step <= 0.0f)
        return 0;
    return static_cast<int32_t>((y2() - y1()) / step);
}

float LMRest::noteWidth() const
{
    const int32_t code = routineCode();
    if ((code >= doubleWholeCode && code <= 86) || code == fourBeatCode)
        return pointSize() * 0.4f;
    if (code == 87)
        return pointSize() * 0.55f;
    if (code == hundredTwentyEighthCode)
        return pointSize() * 0.7f;
    return pointSize() * 0.25f;
}

float LMRest::staffStep() const
{
    return staffAssoc() != nullptr ? staffAssoc()->staffSpace() : pointSize() * 0.125f;
}

// ---- Durations ----------------------------------------------------------------------

void LMRest::setRhythm(int32_t rhythm)
{
    setRoutineCode(wholeCode + rhythm);
    recalcDuration();
}

void LMRest::recalcDuration()
{
    const int32_t code = routineCode();
    if (!isRestCode(code)) {
        m_noteDuration = 0.0f;
        return;
    }
    m_noteDuration =
        noteDurationFor(noteValueOfRest(code), m_dotted, {m_tuplet, m_inTimeOf}, {m_tuplet2, m_inTimeOf2});
}

float LMRest::calcDur() const
{
    const int32_t code = routineCode();
    if (code == wholeCode && score() != nullptr) {
        if (const MeasureInfo* info = score()->measureInfo(measureNum()); info != nullptr)
            return info->fullMeasureDur();
    }
    if (!isRestCode(code))
        return 0.0f;
    if (longDots() >= 0)
        return m_noteDuration;
    return noteDurationFor(noteValueOfRest(code), m_dotted, {m_tuplet, m_inTimeOf}, {m_tuplet2, m_inTimeOf2});
}

int32_t LMRest::longDots() const
{
    if (routineCode() != doubleWholeCode)
        return -1;
    // A ratio of equal counts (the chooser's answer for a length twice its
    // value's) leaves the value's time as it is.
    const auto level = [](int32_t count) { return count >= 1 ? count : 1; };
    if (level(m_tuplet) * level(m_tuplet2) != level(m_inTimeOf) * level(m_inTimeOf2))
        return -1;
    constexpr float longQuarters = 16.0f;
    return m_noteDuration == durRound(longQuarters * multForDots(m_dotted)) ? m_dotted : -1;
}

void LMRest::addDot()
{
    if (m_dotted <= 3) {
        ++m_dotted;
        recalcDuration();
    }
}

void LMRest::removeDot()
{
    if (m_dotted > 0) {
        --m_dotted;
        recalcDuration();
    }
}

void LMRest::halveDuration()
{
    const int32_t code = routineCode();
    if (code >= doubleWholeCode && code <= 87)
        setRoutineCode(code + 1);
    recalcDuration();
}

void LMRest::doubleDuration()
{
    const int32_t code = routineCode();
    if (code >= wholeCode && code <= hundredTwentyEighthCode)
        setRoutineCode(code - 1);
    recalcDuration();
}

// ---- Geometry ----------------------------------------------------------------------------

Rect LMRest::getImageRect() const
{
    const double ps = pointSize();
    const double x = x1();
    const double y = y1();
    switch (routineCode()) {
    case doubleWholeCode:
    case wholeCode:
    case fourBeatCode:
        return {x - 0.1 * ps, y - 0.2 * ps, 0.4 * ps, 0.2 * ps};
    case halfCode:
        return {x - 0.1 * ps, y + 0.125 * ps, 0.4 * ps, 0.8 * ps};
    case quarterCode:
        return {x - 0.1 * ps, y - 0.4 * ps, 0.4 * ps, 0.8 * ps};
    case eighthCode:
        return {x - 0.1 * ps, y - 0.125 * ps, 0.4 * ps, 0.8 * ps};
    case 85:
    case 86:
        return {x - 0.1 * ps, y + 0.125 * ps, 0.4 * ps, 0.8 * ps};
    case 87:
        return {x - 0.2 * ps, y + 0.35 * ps, 0.55 * ps, 1.0 * ps};
    case hundredTwentyEighthCode:
        return {x - 0.2 * ps, y + 0.6 * ps, 0.7 * ps, 1.2 * ps};
    default:
        return {};
    }
}

Rect LMRest::getEraseRect() const
{
    const double ps = pointSize();
    Rect rect {x1() - 0.25 * ps, y1() - 0.5 * ps, 0.75 * ps, ps};
    if (m_tupletImage)
        rect = rect.united(m_tupletImage->getEraseRect());
    if (m_tupletImage2)
        rect = rect.united(m_tupletImage2->getEraseRect());
    if (m_fermata && m_hasFermata)
        rect = rect.united(m_fermata->getEraseRect());
    return rect;
}

Rect LMRest::getExtendedEraseRect()
{
    const Rect bounds = m_isBeamed && m_beam ? m_beam->getGroupEraseRect() : getEraseRect();
    setImageBounds(bounds);
    return bounds;
}

void LMRest::setx1(float x)
{
    const int32_t code = routineCode();
    if ((code == wholeCode || code == doubleWholeCode) && score() != nullptr) {
        if (const MSpine* spine = score()->spineFromMeasure(measureNum()); spine != nullptr) {
            if (code == wholeCode || spine->checkDoubleWholeRest()) {
                LMImage::setx1(spine->midMeasure());
                LMImage::setx2(spine->midMeasure());
                return;
            }
        }
    }
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMRest::sety2(float y)
{
    LMImage::sety2(y);
    m_direction = y2() >= y1() ? 1 : -1;
}

void LMRest::alterY2(int32_t steps)
{
    sety2(y2() + static_cast<float>(steps) * staffStep());
}

void LMRest::adjustToStaff()
{
    if (staffAssoc() != nullptr) {
        const float stem = y2() - y1();
        LMImage::sety1(yOfSteps(steps()));
        LMImage::sety2(y1() + stem);
    }
    getExtendedEraseRect();
}

void LMRest::adjustToSpine()
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const float staffX = staffAssoc() != nullptr ? staffAssoc()->x1() : 0.0f;
    const float beatX = spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f;
    setx1(staffX + beatX + xOffset());
    getExtendedEraseRect();
}

void LMRest::calcOffsets()
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const float staffX = staffAssoc() != nullptr ? staffAssoc()->x1() : 0.0f;
    const float beatX = spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f;
    setXOffset(x1() - (staffX + beatX));
    countSteps();
}

void LMRest::adjustToNewPoint(const Point& point)
{
    const float dy = static_cast<float>(point.y) - y1();
    LMImage::setx1(static_cast<float>(point.x));
    LMImage::setx2(static_cast<float>(point.x));
    LMImage::sety1(static_cast<float>(point.y));
    LMImage::sety2(y2() + dy);
}

void LMRest::adjustToNewPoint2(const Point& point)
{
    const float before = y2();
    sety2(static_cast<float>(point.y));
    if (m_beam)
        m_beam->adjustBeam(this, before);
}

void LMRest::restrainMove(Point& point)
{
    const double saved = pasteOffset();
    const double limit = 0.5 * pointSize();
    if (point.x > saved + limit)
        point.x = saved + limit;
    else if (point.x < saved - limit)
        point.x = saved - limit;
}

void LMRest::setPointSize(float size)
{
    LMImage::setPointSize(size);
    if (m_isBeamed && m_isFirstNote && m_beam)
        m_beam->setPointSize(size);
    if (m_drawsTuplet && m_tupletImage)
        m_tupletImage->setPointSize(size);
    if (m_drawsTuplet2 && m_tupletImage2)
        m_tupletImage2->setPointSize(size);
}

// ---- Stems under a beam ---------------------------------------------------------------------

void LMRest::setDefaultStem()
{
    const float length = 0.75f * pointSize();
    LMImage::sety2(m_direction == 1 ? y1() + length : y1() - length);
}

void LMRest::chooseStemDirection()
{
    if (m_forceDirection == 1 || m_forceDirection == -1) {
        m_direction = m_forceDirection;
        return;
    }
    const float middle = staffAssoc() != nullptr ? staffAssoc()->midLine() : 0.0f;
    m_direction = y1() < middle ? 1 : -1;
}

void LMRest::recalcStem()
{
    if (m_forceDirection == 0) {
        const float middle = staffAssoc() != nullptr ? staffAssoc()->midLine() : 0.0f;
        m_direction = y2() >= middle ? 1 : -1;
    }
    setDefaultStem();
}

void LMRest::adjustStem()
{
    if (m_isBeamed && m_beam)
        m_beam->adjustAllStems();
    else
        recalcStem();
}

void LMRest::setStemDirection(int32_t direction)
{
    if (m_forceDirection == 0)
        m_direction = direction;
}

void LMRest::checkStemFlip(int32_t direction)
{
    if (direction != m_direction) {
        m_direction = direction;
        setDefaultStem();
    }
}

void LMRest::flipStem()
{
    m_direction = -m_direction;
    setDefaultStem();
}

void LMRest::calcFlipStem()
{
    if (m_isBeamed && m_beam) {
        if (m_isFirstNote)
            m_beam->flipBeam();
        return;
    }
    m_direction = -m_direction;
    m_forceDirection = -m_forceDirection;
    setDefaultStem();
}

bool LMRest::isLastNote() const
{
    return m_beam && m_isBeamed && !m_beam->noteList().empty() && m_beam->noteList().back() == this;
}

// ---- Fermatas -----------------------------------------------------------------------------------

void LMRest::addFermata(std::shared_ptr<LMFermata> sign)
{
    if (!sign)
        return;
    if (m_hasFermata && m_fermata) {
        m_fermata->addNextSymbol(std::move(sign), this);
        return;
    }
    setFermata(std::move(sign));
}

void LMRest::setFermata(std::shared_ptr<LMFermata> sign)
{
    m_fermata = std::move(sign);
    m_hasFermata = true;
    if (m_fermata)
        m_fermata->setNoteAssoc(this);
}

void LMRest::removeFermata()
{
    if (m_fermata)
        m_fermata->removeTextFromView();
    m_hasFermata = false;
    m_fermata.reset();
}

void LMRest::freeFermata()
{
    if (m_fermata)
        removeFermata();
}

// ---- Linking --------------------------------------------------------------------------------------

void LMRest::linkObjects(Score* score)
{
    LMImage::linkObjects(score);
    if (m_isFirstNote && m_beam)
        m_beam->setQVScore(score);
    if (m_drawsTuplet && m_tupletImage)
        m_tupletImage->setQVScore(score);
    if (m_drawsTuplet2 && m_tupletImage2)
        m_tupletImage2->setQVScore(score);
    if (m_hasFermata && m_fermata) {
        m_fermata->setNAScore(score);
        m_fermata->setNoteAssoc(this);
    }
}

void LMRest::preRelease()
{
    if (m_isFirstNote && m_beam)
        m_beam->preRelease();
}

}  // namespace tessarel
