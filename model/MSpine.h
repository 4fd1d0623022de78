#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/Beat.h"
#include "model/ModelFwd.h"

namespace tessarel {

// The horizontal geometry of one measure on one system. The measure is divided
// into units; every beat has a start and a length in units and spacing points
// inside it. x values are offsets from the left edge (x1) of the system's top
// staff unless a member says absolute (page points). Positions are beat
// positions: 0 at the measure start, in units of the meter's denominator.
//
// Single precision throughout, as the score format keeps these figures; the
// integer truncation of a beat's units is part of the format too.
class MSpine {
public:
    using BeatList = std::vector<std::shared_ptr<Beat>>;

    // Units before the first beat in a measure set by the system.
    static constexpr int32_t unitsBeforeBeats = 2000;
    // The units the system gives every beat.
    static constexpr int32_t unitsPerBeat = 4800;

    // Sets every field and builds numBeats + 1 beats (the last at the barline).
    // A measure needs at least one beat: with fewer the spine is left as it was
    // and false comes back.
    bool setValues(LMStaff* staff, float xStart, float mWidth, int32_t unitsPerBeat, int32_t numBeats,
        int32_t beatType, System* system, int32_t measureNum);

    int32_t measureNum() const { return m_measureNum; }
    void setMeasureNum(int32_t measure) { m_measureNum = measure; }
    LMStaff* systemStaff() const { return m_systemStaff; }
    void setSystemStaff(LMStaff* staff) { m_systemStaff = staff; }
    System* system() const { return m_system; }
    void setSystem(System* system) { m_system = system; }
    // The system barline at the end of the measure, owned by the spine.
    const std::shared_ptr<LMSystemBarline>& barline() const { return m_barline; }
    void setBarline(std::shared_ptr<LMSystemBarline> barline) { m_barline = std::move(barline); }
    float xStart() const { return m_xStart; }
    void setXStart(float x) { m_xStart = x; }
    float mWidth() const { return m_mWidth; }
    int32_t mUnits() const { return m_mUnits; }
    float unitSize() const { return m_unitSize; }
    void setUnitSize(float size) { m_unitSize = size; }
    int32_t numBeats() const { return m_numBeats; }
    int32_t beatType() const { return m_beatType; }
    bool tSVisible() const { return m_tSVisible; }
    int32_t compressionFactor() const { return m_compressionFactor; }
    void setCompressionFactor(int32_t measures) { m_compressionFactor = measures; }
    const BeatList& beats() const { return m_beats; }
    // Replaces the first entries in place (as many as both lists hold).
    void setBeats(const BeatList& beats);
    void reinstateBeats(BeatList beats) { m_beats = std::move(beats); }
    void calcMWidth() { m_mWidth = static_cast<float>(m_mUnits) * m_unitSize; }

    // ---- Beat positions and x ------------------------------------------------------
    // The x of a beat position; outside the measure a straight line through the
    // first beat and the barline.
    float getBeatPos(float position) const;
    // The x of a staff-kind change (positions -1 to numBeats).
    float getStaffBeatPos(float position) const;
    // The beat position under an absolute x; linear inside each beat.
    float calBeatPos(float x) const;
    // Absolute x of the nearest beat start / quarter of a beat; x itself when
    // nothing lies within 10000 points.
    float closestBeatTo(float x) const;
    float closestQuarterBeatTo(float x) const;
    float firstBeatPos() const;
    float realFirstBeatPos() const;
    float startMeasure() const;
    float endMeasure() const;
    float midMeasure() const { return startMeasure() + 0.5f * m_mWidth; }
    float midBeat() const { return static_cast<float>(m_numBeats / 2); }

    // ---- First beat -----------------------------------------------------------------
    // Units before the first beat: 0 in a spatial score, else the first-beat
    // distance of the preferences x the staff's point size x 1.25, in units.
    int32_t calcFirstBeatOffset() const;
    float defaultIndentDistance() const;
    int32_t calcExistingFirstBeatOffset() const;

    // ---- Spacing points --------------------------------------------------------------
    void createBeatPoint(float position);
    // Beat position of the next / previous spacing point, or -1.
    float beatPointAfter(float position) const;
    float beatPointBefore(float position) const;
    float lastPointInMeasure() const;

    // ---- Beat sizes ------------------------------------------------------------------
    void resetAllBeats();
    // Beat 0 moves to x (points from the measure start); later beats less and less.
    void stretchBeatsFrom(float x);

private:
    // The beat at an index, or nullptr.
    const Beat* beatAt(int32_t index) const;
    float staffX1() const;
    float firstBeatDistance() const;
    float staffPointSize() const;

    int32_t m_measureNum = 0;
    LMStaff* m_systemStaff = nullptr;
    System* m_system = nullptr;
    float m_xStart = 0.0f;
    float m_mWidth = 0.0f;
    int32_t m_mUnits = 0;
    float m_unitSize = 0.0f;
    int32_t m_numBeats = 0;
    int32_t m_beatType = 0;
    bool m_tSVisible = false;
    BeatList m_beats;
    int32_t m_compressionFactor = 0;
    std::shared_ptr<LMSystemBarline> m_barline;
};

}  // namespace tessarel
