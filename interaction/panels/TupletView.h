#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class LMImage;
class ScoreView;
class Undoer;

// The tuplet editor without its window: it gathers the notes, chords and
// rests of a selection into a row of elements, holds one main ratio for all
// of them and a 6 x 20 matrix of nested runs (row r, column c on: element c
// belongs to nested tuplet r), and builds the tuplets on the score as one
// undo step. The panel's fields, steppers and matrix mirror these values.
class TupletView {
public:
    static constexpr int32_t rows = 6;
    static constexpr int32_t columns = 20;
    // Stepper tags: rows' values 1-6, main value 7, main in-time 8, rows'
    // in-times 11-16.
    static constexpr int32_t mainValueStepperTag = 7;
    static constexpr int32_t mainInTimeStepperTag = 8;
    static constexpr int32_t firstInTimeStepperTag = 11;

    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    // A nested run found in the matrix: elements first to last in one row.
    struct Run {
        int32_t first = 0;
        int32_t last = 0;
        int32_t row = 0;
        friend bool operator==(const Run&, const Run&) = default;
    };

    explicit TupletView(std::function<void()> redisplay = {});

    // ---- Gathering and building ------------------------------------------------------------
    // Every note, chord or rest of the selection once, in its order; a chord
    // member stands for its chord. Shows an existing tuplet's values.
    void loadNextTuplet(const ImageList& selection);
    // Builds the main tuplet over all elements (two at least) and the matrix's
    // nested runs, as one undo step of the score, then clears the editor.
    // Answers whether anything was built.
    bool changeTuplet(ScoreView& score);
    // With elements: empties the list, turns every cell off and resets the
    // numbers; an empty editor is left as it is.
    void clearTuplet();
    void makeTuplet(int32_t value, int32_t inTimeOf, ScoreView& score, Undoer* recorder);
    void buildNestedTupletFromToEndWith(int32_t first, int32_t last, int32_t row, ScoreView& score, Undoer* recorder);
    void gatherData();
    // The closed runs of the matrix, scanned as the builder scans them: row r
    // holds the (r + 1)-th run, and a run still open after the last column
    // closes nowhere.
    std::vector<Run> nestedRuns() const;

    // ---- Controls --------------------------------------------------------------------------------
    // Presets 0-6: 3:2, 5:4, 7:4, 9:8, 11:8, 13:8, 15:8; other tags only redraw.
    void transferMainTuplet(int32_t tag);
    // A stepper of the tag now at the value.
    void doIncrementWith(int32_t tag, int32_t value);
    // Cell tag = row x 20 + column, set on or off; an on cell turns the rest
    // of its column off.
    void updateButton(int32_t tag, bool on);
    void updateTuplet() { redisplay(); }
    int32_t valueFromRow(int32_t row) const;
    int32_t inTimeFromRow(int32_t row) const;
    void setNestedValueInRow(int32_t value, int32_t row);
    // n 1-6 names nested row n - 1; its in-time becomes the default of the value.
    void updateInTime(int32_t n, int32_t value);
    // The usual in-the-time-of of a nested value.
    static int32_t defaultInTimeOf(int32_t value);
    void enableButtons();
    void disableButtons();
    void clearTupletNumbers();

    // ---- What the panel shows ----------------------------------------------------------------------
    const ImageList& eList() const { return m_eList; }
    int32_t mainTuplet() const { return m_mainTuplet; }
    int32_t mainInTimeOf() const { return m_mainInTimeOf; }
    void setMainTuplet(int32_t value) { m_mainTuplet = value; }
    void setMainInTimeOf(int32_t value) { m_mainInTimeOf = value; }
    bool cellOn(int32_t row, int32_t column) const;
    bool cellEnabled(int32_t row, int32_t column) const;
    int32_t maxNotes() const { return m_maxNotes; }

    // ---- Drawing (view points, y up, fixed size 24) ---------------------------------------------
    void drawRect(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;
    void drawHead(Drawer& drawer, Canvas& canvas, float x, float y) const;
    void drawStem(Drawer& drawer, Canvas& canvas, float x, float y, float length) const;
    void drawDots(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawDoubleWhole(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawWhole(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawHalf(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawQuarter(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawEighth(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawSixteen(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawThirty(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawSixty(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawOneTwenty(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawChordWith(Drawer& drawer, Canvas& canvas, const LMImage& chord, float x, float y) const;
    void drawWholeRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawHalfRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawQuarterRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawEighthRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawSixteenRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawThirtyRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawSixtyRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawOneTwentyRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const;
    void drawBaseTuplet(Drawer& drawer, Canvas& canvas) const;
    void drawNestedTuplets(Drawer& drawer, Canvas& canvas) const;
    void drawNestFromToWith(Drawer& drawer, Canvas& canvas, int32_t first, int32_t last, int32_t row) const;
    // A bracket with hooks 3.6 down and a gap of 2 x gap in the middle for the
    // number, on pixel centres, not antialiased.
    static void tupletBracket(Canvas& canvas, float x1, float y1, float x2, float y2, float gap);

private:
    void redisplay() const;
    // The figure of a routine code; codes without one draw nothing.
    void drawFigure(Drawer& drawer, Canvas& canvas, int32_t code, float x, float y, int32_t dots) const;
    void drawFlaggedNote(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots, int32_t extensions) const;

    std::function<void()> m_redisplay;
    ImageList m_eList;
    int32_t m_mainTuplet = 3;
    int32_t m_mainInTimeOf = 2;
    std::array<int32_t, rows> m_values {3, 3, 3, 3, 3, 3};
    std::array<int32_t, rows> m_inTimes {2, 2, 2, 2, 2, 2};
    std::array<std::array<bool, columns>, rows> m_cells {};
    int32_t m_maxNotes = 0;
};

}  // namespace tessarel
