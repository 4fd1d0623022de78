// Drawing what goes on from earlier pages: the duration bars and trill lines of
// notes of earlier measures, each drawing its part from the page's first measure.
#include "model/pages/ContinuedLines.h"

#include "drawing/DrawContext.h"
#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/signs/LMFermata.h"

namespace tessarel {

namespace {

// A note's duration bar reaching this page draws its part from the page's
// first measure on.
void drawContinuedBar(const DrawContext& context, LMNote& note, int32_t firstMeasure)
{
    if (note.drawsDuration() && note.measureNum2() >= firstMeasure)
        note.drawPartialDurationBarFrom(context, firstMeasure);
}

void drawContinuedNote(const DrawContext& context, LMNote& note, int32_t firstMeasure)
{
    if (const auto* chord = dynamic_cast<const LMChord*>(&note))
        for (const auto& member : chord->noteList())
            if (member)
                drawContinuedBar(context, *member, firstMeasure);
    drawContinuedBar(context, note, firstMeasure);
    if (!note.fermata())
        return;
    LMFermata& sign = *note.fermata();
    if (sign.routineCode() == LMFermata::trillCode && sign.crossesMeasure(firstMeasure))
        sign.drawPartialTrillLine(context, firstMeasure);
}

}  // namespace

void ContinuedLines::draw(const DrawContext& context, int32_t firstMeasure) const
{
    if (firstMeasure <= 0)
        return;
    for (const std::vector<Entry>& voice : m_voices) {
        for (const Entry& entry : voice) {
            if (entry.reach >= firstMeasure)
                break;
            if (!entry.measure->hidden())
                drawContinuedNote(context, *entry.note, firstMeasure);
        }
    }
}

void ContinuedLines::drawLookingAtEveryNote(const DrawContext& context, const Score& score, int32_t firstMeasure)
{
    if (firstMeasure <= 0)
        return;
    for (const auto& voice : score.voices()) {
        for (const auto& measure : voice) {
            if (!measure || measure->measureNum() >= firstMeasure)
                break;
            if (measure->hidden())
                continue;
            for (const auto& image : measure->noteList()) {
                if (auto* note = dynamic_cast<LMNote*>(image.get()))
                    drawContinuedNote(context, *note, firstMeasure);
            }
        }
    }
}

}  // namespace tessarel
