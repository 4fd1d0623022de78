/*
 * Keeps a slider and a text field on one tuning value, hands the text field's value to the editor
 * to set on a score, and reads a tuning back from the edit list.
 */
#include "interaction/panels/NoteTuningField.h"

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

#include <algorithm>

namespace tessarel {

void NoteTuningField::doTuning(Sender sender, int32_t value)
{
    // The text field takes any integer; the slider stops at its ends.
    m_slider = std::clamp(value, sliderMinimum, sliderMaximum);
    // Typing 150 leaves 150 in the text and 100 on the slider; a slider move gives both the
    // clamped value.
    m_text = sender == Sender::slider ? m_slider : value;
}

void NoteTuningField::setTuning(ScoreView* score, Editor& editor) const
{
    if (score != nullptr)
        editor.editSetTuning(m_text, *score);
}

void NoteTuningField::clearTuning(ScoreView* score, Editor& editor) const
{
    if (score != nullptr)
        editor.editClearTuning(*score);
}

void NoteTuningField::loadNextTuning(const ScoreView* score)
{
    if (score == nullptr)
        return;
    for (const auto& image : score->editList()) {
        if (!image || !isAnyNoteOrRest(image->routineCode()))
            continue;
        if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
            m_nextNote = note->tuningValue();
        else if (const auto* rest = dynamic_cast<const LMRest*>(image.get()))
            m_nextNote = rest->tuningValue();
        // The first note or rest ends the search; an entry matching neither cast leaves m_nextNote
        // as it was.
        return;
    }
}

}  // namespace tessarel
