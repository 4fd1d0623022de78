#pragma once

#include <cstddef>
#include <cstdint>

namespace tessarel {

class Controller;
class DocumentController;
class ScoreView;

// The application's actions on the main score that tidy a part: braces added,
// changed and removed from the brace pane's controls, multi-measure rests
// built on the range and expanded again, and the voice clean-up and staff
// transfer commands. Each does nothing without a main score and brings the
// main window to the front when done.
class PartActions {
public:
    PartActions(Controller& controller, DocumentController& documents);

    // ---- The brace pane's controls ---------------------------------------------------------
    // 0 the cursor's system only; any other tag it and every later system.
    int32_t braceWhereOutlet = 0;
    // First and last staff of a new brace, counted from 1.
    int32_t braceStartOutlet = 1;
    int32_t braceEndOutlet = 2;
    // On: the brace buttons change the brace at the cursor's staff instead.
    bool changeThisBraceOutlet = false;
    // The part clean-up panel's pop-up: which note of each chord stays.
    int32_t whichVoicePopup = 0;

    // ---- Braces ----------------------------------------------------------------------------
    // A brace button of a kind: changes the brace at the cursor's staff when
    // change-this-brace is on, else adds one.
    void addBrace(int32_t kind) { addOrChangeBraceWith(kind); }
    void addOrChangeBraceWith(int32_t kind);
    void addBraceWith(int32_t kind);
    void changeBrace(int32_t kind);
    void removeBrace();

    // ---- Measure rests ---------------------------------------------------------------------
    // Multi-measure rests on the range the range tool marked (nothing unless
    // it is complete); one undo step.
    void measureRests();
    // The selected multi-measure rests expanded, or the run at the cursor.
    void expandMeasureRests();

    // ---- Voices ----------------------------------------------------------------------------
    // The part clean-up panel: shown and brought to the front, or hidden when
    // it is visible. False when the program has no such panel.
    bool showPartCleanup();
    std::size_t removeVoice2();
    std::size_t removeVoice3();
    std::size_t convertToVoice1();
    void removeOtherVoices();
    std::size_t transferToStaffAbove();
    std::size_t transferToStaffBelow();

private:
    ScoreView* main() const;
    void done(ScoreView& score) const;

    Controller& m_controller;
    DocumentController& m_documents;
};

}  // namespace tessarel
