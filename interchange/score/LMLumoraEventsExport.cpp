// Lumora notes, rests, beams and multi-beams write back the records they were
// read from, at the points they stand on now, so that a Lumora file read and
// written again keeps them.
#include <cstdint>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/LumoraRecordWriters.h"
#include "interchange/LumoraRecords.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/lumora/LMLumoraBeam.h"
#include "model/lumora/LMLumoraMultiBeam.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/lumora/LMLumoraSubBeam.h"
#include "model/notes/LMLumoraNote.h"

namespace tessarel {

namespace {

// The record types a Lumora single beam is read from.
bool lumoraBeamsSingleType(int32_t type)
{
    return type == 86 || type == 87 || type == 95 || type == 96 || (type >= 104 && type <= 106);
}

// The direction word of a beam: the one the file held while it still says
// the same direction (the record types 104 to 106 always stack upwards, as
// does a word below 1), else the writers' word for the direction.
int32_t lumoraBeamsDirectionWord(int32_t type, int32_t heldWord, int32_t direction)
{
    const bool heldUp = (type >= 104 && type <= 106) || heldWord < 1;
    if (heldUp == (direction == 1))
        return heldWord;
    return direction == -1 ? lumoraBeamsDownWord : lumoraBeamsUpWord;
}

// A beam record from left to right between two ends given in points.
LumoraBeamRecord lumoraBeamsRecord(const LumoraRecordWriter& out, int16_t type, float x1, float y1, float x2, float y2,
    int32_t count, int32_t directionWord)
{
    const int32_t xa = lumoraX(out, x1);
    const int32_t xb = lumoraX(out, x2);
    const int32_t ya = lumoraY(out, y1);
    const int32_t yb = lumoraY(out, y2);
    const auto beams = static_cast<int32_t>(static_cast<int16_t>(count & 0xffff));
    if (xa <= xb)
        return {type, xa, ya, xb, yb, beams, directionWord};
    return {type, xb, yb, xa, ya, beams, directionWord};
}

}  // namespace

void LMLumoraNote::writeLMImage(LumoraRecordWriter& out) const
{
    const int16_t type = m_lmData.routineCode();
    // A Lumora note made other than from a file has no record to go back to.
    if (type == 0)
        return;
    LumoraNoteRecord record;
    record.type = type;
    record.x = lumoraX(out, x1());
    record.headY = lumoraY(out, y1());
    record.stemY = lumoraY(out, y2());
    record.dotted = dotted() != 0;
    // The accidental byte as read (10 x column + accidental): it survives moves.
    const uint8_t accidental = m_lmData.byteAt(2);
    record.accidentalColumn = accidental / 10;
    record.accidentalCode = accidental % 10;
    record.flagCount = m_lmData.v(3);
    record.staff = out.staffNumberOf(*this);
    out.writeNote(record);
}

void LMLumoraRest::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t x = lumoraGridX(out, x1());
    const int32_t y = lMGrid(lumoraY(out, y1()));
    const bool dotted = m_dotted != 0;
    if (m_drawsTuplet && m_tupletImage)
        m_tupletImage->writeLMImage(out);
    if (m_isBeamed && m_isFirstNote && m_beam)
        m_beam->writeLMImage(out);
    // The whole rest's writers place it by its line and its dash a quarter
    // of the staff away from the point they are given; a Lumora rest already
    // stands at its record's point, so it is given the point moved back.
    const int32_t wholeY = y + lumoraStaffSize / 4;
    const int32_t wholeDashY = y - lumoraStaffSize / 4;
    switch (routineCode()) {
    case wholeCode:
        writesAsDashRest() ? writeLMWholeDashRest(out, x, wholeDashY, dotted) : writeLMWholeRest(out, x, wholeY, dotted);
        break;
    case halfCode:
        writesAsDashRest() ? writeLMHalfDashRest(out, x, y, dotted) : writeLMHalfRest(out, x, y, dotted);
        break;
    // A dash rest read from the file stays one.
    case wholeDashCode: writeLMWholeDashRest(out, x, wholeDashY, dotted); break;
    case halfDashCode: writeLMHalfDashRest(out, x, y, dotted); break;
    case quarterCode: writeLMQuarterRest(out, x, y, dotted); break;
    case eighthCode: writeLMEighthRest(out, x, y, dotted); break;
    case sixteenthCode: writeLMSixteenthRest(out, x, y, dotted); break;
    case thirtySecondCode: writeLMThirtySecondRest(out, x, y, dotted); break;
    case sixtyFourthCode: writeLMSixtyFourthRest(out, x, y, dotted); break;
    default: break;
    }
}

void LMLumoraBeam::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t held = lmData().routineCode();
    const auto type = static_cast<int16_t>(lumoraBeamsSingleType(held) ? held : lumoraSingleBeamType);
    // A count of 0 in the file meant one beam: it is written as it was.
    const int32_t count = m_numBeams == 1 && lumoraBeamsSingleType(held) && lmData().special() == 0 ? 0 : m_numBeams;
    LumoraBeamRecord record = lumoraBeamsRecord(
        out, type, x1(), y1(), x2(), y2(), count, lumoraBeamsDirectionWord(held, lmData().h(3), m_direction));
    record.shortBeams = m_shortBeamFlag;
    out.writeBeam(record);
}

void LMLumoraMultiBeam::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t held = lmData().routineCode() == lumoraMasterBeamType ? lmData().h(3) : 0;
    out.writeBeam(lumoraBeamsRecord(out, lumoraMasterBeamType, x1(), y1(), x2(), y2(), m_numBeams,
        lumoraBeamsDirectionWord(lumoraMasterBeamType, held, m_direction)));
    for (const auto& sub : m_subBeams)
        if (sub)
            sub->writeLMImage(out);
}

void LMLumoraSubBeam::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t word = m_direction == -1 ? lumoraBeamsDownWord : lumoraBeamsUpWord;
    out.writeBeam(lumoraBeamsRecord(out, lumoraSubBeamType, m_x1, m_y1, m_x2, m_y2, m_numBeams, word));
}

void LMLumoraSubBeam::lMGraceBeam(LumoraRecordWriter& out) const
{
    const int32_t word = m_direction == -1 ? lumoraBeamsDownWord : lumoraBeamsUpWord;
    out.writeBeam(lumoraBeamsRecord(out, lumoraGraceBeamType, m_x1, m_y1, m_x2, m_y2, m_numBeams, word));
}

}  // namespace tessarel
