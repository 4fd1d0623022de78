// The beam commands: unbeam, one beam per selection or rectangle, and beaming
// along the beat groups of each measure.
#include <algorithm>
#include <optional>
#include <span>
#include <unordered_map>

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/IdentitySet.h"
#include "editing/commands/Editor.h"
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
    std::optional<ImageList> beyond = editorBeamsRecordedBeyond(list, *record);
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

void Editor::editUnbeamNotes(ScoreView& score)
{
    // Read in place: nothing here changes the selection, and a select-all's
    // copy would take and give back a hold on every object, each a miss.
    const ImageList& selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorBeamsBeamRemoved);
    undoer.emptyCopyList();
    if (UndoRecord* record = undoer.undoObject()) {
        // Every selected object, and a beam for every second one at most.
        record->reserve(selection.size() + selection.size() / 2);
        record->keptStems().reserve(selection.size());
    }
    for (std::size_t i = 0; i < selection.size(); ++i) {
        prefetchImageAhead(selection, i);
        const auto& image = selection[i];
        if (!image || !isAnyNoteOrRest(image->routineCode()))
            continue;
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
    setRedrawMeasuresWithRecord(selection, score);
}

// ---- One beam over a list --------------------------------------------------------------------------

Editor::ImageList Editor::doSingleBeamWith(const ImageList& list, ScoreView& score)
{
    const std::shared_ptr<LMImage> first = firstNoteOrRest(list);
    if (!first)
        return {};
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
    if (!first)
        return;
    const ImageList candidates = editorBeamsCandidates(list, *first, score);
    if (candidates.size() < 2)
        return;
    ImageList beamed;
    recreateChords(candidates, beamed);
    sortNotes(beamed);
    if (beamed.size() >= 2)
        Chooser::makeBeamNoDrawInScore(editorBeamsRaw(beamed), &score);
}

void Editor::doFixedSingleBeamWith(const ImageList& list, Score& score)
{
    const std::shared_ptr<LMImage> first = firstNoteOrRest(list);
    if (!first)
        return;
    const ImageList candidates = editorBeamsCandidates(list, *first, score);
    if (candidates.size() < 2)
        return;
    ImageList beamed;
    recreateChords(candidates, beamed);
    sortNotes(beamed);
    if (beamed.size() >= 2)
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

}  // namespace

void Editor::editBeamOnBeat(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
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
                editorBeamsBuild(group, score, recorder, kept, scratch);
                group.clear();
                closed = true;
            } else {
                closed = false;
            }
        } else {
            editorBeamsBuild(group, score, recorder, kept, scratch);
            startFrom(*image);
            group.clear();
            if ((code >= 68 && code <= 72) || (isARest(code) && rests))
                group.push_back(image);
            closed = false;
        }
    }
    editorBeamsBuild(group, score, recorder, kept, scratch);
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
