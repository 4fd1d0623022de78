// Drawing a beam run: its beams between two stems, a partial beam on one stem and
// the extra beams of a feathered run.
#include "model/beams/LMSubBeam.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// The extra beams of a feathered run, as offsets in beam spacings (times the
// run's direction) at its start and end from the level of its first beam.
struct FeatherBeam {
    float start;
    float end;
};

// Fills the first entries of beams and returns how many are valid; the rest stay unset, so callers
// must read no further than the count. Odd types fan out towards the end of the run and even types
// towards its start. With type 3 and n = 2 the result is {1, 2} and {1, 3}: both start at the
// second regular beam's level and end two and three spacings from the first.
int feathersOf(int32_t type, int32_t n, FeatherBeam (&beams)[3])
{
    const auto f = static_cast<float>(n);
    switch (type) {
    case 1: beams[0] = {f - 1, f}; return 1;
    case 2: beams[0] = {f, f - 1}; return 1;
    case 3:
        beams[0] = {f - 1, f};
        beams[1] = {f - 1, f + 1};
        return 2;
    case 4:
        beams[0] = {f, f - 1};
        beams[1] = {f + 1, f - 1};
        return 2;
    case 5:
        beams[0] = {f - 1, f};
        beams[1] = {f - 1, f + 1};
        beams[2] = {f - 1, f + 2};
        return 3;
    case 6:
        beams[0] = {f, f - 1};
        beams[1] = {f + 1, f - 1};
        beams[2] = {f + 2, f - 1};
        return 3;
    default: return 0;
    }
}

bool stemUp(const LMImage& member)
{
    return beamMemberDirection(member) == 1;
}

}  // namespace

// The end points are worked out afresh on each draw, because drawBeams shifts the same fields
// while it paints and leaves them beyond the last beam.
void LMSubBeam::drawImage(const DrawContext& context)
{
    if (m_startNote == nullptr || m_endNote == nullptr || m_masterBeam == nullptr)
        return;
    const int32_t font = m_masterBeam->musicFont();
    if (isShortBeam()) {
        drawShortBeam(context);
        return;
    }
    m_x1 = BeamMember(m_startNote).stemPos(font);
    m_x2 = BeamMember(m_endNote).stemPos(font);
    m_y1 = m_masterBeam->calcMasterIntersectionWith(m_startNote, *this);
    m_y2 = m_masterBeam->calcMasterIntersectionWith(m_endNote, *this);
    drawBeams(context);
    if (m_featherType != 0)
        drawFeatherBeams(context);
}

// A partial beam has only the start note's stem to rest on, so its other end is made up: a quarter
// of the group size to the right for direction 1, otherwise to the left. At size 24 that is 6.
// calcShortBeamY then supplies the y for that x, and needs m_x2 and the unshifted m_y1 to be set
// first.
void LMSubBeam::drawShortBeam(const DrawContext& context)
{
    const float size = groupPointSize();
    m_x1 = BeamMember(m_startNote).stemPos(m_masterBeam->musicFont());
    m_y1 = m_masterBeam->calcIntersection(m_startNote);
    m_x2 = m_shortBeamDirection == 1 ? m_x1 + size / 4.0f : m_x1 - size / 4.0f;
    m_y2 = m_masterBeam->calcShortBeamY(m_x1, m_x2, m_y1);
    drawBeams(context);
}

// Expects m_x1 to m_y2 to hold the stem positions and intersections, and changes them, so a second
// call without resetting them would draw in the wrong place.
void LMSubBeam::drawBeams(const DrawContext& context)
{
    if (m_startNote == nullptr || m_endNote == nullptr)
        return;
    const LMImage* owner = m_masterBeam != nullptr ? static_cast<const LMImage*>(m_masterBeam) : m_startNote;
    const float size = groupPointSize();
    const float thickness = owner->preferences().beamThickness() * size;
    const float spacing = owner->preferences().beamSpacing() * size;
    m_y1 -= thickness;
    m_y2 -= thickness;
    // An up stem at the start moves the left end out by 1/48 of the note's size, and a stem that
    // is not up at the end does the same on the right: 0.5 at size 24.
    if (stemUp(*m_startNote))
        m_x1 -= m_startNote->pointSize() / 48.0f;
    if (!stemUp(*m_endNote))
        m_x2 += m_endNote->pointSize() / 48.0f;
    // The ends move by the same step, so the beams stay parallel. With direction -1, spacing 6 and
    // a first y of 100 they lie at 100, 94 and 88. A count of zero draws nothing.
    for (int32_t beam = 0; beam < m_numBeams; ++beam) {
        context.drawer.PSDrawBeam(context.canvas, m_x1, m_y1, m_x2, m_y2, thickness);
        m_y1 += static_cast<float>(m_direction) * spacing;
        m_y2 += static_cast<float>(m_direction) * spacing;
    }
}

void LMSubBeam::drawFeatherBeams(const DrawContext& context)
{
    if (m_startNote == nullptr || m_endNote == nullptr || m_masterBeam == nullptr)
        return;
    const float thickness = m_masterBeam->beamThickness();
    const float spacing = m_masterBeam->beamSpacing();
    const int32_t font = m_masterBeam->musicFont();
    // The ends are taken from the stems again, with the same widening as in drawBeams, since m_x1
    // to m_y2 no longer describe the first beam by now.
    float xa = BeamMember(m_startNote).stemPos(font);
    float xb = BeamMember(m_endNote).stemPos(font);
    if (stemUp(*m_startNote))
        xa -= m_startNote->pointSize() / 48.0f;
    if (!stemUp(*m_endNote))
        xb += m_endNote->pointSize() / 48.0f;
    const float ya = m_masterBeam->calcMasterIntersectionWith(m_startNote, *this) - thickness;
    const float yb = m_masterBeam->calcMasterIntersectionWith(m_endNote, *this) - thickness;
    // One signed spacing: multiplying a feather offset by it places the beam on the side where the
    // regular beams stack.
    const float d = static_cast<float>(m_direction) * spacing;
    FeatherBeam beams[3];
    const int count = feathersOf(m_featherType, m_numBeams, beams);
    for (int i = 0; i < count; ++i)
        context.drawer.PSDrawBeam(context.canvas, xa, ya + beams[i].start * d, xb, yb + beams[i].end * d, thickness);
}

}  // namespace tessarel
