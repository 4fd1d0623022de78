#pragma once

#include <memory>
#include <string_view>

#include "model/signs/LMPatchChange.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

// A MIDI controller change: the controller number and its value (num) in two
// boxes. Both stay -1 until a controller-dash-value text is read; such a mark is
// neither drawn nor played.
class LMControllerData : public LMPatchChange {
public:
    static constexpr int32_t controllerDataCode = RoutineCode::ControllerMark;

    LMControllerData()
    {
        setRoutineCode(controllerDataCode);
        m_num = -1;
    }

    int32_t controllerNum() const { return m_controllerNum; }
    void setControllerNum(int32_t controller) { m_controllerNum = controller; }
    // "7-100": controller 7, value 100; pieces after the second are ignored.
    // Numbers above a data byte are pinned to 127; fewer than two pieces give -1
    // for both.
    void parseDataFrom(std::string_view text);
    // Drawn when both numbers are set; played only for controllers 1-127.
    bool isDrawn() const { return m_num >= 0 && m_controllerNum >= 0; }
    bool isPlayed() const { return m_num >= 0 && m_controllerNum >= 1 && m_controllerNum <= maxDataByte; }

    // (drawing/score/LMControllerDataDrawing.cpp)
    void drawImage(const DrawContext& context) override;
    std::string_view archiveClassName() const override { return "LMControllerData"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static const FieldTable<LMControllerData>& archiveFields();
    static void registerClass(ClassRegistry& registry);

protected:
    std::string_view qlistWord() const override { return "ccData"; }
    float eraseWidth() const override;

private:
    int32_t m_controllerNum = -1;
};

}  // namespace tessarel
