#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarel {

class AccidentalRecheck;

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

    // ---- The pitch tables ----------------------------------------------------------------
    // Rows C, D, E, F, G, A, B and the next C; columns double flat to double sharp.
    static constexpr std::array<int32_t, 40> dorvelsTable {
        -10, -5, 0, 5, 10,  //
        2, 7, 12, 17, 22,  //
        14, 19, 24, 29, 34,  //
        21, 26, 31, 36, 41,  //
        33, 38, 43, 48, 53,  //
        45, 50, 55, 60, 65,  //
        57, 62, 67, 72, 77,  //
        64, 69, 74, 79, 84,  //
    };
    // The entry of the natural of each step C to B.
    static constexpr std::array<int32_t, 7> dorvelsIndexTable {2, 7, 12, 17, 22, 27, 32};
    // The step (0 the C row .. 7 the next C) and the alteration (-2..2) of each entry.
    static constexpr std::array<int32_t, 40> dorvelsStepTable = [] {
        std::array<int32_t, 40> steps {};
        for (std::size_t entry = 0; entry < steps.size(); ++entry)
            steps[entry] = static_cast<int32_t>(entry / 5);
        return steps;
    }();
    static constexpr std::array<int32_t, 40> dorvelsAccTable = [] {
        std::array<int32_t, 40> alterations {};
        for (std::size_t entry = 0; entry < alterations.size(); ++entry)
            alterations[entry] = static_cast<int32_t>(entry % 5) - 2;
        return alterations;
    }();
    // The panel's intervals by menu index: name, size in dorvels, size in semitones.
    static constexpr std::array<std::string_view, intervalCount> transposeText {"Perfect 1", "Aug 1", "dim 2",
        "minor 2", "Major 2", "Aug 2", "dim 3", "minor 3", "Major 3", "Aug 3", "dim 4", "Perfect 4", "Aug 4",
        "dim 5", "Perfect 5", "Aug 5", "dim 6", "minor 6", "Major 6", "Aug 6", "dim 7", "minor 7", "Major 7",
        "Aug 7", "Perfect 8"};
    static constexpr std::array<int32_t, intervalCount> transTable {
        0, 5, 2, 7, 12, 17, 14, 19, 24, 29, 26, 31, 36, 38, 43, 48, 45, 50, 55, 60, 57, 62, 67, 72, 74};
    static constexpr std::array<int32_t, intervalCount> semitoneTable {
        0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 6, 7, 8, 7, 8, 9, 10, 9, 10, 11, 12, 12};
    // The panel's keys by menu index (sharps + 7): name and the tonic's dorvels in the octave.
    static constexpr std::array<std::string_view, keyCount> keyText {"Cb Major", "Gb Major", "Db Major",
        "Ab Major", "Eb Major", "Bb Major", "F Major", "C Major", "G Major", "D Major", "A Major", "E Major",
        "B Major", "F# Major", "C# Major"};
    static constexpr std::array<int32_t, keyCount> keyIntervals {
        69, 38, 7, 50, 19, 62, 31, 0, 43, 12, 55, 24, 67, 36, 5};

    Transposer() = default;

    void setController(ProgramServices* controller) { m_controller = controller; }
    ProgramServices* controller() const { return m_controller; }
    // The on-screen keyboard's spelling of black keys, once the keyboard
    // exists: a pitch map hands it every note it moves, and it respells those
    // it finds on a black key.
    using BlackKeySpeller = std::function<void(LMNote&)>;
    void setBlackKeySpeller(BlackKeySpeller speller) { m_blackKeySpeller = std::move(speller); }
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
    static int32_t dorvelsOfStepWithAcc(int32_t position, int32_t alteration)
    {
        return dorvelsOfStep(position, alteration);
    }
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
    // A target without a spelling leaves the note as it was (false). With a
    // recheck, the note's measure may decide its accidentals once the caller
    // has moved all its notes (AccidentalRecheck::finish).
    bool transposeByInterval(LMNote& note, int32_t interval, AccidentalRecheck* recheck = nullptr) const;
    // The same move only when it puts the note on another letter (false
    // otherwise, the note untouched): a respelling by a diminished second finds
    // none for a note whose pitch the next letter that way cannot spell, and
    // then must change nothing.
    bool respellByInterval(LMNote& note, int32_t interval, AccidentalRecheck* recheck = nullptr) const;
    // Whether moving the note by the interval moves it, and moving back by it
    // then gives the spelling it has now. Not always: a pitch its letter
    // would spell with more than a double accidental (or an inflection on
    // one) goes to the next letter, B double sharp lies outside the octave
    // and reads as C sharp, and a sign the arithmetic does not know counts as
    // a natural; moving back then reaches another letter or sign. A move that
    // finds no spelling leaves the note where moving back may find one (B
    // double sharp up an augmented seventh finds none, down from it C sharp).
    // A respelling's move (respellByInterval) that keeps a note on its letter
    // leaves it; moving back by a diminished second then never returns either.
    static bool returnsBy(LMNote& note, int32_t interval);
    // A note's letter and sign as it stands, and the note put back on them,
    // placed as a move places it.
    struct Spelling {
        int32_t clef = 0;
        int32_t steps = 0;
        int32_t accidental = 0;
    };
    static Spelling spellingOf(const LMNote& note);
    static void respellAs(LMNote& note, const Spelling& spelling, AccidentalRecheck* recheck = nullptr);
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
    // A new direction (1 up, -1 down) swaps the two keys and shows them again;
    // the interval stays.
    void setTransDirection(int32_t direction);

    // ---- The panel's three text fields ---------------------------------------------------
    // What the panel shows: the interval's name and the two keys' names. The
    // panel operations write them (an interval between keys that has no name
    // leaves the interval field as it was); the window side reads them after
    // each change, told through the observer.
    const std::string& transposeDisplay() const { return m_transposeDisplay; }
    const std::string& fromKeyDisplay() const { return m_fromKeyDisplay; }
    const std::string& toKeyDisplay() const { return m_toKeyDisplay; }
    void setDisplayObserver(std::function<void()> observer) { m_displayObserver = std::move(observer); }
    // The panel's interval chooser (0-24): the interval becomes current and its
    // name shows; the name answered.
    std::string_view calcIntervalString(int32_t index);
    // A key chooser (0-14): `toKey` for the key to transpose to, else the key
    // from; its name shows, then the interval between the keys is worked out
    // and shown when it has a name.
    std::string_view intervalFromKey(int32_t key, bool toKey);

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
    // class in the pair's direction, a black key spelled as the on-screen
    // keyboard has it, then respelled without double accidentals, in
    // an "Image Moved" record keeping copies of the list. A refused map changes
    // nothing and opens no record.
    bool doPitchMap(std::string_view from, std::string_view to, const DirectionRow& directions,
        const std::vector<std::shared_ptr<LMImage>>& list, ScoreView& score, std::string* message = nullptr);
    // The dorvels of an upward distance of 0-11 semitones.
    static int32_t mapDorvels(int32_t semitones);

    static std::string_view intervalName(int32_t index);
    static std::string_view keyName(int32_t index);

private:
    void displaysChanged() const
    {
        if (m_displayObserver)
            m_displayObserver();
    }

    ProgramServices* m_controller = nullptr;
    std::string m_transposeDisplay;
    std::string m_fromKeyDisplay;
    std::string m_toKeyDisplay;
    std::function<void()> m_displayObserver;
    BlackKeySpeller m_blackKeySpeller;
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
