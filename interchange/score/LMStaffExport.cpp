// The staff's GMN instrument tag and its Lumora records.
#include "model/staves/LMStaff.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/LumoraRecordWriters.h"
#include "interchange/LumoraRecords.h"
#include "interchange/QuotedText.h"
#include "model/pages/System.h"
#include "platform/graphics/Font.h"

namespace tessarel {
namespace {

int32_t staffWholePoints(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e6, 1.0e6));
}

// One label beside the staff: its box ends at the label offset left of the
// staff (or starts there when the labels are left-justified), its baseline
// 0.4 of its size below the middle it is given.
void writeStaffLabel(LumoraRecordWriter& out, const LMStaff& staff, const System* system, const std::string& label,
    const std::optional<LabelFont>& chosen, float middle)
{
    const LabelFont font = chosen.value_or(LabelFont {});
    const int32_t size = staffWholePoints(font.size * 4.0f / 3.0f);
    const int32_t justification = system != nullptr ? system->staffLabelJust() : 0;
    const float offset = system != nullptr ? system->staffLabelOffset() : 0.0f;
    const int32_t xr = staffWholePoints(static_cast<float>(staffWholePoints(staff.x1())) - offset);
    const int32_t width = staffWholePoints(estimatedTextWidth(label, font.size) * 4.0f / 3.0f);
    const int32_t left = justification == 1 ? xr : xr - width;
    const int32_t right = justification == 1 ? xr + width : xr;
    const int32_t base = staffWholePoints(middle - 0.4f * static_cast<float>(size));
    writeLMText(out, lMGrid(out.xCoord(left)), out.yCoord(base + size), lMGrid(out.xCoord(right)), out.yCoord(base),
        size, getLMFont(fontFamily(font.name)), getLMFace(font.name), justification == 1 ? 0 : -1, label);
}

}  // namespace

void LMStaff::writeLMImage(LumoraRecordWriter& out) const
{
    writeLMStaff(out, lMGrid(out.xCoord(staffWholePoints(x1()))), lMGrid(out.yCoord(staffWholePoints(top()))),
        lMGrid(out.xCoord(staffWholePoints(x2()))));
    const System* owner = system();
    if (!m_mainString.empty())
        writeStaffLabel(out, *this, owner, m_mainString, m_mainFont, midLine());
    if (m_secondString.empty() || owner == nullptr)
        return;
    // The second label stands between this staff and the next one; the last
    // staff of a system has none.
    const auto& staves = owner->staffList();
    const auto here = std::find_if(staves.begin(), staves.end(), [&](const auto& s) { return s.get() == this; });
    if (here == staves.end() || std::next(here) == staves.end() || *std::next(here) == nullptr)
        return;
    writeStaffLabel(out, *this, owner, m_secondString, m_secondFont, (midLine() + (*std::next(here))->midLine()) / 2.0f);
}

void LMStaff::buildGuido(std::string& text) const
{
    const std::string& label = !m_mainString.empty() ? m_mainString : m_secondString;
    if (label.empty()) {
        return;
    }
    text += "\\instr<";
    appendQuoted(text, label);
    text += ">\n";
}

}  // namespace tessarel
