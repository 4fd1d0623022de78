// The GMN slur tags of a free slur.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/score/LumoraGraphicRecords.h"
#include "model/lines/LMCurve.h"
#include "model/lines/LMSlur.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

template <class... Values>
void slurAppendFormat(std::string& text, const char* format, Values... values)
{
    char buffer[160];
    const int written = std::snprintf(buffer, sizeof buffer, format, values...);
    // snprintf returns the length the full text needed, not what fitted: a 200-character result is
    // cut to the 159 stored, and a negative return appends nothing.
    if (written > 0)
        text.append(buffer, static_cast<std::size_t>(std::min(written, static_cast<int>(sizeof buffer) - 1)));
}

}  // namespace

// Gives the middle point's place along the slur's width as a fraction: x1 10, x2 40, x3 110 give
// 30 / 100 = 0.3. It isn't clamped, so a middle point outside the ends gives a value below 0 or
// above 1.
float LMSlur::guidoR3() const
{
    // A slur without width (or with broken coordinates) has no finite ratio;
    // GMN readers take "inf" and "nan" for damage, so the apex goes mid-way.
    const float width = x3() - x1();
    const float r3 = width != 0.0f ? (x2() - x1()) / width : 0.5f;
    // A NaN width passes the zero test above, so the quotient is checked as well.
    return std::isfinite(r3) ? r3 : 0.5f;
}

// An n of 0 means an unnumbered tag. The closing tag carries the same number only if buildGuidoEnd
// gets the same n.
void LMSlur::buildGuidoStart(std::string& text, int32_t n) const
{
    if (preferences().gmnOptions().includeGuidoSlurData()) {
        if (n != 0)
            slurAppendFormat(text, "\\slurBegin:%d<dx1=0.0,dy1=%dhs> ", n, steps());
        else
            slurAppendFormat(text, "\\slurBegin<dx1=0.0,dy1=%dhs> ", steps());
        return;
    }
    if (n != 0)
        slurAppendFormat(text, "\\slurBegin:%d ", n);
    else
        text += "\\slurBegin ";
}

void LMSlur::buildGuidoEnd(std::string& text, int32_t n) const
{
    if (preferences().gmnOptions().includeGuidoSlurData()) {
        // Only the end tag describes the middle point: r3 places it across, dy3 takes its height
        // from steps2().
        const double r3 = guidoR3();
        if (n != 0)
            slurAppendFormat(text, "\\slurEnd:%d<dx2=0.0,dy2=%dhs,r3=%.2f,dy3=%dhs> ", n, steps3(), r3, steps2());
        else
            slurAppendFormat(text, "\\slurEnd<dx2=0.0,dy2=%dhs,r3=%.2f,dy3=%dhs> ", steps3(), r3, steps2());
        return;
    }
    if (n != 0)
        slurAppendFormat(text, "\\slurEnd:%d ", n);
    else
        text += "\\slurEnd ";
}

void LMSlur::writeLMImage(LumoraRecordWriter& out) const
{
    // Keeps the low 16 bits with their sign, so 40000 wraps to -25536 rather than being pinned.
    const auto word = [](int32_t value) { return static_cast<int32_t>(static_cast<int16_t>(value)); };
    const auto x = [&](float value) { return word(out.xCoord(static_cast<int32_t>(value))); };
    const auto y = [&](float value) { return word(out.yCoord(static_cast<int32_t>(value))); };
    // Only the curve form passes on the line width, cut to a whole number.
    if (routineCode() == LMCurve::curveCode)
        writeLMCurve(out, x(x1()), y(y1()), x(x2()), y(y2()), x(x3()), y(y3()), word(static_cast<int32_t>(lineWidth())));
    else
        writeLMSlur(out, x(x1()), y(y1()), x(x2()), y(y2()), x(x3()), y(y3()));
}

}  // namespace tessarel
