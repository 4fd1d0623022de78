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
    const int32_t x = out.xCoord(static_cast<int32_t>(m_systemBarline->x1()));
    const int32_t top = lMGrid(out.yCoord(static_cast<int32_t>(spanTop())));
    const int32_t bottom = lMGrid(out.yCoord(static_cast<int32_t>(spanBottom())));
    switch (routineCode()) {
    case singleCode: writeLMBarline(out, x, top, bottom); break;
    case dottedCode: writeLMLine(out, x, top, x, bottom, 0); break;
    case finalCode: writeLMDBarline(out, x, top, bottom); break;
    case thinDoubleCode:
        writeLMBarline(out, x, top, bottom);
        writeLMBarline(out, x + lumoraLineStep, top, bottom);
        break;
    case repeatStartCode: writeLMRepeatStart(out, x, top, bottom); break;
    case repeatEndCode: writeLMRepeatEnd(out, x, top, bottom); break;
    // As the free-standing thin triple writes it.
    case thinTripleCode:
        for (int32_t line = 0; line < 3; ++line) {
            writeLMBarline(out, x + line * lumoraLineStep, top, bottom);
        }
        break;
    // The other kinds have no Lumora counterpart.
    default: break;
    }
}

}  // namespace tessarel
