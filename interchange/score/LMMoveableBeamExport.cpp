// The Lumora record of a free-standing beam.
#include "interchange/LumoraRecordWriter.h"
#include "model/lines/LMMoveableBeam.h"

namespace tessarel {

void LMMoveableBeam::writeLMImage(LumoraRecordWriter& out) const
{
    // Narrowing to 16 bits and widening again wraps what does not fit, so 40000 becomes -25536;
    // the comparison of xa and xb sees the wrapped values.
    const auto word = [](int32_t value) { return static_cast<int32_t>(static_cast<int16_t>(value)); };
    const int32_t xa = word(out.xCoord(static_cast<int32_t>(x1())) + 4);
    const int32_t ya = word(out.yCoord(static_cast<int32_t>(y1())));
    const int32_t xb = word(out.xCoord(static_cast<int32_t>(x2())) + 4);
    const int32_t yb = word(out.yCoord(static_cast<int32_t>(y2())));
    // The left end goes first; each y travels with its x, so swapping keeps the slope.
    if (xa <= xb)
        writeLMSingleBeam(out, xa, ya, xb, yb, numBeams(), lumoraBeamsDownWord);
    else
        writeLMSingleBeam(out, xb, yb, xa, ya, numBeams(), lumoraBeamsDownWord);
}

}  // namespace tessarel
