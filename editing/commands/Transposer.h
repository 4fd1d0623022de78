#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

class ProgramServices;
class LMImage;
class LMNote;
class ScoreView;

// Moves notes by spelled intervals and keeps the transposition panel's choices.
// Pitches are counted in dorvels, 74 to the octave, so that every spelling from
// double flat to double sharp has a value of its own: C 0, D 12, E 24, F 31,
// G 43, A 55, B 67; a sharp adds 5, a flat takes 5 away. A major third up from
// E flat is G and from D sharp F double sharp, never the enharmonic neighbour,
// and two spellings of one pitch (C sharp 5, D flat 7) differ by 2.
//
// One transposer serves the application; the editor owns it. The controller is
// a back reference, not owned.
class Transposer {
public:
    // Answers of the spelling functions for a value that has no spelling.
    static constexpr int32_t noSpelling = -100;
    static constexpr int32_t dorvelsPerOctave = 74;
    static constexpr int32_t intervalCount = 25;
    static constexpr int32_t keyCount = 15;
    static constexpr int32_t cMajorKey = 7;

    Transposer() = default;

    void setController(ProgramServices* controller) { m_controller = controller; }
    ProgramServices* controller() const { return m_controller; }
    // The panel's interval (never negative) and direction (1 up, -1 down).
    int32_t transInterval() const { return m_transInterval; }
    void setTransInterval(int32_t interval) { m_transInterval = interval; }
    int32_t transDirection() const { return m_transDirection; }
    int32_t semitone() const { return m_semitone; }
    int32_t fromKeyValue() const { return m_fromKeyValue; }
    int32_t toKeyValue() const { return m_toKeyValue; }

    // ---- Pitch arithmetic --------------------------------------------------------------
    // The dorvels of diatonic position p (7 an octave, 0 a C) with alteration -2..2.
    static int32_t dorvelsOfStep(int32_t position, int32_t alteration);
    // The alteration and the diatonic position of the spelling of a value: the
    // value itself, else its neighbour a diminished second up, then down; or
    // noSpelling. Below 0 the octaves count down, so low pitches spell as high ones do.
    static int32_t accFromDorvels(int32_t dorvels);
    static int32_t stepsFromDorvels(int32_t dorvels);
    // The first entry 0-39 of the table holding the value, or noSpelling.
    static int32_t indexFrom(int32_t dorvels);

    // ---- Moving objects ------------------------------------------------------------------
    // Moves a note by a signed interval in dorvels, keeping its microtonal
    // inflection, re-placing it, its chord and its stem and recomputing its key.
    // A target without a spelling leaves the note as it was (false).
    bool transposeByInterval(LMNote& note, int32_t interval) const;
    // A sign that moves with the notes moves by the interval's diatonic steps in
    // the direction's sense; a size that is no interval of the table moves it by
    // the nearest whole number of steps below.
    void transposeOtherImageByInterval(LMImage& image, int32_t size, int32_t direction) const;
    // The diatonic steps of an interval size (74 gives 7, 24 gives 2).
    static int32_t stepsOfInterval(int32_t size);

    // ---- The transposition panel ----------------------------------------------------------
    // Interval index 0-24: stores its size and semitones, answers its name;
    // an index outside the menu changes nothing and answers "".
    std::string_view getTransposeText(int32_t index);
    // Key index 0-14 ("Cb Major" ... "C# Major"); outside, nothing and "".
    std::string_view getKeyFromText(int32_t index);
    std::string_view getKeyToText(int32_t index);
    // The interval from the from-key to the to-key in the panel's direction;
    // its name when it is one of the menu's intervals, else "" (the semitones
    // then stay as they were).
    std::string_view calcIntervalFromKey();
    // A new direction swaps the two keys; the interval stays.
    void setTransDirection(int32_t direction);

    // ---- The pitch map (TransposerPitchMap.cpp) -----------------------------------------------
    // Pairs of pitch classes (C = 0) read from the panel's two fields: entry i of
    // the from list goes to entry i of the to list; -1 is an empty entry.
    static constexpr std::size_t mapSize = 13;
    static constexpr int32_t noClass = -1;
    using PitchClassList = std::array<int32_t, mapSize>;
    // Per pair: 1 moves downward, 0 upward.
    using DirectionRow = std::array<int32_t, mapSize>;
    // Reads both fields: digits, "a" or "t" for 10 and "b" or "e" for 11; any other
    // character is skipped. A field of more than 13 classes is refused (false,
    // the message saying why) and leaves both lists empty.
    bool parseMaps(std::string_view from, std::string_view to, std::string* message = nullptr);
    const PitchClassList& mapFrom() const { return m_mapFrom; }
    const PitchClassList& mapTo() const { return m_mapTo; }
    // The first pair whose from class is the given one, or -1.
    int32_t findPC(int32_t pitchClass) const;
    // The shorter way for every complete pair (downward on a tie); a refused map
    // leaves the row as it was.
    bool setDirections(std::string_view from, std::string_view to, DirectionRow& directions,
        std::string* message = nullptr);
    // Moves every note of the list whose class the map lists to its target
    // class in the pair's direction, respelled without double accidentals, in
    // an "Image Moved" record keeping copies of the list. A refused map changes
    // nothing and opens no record.
    bool doPitchMap(std::string_view from, std::string_view to, const DirectionRow& directions,
        const std::vector<std::shared_ptr<LMImage>>& list, ScoreView& score, std::string* message = nullptr);
    // The dorvels of an upward distance of 0-11 semitones.
    static int32_t mapDorvels(int32_t semitones);

    static std::string_view intervalName(int32_t index);
    static std::string_view keyName(int32_t index);

private:
    ProgramServices* m_controller = nullptr;
    int32_t m_transInterval = 0;
    int32_t m_transDirection = 1;
    int32_t m_fromKeyValue = cMajorKey;
    int32_t m_toKeyValue = cMajorKey;
    int32_t m_semitone = 0;
    PitchClassList m_mapFrom = emptyMap();
    PitchClassList m_mapTo = emptyMap();

    static PitchClassList emptyMap();
};

}  // namespace tessarel
