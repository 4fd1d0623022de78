// The page number in Lumora files.
#include "model/pages/PageNumber.h"

#include <algorithm>
#include <cmath>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/LumoraRecordWriters.h"
#include "interchange/LumoraRecords.h"
#include "model/core/LabelFont.h"
#include "model/core/Score.h"

namespace tessarel {
namespace {

int32_t numberWholePoints(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e6, 1.0e6));
}

}  // namespace

void PageNumber::writeLMImage(LumoraRecordWriter& out) const
{
    if (!m_isVisible || m_pLoc < 0 || m_pLoc > 3)
        return;
    const LabelFont font = m_score != nullptr ? m_score->pageNumberFont() : LabelFont {};
    const int32_t height = numberWholePoints(font.size * 4.0f / 3.0f);
    // Where the number is drawn now, whether or not a page view has drawn it
    // yet; the box starts where the (left-justified) text does.
    const float x = getXPos();
    const int32_t bottom = out.yCoord(numberWholePoints(getYPos()));
    const int32_t left = out.xCoord(numberWholePoints(x));
    const int32_t right = out.xCoord(numberWholePoints(x + m_numWidth));
    writeLMText(out, left, bottom - height, right, bottom, height, getLMFont(fontFamily(font.name)),
        getLMFace(font.name), 0, text());
}

}  // namespace tessarel
