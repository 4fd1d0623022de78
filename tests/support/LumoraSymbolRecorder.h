#pragma once

// A Lumora record output that keeps the symbol and bow records it is given, on a page
// 792 points high, for tests of what score objects write.
#include <cstdint>
#include <vector>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/LumoraRecords.h"

namespace tessarel::test {

class LumoraSymbolRecorder : public LumoraRecordWriter {
public:
    void writeNote(const LumoraNoteRecord&) override {}
    void writeTie(const LumoraTieRecord&) override {}
    void writeBeam(const LumoraBeamRecord&) override {}
    void writeSymbol(const LumoraSymbolRecord& record) override { symbols.push_back(record); }
    void writeCurve(const LumoraCurveRecord& record) override { curves.push_back(record); }
    int32_t xCoord(int32_t x) const override { return lMXCoord(x); }
    int32_t yCoord(int32_t y) const override { return lMYCoord(y, 792); }
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    bool firstInSystem(int32_t) const override { return true; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }

    std::vector<LumoraSymbolRecord> symbols;
    std::vector<LumoraCurveRecord> curves;
};

}  // namespace tessarel::test
