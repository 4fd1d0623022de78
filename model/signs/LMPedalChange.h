#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "model/core/LMImage.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

template <class Owner>
class FieldTable;
struct DrawContext;

// Presses or releases the sustain pedal at its beat: controller 64 with 127
// (down) or 0 (up) on its staff's channel. Drawn as a circled arrow.
class LMPedalChange : public LMImage {
public:
    static constexpr int32_t pedalChangeCode = RoutineCode::PedalMark;
    static constexpr int32_t sustainController = 64;

    LMPedalChange() { setRoutineCode(pedalChangeCode); }

    bool isDown() const { return m_isDown; }
    void setIsDown(bool down) { m_isDown = down; }
    // The controller value playback sends.
    int32_t controllerValue() const { return m_isDown ? 127 : 0; }

    // The mark is a point: both x values and both y values move together.
    void setx1(float x) override;
    void sety1(float y) override;
    // A square of side ps centred on the point.
    Rect getEraseRect() const override;
    bool buildQList(std::string& out) const;
    // (drawing/score/LMPedalChangeDrawing.cpp) Always on screen, with its control
    // points; in print only when the preference asks for it.
    void drawImage(const DrawContext& context) override;

    std::string_view archiveClassName() const override { return "LMPedalChange"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static const FieldTable<LMPedalChange>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    bool m_isDown = false;
};

}  // namespace tessarel
