#pragma once

#include "model/core/LMImage.h"

namespace tessarel {

// The part that key and time signatures share: they follow a barline (a system
// barline or the system's brace set) at an offset and sit on their staff's
// middle line.
class LMSignature : public LMImage {
public:
    LMImage* barline() const { return m_barline; }
    void setBarline(LMImage* barline) { m_barline = barline; }
    float offset() const { return m_offset; }

    // A free-standing signature stands where it is put, in a measure's music,
    // rather than after a barline on its staff's middle line.
    virtual bool freeStanding() const { return false; }
    // With a barline the signature sits at its x plus the offset, whatever x is;
    // a free-standing one at x.
    void setx1(float x) override;
    // On its staff's middle line when it has a staff; a free-standing one at y.
    void sety1(float y) override;
    // A free-standing signature moves with both ends to the point.
    void adjustToNewPoint(const Point& point) override;
    // Back on the staff at its steps (the middle line for the others).
    void adjustToStaff() override;

    // The base part, barline and offset.
    void copyDataTo(LMImage& target) const override;
    // Decoded signatures have no barline until their holder links them.
    void initWithCoder(Coder& coder) override;
    // No value of the signature's own is archived: the barline and offset only go
    // with a copy.
    static const FieldTable<LMSignature>& archiveFields();

protected:
    // Each kind of signature measures its own distance after the barline.
    void setOffsetValue(float offset) { m_offset = offset; }

private:
    LMImage* m_barline = nullptr;
    float m_offset = 0.0f;
};

}  // namespace tessarel
