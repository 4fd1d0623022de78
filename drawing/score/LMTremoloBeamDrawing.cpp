// Drawing a tremolo beam: bars between the stems of two notes, shortened inside
// both stems, and the feathered form.
#include "model/beams/LMTremoloBeam.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMSubBeam.h"
#include "model/notes/LMNote.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

bool hasStem(const LMNote& note)
{
    // False for whole notes and for notes with the stem switched off; drawImage then anchors the
    // bar at the head's x1 instead of the stem.
    return !note.isAWholeNote() && note.stemOn();
}

// 1 when the note's stem end is not above its head, else -1.
float sideOf(const LMNote& note)
{
    return note.y2() > note.y1() ? -1.0f : 1.0f;
}

// 1 + the count of the run the note's group has at `at`; 2 without a group.
float barsBelowStemEnd(const LMNote& note, const LMNote& at)
{
    // The result counts beam spacings from the stem end to the first tremolo bar. An unbeamed note
    // leaves 2, a run of two beams leaves 3, so the bars clear the note's own beams.
    if (!note.isBeamed() || !note.beam())
        return 2.0f;
    const LMSubBeam* run = note.beam()->findSubBeamWith(&at);
    return 1.0f + static_cast<float>(run != nullptr ? run->numBeams() : 1);
}

}  // namespace

// Works out the end points from the two notes, stores them with setSBCoords, then lets drawBeams
// read them back. Both ends must be notes, and different ones, or nothing is drawn.
void LMTremoloBeam::drawImage(const DrawContext& context)
{
    auto* a = dynamic_cast<LMNote*>(startNote());
    auto* b = dynamic_cast<LMNote*>(endNote());
    if (a == nullptr || b == nullptr || a == b)
        return;
    setBeamDirection(-a->direction());
    const int font = context.drawer.musicFont();
    const float psA = a->pointSize();
    const float psB = b->pointSize();
    float x1 = hasStem(*a) ? a->stemPos(font) : a->x1();
    float x2 = hasStem(*b) ? b->stemPos(font) : b->x1();
    // Heights start at the stem ends. The manual offsets are in eighths of each note's own point
    // size, so an offset of 2 at size 24 moves that end by 6 units.
    const float y1 = a->y2() + psA * 0.125f * static_cast<float>(a->tremYOffset());
    const float y2 = b->y2() + psB * 0.125f * static_cast<float>(b->tremYOffset2());
    x1 += psA * 0.125f * static_cast<float>(a->tremStartXOffset());
    x2 += psB * 0.125f * static_cast<float>(b->tremEndXOffset());
    // Must precede drawBeams, which takes its coordinates from the stored values rather than from
    // the notes.
    setSBCoords(x1, y1, x2, y2);
    drawBeams(context);
    if (featherType() != 0)
        drawFeatherBeams(context);
}

void LMTremoloBeam::drawBeams(const DrawContext& context)
{
    auto* a = dynamic_cast<LMNote*>(startNote());
    auto* b = dynamic_cast<LMNote*>(endNote());
    if (a == nullptr || b == nullptr)
        return;
    const float psA = a->pointSize();
    const float t = a->preferences().beamThickness() * psA;
    const float s = a->preferences().beamSpacing() * psA;
    // The sign points from the stem end back towards the head: up (1) for a stem end below the
    // head, down (-1) for one above. Multiplying by it stacks the bars inwards along the stem.
    const float dA = sideOf(*a);
    const float dB = sideOf(*b);
    float y1 = this->y1();
    float y2 = this->y2();
    if (dA > 0.0f)
        y1 -= 0.2f * psA;
    if (dB > 0.0f)
        y2 -= 0.2f * psA;
    y1 += barsBelowStemEnd(*a, *b) * s * dA;
    y2 += barsBelowStemEnd(*b, *b) * s * dB;
    // The loop steps both ends in the first note's direction. With opposite stems the second end
    // therefore starts at the far side of its stack: for three bars it is moved two spacings
    // towards its head, and the third bar lands back at the normal first place.
    if (dA != dB)
        y2 += static_cast<float>(numBeams() - 1) * s * dB;
    // Keeps the bars clear of both stems: at size 24 each end is pulled in by 8.4 units.
    const float bar1 = x1() + 0.35f * psA;
    const float bar2 = x2() - 0.35f * psA;
    float from = calcYPos(x1(), bar1, x2(), y1, y2);
    float to = calcYPos(x1(), bar2, x2(), y1, y2);
    for (int32_t bar = 0; bar < numBeams(); ++bar) {
        context.drawer.PSDrawBeam(context.canvas, bar1, from, bar2, to, t);
        from += s * dA;
        to += s * dA;
    }
    // Stores the adjusted heights, not the ones read at the start. A second call without new
    // coordinates from drawImage would add the adjustments again.
    setSBCoords(x1(), y1, x2(), y2);
}

// Takes its ends afresh from the notes' stems, so the heights drawBeams stored do not affect it.
void LMTremoloBeam::drawFeatherBeams(const DrawContext& context)
{
    auto* a = dynamic_cast<LMNote*>(startNote());
    auto* b = dynamic_cast<LMNote*>(endNote());
    if (a == nullptr || b == nullptr)
        return;
    const float psA = a->pointSize();
    const float t = a->preferences().beamThickness() * psA;
    const float s = a->preferences().beamSpacing() * psA;
    const int font = context.drawer.musicFont();
    float xa = a->stemPos(font);
    float xb = b->stemPos(font);
    // Lengthens the beam outwards by 1/48 of the point size, half a unit at size 24, at the left
    // or right end depending on that note's direction.
    if (a->direction() == 1)
        xa -= psA / 48.0f;
    if (b->direction() != 1)
        xb += b->pointSize() / 48.0f;
    const float ya = a->y2() - t;
    const float yb = b->y2() - t;
    const float n = static_cast<float>(numBeams());
    const float d = static_cast<float>(direction()) * s;
    const auto beam = [&](float start, float end) {
        context.drawer.PSDrawBeam(context.canvas, xa, ya + start * d, xb, yb + end * d, t);
    };
    // Odd types share a left start and fan out to the right; even types mirror them. Types 1 and 2
    // draw one beam, 3 and 4 two, 5 and 6 three. With two bars, type 5 runs from level 1 to levels
    // 2, 3 and 4.
    switch (featherType()) {
    case 1: beam(n - 1, n); break;
    case 2: beam(n, n - 1); break;
    case 3: beam(n - 1, n); beam(n - 1, n + 1); break;
    case 4: beam(n, n - 1); beam(n + 1, n - 1); break;
    case 5: beam(n - 1, n); beam(n - 1, n + 1); beam(n - 1, n + 2); break;
    case 6: beam(n, n - 1); beam(n + 1, n - 1); beam(n + 2, n - 1); break;
    default: break;
    }
}

}  // namespace tessarel
