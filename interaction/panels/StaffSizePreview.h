#pragma once

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;

// The staff-size sample of the set-up dialogs without their windows: a
// measure of 2/4 in F major (clef, flat, meter, a piano, four rising
// quarter notes under a beam and a slur, barlines and the word "Andante")
// at the chosen staff size, growing from the corner (5, 25) to the right
// and up. The slur and beam thicknesses are fractions of the size, read
// once when the sample is made.
class StaffSizePreview {
public:
    static constexpr double left = 5.0;
    static constexpr double bottom = 25.0;

    StaffSizePreview(float slurT, float beamT);

    float pSize() const { return m_pSize; }
    void setPtSizeFloat(float size) { m_pSize = size; }
    float slurT() const { return m_slurT; }
    float beamT() const { return m_beamT; }

    // Where the staff ends and where the tempo word stands at a size.
    static double staffEnd(float size) { return 4.5 * size + left; }
    static Point tempoWordAt(float size) { return {1.2 * size + left, 1.75 * size + bottom}; }

    // Leaves the drawer's music font at the size.
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

private:
    float m_pSize = 24.0f;
    float m_slurT;
    float m_beamT;
};

}  // namespace tessarel
