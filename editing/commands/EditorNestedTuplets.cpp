// Tuplet objects built over notes that already carry their counts: a nest of
// an outer and inner tuplets, tuplets grouped beat by beat, and brackets
// straightened.
#include <cmath>
#include <unordered_set>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMMoveableTuplet.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

// Builds tuplet objects at two levels, 1 for a base or outer tuplet and 2 for one nested inside
// it, and levels existing brackets. One shared builder makes the object, attaches it to its
// members and dissolves the tuplets it replaces; the nest command calls it first for the outer
// level and then for each inner run. Grouping by beat instead collects notes into groups and
// leaves the building to Chooser. A chord counts as one member throughout the building, whichever
// of its notes was selected. Where a recorder is given, images are saved before they change.
constexpr int32_t nestedTupletsFreeBracketCode = 152;
// Beat positions are floats summed from thirds and fifths: a start this close
// to a whole beat is on it.
constexpr float nestedTupletsBeatTolerance = 0.001f;

// The object a note or rest stands for in a tuplet: its chord when it has one.
std::shared_ptr<LMImage> nestedTupletsOwner(const std::shared_ptr<LMImage>& image)
{
    if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && note->chord() != nullptr)
        return note->chord()->shared_from_this();
    return image;
}

// Every member of a tuplet about to come apart is recorded: it loses the
// tuplet even outside the list.
void nestedTupletsRecordMembers(const LMTuplet& tuplet, Undoer* recorder)
{
    if (recorder == nullptr)
        return;
    for (LMImage* member : tuplet.noteList()) {
        if (member != nullptr)
            recorder->saveCopy(member->shared_from_this());
    }
}

// Returns null, with nothing changed, for fewer than two images or a count below 1. The list must
// hold no null entries, since its images are used unchecked. A null recorder is allowed and means
// that nothing is saved here.
std::shared_ptr<LMTuplet> nestedTupletsMake(const Editor::ImageList& list, Score& score, int32_t count,
    int32_t inTimeOf, Undoer* recorder, int32_t level)
{
    if (list.size() < 2 || count < 1 || inTimeOf < 1)
        return nullptr;
    if (recorder != nullptr)
        recorder->addExtraImages(list);
    LMImage& first = *list.front();
    auto tuplet = std::make_shared<LMTuplet>();
    tuplet->setIsNested(level == 2);
    tuplet->setPointSize(first.pointSize());
    tuplet->setStartNote(&first);
    tuplet->setEndNote(list.back().get());
    tuplet->setQVScore(&score);
    tuplet->setImageID(score.nextID());
    for (const auto& image : list) {
        const TupletMember member(image.get());
        // An old tuplet of this level drawn here would be left drawn by nobody.
        const std::shared_ptr<LMTuplet> old = member.tupletImage(level);
        // Only the member that draws the old tuplet dissolves it; the others simply have their
        // reference replaced below. `old` is a copy of the shared pointer, so the tuplet outlives
        // its own removal.
        if (old && old != tuplet && member.drawsTuplet(level)) {
            nestedTupletsRecordMembers(*old, recorder);
            old->removeTuplet();
        }
        member.setTupletImage(level, tuplet);
        // The drawing flag is taken from each member here and given to the first one after the
        // loop, so the new tuplet is drawn once.
        member.setDrawsTuplet(level, false);
        tuplet->insertNoteInList(image.get());
    }
    tuplet->setTupletValues(count, inTimeOf);
    tuplet->setVoiceNum(first.voiceNum());
    tuplet->setMeasureNum(first.measureNum());
    tuplet->setBeatPos(first.beatPos());
    tuplet->setStaffAssoc(first.staffAssoc());
    TupletMember(&first).setDrawsTuplet(level, true);
    if (level == 2)
        tuplet->setInnerTupletLocation();
    else
        tuplet->setOuterTupletLocation();
    return tuplet;
}

// Compares by identity, so the selected notes of one chord, which all resolve to the same owner,
// add a single entry.
void nestedTupletsAppendOnce(Editor::ImageList& group, const std::shared_ptr<LMImage>& image)
{
    for (const auto& entry : group) {
        if (entry == image)
            return;
    }
    group.push_back(image);
}

// A beat position in quarters from the measure's start.
float nestedTupletsQuarters(const LMImage& image, const MeasureInfo* info)
{
    // Without measure information the stored position is taken as quarters already.
    return info != nullptr ? info->realBeat(image.beatPos()) : image.beatPos();
}

int32_t nestedTupletsBeatIndex(const LMImage& image, const MeasureInfo* info, float beatLength)
{
    if (beatLength <= 0.0f)
        return 0;
    return static_cast<int32_t>(std::floor(nestedTupletsQuarters(image, info) / beatLength + nestedTupletsBeatTolerance));
}

float nestedTupletsBeatLength(const MeasureInfo* info)
{
    return info != nullptr ? info->getBeatSize() : 1.0f;
}

}  // namespace

std::shared_ptr<LMTuplet> Editor::makeBaseTupletInScore(const ImageList& list, Score& score, int32_t count,
    int32_t inTimeOf, Undoer* recorder)
{
    return nestedTupletsMake(list, score, count, inTimeOf, recorder, 1);
}

// The outer tuplet has to exist before this is called, because it is looked up at level 1 on the
// first image. Without one the nested tuplet is still made and no outer bracket is adjusted.
std::shared_ptr<LMTuplet> Editor::makeNestedTupletInScore(const ImageList& list, Score& score, int32_t count,
    int32_t inTimeOf, Undoer* recorder)
{
    auto tuplet = nestedTupletsMake(list, score, count, inTimeOf, recorder, 2);
    if (tuplet) {
        // The outer bracket makes room for the inner one.
        if (const auto& outer = TupletMember(list.front().get()).tupletImage(1); outer)
            outer->adjustForNestedTuplets();
    }
    return tuplet;
}

// Sorts the selected notes by the tuplet count they already carry. For an outer 3 and an inner 5
// the product is 15: with counts 3, 3, 15, 15, 15, 15, 15 the outer tuplet takes all seven notes
// and the last five form one inner tuplet. Without a note in the selection nothing happens, and
// the undo record stays untouched.
void Editor::formNestedTupletUsing(int32_t outerCount, int32_t outerInTimeOf, int32_t innerCount,
    int32_t innerInTimeOf, ScoreView& score)
{
    const ImageList selection = score.editList();
    if (firstNote(selection) == nullptr)
        return;
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::tupletFormed);
    undoer.setQVScore(&score);
    undoer.emptyCopyList();
    const int32_t product = outerCount * innerCount;
    ImageList outer;
    for (const auto& image : selection) {
        if (!image || !isANoteOrRest(image->routineCode()))
            continue;
        const std::shared_ptr<LMImage> owner = nestedTupletsOwner(image);
        const int32_t count = TupletMember(owner.get()).tuplet();
        if (count != 1 && (count == outerCount || count == innerCount || count == product))
            nestedTupletsAppendOnce(outer, owner);
    }
    // The outer level comes first, since each inner tuplet asks its first note for it.
    makeBaseTupletInScore(outer, score, outerCount, outerInTimeOf, &undoer);

    ImageList run;
    for (const auto& image : selection) {
        if (!image || !isANoteOrRest(image->routineCode()))
            continue;
        const std::shared_ptr<LMImage> owner = nestedTupletsOwner(image);
        const int32_t count = TupletMember(owner.get()).tuplet();
        // A note outside any tuplet is passed over and does not end the run of inner notes.
        if (count == 1)
            continue;
        if (count == product) {
            nestedTupletsAppendOnce(run, owner);
            continue;
        }
        // A note with any other count ends the run. A run of fewer than two yields no tuplet and
        // is just cleared.
        makeNestedTupletInScore(run, score, innerCount, innerInTimeOf, &undoer);
        run.clear();
    }
    // The last run has no note after it to end it, so it is built here.
    makeNestedTupletInScore(run, score, innerCount, innerInTimeOf, &undoer);
    setRedrawMeasuresWithRecord(outer, score);
}

// Tells whether the image starts a new beat, which ends the group before it. It must lie on a
// whole beat and on another one than the group's. Quarter triplets at 0, 0.667 and 1.333 with beat
// length 1 stay together, as none of the later ones falls on a beat; a note at 2.0 gives true
// against beat index 0.
bool Editor::isCompleteTuplet(const LMImage& image, int32_t beatIndex, float beatLength, const Score& score)
{
    const MeasureInfo* info = score.measureInfo(image.measureNum());
    if (beatLength <= 0.0f)
        return false;
    const float beats = nestedTupletsQuarters(image, info) / beatLength;
    const bool onBeat = std::fabs(beats - std::round(beats)) < nestedTupletsBeatTolerance;
    return onBeat && nestedTupletsBeatIndex(image, info, beatLength) != beatIndex;
}

// Reduces the list to distinct chords, notes and rests, then walks them in list order, so the list
// has to be in playing order already. A group ends at a new measure, a new voice, a new beat or a
// change of tuplet count.
void Editor::formTupletsOnBeatUsing(const ImageList& list, Score& score, Undoer* recorder)
{
    ImageList events;
    std::unordered_set<const LMImage*> listed;
    for (const auto& image : list) {
        if (!image || !isANoteOrRest(image->routineCode()))
            continue;
        std::shared_ptr<LMImage> owner = nestedTupletsOwner(image);
        if (listed.insert(owner.get()).second)
            events.push_back(std::move(owner));
    }
    if (events.empty())
        return;
    const LMImage* start = events.front().get();
    int32_t measure = start->measureNum();
    int32_t voice = start->voiceNum();
    float beatLength = nestedTupletsBeatLength(score.measureInfo(measure));
    int32_t beatIndex = nestedTupletsBeatIndex(*start, score.measureInfo(measure), beatLength);
    int32_t count = 1;
    ImageList group;
    // Builds the collected group and leaves it empty for the next one. A single leftover gets no
    // tuplet.
    const auto close = [&group, recorder] {
        if (group.size() >= 2) {
            if (recorder != nullptr) {
                recorder->addExtraImages(group);
                for (const auto& image : group) {
                    const TupletMember member(image.get());
                    // Chooser replaces the level 1 tuplets, so the members of the old ones are
                    // recorded first, including those outside the group. Looking at the drawing
                    // member alone records each old tuplet once.
                    if (const auto& old = member.tupletImage(1); old && member.drawsTuplet(1))
                        nestedTupletsRecordMembers(*old, recorder);
                }
            }
            std::vector<LMImage*> raw;
            raw.reserve(group.size());
            for (const auto& image : group)
                raw.push_back(image.get());
            Chooser::makeTupletNoDraw(raw);
        }
        group.clear();
    };
    for (const auto& image : events) {
        if (image->measureNum() != measure || image->voiceNum() != voice
            || isCompleteTuplet(*image, beatIndex, beatLength, score)) {
            // The group is closed before the measure, voice and beat move on to the new image.
            close();
            measure = image->measureNum();
            voice = image->voiceNum();
            const MeasureInfo* info = score.measureInfo(measure);
            beatLength = nestedTupletsBeatLength(info);
            beatIndex = nestedTupletsBeatIndex(*image, info, beatLength);
        }
        // An image outside any tuplet joins no group, yet it has already moved the beat reference
        // above.
        const int32_t own = TupletMember(image.get()).tuplet();
        if (own == 1)
            continue;
        if (group.empty()) {
            count = own;
        } else if (own != count) {
            close();
            count = own;
        }
        group.push_back(image);
    }
    close();
}

// Levels the brackets of the selected notes at both tuplet levels, and the free brackets selected
// on their own. Other images in the selection are only redrawn.
void Editor::editStraightenTuplets(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::imageMoved);
    undoer.setQVScore(&score);
    undoer.emptyCopyList();
    ImageList changed;
    const auto straighten = [&undoer, &changed](const std::shared_ptr<LMImage>& holder, LMTuplet& tuplet) {
        // The bracket's offsets are the tuplet's own: the copy of the tuplet
        // is what gives them back.
        undoer.addNextImage(holder);
        // Both saves come before the bracket is changed, so the copies hold the old offsets.
        undoer.addNextImage(tuplet.shared_from_this());
        tuplet.straightenTuplet();
        changed.push_back(tuplet.shared_from_this());
    };
    for (const auto& image : selection) {
        if (!image)
            continue;
        const int32_t code = image->routineCode();
        if (isANoteOrRest(code)) {
            const TupletMember member(image.get());
            if (const auto& outer = member.tupletImage(1); outer && member.tuplet() != 1)
                straighten(image, *outer);
            if (const auto& inner = member.tupletImage(2); inner)
                straighten(image, *inner);
        } else if (code == nestedTupletsFreeBracketCode) {
            auto* bracket = dynamic_cast<LMMoveableTuplet*>(image.get());
            if (bracket == nullptr)
                continue;
            undoer.addNextImage(image);
            // The second end takes the height of the first, which makes the bracket level.
            bracket->sety2(bracket->y1());
            // The second point is kept as steps from its staff.
            bracket->countSteps2();
            changed.push_back(image);
        }
    }
    score.clearEditListAndUpdate();
    // The selection was copied at the start, so it is still whole after the edit list is cleared.
    // The tuplets are added because they need not have been selected themselves.
    ImageList redrawn = selection;
    redrawn.insert(redrawn.end(), changed.begin(), changed.end());
    setRedrawMeasuresInScore(redrawn, score);
}

}  // namespace tessarel
