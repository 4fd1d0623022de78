// A run's Lumora records: the sub-beam of a master beam, or a grace beam.
#include "model/beams/LMSubBeam.h"

#include "interchange/LumoraRecordWriter.h"
#include "model/core/LMImage.h"

namespace tessarel {

void LMSubBeam::writeLMImage(LumoraRecordWriter& out) const
{
    if (m_startNote == nullptr || m_endNote == nullptr)
        return;
    int32_t xb = lumoraGridX(out, m_endNote->x1());
    int32_t yb = lumoraY(out, m_endNote->y2());
    if (isShortBeam()) {
        // A partial beam ends where it was last drawn, one grid step to its side.
        yb = lumoraY(out, m_y2);
        xb += m_shortBeamDirection == 1 ? 8 : -8;
    }
    const LumoraBeamRecord record = lumoraBeamBetween(lumoraSubBeamType, lumoraGridX(out, m_startNote->x1()),
        lumoraY(out, m_startNote->y2()), xb, yb, m_direction, m_numBeams);
    writeLMSubBeam(out, record.x1, record.y1, record.x2, record.y2, record.count, record.directionWord);
}

void LMSubBeam::lMGraceBeam(LumoraRecordWriter& out) const
{
    if (m_startNote == nullptr || m_endNote == nullptr)
        return;
    const LumoraBeamRecord record = lumoraBeamBetween(lumoraGraceBeamType, lumoraGridX(out, m_startNote->x1()),
        lumoraY(out, m_startNote->y2()), lumoraGridX(out, m_endNote->x1()), lumoraY(out, m_endNote->y2()),
        m_direction, m_numBeams);
    writeLMGraceBeam(out, record.x1, record.y1, record.x2, record.y2, record.count, record.directionWord);
}

}  // namespace tessarel
