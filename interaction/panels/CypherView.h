#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "editing/commands/Editor.h"
#include "interaction/panels/SymbolView.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Chooser;
class CypherStruct;
class Drawer;
class LMCypher;
class LMImage;
class Navigation;
class OrnStruct;
class ScoreView;

// The numbered-notation entry panel without its window: the note being
// composed (main figure, three ornaments, the gift and free symbols), the
// panel's segment, octave, duration, tuplet, position, size and key controls,
// entry at the main score's insertion cursor, and the loading of a score note
// into the panel and its return, each change of the score one undo step.
//
// Segments: 0 third ornament, 1 second, 2 first, 3 main figure, 4 gift; 5 is
// the page without a segment, whose digits go to the main figure.
class CypherView {
public:
    static constexpr int32_t segmentCount = 6;
    static constexpr int32_t mainSegment = 3;
    static constexpr int32_t giftSegment = 4;
    static constexpr float pointSize = 64.0f;
    // Free symbols are placed in steps of 8 points from this origin.
    static constexpr Point symbolOrigin {150.0, 100.0};
    static constexpr float gridStep = 8.0f;
    static constexpr float smallestSymbolSize = 0.25f;
    static constexpr float largestSymbolSize = 4.0f;
    static constexpr std::array<int32_t, 7> scaleDiatonic {0, 2, 4, 5, 7, 9, 11};
    static constexpr std::array<const char*, 15> keyArray {
        "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#"};
    static constexpr std::array<int32_t, 15> keyStartArray {
        59, 66, 61, 68, 63, 70, 65, 60, 67, 62, 69, 64, 59, 66, 61};

    explicit CypherView(std::function<void()> redisplay = {});

    // ---- The note being composed -------------------------------------------------------------
    // None after the main segment was cleared.
    const CypherStruct* mainCypher() const { return m_mainCypher.get(); }
    void setNumber(int32_t segment, int32_t degree);
    void processNumber(int32_t digit);
    void sendDurationTagValue(int32_t kind);
    // Value -11 is the bracket cell, switched to the state; any other value
    // the accidental (3 none).
    void sendAccidentalTagValue(int32_t segment, int32_t value, bool bracketOn = false);
    void sendRegisterNumber(int32_t segment, int32_t octave);
    void setExtender();
    void clearCypherSegment(int32_t segment);
    // A typed duration command: "q." or "qe" kind 3, "q" 4, "e." or "es" 5,
    // "e" 6, "s." or "st" 7, "s" 8; others change nothing.
    void passMessage(std::string_view command);
    // Return or Enter enters, digits compose, the arrows move the octave (up,
    // down) and the page (left, right). Answers whether the key was used.
    bool passKeyStroke(char16_t key, Chooser& chooser, ScoreView* score);
    void changeTab(int32_t delta);
    void changeRegister(int32_t delta);
    void passTabView(int32_t page);

    // ---- Controls ----------------------------------------------------------------------------
    int32_t selectedSegment() const { return m_selectedSegment; }
    int32_t octaveCell(int32_t segment) const;
    void setOctaveCell(int32_t segment, int32_t octave);
    int32_t durationTag() const { return m_durationTag; }
    bool triplet() const { return m_triplet; }
    bool quintuplet() const { return m_quintuplet; }
    void doTriplet(bool on);
    void doQuintuplet(bool on);
    int32_t verticalPosition() const { return m_verticalPosition; }
    void setVerticalPosition(int32_t position) { m_verticalPosition = position; }
    int32_t noteSizeTag() const { return m_noteSizeTag; }
    void setNoteSizeTag(int32_t tag) { m_noteSizeTag = tag; }
    bool includeDuration() const { return m_includeDuration; }
    void setIncludeDuration(bool on) { m_includeDuration = on; }
    // The key view's key signature, -7 to 7; the key slider moves it.
    int32_t key() const { return m_key; }
    void passKey(int32_t key);
    const char* keyName() const;
    // Degree 1's key in the key view's key: entry and return both use it.
    int32_t keyStart() const;
    int32_t measureField() const { return m_measureField; }
    int32_t beatField() const { return m_beatField; }
    void passCursorPosition(int32_t measure, float beat);

    // ---- Free symbols ------------------------------------------------------------------------
    // The palette shows the symbol a click places next, at its own size.
    SymbolView& symbolView() { return m_symbolView; }
    const SymbolView& symbolView() const { return m_symbolView; }
    int32_t symbolType() const { return m_symbolView.getSymbolType(); }
    void passSymTag(int32_t type) { m_symbolView.passSymTag(type); }
    float symbolSize() const { return m_symbolSize; }
    // The size field stepped by quarter steps, held within 0.25-4.0; the last
    // placed symbol takes it.
    void setSymbolSize(int32_t steps);
    void clearLastSym();
    // A click places a new symbol; each drag moves it, the point held inside
    // the view; the release ends it.
    void placeSymbolAt(Point point, const Rect& bounds);
    void dragSymbolTo(Point point, const Rect& bounds);

    // ---- Pitches, entry, load and return -------------------------------------------------------
    // 0 for degrees 0 and 8, -1 for the extender 9, else the degree's key in
    // the octave with the accidental (3 none); a degree outside 1-7 (a figure
    // not yet given one) has no pitch: 0.
    static int32_t getPitch(int32_t degree, int32_t octave, int32_t keyStart, int32_t accidental);
    void calcPitches(CypherStruct& note) const;
    // The note's length before the tuplet, and the tuplet of the next entry.
    float enteredDuration() const;
    std::pair<int32_t, int32_t> tupletRatio() const;
    // Refused without a score or with nothing composed.
    std::shared_ptr<LMCypher> enterCypher(Chooser& chooser, ScoreView* score);
    void loadFromScore(ScoreView* score);
    // Writes the panel's figure back onto the loaded note as one undo step.
    // Answers whether it did.
    bool returnToScore(ScoreView* score);
    const std::shared_ptr<LMImage>& savedImage() const { return m_savedImage; }

    // ---- The selection, the cursor and the undo list of the main score ---------------------------
    // Nothing happens without a score. Each conversion, whatever records it
    // writes, is one step of the score's undo list.
    // The selection's western notes and rests in the key view's key.
    Editor::NotationConversion convertToCypher(ScoreView* score);
    // The selection's numbered notes as western notes.
    Editor::NotationConversion convertToWestern(Chooser& chooser, ScoreView* score);
    // Ties the selected numbered notes (one alone to the one before it);
    // answers whether anything was tied.
    bool tieCypherNotes(ScoreView* score);
    // The cursor's measure and beat as the fields count them, from 1, and one
    // sub-beat step (-1 forward, 1 back, as the space bar steps).
    static bool setMeasure(Navigation* navigation, int32_t fieldMeasure);
    static bool setBeat(Navigation* navigation, float fieldBeat);
    static bool incementCursor(Navigation* navigation, int32_t direction);
    static bool doUndo(ScoreView* score);
    static bool doRedo(ScoreView* score);
    // Runs a command of the score as one undo step, however many records it writes.
    static void asOneStep(ScoreView& score, const std::function<void()>& command);

    // ---- Drawing (view points, y up, size 64) ------------------------------------------------
    int32_t ornHook() const { return m_ornHook; }
    void setOrnHook(int32_t hook) { m_ornHook = hook; }
    int32_t giftHook() const { return m_giftHook; }
    void setGiftHook(int32_t hook) { m_giftHook = hook; }
    // Grid, axes and guides through the origin, then the note being composed
    // drawn by the score's own numbered-note drawing.
    void drawRect(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

    // The object of the routine code that follows the remembered one in the
    // score's selection (from its start when the remembered one is not in
    // it); the selection is deselected and its measures redrawn.
    static std::shared_ptr<LMImage> nextInSelection(
        ScoreView& score, const std::shared_ptr<LMImage>& after, int32_t routineCode);

private:
    void redisplay() const;
    // The ornament (or gift) of a segment, made when missing.
    OrnStruct& figureOf(int32_t segment);
    // Writes an edited ornament back into its slot.
    void storeFigure(int32_t segment, const OrnStruct& figure);
    void startNewNote(int32_t degree, int32_t octave);
    void resetInterface();
    void loadSavedImage();

    std::function<void()> m_redisplay;
    std::shared_ptr<CypherStruct> m_mainCypher;
    std::shared_ptr<OrnStruct> m_scratch;
    int32_t m_selectedSegment = mainSegment;
    std::array<int32_t, 5> m_octaveCells {};
    int32_t m_durationTag = 4;
    bool m_triplet = false;
    bool m_quintuplet = false;
    int32_t m_verticalPosition = 0;
    int32_t m_noteSizeTag = 0;
    bool m_includeDuration = true;
    int32_t m_key = 0;
    int32_t m_measureField = 1;
    int32_t m_beatField = 1;
    SymbolView m_symbolView;
    float m_symbolSize = 1.0f;
    Point m_lastDrag {};
    int32_t m_ornHook = 0;
    int32_t m_giftHook = 0;
    std::shared_ptr<LMImage> m_savedImage;
};

}  // namespace tessarel
