/*
 * Brings the objects of a score back into line after its layout has changed, by having them adjust
 * to their spine or staff, and refreshes clefs, hidden voices and accidentals. Most passes go
 * voice by voice through a measure's note list and pick objects by code, beat or type. Graphics
 * that reach across systems come from the score's own list of split graphics instead. The class
 * keeps no results: each pass acts directly on the score in its context.
 */
#include "layout/ObjectReplacer.h"

#include <algorithm>
#include <vector>

#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/NoteCast.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Runs the action on the measure's objects in every voice. A voice that is too short for the
// measure, or has no entry there, is skipped, so callers may pass a measure that is out of range.
template <class Action>
void objectReplacerEachObject(const Score& score, int32_t measure, Action action)
{
    for (const auto& voice : score.voices()) {
        if (measure < 0 || static_cast<std::size_t>(measure) >= voice.size() || !voice[static_cast<std::size_t>(measure)])
            continue;
        for (const auto& image : voice[static_cast<std::size_t>(measure)]->noteList())
            action(*image);
    }
}

}  // namespace

// The measure's own objects go first; the two passes after them reach back to slurs and freehand
// shapes held in earlier measures of the same system, which the first pass can't see.
void ObjectReplacer::adjustNotesInMeasure(int32_t measure) const
{
    objectReplacerEachObject(m_context.score, measure, [](LMImage& image) { image.adjustToSpine(); });
    adjustAllDoubleSlursEndingInMeasure(measure);
    adjustAllFreeGraphicsInMeasure(measure);
    if (MeasureInfo* info = m_context.score.measureInfo(measure))
        info->adjustKeySig();
}

// Leaves out two measures, for a caller that handles those itself; passing the same number twice
// leaves out just one.
void ObjectReplacer::adjustGraphicsExcept(const System& system, int32_t measure, int32_t other) const
{
    for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
        if (m == measure || m == other)
            continue;
        objectReplacerEachObject(m_context.score, m, [](LMImage& image) {
            if (isAGraphic(image.routineCode()))
                image.adjustToSpine();
        });
    }
}

void ObjectReplacer::adjustNotesInMeasureFrom(int32_t measure, float beat) const
{
    objectReplacerEachObject(m_context.score, measure, [beat](LMImage& image) {
        // An object exactly on the given beat is adjusted too.
        if (image.beatPos() >= beat)
            image.adjustToSpine();
    });
}

void ObjectReplacer::adjustAllDoubleSlursEndingInMeasure(int32_t measure) const
{
    adjustCodeEndingInMeasure(measure, fivePointSlurCode);
}

void ObjectReplacer::adjustAllFreeGraphicsInMeasure(int32_t measure) const
{
    adjustCodeEndingInMeasure(measure, freehandShapeCode);
}

void ObjectReplacer::adjustCodeEndingInMeasure(int32_t measure, int32_t code) const
{
    const System* system = m_context.score.findSystemFromMeasure(measure);
    // In the system's first measure there is no earlier measure to reach back to, so nothing is
    // done.
    if (system == nullptr || system->firstMeasure() >= measure)
        return;
    // For a system starting at measure 5 and measure 7, this visits 5, 6 and 7. Objects are chosen
    // by code alone; where they end is not checked.
    for (int32_t m = system->firstMeasure(); m <= measure; ++m) {
        objectReplacerEachObject(m_context.score, m, [code](LMImage& image) {
            if (image.routineCode() == code)
                image.adjustToSpine();
        });
    }
}

namespace {

// Whether a graphic's measures, earlier to later whatever its direction, reach
// into the system.
bool objectReplacerCrossesSystem(const LMImage& image, const System& system)
{
    const auto* graphic = dynamic_cast<const LMGraphics*>(&image);
    if (graphic == nullptr)
        return false;
    const int32_t earlier = std::min(graphic->measureNum(), graphic->measureNum2());
    const int32_t later = std::max(graphic->measureNum(), graphic->measureNum2());
    // A graphic from measure 9 back to 4 gives 4 and 9, and so crosses a system of measures 5 to 7
    // although neither end lies in it.
    return earlier <= system.lastMeasure() && later >= system.firstMeasure();
}

}  // namespace

void ObjectReplacer::spineAdjustAllSplitGraphicsCrossingSystem(const System& system) const
{
    // The loop runs over a copy of the list, so it stays valid even if the score's list changes
    // while objects are being adjusted.
    const std::vector<LMImage*> listed = m_context.score.splitGraphics();
    for (LMImage* image : listed)
        if (image != nullptr && objectReplacerCrossesSystem(*image, system))
            image->adjustToSpine();
}

void ObjectReplacer::staffAdjustAllSplitGraphicsCrossingSystem(const System& system) const
{
    for (LMImage* image : m_context.score.splitGraphics())
        if (image != nullptr && objectReplacerCrossesSystem(*image, system))
            image->adjustToStaff();
}

// Includes both ends. If last is null or does not come after first, the walk goes on to the end of
// the score; a null first does nothing.
void ObjectReplacer::checkClefsFromTo(System* first, System* last) const
{
    for (System* system = first; system != nullptr; system = m_context.score.nextSystem(system)) {
        system->checkSystemClefs();
        if (system == last)
            return;
    }
}

void ObjectReplacer::checkHiddenStavesIn(const System& system, int32_t measure) const
{
    const auto& voices = m_context.score.voices();
    const auto at = static_cast<std::size_t>(measure);
    // Every voice is hidden first and those of the system's staves are shown again below. In the
    // reverse order, all of them would end up hidden.
    for (const auto& voice : voices)
        if (measure >= 0 && at < voice.size() && voice[at])
            voice[at]->setHidden(true);
    constexpr int32_t perStaff = Score::voicesPerStaff;
    for (const auto& staff : system.staffList()) {
        // Voices are grouped by global staff number: with n voices per staff, staff 2 owns voices
        // 2n to 3n - 1.
        const int32_t first = staff->gStaffNum() * perStaff;
        for (int32_t v = first; v < first + perStaff; ++v) {
            if (v < 0 || static_cast<std::size_t>(v) >= voices.size())
                continue;
            const auto& voice = voices[static_cast<std::size_t>(v)];
            if (measure >= 0 && at < voice.size() && voice[at])
                voice[at]->setHidden(false);
        }
    }
}

void ObjectReplacer::recalcAccidentalsInMeasure(int32_t measure) const
{
    const MeasureInfo* info = m_context.score.measureInfo(measure);
    if (info == nullptr)
        return;
    objectReplacerEachObject(m_context.score, measure, [info](LMImage& image) {
        auto* note = noteCast(image);
        // The key is looked up by the note's staff, so objects that aren't notes and notes without
        // a staff are passed over.
        if (note == nullptr || note->staffAssoc() == nullptr)
            return;
        // Read for each note, since staves may have different keys in the same measure.
        const int32_t keySig = info->keySigOn(note->staffAssoc()->gStaffNum());
        // A chord's own reckoning takes each member's sign and sets them side by side.
        if (auto* chord = kindCast<LMChord>(note))
            chord->calcAccidental(keySig, note->measureCheck());
        else
            note->calcAccidental(keySig, note->measureCheck());
    });
}

void ObjectReplacer::resetAllPages() const
{
    for (const auto& page : m_context.score.pageList())
        page->resetPageMeasures();
}

}  // namespace tessarel
