#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

class Chooser;
class LMFiguredBass;
class LMImage;
class LMLyric;
class LMStaff;
class Navigation;
class ScoreView;
class ScoreWindowControls;
struct KeyEvent;

// Entering one object after another at the insertion cursor from the
// keyboard: typed characters build the command, the space bar steps the
// cursor, the numeric keypad's quick keys enter a note an interval from the
// last one (keypad 0 a rest), and after every entry the cursor moves past what
// was entered. Objects are created through the chooser, which records the undo
// step; nothing here records undo itself.
class StepEntry {
public:
    // The note-value buttons of the controls follow the typed command.
    StepEntry(ScoreView& score, Chooser& chooser, Navigation& navigation, ScoreWindowControls& controls)
        : m_score(&score), m_chooser(&chooser), m_navigation(&navigation), m_controls(&controls)
    {
    }

    // The interval in staff steps of a keypad digit key (1 the unison .. 9 a
    // ninth), downwards with Shift; none for any other key code.
    static std::optional<int32_t> quickKeyInterval(int32_t keyCode, bool shift);

    // A key that reached the typed command.
    void processKey(const KeyEvent& event);
    // Return enters what the command field holds as a syllable (in the lyric
    // tool, or after "L") or a figured-bass stack (after "F") at the cursor
    // and moves on to the next note; any other command just ends. Tab moves to
    // the next note.
    void processReturn();
    void processTab();
    // A numeric-keypad key with quick keys on.
    void enterQuickKey(int32_t keyCode, bool shift);
    // One note at a staff position (steps above the bottom line) of the
    // cursor's staff, with the command's duration; nullptr when the cursor bar
    // is off or the command gives no duration.
    std::shared_ptr<LMImage> noteFromQuickKeys(int32_t steps);
    // A rest of the command's duration at the cursor (a note command gives
    // the rest of its length); nullptr when the command names neither.
    std::shared_ptr<LMImage> autoRest();
    // Keypad + and - and the cursor bar's sharp and flat buttons: the selected
    // notes' accidentals one step up or down, as one undoable edit.
    void rotateAccidental(int32_t step);
    // The window's accidental palette: every selected note takes the
    // accidental of the pressed button (by its tag), as one undoable edit.
    void addThisAccidental(int32_t accidental);

    // A syllable or a figured-bass stack at the cursor, on the cursor's staff,
    // linked by its hyphen from the syllable entered before it; it becomes the
    // selection and one undoable addition. A syllable typed with a closing
    // "_" holds an extender line to the next note. nullptr off the score.
    std::shared_ptr<LMLyric> createLyricFrom(std::string_view text, bool extender = false);
    std::shared_ptr<LMFiguredBass> createFiguredBassFrom(std::string_view text);
    // The syllable or stack entered last, while the score still holds it.
    std::shared_ptr<LMLyric> prevLyric() const { return m_prevLyric.lock(); }
    // The chain of hyphens breaks: the given object, when it is the syllable
    // entered last, is forgotten (checkPrevLyric); or whatever was entered last
    // is (clearPrevLyric, when entry turns to another window).
    void checkPrevLyric(const LMImage& image);
    void clearPrevLyric() { m_prevLyric.reset(); }

    // The cursor to the end of an object just entered, carried across
    // barlines; only with the cursor bar and automatic increment on, and
    // never past a grace note.
    void incrementCursorPast(const LMImage& image);
    // Past the last note of the tie chain a note starts (grace notes too).
    void incrementCursorPastTies(const LMImage& image);
    // The cursor forward by a duration in quarters, at most one barline.
    void incrementCursorBy(float quarters);
    void checkForBarline();

    // After a note or rest was filed at the cursor: the notes of its beat
    // group are beamed once the group is complete, and a run of tuplet notes
    // is bracketed once it ends on a beat group's end.
    void addToBeamArray(const LMImage& image);
    void checkTuplets(const LMImage& image);
    // Whether an object can carry a beam: an unbeamed eighth to 128th (a
    // chord by its notes' value); grace notes and rests never.
    static bool checkBeamedNote(const LMImage& image);

    // The notes entered since the last click on a page that still live (the
    // entry only watches them: the score and its undo records own them).
    std::vector<std::shared_ptr<LMImage>> recentNotes() const;
    void clearRecentNotes() { m_recentList.clear(); }

    // The character a dead key composed, as the field takes it: the low eight
    // bits of its code (Latin-1), written as UTF-8.
    static std::string createAccentString(char32_t composed);

    // The key of a pending dead key (Option with a letter that made nothing).
    char32_t saveMod() const { return m_saveMod; }

private:
    std::shared_ptr<LMImage> enterAtCursor(int32_t code);
    // What was just entered becomes the selection.
    void selectEntered(const std::shared_ptr<LMImage>& first);
    void setCursorPosition(int32_t measure, float beat);
    void advancePast(const LMImage& image);
    void buildBeamListUpTo(int32_t voice, int32_t measure, float end);
    void buildTupletUpTo(int32_t voice, int32_t measure, float end);
    void doTuplet();
    // Places a new syllable or stack at the cursor; false off the score.
    bool placeLyric(LMLyric& lyric, const LMStaff*& staff);
    void fileLyric(const std::shared_ptr<LMLyric>& lyric);

    ScoreView* m_score;
    Chooser* m_chooser;
    Navigation* m_navigation;
    ScoreWindowControls* m_controls;
    char32_t m_saveMod = 0;
    std::vector<std::weak_ptr<LMImage>> m_recentList;
    std::vector<LMImage*> m_tupletList;
    std::weak_ptr<LMLyric> m_prevLyric;
};

}  // namespace tessarel
