// Spatial paste: the pasteboard's music re-timed onto the rhythm of the
// cursor's staff, as graphic notes and free-standing signs.
#include "editing/clipboard/EditorPaste.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/clipboard/EditorInsert.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "platform/Pasteboard.h"
#include "platform/RoutineCodes.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// A target note of this velocity takes a quarter of a unit of the music.
constexpr int32_t editorSpatialMarkedVelocity = 80;
// Objects with this routine code are moved by the view's barline offset after the paste, in
// adjustTimeSigPositions.
constexpr int32_t editorSpatialFreeBarline = 300;

// Rounds to thousandths, so 0.33333 becomes 0.333. It is applied to each duration before summing,
// which keeps small float errors out of the grid.
float editorSpatialRound3(float value)
{
    return std::round(value * 1000.0f) / 1000.0f;
}

// An unmarked event takes up one unit of the pasted music, so four marked events in a row hold as
// much of it as a single unmarked one.
float editorSpatialWeight(bool marked)
{
    return marked ? 0.25f : 1.0f;
}

// One event of the target staff: the first note or rest listed at a beat of a
// measure, over the staff's voices.
struct EditorSpatialEvent {
    int32_t measure = 0;
    // In beats of its measure, not a duration; distances between events go through
    // calcDurFromToInScore.
    float beat = 0.0f;
    // Not owned: it points into the score's measures, so events must not be kept while the score
    // is being changed.
    const LMImage* image = nullptr;
};

// The staff's events from a measure on, in time order, one per place: an
// event in another voice at the same place is not a later one.
std::vector<EditorSpatialEvent> editorSpatialEvents(const ScoreView& score, int32_t measure, int32_t gStaff)
{
    std::vector<EditorSpatialEvent> events;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t m = std::max(measure, 0); m < store.measureCount(); ++m) {
        // The map keeps the beats sorted, which gives time order within the measure whatever order
        // the voices are read in. Beats must match exactly to count as one place.
        std::map<float, const LMImage*> atBeat;
        for (int32_t voice = gStaff * Score::voicesPerStaff;
             voice < (gStaff + 1) * Score::voicesPerStaff && voice < store.voiceCount(); ++voice) {
            const Measure* held = store.measureAt(voice, m);
            if (held == nullptr)
                continue;
            // Voices are read from the lowest up and try_emplace keeps the first entry, so where
            // two voices meet the lower one decides whether the event is a note, a rest or marked.
            // Grace notes make no event.
            for (const auto& image : held->noteList())
                if (image && isAnyNoteOrRest(image->routineCode()) && !isAnyGraceNote(image->routineCode()))
                    atBeat.try_emplace(image->beatPos(), image.get());
        }
        for (const auto& [beat, image] : atBeat)
            events.push_back({ m, beat, image });
    }
    return events;
}

bool editorSpatialIsMarked(const LMImage& image)
{
    // A rest fails the cast to a note, so it is not marked by itself; buildBeatPosArray lets it
    // take over the mark of the note before it.
    const auto* note = dynamic_cast<const LMNote*>(&image);
    return note != nullptr && isAnyNote(image.routineCode()) && note->velocity() == editorSpatialMarkedVelocity;
}

// A graphic note, or rest, has no beam or tuplet of the ones it was copied with.
void editorSpatialUngroup(LMImage& image)
{
    const BeamMember member(&image);
    if (member.isUsable()) {
        member.setBeam(nullptr);
        member.setIsBeamed(false);
        member.setIsFirstNote(false);
    }
    if (auto* note = dynamic_cast<LMNote*>(&image)) {
        note->setTupletImage(nullptr);
        note->setTupletImage2(nullptr);
        note->setDrawsTuplet(false);
        note->setDrawsTuplet2(false);
    } else if (auto* rest = dynamic_cast<LMRest*>(&image)) {
        rest->setTupletImage(nullptr);
        rest->setTupletImage2(nullptr);
    }
}

} // namespace

// Fills two matching grids: targets[k] is the duration from the cursor to event k, units[k] the
// amount of pasted music used up before it. Four quarters from the cursor on, the second marked,
// give targets 0, 1, 2, 3 and units 0, 1, 1.25, 2.25, 3.25.
void EditorPaste::buildBeatPosArray(const ScoreView& score, int32_t measure, float beat, int32_t gStaff,
    std::vector<float>& targets, std::vector<float>& units)
{
    const int32_t staves = score.measureMaster().voiceCount() / Score::voicesPerStaff;
    const std::vector<EditorSpatialEvent> events
        = gStaff >= 0 && gStaff < staves ? editorSpatialEvents(score, measure, gStaff) : std::vector<EditorSpatialEvent> {};
    // A staff outside the score ends here too. Targets stay empty, which spatialPaste reports as
    // having no rhythm.
    if (events.empty()) {
        units.push_back(0.0f);
        return;
    }
    bool marked = editorSpatialIsMarked(*events.front().image);
    float sum = editorSpatialWeight(marked);
    float offset = editorSpatialRound3(
        m_editor.calcDurFromToInScore(measure, beat, events.front().measure, events.front().beat, score));
    // A negative offset is still kept for the sum below: with the first event 1 before the cursor
    // and the next 2 after that event, the next target is 1.
    if (offset >= 0.0f) {
        targets.push_back(offset);
        units.push_back(0.0f);
    } else {
        // An event before the cursor is no grid point.
        sum = 0.0f;
    }
    for (std::size_t k = 1; k < events.size(); ++k) {
        const EditorSpatialEvent& before = events[k - 1];
        const EditorSpatialEvent& event = events[k];
        // Only a note changes the mark. A rest keeps the state of the note before it and so gets
        // the same weight.
        if (isAnyNote(event.image->routineCode()))
            marked = editorSpatialIsMarked(*event.image);
        // Distances are added from event to event, so the offset runs on across barlines and does
        // not start again in each measure.
        offset += editorSpatialRound3(
            m_editor.calcDurFromToInScore(before.measure, before.beat, event.measure, event.beat, score));
        targets.push_back(offset);
        // The sum is stored before this event's own weight is added, so the entry marks where the
        // event begins in the music.
        units.push_back(sum);
        sum += editorSpatialWeight(marked);
    }
    // Closes the last event, which leaves units one entry longer than targets. Code that walks
    // both must take its bounds from targets.
    units.push_back(sum);
}

// Finds the interval k with units[k] <= position < units[k + 1]. In 0, 1, 1.25, 2.25 a position of
// 1.25 gives 2; one at or past the last entry gives notFound, and a negative one gives -1 when the
// units start at 0.
int64_t EditorPaste::findIndexOfBeatIn(float position, const std::vector<float>& units)
{
    if (units.empty())
        return notFound;
    for (std::size_t k = 0; k < units.size(); ++k) {
        if (position == 0.0f)
            return 0;
        if (position < units[k])
            return static_cast<int64_t>(k) - 1;
    }
    return notFound;
}

// Stretches the list onto the grid, clears the time it will cover and pastes it at the cursor. The
// caller's list is replaced by the mapped one, and clearing and pasting are recorded under
// separate undo types.
EditorPaste::Outcome EditorPaste::mapPasteListIntoAnd(ImageList& list, int32_t gStaff, ScoreView& score,
    const std::vector<float>& targets, const std::vector<float>& units, const SpatialTimeView& spatialTimeView)
{
    Outcome outcome;
    if (targets.size() < 2)
        return outcome;
    // Scaling needs a target on both sides, so n targets give n - 1 intervals. With four targets
    // the indexes 0 to 2 are usable, and music that falls on the last event or later is left out.
    const auto lastInterval = static_cast<int64_t>(targets.size()) - 1;
    float end = 0.0f;
    ImageList mapped;
    mapped.reserve(list.size());
    for (const auto& image : list) {
        if (!image)
            continue;
        const int64_t v = findIndexOfBeatIn(image->pasteOffset(), units);
        if (v == notFound || v < 0 || v >= lastInterval) {
            ++outcome.leftOut;
            continue;
        }
        const auto at = static_cast<std::size_t>(v);
        // Duration on the staff for each unit of music. With units 1 to 1.25 over targets 1 to 2
        // the scale is 4, and an offset of 1.125 lands at 0.125 * 4 + 1 = 1.5. The divisor is an
        // event's weight, 0.25 or 1, so it is not zero.
        const float scale = (targets[at + 1] - targets[at]) / (units[at + 1] - units[at]);
        const float place = durRound((image->pasteOffset() - units[at]) * scale + targets[at]);
        // Remembers how far the mapped music reaches, which later sets how much of the staff is
        // cleared.
        end = std::max(end, place);
        const int32_t code = image->routineCode();
        std::shared_ptr<LMImage> made;
        float length = 0.0f;
        // A time signature becomes a new free-standing sign with an id of this score, sized and
        // raised as the view asks. Only the number and type come from the old one; its sideways
        // shift waits until it has been placed.
        if (code == RoutineCode::TimeSig) {
            const auto* old = dynamic_cast<const LMTimeSig*>(image.get());
            auto sign = std::make_shared<LMMoveableTimeSig>();
            sign->setSaveStaffNum(image->saveStaffNum());
            if (old != nullptr) {
                sign->setNum(old->num());
                sign->setTSType(old->timeSigType());
            }
            sign->setQVScore(&score);
            sign->setImageID(score.nextID());
            sign->setPointSize(spatialTimeView.fontSize);
            sign->setPasteOffset(place);
            sign->setSteps(spatialTimeView.stepsAbove);
            mapped.push_back(sign);
            continue;
        }
        if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && isANote(code)) {
            std::shared_ptr<LMNote> graphic = note->convertToGraphicNote();
            // The tie runs between the graphic notes as it ran between the notes.
            if (note->startsTie() && graphic->startsTie() && note->tiedTo()) {
                // The old partner is pointed at the new note as well. When its turn comes it hands
                // that link to its own graphic note, so the tie ends up between the two graphic
                // notes whichever is converted first. The backward link is a raw pointer.
                graphic->setTiedTo(note->tiedTo());
                note->tiedTo()->setTiedFrom(graphic.get());
            }
            if (note->endsTie() && graphic->endsTie() && note->tiedFrom() != nullptr) {
                graphic->setTiedFrom(note->tiedFrom());
                note->tiedFrom()->setTiedTo(graphic);
            }
            graphic->setSaveStaffNum(image->saveStaffNum());
            // The whole length uses the scale of the interval the note starts in, even if it runs
            // on into the next: a duration of 0.5 at scale 4 becomes 2.
            length = note->noteDuration() * scale;
            graphic->setQVDuration(length);
            made = graphic;
        } else if (auto* rest = dynamic_cast<LMRest*>(image.get()); rest != nullptr && isARest(code)) {
            std::shared_ptr<LMRest> graphic = rest->convertToGraphicRest();
            // A rest that yields no graphic rest falls through to the end of the loop, where the
            // original is moved and kept with its own duration.
            if (graphic) {
                graphic->setSaveStaffNum(image->saveStaffNum());
                length = rest->noteDuration() * scale;
                graphic->setQVDuration(length);
                made = graphic;
            }
        }
        if (made) {
            // The new object replaces the old one in the list, so links to the copied beam or
            // tuplet would tie it to a group it no longer belongs to.
            editorSpatialUngroup(*made);
            made->setPasteOffset(place);
            end = std::max(end, place + length);
            mapped.push_back(made);
            continue;
        }
        // Everything else keeps its object and changes only its offset. It adds no length, so just
        // its start counts towards the cleared time.
        image->setPasteOffset(place);
        mapped.push_back(image);
    }
    list = std::move(mapped);
    if (outcome.leftOut > 0)
        systemLog(std::to_string(outcome.leftOut)
            + " objects of a spatial paste fell outside the staff's rhythm and were left out\n");

    // The time the music covers on the cursor's staff is cleared first, in a step of its own.
    score.undoer().setUndoType(UndoKind::deleteImages);
    const int32_t measure = score.entryContext().cMeasure();
    if (const MeasureInfo* info = score.measureInfo(measure)) {
        const float start = info->realBeat(score.entryContext().beatCounter());
        int32_t endMeasure = measure;
        // The clearing stops 0.25 short of the music's end: from 1 with an end of 4 it runs to
        // 4.75. A negative end measure skips the clearing, but the paste below still goes ahead.
        const float stop = m_editor.calcNewPosWith(endMeasure, start + end - 0.25f, score);
        if (const MeasureInfo* endInfo = endMeasure >= 0 ? score.measureInfo(endMeasure) : nullptr) {
            const int32_t voice = gStaff * Score::voicesPerStaff;
            // Covers all voices of the cursor's staff. Start and stop are durations and are turned
            // into beats by their own measures, which may differ in metre.
            EditorInsert::deleteFromTo(voice, measure, voice + Score::voicesPerStaff - 1, endMeasure,
                info->beatsFromDuration(start), endInfo->beatsFromDuration(stop), score);
        }
    }
    // Set back before inserting, or the pasted objects would be recorded as part of the deletion.
    score.undoer().setUndoType(UndoKind::paste);
    Outcome placed = exactPasteImages(list, score);
    // Objects that found no interval are no longer in the list, so the paste cannot count them;
    // they are added to its own figure here.
    placed.leftOut += outcome.leftOut;
    adjustTimeSigPositions(list, spatialTimeView, score);
    return placed;
}

// Must follow the paste, since it shifts the x position and uses the measure that placing gave
// each object. Objects other than moveable time signatures and free barlines are left alone.
void EditorPaste::adjustTimeSigPositions(const ImageList& list, const SpatialTimeView& spatialTimeView, ScoreView& score)
{
    for (const auto& image : list) {
        if (!image)
            continue;
        const int32_t code = image->routineCode();
        float shift = 0.0f;
        if (code == RoutineCode::MoveableTimeSig)
            shift = spatialTimeView.tsXOffset;
        else if (code == editorSpatialFreeBarline)
            shift = spatialTimeView.barlineXOffset;
        else
            continue;
        image->setx1(image->x1() + shift);
        // Read back from the x already shifted, so the stored beat agrees with where the sign is
        // drawn. The measure stays the same, even for a large shift.
        image->setBeatPos(score.getBeatPosFromXInMeasure(image->x1(), image->measureNum()));
    }
}

// The grid is built and the music decoded before anything in the score changes, so each error
// return leaves the score as it was.
EditorPaste::Outcome EditorPaste::spatialPaste(ScoreView& score, const SpatialTimeView& spatialTimeView)
{
    const std::vector<std::string> types = m_pasteboard.types();
    if (std::find(types.begin(), types.end(), Pasteboard::TessarelPboardType) == types.end())
        return { .error = "The pasteboard holds no music of this program." };
    std::vector<float> targets;
    std::vector<float> units;
    targets.reserve(8);
    units.reserve(8);
    const int32_t gStaff = score.gStaffNumber();
    buildBeatPosArray(score, score.entryContext().cMeasure(), score.entryContext().beatCounter(), gStaff, targets, units);
    // One event gives a point but no interval, and without an interval there is no scale to map
    // the music with.
    if (targets.size() < 2)
        return { .error = "The cursor's staff has no rhythm to paste onto." };
    PasteboardArchive::Decoded decoded = readPasteboard(ExactPaste);
    if (!decoded.ok())
        return { .error = decoded.error };
    ImageList list = std::move(decoded.images);
    // Ties must be linked before the mapping, which follows them from note to note to join the
    // graphic notes that replace them.
    recreateTies(list);
    Outcome outcome = mapPasteListIntoAnd(list, gStaff, score, targets, units, spatialTimeView);
    Editor::setRedrawMeasuresInScore(pastedObjects(score), score);
    score.setDirty(true);
    return outcome;
}

} // namespace tessarel
