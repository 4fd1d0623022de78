#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessarel {

class Chooser;
class Formatter;
class MidiRecorderPanel;
class RBScore;
class ScoreView;

// The MIDI recorder's last step: the quantized take written into a score. The
// take's meter changes re-bar the score's measures from the starting measure
// and its tempo changes become tempo marks (the meter map); then every
// note-on of the tracks that play becomes a note on the staff and voice the
// track table names (a track may split between two staves at a key), with
// dynamics inferred from the velocities when asked and the gaps filled with
// rests, and all pages are formatted again. The notes and rests are one
// "Paste" undo step of the score.
//
// Staves are counted from 1 in the track table; a record naming a staff the
// score does not have enters nothing. Meter and tempo changes after the last
// note of the take add no pages, and a take fills at most 5,000 measures past
// its starting measure; a take whose notes would be tied across more than
// 40,000 barlines in all, or make more than 40,000 chord joins (k notes of one
// staff and voice held together across a barline make k(k+1)/2), is refused
// whole.
class RecorderTransfer {
public:
    // None is owned; all outlive the transfer.
    RecorderTransfer(MidiRecorderPanel& panel, ScoreView& score, Chooser& chooser, Formatter& formatter);

    // The whole transfer; answers the largest measure index a note reached
    // (-1 when none was entered).
    int32_t transferToScore();
    // The meter map of the panel's event list from the measure index on.
    void createMeterMapFromEventListStartingAt(int32_t firstMeasure);
    // Rests into the measures first to last of the staves of the tracks that
    // play, each staff once.
    void insertRests(const RBScore& parts, int32_t firstMeasure, int32_t lastMeasure);

    int32_t previousTempoMeasure() const { return m_previousTempoMeasure; }
    int32_t previousTempoBeat() const { return m_previousTempoBeat; }
    // Empty when every note of the take was entered as itself; otherwise what
    // was not, on one line (also written to the system log).
    const std::string& problem() const { return m_problem; }
    // Whether the last transfer refused the take and changed nothing (its
    // notes would be tied across more barlines than a take may fill; the
    // problem says how many).
    bool refused() const { return m_refused; }
    // Notes (and chords) of the take the last transfer could not keep: past
    // the measures a take may fill, in a measure no staff could be found for,
    // or placed off the page by the formatter. 0 when the score holds them all.
    std::size_t leftOut() const { return m_leftOut; }
    // Staves 1 to this count take notes.
    int32_t staffCount() const;

    // Notes a velocity mark follows: more than this apart from the last mark ...
    static constexpr int32_t dynamicVelocityStep = 15;
    // ... or more than this many quarter notes after the previous note.
    static constexpr double dynamicGap = 2.0;

private:
    void progress(const std::string& text);
    void problem(const std::string& text);
    // Pages added until the measure index exists; false when the score stops growing.
    bool growThrough(int32_t measure);
    // Pages added until they reach past the time (quarters from the start of
    // the score), within the measures a take may fill.
    void growThroughTime(double quarters);
    // Whether a note at the time may still be entered.
    bool withinReach(float time);

    MidiRecorderPanel& m_panel;
    ScoreView& m_score;
    Chooser& m_chooser;
    Formatter& m_formatter;
    int32_t m_previousTempoMeasure = -1;
    int32_t m_previousTempoBeat = -1;
    int32_t m_reachMeasures = 0;
    bool m_outOfReach = false;
    bool m_refused = false;
    std::size_t m_leftOut = 0;
    std::string m_problem;
};

}  // namespace tessarel
