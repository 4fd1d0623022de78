#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/DecodeBudget.h"

namespace tessarel {

class RBPart;
class RBScore;

// Reads a Standard MIDI File into a performance: one part per track chunk, the
// notes as note-on and note-off events and the meta events the recorder uses
// (texts, tempo, time and key signature). Times are quarter notes from the
// start of the file, counted in steps of 1/60000 of a quarter note.
//
// The file's syntax is the standard's: every chunk is skipped by its length
// when it is not a track, system-exclusive and meta events by theirs; running
// status starts afresh in each track and lasts across meta and system-exclusive
// events. A damaged file keeps what reads; problem() then says the rest on one
// line. The events made are charged to a decoding budget proportional to the
// file's size, so a hostile file cannot make the reader build far more than it
// holds. Time-code divisions (and division 0) are refused with a message.
class RBMidiFileReader {
public:
    // readMidiFile's answer for a format-2 file, of which nothing is read.
    static constexpr int32_t formatTwoFile = -1;
    // Its answer in every other case, read in whole, in part or not at all.
    static constexpr int32_t fileRead = 1;
    // The steps of a quarter note in which event times are counted.
    static constexpr double stepsPerQuarter = 60000.0;

    // The score that receives the parts; not owned. Without one the file is
    // still read through (and checked), with nothing kept.
    void setScore(RBScore* score) { m_score = score; }
    RBScore* score() const { return m_score; }

    int32_t readMidiFile(std::span<const std::uint8_t> data);

    // Empty when the whole file read; otherwise what did not, one printable line.
    const std::string& problem() const { return m_problem; }
    int16_t readFormat() const { return m_readFormat; }
    // The last track read, counted from 0; -1 before the first.
    int16_t currentReadTrack() const { return m_currentReadTrack; }
    // Ticks per quarter note of the header; 0 until read.
    uint16_t division() const { return m_division; }

private:
    struct TrackReading;
    void readTrack(std::span<const std::uint8_t> chunk, std::size_t chunkOffset);
    void finishTracks();
    bool readMetaevent(TrackReading& track, RBPart* part, double beat);
    void addMidiMessage(RBPart* part, double beat, uint8_t status, uint8_t data1, uint8_t data2);
    void note(std::string text);
    bool chargeEvent(std::size_t textBytes);

    RBScore* m_score = nullptr;
    int16_t m_currentReadTrack = -1;
    int16_t m_readFormat = 0;
    uint16_t m_division = 0;
    // A format-0 file's one part, and the track chunks after its first read into it.
    std::shared_ptr<RBPart> m_formatZeroPart;
    int32_t m_joinedChunks = 0;
    DecodeBudget m_budget {0};
    bool m_overBudget = false;
    std::vector<std::string> m_problems;
    std::string m_problem;
};

}  // namespace tessarel
