// Measure numbers in Lumora files.
#include "model/measures/MeasureNumber.h"

#include <algorithm>
#include <cmath>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/LumoraRecordWriters.h"
#include "model/core/Score.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {

// Drops the fraction toward zero, so 13.33 gives 13 and -13.33 gives -13.
int32_t measureNumberWholePoints(double value)
{
    // std::clamp would let a NaN through, and casting that to an integer is undefined; the clamp
    // below keeps finite values within int32_t.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e6, 1.0e6));
}

}  // namespace

void MeasureNumber::writeLMImage(LumoraRecordWriter& out) const
{
    // m_where is a set of two bits: the range test drops zero and values beyond both bits
    // together.
    if (m_where < aboveSystem || m_where > (aboveSystem | belowSystem) || m_score == nullptr || m_mInfo == nullptr)
        return;
    const MSpine* spine = m_score->spineFromMeasure(m_mInfo->measureNum());
    if (spine == nullptr || spine->systemStaff() == nullptr)
        return;
    const LMStaff& spineStaff = *spine->systemStaff();
    const float fontSize = m_score->measureNumberSettings().font.size;
    // A font size of 12 gives 16, and 10 gives 13 after the fraction is dropped.
    const int32_t size = measureNumberWholePoints(fontSize * 4.0f / 3.0f);
    // Measures are counted from 0 but printed from 1.
    const int32_t number = m_mInfo->measureNum() + 1;
    const auto write = [&](float x, float y) {
        writeLMOldText(out, out.xCoord(measureNumberWholePoints(x)), out.yCoord(measureNumberWholePoints(y)), size,
            number);
    };
    // The two bits are tested separately, so a number set for both places is written twice.
    if ((m_where & aboveSystem) != 0)
        write(m_position != 0 ? spine->midMeasure() : spine->leftMeasure(),
            spineStaff.staffSpace() * static_cast<float>(m_distance) + spineStaff.braceTop());
    if ((m_where & belowSystem) != 0) {
        const System* system = spineStaff.system() != nullptr ? spineStaff.system() : spine->system();
        const LMStaff* bottom = system != nullptr && system->bottomStaff() != nullptr ? system->bottomStaff() : &spineStaff;
        // Larger y is higher, so the offset is subtracted: staff space 6, distance 2 and font size
        // 12 put it 21 below y1.
        write(m_position != 0 ? spine->midMeasure() : spine->startMeasure(),
            bottom->y1() - (bottom->staffSpace() * static_cast<float>(m_distance) + 0.75f * fontSize));
    }
}

}  // namespace tessarel
