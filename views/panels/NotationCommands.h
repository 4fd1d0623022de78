#pragma once

#include <cstdint>

namespace tessarel {

class Chooser;
class Colour;
class EditCommands;
class GraphicsInspector;

// The commands the notation panes and the Notes menu give the main score's
// selection: accidentals, articulations, values, noteheads, tremolos, dots,
// feathered beams, graphics, drawing order and text size, and the cursor's
// fills, partial measures, spacing and staff kinds. Each takes the values its
// pane holds, runs one command (its own undo step) and tidies the screen;
// without a main score nothing happens. The application answers it.
class NotationCommands {
public:
    virtual ~NotationCommands() = default;

    // ---- Accidentals ----
    virtual void forceAccidental() = 0;
    virtual void unforceAccidental() = 0;
    virtual void forceSharpsFlats() = 0;
    virtual void showAccidental() = 0;
    virtual void hideAccidental() = 0;
    virtual void toggleAccBrackets() = 0;
    virtual void toggleFicta() = 0;
    // 1 moves the accidentals left, -1 right.
    virtual void shiftAccidental(int32_t value) = 0;
    virtual void enharmonic(int32_t direction) = 0;
    // A matrix cell's tag is the accidental code itself.
    virtual void addThisAccidental(int32_t tag) = 0;

    // ---- Articulations ----
    // Kind -1 (no cell selected) adds kind 0.
    virtual void addArticulation(int32_t kind, int32_t placement, int32_t offset, Chooser& chooser) = 0;
    virtual void changeArtPosition(int32_t placement, int32_t offset) = 0;
    virtual void clearArticulation() = 0;
    virtual void changeArticHeight(int32_t tag) = 0;

    // ---- Values, noteheads, dots, tremolos and beams ----
    virtual void changeRhythm(int32_t tag) = 0;
    virtual void changeNotehead(int32_t tag) = 0;
    virtual void toggleNotehead() = 0;
    // Tag 0 adds a dot, 1 removes one.
    virtual void changeDot(int32_t tag) = 0;
    virtual void addTremolo(int32_t tag) = 0;
    virtual void forceTremolo(int32_t tag) = 0;
    virtual void adjustTremolo(int32_t tag) = 0;
    virtual void removeTremolo() = 0;
    // The playback duration (beats) onto the selected notes.
    virtual void alterNoteDuration(float duration) = 0;
    virtual void createFeatheredBeams(int32_t featherType) = 0;
    virtual void clearAllFeatheredBeams() = 0;
    virtual void slurNotes() = 0;

    // ---- Ties ----
    virtual void tieNotes() = 0;
    virtual void untieNotes() = 0;
    // Ties over groups of repeated pitches, a tied-to note absorbed into its
    // first note, and tied notes merged into one value.
    virtual void tieGroups() = 0;
    virtual void swallowTie() = 0;
    virtual void mergeNotes() = 0;
    virtual void flipTie() = 0;
    virtual void makeTiesDashed() = 0;
    virtual void makeTiesSolid() = 0;
    // The start or the end of the selected notes' ties moved one unit: tag 1
    // left, 2 right, 3 up, 4 down.
    virtual void offsetTieStart(int32_t tag) = 0;
    virtual void offsetTieEnd(int32_t tag) = 0;
    // The ties' arch by that many units (negative flattens it).
    virtual void offsetTieHeight(int32_t amount) = 0;

    // ---- Graphics, colour, drawing order and text size ----
    virtual void doGraphics(const GraphicsInspector& inspector) = 0;
    virtual void changeLineType(const GraphicsInspector& inspector) = 0;
    virtual void doLineWidth(const GraphicsInspector& inspector) = 0;
    virtual void setImageColour(const Colour& colour) = 0;
    virtual void restoreImageColour() = 0;
    virtual void bringToFront() = 0;
    virtual void sendToBack() = 0;
    virtual void makeTextLarger() = 0;
    virtual void makeTextSmaller() = 0;

    // ---- The cursor's fills, measures, spacing and staves ----
    // The clipboard pasted `count` times from the cursor, to the right or on
    // the following staves.
    virtual void fillAcross(int32_t count, EditCommands& commands) = 0;
    virtual void fillDown(int32_t count, EditCommands& commands) = 0;
    virtual void createPartialMeasure(int32_t numerator, int32_t denominator, bool exclude) = 0;
    // The spacing slider's value as the distance field shows it (half spaces).
    virtual float spacingDistance(float slider) const = 0;
    virtual void changeSpacing(int32_t type, int32_t where, float distance) = 0;
    virtual void shiftImages(bool clear, int32_t which, int32_t direction, float distance, EditCommands& commands) = 0;
    virtual void hideThisStaffOnly() = 0;
    virtual void clearStaffTypes() = 0;

    // ---- The Notes menu ----
    // By the transposition panel's interval and direction.
    virtual void doTranspose() = 0;
    // The numbered and the early notation panels shown or hidden.
    virtual void toggleNumberedNotationPanel() = 0;
    virtual void toggleEarlyNotationPanel() = 0;
};

}  // namespace tessarel
