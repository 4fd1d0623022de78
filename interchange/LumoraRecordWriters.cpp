/*
 * Turns calls that each name one kind of mark into filled records and hands them to the
 * LumoraRecordWriter passed in. Symbols, rests, notes and flags go through small shared helpers
 * that add the type number, while staves, lines, ties, numbers and texts build their record
 * directly. Nothing is kept between calls, and coordinates are passed on unchanged, so callers
 * convert them beforehand. A type number decides what a reader makes of the record, so it must
 * stay paired with its function.
 */
#include "interchange/LumoraRecordWriters.h"

#include "interchange/LumoraRecordWriter.h"
#include "interchange/LumoraRecords.h"

namespace tessarel {
namespace {

// The braces fill the record by position, so the order here has to follow the record's own. The
// last value stays 0 except for ledger lines, which put their count there.
void lumoraSymbolRecord(LumoraRecordWriter& out, int16_t type, int32_t x, int32_t y, int32_t special = 0)
{
    out.writeSymbol({type, x, y, special});
}

// The dot travels as a flag beside the type, so a dotted rest has the same type number as the
// plain one.
void lumoraRestRecord(LumoraRecordWriter& out, int16_t type, int32_t x, int32_t y, bool dotted)
{
    out.writeRest({type, x, y, dotted});
}

void lumoraWriteNoteFields(LumoraRecordWriter& out, int16_t type, const LumoraNoteFields& fields, int32_t flagCount)
{
    // AllNotes leaves the type at 0 and does not touch the flag count, so both must be set before
    // the record goes out.
    LumoraNoteRecord record = AllNotes(fields);
    record.type = type;
    record.flagCount = flagCount;
    out.writeNote(record);
}

// Flags and stems share the note layout without accidental, dot or staff.
void lumoraFlagRecord(LumoraRecordWriter& out, int16_t type, int32_t x, int32_t y, int32_t endY, int32_t count)
{
    // Sent through writeNote, which every writer has to implement, whereas writeSymbol may be left
    // at its empty default; a run that keeps notes therefore receives these flags and stems too.
    lumoraWriteNoteFields(out, type, {x, y, endY, false, 0, 0, 0}, count);
}

}  // namespace

// Copies the fields that note kinds share, some under other names: y becomes headY, accidental
// becomes accidentalCode and accidentalPosition becomes accidentalColumn. A caller using it
// directly must still choose the type and the flag count.
LumoraNoteRecord AllNotes(const LumoraNoteFields& fields)
{
    LumoraNoteRecord record;
    record.type = 0;
    record.x = fields.x;
    record.headY = fields.y;
    record.stemY = fields.stemY;
    record.dotted = fields.dotted;
    record.accidentalCode = fields.accidental;
    record.accidentalColumn = fields.accidentalPosition;
    record.staff = fields.staff;
    return record;
}

// The functions from here to LMSmallDSharp differ in nothing but the type they pass, so a new
// plain symbol needs only a line like these.
void LMTremSingle(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 6, x, y); }
void LMTremDouble(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 7, x, y); }
void LMTremTriple(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 8, x, y); }
// Goes out as a plain symbol with one point, unlike LMSingleFlag and its kin, which use the note
// layout and carry an end y.
void LMGraceFlag(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 38, x, y); }
void LMGraceInBrackets(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 45, x, y); }
void LMGuitarTab(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 46, x, y); }
void LMLaisserVib(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 47, x, y); }
// The dynamics take their types from named constants, so a number is changed at the constant and
// not here.
void writeLMF(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraFType, x, y); }
void writeLMFF(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraFFType, x, y); }
void writeLMFFF(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraFFFType, x, y); }
void writeLMFFFF(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraFFFFType, x, y); }
void writeLMFP(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraFPType, x, y); }
void writeLMMP(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraMPType, x, y); }
void writeLMMF(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraMFType, x, y); }
void writeLMP(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraPType, x, y); }
void writeLMPP(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraPPType, x, y); }
void writeLMPPP(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraPPPType, x, y); }
void writeLMPPPP(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraPPPPType, x, y); }
void writeLMSF(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraSFType, x, y); }
void writeLMSFZ(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraSFZType, x, y); }
// These write an accidental as a record of its own at a given point. The accidental of a note is
// instead part of the note's record, through the fields given to AllNotes.
void writeLMDFlat(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraDFlatType, x, y); }
void writeLMDSharp(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraDSharpType, x, y); }
void writeLMNatural(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraNaturalType, x, y); }
void writeLMQuarterFlat(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraQuarterFlatType, x, y); }
void writeLMQuarterSharp(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, lumoraQuarterSharpType, x, y); }
void writeLMThreeQuarterSharp(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    lumoraSymbolRecord(out, lumoraThreeQuarterSharpType, x, y);
}
// The grace accidentals do not run in sequence: the flat is 37, the others are 41 to 44, and 38 is
// the grace flag. A type cannot be worked out from a neighbour's.
void LMGraceFlat(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 37, x, y); }
void LMGraceDFlat(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 41, x, y); }
void LMGraceDSharp(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 42, x, y); }
void LMGraceNatural(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 43, x, y); }
void LMGraceSharp(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 44, x, y); }
// The small accidentals fill 144 to 148 without a gap, directly above 143, the type after which
// LumoraReader expects picture data to skip.
void LMSmallDFlat(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 144, x, y); }
void LMSmallFlat(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 145, x, y); }
void LMSmallNatural(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 146, x, y); }
void LMSmallSharp(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 147, x, y); }
void LMSmallDSharp(LumoraRecordWriter& out, int32_t x, int32_t y) { lumoraSymbolRecord(out, 148, x, y); }

// Up and down are separate types, so the direction is not carried by the sign of the count: two
// ledger lines give type 48 or type 81, each with a special value of 2.
void LMLedgersUp(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t count) { lumoraSymbolRecord(out, 48, x, y, count); }
void LMLedgersDown(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t count) { lumoraSymbolRecord(out, 81, x, y, count); }

void writeLMWholeRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted)
{
    lumoraRestRecord(out, lumoraWholeRestType, x, y, dotted);
}
// The dash form is a type of its own and not a flag on the whole rest, so the caller picks the
// function; the half rest is split the same way.
void writeLMWholeDashRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted)
{
    lumoraRestRecord(out, lumoraWholeDashRestType, x, y, dotted);
}
void writeLMHalfRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted)
{
    lumoraRestRecord(out, lumoraHalfRestType, x, y, dotted);
}
void writeLMHalfDashRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted)
{
    lumoraRestRecord(out, lumoraHalfDashRestType, x, y, dotted);
}
void writeLMQuarterRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted)
{
    lumoraRestRecord(out, lumoraQuarterRestType, x, y, dotted);
}
void writeLMEighthRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted)
{
    lumoraRestRecord(out, lumoraEighthRestType, x, y, dotted);
}
void writeLMSixteenthRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted)
{
    lumoraRestRecord(out, lumoraSixteenthRestType, x, y, dotted);
}
void writeLMThirtySecondRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted)
{
    lumoraRestRecord(out, lumoraThirtySecondRestType, x, y, dotted);
}
void writeLMSixtyFourthRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted)
{
    lumoraRestRecord(out, lumoraSixtyFourthRestType, x, y, dotted);
}

// The one note function here that leaves the flag count to its caller. With a count of 2 it writes
// the quarter type with two flags, which is a different record from writeLMSixteenth's, whose type
// is its own.
void writeLMQuarter(LumoraRecordWriter& out, const LumoraNoteFields& fields, int32_t flagCount)
{
    lumoraWriteNoteFields(out, lumoraQuarterType, fields, flagCount);
}
// From here on the flag count is fixed by the function, so type and count cannot disagree. Notes
// without flags pass 0.
void writeLMDWhole(LumoraRecordWriter& out, const LumoraNoteFields& fields)
{
    lumoraWriteNoteFields(out, lumoraDoubleWholeType, fields, 0);
}
void writeLMWhole(LumoraRecordWriter& out, const LumoraNoteFields& fields) { lumoraWriteNoteFields(out, lumoraWholeType, fields, 0); }
void writeLMHalf(LumoraRecordWriter& out, const LumoraNoteFields& fields) { lumoraWriteNoteFields(out, lumoraHalfType, fields, 0); }
// The count rises by one with each halving of the value: 1 for an eighth, then 2, 3 and 4 down to
// the sixty-fourth.
void writeLMEighth(LumoraRecordWriter& out, const LumoraNoteFields& fields) { lumoraWriteNoteFields(out, lumoraEighthType, fields, 1); }
void writeLMSixteenth(LumoraRecordWriter& out, const LumoraNoteFields& fields)
{
    lumoraWriteNoteFields(out, lumoraSixteenthType, fields, 2);
}
void writeLMThirtySecond(LumoraRecordWriter& out, const LumoraNoteFields& fields)
{
    lumoraWriteNoteFields(out, lumoraThirtySecondType, fields, 3);
}
void writeLMSixtyFourth(LumoraRecordWriter& out, const LumoraNoteFields& fields)
{
    lumoraWriteNoteFields(out, lumoraSixtyFourthType, fields, 4);
}
// These five types, 139, 94, 89, 103 and 141, are all in the reader's list of note types, which
// matches their being written in the note layout.
void LMXNote(LumoraRecordWriter& out, const LumoraNoteFields& fields) { lumoraWriteNoteFields(out, 139, fields, 0); }
void writeLMGraceNote(LumoraRecordWriter& out, const LumoraNoteFields& fields) { lumoraWriteNoteFields(out, 94, fields, 0); }
void LMDiamond(LumoraRecordWriter& out, const LumoraNoteFields& fields) { lumoraWriteNoteFields(out, 89, fields, 0); }
void LMSDiamond(LumoraRecordWriter& out, const LumoraNoteFields& fields) { lumoraWriteNoteFields(out, 103, fields, 0); }
void writeLMGBNote(LumoraRecordWriter& out, const LumoraNoteFields& fields) { lumoraWriteNoteFields(out, 141, fields, 0); }

// The type and the count both tell how many flags there are, and they have to be changed together.
// The types follow no order: one to four flags are 107, 90, 109 and 98.
void LMSingleFlag(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t endY) { lumoraFlagRecord(out, 107, x, y, endY, 1); }
void LMDoubleFlag(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t endY) { lumoraFlagRecord(out, 90, x, y, endY, 2); }
void LMTripleFlag(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t endY) { lumoraFlagRecord(out, 109, x, y, endY, 3); }
void LMQuadrupleFlag(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t endY) { lumoraFlagRecord(out, 98, x, y, endY, 4); }
// A stem is the same record with a count of 0, running from y to endY.
void LMStem(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t endY) { lumoraFlagRecord(out, 101, x, y, endY, 0); }

void LMSlash(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Shares the line record with writeLMLine but has type 100 in place of 127, and its last value
    // is fixed at 0.
    out.writeLine({100, x1, y1, x2, y2, 0});
}

// One y serves both ends, as a staff is level. It stands between the two x values, and since all
// three are plain integers, a swapped pair would compile unnoticed.
void writeLMStaff(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2) { out.writeStaff({false, x1, y, x2}); }
void LMSmallStaff(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2) { out.writeStaff({true, x1, y, x2}); }

// The number is passed as a value and not as digits, so a 12 is one record and not two.
void writeLMTimeSigNumbers(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t number)
{
    out.writeNumber({x, y, number});
}

// Carries a number and no characters, so unlike writeLMText it has no bytes following the record.
void writeLMOldText(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t size, int32_t number)
{
    out.writeOldText({x, y, size, number});
}

// Both ends share one y, and the bend is given by the direction alone. Like writeNote, writeTie
// has no default, so every writer receives ties.
void writeLMTie(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2, int32_t direction)
{
    out.writeTie({x1, y, x2, direction});
}

// The two points become the corners of the text's box: the first gives left and top, the second
// right and bottom.
void writeLMText(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t size,
    int32_t font, int32_t face, int32_t justification, std::string_view bytes)
{
    LumoraTextRecord record;
    record.left = x1;
    record.top = y1;
    record.right = x2;
    record.bottom = y2;
    record.size = size;
    // Counts bytes, not characters, so the text must already be in the file's encoding.
    // LumoraReader refuses lengths above 4095, which bounds any text that it is to read back.
    record.length = static_cast<int32_t>(bytes.size());
    record.font = font;
    record.face = face;
    record.justification = justification;
    out.writeText(record, bytes);
}

// Needs no type or point, since the writer supplies the whole record itself.
void LMNullImage(LumoraRecordWriter& out) { out.writeNullRecord(); }

}  // namespace tessarel
