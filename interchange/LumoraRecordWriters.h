#pragma once

// The record writers no native score object calls on its own: notes of every
// kind with their flags and stems, grace and small accidentals, dynamics,
// tremolos, ledger lines, staves, numbers, texts and ties. Every value is in
// Lumora units; each call writes its records to the output given.

#include <cstdint>
#include <string_view>

#include "interchange/LumoraRecords.h"

namespace tessarel {

class LumoraRecordWriter;

// Single-position signs: one record of the type with the position (y, x).
void LMTremSingle(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMTremDouble(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMTremTriple(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMGraceFlag(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMGraceInBrackets(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMGuitarTab(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMLaisserVib(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMF(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMFF(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMFFF(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMFFFF(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMFP(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMMP(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMMF(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMP(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMPP(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMPPP(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMPPPP(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMSF(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMSFZ(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMDFlat(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMDSharp(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMNatural(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMQuarterFlat(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMQuarterSharp(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMThreeQuarterSharp(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMGraceFlat(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMGraceDFlat(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMGraceDSharp(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMGraceNatural(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMGraceSharp(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMSmallDFlat(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMSmallFlat(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMSmallNatural(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMSmallSharp(LumoraRecordWriter& out, int32_t x, int32_t y);
void LMSmallDSharp(LumoraRecordWriter& out, int32_t x, int32_t y);

// Signs carrying a count in the special word.
void LMLedgersUp(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t count);
void LMLedgersDown(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t count);

// Rests; dotted writes 10 in the special word.
void writeLMWholeRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted);
void writeLMWholeDashRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted);
void writeLMHalfRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted);
void writeLMHalfDashRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted);
void writeLMQuarterRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted);
void writeLMEighthRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted);
void writeLMSixteenthRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted);
void writeLMThirtySecondRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted);
void writeLMSixtyFourthRest(LumoraRecordWriter& out, int32_t x, int32_t y, bool dotted);

// What every note record holds: the head at (x, y), the stem end at (x, stemY),
// the accidental (1 double flat to 5 double sharp, 0 none) with its column,
// and the 1-based number of the note's staff on its page (0 when none).
struct LumoraNoteFields {
    int32_t x = 0;
    int32_t y = 0;
    int32_t stemY = 0;
    bool dotted = false;
    int32_t accidental = 0;
    int32_t accidentalPosition = 0;
    int32_t staff = 0;
};
// The note fields of a record, its type and flag count left for the writer.
LumoraNoteRecord AllNotes(const LumoraNoteFields& note);
// A quarter, or any beamed note with its flag (beam) count.
void writeLMQuarter(LumoraRecordWriter& out, const LumoraNoteFields& note, int32_t flagCount);
void writeLMDWhole(LumoraRecordWriter& out, const LumoraNoteFields& note);
void writeLMWhole(LumoraRecordWriter& out, const LumoraNoteFields& note);
void writeLMHalf(LumoraRecordWriter& out, const LumoraNoteFields& note);
void writeLMEighth(LumoraRecordWriter& out, const LumoraNoteFields& note);
void writeLMSixteenth(LumoraRecordWriter& out, const LumoraNoteFields& note);
void writeLMThirtySecond(LumoraRecordWriter& out, const LumoraNoteFields& note);
void writeLMSixtyFourth(LumoraRecordWriter& out, const LumoraNoteFields& note);
void LMXNote(LumoraRecordWriter& out, const LumoraNoteFields& note);
void writeLMGraceNote(LumoraRecordWriter& out, const LumoraNoteFields& note);
void LMDiamond(LumoraRecordWriter& out, const LumoraNoteFields& note);
void LMSDiamond(LumoraRecordWriter& out, const LumoraNoteFields& note);
void writeLMGBNote(LumoraRecordWriter& out, const LumoraNoteFields& note);

// Flags (1 to 4) and the bare stem from (x, y) to (x, endY).
void LMSingleFlag(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t endY);
void LMDoubleFlag(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t endY);
void LMTripleFlag(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t endY);
void LMQuadrupleFlag(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t endY);
void LMStem(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t endY);

// A slash from (x1, y1) to (x2, y2).
void LMSlash(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// A staff from x1 to x2 with its top line at y; the file numbers the regular
// staves of a page from 1, the small staff stays unnumbered.
void writeLMStaff(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2);
void LMSmallStaff(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2);

// Numbers shown as up to four characters.
void writeLMTimeSigNumbers(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t number);
void writeLMOldText(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t size, int32_t number);

// A tie from x1 to x2 at y, bending up (direction 1) or down.
void writeLMTie(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2, int32_t direction);

// A text box from (x1, y1) top left to (x2, y2) bottom right with its bytes
// (Mac OS Roman); size in units, font and face codes, justification 0 left, 1
// centred, -1 right.
void writeLMText(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t size,
    int32_t font, int32_t face, int32_t justification, std::string_view bytes);

// A record of sixteen zero bytes.
void LMNullImage(LumoraRecordWriter& out);

}  // namespace tessarel
