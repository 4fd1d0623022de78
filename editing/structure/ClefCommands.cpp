/*
 * Inserts, changes and removes clefs on the cursor's staff, keeping three things in step: the clef
 * points in the measure data, the movable signs in the staff's first voice, and the clefs at the
 * head of the systems. An action first makes its refusals, then opens an undo record with the
 * state before, edits signs and points, forces the clef over a range of measures, and closes the
 * record with the state after. The score's edit list links the steps: the notes collected into it
 * are the ones recorded for undo, so it must stay unchanged until the record is closed.
 */
#include "editing/structure/ClefCommands.h"

#include <algorithm>
#include <set>

#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/measures/ClefData.h"
#include "model/measures/ClefPoint.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMMoveableClef.h"

namespace tessarel {

namespace {

// The clef codes of the pane's indexes; 0 selects no clef.
constexpr int32_t clefCommandsIndexes = 32;

// Movable signs are looked for, removed and put back in this one voice, the staff's first, so the
// functions here agree on where a sign lives. Callers check for null.
Measure* clefCommandsFirstVoice(const ScoreView& score, int32_t gStaff, int32_t measure)
{
    return score.measureMaster().measureAt(gStaff * ScoreView::voicesPerStaff, measure);
}

// Page order, then system order within the page. Captured system clefs are matched to systems by
// position in this list alone, so capture and restore must both walk it. The pointers are borrowed
// from the pages.
std::vector<System*> clefCommandsSystems(const ScoreView& score)
{
    std::vector<System*> systems;
    for (const auto& page : score.pageList())
        for (const auto& system : page->systemList())
            systems.push_back(system.get());
    return systems;
}

}  // namespace

// Indexes outside 0 to 31 never reach clefConvert, and a negative code is folded into 0, so
// callers need to test only for 0.
int32_t ClefCommands::clefCodeOf(int32_t index)
{
    if (index < 0 || index >= clefCommandsIndexes)
        return 0;
    const int32_t code = clefConvert(index);
    return code > 0 ? code : 0;
}

// Beat 0 of a measure and the end of the one before are the same moment; the latter is the form
// used. With four beats in measure 4, measure 5 beat 0 becomes measure 4 beat 4. Measure 0 has
// nothing before it and stays as it is.
ClefCommands::Position ClefCommands::normalise(Position at) const
{
    if (at.beat == 0.0f && at.measure > 0)
        if (const MeasureInfo* before = m_score.measureInfo(at.measure - 1))
            return {at.measure - 1, static_cast<float>(before->numBeats())};
    return at;
}

// The point takes its clef, measure and beat from the sign made, not from the arguments, so the
// two agree. Without a sign no point is added.
void ClefCommands::addSignAndPoint(int32_t clefCode, Position at, int32_t gStaff)
{
    const auto sign = LMMoveableClef::addClef(m_score, clefCode + RoutineCode::MoveableClefOffset, at.measure,
        gStaff, m_score.currentImageSize(), at.beat);
    if (!sign)
        return;
    if (MeasureInfo* info = m_score.measureInfo(sign->measureNum()))
        info->addClefPointOnAt(LMMoveableClef::realClef(sign->routineCode()), gStaff, sign->beatPos());
}

void ClefCommands::removeSign(int32_t clefCode, Position at, int32_t gStaff)
{
    if (Measure* measure = clefCommandsFirstVoice(m_score, gStaff, at.measure))
        measure->removeClefAt(clefCode, at.beat);
}

// ---- Undo ----------------------------------------------------------------------------------------

UndoRecord::ClefState ClefCommands::captureClefState(const ScoreView& score, int32_t gStaff)
{
    // Points are stored by value, one list per measure, while signs and system clefs are kept as
    // shared objects, so undo can put back the very same ones. Notes are not included;
    // captureNotes adds them.
    UndoRecord::ClefState state;
    const int32_t count = score.measureMaster().measureCount();
    state.points.resize(static_cast<std::size_t>(count));
    for (int32_t m = 0; m < count; ++m) {
        const MeasureInfo* info = score.measureInfo(m);
        if (const auto data = info != nullptr ? info->getClefDataOn(gStaff) : nullptr)
            for (const auto& point : data->clefPointList())
                if (point)
                    state.points[static_cast<std::size_t>(m)].emplace_back(point->cType(), point->beatPos());
        if (const Measure* measure = clefCommandsFirstVoice(score, gStaff, m))
            for (const auto& image : measure->noteList())
                if (image && isAMoveableClef(image->routineCode()))
                    state.signs.push_back({image, m});
    }
    for (const System* system : clefCommandsSystems(score)) {
        const int32_t index = system->findStaffWithGNum(gStaff);
        const LMClef* clef = system->getClefObjAt(index);
        // One entry is pushed for every system, 0 and null where the staff has no clef there, so
        // that both lists stay parallel to the systems.
        state.systemClefs.push_back(clef != nullptr ? clef->routineCode() : 0);
        state.systemClefObjects.push_back(
            clef != nullptr ? system->clefList()[static_cast<std::size_t>(index)] : std::shared_ptr<LMClef>());
    }
    return state;
}

void ClefCommands::captureNotes(const ScoreView& score, UndoRecord::ClefState& state)
{
    // Reads whatever the edit list holds now, so it belongs after the notes are collected. Images
    // that are not notes are passed over.
    for (const auto& image : score.editList())
        if (auto* note = image ? dynamic_cast<LMNote*>(image.get()) : nullptr; note && isAnyNote(image->routineCode()))
            state.notes.push_back({image, note->steps(), note->clef()});
}

void ClefCommands::applyClefState(ScoreView& score, int32_t gStaff, const UndoRecord::ClefState& state)
{
    // The smaller of the two counts bounds the loop, so neither the score nor the recorded list is
    // read past its end.
    const int32_t count = std::min(score.measureMaster().measureCount(), static_cast<int32_t>(state.points.size()));
    for (int32_t m = 0; m < count; ++m) {
        const MeasureInfo* info = score.measureInfo(m);
        const auto data = info != nullptr ? info->getClefDataOn(gStaff) : nullptr;
        if (!data)
            continue;
        auto& points = data->clefPointList();
        points.clear();
        for (const auto& [clef, beat] : state.points[static_cast<std::size_t>(m)])
            points.push_back(std::make_shared<ClefPoint>(clef, beat));
    }
    // The signs: those of the state stay or come back, every other goes.
    std::set<const LMImage*> kept;
    for (const auto& sign : state.signs)
        kept.insert(sign.sign.get());
    for (int32_t m = 0; m < score.measureMaster().measureCount(); ++m) {
        Measure* measure = clefCommandsFirstVoice(score, gStaff, m);
        if (measure == nullptr)
            continue;
        // Gathered first and removed afterwards, since removing from the note list while walking
        // it would upset the iteration.
        std::vector<std::shared_ptr<LMImage>> gone;
        for (const auto& image : measure->noteList())
            if (image && isAMoveableClef(image->routineCode()) && !kept.contains(image.get()))
                gone.push_back(image);
        for (const auto& image : gone)
            measure->removeImage(*image);
    }
    for (const auto& sign : state.signs) {
        Measure* measure = clefCommandsFirstVoice(score, gStaff, sign.measure);
        if (measure == nullptr)
            continue;
        const auto& held = measure->noteList();
        // A sign still in its measure is left alone, which avoids holding it twice. One that
        // returns gets its measure number again before it is added.
        if (std::find(held.begin(), held.end(), sign.sign) == held.end()) {
            sign.sign->setMeasureNum(sign.measure);
            measure->addImage(sign.sign);
        }
    }
    const std::vector<System*> systems = clefCommandsSystems(score);
    for (std::size_t i = 0; i < systems.size() && i < state.systemClefs.size(); ++i) {
        const LMClef* clef = systems[i]->getClefObjAt(systems[i]->findStaffWithGNum(gStaff));
        const std::shared_ptr<LMClef> kept = i < state.systemClefObjects.size() ? state.systemClefObjects[i] : nullptr;
        // The recorded object is preferred. The code is the fallback when no object was recorded,
        // or when the same object is in place but its code differs. A recorded 0 changes nothing.
        if (clef != nullptr && kept != nullptr && clef != kept.get())
            systems[i]->putClefOn(gStaff, kept);
        else if (clef != nullptr && state.systemClefs[i] != 0 && clef->routineCode() != state.systemClefs[i])
            systems[i]->replaceClefOnWith(gStaff, state.systemClefs[i]);
    }
    for (const auto& kept : state.notes) {
        auto* note = dynamic_cast<LMNote*>(kept.note.get());
        if (note == nullptr)
            continue;
        note->setSteps(kept.steps);
        note->setClef(kept.clef);
        note->adjustToStaff();
        note->adjustStem();
    }
    // A second pass, because a chord is adjusted from its notes: all recorded notes must have
    // their old steps and clefs back before any chord is worked out.
    for (const auto& kept : state.notes)
        if (auto* note = dynamic_cast<LMNote*>(kept.note.get()))
            if (auto* chord = dynamic_cast<LMChord*>(note->chord())) {
                chord->adjustFromNote();
                note->adjustToSpine();
            }
    score.flushCache();
}

// Must run before the first edit, as it captures the state to return to. The pointer leads into
// the undoer's record and is null when there is none; the action then goes ahead without undo
// data.
UndoRecord::ClefChange* ClefCommands::openRecord(int32_t gStaff)
{
    Undoer& undoer = m_score.undoer();
    undoer.setQVScore(&m_score);
    undoer.setUndoType(UndoKind::changeClef);
    UndoRecord* record = undoer.undoObject();
    if (record == nullptr)
        return nullptr;
    UndoRecord::ClefChange& change = record->clefChange();
    change.gStaff = gStaff;
    change.before = captureClefState(m_score, gStaff);
    return &change;
}

void ClefCommands::closeRecord(UndoRecord::ClefChange* change, int32_t gStaff)
{
    if (change == nullptr)
        return;
    change->after = captureClefState(m_score, gStaff);
    captureNotes(m_score, change->after);
}

// ---- The actions ---------------------------------------------------------------------------------

bool ClefCommands::insertClef(int32_t index, int32_t adjust, const Confirm& confirm)
{
    const int32_t clef = clefCodeOf(index);
    if (clef == 0 || adjust < 0 || adjust > 2)
        return false;
    const int32_t gStaff = m_score.gStaffNumber();
    const Position cursor {m_score.cMeasure(), m_score.entryContext().beatCounter()};
    const MeasureInfo* info = m_score.measureInfo(cursor.measure);
    if (info == nullptr)
        return false;
    // Looked up at the cursor itself, before normalising. If the chosen clef is already in force,
    // the action needs a confirmation, and a missing callback counts as a no.
    const int32_t current = info->clefOnAt(gStaff, cursor.beat);
    if (current == clef && (!confirm || !confirm()))
        return false;
    const Position at = normalise(cursor);
    const bool start = isScoreStart(at);
    // The first measure to be forced is the one after the sign's. A cursor at measure 5 beat 0
    // normalises into measure 4 and gives 5; at measure 5 beat 2 it gives 6, the new point serving
    // the rest of measure 5. The score start gives 0.
    const int32_t first = start ? 0 : at.measure + 1;
    UndoRecord::ClefChange* change = openRecord(gStaff);
    removeSign(current, at, gStaff);
    // Adjust 2 places only the sign: no point is added and no note is moved. The edit list then
    // holds just the new sign, so closeRecord finds no notes to record.
    if (adjust == 2) {
        const auto sign = LMMoveableClef::addClef(m_score, clef + RoutineCode::MoveableClefOffset, at.measure,
            gStaff, m_score.currentImageSize(), at.beat);
        m_score.clearEditListAndUpdate();
        if (sign)
            m_score.setEditList({sign});
        m_score.flushCache();
        closeRecord(change, gStaff);
        return true;
    }
    Position end;
    // Adjust 0 stops at the next clef change, whose measure comes back through end.measure; adjust
    // 1 runs to the end of the last measure.
    if (adjust == 0) {
        end.beat = m_score.findNextClefChange(current, gStaff, at.measure, end.measure, at.beat);
    } else {
        end.measure = m_score.measureMaster().measureCount() - 1;
        end.beat = static_cast<float>(m_score.measureInfo(end.measure)->numBeats());
    }
    m_score.collectImagesOnGStaff(gStaff, at.measure, end.measure, at.beat, end.beat);
    // After the collection, which supplies the notes, and before they are adjusted; any later, the
    // state before would hold the new steps.
    if (change != nullptr)
        captureNotes(m_score, change->before);
    if (!start)
        addSignAndPoint(clef, at, gStaff);
    m_score.forceNewClefFromTo(clef, gStaff, first, end.measure, end.beat);
    Editor::adjustNotesToNewClef(m_score);
    m_score.flushCache();
    closeRecord(change, gStaff);
    return true;
}

bool ClefCommands::changeClef(int32_t index, float quarters, const Confirm& confirm)
{
    const int32_t clef = clefCodeOf(index);
    if (clef == 0)
        return false;
    const int32_t gStaff = m_score.gStaffNumber();
    const Position cursor {m_score.cMeasure(), m_score.entryContext().beatCounter()};
    const MeasureInfo* info = m_score.measureInfo(cursor.measure);
    if (info == nullptr)
        return false;
    const int32_t current = info->clefOnAt(gStaff, cursor.beat);
    if (current == clef && (!confirm || !confirm()))
        return false;
    const Position at = normalise(cursor);
    const bool start = isScoreStart(at);
    const int32_t first = start ? 0 : at.measure + 1;
    UndoRecord::ClefChange* change = openRecord(gStaff);
    removeSign(current, at, gStaff);
    // The end, reckoned in quarters and turned back into the beats of its measure.
    Position end {at.measure, 0.0f};
    const float startQuarters = m_score.measureInfo(at.measure)->realBeat(at.beat);
    Editor editor;
    const float offset = editor.calcNewPosWith(end.measure, startQuarters + quarters, m_score);
    // A negative measure coming back means no measure was found for the end, so the last one is
    // used.
    if (end.measure < 0)
        end.measure = m_score.measureMaster().measureCount() - 1;
    end.beat = m_score.measureInfo(end.measure)->beatsFromDuration(offset);
    m_score.collectImagesOnGStaff(gStaff, at.measure, end.measure, at.beat, end.beat);
    if (change != nullptr)
        captureNotes(m_score, change->before);
    if (!start)
        addSignAndPoint(clef, at, gStaff);
    // The closing sign gets the same form as the opening one: an end at measure 3 beat 0 moves to
    // the end of measure 2. This also keeps measure 3 out of the forced range.
    if (end.beat == 0.0f && end.measure > 0) {
        end.measure -= 1;
        end.beat = static_cast<float>(m_score.measureInfo(end.measure)->numBeats());
    }
    // The clef that was in force returns where the stretch ends, so the music after it keeps its
    // reading.
    addSignAndPoint(current, end, gStaff);
    m_score.forceNewClefFromTo(clef, gStaff, first, end.measure, end.beat);
    Editor::adjustNotesToNewClef(m_score);
    m_score.flushCache();
    closeRecord(change, gStaff);
    return true;
}

bool ClefCommands::removeClef()
{
    const int32_t gStaff = m_score.gStaffNumber();
    const Position at = normalise({m_score.cMeasure(), m_score.entryContext().beatCounter()});
    const MeasureInfo* info = m_score.measureInfo(at.measure);
    // The staff's initial clef cannot be removed.
    if (info == nullptr || isScoreStart(at))
        return false;
    const int32_t current = info->clefOnAt(gStaff, at.beat);
    // The clef that takes over is the one in force just ahead of the change: for a change at beat
    // 4, it is looked up at 3.999.
    const int32_t before = info->clefOnAt(gStaff, at.beat - 0.001f);
    UndoRecord::ClefChange* change = openRecord(gStaff);
    Position end;
    // Searched while the sign and point being removed are still in place, with the position of
    // this change as the starting point.
    end.beat = m_score.findNextClefChange(current, gStaff, at.measure, end.measure, at.beat);
    removeSign(current, at, gStaff);
    m_score.measureInfo(at.measure)->removeClefPointOnAt(gStaff, at.beat);
    m_score.collectImagesOnGStaff(gStaff, at.measure, end.measure, at.beat, end.beat);
    if (change != nullptr)
        captureNotes(m_score, change->before);
    m_score.forceNewClefFromTo(before, gStaff, at.measure + 1, end.measure, end.beat);
    Editor::adjustNotesToNewClef(m_score);
    m_score.flushCache();
    closeRecord(change, gStaff);
    return true;
}

}  // namespace tessarel
