#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/LMImage.h"

namespace tessarel {

class ClassRegistry;

// The barline that ends a measure on a system (routine code 18): a list of
// spans over ranges of the system's staves.
class LMSystemBarline : public LMImage {
public:
    using BarlineList = std::vector<std::shared_ptr<LMBarline>>;

    // Drawing styles of the whole barline.
    enum Style : int32_t { Normal = 0, Mensurstrich = 1, Tick = 2 };
    static constexpr int32_t routine = 18;

    LMSystemBarline() { setRoutineCode(routine); }

    System* system() const { return m_system; }
    void setSystem(System* system) { m_system = system; }
    int32_t barlineType() const { return m_type; }
    void setBlType(int32_t style) { m_type = style; }
    bool hasBeginRepeat() const { return m_hasBeginRepeat; }
    void toggleHasBeginRepeat() { m_hasBeginRepeat = !m_hasBeginRepeat; }

    const BarlineList& barlineList() const { return m_barlineList; }
    BarlineList& barlineList() { return m_barlineList; }
    // Takes the span: it points back here and takes this barline's size.
    void addBarline(std::shared_ptr<LMBarline> span);
    // The code of the span covering a staff index; single (19) when none does.
    int32_t barlineTypeAt(int32_t staff) const;

    // Restores the back references after reading.
    void linkObjectsWith(ScoreView* score, System* system);

    std::string_view archiveClassName() const override { return "LMSystemBarline"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override { m_barlineList.clear(); }
    static void registerClass(ClassRegistry& registry);

private:
    System* m_system = nullptr;
    int32_t m_type = Normal;
    bool m_hasBeginRepeat = false;
    BarlineList m_barlineList;
};

}  // namespace tessarel
