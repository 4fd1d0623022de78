#pragma once

#include <cstdint>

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
    // Rests and tuplets; a run that keeps only notes and ties ignores them.
    virtual void writeRest(const LumoraRestRecord& record) { (void)record; }
    virtual void writeBracket(const LumoraBracketRecord& record) { (void)record; }
    virtual void writeOldText(const LumoraOldTextRecord& record) { (void)record; }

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

}  // namespace tessarel
