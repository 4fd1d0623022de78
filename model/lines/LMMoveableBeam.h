#pragma once

#include <cstdint>
#include <memory>

#include "model/lines/LMGraphics.h"

namespace tessarel {

// One to nine parallel beams drawn between two movable points and bound to no
// notes: the first beam runs through the points, each further one a fifth of
// the point size lower. It takes no part in playback or beaming.
class LMMoveableBeam : public LMGraphics {
public:
    static constexpr int32_t minBeams = 1;
    static constexpr int32_t maxBeams = 9;

    LMMoveableBeam();

    int32_t numBeams() const { return m_numBeams; }
    // Counts outside 1-9 are pinned to the nearer end.
    void setNumBeams(int32_t count);

    Rect getEraseRect() const override;
    void drawImage(const DrawContext& context) override;
    // The left end first, whichever way the beam was drawn.
    void writeLMImage(LumoraRecordWriter& out) const;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMMoveableBeam"; }
    void encodeWithCoder(Coder& coder) override;
    // A damaged count is pinned to 1-9 as setNumBeams pins it.
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMMoveableBeam>& archiveFields();

private:
    int32_t m_numBeams = minBeams;
};

}  // namespace tessarel
