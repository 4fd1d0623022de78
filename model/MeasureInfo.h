#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/ModelFwd.h"

namespace tessarel {

// What all voices and staves of one measure share. This part holds the meter:
// the counting meter used for time arithmetic, the displayed meter codes, the
// real (possibly irrational) denominator, the beat-group table and the clock times
// of the measure in a performance.
//
// Meter codes: -33 cut time, -34 common time; additive meters pack up to six parts
// as base-40 digits, first part lowest, numerators and denominators alike.
// Beat-group queries take positions in quarter notes from the measure start.
class MeasureInfo {
public:
    static constexpr int32_t cutTimeCode = -33;
    static constexpr int32_t commonTimeCode = -34;
    // Entries of the beat-group table: each the end of a group in thirty-seconds
    // from the measure start, increasing, 0-terminated when fewer than 32.
    static constexpr int beatArraySize = 32;
    using BeatArray = std::array<int16_t, beatArraySize>;

    // ---- Setting the meter (MeasureInfoMeter.cpp) --------------------------------
    void setTimeSig(int32_t numeratorCode, int32_t denominator);
    void setComplexTimeSig(int32_t numeratorCode, int32_t denominatorCode);
    void setEncode(int32_t encodeNum, int32_t encodeDenom);
    void setEncodeNum(int32_t code) { m_encodeNum = code; }
    void setEncodeDenom(int32_t code) { m_encodeDenom = code; }
    void setTSBeats(int32_t code) { m_tSBeats = code; }
    void setRealDenom(int32_t denominator) { m_realDenom = denominator; }

    int32_t numBeats() const { return m_numBeats; }
    int32_t typeBeats() const { return m_typeBeats; }
    int32_t tSBeats() const { return m_tSBeats; }
    int32_t encodeNum() const { return m_encodeNum; }
    int32_t encodeDenom() const { return m_encodeDenom; }
    int32_t realDenom() const { return m_realDenom; }

    // The written denominator for a real one: 3 -> 2, others below 8 -> 4,
    // 9-15 -> 8, 17-31 -> 16, above 32 -> 4.
    static int32_t irrationalTime(int32_t denominator);
    static bool isIrrationalTimeSig(int32_t denominator);

    // ---- Beat-group table --------------------------------------------------------
    const BeatArray& beatArray() const { return m_beatArray; }
    // Entry i; 0 outside the table.
    int32_t getBeatArrayAt(int32_t index) const;
    // Entries 0-11 take the low 16 bits of the values; 12-31 stay.
    void setBeatArrayWith(const std::array<int32_t, 12>& values);
    void copyBeatArrayFrom(const MeasureInfo& other);
    // Rebuild the table from the displayed codes; calcBeatArray2 recognises
    // common and cut time only when both codes carry them.
    void calcBeatArray();
    void calcBeatArray2();

    // ---- Derived lengths (quarter notes unless said) -------------------------------
    float beatMultiplier() const;
    float rigidBeatFormatter() const { return beatMultiplier(); }
    float beatFormatter() const;
    float beatSpace() const;
    float fullMeasureDur() const;
    float fullBeats() const { return fullMeasureDur(); }
    float halfBeats() const;
    float realFullMeasureDur() const;
    float tempoMultiplier() const;
    int32_t num32nds() const;
    // Measure length in 1024ths of a quarter.
    int32_t omDurOfMeasure() const;
    float realBeat(float units) const;
    float beatsFromDuration(float quarters) const;
    float getBeatSize() const;
    float largeBeatSize() const;

    // ---- Predicates ---------------------------------------------------------------
    bool allowsHalfMeasure() const;
    bool isAncientMiddle(float beatPosition) const;
    static bool isComplexDur(float duration);

    // ---- Beat-group queries -----------------------------------------------------------
    // p is already in thirty-seconds.
    int32_t beatIndex(float p) const;
    int32_t beatGroupOf(float position) const;
    bool checkSameBeat(float a, float b) const;
    bool isAlignedToBeat(float position) const;
    bool shouldBeamNow(float position, float& previousBoundary) const;
    bool checkFullBeat(float start, float end) const;
    float getStartDurBefore(float position) const;
    float getRemainderOfBeat(float start, float end) const;
    float getDurToBeat(float start, float end) const;

    // ---- Score times ----------------------------------------------------------------
    void setScoreDurations(float start, float end)
    {
        m_measureStartDur = start;
        m_measureEndDur = end;
    }
    float measureStartDur() const { return m_measureStartDur; }
    float measureEndDur() const { return m_measureEndDur; }
    // The end time as shown above the measure: minutes and seconds with two
    // decimals and the seconds sign; empty when the end time is not positive.
    std::string scoreDurationText() const;

private:
    void buildBeatArray(int32_t numeratorCode, int32_t denominatorCode);
    static float quartersOfEntry(int32_t entry);

    int32_t m_numBeats = 0;
    int32_t m_typeBeats = 0;
    int32_t m_tSBeats = 0;
    int32_t m_encodeNum = 0;
    int32_t m_encodeDenom = 0;
    BeatArray m_beatArray {};
    float m_measureStartDur = 0.0f;
    float m_measureEndDur = 0.0f;
    int32_t m_realDenom = 0;
};

}  // namespace tessarel
