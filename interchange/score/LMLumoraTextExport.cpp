// A text read from a Lumora file writes the box that reading gives back: the
// reader moves a text record's corners (the left edge 4 points right, the right
// edge 8, the top 4 points up, the lower edge 4 up, and the text view keeps 6
// points left of its box), and the record's top carries a quarter of the size
// more. Written by the box alone, as other texts are, a text would travel a few
// units with every reading and writing of the same file.
#include "interchange/LumoraRecordWriter.h"
#include "model/lumora/LMLumoraText.h"

namespace tessarel {

namespace {

// What the reader adds to the record's corners, and what the text view keeps
// left of the box it is given, in points.
constexpr float lumoraTextLeftShift = 4.0f;
constexpr float lumoraTextRightShift = 8.0f;
constexpr float lumoraTextRaise = 4.0f;
constexpr float lumoraTextViewInset = 6.0f;

}  // namespace

void LMLumoraText::writeLMImage(LumoraRecordWriter& out) const
{
    const auto size = static_cast<int32_t>(lastFont().size * 4.0f / 3.0f);
    const int32_t left = out.xCoord(static_cast<int32_t>(x1() + lumoraTextViewInset - lumoraTextLeftShift));
    const int32_t right = out.xCoord(static_cast<int32_t>(x2() + lumoraTextViewInset - lumoraTextRightShift));
    const int32_t top = out.yCoord(static_cast<int32_t>(y2() - lumoraTextRaise)) - size / 4;
    const int32_t bottom = out.yCoord(static_cast<int32_t>(y1() - lumoraTextRaise));
    writeLMTextRecord(out, left, top, right, bottom);
}

}  // namespace tessarel
