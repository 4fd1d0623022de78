#pragma once

#include <cstdint>
#include <string_view>

#include "interchange/LumoraRecords.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

// What a score object needs of the Lumora export run it writes into: the record
// output, the page's coordinate conversion and the layout questions of the page
// being written. The Lumora writer implements it for one file.
class LumoraRecordWriter {
public:
    virtual ~LumoraRecordWriter() = default;

    virtual void writeNote(const LumoraNoteRecord& record) = 0;
    virtual void writeTie(const LumoraTieRecord& record) = 0;
    // Every other record kind; a run that keeps only notes and ties (a test, a
    // note-only extract) leaves them out.
    virtual void writeBeam(const LumoraBeamRecord& record) { (void)record; }
    virtual void writeVertical(const LumoraVerticalRecord& record) { (void)record; }
    virtual void writeLine(const LumoraLineRecord& record) { (void)record; }
    virtual void writeCurve(const LumoraCurveRecord& record) { (void)record; }
    virtual void writeSymbol(const LumoraSymbolRecord& record) { (void)record; }
    virtual void writeTimeSig(const LumoraTimeSigRecord& record) { (void)record; }
    virtual void writeText(const LumoraTextRecord& record, std::string_view bytes)
    {
        (void)record;
        (void)bytes;
    }
    virtual void writeRest(const LumoraRestRecord& record) { (void)record; }
    virtual void writeBracket(const LumoraBracketRecord& record) { (void)record; }
    virtual void writeOldText(const LumoraOldTextRecord& record) { (void)record; }
    virtual void writeMeasuresRest(const LumoraMeasuresRestRecord& record) { (void)record; }
    // A staff record; the file numbers the page's regular staves in order.
    virtual void writeStaff(const LumoraStaffRecord& record) { (void)record; }
    virtual void writeNumber(const LumoraNumberRecord& record) { (void)record; }
    // A record of sixteen zero bytes.
    virtual void writeNullRecord() {}

    // The page's coordinate conversion of a position in whole points (lMXCoord
    // and lMYCoord with the page height).
    virtual int32_t xCoord(int32_t x) const = 0;
    virtual int32_t yCoord(int32_t y) const = 0;

    // The 1-based position of the object's staff on the page of its measure.
    virtual int32_t staffNumberOf(const LMImage& object) const = 0;
    // Whether the measure is the first of a system on the page being written.
    virtual bool firstInSystem(int32_t measure) const = 0;
    // Whether both measures lie on the same system of the page being written.
    virtual bool sameSystem(int32_t measure, int32_t otherMeasure) const = 0;
    // The x where the measure starts and the x of its end barline, in points.
    virtual float measureStartX(int32_t measure) const = 0;
    virtual float measureBarlineX(int32_t measure) const = 0;
};

// A position in points as records take it: whole points toward zero (a value no
// page holds is pinned), converted by the page; an x also truncated to the grid.
int32_t lumoraGridX(const LumoraRecordWriter& out, double x);
int32_t lumoraY(const LumoraRecordWriter& out, double y);
// An x in whole points toward zero converted by the page, off the grid.
int32_t lumoraX(const LumoraRecordWriter& out, double x);

// The beam record writers: both points in Lumora units, the beam count and the
// direction word (lumoraBeamsDownWord or lumoraBeamsUpWord).
void writeLMSingleBeam(
    LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, int32_t directionWord);
void writeLMGraceBeam(
    LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, int32_t directionWord);
void writeLMMasterBeam(
    LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, int32_t directionWord);
void writeLMSubBeam(
    LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, int32_t directionWord);

// Clef records at a point in Lumora units: the full-size clefs of a staff's start,
// shifted right and down by the clef shifts, and the small clefs of a clef
// change, shifted right only.
void writeLMTClef(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMAClef(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMTNClef(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMBClef(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMSTClef(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMSAClef(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMSTNClef(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMSBClef(LumoraRecordWriter& out, int32_t x, int32_t y);
// One accidental of a key signature at a point in Lumora units.
void writeLMSharp(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMFlat(LumoraRecordWriter& out, int32_t x, int32_t y);
// Time-signature records at a point in Lumora units.
void writeLMCommonTime(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMCutTime(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMTimeSig(LumoraRecordWriter& out, int32_t x, int32_t y, int16_t numerator, int16_t denominator);
// The records of marks standing from a top to a bottom y at one x, all in Lumora
// units: barline (20), double barline (21), repeat start (72) and end (73),
// straight (85) and curly (74) brace.
void writeLMBarline(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom);
void writeLMDBarline(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom);
void writeLMRepeatStart(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom);
void writeLMRepeatEnd(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom);
void writeLMStraightBrace(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom);
void writeLMCurlyBrace(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom);
// A line record (127) between two points with a style word.
void writeLMLine(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style);

}  // namespace tessarel
