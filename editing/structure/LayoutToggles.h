#pragma once

#include <cstdint>
#include <optional>

namespace tessarel {

class MSpine;
class ScoreView;

// The layout switches that menu commands turn over at the cursor: a barline
// span hidden, a measure's barline drawn as ticks or as a mensural line, a begin
// repeat, a page's system dividers and page number, the score's measure number
// format. Each command is one undo step, whose undo and redo run the same
// switch here again, so that undoing gives back exactly what the command
// changed. Nothing changes, and no step is made, where the score has no such
// measure, page or barline.
class LayoutToggles {
public:
    explicit LayoutToggles(ScoreView& score) : m_score(score) { }

    // ---- The commands, at the cursor -----------------------------------------------------------
    void hideShowBarline();
    void toggleTick();
    void toggleMensur();
    void addRemoveBeginRepeat();
    void hideSystemDividers();
    void togglePageNumber();
    // The page's number shown or hidden, where it is not already: false where
    // the page has none.
    bool showPageNumber(bool shown);
    // Numbers by measure and by system trade places; other formats stay.
    void toggleMeasureNumberFormat();

    // ---- The switches, for the commands and their undo -----------------------------------------
    // The span of the barline at the measure's start that covers the staff (its
    // index in the system) hidden, or shown again.
    bool switchBarline(int32_t measure, int32_t staff);
    // The measure's system barline drawn in the style (LMSystemBarline::Style);
    // answers the style it had.
    std::optional<int32_t> setBarlineStyle(int32_t measure, int32_t style);
    // The begin repeat at the measure's start added or taken away, with the room
    // it takes before the measure's music.
    bool switchBeginRepeat(int32_t measure);
    bool switchSystemDividers(int32_t page);
    bool switchPageNumber(int32_t page);
    bool switchMeasureNumberFormat();

private:
    // A step of the kind at the place, made once the switch has turned.
    void record(int32_t kind, int32_t measure, int32_t page, int32_t staff);
    // The cursor's barline turned into the style, or back into its kinds' own
    // when it has it (the spine's own toggle).
    void toggleBarlineStyle(void (MSpine::*toggle)(), int32_t kind);

    ScoreView& m_score;
};

}  // namespace tessarel
