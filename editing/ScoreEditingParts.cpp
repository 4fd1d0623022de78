/*
 * Builds the editing side of a score document, passing its time questions to an editor and its
 * note and rest type questions to static Chooser functions. The first time question creates the
 * editor, which then lives as long as this object.
 */
#include "editing/ScoreEditingParts.h"

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"

namespace tessarel {

std::unique_ptr<ScoreEditing> ScoreEditing::make(ScoreView& score, ProgramServices* services)
{
    return std::make_unique<ScoreEditingParts>(score, services);
}

ScoreEditingParts::ScoreEditingParts(ScoreView& score, ProgramServices* services) : m_undoer(&score, services) {}

// Defined here, where Editor is a complete type, because the unique_ptr has to be able to delete
// it.
ScoreEditingParts::~ScoreEditingParts() = default;

Editor& ScoreEditingParts::editor()
{
    if (m_editor == nullptr)
        m_editor = std::make_unique<Editor>();
    return *m_editor;
}

float ScoreEditingParts::calcXPositionStartingAt(int32_t& measure, float beat, float duration, const Score& score)
{
    return editor().calcXPositionStartingAtWithInScore(measure, beat, duration, score);
}

float ScoreEditingParts::calcDurFromTo(int32_t m1, float b1, int32_t m2, float b2, const Score& score)
{
    return editor().calcDurFromToInScore(m1, b1, m2, b2, score);
}

int32_t ScoreEditingParts::noteTypeFromDuration(float quarters) const
{
    return Chooser::typeFromDur(quarters);
}

int32_t ScoreEditingParts::restTypeFromDuration(float quarters) const
{
    return Chooser::restTypeFromDuration(quarters);
}

}  // namespace tessarel
