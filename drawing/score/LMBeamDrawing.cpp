// Drawing a beam group: every run, then the extensions to the staff's edges.
#include "model/beams/LMBeam.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMSubBeam.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

// Draws the runs of a beam group, then carries its beams on toward the staff's edges where an
// extension is set. The drawer's music font is stored first because both extension methods measure
// stem positions with it, so they rely on drawImage having set it. Each extension continues the
// straight line through the first and last notes' y2. A group lacking either end note draws
// nothing.
void LMBeam::drawImage(const DrawContext& context)
{
    if (startNote() == nullptr || endNote() == nullptr)
        return;
    m_musicFont = context.drawer.musicFont();
    for (const auto& run : m_subBeams)
        run->drawImage(context);
    if (m_beamExtensionLeft > 0)
        drawBeamExtensionLeft(context);
    if (m_beamExtensionRight > 0)
        drawBeamExtensionRight(context);
}

void LMBeam::drawBeamExtensionLeft(const DrawContext& context) const
{
    const LMStaff* staff = startNote() != nullptr ? startNote()->staffAssoc() : nullptr;
    if (staff == nullptr || m_subBeams.empty())
        return;
    const float t = beamThickness();
    const float s = beamSpacing();
    const float xs = BeamMember(startNote()).stemPos(m_musicFont);
    const float xe = BeamMember(endNote()).stemPos(m_musicFont);
    // Stems at the same x would divide by zero, so such a group counts as level.
    const float slope = xe != xs ? (endNote()->y2() - startNote()->y2()) / (xe - xs) : 0.0f;
    const LMImage* lastEnd = m_subBeams.back()->endNote();
    const float e = (lastEnd != nullptr && beamMemberDirection(*lastEnd) == 1 ? -1.0f : 1.0f) * pointSize() / 48.0f;
    const float farX = staff->x1() + startNote()->pointSize() + e;
    float fromY = startNote()->y2() - t;
    // Continues the beam line backwards: with stems at 100 and 200, y2 of 50 and 60 and farX at
    // 40, the slope is 0.1 and toY is 44 - t.
    float toY = startNote()->y2() + (farX - xs) * slope - t;
    const int32_t n = m_subBeams.front()->numBeams();
    const auto dr = static_cast<float>(m_subBeams.front()->direction());
    for (int32_t beam = 0; beam < n; ++beam) {
        context.drawer.PSDrawBeam(context.canvas, xs + e, fromY, farX, toY, t);
        fromY += s * dr;
        toY += s * dr;
    }
}

void LMBeam::drawBeamExtensionRight(const DrawContext& context) const
{
    const LMStaff* staff = startNote() != nullptr ? startNote()->staffAssoc() : nullptr;
    if (staff == nullptr || m_subBeams.empty())
        return;
    const float t = beamThickness();
    const float s = beamSpacing();
    const float xs = BeamMember(startNote()).stemPos(m_musicFont);
    const float xe = BeamMember(endNote()).stemPos(m_musicFont);
    const float slope = xe != xs ? (endNote()->y2() - startNote()->y2()) / (xe - xs) : 0.0f;
    const LMImage* lastEnd = m_subBeams.back()->endNote();
    const float e = (lastEnd != nullptr && beamMemberDirection(*lastEnd) == 1 ? -1.0f : 1.0f) * pointSize() / 48.0f;
    const float farX = staff->x2() + e;
    float fromY = endNote()->y2() - t;
    // Measured from the first stem, the line still passes through the last: the same stems with
    // farX at 250 give 65 - t.
    float toY = startNote()->y2() + (farX - xs) * slope - t;
    // The last run sets the count and stacking direction here, the first run on the left.
    const int32_t n = m_subBeams.back()->numBeams();
    const auto dr = static_cast<float>(m_subBeams.back()->direction());
    for (int32_t beam = 0; beam < n; ++beam) {
        context.drawer.PSDrawBeam(context.canvas, xe + e, fromY, farX, toY, t);
        fromY += s * dr;
        toY += s * dr;
    }
}

}  // namespace tessarel
