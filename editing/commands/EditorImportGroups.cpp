// What importers that rebuild a score ask of the editor: an emptied score, and
// one beam over a group they collected.
#include "editing/commands/Editor.h"

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "layout/LayoutContext.h"
#include "layout/SignatureBuilder.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/text/LMText.h"

namespace tessarel {

// Empties a score measure by measure, and puts one beam over a collected group of notes. The
// emptying goes through the measure store voice by voice and makes no undo call of its own;
// displayed time signatures are taken off first, while the measures still hold their images. The
// beaming narrows the group to one system, takes apart the beams its notes had, brings the notes
// into one voice and hands them in sorted order to Chooser.
void Editor::deleteAllImagesInScore(ScoreView& score)
{
    const SignatureBuilder signatures(LayoutContext::of(score));
    MeasureMaster& store = score.measureMaster();
    for (int32_t m = 0; m < store.measureCount(); ++m)
        if (const MeasureInfo* info = score.measureInfo(m); info != nullptr && info->displayTimeSig())
            signatures.forceRemoveTimeSigOn(info->measureNum());
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t m = 0; m < store.measureCount(); ++m) {
            Measure* held = store.measureAt(voice, m);
            if (held == nullptr)
                continue;
            // Texts and slurs are drawn from the score's own lists: they leave those too.
            for (const auto& image : held->noteList()) {
                if (auto* text = dynamic_cast<LMText*>(image.get()))
                    score.removeFromTextList(*text);
                else if (const auto* slur = dynamic_cast<const LMSmartSlur*>(image.get()))
                    score.removeSlurFromScore(*slur);
            }
            held->preRelease();
            held->setNoteList({});
        }
    }
}

// The first note in the list decides both the target voice and the system. Null entries, other
// kinds of image and notes on another system are dropped, and with fewer than two left nothing is
// recorded or changed.
void Editor::doSingleBeamWithInScore(const ImageList& list, ScoreView& score)
{
    const LMImage* first = firstNote(list);
    if (first == nullptr)
        return;
    const int32_t voice = first->voiceNum();
    const System* system = score.findSystemFromMeasure(first->measureNum());
    ImageList group;
    for (const auto& image : list)
        if (image && isAnyNoteOrRest(image->routineCode()) && score.findSystemFromMeasure(image->measureNum()) == system)
            group.push_back(image);
    if (group.size() < 2)
        return;
    // The copies go to the score being changed, whichever score that is.
    Undoer& undoer = score.undoer();
    undoer.saveList(group);
    for (const auto& image : group) {
        const BeamMember member(image.get());
        if (!member.isUsable() || !member.isBeamed() || !member.beam())
            continue;
        // This copy of the shared pointer keeps the beam alive through both removal calls, even
        // when its notes let go of it.
        const std::shared_ptr<LMBeam> beam = member.beam();
        ImageList members;
        // The old beam may reach notes outside the group. They lose it as well, so they join the
        // undo record before the beam is removed.
        for (LMImage* note : beam->noteList())
            if (note != nullptr)
                members.push_back(note->shared_from_this());
        undoer.addExtraImages(members);
        beam->removeBeam();
        beam->softRemoveSubBeams();
    }
    ImageList moved;
    transferImagesToVoice(group, moved, voice, score);
    sortNotes(moved);
    if (moved.size() < 2)
        return;
    std::vector<LMImage*> raw;
    raw.reserve(moved.size());
    for (const auto& image : moved)
        raw.push_back(image.get());
    // The raw pointers only borrow the notes; `moved` keeps them alive during the call.
    Chooser::makeBeamNoDrawInScore(raw, &score);
}

} // namespace tessarel
