#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editing/Click1.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class EntryContext;
class LMBeam;
class LMImage;
class LMTuplet;
class Score;

// The object-entry engine: keeps the typed command, turns it into the object to
// create (through the command table of Click1) and into the durations of notes
// and rests, places pitches on the staff, and groups new notes under beams and
// tuplets. One engine serves the application: the command and the window's
// tuplet and tie-rule choices belong to the application, while everything that
// belongs to a score comes in through that score's EntryContext.
class Chooser {
public:
    // One written note or rest of a command: its letter's length in quarters
    // (before dots and tuplet; 0 ends the list), dots, and tuplet n in the time of m.
    struct DurData {
        float duration = 0.0f;
        int32_t dots = 0;
        int32_t tuplet = 1;
        int32_t inTimeOf = 1;
    };
    static constexpr std::size_t durDataCount = 12;
    // At most this many values are filled; the record after the last holds 0.
    static constexpr int32_t maxDurValues = 11;
    using DurList = std::array<DurData, durDataCount>;

    // What the builders of notes and rests read here: the length in quarters, the
    // measure, and the tuplet (1:1 for none).
    struct NoteData {
        float duration = 0.0f;
        int32_t measureNum = 0;
        int32_t tupletValue = 1;
        int32_t inTimeOf = 1;
    };

    // Note lengths by code - 64 (double whole to 128th), 0 beyond.
    static const std::array<float, 12> durTable;
    // Rest lengths by code - 80, and 4 for the four-beat rest (89).
    static const std::array<float, 12> durRestTable;
    // The in-the-time-of candidates a deduced tuplet tries, in order.
    static const std::array<int32_t, 3> timeOfArray;
    // Key signatures -7..7 by row (key + 7), pitch classes by column: the step
    // in the octave (0 C .. 6 B; -1 B sharp, 7 C flat) and the accidental code
    // (-2..2 alter, 0 a natural against the key, 3 as the key has it).
    static const std::array<std::array<int32_t, 12>, 15> stepTable;
    static const std::array<std::array<int32_t, 12>, 15> accTable;

    Chooser();

    // ---- The command (ChooserCommand.cpp) ----------------------------------------------
    // The command field's text (UTF-8); the field is the authority, the command
    // buffer is refreshed from it.
    const std::string& commandField() const { return m_commandField; }
    // Refills the buffer from the field: its first 24 characters, zeros after.
    // Only ASCII characters keep their code; any other character becomes
    // Click1::foreignCharacter, which no reader takes for a command character.
    void parseCommand();
    void setCommand(std::string_view text);
    void addCommand(std::string_view text);
    // Replaces the command after a creation, else extends it.
    void passCommand(std::string_view text);
    bool clearCommand() const { return m_clearCommand; }
    void setClearCommand(bool clear) { m_clearCommand = clear; }
    const Click1::Command& curCom() const { return m_curCom; }
    // The routine code of the object the command names, 0 for none.
    int32_t check1Click();
    int32_t searchForDots() const { return Click1::searchForDots(m_curCom); }
    void parseTimeSig(int32_t& numerator, int32_t& denominator) const;
    int32_t getNumerator() const { return Click1::getNumerator(m_curCom); }
    int32_t getDenominator() const { return Click1::getDenominator(m_curCom); }
    int32_t parseKeySig() const { return Click1::parseKeySig(m_curCom); }

    // Grid-snapped points of the last click (and of the drag's end).
    Point mouseLoc() const { return m_mouseLoc; }
    Point mouseLoc2() const { return m_mouseLoc2; }
    void setMouseLocs(Point first, Point second)
    {
        m_mouseLoc = first;
        m_mouseLoc2 = second;
    }
    // The quick-key step position.
    int32_t lastQKSteps() const { return m_lastQKSteps; }
    void setLastQKSteps(int32_t steps) { m_lastQKSteps = steps; }

    // The window's tuplet buttons (0: none) and the tie-rule preference (0 none,
    // 1 split at barlines and beats).
    int32_t tuplet() const { return m_tuplet; }
    int32_t inTimeOf() const { return m_inTimeOf; }
    void setTuplet(int32_t tuplet, int32_t inTimeOf)
    {
        m_tuplet = tuplet;
        m_inTimeOf = inTimeOf;
    }
    int32_t tieRule() const { return m_tieRule; }
    void setTieRule(int32_t rule) { m_tieRule = rule; }

    // ---- Durations and beat rules (ChooserDurations.cpp) ------------------------------
    static float durationFromChar(char letter);
    // "w" is the cursor measure's whole length.
    static float restDurationFromChar(char letter, const EntryContext& context);
    // Fills the duration list from the command; answers it.
    const DurList& parseDuration(EntryContext& context);
    const DurList& gDurData() const { return m_gDurData; }
    // The written length of all letters with their dots; record 0 takes the tuplet.
    float calcCompleteDuration(bool note, const EntryContext& context);
    // Splits record index at barlines and beats from the position (a beat
    // position of the measure); answers the number of records filled.
    int32_t checkTieRule(int32_t rule, int32_t index, int32_t& measure, float& beat, Score& score);
    // Position p is in quarters from the start of the measure; both move on.
    float fillRemainderOfMeasure(float& position, int32_t& measure, int32_t& index, float duration, Score& score);
    float fillBeginningOfMeasure(float& position, int32_t& measure, int32_t& index, float duration, Score& score);

    static bool inSameBeat(float start, float end, float beatSize);
    static bool isOnSixteenth(float start, float end, float beatSize);
    static bool isComplexDur(float start, float end, float beatSize);
    static bool crossesSmallBeat(float start, float end, float beatSize);
    static bool inHalfMeasureInScore(int32_t measure, float start, float end, const Score& score);
    static bool checkDottedQuarterInScore(int32_t measure, float start, float end, const Score& score);
    static bool inSameMeasureInScore(int32_t measure, float position, const Score& score);
    static float remainderOfMeasureInScore(int32_t measure, float position, const Score& score);
    static float remainderOfBeatInScore(
        float position, float beatSize, float duration, int32_t measure, const Score& score);
    static float restRemainderOfBeatInScore(
        float position, float beatSize, float duration, int32_t measure, const Score& score);

    static float durationForNoteType(int32_t code);
    static float durationForGraceNoteType(int32_t code);
    static float durationForTolvekNoteType(int32_t code);
    static float durationForTolvekGraceNoteType(int32_t code);
    static int32_t typeFromDur(float quarters);
    static int32_t graceTypeFromDuration(float quarters);
    static int32_t graceRestTypeFromDuration(float quarters);
    static int32_t restTypeFromDuration(float quarters);
    // 81 (the whole-measure rest) lasts the cursor measure.
    static float durationForRestType(int32_t code, const EntryContext& context);
    static float durationForGraceRestType(int32_t code);
    static int32_t restTypeFromDur(float quarters);
    // The position (quarters in the measure) after a duration; the measure moves
    // on across barlines, and a score too short grows by a measure at a time.
    static float nextBeatPosInScore(float position, float duration, int32_t& measure, Score& score);
    // Five decimals when that makes a whole number of eighths of a quarter.
    static float roundCounter(float position);

    // ---- Staff position of a pitch (ChooserCommand.cpp) -----------------------------------
    // Staff steps of the key above the clef's bottom line, spelled as the key
    // signature prefers (-7..7, or 8 and 9 for the score's custom keys); sets
    // the context's accidental.
    static int32_t countSteps(int32_t key, int32_t clef, int32_t keySig, EntryContext& context);

    // ---- Beams and tuplets of new notes (ChooserBeams.cpp) -----------------------------
    void checkForTuplet(NoteData& data) const;
    static int32_t calcNoteTypeFromData(NoteData& data);
    static int32_t calcRestTypeFromData(NoteData& data, const Score& score);
    static bool checkDurationAgainstTuplet(NoteData& data, float base);
    static void calcTupletFromDur(NoteData& data, float length, float base);

    // A list is in time order and not empty; an empty one makes nothing.
    static std::shared_ptr<LMBeam> makeBeam(std::span<LMImage* const> list);
    static std::shared_ptr<LMBeam> makeBeamNoDraw(std::span<LMImage* const> list);
    static std::shared_ptr<LMBeam> makeBeamNoDrawInScore(std::span<LMImage* const> list, Score* score);
    static std::shared_ptr<LMBeam> makeBeamNoAdjust(std::span<LMImage* const> list);
    // New notes of one measure beamed by the meter's beat groups: each run of
    // two or more eighths and shorter inside one group gets its own beam.
    static std::vector<std::shared_ptr<LMBeam>> beamByBeatInScore(std::span<LMImage* const> list, Score& score);
    static std::shared_ptr<LMTuplet> makeTuplet(std::span<LMImage* const> list);
    static std::shared_ptr<LMTuplet> makeTupletNoDraw(std::span<LMImage* const> list);

private:

    std::string m_commandField;
    Click1::Command m_curCom {};
    bool m_clearCommand = true;
    int32_t m_lastQKSteps = 4;
    Point m_mouseLoc;
    Point m_mouseLoc2;
    int32_t m_tuplet = 0;
    int32_t m_inTimeOf = 0;
    int32_t m_tieRule = 0;
    DurList m_gDurData {};
};

}  // namespace tessarel
