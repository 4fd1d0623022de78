// A clef change's Lumora record: one of the four small clefs, moved onto the
// line the clef reads from when it is not that small clef's own.
#include "model/signs/LMMoveableClef.h"

#include <array>

#include "interchange/LumoraRecordWriter.h"

namespace tessarel {

namespace {

using ClefWriter = void (*)(LumoraRecordWriter&, int32_t, int32_t);

// The record moves down (direction 1) or up (-1) by the staff's size over the
// divisor, in whole Lumora units.
struct SmallClef {
    int32_t code;
    ClefWriter write;
    int32_t direction;
    float divisor;
};

constexpr std::array<SmallClef, 15> smallClefs {{
    {110, writeLMSTClef, 0, 1.0f},
    {114, writeLMSTClef, 0, 1.0f},
    {115, writeLMSTClef, 0, 1.0f},
    {420, writeLMSTClef, 0, 1.0f},
    {422, writeLMSTClef, 1, 6.0f},
    {111, writeLMSBClef, 0, 1.0f},
    {116, writeLMSBClef, 0, 1.0f},
    {421, writeLMSBClef, 0, 1.0f},
    {426, writeLMSBClef, 1, 6.0f},
    {427, writeLMSBClef, -1, 3.0f},
    {112, writeLMSAClef, 0, 1.0f},
    {424, writeLMSAClef, 1, 6.0f},
    {425, writeLMSAClef, 1, 3.0f},
    {113, writeLMSTNClef, 0, 1.0f},
    {423, writeLMSTNClef, -1, 6.0f},
}};

}  // namespace

void LMMoveableClef::writeLMImage(LumoraRecordWriter& out) const
{
    for (const SmallClef& clef : smallClefs) {
        if (clef.code != routineCode()) {
            continue;
        }
        // The clef is drawn three quarters of its size left of x1.
        const auto left = static_cast<float>(static_cast<int32_t>(x1())) - 0.75f * pointSize();
        const int32_t x = lumoraGridX(out, left);
        const int32_t y = lMGrid(lumoraY(out, y1()));
        clef.write(out, x, y + clef.direction * static_cast<int32_t>(staffSize() / clef.divisor));
        return;
    }
}

}  // namespace tessarel
