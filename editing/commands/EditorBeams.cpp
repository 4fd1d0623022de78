// The beam commands: unbeam, one beam per selection or rectangle, and beaming
// along the beat groups of each measure.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <typeinfo>
#include <unordered_map>

#include "document/score/RedrawCapture.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/IdentitySet.h"
#include "editing/commands/Editor.h"
#include "editing/commands/MeasureWorkers.h"
#include "editing/commands/SideBySideAreas.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/NoteCast.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

constexpr int32_t editorBeamsBeamRemoved = UndoKind::beamRemoved;
constexpr int32_t editorBeamsBeamAdded = UndoKind::beamAdded;

std::vector<LMImage*> editorBeamsRaw(const Editor::ImageList& list)
{
    std::vector<LMImage*> raw;
    raw.reserve(list.size());
    for (const auto& image : list)
        raw.push_back(image.get());
    return raw;
}

// The members of a beam as the record keeps them.
Editor::ImageList editorBeamsMembers(const LMBeam& beam)
{
    Editor::ImageList members;
    members.reserve(beam.noteList().size());
    for (LMImage* member : beam.noteList()) {
        if (member != nullptr)
            members.push_back(member->shared_from_this());
    }
    return members;
}

// Records the objects a beaming changes. A beam-added record's undo trades
// only their beam links and stems, so it keeps those as values; a record of
// another kind that beams again (a rhythm change) gives back whole copies.
void editorBeamsRecord(Undoer& undoer, std::span<const std::shared_ptr<LMImage>> images)
{
    const UndoRecord* record = undoer.undoObject();
    if (record != nullptr && record->undoType() == editorBeamsBeamAdded)
        undoer.saveBeamLinks(images);
    else
        undoer.addExtraImages(images);
}

// Takes the beams of the objects away, each beam once. With an undoer every
// member of each beam is recorded first, also those that are not in the list:
// they lose the beam as well.
void editorBeamsRemoveOldBeams(const Editor::ImageList& objects, Undoer* undoer)
{
    for (const auto& object : objects) {
        const BeamMember member(object.get());
        if (!member.isUsable() || !member.isBeamed() || !member.beam())
            continue;
        const std::shared_ptr<LMBeam> beam = member.beam();
        if (undoer != nullptr)
            editorBeamsRecord(*undoer, editorBeamsMembers(*beam));
        beam->removeBeam();
        beam->softRemoveSubBeams();
    }
}

// The system of a measure, remembered per measure: a select-all asks for the
// same few measures many times.
class EditorBeamsSystems {
public:
    explicit EditorBeamsSystems(const Score& score) : m_score(score) {}
    const System* of(int32_t measure)
    {
        const auto found = m_systems.find(measure);
        if (found != m_systems.end())
            return found->second;
        const System* system = m_score.findSystemFromMeasure(measure);
        m_systems.emplace(measure, system);
        return system;
    }

private:
    const Score& m_score;
    std::unordered_map<int32_t, const System*> m_systems;
};

// The notes and rests of the list on the first one's system and in its voice.
Editor::ImageList editorBeamsCandidates(const Editor::ImageList& list, const LMImage& first, const Score& score)
{
    EditorBeamsSystems systems(score);
    const System* system = systems.of(first.measureNum());
    Editor::ImageList candidates;
    for (const auto& image : list) {
        if (!image || !isAnyNoteOrRest(image->routineCode()))
            continue;
        if (image->voiceNum() != first.voiceNum() || systems.of(image->measureNum()) != system)
            continue;
        candidates.push_back(image);
    }
    return candidates;
}

// The notes and rests of the list on the first one's system, brought into
// its voice and sorted: the members a described group is beamed over. A
// member of another voice (a note of the other staff of a piano part, moved
// there by a staff change within its sequence) joins the first one's voice
// and keeps its own staff, so the one group draws across both staves.
Editor::ImageList editorBeamsOneVoice(const Editor::ImageList& list, const LMImage& first, Score& score)
{
    EditorBeamsSystems systems(score);
    const System* system = systems.of(first.measureNum());
    Editor::ImageList candidates;
    for (const auto& image : list)
        if (image && isAnyNoteOrRest(image->routineCode()) && systems.of(image->measureNum()) == system)
            candidates.push_back(image);
    if (candidates.size() < 2)
        return {};
    Editor::ImageList beamed;
    Editor::transferImagesToVoice(candidates, beamed, first.voiceNum(), score);
    Editor::sortNotes(beamed);
    return beamed;
}

// A group over notes of both staves of a part whose stems the file points
// towards each other (up from the lower staff, down from the upper) keeps
// them so, every stem reaching into the room between the staves, where the
// beam then runs: the one side a group otherwise gives all its stems would
// stretch one staff's stems over the whole of the other staff. The stems
// first reach the middle of the room, whatever ends the file gave them (ends
// laid out for the file's own staff distance, where they only tell the
// beam's height), and the beam then takes its slant there. False, and
// nothing changed, for any other group.
bool editorBeamsReachBetweenStaves(const Editor::ImageList& beamed)
{
    for (const auto& image : beamed)
        if (!isAnyNote(image->routineCode()))
            return false;
    const auto [upper, lower] = LMBeam::outerStavesOf(editorBeamsRaw(beamed));
    if (upper == nullptr || lower == nullptr || upper == lower || upper->bottomLine() <= lower->topLine())
        return false;
    for (const auto& image : beamed) {
        const LMStaff* staff = image->staffAssoc();
        const int32_t stem = BeamMember(image.get()).forceDirection();
        if ((staff != upper && staff != lower) || stem != (staff == upper ? -1 : 1))
            return false;
    }
    const float middle = (upper->bottomLine() + lower->topLine()) / 2.0f;
    for (const auto& image : beamed)
        image->sety2(middle);
    return true;
}

// The notes of the list on the first one's system, as chords, in time
// order, when they stand on two neighbouring staves in two voices, the first
// one's and one of the other staff's, and no two sound at once: the group
// Beam Notes beams across the staves, each note kept in its voice and on its
// staff (two at one time would need one stem each at one place). Empty for
// any other list, which is beamed in the first one's voice alone.
Editor::ImageList editorBeamsAcrossStaves(const Editor::ImageList& list, const LMImage& first, const Score& score)
{
    EditorBeamsSystems systems(score);
    const System* system = systems.of(first.measureNum());
    Editor::ImageList notes;
    int32_t otherVoice = -1;
    for (const auto& image : list) {
        if (!image || !isAnyNote(image->routineCode()) || systems.of(image->measureNum()) != system)
            continue;
        const int32_t voice = image->voiceNum();
        if (voice != first.voiceNum()) {
            if (otherVoice >= 0 && voice != otherVoice)
                return {};
            otherVoice = voice;
        }
        notes.push_back(image);
    }
    if (otherVoice < 0)
        return {};
    Editor::ImageList chords;
    Editor::recreateChords(notes, chords);
    Editor::sortNotes(chords);
    const auto [upper, lower] = LMBeam::outerStavesOf(editorBeamsRaw(chords));
    if (upper == nullptr || lower == nullptr || std::abs(upper->gStaffNum() - lower->gStaffNum()) != 1)
        return {};
    for (std::size_t k = 0; k < chords.size(); ++k) {
        const LMImage& chord = *chords[k];
        if (chord.staffAssoc() != upper && chord.staffAssoc() != lower)
            return {};
        if (k > 0 && chords[k - 1]->measureNum() == chord.measureNum() &&
            chords[k - 1]->beatPos() == chord.beatPos())
            return {};
    }
    return chords;
}

// Where the stem ends a file gives put a group's beam: half way between
// where the stems pointing down end and where those pointing up do, the
// height the notes around it (a dynamic in the room between the staves)
// were laid out for, the same for a group that starts on either staff.
float editorBeamsHeightGiven(const Editor::ImageList& beamed)
{
    float sums[2] = {0.0f, 0.0f};
    int32_t counts[2] = {0, 0};
    for (const auto& image : beamed) {
        const std::size_t side = BeamMember(image.get()).forceDirection() == -1 ? 0 : 1;
        sums[side] += image->y2();
        ++counts[side];
    }
    if (counts[0] == 0 || counts[1] == 0)
        return (beamed.front()->y2() + beamed.back()->y2()) / 2.0f;
    return (sums[0] / static_cast<float>(counts[0]) + sums[1] / static_cast<float>(counts[1])) / 2.0f;
}

void editorBeamsRecalcStem(LMImage& image)
{
    // A plain note is not asked for its type (an unbeam sets every selected stem).
    if (auto* note = noteCast(image)) {
        if (auto* chord = dynamic_cast<LMChord*>(note->chord()); chord != nullptr && !isAChord(image.routineCode())) {
            chord->recalcStem();
            chord->recalcChord();
        } else {
            note->recalcStem();
        }
    } else if (auto* rest = dynamic_cast<LMRest*>(&image)) {
        rest->recalcStem();
    }
}

// Where each object of a list stands, marked (Editor::setEraseRectInScore),
// a large list's bounds read side by side.
void editorBeamsMarkBounds(const Editor::ImageList& list, ScoreView& score)
{
    if (SideBySideAreas::pays(list.size()))
        SideBySideAreas::markBounds(list, score);
    else
        Editor::setEraseRectInScore(list, score);
}

// The record's objects that are not in the list, in the record's order, when
// the record holds the list's objects in the list's order (a whole-score
// command records as it walks): a walk of the two lists side by side instead of
// a table of the selection, met at random. Each object stands once in such a
// record, so those not met in the list's order are none of the list's. Nothing
// when the record does not follow the list so.
std::optional<Editor::ImageList> editorBeamsRecordedBeyond(const Editor::ImageList& list, const UndoRecord& record)
{
    if (record.mayRepeatImages())
        return std::nullopt;
    Editor::ImageList extra;
    std::size_t next = 0;
    for (const auto& image : record.imageList()) {
        if (next < list.size() && image == list[next])
            ++next;
        else
            extra.push_back(image);
    }
    if (next != list.size())
        return std::nullopt;
    return extra;
}

// The list's areas and then the record's others side by side
// (SideBySideAreas), marked in that order, when the record holds the list each
// object once, in its order: as setRedrawMeasuresInScore marks the list and
// then each other. False, leaving the marks to the walk in order, for a short
// list or other kinds of objects.
bool editorBeamsRedrawSideBySide(const Editor::ImageList& list, const Editor::ImageList& extra, ScoreView& score)
{
    if (!SideBySideAreas::pays(list.size()))
        return false;
    SideBySideAreas listed;
    SideBySideAreas others;
    if (!listed.measure(list) || !others.measure(extra))
        return false;
    score.setOMDirty(true);
    score.setDirty(true);
    listed.markAll(score);
    others.markAll(score);
    return true;
}

// Which of the record's objects are the list's (1) and which it adds (0),
// when the record holds the list's objects in the list's order, each once
// (editorBeamsRecordedBeyond's walk, keeping no hold on any object).
std::optional<std::vector<uint8_t>> editorBeamsListedInRecord(const Editor::ImageList& list, const UndoRecord& record)
{
    if (record.mayRepeatImages())
        return std::nullopt;
    const Editor::ImageList& recorded = record.imageList();
    std::vector<uint8_t> listed(recorded.size(), 0);
    std::size_t next = 0;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        if (next < list.size() && recorded[i] == list[next]) {
            listed[i] = 1;
            ++next;
        }
    }
    if (next != list.size())
        return std::nullopt;
    return listed;
}

// editorBeamsRedrawSideBySide's marks from one side-by-side walk over the
// record, which holds the list and the others each once: the list's areas
// in its order, then the others' in the record's. Each object's area is its
// own (no area reads another's bounds), so one walk measures what two do.
bool editorBeamsRedrawRecordSideBySide(const UndoRecord& record, const std::vector<uint8_t>& listed, ScoreView& score)
{
    SideBySideAreas areas;
    if (!areas.measure(record.imageList()))
        return false;
    score.setOMDirty(true);
    score.setDirty(true);
    areas.markFlagged(score, listed, 1);
    areas.markFlagged(score, listed, 0);
    return true;
}

}  // namespace

// ---- Shared by the group commands ----------------------------------------------------------------

std::shared_ptr<LMImage> Editor::firstNoteOrRest(const ImageList& list)
{
    LMImage* first = firstNote(list);
    return first != nullptr ? first->shared_from_this() : nullptr;
}

void Editor::setRedrawMeasuresWithRecord(const ImageList& list, ScoreView& score)
{
    const UndoRecord* record = score.undoer().undoObject();
    if (record == nullptr || record->imageList().empty()) {
        setRedrawMeasuresInScore(list, score);
        return;
    }
    // A whole-score command's record mostly holds the list itself: the list is
    // copied only when the record adds objects to it.
    if (list.size() > 1 && SideBySideAreas::pays(list.size())) {
        if (const std::optional<std::vector<uint8_t>> listed = editorBeamsListedInRecord(list, *record);
            listed && editorBeamsRedrawRecordSideBySide(*record, *listed, score))
            return;
    }
    std::optional<ImageList> beyond = editorBeamsRecordedBeyond(list, *record);
    if (beyond && list.size() > 1 && editorBeamsRedrawSideBySide(list, *beyond, score))
        return;
    ImageList extra = beyond ? std::move(*beyond) : ImageList {};
    if (!beyond) {
        IdentitySet listed;
        listed.reserve(list.size());
        for (const auto& image : list)
            listed.insert(image.get());
        for (const auto& image : record->imageList()) {
            if (image && listed.insert(image.get()))
                extra.push_back(image);
        }
    }
    if (extra.empty() || list.empty()) {
        setRedrawMeasuresInScore(extra.empty() ? list : extra, score);
        return;
    }
    if (list.size() == 1) {
        // One object alone may redraw whole pages (a header text): it is
        // asked with the record's others.
        ImageList all = list;
        all.insert(all.end(), extra.begin(), extra.end());
        setRedrawMeasuresInScore(all, score);
        return;
    }
    // The record's others follow the list, as in one list, without copying it
    // (an unbeam's record adds a beam for every two notes).
    setRedrawMeasuresInScore(list, score);
    for (std::size_t i = 0; i < extra.size(); ++i) {
        prefetchImageAhead(extra, i);
        score.setNeedsDisplayInRect(extra[i]->getExtendedEraseRect());
    }
}

// ---- Unbeam ----------------------------------------------------------------------------------------

namespace {

// A lone note or a plain rest: its stem's setting reaches nothing but itself.
bool editorBeamsLone(const LMImage& image)
{
    const int32_t code = image.routineCode();
    if (isAnyNote(code))
        return !isAChord(code) && static_cast<const LMNote&>(image).chord() == nullptr;
    return isARest(code) && typeid(image) == typeid(LMRest);
}

// Beams taken apart side by side (MeasureWorkers), a batch at a time. This
// thread records in list order what the walk in order records (each beam,
// its members' stems, the selected object's stem) before anything changes;
// the threads then take each beam apart as that walk does, its area marked
// (RedrawCapture), its copy made, its members unlinked and the selected
// objects after it given their own stems; the copies go into the record and
// the marks are made in order after. A unit is one beam with the selected
// objects up to the next beam, or such objects before any beam: it goes so
// when its objects are lone notes or plain rests, a beam's members among
// them listed after it and no other beam's, so that nothing of one unit
// reaches another. Any other object waits until the batch before it is done
// and is taken in order.
// The objects a batch of either walk gathers before the helpers take it:
// sixteen of the smallest slices (8,192 objects), still in the cache when the
// helpers take them. A test's smallest slice of one makes batches of a few
// objects, so that a short list meets the batches' ends.
std::size_t editorBeamsBatchObjects()
{
    return 16 * MeasureWorkers::smallestSlice();
}

// The slices a batch of `objects` in `units` (groups or beams, never cut) goes
// in: about 256 objects each (half the smallest slice), so that a thread the
// machine is slow to wake holds up few of them.
std::size_t editorBeamsBatchSlices(std::size_t objects, std::size_t units)
{
    const std::size_t sliceObjects = std::max<std::size_t>(MeasureWorkers::smallestSlice() / 2, 1);
    return std::clamp<std::size_t>(objects / sliceObjects, 1, units);
}

class EditorBeamsUnbeamBatch {
public:

    // Whether the object, recorded here, waits for the batch: false, with
    // nothing recorded, for one that must be taken in order.
    bool take(const std::shared_ptr<LMImage>& image, Undoer& undoer, UndoRecord& record)
    {
        if (!editorBeamsLone(*image))
            return false;
        const BeamMember member(image.get());
        if (member.isUsable() && member.isBeamed() && member.beam()) {
            LMBeam* const beam = member.beam().get();
            if (!m_units.empty() && m_units.back().beam == beam) {
                // A member after its beam's first: the walk in order finds it unbeamed.
                undoer.saveStem(image);
                addSelected(*image);
                return true;
            }
            if (!std::all_of(beam->noteList().begin(), beam->noteList().end(),
                    [](const LMImage* joined) { return joined != nullptr && editorBeamsLone(*joined); }))
                return false;
            // A beam recorded before is one an earlier object took apart.
            if (!record.addImageOnce(member.beam()))
                return false;
            m_units.push_back({beam, m_selected.size(), 0, m_copies.size()});
            m_copies.emplace_back();
            for (LMImage* joined : beam->noteList())
                undoer.saveStem(joined->shared_from_this());
        }
        if (m_units.empty())
            m_units.push_back({nullptr, m_selected.size(), 0, 0});
        undoer.saveStem(image);
        addSelected(*image);
        return true;
    }

    bool full() const { return m_selected.size() >= m_objects; }
    // Whether the object is a member of the beam of the batch's last unit.
    bool inLastBeam(const LMImage& image) const
    {
        if (m_units.empty() || m_units.back().beam == nullptr)
            return false;
        const auto& members = m_units.back().beam->noteList();
        return std::find(members.begin(), members.end(), &image) != members.end();
    }
    // Full and then some: objects the record holds kept coming.
    bool overfull() const { return m_selected.size() >= 2 * m_objects; }

    // The batch's beams taken apart, their copies recorded and their marks made.
    void flush(UndoRecord& record, ScoreView& score)
    {
        start(score);
        finish(record);
    }

    // The batch's beams begun on the helpers (MeasureWorkers::startSlices),
    // while the caller takes the next batch: finish() ends them. Until then
    // the caller touches nothing of this batch's units, which are the
    // record's: every object a unit changes was recorded when it was taken.
    void start(ScoreView& score)
    {
        if (m_units.empty())
            return;
        const std::size_t slices = editorBeamsBatchSlices(m_selected.size(), m_units.size());
        m_slices.resize(slices);
        m_started = MeasureWorkers::startSlices(slices, [this, &score, slices](std::size_t slice) {
            std::vector<RedrawCapture::Mark>& marks = m_slices[slice];
            marks.clear();
            const RedrawCapture capture(marks);
            const std::size_t from = m_units.size() * slice / slices;
            const std::size_t to = m_units.size() * (slice + 1) / slices;
            for (std::size_t u = from; u < to; ++u) {
                const Unit& unit = m_units[u];
                if (LMBeam* const beam = unit.beam) {
                    // The group's area goes with the beam, also over unselected members.
                    score.setNeedsDisplayInRect(beam->getGroupEraseRect());
                    std::shared_ptr<LMImage> copy = beam->copyWithZone();
                    if (copy)
                        copy->setStaffAssoc(beam->staffAssoc());
                    m_copies[unit.copy] = std::move(copy);
                    beam->removeBeam();
                    beam->softRemoveSubBeams();
                }
                for (std::size_t i = unit.first; i < unit.first + unit.count; ++i)
                    editorBeamsRecalcStem(*m_selected[i]);
            }
        });
    }

    // The started beams ended, their copies recorded and their marks made.
    void finish(UndoRecord& record)
    {
        if (m_units.empty())
            return;
        m_started.finish();
        for (auto& copy : m_copies)
            record.appendCopy(std::move(copy));
        for (const auto& marks : m_slices)
            RedrawCapture::replay(marks);
        m_units.clear();
        m_selected.clear();
        m_copies.clear();
    }

private:
    struct Unit {
        LMBeam* beam = nullptr;
        std::size_t first = 0;
        std::size_t count = 0;
        std::size_t copy = 0;
    };

    void addSelected(LMImage& image)
    {
        m_selected.push_back(&image);
        ++m_units.back().count;
    }

    std::vector<Unit> m_units;
    std::vector<LMImage*> m_selected;
    std::vector<std::shared_ptr<LMImage>> m_copies;
    std::vector<std::vector<RedrawCapture::Mark>> m_slices;
    MeasureWorkers::Started m_started;
    std::size_t m_objects = editorBeamsBatchObjects();
};

}  // namespace

void Editor::editUnbeamNotes(ScoreView& score)
{
    // Read in place: nothing here changes the selection, and a select-all's
    // copy would take and give back a hold on every object, each a miss.
    const ImageList& selection = score.editList();
    editorBeamsMarkBounds(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorBeamsBeamRemoved);
    undoer.emptyCopyList();
    if (UndoRecord* record = undoer.undoObject()) {
        // Every selected object, and a beam for every second one at most.
        record->reserve(selection.size() + selection.size() / 2);
        record->keptStems().reserve(selection.size());
    }
    // A large selection's beams are taken apart side by side, a batch at a
    // time, each batch's on the helpers while this thread takes the next.
    UndoRecord* const record = undoer.undoObject();
    std::optional<EditorBeamsUnbeamBatch> batches[2];
    EditorBeamsUnbeamBatch* batch = nullptr;
    EditorBeamsUnbeamBatch* started = nullptr;
    if (record != nullptr && SideBySideAreas::pays(selection.size())) {
        batches[0].emplace();
        batches[1].emplace();
        batch = &*batches[0];
    }
    const auto finishStarted = [&] {
        if (started != nullptr) {
            started->finish(*record);
            started = nullptr;
        }
    };
    for (std::size_t i = 0; i < selection.size(); ++i) {
        prefetchImageAhead(selection, i);
        const auto& image = selection[i];
        // An object the started batch may be changing is one the record
        // holds (only this thread marks it): that batch ends before it is
        // read, unless the object is a member of the beam this thread took
        // last (the next member of a group).
        const bool held
            = image && (started != nullptr || (batch != nullptr && batch->full())) && record->holdsImage(*image);
        if (started != nullptr && held && !batch->inLastBeam(*image))
            finishStarted();
        if (!image || !isAnyNoteOrRest(image->routineCode()))
            continue;
        if (batch != nullptr) {
            // A full batch begins on the helpers at the first object the
            // record does not hold yet: a later member of its last beam
            // joins it first (the next batch would have to wait for it).
            if (batch->full() && !held) {
                finishStarted();
                batch->start(score);
                started = batch;
                batch = batch == &*batches[0] ? &*batches[1] : &*batches[0];
            } else if (batch->overfull()) {
                finishStarted();
                batch->flush(*record, score);
            }
            if (batch->take(image, undoer, *record))
                continue;
            finishStarted();
            batch->flush(*record, score);
        }
        const BeamMember member(image.get());
        if (member.isUsable() && member.isBeamed() && member.beam()) {
            const std::shared_ptr<LMBeam> beam = member.beam();
            // The group's area goes with the beam, also over unselected members.
            score.setNeedsDisplayInRect(beam->getGroupEraseRect());
            undoer.addNextBeam(beam);
            // The members' stems change with the beam: they are kept beside it,
            // as values (the undo exchanges nothing else of them), so a
            // whole-score unbeam copies no note.
            // The members are walked in place: no list of them per beam.
            for (LMImage* member : beam->noteList()) {
                if (member != nullptr)
                    undoer.saveStem(member->shared_from_this());
            }
            beam->removeBeam();
            beam->softRemoveSubBeams();
        }
        undoer.saveStem(image);
        editorBeamsRecalcStem(*image);
    }
    if (batch != nullptr) {
        finishStarted();
        batch->flush(*record, score);
    }
    setRedrawMeasuresWithRecord(selection, score);
}

// ---- One beam over a list --------------------------------------------------------------------------

Editor::ImageList Editor::doSingleBeamWith(const ImageList& list, ScoreView& score)
{
    const std::shared_ptr<LMImage> first = firstNoteOrRest(list);
    if (!first)
        return {};
    if (ImageList across = editorBeamsAcrossStaves(list, *first, score); !across.empty()) {
        Undoer& undoer = score.undoer();
        editorBeamsRecord(undoer, across);
        editorBeamsRemoveOldBeams(across, &undoer);
        // Each stem points towards the other staff, where the beam runs.
        const auto [upper, lower] = LMBeam::outerStavesOf(editorBeamsRaw(across));
        for (const auto& member : across)
            BeamMember(member.get()).checkStemFlip(member->staffAssoc() == upper ? -1 : 1);
        Chooser::makeBeamBetweenStaves(editorBeamsRaw(across), &score);
        return across;
    }
    const ImageList candidates = editorBeamsCandidates(list, *first, score);
    if (candidates.size() < 2)
        return {};
    ImageList beamed;
    recreateChords(candidates, beamed);
    Undoer& undoer = score.undoer();
    editorBeamsRecord(undoer, beamed);
    editorBeamsRemoveOldBeams(beamed, &undoer);
    sortNotes(beamed);
    if (beamed.size() < 2)
        return {};
    Chooser::makeBeamNoDraw(editorBeamsRaw(beamed));
    return beamed;
}

void Editor::doSingleBeam(ScoreView& score)
{
    const ImageList selection = score.editList();
    doSingleBeamWith(selection, score);
}

void Editor::beamNotes(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    score.undoer().setUndoType(editorBeamsBeamAdded);
    score.undoer().emptyCopyList();
    const ImageList beamed = doSingleBeamWith(selection, score);
    setRedrawMeasuresWithRecord(beamed, score);
}

void Editor::editBeamGroups(ScoreView& score, std::span<const Rect> selectionRects)
{
    const ImageList before = score.editList();
    setEraseRectInScore(before, score);
    score.undoer().setUndoType(editorBeamsBeamAdded);
    score.undoer().emptyCopyList();
    if (selectionRects.size() == 1) {
        doSingleBeam(score);
    } else {
        for (const Rect& rect : selectionRects) {
            score.findImageFromRect(rect);
            doSingleBeam(score);
        }
    }
    setRedrawMeasuresWithRecord(before, score);
}

void Editor::doVariableSingleBeamWith(const ImageList& list, Score& score)
{
    const std::shared_ptr<LMImage> first = firstNoteOrRest(list);
    const ImageList beamed = first ? editorBeamsOneVoice(list, *first, score) : ImageList {};
    if (beamed.size() < 2)
        return;
    if (editorBeamsReachBetweenStaves(beamed))
        Chooser::makeBeamBetweenStaves(editorBeamsRaw(beamed), &score);
    else
        Chooser::makeBeamNoDrawInScore(editorBeamsRaw(beamed), &score);
}

void Editor::doFixedSingleBeamWith(const ImageList& list, Score& score)
{
    const std::shared_ptr<LMImage> first = firstNoteOrRest(list);
    const ImageList beamed = first ? editorBeamsOneVoice(list, *first, score) : ImageList {};
    if (beamed.size() < 2)
        return;
    const float given = editorBeamsHeightGiven(beamed);
    if (editorBeamsReachBetweenStaves(beamed))
        Chooser::makeBeamBetweenStaves(editorBeamsRaw(beamed), &score, given);
    else
        Chooser::makeBeamNoAdjust(editorBeamsRaw(beamed));
}

bool Editor::checkValidBeam(const ImageList& list, const Score& score)
{
    const std::shared_ptr<LMImage> first = firstNoteOrRest(list);
    if (!first)
        return false;
    EditorBeamsSystems systems(score);
    const System* system = systems.of(first->measureNum());
    for (const auto& image : list) {
        if (!image || !isAnyNoteOrRest(image->routineCode()) || image->measureNum() == first->measureNum())
            continue;
        if (systems.of(image->measureNum()) != system)
            return false;
    }
    return true;
}

// ---- Beam on beat ----------------------------------------------------------------------------------

namespace {

// The lists one beat group is built with, kept from group to group: a
// select-all beams tens of thousands of groups of two to eight objects.
struct EditorBeamsScratch {
    Editor::ImageList beamed;
    std::vector<LMImage*> members;
    // Where the beams made anew are told, when asked.
    Editor::BeamPool* made = nullptr;
};

void editorBeamsBuild(
    const Editor::ImageList& group, Score& score, Undoer* recorder, Editor::BeamPool* kept, EditorBeamsScratch& scratch);

// Beat groups beamed side by side (MeasureWorkers), a batch at a time. Each
// group is recorded and numbered here, in list order, as it is met; the
// beams are then made on the threads. A group goes so only when nothing of it
// reaches another: its objects are lone notes or plain rests, none in a beam,
// each recorded for the first time (so in no other group). Making a beam then
// reads and writes only its own members and the new beam, and its record
// was taken before any of them changed, as one thread takes it. The beams
// take the ids the score would have handed them one after another; the marks
// made while beaming are kept on each thread (RedrawCapture) and made after,
// in group order. Any other group waits until the batch before it is made.
class EditorBeamsBatch {
public:
    // Whether the group, recorded here, waits for the batch: false, with
    // nothing recorded, for a group that must be built in order.
    bool take(const Editor::ImageList& group, Undoer& recorder, EditorBeamsScratch& scratch);
    bool full() const { return m_members.size() >= m_objects; }
    // The batch's beams made, and their marks.
    void flush()
    {
        start();
        finish();
    }
    // The batch's beams begun on the helpers (MeasureWorkers::startSlices),
    // while the caller gathers the next batch: finish() ends them. Until then
    // the caller reads nothing of this batch's groups, every member of which
    // the record holds.
    void start();
    // The started beams made and their marks made, in order.
    void finish();

private:
    struct Group {
        std::size_t first = 0;
        std::size_t size = 0;
        Score* score = nullptr;
        int32_t id = 0;
    };
    struct Slice {
        std::vector<RedrawCapture::Mark> marks;
    };

    std::vector<LMImage*> m_members;
    std::vector<Group> m_groups;
    std::vector<Slice> m_slices;
    MeasureWorkers::Started m_started;
    std::size_t m_objects = editorBeamsBatchObjects();
};

// An object whose beaming reaches nothing but itself: a lone note or a plain
// rest in no beam.
bool editorBeamsAlone(LMImage& image)
{
    const int32_t code = image.routineCode();
    const bool lone = isAnyNote(code)
        ? !isAChord(code) && static_cast<const LMNote&>(image).chord() == nullptr
        : isARest(code) && typeid(image) == typeid(LMRest);
    if (!lone)
        return false;
    const BeamMember member(&image);
    return member.isUsable() && !member.isBeamed() && !member.beam();
}

bool EditorBeamsBatch::take(const Editor::ImageList& group, Undoer& recorder, EditorBeamsScratch& scratch)
{
    if (group.size() < 2)
        return true;
    Editor::ImageList& beamed = scratch.beamed;
    beamed.clear();
    Editor::recreateChords(group, beamed);
    if (!std::all_of(beamed.begin(), beamed.end(), [](const auto& image) { return editorBeamsAlone(*image); }))
        return false;
    UndoRecord* record = recorder.undoObject();
    if (record == nullptr || record->undoType() != editorBeamsBeamAdded)
        return false;
    const std::size_t recorded = record->imageList().size();
    recorder.saveBeamLinks(beamed);
    if (record->imageList().size() - recorded != beamed.size()) {
        // An object recorded before (listed twice): the batch is made first,
        // and this group then as one thread makes it, from its old beams on.
        flush();
        editorBeamsRemoveOldBeams(beamed, &recorder);
        if (beamed.size() < 2)
            return true;
        Editor::sortNotes(beamed);
        scratch.members.clear();
        for (const auto& image : beamed)
            scratch.members.push_back(image.get());
        Chooser::makeBeamNoDraw(scratch.members);
        return true;
    }
    if (beamed.size() < 2)
        return true;
    Editor::sortNotes(beamed);
    Group taken;
    taken.first = m_members.size();
    taken.size = beamed.size();
    for (const auto& image : beamed)
        m_members.push_back(image.get());
    taken.score = m_members[taken.first]->score();
    taken.id = taken.score != nullptr ? taken.score->nextID() : 0;
    m_groups.push_back(taken);
    return true;
}

void EditorBeamsBatch::start()
{
    if (m_groups.empty())
        return;
    const std::size_t slices = editorBeamsBatchSlices(m_members.size(), m_groups.size());
    m_slices.resize(slices);
    m_started = MeasureWorkers::startSlices(slices, [this, slices](std::size_t slice) {
        Slice& mine = m_slices[slice];
        mine.marks.clear();
        const RedrawCapture capture(mine.marks);
        const std::size_t from = m_groups.size() * slice / slices;
        const std::size_t to = m_groups.size() * (slice + 1) / slices;
        for (std::size_t g = from; g < to; ++g) {
            const Group& group = m_groups[g];
            Chooser::makeBeamNoDrawWithID(
                std::span(m_members).subspan(group.first, group.size), group.score, group.id);
        }
    });
}

void EditorBeamsBatch::finish()
{
    if (m_groups.empty())
        return;
    m_started.finish();
    for (const Slice& slice : m_slices)
        RedrawCapture::replay(slice.marks);
    m_slices.clear();
    m_groups.clear();
    m_members.clear();
}

}  // namespace

void Editor::editBeamOnBeat(ScoreView& score)
{
    // Read in place: nothing here changes the selection, and a select-all's
    // copy would take and give back a hold on every object, each a miss.
    const ImageList& selection = score.editList();
    editorBeamsMarkBounds(selection, score);
    score.undoer().setUndoType(editorBeamsBeamAdded);
    score.undoer().emptyCopyList();
    if (UndoRecord* record = score.undoer().undoObject()) {
        // A selection's worth of objects, each kept by its links and stem.
        record->reserveImages(selection.size());
        record->keptStems().reserve(selection.size());
        record->keptBeamLinks().reserve(selection.size());
    }
    beamOnBeatUsingInScore(selection, score);
    setRedrawMeasuresWithRecord(selection, score);
}

void Editor::beamOnBeatUsingInScore(const ImageList& list, ScoreView& score)
{
    beamOnBeatUsingInScore(list, score, &score.undoer(), nullptr);
}

void Editor::beamOnBeatUsingInScore(const ImageList& list, Score& score, Undoer* recorder, BeamPool* kept)
{
    beamOnBeatUsingInScore(list, score, recorder, kept, nullptr);
}

void Editor::beamOnBeatUsingInScore(
    const ImageList& list, Score& score, Undoer* recorder, BeamPool* kept, BeamPool* made)
{
    ImageList group;
    EditorBeamsScratch scratch;
    scratch.made = made;
    const std::shared_ptr<LMImage> first = firstNoteOrRest(list);
    if (!first)
        return;
    // A large list's groups are beamed side by side, a batch at a time, each
    // batch's on the helpers while this thread gathers the next.
    std::optional<EditorBeamsBatch> batches[2];
    EditorBeamsBatch* batch = nullptr;
    EditorBeamsBatch* started = nullptr;
    UndoRecord* const record = recorder != nullptr ? recorder->undoObject() : nullptr;
    if (record != nullptr && kept == nullptr && SideBySideAreas::pays(list.size())) {
        batches[0].emplace();
        batches[1].emplace();
        batch = &*batches[0];
    }
    const auto finishStarted = [&] {
        if (started != nullptr) {
            started->finish();
            started = nullptr;
        }
    };
    // An object the started batch may be changing is one the record holds
    // (only this thread marks it): that batch ends before it is read.
    const auto finishStartedHolding = [&](const LMImage& image) {
        if (started != nullptr && record->holdsImage(image))
            finishStarted();
    };
    const auto build = [&](const ImageList& built) {
        if (batch != nullptr) {
            // A member met again may have joined a batch started since it was read.
            for (const auto& image : built)
                finishStartedHolding(*image);
            if (batch->take(built, *recorder, scratch)) {
                if (batch->full()) {
                    finishStarted();
                    batch->start();
                    started = batch;
                    batch = batch == &*batches[0] ? &*batches[1] : &*batches[0];
                }
                return;
            }
            finishStarted();
            batch->flush();
        }
        editorBeamsBuild(built, score, recorder, kept, scratch);
    };
    const bool rests = score.preferences().includeRestsInBeams();
    int32_t measure = first->measureNum();
    int32_t voice = first->voiceNum();
    const MeasureInfo* info = score.measureInfo(measure);
    bool closed = false;
    const auto startFrom = [&](const LMImage& image) {
        measure = image.measureNum();
        voice = image.voiceNum();
        info = score.measureInfo(measure);
    };
    for (const auto& image : list) {
        if (image && batch != nullptr)
            finishStartedHolding(*image);
        if (!image || !isAnyNoteOrRest(image->routineCode()))
            continue;
        const int32_t code = image->routineCode();
        if (closed)
            startFrom(*image);
        const bool continues = image->measureNum() == measure && image->voiceNum() == voice && code >= 68
            && (rests || !isARest(code));
        if (continues) {
            group.push_back(image);
            const float end = info != nullptr
                ? durRound(info->realBeat(image->beatPos()) + BeamMember(image.get()).noteDuration())
                : 0.0f;
            float groupStart = 0.0f;
            if (info != nullptr && info->shouldBeamNow(end, groupStart)) {
                build(group);
                group.clear();
                closed = true;
            } else {
                closed = false;
            }
        } else {
            build(group);
            startFrom(*image);
            group.clear();
            if ((code >= 68 && code <= 72) || (isARest(code) && rests))
                group.push_back(image);
            closed = false;
        }
    }
    build(group);
    if (batch != nullptr) {
        finishStarted();
        batch->flush();
    }
}

void Editor::buildBeamWith(const ImageList& group, ScoreView& score)
{
    buildBeamWith(group, score, &score.undoer(), nullptr);
}

namespace {

// The kept beam whose former members are exactly the group, taken out of the pool.
std::shared_ptr<LMBeam> editorBeamsTakeKept(Editor::BeamPool* kept, const std::vector<LMImage*>& group)
{
    if (kept == nullptr)
        return nullptr;
    for (auto it = kept->begin(); it != kept->end(); ++it) {
        if (*it && (*it)->noteList() == group) {
            std::shared_ptr<LMBeam> beam = *it;
            kept->erase(it);
            return beam;
        }
    }
    return nullptr;
}

}  // namespace

void Editor::buildBeamWith(const ImageList& group, Score& score, Undoer* recorder, BeamPool* kept)
{
    EditorBeamsScratch scratch;
    editorBeamsBuild(group, score, recorder, kept, scratch);
}

namespace {

void editorBeamsBuild(
    const Editor::ImageList& group, Score& score, Undoer* recorder, Editor::BeamPool* kept, EditorBeamsScratch& scratch)
{
    if (group.size() < 2)
        return;
    Editor::ImageList& beamed = scratch.beamed;
    beamed.clear();
    Editor::recreateChords(group, beamed);
    if (recorder != nullptr)
        editorBeamsRecord(*recorder, beamed);
    editorBeamsRemoveOldBeams(beamed, recorder);
    if (beamed.size() < 2)
        return;
    Editor::sortNotes(beamed);
    std::vector<LMImage*>& members = scratch.members;
    members.clear();
    for (const auto& image : beamed)
        members.push_back(image.get());
    if (std::shared_ptr<LMBeam> again = editorBeamsTakeKept(kept, members)) {
        Chooser::makeBeamNoDrawReusing(members, &score, again);
        return;
    }
    std::shared_ptr<LMBeam> beam = Chooser::makeBeamNoDraw(members);
    if (scratch.made != nullptr && beam)
        scratch.made->push_back(std::move(beam));
}

}  // namespace

}  // namespace tessarel
