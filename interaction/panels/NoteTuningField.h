#pragma once

#include <cstdint>

namespace tessarel {

class Editor;
class ScoreView;

// The inspector's note tuning, toolkit-free: the slider and the text field
// show one integer tuning value (cents), each following the other; the
// value is given to every selected note, or cleared; the tuning of the first
// note or rest of the selection is shown read-only. Without a score nothing
// changes.
class NoteTuningField {
public:
    // The slider's travel; the text field takes any integer, the slider stops
    // at its ends.
    static constexpr int32_t sliderMinimum = -100;
    static constexpr int32_t sliderMaximum = 100;

    int32_t tuningSlider() const { return m_slider; }
    int32_t tuningTextField() const { return m_text; }
    int32_t tuningNextNoteOutlet() const { return m_nextNote; }

    // The value moved on one control, copied into the other.
    enum class Sender { slider, textField };
    void doTuning(Sender sender, int32_t value);
    void doTuningFromSlider(int32_t value) { doTuning(Sender::slider, value); }
    void doTuningFromText(int32_t value) { doTuning(Sender::textField, value); }
    // The text field's value as the tuning of every selected note (rests
    // keep theirs), as one undoable edit.
    void setTuning(ScoreView* score, Editor& editor) const;
    void clearTuning(ScoreView* score, Editor& editor) const;
    // The first note or rest of the selection shows its tuning; with none
    // the field keeps its value.
    void loadNextTuning(const ScoreView* score);

private:
    int32_t m_slider = 0;
    int32_t m_text = 0;
    int32_t m_nextNote = 0;
};

}  // namespace tessarel
