// A key signature's Lumora records: one sharp or flat record per accidental.
#include "model/signs/LMKeySig.h"

#include <algorithm>
#include <cstdlib>

#include "interchange/LumoraRecordWriter.h"
#include "model/signs/Signatures.h"

namespace tessarel {

namespace {

// Lumora lays a key out on a 24-point staff: 3 points a step, a sharp's room 7
// points and a flat's 6.
constexpr int32_t lumoraStepPoints = 3;
constexpr int32_t lumoraSharpRoom = 7;
constexpr int32_t lumoraFlatRoom = 6;

// Lumora knows the bass, alto and tenor placements; every other clef takes the
// treble one.
int32_t keySigLumoraClef(int32_t clef)
{
    switch (clef) {
    case RoutineCode::BassClef:
    case RoutineCode::AltoClef:
    case RoutineCode::TenorClef: return clef;
    default: return RoutineCode::TrebleClef;
    }
}

void writeKeyAccidentals(LumoraRecordWriter& out, const LMKeySig& signature, int32_t count, bool sharps,
    void (*write)(LumoraRecordWriter&, int32_t, int32_t))
{
    const auto* steps = signatures::accidentalSteps(keySigLumoraClef(signature.clefType()), sharps);
    const int32_t room = sharps ? lumoraSharpRoom : lumoraFlatRoom;
    int32_t y = static_cast<int32_t>(signature.y1());
    int32_t x = static_cast<int32_t>(signature.x1()) + room;
    const auto total = static_cast<std::size_t>(std::min(std::abs(count), 7));
    for (std::size_t i = 0; i < total; ++i) {
        y += (*steps)[i] * lumoraStepPoints;
        write(out, out.xCoord(x), lMGrid(out.yCoord(y)));
        x += room;
    }
}

}  // namespace

void LMKeySig::writeLMImage(LumoraRecordWriter& out) const
{
    // Custom keys and cancellations have no placement Lumora knows.
    if (!m_visible || m_keySig == 0 || m_keySig < -7 || m_keySig > 7) {
        return;
    }
    if (m_keySig > 0) {
        writeLMSharpKS(out, m_keySig);
    } else {
        writeLMFlatKS(out, m_keySig);
    }
}

void LMKeySig::writeLMSharpKS(LumoraRecordWriter& out, int32_t count) const
{
    writeKeyAccidentals(out, *this, count, true, writeLMSharp);
}

void LMKeySig::writeLMFlatKS(LumoraRecordWriter& out, int32_t count) const
{
    writeKeyAccidentals(out, *this, count, false, writeLMFlat);
}

}  // namespace tessarel
