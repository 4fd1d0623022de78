// The Lumora records of a barline span.
#include "model/signs/LMBarline.h"

#include "interchange/LumoraRecordWriter.h"
#include "model/pages/LMSystemBarline.h"

namespace tessarel {

namespace {

// Neighbouring lines of a multiple barline stand this many units apart.
constexpr int32_t lumoraLineStep = 3;

}  // namespace

void LMBarline::writeLMImage(LumoraRecordWriter& out) const
{
    if (m_systemBarline == nullptr || upperStaff() == nullptr || lowerStaff() == nullptr) {
        return;
    }
    LumoraVerticalRecord record;
    record.x = out.xCoord(static_cast<int32_t>(m_systemBarline->x1()));
    record.top = lMGrid(out.yCoord(static_cast<int32_t>(spanTop())));
    record.bottom = lMGrid(out.yCoord(static_cast<int32_t>(spanBottom())));
    int32_t lines = 1;
    switch (routineCode()) {
    case singleCode: break;
    case finalCode: record.type = lumoraDoubleBarlineType; break;
    case thinDoubleCode: lines = 2; break;
    case repeatStartCode: record.type = lumoraRepeatStartType; break;
    case repeatEndCode: record.type = lumoraRepeatEndType; break;
    // As the free-standing thin triple writes it.
    case thinTripleCode: lines = 3; break;
    // The dotted kind's line record has no writer here yet; the others have no
    // Lumora counterpart.
    default: return;
    }
    for (int32_t i = 0; i < lines; ++i) {
        out.writeVertical(record);
        record.x += lumoraLineStep;
    }
}

}  // namespace tessarel
