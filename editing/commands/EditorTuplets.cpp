// The tuplet commands: forming tuplets from the selection and changing how the
// tuplets the selection draws are shown.
#include <optional>

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMMoveableTuplet.h"

namespace tessarel {

namespace {

constexpr int32_t editorTupletsFormed = UndoKind::tupletFormed;
// An object counts as a free bracket when it carries this routine code and also casts to
// LMMoveableTuplet; the code alone does not suffice.
constexpr int32_t editorTupletsFreeBracketCode = 152;

// One run of the same tuplet number in one voice becomes a tuplet. An old
// tuplet a member draws comes apart for all its members, so they are all
// recorded, not only the run.
void editorTupletsBuild(Editor::ImageList& run, Undoer& undoer)
{
    // A single note forms no tuplet. This also covers the closing call of editFormTuplet when the
    // selection held no numbered note and the run is still empty.
    if (run.size() < 2)
        return;
    // Sorts the caller's list in place, so the raw pointers gathered below follow the sorted
    // order.
    Editor::sortNotes(run);
    undoer.addExtraImages(run);
    std::vector<LMImage*> raw;
    raw.reserve(run.size());
    for (const auto& image : run) {
        raw.push_back(image.get());
        const TupletMember member(image.get());
        const std::shared_ptr<LMTuplet>& old = member.tupletImage(1);
        if (!old || !member.drawsTuplet(1))
            continue;
        // Copies must be taken before makeTupletNoDraw runs, while the members still have their
        // old links. Members outside the run are saved as well.
        for (LMImage* other : old->noteList()) {
            if (other != nullptr)
                undoer.saveCopy(other->shared_from_this());
        }
    }
    // The raw pointers stay valid here because the run still holds shared ownership of every
    // entry.
    Chooser::makeTupletNoDraw(raw);
}

}  // namespace

// Walks the selection once and cuts it into runs wherever the tuplet number changes. Numbers 3 3 5
// 5 5 give a run of two, built when the first 5 is met, and a run of three, built after the loop.
void Editor::editFormTuplet(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorTupletsFormed);
    undoer.emptyCopyList();
    ImageList working;
    recreateChords(selection, working);
    std::optional<int32_t> previous;
    int32_t runVoice = 0;
    ImageList run;
    for (const auto& image : working) {
        // Objects that are skipped here do not end a run: a run goes on across them.
        if (!isANoteOrRest(image->routineCode()))
            continue;
        const int32_t number = TupletMember(image.get()).tuplet();
        // The number 1 means no tuplet. Such a note is passed over without closing the run, so 3 3
        // 1 3 still gathers three members.
        if (number == 1)
            continue;
        if (!previous) {
            // The first numbered note of a run settles its voice. Later notes with the same number
            // in another voice are left out, yet they do not cut the run.
            runVoice = image->voiceNum();
        } else if (*previous != number) {
            editorTupletsBuild(run, undoer);
            run.clear();
            runVoice = image->voiceNum();
        }
        previous = number;
        if (image->voiceNum() == runVoice)
            run.push_back(image);
    }
    // A run is otherwise built only when a different number follows, so the last one has to be
    // closed here.
    editorTupletsBuild(run, undoer);
    setRedrawMeasuresWithRecord(working, score);
}

// Shared body of the five display commands below: it picks the undo kind, records the objects,
// then applies the switch to the tuplets that the selected notes and rests draw and to selected
// free brackets.
void Editor::toggleTuplets(ScoreView& score, TupletToggle toggle)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    ImageList working;
    recreateChords(selection, working);
    Undoer& undoer = score.undoer();
    int32_t kind = 29;
    switch (toggle) {
    case TupletToggle::ShowRatio: kind = 29; break;
    case TupletToggle::ShowNoteRatio: kind = 153; break;
    case TupletToggle::Flip: kind = 32; break;
    case TupletToggle::Hide: kind = 33; break;
    case TupletToggle::Bracket: kind = 34; break;
    }
    undoer.setUndoType(kind);
    // Fetched after setUndoType and possibly null, which is why the flip tests it before storing a
    // forcing.
    UndoRecord* record = undoer.undoObject();
    // Generic on purpose: LMTuplet and LMMoveableTuplet are both passed in, and need only offer
    // the same method names.
    const auto apply = [toggle](auto& tuplet) {
        switch (toggle) {
        case TupletToggle::ShowRatio: tuplet.toggleShowRatio(); break;
        case TupletToggle::ShowNoteRatio: tuplet.toggleShowNoteRatio(); break;
        case TupletToggle::Flip: tuplet.flipTuplet(); break;
        case TupletToggle::Hide: tuplet.toggleIsHidden(); break;
        case TupletToggle::Bracket: tuplet.toggleHasBracket(); break;
        }
    };
    // These three record every object of the working list, whatever it is. Hide and Bracket record
    // only notes, rests and free brackets.
    const bool registersAll =
        toggle == TupletToggle::ShowRatio || toggle == TupletToggle::ShowNoteRatio || toggle == TupletToggle::Flip;
    for (const auto& image : working) {
        const int32_t code = image->routineCode();
        // Hiding uses a different test of the routine code from the other toggles, and the result
        // decides both what is recorded and what is switched.
        const bool noteOrRest = toggle == TupletToggle::Hide ? isAnyNoteOrRest(code) : isANoteOrRest(code);
        auto* bracket = code == editorTupletsFreeBracketCode ? dynamic_cast<LMMoveableTuplet*>(image.get()) : nullptr;
        if (registersAll || noteOrRest || bracket != nullptr)
            undoer.addNextImage(image);
        if (noteOrRest) {
            const TupletMember member(image.get());
            if (!member.isUsable())
                continue;
            // A member can belong to two tuplets, one per level. The note ratio is switched on the
            // first level only.
            for (int32_t level = 1; level <= (toggle == TupletToggle::ShowNoteRatio ? 1 : 2); ++level) {
                const std::shared_ptr<LMTuplet>& tuplet = member.tupletImage(level);
                // The switch goes through a member that draws the tuplet. Without this test, three
                // selected members of one triplet would each switch it in turn.
                if (!member.drawsTuplet(level) || !tuplet)
                    continue;
                // A flip keeps the forcing it replaces, for its undo to give back.
                if (toggle == TupletToggle::Flip && record != nullptr)
                    record->keptForcings().push_back({tuplet, tuplet->forceDirection()});
                apply(*tuplet);
            }
        } else if (bracket != nullptr) {
            apply(*bracket);
        }
    }
    setRedrawMeasuresWithRecord(working, score);
}

void Editor::editShowRatio(ScoreView& score) { toggleTuplets(score, TupletToggle::ShowRatio); }
void Editor::editShowNoteRatio(ScoreView& score) { toggleTuplets(score, TupletToggle::ShowNoteRatio); }
void Editor::editFlipTuplet(ScoreView& score) { toggleTuplets(score, TupletToggle::Flip); }
void Editor::editHideTuplets(ScoreView& score) { toggleTuplets(score, TupletToggle::Hide); }
void Editor::editHideBracket(ScoreView& score) { toggleTuplets(score, TupletToggle::Bracket); }

}  // namespace tessarel
