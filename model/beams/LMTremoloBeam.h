#pragma once

#include <memory>
#include <string_view>

#include "model/beams/LMSubBeam.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

// The beam drawn between the stems of two notes or chords that alternate in a
// measured tremolo: a run of its own kind without a group. The first note owns it
// and relinks the second by its saved id after loading.
//
// Ownership: the first note holds the beam; its start and end notes are
// non-owning.
class LMTremoloBeam : public LMSubBeam {
public:
    // Stores the end only: a tremolo beam has no partial side to decide.
    void setEndNote(LMImage* member) override;
    // (numBeams - 1) x beam spacing x the first note's point size; 0 without one.
    float beamHeight() const override;
    Rect getEraseRect() const;

    // ---- Drawing (drawing/score/LMTremoloBeamDrawing.cpp) -----------------------------
    void drawImage(const DrawContext& context) override;
    void drawBeams(const DrawContext& context) override;
    void drawFeatherBeams(const DrawContext& context) override;

    std::shared_ptr<LMSubBeam> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMTremoloBeam"; }
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
