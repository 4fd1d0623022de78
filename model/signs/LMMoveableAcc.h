#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/signs/LMDynamics.h"

namespace tessarel {

// A free-standing accidental placed anywhere, attached to no note: codes 130
// double sharp, 131 sharp, 132 natural, 133 flat, 134 double flat, 135-138 the
// quarter-tone accidentals (three-quarter sharp, quarter sharp, quarter flat,
// three-quarter flat). It places, moves and copies like a dynamic mark and
// writes no GMN and no MusicXML.
class LMMoveableAcc : public LMDynamics {
public:
    static constexpr int32_t firstCode = RoutineCode::FirstMoveAcc;
    static constexpr int32_t lastCode = RoutineCode::LastMoveAcc;

    LMMoveableAcc() = default;
    explicit LMMoveableAcc(int32_t code) { setRoutineCode(code); }

    // (x1 - ps/2, y1 - 0.4 ps, ps, 0.8 ps).
    Rect getEraseRect() const override;
    void calcValuesInMove() override { calcOffsets(); }
    // As a dynamic's, without refreshing the cached bounds.
    void calcOffsets() override;

    // drawing/score/LMMoveableAccDrawing.cpp
    void drawImage(const DrawContext& context) override;

    // interchange/score/LMMoveableAccExport.cpp
    bool buildQList(std::string& text) const override;
    void buildGuido(std::string& text) const override;
    void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMMoveableAcc"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
