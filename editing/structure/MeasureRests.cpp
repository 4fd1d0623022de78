/*
 * Squeezes stretches of measures into multi-measure rests, one staff at a time, and turns them
 * back into full measures. Building walks the range through compressMRestIn, which clears old
 * rests, cuts the range into runs and hands each to closeRun for a numbered sign or a whole rest.
 * The compression factor on the spines links the two directions: building writes the run's length
 * there, and expanding reads it to tell which measures to restore. New signs wait in m_built until
 * formatSystemOf has spaced the system, and are then aligned with the spines.
 */
#include "editing/structure/MeasureRests.h"

#include <algorithm>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

bool measureRestsIsSign(const LMImage& image)
{
    return image.routineCode() == LMGraphics::measureRestCode;
}

constexpr int32_t measureRestsNumberedNote = 485;

bool measureRestsIsContent(const LMImage& image)
{
    const int32_t code = image.routineCode();
    return isAnyNote(code) || code == measureRestsNumberedNote || isATextImage(code);
}

}  // namespace

MeasureRests::MeasureRests(Editor& editor, Formatter& formatter, ScoreView& score)
    : m_editor(editor), m_formatter(formatter), m_score(score)
{
}

// ---- Building ---------------------------------------------------------------------------------

void MeasureRests::editBuildMRests(const Range& range)
{
    constexpr int32_t rangeComplete = 4;
    if (m_score.editMode() == rangeComplete) {
        Undoer& undoer = m_score.undoer();
        // The step is opened and its lists emptied before anything is taken out, because
        // removeRests and buildWholeRest add their images to whatever step is current.
        undoer.setUndoType(UndoKind::buildMeasureRests);
        undoer.emptyRemovedList();
        undoer.emptyStructureList();
        // The rests squeeze the measures' beats and the system is spaced
        // anew: the record keeps the spacing its undo gives back.
        for (int32_t m = std::max(range.firstMeasure, 0);
             m <= std::min(range.lastMeasure, m_score.measureMaster().measureCount() - 1); ++m)
            undoer.keepSpineBeats(m);
        if (const System* system = m_score.findSystemFromMeasure(range.firstMeasure)) {
            // The staff list may change under the compression (nothing does
            // today), so the numbers are read first.
            std::vector<int32_t> staves;
            for (const auto& staff : system->staffList())
                if (staff && m_score.isValidStaff(staff->gStaffNum(), range.firstStaff, range.lastStaff))
                    staves.push_back(staff->gStaffNum());
            for (const int32_t g : staves)
                compressMRestIn(range.firstMeasure, range.lastMeasure, g);
            // Formatting waits until the last staff is compressed, so the signs of all staves are
            // aligned in one pass on the final spacing.
            formatSystemOf(range.firstMeasure);
        }
    }
    m_score.setEditMode(0);
    m_score.setDirty(true);
}

// Walks the measures once and closes the current run at each boundary, the boundary measure
// opening the next run. With first 2, last 7 and a key change at 5, closeRun gets 2..4 inside the
// loop and 5..7 after it.
void MeasureRests::compressMRestIn(int32_t first, int32_t last, int32_t gStaffNum)
{
    if (last <= first || first < 0)
        return;
    // The clamp follows the length test, so a range can still shrink to one measure here: first 9
    // and last 12 in a score of 10 measures become 9..9, which ends as a whole rest.
    last = std::min(last, m_score.measureMaster().measureCount() - 1);
    const MeasureInfo* startInfo = m_score.measureInfo(first);
    if (startInfo == nullptr)
        return;
    int32_t runStart = first;
    const System* runSystem = m_score.findSystemFromMeasure(first);
    int32_t runKey = startInfo->keySigOn(gStaffNum);
    for (int32_t m = first; m <= last; ++m) {
        // Rests go before the run is closed, so by the time closeRun sees a run its measures are
        // already cleared and the rests found there later are new ones.
        removeRests(m, gStaffNum);
        const MeasureInfo* info = m_score.measureInfo(m);
        const System* system = m_score.findSystemFromMeasure(m);
        // A measure without info takes over the run's key, so it cannot cause a split by key.
        const int32_t key = info != nullptr ? info->keySigOn(gStaffNum) : runKey;
        // A meter shown on the first measure is no boundary, as the run starts there anyway.
        const bool shownMeter = m != first && info != nullptr && info->displayTimeSig();
        if (system != runSystem || key != runKey || shownMeter) {
            closeRun(runStart, m - 1, runSystem, gStaffNum);
            runStart = m;
            runSystem = system;
            runKey = key;
        }
    }
    // The loop closes a run only on meeting the next one, so the last run is still open here.
    closeRun(runStart, last, runSystem, gStaffNum);
}

// Chooses by length: 4..4 gets a whole rest, 4..6 a sign counting 3. Only the sign needs the
// system, to look up the staff's place on it.
void MeasureRests::closeRun(int32_t first, int32_t last, const System* system, int32_t gStaffNum)
{
    if (last < first)
        return;
    if (last == first)
        buildWholeRest(first, gStaffNum);
    else if (system != nullptr)
        buildMRest(first, last, *system, gStaffNum);
}

void MeasureRests::removeRests(int32_t measure, int32_t gStaffNum)
{
    Undoer& undoer = m_score.undoer();
    // A staff owns a block of consecutive voices, starting at its number times voicesPerStaff.
    for (int32_t voice = gStaffNum * Score::voicesPerStaff; voice < (gStaffNum + 1) * Score::voicesPerStaff; ++voice) {
        Measure* held = m_score.measureMaster().measureAt(voice, measure);
        if (held == nullptr)
            continue;
        // The images are gathered first because removeImage changes the list being walked. The
        // shared pointers also keep them alive between the undo record and the removal.
        ImageList gone;
        for (const auto& image : held->noteList())
            if (image && (isAnyRest(image->routineCode()) || measureRestsIsSign(*image)))
                gone.push_back(image);
        for (const auto& image : gone) {
            undoer.addRemovedImage(image);
            held->removeImage(*image);
        }
    }
}

void MeasureRests::buildMRest(int32_t first, int32_t last, const System& system, int32_t gStaffNum)
{
    const int32_t count = last - first + 1;
    const LMStaff* staff = system.findStaffObjIfPresentWithGNum(gStaffNum);
    for (int32_t m = first; m <= last; ++m) {
        MSpine* spine = m_score.spineFromMeasure(m);
        if (spine == nullptr)
            continue;
        spine->stretchBeatsFrom(squeezedFirstBeat);
        // Each measure of the run carries the full count, not its position in the run.
        // expandMRestStarting finds the end of a run by this equal value.
        spine->setCompressionFactor(count);
        spine->removeSpineButtonsOnly();
    }
    // The measures stay squeezed even when the staff is not on this system; just the sign and the
    // hidden barlines are left out.
    if (staff == nullptr)
        return;
    const MeasureInfo* lastInfo = m_score.measureInfo(last);
    // A last measure of 4 beats ends the sign at 3.25. Without measure info one beat is assumed,
    // which gives 0.25.
    const float endBeat = (lastInfo != nullptr ? static_cast<float>(lastInfo->numBeats()) : 1.0f) - signEndBeforeBarline;
    const float y = staff->midLine();
    // The positions are read after the beats were squeezed, so the sign is measured on the narrow
    // spines.
    const float x1 = Chooser::getXPosFromBeatPosInMeasure(1.0f, first, m_score);
    const float x2 = Chooser::getXPosFromBeatPosInMeasure(endBeat, last, m_score);
    // The last measure is left out, so the barline that ends the run stays visible.
    for (int32_t m = first; m < last; ++m)
        m_editor.makeNoBarlineAt(m, m_score);
    if (auto sign = Chooser::buildMRestInScore(
            m_score, x1, y, x2, y, count, staff->pointSize(), 1.0f, endBeat, first, last))
        m_built.push_back(std::move(sign));
}

void MeasureRests::buildWholeRest(int32_t measure, int32_t gStaffNum)
{
    const MeasureInfo* info = m_score.measureInfo(measure);
    if (info == nullptr || Chooser::findGStaffOfMeasure(measure, gStaffNum, m_score) == nullptr)
        return;
    // The staff's first voice; removeRests has cleared the rests of the staff's voices beforehand
    // when the call comes through compressMRestIn.
    const int32_t voice = gStaffNum * Score::voicesPerStaff;
    Chooser::insertWholeRestInScore(measure, gStaffNum, voice, info->fullMeasureDur(), 0.0f, m_score);
    // The rest just put in belongs to this step: undoing takes it out again.
    if (const Measure* held = m_score.measureMaster().measureAt(voice, measure))
        for (const auto& image : held->noteList())
            if (image && isAnyRest(image->routineCode()))
                m_score.undoer().addNextImage(image);
}

bool MeasureRests::measureHasContent(int32_t measure, int32_t gStaffNum) const
{
    const MeasureMaster& store = m_score.measureMaster();
    for (int32_t voice = gStaffNum * Score::voicesPerStaff;
         voice < (gStaffNum + 1) * Score::voicesPerStaff && voice < store.voiceCount(); ++voice)
        if (const Measure* held = store.measureAt(voice, measure))
            for (const auto& image : held->noteList())
                if (image && measureRestsIsContent(*image))
                    return true;
    return false;
}

// Tracks an empty stretch by start and end, where end is set only from the second empty measure
// on. Measures 3, 4 and 5 give start 3 and end 5; a lone empty measure leaves end at -1 and is
// dropped. The result counts stretches, not signs, since compressMRestIn may split one further.
int32_t MeasureRests::compressEmptyRunsOn(int32_t gStaffNum)
{
    int32_t runs = 0;
    int32_t start = -1;
    int32_t end = -1;
    const auto close = [&] {
        if (start >= 0 && end >= 0) {
            compressMRestIn(start, end, gStaffNum);
            ++runs;
        }
        start = end = -1;
    };
    const int32_t count = m_score.measureMaster().measureCount();
    for (int32_t m = 0; m < count; ++m) {
        if (measureHasContent(m, gStaffNum))
            close();
        else if (start < 0)
            start = m;
        else
            end = m;
    }
    // A stretch reaching the score's end meets no measure with content, so it is closed here.
    close();
    return runs;
}

void MeasureRests::formatSystemOf(int32_t measure)
{
    System* system = m_score.findSystemFromMeasure(measure);
    if (system == nullptr)
        return;
    m_formatter.singleFormatSystem(LayoutContext::of(m_score), *system);
    // The signs were placed on the spines as they stood before formatting.
    for (const auto& sign : m_built)
        sign->adjustToSpine();
    // Emptied so that a later formatting does not align these signs again.
    m_built.clear();
}

// ---- Expanding --------------------------------------------------------------------------------

bool MeasureRests::editExpandMeasureRests(const ImageList& selection)
{
    bool changed = false;
    if (!selection.empty()) {
        for (const auto& image : selection) {
            auto* sign = dynamic_cast<LMGraphics*>(image.get());
            if (sign == nullptr || !measureRestsIsSign(*sign))
                continue;
            // The call stands before the old flag: the other way round, short-circuiting would
            // skip the expansion of later signs once one had changed something.
            changed = expandMRestUsing(*sign) || changed;
            if (Measure* held = m_score.measureMaster().measureAt(sign->voiceNum(), sign->measureNum()))
                changed = held->removeImage(*sign) || changed;
        }
    } else {
        changed = expandMRestStarting(m_score.cMeasure());
    }
    if (changed) {
        // The older steps name signs and barlines of runs that are no longer
        // there; undoing one would draw a sign over full measures.
        m_score.undoer().dropRecords();
        m_score.setDirty(true);
    }
    return changed;
}

// Undoes for one measure what buildMRest did to its spine and barline. The factor goes back to 0,
// which marks the measure as full for both expanding methods.
void MeasureRests::unsqueeze(int32_t measure)
{
    MSpine* spine = m_score.spineFromMeasure(measure);
    if (spine == nullptr)
        return;
    spine->setCompressionFactor(0);
    spine->stretchBeatsFrom(spine->defaultIndentDistance());
    spine->reinstateSpineButtonsOnly();
    Editor::reInstateBarlineAt(measure, m_score);
}

bool MeasureRests::expandMRestUsing(const LMGraphics& sign)
{
    bool changed = false;
    for (int32_t m = sign.measureNum(); m <= sign.measureNum2(); ++m) {
        const MSpine* spine = m_score.spineFromMeasure(m);
        // Measures already restored are passed over, as when signs on two staves cover the same
        // run and both are selected: the second finds factors of 0.
        if (spine == nullptr || spine->compressionFactor() <= 0)
            continue;
        unsqueeze(m);
        changed = true;
    }
    formatSystemOf(sign.measureNum());
    return changed;
}

bool MeasureRests::expandMRestStarting(int32_t measure)
{
    const MSpine* start = m_score.spineFromMeasure(measure);
    const System* system = m_score.existingSystemFromMeasure(measure);
    if (start == nullptr || system == nullptr)
        return false;
    // The factor is read up front because unsqueeze resets it on the very first measure, and the
    // loop compares the others with it.
    const int32_t factor = start->compressionFactor();
    bool changed = removeMRestsInMeasureNum(measure) > 0;
    if (factor > 0) {
        // Goes on while the system and factor stay the same. A factor of 4 at measure 8 restores 8
        // to 11 if measure 12 has factor 0. Past the score's end the lookup no longer gives this
        // system.
        for (int32_t m = measure; m_score.findSystemFromMeasure(m) == system; ++m) {
            const MSpine* spine = m_score.spineFromMeasure(m);
            if (spine == nullptr || spine->compressionFactor() != factor)
                break;
            unsqueeze(m);
            changed = true;
        }
        formatSystemOf(measure);
    }
    return changed;
}

int32_t MeasureRests::removeMRestsInMeasureNum(int32_t measure)
{
    int32_t removed = 0;
    MeasureMaster& store = m_score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        Measure* held = store.measureAt(voice, measure);
        if (held == nullptr)
            continue;
        // Signs are collected before removal, since removing while walking the note list would
        // disturb the walk.
        ImageList signs;
        for (const auto& image : held->noteList())
            if (image && measureRestsIsSign(*image))
                signs.push_back(image);
        for (const auto& sign : signs)
            removed += held->removeImage(*sign) ? 1 : 0;
    }
    return removed;
}

}  // namespace tessarel
