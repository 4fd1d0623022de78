// Hiding and showing the barlines that end a measure, as multi-measure rests do.
#include "editing/commands/Editor.h"

#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMBarline.h"

namespace tessarel {

void Editor::makeNoBarlineAt(int32_t measure, ScoreView& score)
{
    if (measure < 0)
        return;
    const MSpine* spine = score.spineFromMeasure(measure);
    if (spine == nullptr || !spine->barline())
        return;
    for (const auto& span : spine->barline()->barlineList()) {
        if (!span || span->routineCode() == LMBarline::noBarlineCode)
            continue;
        score.undoer().addStructure(span);
        span->savePrevBarline();
        span->setRoutineCode(LMBarline::noBarlineCode);
    }
}

void Editor::reInstateBarlineAt(int32_t measure, Score& score)
{
    if (measure < 0)
        return;
    const MSpine* spine = score.spineFromMeasure(measure);
    if (spine == nullptr || !spine->barline())
        return;
    for (const auto& span : spine->barline()->barlineList())
        if (span && span->routineCode() == LMBarline::noBarlineCode)
            span->setFromPrevType();
}

}  // namespace tessarel
