// The single-position Lumora signs write back the record type they were read
// from at the point they stand on, so a file read and written again keeps its
// accidentals (grace and small ones too), barlines, clefs, dynamics, signs and
// time signatures where they were.
#include <cstdint>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/LumoraRecordWriters.h"
#include "interchange/LumoraRecords.h"
#include "interchange/score/LumoraSignRecords.h"
#include "model/lumora/LMLumoraAcc.h"
#include "model/lumora/LMLumoraBarline.h"
#include "model/lumora/LMLumoraClef.h"
#include "model/lumora/LMLumoraDynamics.h"
#include "model/lumora/LMLumoraOrnament.h"
#include "model/lumora/LMLumoraTimeSig.h"

namespace tessarel {

namespace {

constexpr int32_t lumoraSignTypeOffset = 500;
constexpr int16_t lumoraAccent2Type = 12;
constexpr int16_t lumoraCharacterType = 82;
constexpr int16_t lumoraSpikeAboveType = 153;
constexpr int16_t lumoraSpikeBelowType = 154;

using LumoraPointWriter = void (*)(LumoraRecordWriter&, int32_t, int32_t);

struct LumoraPointRow {
    int32_t code;
    LumoraPointWriter write;
};

void lumoraWriteRow(const LumoraPointRow* first, const LumoraPointRow* last, int32_t code, LumoraRecordWriter& out,
    int32_t x, int32_t y)
{
    for (const LumoraPointRow* row = first; row != last; ++row) {
        if (row->code == code) {
            row->write(out, x, y);
            return;
        }
    }
}

constexpr LumoraPointRow lumoraAccWriters[] = {
    {LMLumoraAcc::doubleFlatCode, &writeLMDFlat},
    {LMLumoraAcc::doubleSharpCode, &writeLMDSharp},
    {LMLumoraAcc::flatCode, &writeLMFlat},
    {LMLumoraAcc::naturalCode, &writeLMNatural},
    {LMLumoraAcc::sharpCode, &writeLMSharp},
    {LMLumoraAcc::quarterFlatCode, &writeLMQuarterFlat},
    {LMLumoraAcc::quarterSharpCode, &writeLMQuarterSharp},
    {LMLumoraAcc::threeQuarterSharpCode, &writeLMThreeQuarterSharp},
    {LMLumoraAcc::graceFlatCode, &LMGraceFlat},
    {LMLumoraAcc::graceDoubleFlatCode, &LMGraceDFlat},
    {LMLumoraAcc::graceDoubleSharpCode, &LMGraceDSharp},
    {LMLumoraAcc::graceNaturalCode, &LMGraceNatural},
    {LMLumoraAcc::graceSharpCode, &LMGraceSharp},
    {LMLumoraAcc::smallDoubleFlatCode, &LMSmallDFlat},
    {LMLumoraAcc::smallFlatCode, &LMSmallFlat},
    {LMLumoraAcc::smallNaturalCode, &LMSmallNatural},
    {LMLumoraAcc::smallSharpCode, &LMSmallSharp},
    {LMLumoraAcc::smallDoubleSharpCode, &LMSmallDSharp},
};

constexpr LumoraPointRow lumoraDynamicsWriters[] = {
    {LMLumoraDynamics::fCode, &writeLMF},
    {LMLumoraDynamics::ffCode, &writeLMFF},
    {LMLumoraDynamics::fffCode, &writeLMFFF},
    {LMLumoraDynamics::ffffCode, &writeLMFFFF},
    {LMLumoraDynamics::fpCode, &writeLMFP},
    {LMLumoraDynamics::mpCode, &writeLMMP},
    {LMLumoraDynamics::mfCode, &writeLMMF},
    {LMLumoraDynamics::pCode, &writeLMP},
    {LMLumoraDynamics::ppCode, &writeLMPP},
    {LMLumoraDynamics::pppCode, &writeLMPPP},
    {LMLumoraDynamics::ppppCode, &writeLMPPPP},
    {LMLumoraDynamics::sfCode, &writeLMSF},
    {LMLumoraDynamics::sfzCode, &writeLMSFZ},
};

constexpr LumoraPointRow lumoraOrnamentWriters[] = {
    {LMLumoraOrnament::segnoCode, &writeLMSigna},
    {LMLumoraOrnament::repeatSignCode, &writeLMRepeat},
    {LMLumoraOrnament::commaCode, &writeLMComma},
    {LMLumoraOrnament::pedalOffCode, &writeLMPedOff},
    {LMLumoraOrnament::tremolo1Code, &LMTremSingle},
    {LMLumoraOrnament::tremolo2Code, &LMTremDouble},
    {LMLumoraOrnament::tremolo3Code, &LMTremTriple},
    {LMLumoraOrnament::accentCode, &writeLMAccent},
    {LMLumoraOrnament::hatAboveCode, &writeLMHatAccentAbove},
    {LMLumoraOrnament::hatBelowCode, &writeLMHatAccentBelow},
    {LMLumoraOrnament::tenutoCode, &writeLMTenuto},
    {LMLumoraOrnament::dotTenutoCode, &writeLMDotTenuto},
    {LMLumoraOrnament::tenutoDotCode, &writeLMTenutoDot},
    {LMLumoraOrnament::codaCode, &writeLMCoda},
    {LMLumoraOrnament::downBowCode, &writeLMDownBow},
    {LMLumoraOrnament::fermataAboveCode, &writeLMFermataAbove},
    {LMLumoraOrnament::fermataBelowCode, &writeLMFermataBelow},
    {LMLumoraOrnament::graceBracketCode, &LMGraceInBrackets},
    {LMLumoraOrnament::guitarChartCode, &LMGuitarTab},
    {LMLumoraOrnament::laissezVibrerCode, &LMLaisserVib},
    {LMLumoraOrnament::mordentCode, &writeLMMordent},
    {LMLumoraOrnament::harmonicCode, &writeLMHarmonic},
    {LMLumoraOrnament::pedalCode, &writeLMPedal},
    {LMLumoraOrnament::upBowCode, &writeLMUpBow},
    {LMLumoraOrnament::turnCode, &writeLMTurn},
};

template <std::size_t N>
void lumoraWriteFrom(const LumoraPointRow (&rows)[N], int32_t code, LumoraRecordWriter& out, int32_t x, int32_t y)
{
    lumoraWriteRow(rows, rows + N, code, out, x, y);
}

}  // namespace

void LMLumoraAcc::writeLMImage(LumoraRecordWriter& out) const
{
    lumoraWriteFrom(lumoraAccWriters, routineCode(), out, lumoraX(out, x1()), lumoraY(out, y1()));
}

void LMLumoraDynamics::writeLMImage(LumoraRecordWriter& out) const
{
    lumoraWriteFrom(lumoraDynamicsWriters, routineCode(), out, lumoraX(out, x1()), lumoraY(out, y1()));
}

// The barline snaps to the grid of 4 units. The double barline's writer places
// it by its thick line, an eighth of the staff left of what it is given, so it
// is given the x moved right by as much: the record stands where it was read.
void LMLumoraBarline::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t x = lumoraGridX(out, x1());
    const int32_t top = lumoraY(out, y1());
    const int32_t bottom = lumoraY(out, y2());
    switch (routineCode()) {
    case barlineCode: writeLMBarline(out, x, top, bottom); break;
    case doubleBarlineCode: writeLMDBarline(out, x + lumoraStaffSize / 8, top, bottom); break;
    case repeatStartCode: writeLMRepeatStart(out, x, top, bottom); break;
    case repeatEndCode: writeLMRepeatEnd(out, x, top, bottom); break;
    default: break;
    }
}

// A clef snaps to the grid of 4 units at its own point. The clef writers shift
// the point they are given (full-size clefs right and down, small ones right),
// as a native clef's point asks; a Lumora clef already stands at its record's
// point, so it is given the point shifted back.
void LMLumoraClef::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t x = lMGrid(lumoraX(out, x1())) - lumoraClefShiftX;
    const int32_t y = lMGrid(lumoraY(out, y1()));
    switch (routineCode()) {
    case trebleCode: writeLMTClef(out, x, y - lumoraClefShiftY); break;
    case altoCode: writeLMAClef(out, x, y - lumoraClefShiftY); break;
    case tenorCode: writeLMTNClef(out, x, y - lumoraClefShiftY); break;
    case bassCode: writeLMBClef(out, x, y - lumoraClefShiftY); break;
    case smallTrebleCode: writeLMSTClef(out, x, y); break;
    case smallAltoCode: writeLMSAClef(out, x, y); break;
    case smallTenorCode: writeLMSTNClef(out, x, y); break;
    case smallBassCode: writeLMSBClef(out, x, y); break;
    default: break;
    }
}

void LMLumoraOrnament::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t x = lumoraX(out, x1());
    const int32_t y = lumoraY(out, y1());
    switch (routineCode()) {
    case ledgersUpCode: LMLedgersUp(out, x, y, m_numDots); return;
    case ledgersDownCode: LMLedgersDown(out, x, y, m_numDots); return;
    case dotsCode: writeLMDots(out, x, y, m_numDots); return;
    case accent2Code: out.writeSymbol({lumoraAccent2Type, x, y, 0}); return;
    case spikeAboveCode: out.writeSymbol({lumoraSpikeAboveType, x, y, 0}); return;
    case spikeBelowCode: out.writeSymbol({lumoraSpikeBelowType, x, y, 0}); return;
    case luteCode: {
        // The letter is byte 12 of the record, the high byte of its third point's v.
        const auto letter = static_cast<int16_t>(static_cast<uint16_t>(m_luteChar[0] << 8));
        out.writeCurve({lumoraCharacterType, x, y, 0, 0, 0, letter, 0});
        return;
    }
    default: lumoraWriteFrom(lumoraOrnamentWriters, routineCode(), out, x, y); return;
    }
}

// The height snaps down to the grid of 4 units. A single number goes back as
// the number record it was read from.
void LMLumoraTimeSig::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t x = lumoraX(out, x1());
    const int32_t y = lMGrid(lumoraY(out, y1()));
    if (m_num == commonTime)
        writeLMCommonTime(out, x, y);
    else if (m_num == cutTime)
        writeLMCutTime(out, x, y);
    else if (m_type == 0)
        writeLMTimeSigNumbers(out, x, y, m_num);
    else
        writeLMTimeSig(out, x, y, static_cast<int16_t>(m_num), static_cast<int16_t>(m_type));
}

}  // namespace tessarel
