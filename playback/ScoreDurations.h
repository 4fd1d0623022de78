#pragma once

#include <cstdint>
#include <vector>

#include "playback/TempoMap.h"

namespace tessarel {

// The tempo map as the clock durations read it: its entries, the kind of each
// path between two entries (0 holds the tempo and jumps at the next entry,
// 1-4 travel), and the tempo in force anywhere. Positions are a measure index
// and a beat index from 0. Tempi are quarter notes a minute.
class TempoLookup {
public:
    virtual ~TempoLookup() = default;
    // Entries 0 to entryCount() - 1; an empty entry ends the map.
    virtual int32_t entryCount() const = 0;
    virtual bool entryEmpty(int32_t entry) const = 0;
    virtual int32_t entryMeasure(int32_t entry) const = 0;
    virtual float entryBeat(int32_t entry) const = 0;
    virtual float modifiedTempo(int32_t entry) const = 0;
    // The kind of the path from entry k to entry k + 1.
    virtual int32_t pathKind(int32_t path) const = 0;

    // The entry a travelling path leads into when (measure, beat) lies on it; -1 else.
    virtual int32_t findTempoInterp(int32_t measure, float beat) const;
    // The first entry in the measure; -1 for none.
    virtual int32_t findTempoInMeasure(int32_t measure) const;
    virtual float getTempoAt(int32_t measure, float beat) const;
    virtual float interpolateBetweenAndWith(int32_t a, int32_t b, int32_t measure, float beat) const;
    // Quarter notes from the first position to the second.
    virtual double exactDurationBetween(int32_t measureA, float beatA, int32_t measureB, float beatB) const = 0;
};

// A tempo map's rows over the measures' lengths: entry k is row k, its path
// kinds given alongside (missing kinds hold).
class TempoRowsLookup final : public TempoLookup {
public:
    struct Measure {
        // Quarter notes in the measure and in one of its beats.
        float length = 4.0f;
        float beatMultiplier = 1.0f;
    };
    TempoRowsLookup(const std::vector<TempoMap::Row>& rows, std::vector<int32_t> pathKinds,
        const std::vector<Measure>& measures);

    int32_t entryCount() const override { return static_cast<int32_t>(m_rows.size()); }
    bool entryEmpty(int32_t entry) const override;
    int32_t entryMeasure(int32_t entry) const override;
    float entryBeat(int32_t entry) const override;
    float modifiedTempo(int32_t entry) const override;
    int32_t pathKind(int32_t path) const override;
    double exactDurationBetween(int32_t measureA, float beatA, int32_t measureB, float beatB) const override;

private:
    double positionOf(int32_t measure, float beat) const;

    const std::vector<TempoMap::Row>& m_rows;
    std::vector<int32_t> m_kinds;
    const std::vector<Measure>& m_measures;
    std::vector<double> m_starts;
};

// The score's tempo map over its measures, through the map's own lookups.
class TempoMapLookup final : public TempoLookup {
public:
    TempoMapLookup(const TempoMap& map, const TempoFrame& frame);

    int32_t entryCount() const override { return static_cast<int32_t>(TempoMap::fileRows); }
    bool entryEmpty(int32_t entry) const override { return TempoMap::isEmpty(m_map.entry(entry)); }
    int32_t entryMeasure(int32_t entry) const override;
    float entryBeat(int32_t entry) const override;
    float modifiedTempo(int32_t entry) const override { return m_map.getModifiedTempoTempo(entry); }
    int32_t pathKind(int32_t path) const override { return m_map.getMapType(path); }
    int32_t findTempoInterp(int32_t measure, float beat) const override;
    int32_t findTempoInMeasure(int32_t measure) const override;
    float getTempoAt(int32_t measure, float beat) const override;
    float interpolateBetweenAndWith(int32_t a, int32_t b, int32_t measure, float beat) const override;
    double exactDurationBetween(int32_t measureA, float beatA, int32_t measureB, float beatB) const override;

private:
    const TempoMap& m_map;
    const TempoFrame& m_frame;
    // Quarter notes before each measure: positions without a walk from the start.
    std::vector<double> m_starts;
};

// The clock time, in seconds, at which every measure starts and ends when the
// score plays from its beginning: the tempo map (or the single tempo) turned
// into segments of steady tempo, each starting at a quarter-note position,
// and the measures' lengths laid over them. Segments slower than one quarter
// a minute never enter, so no division stalls on a tempo of 0.
class ScoreDurations {
public:
    static constexpr float slowestTempo = 1.0f;

    struct Measure {
        // Quarter notes the measure lasts and one of its beats lasts.
        float length = 4.0f;
        float beatMultiplier = 1.0f;
        // Beats in the measure (the display steps four times a beat).
        int32_t numBeats = 4;
    };
    struct Span {
        float start = 0.0f;
        float end = 0.0f;
    };

    const std::vector<float>& tempoList() const { return m_tempoList; }
    const std::vector<float>& timeList() const { return m_timeList; }

    // The single tempo governs everything.
    void useSingleTempo(float tempo);
    // The map's segments, measure by measure.
    void buildFromMap(const TempoLookup& map, const std::vector<Measure>& measures);
    // Appends one segment; a tempo below 1 or not a number is left out.
    void append(float tempo, float start);
    // Clock seconds between two quarter-note positions.
    float calculateDurationBetween(float start, float end) const;
    // Every measure's start and end in seconds.
    std::vector<Span> spans(const std::vector<Measure>& measures) const;

private:
    void calcTempoChangesInAtWith(const TempoLookup& map, int32_t measure, int32_t previous, float start, const Measure& info);
    void checkNextTempoForDisplay(const TempoLookup& map, int32_t entry, float start, int32_t measure, const Measure& info);
    void createInterpolationForDisplayAtWithStartingBeat(
        const TempoLookup& map, int32_t entry, int32_t measure, float start, const Measure& info, float startingBeat);

    std::vector<float> m_tempoList;
    std::vector<float> m_timeList;
};

}  // namespace tessarel
