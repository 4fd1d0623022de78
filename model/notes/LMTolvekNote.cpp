#include "model/notes/LMTolvekNote.h"

#include "drawing/DrawContext.h"

#include <algorithm>

#include "model/core/ArchiveContext.h"
#include "settings/Preferences.h"
#include "model/core/Score.h"
#include "drawing/Drawer.h"
#include "model/notes/Durations.h"
#include "model/staves/LMStaff.h"
#include "model/pages/MSpine.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {
namespace {

// Places in the family, from its first code.
constexpr int32_t doubleWholeValue = 0;
constexpr int32_t wholeValue = 1;
constexpr int32_t halfValue = 2;
constexpr int32_t quarterValue = 3;
constexpr int32_t eighthValue = 4;
constexpr int32_t sixteenthValue = 5;
constexpr int32_t thirtySecondValue = 6;
constexpr int32_t sixtyFourthValue = 7;
constexpr int32_t longValue = 8;

}  // namespace

std::shared_ptr<LMTolvekNote> LMTolvekNote::create(int32_t routineCode)
{
    auto note = std::make_shared<LMTolvekNote>();
    note->setRoutineCode(routineCode);
    return note;
}

float LMTolvekNote::tolvekDuration(int32_t value)
{
    // The long lasts as long as the double whole.
    if (value == longValue)
        return undottedDuration(noteValueDoubleWhole);
    if (value < doubleWholeValue || value > sixtyFourthValue)
        return 0.0f;
    return undottedDuration(value);
}

int32_t LMTolvekNote::valueIndex() const
{
    const int32_t value = routineCode() - firstCode();
    return (value >= doubleWholeValue && value <= longValue) ? value : -1;
}

// ---- Durations, stems and tremolo ------------------------------------------------------------

void LMTolvekNote::passDurationToChord()
{
    if (chord() != nullptr)
        chord()->setQVDuration(noteDuration());
}

void LMTolvekNote::recalcDuration()
{
    const int32_t value = valueIndex();
    // noteDurationFor knows the note values; the long is computed as the double
    // whole it equals, and codes outside the family last nothing.
    const int32_t noteValue = value == longValue ? noteValueDoubleWhole : value;
    setQVDuration(value < 0 ? 0.0f
                            : noteDurationFor(noteValue, dotted(), {tuplet(), inTimeOf()}, {tuplet2(), inTimeOf2()}));
}

void LMTolvekNote::setRhythm(int32_t rhythm)
{
    setRoutineCode(firstCode() + 1 + rhythm);
    recalcDuration();
    passDurationToChord();
}

void LMTolvekNote::halveDuration()
{
    const int32_t value = valueIndex();
    if (value == longValue)
        setRoutineCode(firstCode() + doubleWholeValue);
    else if (value >= doubleWholeValue && value < sixtyFourthValue)
        setRoutineCode(routineCode() + 1);
    recalcDuration();
    passDurationToChord();
}

void LMTolvekNote::doubleDuration()
{
    const int32_t value = valueIndex();
    if (value == doubleWholeValue)
        setRoutineCode(firstCode() + longValue);
    else if (value > doubleWholeValue && value <= sixtyFourthValue)
        setRoutineCode(routineCode() - 1);
    recalcDuration();
    passDurationToChord();
}

float LMTolvekNote::calcDefaultStem() const
{
    const float staffSpace = staffAssoc() != nullptr ? staffAssoc()->staffSpace() : pointSize() * 0.125f;
    float length = preferences().defaultStemLength() * staffSpace * 0.8f;
    if (valueIndex() == thirtySecondValue)
        length += 0.125f * pointSize();
    else if (valueIndex() == sixtyFourthValue)
        length += 0.25f * pointSize();
    return length;
}

int32_t LMTolvekNote::minimumSteps() const
{
    const auto stemSteps = static_cast<int32_t>(preferences().defaultStemLength());
    auto steps = static_cast<int32_t>(static_cast<float>(stemSteps) * 0.8f);
    if (valueIndex() == thirtySecondValue)
        steps += 1;
    else if (valueIndex() == sixtyFourthValue)
        steps += 2;
    return steps;
}

void LMTolvekNote::calcTremoloFrom(int32_t strokes)
{
    const int32_t value = valueIndex();
    if (strokes >= 5) {
        setTremoloValue(strokes);
        setTremOffset(value >= 0 && value <= eighthValue ? 1 : 2);
        return;
    }
    int32_t count = strokes;
    switch (value) {
    case eighthValue: count = strokes - 1; break;
    case sixteenthValue:
        count = strokes - 2;
        setTremOffset(1);
        break;
    case thirtySecondValue:
        count = strokes - 3;
        setTremOffset(2);
        break;
    case sixtyFourthValue:
        count = strokes - 4;
        setTremOffset(3);
        break;
    default: break;
    }
    setTremoloValue(std::max(count, 0));
}

// ---- Drawing -----------------------------------------------------------------------------------

void LMTolvekNote::drawImage(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    drawValue(drawer, canvas, valueIndex());
}

void LMTolvekNote::drawValue(Drawer& drawer, Canvas& canvas, int32_t value)
{
    // The thirty-second and sixty-fourth have no glyphs of their own: nothing
    // at all is drawn for them, as for codes outside the family.
    if (value < 0 || value == thirtySecondValue || value == sixtyFourthValue)
        return;
    const float size = pointSize();
    drawer.setVeyrand(size);
    int head = blackHeadGlyph;
    switch (value) {
    case doubleWholeValue: head = wholeHeadGlyph; break;
    case wholeValue:
    case halfValue: head = halfHeadGlyph; break;
    case longValue: head = longHeadGlyph; break;
    default: break;
    }
    drawer.placeVeyrandCharCodeAt(canvas, head, 1, x1(), y1(), size);

    const bool stemmed = value == longValue || (value >= halfValue && value <= sixteenthValue);
    if (stemmed && stemOn()) {
        const float x = value == longValue ? x1() + 0.2396f * size : x1();
        const bool stemDown = y1() > y2();
        const float startY = stemDown ? y1() - 0.125f * size : y1() + 0.125f * size;
        drawer.drawLineWithWidth(canvas, x, startY, x, y2(), 0.02f * size);
    }
    if ((value == eighthValue || value == sixteenthValue) && !isBeamed()) {
        drawer.setVeyrand(size);
        const bool stemDown = y1() > y2();
        const int flag = value == eighthValue ? (stemDown ? eighthFlagDownGlyph : eighthFlagUpGlyph)
                                              : (stemDown ? sixteenthFlagDownGlyph : sixteenthFlagUpGlyph);
        drawer.placeVeyrandCharCodeAt(canvas, flag, 1, x1(), y2(), size);
    }
    if (accOn()) {
        if (isFicta())
            drawFictaAcc(drawer, canvas);
        else
            drawNormalAcc(drawer, canvas);
    }
    drawDots(drawer, canvas);
    drawCP(drawer, canvas);
}

void LMTolvekNote::drawDots(Drawer& drawer, Canvas& canvas) const
{
    if (dotted() < 1)
        return;
    const float size = pointSize();
    const float staffSpace = staffAssoc() != nullptr ? staffAssoc()->staffSpace() : size * 0.125f;
    // On a five-line staff the even steps are the lines.
    const bool onLine = steps() % 2 == 0;
    const float y = y1() + (onLine ? 0.125f * size : 0.0f) + staffSpace * static_cast<float>(dotVert());
    float x = x1() - 0.15f * size + size / 2.75f + 0.14f * size * static_cast<float>(dotHor());
    drawer.setVeyrand(size);
    for (int32_t dot = 0; dot < std::min(dotted(), maxDots); ++dot) {
        drawer.placeVeyrandCharCodeAt(canvas, dotGlyph, 1, x, y, size);
        x += size / 7.0f;
    }
}

void LMTolvekNote::drawNormalAcc(Drawer& drawer, Canvas& canvas) const
{
    const float size = pointSize();
    float x = x1() - 0.15f * size - (0.0625f * size + 0.125f * size * static_cast<float>(accPos()));
    const int32_t value = valueIndex();
    if (shiftFlag() == -1)
        x += 0.28f * size;
    else if (shiftFlag() == 1)
        x -= 0.28f * size;
    else if (value == doubleWholeValue || value == wholeValue)
        x -= 0.0875f * size;
    drawer.setVeyrand(size);
    switch (accidental()) {
    case -2: drawer.placeVeyrandCharCodeAt(canvas, doubleFlatGlyph, 2, x - 0.1f * size, y1(), size); break;
    case -1: drawer.placeVeyrandCharCodeAt(canvas, flatGlyph, 1, x + 0.075f * size, y1(), size); break;
    case 0: drawer.placeVeyrandCharCodeAt(canvas, naturalGlyph, 1, x + 0.075f * size, y1(), size); break;
    case 1: drawer.placeVeyrandCharCodeAt(canvas, sharpGlyph, 1, x + 0.05f * size, y1(), size); break;
    case 2: drawer.placeVeyrandCharCodeAt(canvas, doubleSharpGlyph, 1, x - 0.05f * size, y1(), size); break;
    default: break;
    }
}

void LMTolvekNote::drawFictaAcc(Drawer& drawer, Canvas& canvas) const
{
    const float size = pointSize();
    const float x = x1() - 0.125f * size;
    const float top = staffAssoc() != nullptr ? staffAssoc()->top() : y1();
    const float staffSpace = staffAssoc() != nullptr ? staffAssoc()->staffSpace() : size * 0.125f;
    const float y = top + staffSpace * static_cast<float>(accPos() + 2);
    drawer.setVeyrand(size);
    switch (accidental()) {
    case -2: drawer.placeVeyrandCharCodeAt(canvas, doubleFlatGlyph, 2, x + 0.01f * size, y, size); break;
    case -1: drawer.placeVeyrandCharCodeAt(canvas, flatGlyph, 1, x + 0.075f * size, y, size); break;
    case 0: drawer.placeVeyrandCharCodeAt(canvas, naturalGlyph, 1, x + 0.075f * size, y, size); break;
    case 1: drawer.placeVeyrandCharCodeAt(canvas, sharpGlyph, 1, x + 0.05f * size, y, size); break;
    case 2:
        drawer.placeVeyrandCharCodeAt(canvas, doubleSharpGlyph, 1, x - 0.05f * size, y, size);
        drawer.placeVeyrandCharCodeAt(canvas, sharpGlyph, 1, x + 0.05f * size, y, size);
        break;
    default: break;
    }
    drawer.setMusicFont(size);
}

std::shared_ptr<LMImage> LMTolvekNote::copyWithZone() const
{
    auto copy = create(routineCode());
    copyDataTo(*copy);
    return copy;
}

void LMTolvekNote::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMTolvekNote>("LMTolvekNote", 0, "LMNote");
}

// ---- The grace form ----------------------------------------------------------------------------

std::shared_ptr<LMGraceTolvekNote> LMGraceTolvekNote::create(int32_t routineCode)
{
    auto note = std::make_shared<LMGraceTolvekNote>();
    note->setRoutineCode(routineCode);
    return note;
}

void LMGraceTolvekNote::drawImage(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    drawValue(drawer, canvas, valueIndex());
}

float LMGraceTolvekNote::calcDefaultStem() const
{
    switch (valueIndex()) {
    case thirtySecondValue: return 1.125f * pointSize();
    case sixtyFourthValue: return 1.25f * pointSize();
    default: return pointSize();
    }
}

int32_t LMGraceTolvekNote::minimumSteps() const
{
    const float staffSize = staffAssoc() != nullptr ? staffAssoc()->pointSize() : 0.0f;
    int32_t steps = staffSize > 0.0f ? static_cast<int32_t>(pointSize() / staffSize * 7.0f) : 7;
    if (valueIndex() == thirtySecondValue)
        steps += 1;
    else if (valueIndex() == sixtyFourthValue)
        steps += 2;
    return steps;
}

void LMGraceTolvekNote::adjustToSpine()
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const float staffX = staffAssoc() != nullptr ? staffAssoc()->x1() : 0.0f;
    const float beatX = spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f;
    setx1(staffX + beatX);
    getExtendedEraseRect();
}

std::shared_ptr<LMImage> LMGraceTolvekNote::copyWithZone() const
{
    auto copy = create(routineCode());
    copyDataTo(*copy);
    return copy;
}

void LMGraceTolvekNote::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMGraceTolvekNote>("LMGraceTolvekNote", 0, "LMTolvekNote");
}

}  // namespace tessarel
