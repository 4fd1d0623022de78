#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editing/entry/Click1.h"
#include "settings/GraphicsInspector.h"
#include "platform/Colour.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class EntryContext;
class AncientStruct;
class CypherStruct;
class LMAncient;
class LMArticulation;
class LMCypher;
class LMTab;
class LMBeam;
class LMDimText;
class LMGraphics;
class LMGraceNote;
class LMGraceTolvekNote;
class LMImage;
class LMImportBPF;
class LMImportGraphic;
class LMImportSound;
class LMLute;
class LMLyric;
class LMMoveableClef;
class LMMoveableTuplet;
class LMNote;
class LMRest;
class LMSlur;
class LMStaff;
class LMTempoText;
class LMTolvekNote;
class LMTuplet;
class RichText;
class Score;
class ScoreView;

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
    // Its sounding length: dots and tuplet applied.
    static float soundingLength(const DurData& value);
    static constexpr std::size_t durDataCount = 12;
    // At most this many values are filled; the record after the last holds 0.
    static constexpr int32_t maxDurValues = 11;
    using DurList = std::array<DurData, durDataCount>;

    // What every note and rest of object entry is built from. keyNote 0 takes the
    // pitch from the pointed height; velocity 0 the entry velocity; duration in
    // quarters with dots and tuplet applied; voice within the staff; the
    // articulation is copied onto the new note and then dropped from the record.
    // A value typed with its dot stays one dotted note within its measure.
    struct NoteData {
        int32_t keyNote = 0;
        int32_t velocity = 0;
        float duration = 0.0f;
        int32_t measureNum = 0;
        int32_t gStaffNum = 0;
        int32_t voice = 0;
        float beatPos = 0.0f;
        int32_t tupletValue = 1;
        int32_t inTimeOf = 1;
        int32_t headType = 0;
        int32_t tremolo = 0;
        int32_t tremOffset = 0;
        bool hasSlash = false;
        bool typedDotted = false;
        std::shared_ptr<LMArticulation> articulation {};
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
    // The field's text alone: the buffer keeps the last parse until parseCommand.
    void setCommandField(std::string text) { m_commandField = std::move(text); }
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
    // Shift held at the click (the page view's): a pedal mark is then a pedal up.
    bool gShift() const { return m_gShift; }
    void setGShift(bool held) { m_gShift = held; }
    // The quick-key step position, and the staff (gStaffNum) it was taken on:
    // -1 counts on any staff.
    int32_t lastQKSteps() const { return m_lastQKSteps; }
    void setLastQKSteps(int32_t steps, int32_t gStaff = -1)
    {
        m_lastQKSteps = steps;
        m_lastQKStaff = gStaff;
    }
    // Where a quick key on the staff counts from: the last note's steps on its
    // own staff, the middle line on any other (the last note's line means
    // another pitch there).
    int32_t quickKeyStepsOn(int32_t gStaff) const
    {
        return m_lastQKStaff < 0 || m_lastQKStaff == gStaff ? m_lastQKSteps : middleLineSteps;
    }
    static constexpr int32_t middleLineSteps = 4;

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
    // As makeBeamNoDrawInScore, the new beam taking the id given (taken from
    // the score's next ids by the caller, in the order the beams would have
    // been made): beams made on several threads are numbered as on one.
    static std::shared_ptr<LMBeam> makeBeamNoDrawWithID(std::span<LMImage* const> list, Score* score, int32_t id);
    // As makeBeamNoDrawInScore, but the given dissolved beam is linked again in
    // place of a new one: it keeps its identity and id.
    static std::shared_ptr<LMBeam> makeBeamNoDrawReusing(
        std::span<LMImage* const> list, Score* score, const std::shared_ptr<LMBeam>& beam);
    // Only the links: the dissolved beam and the objects join again, stems and
    // runs left to the caller.
    static void linkBeamAgain(std::span<LMImage* const> list, Score* score, const std::shared_ptr<LMBeam>& beam);
    static std::shared_ptr<LMBeam> makeBeamNoAdjust(std::span<LMImage* const> list);
    // A beam over notes of two staves of a part whose stems already point
    // towards each other: it runs between the staves, at the height given
    // when there is one (LMBeam::placeBetweenStaves).
    static std::shared_ptr<LMBeam> makeBeamBetweenStaves(
        std::span<LMImage* const> list, Score* score, std::optional<float> height = std::nullopt);
    // New notes of one measure beamed by the meter's beat groups: each run of
    // two or more eighths and shorter inside one group gets its own beam.
    static std::vector<std::shared_ptr<LMBeam>> beamByBeatInScore(std::span<LMImage* const> list, Score& score);
    static std::shared_ptr<LMTuplet> makeTuplet(std::span<LMImage* const> list);
    static std::shared_ptr<LMTuplet> makeTupletNoDraw(std::span<LMImage* const> list);

    // ---- Creating at the cursor (ChooserCreation.cpp) -------------------------------------
    // The clicked point snapped to the entry grid (one staff step of the score's
    // image size) becomes the point the next object goes to.
    void collectPoints(Point point, const ScoreView& score);
    static float adjustToGrid(float value, float imageSize);
    // The command's object at the cursor, nullptr when the command names none
    // (then nothing is recorded).
    std::shared_ptr<LMImage> chooseImage(ScoreView& score);
    // Opens an "Image Added" record and creates the object at the cursor. A code
    // that makes nothing leaves the record empty and answers nullptr, never the
    // object made before.
    std::shared_ptr<LMImage> createImage(int32_t code, ScoreView& score);
    std::shared_ptr<LMImage> whichImage(int32_t code, bool addFlag, float size, ScoreView& score);
    // For the builders of staves and clefs: the object at a given point, added
    // to nothing.
    std::shared_ptr<LMImage> setupImage(int32_t code, float x, float y, float size, ScoreView& score);
    std::shared_ptr<LMImage> setup2Image(
        int32_t code, float x1, float y1, float x2, float y2, float size, ScoreView& score);
    // An object made by another creator, in an "Image Added" record of its own.
    static void imageToUndoer(const std::shared_ptr<LMImage>& image, ScoreView& score);
    // What the page view does when the mouse is released over a note or rest the
    // factory built: adds it to its measure, makes the rest of its length (tied
    // notes, further rests) into the same record, and moves the cursor past the
    // last piece. Answers the last piece; nullptr when the current image is no
    // note or rest waiting for its measure.
    std::shared_ptr<LMImage> placeCreatedImage(ScoreView& score);
    // What a recognised quick scrawl enters: a note or rest of the code's
    // value at the cursor, as if its palette button had been pressed and the
    // note entered there (one record, ties or filling rests built, the cursor
    // moved past them, the object the selection); any other code's object at
    // the collected point. Answers the last piece entered (the object itself
    // for any other code), nullptr when nothing was made.
    std::shared_ptr<LMImage> scrawlImage(int32_t code, ScoreView& score);

    // ---- Slurs and shapes drawn on the page (ChooserGraphics.cpp) -------------------------
    // What new free graphics take: the graphics inspector's width, line and
    // fill colours, dash kind (0 solid) and the line type the range builders use.
    using LineSettings = GraphicsInspector;
    LineSettings& lineSettings() { return m_lineSettings; }
    const LineSettings& lineSettings() const { return m_lineSettings; }
    // A five-point slur through the first three points (the first two kept in
    // time order); the last two go to the inner points of the slur it is, so
    // that E1 and E2 stay 0 until the tool places them. Added to its measure in
    // an "Image Added" record; nullptr when no measure lies under the first point.
    std::shared_ptr<LMImage> createSlur5(int32_t, int32_t, int32_t, int32_t, float x1, float y1, float x2, float y2,
        float x3, float y3, float x4, float y4, float x5, float y5, ScoreView& score);
    // A free graphic of the type (curve and arrow flags) from (x1, y1) to (x2, y2)
    // with the line settings, added and recorded the same way.
    std::shared_ptr<LMImage> createFreehand(int32_t type, float x1, float y1, float x2, float y2, ScoreView& score);
    // A line (code 140, or another two-point graphic: box 142, oval 141,
    // arpeggio 143, trill 146, octava 148 and 149) from (x1, y1) to (x2, y2)
    // with the line settings, added and recorded the same way; the drawing
    // tools then shape it with the mouse.
    std::shared_ptr<LMImage> createLine(
        float x1, float y1, float x2, float y2, ScoreView& score, int32_t code = 140);
    // The two-point graphics of the drawing tools, each made and recorded as
    // createLine makes a line: box, oval, arpeggio and trill line.
    std::shared_ptr<LMImage> createRect(float x1, float y1, float x2, float y2, ScoreView& score);
    std::shared_ptr<LMImage> createOval(float x1, float y1, float x2, float y2, ScoreView& score);
    std::shared_ptr<LMImage> createArp(float x1, float y1, float x2, float y2, ScoreView& score);
    std::shared_ptr<LMImage> createTrill(float x1, float y1, float x2, float y2, ScoreView& score);
    // An octava line above for direction 1, below for any other.
    std::shared_ptr<LMImage> createOct(float x1, float y1, float x2, float y2, int32_t direction, ScoreView& score);
    // A hairpin on the staff above its first point (on that staff's dynamics
    // line while dynamics are aligned, the whole hairpin shifted with it); its
    // middle line starts at its first point.
    std::shared_ptr<LMImage> createCresc(float x1, float y1, float x2, float y2, bool niente, ScoreView& score);
    // ---- Line graphics over a range of the range tool (ChooserGraphics.cpp) ----------------
    // Each makes one object of the global staff from x1 in measure m1 to x2 in
    // measure m2, set up as the drawing tools' objects are (size, score, id,
    // voice of the stem buttons), both ends anchored (measure, beat, staff
    // step); split over two systems it is listed with the score's split
    // graphics. Filed in its measure, not recorded: the builder records it.
    // nullptr when the staff is not laid out at either measure.
    // A hairpin below the notes of the span opening (crescWidth) to its second
    // point; niente marks where it starts or ends from nothing.
    std::shared_ptr<LMGraphics> createCrescInScore(
        float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, bool niente, ScoreView& score);
    // Octava and trill lines 15 steps up, octava basso 6 steps down.
    std::shared_ptr<LMGraphics> createOctavaInScore(float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, ScoreView& score);
    std::shared_ptr<LMGraphics> createOctavaBassoInScore(
        float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, ScoreView& score);
    std::shared_ptr<LMGraphics> createTrillInScore(float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, ScoreView& score);
    // A horizontal line 15 steps up with the line settings, or with the line
    // type and dash kind given.
    std::shared_ptr<LMGraphics> createLineInScore(float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, ScoreView& score);
    std::shared_ptr<LMGraphics> createLineInScore(float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff,
        int32_t lineType, int32_t dashKind, ScoreView& score);
    // A pedal line of the line type two steps below the notes, 0.75 wide, solid.
    std::shared_ptr<LMGraphics> createPedalInScoreWithType(
        float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, ScoreView& score, int32_t lineType);
    // The clear position below the notes of the span on the staff, in steps:
    // the dynamics line, lowered to 3 steps below the lowest note counted.
    static int32_t calcStepsBelowInScore(float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, const ScoreView& score);
    // The dash kind of the line settings (0 solid).
    int32_t isSolidOrDashed() const { return m_lineSettings.isSolidOrDashed(); }

    // A measure-rest sign (147, or 157 when fixed) counting the measures the
    // command types, one when it types none.
    std::shared_ptr<LMImage> createMRest(float x1, float y1, float x2, float y2, bool fixed, ScoreView& score);
    // The sign of a built multi-measure rest: code 147 from (x1, y1) to (x2, y2)
    // over measures m1..m2 (beats b1, b2), numbered `count`, on the staff
    // nearest y1 in its first voice, put into measure m1 and the open record.
    // Null when no staff or measure is there.
    static std::shared_ptr<LMGraphics> buildMRestInScore(ScoreView& score, float x1, float y1, float x2, float y2,
        int32_t count, float size, float b1, float b2, int32_t m1, int32_t m2);
    // A free-standing beam with the number of beams the command types.
    std::shared_ptr<LMImage> createMoveableBeam(float x1, float y1, float x2, float y2, ScoreView& score);
    // A free-standing tuplet bracket of the window's tuplet (3 in the time of 2
    // while none is chosen), above for direction 1.
    std::shared_ptr<LMImage> createTuplet(float x1, float y1, float x2, float y2, int32_t direction, ScoreView& score);
    // A slur, and a curve (with an arrow head at its end when asked), through
    // three points anchored on the first point's system.
    std::shared_ptr<LMImage> createSlur(float x1, float y1, float x2, float y2, float x3, float y3, ScoreView& score);
    std::shared_ptr<LMImage> createCurve(
        float x1, float y1, float x2, float y2, float x3, float y3, bool arrow, ScoreView& score);
    // The slur the editor's commands draw over notes and tablature characters:
    // through the three points as given (no reordering), on the note's staff,
    // at its size and in its voice, every point anchored on the system of the
    // note's measure. Filed in that measure and added to the score's open undo
    // record, not to a record of its own.
    static std::shared_ptr<LMSlur> createAutoSlur(
        float x1, float y1, float x2, float y2, float x3, float y3, const LMImage& note, ScoreView& score);
    // The first whole number the command types; fallback when it types none.
    int32_t commandNumber(int32_t fallback) const;

    // ---- Texts made by the text tools (ChooserTexts.cpp) ----------------------------------
    // A text of its kind at a point of a page (the page whose view holds it),
    // empty and ready for typing: filed in the measure under the point in the
    // voice of the staff nearest its frame, registered with the score's text
    // lists, the only selection, and recorded in an "Image Added" record of its
    // own. nullptr where no measure or staff lies under the point.
    std::shared_ptr<LMImage> createTextWithInView(Point point, int32_t page, ScoreView& score);
    std::shared_ptr<LMImage> createDimTextWithInView(Point point, int32_t page, ScoreView& score);
    std::shared_ptr<LMImage> createMaxTextWithInView(Point point, int32_t page, ScoreView& score);
    std::shared_ptr<LMImage> createFWDTextWithInView(Point point, int32_t page, ScoreView& score);
    std::shared_ptr<LMImage> createPFWDTextWithInView(Point point, int32_t page, ScoreView& score);
    std::shared_ptr<LMImage> createGFWDTextWithInView(Point point, int32_t page, ScoreView& score);
    std::shared_ptr<LMImage> createLFWDTextWithInView(Point point, int32_t page, ScoreView& score);
    std::shared_ptr<LMImage> createKillFWDTextWithInView(Point point, int32_t page, ScoreView& score);
    // The text of a routine code (101-103, 472-476) as the tools make it.
    std::shared_ptr<LMImage> createTextOfKind(int32_t code, Point point, int32_t page, ScoreView& score);
    // A text block brought from another program, at the insertion cursor: its
    // lower-left corner on the bottom line of the cursor staff at the cursor's
    // beat, keeping the size it arrived with; filed in that measure and in the
    // score's text list, and not recorded for undo. nullptr where the cursor
    // names no measure or staff.
    static std::shared_ptr<LMDimText> locateImportText(const std::shared_ptr<LMDimText>& text, ScoreView& score);

    // ---- Pictures and dropped texts (ChooserPictures.cpp) ---------------------------------
    // A picture at the insertion cursor: its lower-left corner on the bottom
    // line of the cursor staff at the cursor's beat, filed in that measure of
    // the cursor voice and recorded in an "Image Added" record of its own.
    // nullptr where the cursor names no measure or staff.
    static std::shared_ptr<LMImportGraphic> locateImportGraphic(
        const std::shared_ptr<LMImportGraphic>& picture, ScoreView& score);
    // A dropped picture or text centred on a point of the current page: filed
    // in the measure under it, on the nearest staff, at the beat of its left
    // edge. No undo record: the drop makes one for all it placed. The page
    // under a point of a side-by-side display is made current by the view
    // first, which hands the point over in that page's coordinates. nullptr
    // where no measure or staff lies there.
    static std::shared_ptr<LMImportGraphic> placeImportGraphicAtInScore(
        const std::shared_ptr<LMImportGraphic>& picture, Point point, ScoreView& score);
    // A sound-file box with its lower left corner at a point of the current
    // page, filed like a dropped picture: volume 80, its slider on the page,
    // its length read from the file. Null (nothing changed) where no staff or
    // measure lies there.
    static std::shared_ptr<LMImportSound> placeImportSoundAtInScore(
        const std::shared_ptr<LMImportSound>& sound, Point point, ScoreView& score);
    static std::shared_ptr<LMDimText> placeImportTextAtInScore(
        const std::shared_ptr<LMDimText>& text, Point point, ScoreView& score);

    // ---- The object factory (ObjectFactory.cpp) ----------------------------------------
    // The object of a routine code at the pointed location (notes and rests at
    // the given measure, beat and global staff); nullptr for a code no kind has.
    std::shared_ptr<LMImage> addImage(
        int32_t code, bool addFlag, float size, int32_t measure, float beat, int32_t staff, ScoreView& score);

    // ---- Notes from note data (ChooserNotes.cpp) ------------------------------------------
    // The voice's forced stem: 1 up for voice 1, -1 down for voice 2, else free.
    static int32_t calcStemForceFrom(int32_t voice);
    // One note from the record, not yet in its measure; its staff is nullptr
    // when the measure has no such staff.
    std::shared_ptr<LMNote> insertNoteFromDataInScore(NoteData& data, ScoreView& score);
    // One note, or the first piece of a note the meter splits (the rest of its
    // length is left for createTiedNotesInScore); nullptr for a zero length.
    std::shared_ptr<LMNote> createNoteFromDataInScore(NoteData& data, ScoreView& score);
    std::shared_ptr<LMNote> startTieInScore(
        float start, float duration, float beatSize, NoteData& data, ScoreView& score);
    static void fixComplexDuration(float& piece, float& remaining);
    // After the first note is in its measure: the tied notes of the rest of its
    // length, each recorded, tied and inserted; answers the last, or nullptr.
    std::shared_ptr<LMNote> createTiedNotesInScore(const std::shared_ptr<LMNote>& note, ScoreView& score);
    std::shared_ptr<LMNote> makeTieInScore(float start, float remaining, float beatSize, std::shared_ptr<LMNote> before,
        int32_t measure, ScoreView& score);
    // The note of the parsed duration's first value, and the notes tied after it
    // for the further values.
    std::shared_ptr<LMNote> buildNoteFromDataInScore(NoteData& data, ScoreView& score);
    // The length and tuplet of a value of the list into a piece's data.
    static void takeValue(const DurData& value, NoteData& data);
    // The data of the piece after an object of a length at a beat of a measure:
    // its length from the value, its place the next beat position after the
    // object (the measure grows the score when it runs past the end); false when
    // no measure holds it.
    bool placeAfter(
        const DurData& value, int32_t measure, float beatPos, float length, ScoreView& score, NoteData& data);
    std::shared_ptr<LMNote> buildTiesFromInScore(const std::shared_ptr<LMNote>& note, ScoreView& score);
    std::shared_ptr<LMNote> tieWithNoteDataFrom(
        NoteData& data, const std::shared_ptr<LMNote>& before, ScoreView& score);
    // The staff of a global staff in the system of a measure; nullptr when none.
    static LMStaff* findGStaffOfMeasure(int32_t measure, int32_t gStaffNum, const ScoreView& score);
    // The x of a beat position in a measure (its spine); 0 outside the layout.
    static float getXPosFromBeatPosInMeasure(float beat, int32_t measure, const ScoreView& score);
    // The beat position under an x in a measure; 0 outside the layout.
    static float getBeatPosFromXInMeasure(float x, int32_t measure, const ScoreView& score);
    // The measure of its voice takes the object (a note may join a chord there).
    static void insertNewNote(const std::shared_ptr<LMNote>& note, ScoreView& score);
    static void insertNewRest(const std::shared_ptr<LMRest>& rest, ScoreView& score);
    static void insertNewGraceNote(const std::shared_ptr<LMNote>& note, ScoreView& score);

    // ---- Rests from data (ChooserRests.cpp) ---------------------------------------------------
    std::shared_ptr<LMRest> insertRestFromDataInScore(NoteData& data, ScoreView& score);
    std::shared_ptr<LMRest> createRestFromDataInScore(NoteData& data, ScoreView& score);
    std::shared_ptr<LMRest> firstRestInScore(
        float start, float duration, float beatSize, NoteData& data, ScoreView& score);
    std::shared_ptr<LMRest> createOtherRestsInScore(const std::shared_ptr<LMRest>& rest, ScoreView& score);
    std::shared_ptr<LMRest> makeNextRest(float start, float remaining, float beatSize,
        const std::shared_ptr<LMRest>& first, int32_t measure, ScoreView& score);
    // Fills a gap of a voice (voice number of the score), recorded in the current
    // record; 0.05 quarters and less make nothing.
    void insertRest(int32_t measure, int32_t gStaffNum, int32_t voiceNum, float duration, float beat, ScoreView& score);
    static void insertWholeRestInScore(
        int32_t measure, int32_t gStaffNum, int32_t voiceNum, float duration, float beat, ScoreView& score);
    std::shared_ptr<LMRest> buildRestFromDataInScore(NoteData& data, ScoreView& score);
    std::shared_ptr<LMRest> buildOtherRestsFromInScore(const std::shared_ptr<LMRest>& rest, ScoreView& score);

    // ---- Pasting notes, grace notes and Tolvek notes (ChooserPaste.cpp) -------------------
    // The copied note or rest rebuilt at its own measure, staff, voice and beat,
    // not yet in its measure.
    std::shared_ptr<LMNote> pasteNote(const std::shared_ptr<LMNote>& copied, ScoreView& score);
    std::shared_ptr<LMRest> pasteRest(const LMRest& copied, ScoreView& score);
    std::shared_ptr<LMGraceNote> createGraceNoteFromData(int32_t code, NoteData& data, ScoreView& score);
    std::shared_ptr<LMGraceNote> createGraceNoteFromDataInScore(int32_t code, NoteData& data, ScoreView& score);
    std::shared_ptr<LMGraceNote> pasteGraceNoteFromData(
        const std::shared_ptr<LMNote>& copied, NoteData& data, ScoreView& score);
    std::shared_ptr<LMTolvekNote> createTolvekNoteFromData(int32_t code, NoteData& data, ScoreView& score);
    std::shared_ptr<LMTolvekNote> pasteTolvekNoteFromData(
        const std::shared_ptr<LMNote>& copied, NoteData& data, ScoreView& score);
    std::shared_ptr<LMGraceTolvekNote> createTolvekGraceNoteFromData(int32_t code, NoteData& data, ScoreView& score);
    std::shared_ptr<LMGraceTolvekNote> pasteTolvekGraceNoteFromData(
        const std::shared_ptr<LMNote>& copied, NoteData& data, ScoreView& score);

    // ---- Tablature, early and numbered notes (ChooserSpecialNotations.cpp) ------------------
    // The rhythm buttons of the tablature panels, index 0-9: note code and dots.
    static constexpr int32_t tabRhythmCount = 10;
    static const std::array<int32_t, tabRhythmCount> dulcimerRhythm;
    static const std::array<int32_t, tabRhythmCount> dulcimerRhythmDots;
    // Stem placements of the panels: below (voice 2, stem down) and above.
    static constexpr int32_t tabStemBelow = 1;
    static constexpr int32_t tabStemAbove = 2;
    // Staff steps of a string: dulcimer string 1 on the bottom line, each
    // further string two spaces higher; guitar string 1 on the top line of six.
    static int32_t dulcimerSteps(int32_t string) { return string * 4 - 4; }
    static int32_t guitarSteps(int32_t string) { return 12 - 2 * string; }
    // A tablature character at the cursor of the cursor staff and voice: the
    // label, string and key, duration (quarters, tuplet applied) and drawing
    // type; a quarter of its size right of its beat for stem placement 1, half
    // otherwise. Filed in its measure and recorded as an added image; the next
    // key starts a new command. nullptr where the cursor names no staff.
    std::shared_ptr<LMTab> enterDulcimer(int32_t key, int32_t string, std::string_view label, float duration,
        int32_t stemPlacement, int32_t tabType, ScoreView& score);
    std::shared_ptr<LMTab> enterGuitar(int32_t key, int32_t string, std::string_view label, float duration,
        int32_t stemPlacement, int32_t tabType, ScoreView& score);
    // The silent, headless stem note that carries a character's rhythm at the
    // cursor, added to the open record. Placements other than 1 and 2 and
    // rhythm indices outside 0-9 are refused: nullptr, the message saying why.
    std::shared_ptr<LMNote> enterTabStem(int32_t placement, int32_t rhythm, int32_t steps, float duration,
        ScoreView& score, std::string* message = nullptr);
    // A lute-tablature character at the cursor of the cursor staff and voice
    // (ChooserLute.cpp): course 1-5 on steps 10 - 2 x course, course 6 on step
    // -3 with the character of fret + 12, the flag row (course -1) on step 12;
    // a fret of 20 or more is a rhythm flag. Filed in its measure and recorded
    // as an added image; nullptr where the cursor names no staff or measure.
    // Moving the cursor on is the caller's: see luteAdvances.
    std::shared_ptr<LMLute> enterLute(int32_t course, int32_t fret, float duration, ScoreView& score);
    // Whether the cursor moves on after a lute character: not while chord
    // entry is on, never after a flag.
    static bool luteAdvances(int32_t fret, bool chordOn) { return !chordOn && fret <= 19; }
    static constexpr int32_t luteSixthCourse = 6;
    static int32_t luteSteps(int32_t course) { return course == luteSixthCourse ? -3 : 10 - 2 * course; }
    // An early-notation or numbered note at the cursor: its length is
    // inTimeOf x duration / tupletValue; recorded, selected alone, and the
    // cursor moves past it. A numbered note stands 6 steps below the middle
    // line per vertical position.
    std::shared_ptr<LMAncient> enterAncient(
        const AncientStruct& descriptor, float duration, int32_t tupletValue, int32_t inTimeOf, ScoreView& score);
    std::shared_ptr<LMCypher> enterCypher(const CypherStruct& descriptor, float duration, int32_t tupletValue,
        int32_t inTimeOf, int32_t verticalPosition, int32_t key, bool durationBar, int32_t noteSize,
        ScoreView& score);
    // The western note (tied on as the meter asks) or rest of a numbered or an
    // early note at its place, added to the open record; answers the first
    // piece, nullptr for an extender (key -1) or an object of another kind.
    // An early note spelled with the other accidental than its glyph's is
    // respelled, with the last note of its tie chain.
    std::shared_ptr<LMImage> createNewNoteUsing(const LMCypher& source, ScoreView& score);
    std::shared_ptr<LMImage> createNewNoteFromAncientUsing(const LMImage& source, ScoreView& score);

    // ---- Entry from other programs (ChooserNetwork.cpp) ------------------------------------
    // One note, rest or dynamic another program sends, placed by its time and
    // not by the cursor. Nothing here moves the cursor, changes the command or
    // records undo; every value is checked before anything is made, and a
    // refused one makes nothing and logs why.
    struct NetworkNote {
        // The MIDI key; a fraction is a microtonal offset; 0 stands for a rest.
        float pitch = 0.0f;
        // 0-127.
        int32_t velocity = 0;
        // Quarters; networkGraceLimit or less makes a grace-size note.
        float duration = 0.0f;
        // The global staff (from 0) and the voice within it (0-2).
        int32_t staff = 0;
        int32_t voice = 0;
        // Quarters from the start of the score.
        float time = 0.0f;
        // The sender's id, kept as the object's dastreID.
        int32_t externalID = 0;
    };
    static constexpr float networkGraceLimit = 0.05f;
    // Where a time falls: its measure and its beat in units of the measure's
    // meter (quarters convert, so 6/8 counts eighths), and the staff there.
    struct NetworkPlace {
        int32_t measure = 0;
        float beat = 0.0f;
        LMStaff* staff = nullptr;
    };
    // The place of a time on a staff and voice, or nothing with the reason: a
    // time not finite, negative or at or past the end of the score, a staff or
    // voice the score lacks there.
    static std::optional<NetworkPlace> networkPlace(
        float time, int32_t staff, int32_t voice, const ScoreView& score, std::string* reason = nullptr);
    // The record's values checked as a note (needsPitch) or a rest: a pitch or
    // duration not finite or negative, a pitch outside the keys, a velocity
    // outside 0-127, and the place as above. Logs the reason of a refusal.
    static std::optional<NetworkPlace> checkNetworkNote(
        const NetworkNote& note, bool needsPitch, const ScoreView& score);
    // The pitch's fraction in quarters of a semitone, rounded as the program
    // rounds: 60.3 gives 0.25, 60.9 gives 1.0; 0 for a whole key.
    static float networkEightToneOffset(float pitch);
    // The dynamic of a velocity: below 31 ppp ... from 116 fff (codes 48 to 41).
    static int32_t getDynamicFromVelocity(int32_t velocity);
    // The velocity colour of a proportional note: red, paler the softer, from
    // pink (30 and below) to pure red (60 and above).
    static Colour networkVelocityColour(int32_t velocity);
    // A note of the record's length (tied on across the beats as the meter
    // asks), coloured at both ends of its chain when a colour is given; a
    // grace-size note with a slash at 0.7 of the size for a duration of
    // networkGraceLimit or less. Answers the note (the first piece), or null.
    std::shared_ptr<LMNote> networkNoteWithDurationBarAndColor(
        const NetworkNote& note, bool durationBar, const std::optional<Colour>& colour, ScoreView& score);
    std::shared_ptr<LMNote> networkNoteWithDurationBar(const NetworkNote& note, bool durationBar, ScoreView& score)
    {
        return networkNoteWithDurationBarAndColor(note, durationBar, std::nullopt, score);
    }
    // A grace note for proportional notation of the record's length and grace
    // type (0 stem, 1 no stem, 2 stem and line, 3 line only), in the velocity
    // colour when asked; grace-size as above for a short duration.
    std::shared_ptr<LMNote> networkNote2WithColor(
        const NetworkNote& note, int32_t graceType, bool colourFromVelocity, ScoreView& score);
    // A rest or grace rest of the record's length; nothing for networkGraceLimit or less.
    std::shared_ptr<LMRest> networkRest(const NetworkNote& note, ScoreView& score);
    std::shared_ptr<LMRest> networkGraceRest(const NetworkNote& note, ScoreView& score);
    // The dynamic of the record's velocity at its time, in its staff's voice.
    std::shared_ptr<LMImage> addDynamic(const NetworkNote& note, ScoreView& score);
    // The MIDI recorder's forms: the same dynamic from values, and a
    // proportional note without id or colour; the note answers the measure of
    // its time, -1 when refused.
    std::shared_ptr<LMImage> insertDynamicMarkAtTimeOnStaffNumInVoice(
        int32_t velocity, float time, int32_t staff, int32_t voice, ScoreView& score);
    int32_t insertGraphicNoteAtTimeOnStaffNumInVoice(
        int32_t key, int32_t velocity, float duration, float time, int32_t staff, int32_t voice, ScoreView& score);
    // A third of a quarter (to two decimals) makes the record a triplet.
    static void findTupletFromDuration(NoteData& data);
    // A syllable sent with its time and length: a grace note of that length
    // on the first staff carries it, in the first verse's line under the
    // staff. Free text at a time on a staff: the same syllable without a
    // carrying note. Each answers the syllable, or null when a value is
    // refused (time or length not finite or negative, a time past the end, a
    // staff the score lacks, text longer than networkLongestText bytes or not
    // UTF-8), with the reason logged.
    static constexpr std::size_t networkLongestText = 4096;
    std::shared_ptr<LMLyric> addLyricNote(float time, float duration, std::string_view text, ScoreView& score);
    std::shared_ptr<LMLyric> addExternalText(float time, int32_t staff, std::string_view text, ScoreView& score);

    // ---- New lengths of standing notes and rests (ChooserNewLengths.cpp) -------------------
    // The length in quarters with the written value, dots and tuplet entry
    // would give it, starting from the object's own tuplet (a length that needs
    // another tuplet gets one); a chord keeps its code, and a beam over the
    // object follows. Answers the object.
    static LMNote& alterNoteTo(LMNote& note, float duration);
    // A rest that fills its measure becomes the whole-measure rest.
    static LMRest& alterRestTo(LMRest& rest, float duration, const Score& score);

    // ---- Clefs, library texts, tempo texts and dropped functions (ChooserAtCursor.cpp) ----
    // A clef change (codes 110-117 and 420-439) of a point size at a beat of a
    // measure (from 0) on a global staff, filed in that staff's first voice
    // and made the score's current image; at beat 0 of any measure but the
    // first it stands at the end of the measure before. Not recorded for undo.
    // nullptr for any other code (the current image stays) or where the staff
    // is not shown.
    static std::shared_ptr<LMMoveableClef> addClefInScore(
        int32_t code, float size, int32_t measure, float beat, int32_t staff, ScoreView& score);
    static std::shared_ptr<LMMoveableClef> addClef(
        int32_t code, float size, int32_t measure, float beat, int32_t staff, ScoreView& mainScore)
    {
        return addClefInScore(code, size, measure, beat, staff, mainScore);
    }
    // The staff clef a clef-change code records: the code less 100, for any code.
    static int32_t realClef(int32_t code) { return code - 100; }
    // A text of the text library at the insertion cursor, 100 points wide:
    // its frame's lower-left corner the font size plus 12 points below the
    // cursor staff's bottom line, or 12 points above its top line; in the voice
    // the stem-direction control picks on that staff, in the text colour of
    // the graphics inspector. Filed with the score's texts and in its measure,
    // not recorded for undo. nullptr where the cursor names no staff.
    static constexpr float libraryTextWidth = 100.0f;
    static constexpr float libraryTextGap = 12.0f;
    std::shared_ptr<LMDimText> transferText(const RichText& content, float fontSize, bool below, ScoreView& score);
    // A free-standing tuplet bracket's numbers from the typed command: its
    // leading whole number, and after the last ":" (with at least one
    // character after it) the number it stands in the time of, the ratio
    // then shown. A command without leading digits leaves the bracket's numbers.
    void setTupletValues(LMMoveableTuplet& tuplet) const;
    // The system divider (154) between two points, and a brace or bracket of
    // its code (6, 9, 155, 156) standing at x from y1 to y2; made as the
    // drawing tools make their graphics and filed in their measure, but left
    // for the caller to record. nullptr where no staff or measure is there.
    std::shared_ptr<LMGraphics> createSystemDivider(float x1, float y1, float x2, float y2, ScoreView& score);
    std::shared_ptr<LMGraphics> createBrace(int32_t code, float x, float y1, float y2, ScoreView& score);
    // A break-point function dropped at a page point: it starts on the bottom
    // line of the staff nearest the point at the point's x, 124 points wide and
    // 32 high, anchored at both ends, then its end follows its duration. Filed
    // in its measure and in the score's list of functions. nullptr where no
    // staff or measure lies under the point.
    static constexpr float droppedBPFWidth = 124.0f;
    static std::shared_ptr<LMImportBPF> placeImportBPFAtInScore(
        const std::shared_ptr<LMImportBPF>& function, Point at, ScoreView& score);
    // The MIDI recorder's tempo text at a beat of a measure, in the voice of
    // the stem-direction control, recorded as an "Image Added" of its own and
    // entered in the tempo map. nullptr outside the layout.
    static std::shared_ptr<LMTempoText> createTempoTextWith(
        int32_t measure, float beat, std::string_view text, ScoreView& score);

private:
    // The cursor's staff in the system of the cursor's measure, when that
    // measure is laid out; what imported pictures and texts are placed on.
    static LMStaff* cursorStaffForImport(ScoreView& score);
    // Files a text as a measure text of a staff's measure and voice at a beat:
    // its frame, the current page, the score's current size, and its steps
    // counted from there. The caller adds it to the score and the measure.
    static void fileAsMeasureText(
        LMDimText& text, const Rect& frame, ScoreView& score, LMStaff& staff, int32_t measure, int32_t voice, float beat);
    std::shared_ptr<LMNote> networkGraceSizeNote(
        const NetworkNote& note, const NetworkPlace& place, bool durationBar, const std::optional<Colour>& colour,
        ScoreView& score);
    std::shared_ptr<LMNote> networkProportionalNote(const NetworkNote& note, const NetworkPlace& place,
        std::optional<int32_t> graceType, const std::optional<Colour>& colour, ScoreView& score);
    std::shared_ptr<LMRest> networkRestOfCode(
        const NetworkNote& note, const NetworkPlace& place, int32_t code, ScoreView& score);
    std::shared_ptr<LMImage> networkDynamic(
        int32_t velocity, const NetworkPlace& place, int32_t voice, ScoreView& score);
    std::shared_ptr<LMLyric> networkLyric(const NetworkPlace& place, float x, std::string_view text, ScoreView& score);

    // How a note builder of the family differs from the plain one.
    struct NoteBuild {
        bool copyPlayback = true;
        bool keepsQuickKeySteps = true;
        bool stepsFromKeyOnly = false;
        bool savedIdFromPaste = true;
    };
    // The common steps of every note builder on a note made by the caller.
    bool fillNote(LMNote& note, NoteData& data, ScoreView& score, const NoteBuild& how);

    std::string m_commandField;
    Click1::Command m_curCom {};
    bool m_clearCommand = true;
    int32_t m_lastQKSteps = middleLineSteps;
    int32_t m_lastQKStaff = -1;
    bool m_gShift = false;
    Point m_mouseLoc;
    Point m_mouseLoc2;
    int32_t m_tuplet = 0;
    int32_t m_inTimeOf = 0;
    int32_t m_tieRule = 0;
    DurList m_gDurData {};
    LineSettings m_lineSettings;
};

}  // namespace tessarel
