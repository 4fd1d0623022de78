/*
 * Runs undo and redo steps for commands that switch how notes, rests, tuplets, slurs, texts and
 * pictures are shown, and for a few that touch lengths, playback or the time signature. A toggle
 * is run by switching the listed objects once more. A setting that gave every object one value is
 * run by trading values with the copies or with those kept in the record, which leaves the record
 * ready for the opposite step. Images and copies are matched by index alone, so both lists must
 * keep their recorded order. Changes to listed objects that show on the page go through
 * runEditFrame, which marks their area before and after.
 */
#include <algorithm>
#include <set>
#include <vector>

#include "editing/undo/KeptNoteValues.h"
#include "editing/undo/Undoer.h"
#include "layout/LayoutContext.h"
#include "layout/SignatureBuilder.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/core/GlobalSwitch.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMMoveableTuplet.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

// Which tuplet levels a switch reaches on an event: the first, or both.
enum class UndoerTogglesLevels { First, Both };

// Reaches tuplets by two paths: a bracket listed as an object of its own takes the change
// directly, while a note or rest is asked, as a TupletMember, for the tuplets it draws. The change
// may get a different type on each path, which is why the callers pass generic lambdas.
template <typename Switch>
void undoerTogglesSwitchTuplets(const Undoer::ImageList& images, bool (*filter)(int32_t), UndoerTogglesLevels levels,
    Switch&& change)
{
    for (const auto& image : images) {
        if (!image)
            continue;
        // This test has to come before the filter, which is meant for notes and rests. A bracket
        // is dealt with here and goes no further, whatever the cast gives.
        if (image->routineCode() == RoutineCode::LastTransposedGraphic) {
            if (auto* bracket = dynamic_cast<LMMoveableTuplet*>(image.get()))
                change(*bracket);
            continue;
        }
        if (!filter(image->routineCode()))
            continue;
        const TupletMember member(image.get());
        if (!member.isUsable())
            continue;
        // A note inside two tuplets carries both: the command switched both.
        for (int32_t level = 1; level <= (levels == UndoerTogglesLevels::Both ? 2 : 1); ++level) {
            // Several members of one tuplet may be listed, and a second toggle would cancel the
            // first, so a member counts only if it draws the tuplet at that level. With Both, a
            // note that draws two tuplets gives two calls; with First the loop ends after level 1.
            if (member.drawsTuplet(level) && member.tupletImage(level))
                change(*member.tupletImage(level));
        }
    }
}

// Needs both the routine code and the class to fit. Whatever fails either test is passed over, so
// a mixed selection can be handed in whole.
template <typename Switch>
void undoerTogglesSwitchNotes(const Undoer::ImageList& images, bool (*filter)(int32_t), Switch&& change)
{
    for (const auto& image : images) {
        if (!image || !filter(image->routineCode()))
            continue;
        if (auto* note = dynamic_cast<LMNote*>(image.get()))
            change(*note);
    }
}

// Same double test as for notes, with the text codes as a fixed filter. Null entries are skipped
// before their code is read.
template <typename Change>
void undoerTogglesEachText(const Undoer::ImageList& images, Change&& change)
{
    for (const auto& image : images) {
        if (!image || !isATextImage(image->routineCode()))
            continue;
        if (auto* text = dynamic_cast<LMText*>(image.get()))
            change(*text);
    }
}

// Tells which objects carry their dash as a number, handled by the two helpers below, as opposed
// to a note, whose tie has a plain dotted flag.
bool undoerTogglesSlurKind(int32_t code)
{
    return code == RoutineCode::Slur || code == RoutineCode::CurvedLine || code == LMSmartSlur::smartSlurCode;
}

// The slur codes can belong to two class families, so the slur piece is tried first and the
// graphic second. An object of neither family is left as it is.
void undoerTogglesSetDash(LMImage& image, int32_t dash)
{
    if (auto* slur = dynamic_cast<LMSlurPiece*>(&image))
        slur->setIsDottedLine(dash);
    else if (auto* graphic = dynamic_cast<LMGraphics*>(&image))
        graphic->setIsDottedLine(dash);
}

// Tries the classes in the same order as undoerTogglesSetDash, so a value read here goes back
// through the same class. The 0 for other objects is also what the tie settings write for a solid
// line.
int32_t undoerTogglesDash(const LMImage& image)
{
    if (const auto* slur = dynamic_cast<const LMSlurPiece*>(&image))
        return slur->dashLineType();
    if (const auto* graphic = dynamic_cast<const LMGraphics*>(&image))
        return graphic->dashLineType();
    return 0;
}

}  // namespace

// Wraps a change in its two area marks. The change runs before this returns, so callers may
// capture their lists by reference. The result is true even for an empty list; a proc that must
// report false there has to test for it first.
bool Undoer::runEditFrame(const ImageList& images, const std::function<void()>& change, bool redraw)
{
    // Marks where the objects stand now. This must precede the change: once an object has turned
    // or shrunk, its old area can no longer be read from it, and the old drawing could stay on the
    // page.
    setEraseRectInScore(images);
    change();
    if (redraw)
        redrawImages(images);
    return true;
}

// Called after the change, so the areas marked are the new ones. The set keeps each measure once:
// objects in measures 4, 4 and 5 ask for a redraw of 4 and 5.
void Undoer::redrawImages(const ImageList& images) const
{
    // The measures are gathered in the walk that marks the areas: a large
    // list's objects are each met once, most of them in a run of one measure.
    std::set<int32_t> measures;
    setEraseRectInScore(images, &measures);
    setRedrawMeasuresInScore(measures);
}

// Gives null both for an index past the end, as in a record without copies, and for an empty
// entry, so callers need a single test. The list keeps ownership of the copy.
LMImage* Undoer::copyAt(const ImageList& copies, std::size_t index)
{
    return index < copies.size() ? copies[index].get() : nullptr;
}

// ---- Display toggles -------------------------------------------------------------------------

bool Undoer::undoToggleProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    // Switches the ratio at both levels, so a note drawing two tuplets has two ratios turned.
    return runEditFrame(images, [&images] {
        undoerTogglesSwitchTuplets(images, isANoteOrRest, UndoerTogglesLevels::Both,
            [](auto& tuplet) { tuplet.toggleShowRatio(); });
    });
}

bool Undoer::undoToggleNoteProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    // Unlike the ratio switch above, this one stops at the first level: a second tuplet on the
    // same note keeps its setting.
    return runEditFrame(images, [&images] {
        undoerTogglesSwitchTuplets(images, isANoteOrRest, UndoerTogglesLevels::First,
            [](auto& tuplet) { tuplet.toggleShowNoteRatio(); });
    });
}

bool Undoer::flipTupletProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    // The record is fetched outside the frame and may be null. In that case the tuplets are
    // flipped and no forcing is traded.
    UndoRecord* record = undoObject();
    return runEditFrame(images, [&images, record] {
        // Flipped back, a tuplet takes the forcing it had on that side (none
        // for one that chose its side), and the record keeps the one it
        // leaves: flipping forces the side it turns to.
        std::vector<int32_t> left;
        // Read before the flip, since flipping forces a side and would hide the value being left.
        // The list runs parallel to keptForcings, which is not resized in between, so index i
        // below means the same tuplet.
        if (record != nullptr)
            for (const UndoRecord::KeptForcing& kept : record->keptForcings())
                left.push_back(kept.tuplet->forceDirection());
        undoerTogglesSwitchTuplets(
            images, isANoteOrRest, UndoerTogglesLevels::Both, [](auto& tuplet) { tuplet.flipTuplet(); });
        if (record != nullptr)
            for (std::size_t i = 0; i < left.size(); ++i) {
                UndoRecord::KeptForcing& kept = record->keptForcings()[i];
                // Has to follow flipTuplet, whose own forcing would otherwise replace the value
                // put back. With A in the record and B on the tuplet, this run leaves A on the
                // tuplet and B in the record, and the next run gives B back.
                kept.tuplet->setForceDirection(kept.force);
                kept.force = left[i];
            }
    });
}

bool Undoer::hideTupletProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    // Filters with isAnyNoteOrRest, where the other tuplet switches use isANoteOrRest. They are
    // separate tests, so check which events each lets through before merging these procs.
    return runEditFrame(images, [&images] {
        undoerTogglesSwitchTuplets(
            images, isAnyNoteOrRest, UndoerTogglesLevels::Both, [](auto& tuplet) { tuplet.toggleIsHidden(); });
    });
}

bool Undoer::hideBracketProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(images, [&images] {
        undoerTogglesSwitchTuplets(
            images, isANoteOrRest, UndoerTogglesLevels::Both, [](auto& tuplet) { tuplet.toggleHasBracket(); });
    });
}

bool Undoer::toggleFictaProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    // Only the notes in the list are switched. No copy is read, since switching again is the whole
    // step.
    return runEditFrame(
        images, [&images] { undoerTogglesSwitchNotes(images, isAnyNote, [](LMNote& note) { note.toggleFicta(); }); });
}

bool Undoer::toggleDurationBarProc(const ImageList& images, const ImageList& copies)
{
    // The four values of a duration bar travel together: the switch, the measure it ends in and
    // the two coordinates of its end. Trading only the switch would bring a bar back with an end
    // worked out for another state.
    return runEditFrame(images, [&images, &copies] {
        // A note with a copy trades its bar, switch and end, with it: switching
        // a bar on computed its end anew. A record without copies only switches.
        for (std::size_t i = 0; i < images.size(); ++i) {
            // Tests the pointer before reading the code and gives null for anything that is not a
            // note. The index still advances, so later notes keep their own copies.
            auto* live = images[i] && isAnyNote(images[i]->routineCode()) ? dynamic_cast<LMNote*>(images[i].get())
                                                                            : nullptr;
            if (live == nullptr)
                continue;
            auto* saved = i < copies.size() ? dynamic_cast<LMNote*>(copies[i].get()) : nullptr;
            // Covers a missing copy as well as one that is not a note. Only the switch is turned
            // then, and the end stays as the note has it.
            if (saved == nullptr) {
                live->setDrawsDuration(!live->drawsDuration());
                continue;
            }
            // The live values are set aside before any is overwritten. If the note draws a bar
            // ending at x 120 and its copy draws none, the note comes out without a bar while the
            // copy holds the bar and the 120 for the next run.
            const bool draws = live->drawsDuration();
            const int32_t measure = live->measureNum2();
            const float xEnd = live->xBarEnd();
            const float yEnd = live->yBarEnd();
            live->setDrawsDuration(saved->drawsDuration());
            live->setMeasureNum2(saved->measureNum2());
            live->setXBarEnd(saved->xBarEnd());
            live->setYBarEnd(saved->yBarEnd());
            saved->setDrawsDuration(draws);
            saved->setMeasureNum2(measure);
            saved->setXBarEnd(xEnd);
            saved->setYBarEnd(yEnd);
        }
    });
}

bool Undoer::hideLedgersProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(images,
        [&images] { undoerTogglesSwitchNotes(images, isAnyNote, [](LMNote& note) { note.toggleLedgers(); }); });
}

bool Undoer::hideStemsProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    // Notes and rests each have a stem switch of their own, reached through different classes, so
    // the shared note walker would miss the rests.
    return runEditFrame(images, [&images] {
        for (const auto& image : images) {
            if (!image || !isAnyNoteOrRest(image->routineCode()))
                continue;
            if (auto* note = dynamic_cast<LMNote*>(image.get()))
                note->toggleStems();
            else if (auto* rest = dynamic_cast<LMRest*>(image.get()))
                rest->toggleStems();
        }
    });
}

bool Undoer::hideAccBracketProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(images,
        [&images] { undoerTogglesSwitchNotes(images, isAnyNote, [](LMNote& note) { note.toggleAccBracket(); }); });
}

bool Undoer::hideNoteBracketProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(images,
        [&images] { undoerTogglesSwitchNotes(images, isAnyNote, [](LMNote& note) { note.toggleNoteBracket(); }); });
}

// ---- Toggles of lines, rests, slurs, texts and pictures ----------------------------------------

bool Undoer::undoNienteProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    // Reads the present state and sets its opposite, so a second run restores the first state.
    // Graphics that are not hairpins are passed over by their code.
    return runEditFrame(images, [&images] {
        for (const auto& image : images) {
            if (!image || image->routineCode() != RoutineCode::Hairpin)
                continue;
            if (auto* hairpin = dynamic_cast<LMGraphics*>(image.get()))
                hairpin->setHasNiente(!hairpin->hasNiente());
        }
    });
}

bool Undoer::undoHideRestsProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(images, [&images] {
        for (const auto& image : images) {
            if (!image || !isAnyRest(image->routineCode()))
                continue;
            if (auto* rest = dynamic_cast<LMRest*>(image.get()))
                rest->toggleRest();
        }
    });
}

bool Undoer::undoFlipSlurProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    // The last argument of runEditFrame is worked out before the change runs. With an empty list
    // it leaves out the redraw marks, yet the proc still returns true.
    return runEditFrame(
        images,
        [&images] {
            for (const auto& image : images) {
                if (!image)
                    continue;
                if (image->routineCode() == LMSmartSlur::smartSlurCode) {
                    if (auto* slur = dynamic_cast<LMSmartSlur*>(image.get()))
                        slur->flipSlurDirection();
                } else if (image->routineCode() == LMExtendedSlur::extendedSlurCode) {
                    // A segment has no direction turned on itself: the flip goes to the slur it
                    // belongs to. A segment without a main slur is skipped.
                    auto* segment = dynamic_cast<LMExtendedSlur*>(image.get());
                    if (segment != nullptr && segment->mainSlur() != nullptr)
                        segment->mainSlur()->flipSlurDirection();
                }
            }
        },
        !images.empty());
}

bool Undoer::undoClearSlurProc(const ImageList& images, const ImageList& copies)
{
    // Puts saved offsets back from the copies, which are only read. Unlike the trading procs it
    // leaves the copies unchanged, so they serve again after each redo, which needs no saved
    // values because it just resets.
    return runEditFrame(
        images,
        [&images, &copies] {
            for (std::size_t i = 0; i < images.size(); ++i) {
                LMImage* copy = copyAt(copies, i);
                // Without a copy there are no offsets to return to, so the object keeps what it
                // has.
                if (!images[i] || copy == nullptr)
                    continue;
                // A whole slur takes back its offsets in a single call.
                if (auto* slur = dynamic_cast<LMSmartSlur*>(images[i].get())) {
                    if (const auto* saved = dynamic_cast<const LMSmartSlur*>(copy))
                        slur->reinstateOffsetsFrom(*saved);
                } else if (auto* segment = dynamic_cast<LMExtendedSlur*>(images[i].get())) {
                    // A segment listed without its slur takes its own saved
                    // offsets, through what every slur segment has.
                    if (const auto* saved = dynamic_cast<const LMSlurPiece*>(copy)) {
                        segment->setOffsetData(saved->offsetData());
                        segment->setOffsetDataX4(saved->offsetDataX4());
                        segment->setOffsetDataY4(saved->offsetDataY4());
                        segment->setOffsetDataX5(saved->offsetDataX5());
                        segment->setOffsetDataY5(saved->offsetDataY5());
                    }
                }
            }
        },
        !images.empty());
}

bool Undoer::redoClearSlurProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(
        images,
        [&images] {
            // Resets without looking at the copies, which keep the offsets for the next undo. Both
            // codes share one path, because whole slurs and segments are handled here as slur
            // pieces.
            for (const auto& image : images) {
                if (!image)
                    continue;
                const int32_t code = image->routineCode();
                if (code != LMSmartSlur::smartSlurCode && code != LMExtendedSlur::extendedSlurCode)
                    continue;
                if (auto* slur = dynamic_cast<LMSlurPiece*>(image.get()))
                    slur->resetOffsets();
            }
        },
        !images.empty());
}

// ---- Fixed settings ----------------------------------------------------------------------------
// A fixed setting gives every object one value, so the value each had before is
// kept only by its saved copy: with a copy the two trade their values, and only an
// object recorded without one falls back to the setting's opposite value.

namespace {

// Trades the tie style of notes and the dash of slurs with the copies. The flag matters only where
// no fitting copy exists, so with copies the undo and redo procs do the same work, and each run
// reverses the one before.
void undoerTogglesTies(const Undoer::ImageList& images, const Undoer::ImageList& copies, bool dashed)
{
    for (std::size_t i = 0; i < images.size(); ++i) {
        LMImage* live = images[i].get();
        if (live == nullptr)
            continue;
        LMImage* copy = i < copies.size() ? copies[i].get() : nullptr;
        if (isAnyNote(live->routineCode())) {
            auto* note = dynamic_cast<LMNote*>(live);
            if (note == nullptr)
                continue;
            // A cast of a null pointer gives null, so a missing copy and one of another kind both
            // end in the fixed setting below.
            if (auto* saved = dynamic_cast<LMNote*>(copy)) {
                const bool was = note->dottedTie();
                note->setDottedTie(saved->dottedTie());
                saved->setDottedTie(was);
            } else {
                note->setDottedTie(dashed);
            }
        } else if (undoerTogglesSlurKind(live->routineCode())) {
            // The dash is traded as a number, not as on or off, so a style other than the plain
            // one survives. With 2 on the slur and 1 on the copy, the run leaves 1 on the slur and
            // 2 on the copy.
            if (copy != nullptr && undoerTogglesSlurKind(copy->routineCode())) {
                const int32_t was = undoerTogglesDash(*live);
                undoerTogglesSetDash(*live, undoerTogglesDash(*copy));
                undoerTogglesSetDash(*copy, was);
            } else {
                undoerTogglesSetDash(*live, dashed ? 1 : 0);
            }
        }
    }
}

// Trades the slash flag with the copy at the same index. The flag passed in is used only for a
// note without a copy, and is the state the note should end in.
void undoerTogglesSlashes(const Undoer::ImageList& images, const Undoer::ImageList& copies, bool slash)
{
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!images[i] || !isAnyNote(images[i]->routineCode()))
            continue;
        auto* note = dynamic_cast<LMNote*>(images[i].get());
        if (note == nullptr)
            continue;
        if (auto* saved = i < copies.size() ? dynamic_cast<LMNote*>(copies[i].get()) : nullptr) {
            const bool was = note->hasSlash();
            note->setHasSlash(saved->hasSlash());
            saved->setHasSlash(was);
        } else {
            note->setHasSlash(slash);
        }
    }
}

// The dots and the lengths are traded with the copies as they were: a length
// entered or read may differ in its last bits from the one worked out again.
void undoerTogglesDots(const Undoer::ImageList& images, const Undoer::ImageList& copies, bool add)
{
    // Notes and rests go through the same steps in separate branches, as each class has its own
    // setters. Without a fitting copy, a dot is added or removed and the length is left to addDot
    // or removeDot.
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!images[i] || !isAnyNoteOrRest(images[i]->routineCode()))
            continue;
        LMImage* copy = i < copies.size() ? copies[i].get() : nullptr;
        if (auto* note = dynamic_cast<LMNote*>(images[i].get())) {
            if (auto* saved = dynamic_cast<LMNote*>(copy)) {
                // Both values are read before either is written. A note with one dot and length
                // 1.5, whose copy has no dot and length 1.0, comes out undotted at 1.0 while the
                // copy holds the dot and 1.5.
                const int32_t was = note->dotted();
                const float length = note->noteDuration();
                note->setDotted(saved->dotted());
                // Written after the dots so that the saved length is the one that stands, bit for
                // bit.
                note->setQVDuration(saved->noteDuration());
                saved->setDotted(was);
                saved->setQVDuration(length);
            } else if (add) {
                note->addDot();
            } else {
                note->removeDot();
            }
        } else if (auto* rest = dynamic_cast<LMRest*>(images[i].get())) {
            // The copy must itself be a rest: one of another class counts as missing, and the dot
            // is then worked out by the rest.
            if (auto* saved = dynamic_cast<LMRest*>(copy)) {
                const int32_t was = rest->dotted();
                const float length = rest->noteDuration();
                rest->setDotted(saved->dotted());
                rest->setQVDuration(saved->noteDuration());
                saved->setDotted(was);
                saved->setQVDuration(length);
            } else if (add) {
                rest->addDot();
            } else {
                rest->removeDot();
            }
        }
    }
}

}  // namespace

bool Undoer::undoDottedTiesProc(const ImageList& images, const ImageList& copies)
{
    // False stands for solid, the opposite of what the command set, and reaches only objects
    // without a fitting copy.
    return runEditFrame(images, [&] { undoerTogglesTies(images, copies, false); }, !images.empty());
}

bool Undoer::redoDottedTiesProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] { undoerTogglesTies(images, copies, true); }, !images.empty());
}

bool Undoer::undoSolidTiesProc(const ImageList& images, const ImageList& copies)
{
    // Mirror of the dotted pair: here undo falls back to dashed, and redo to solid.
    return runEditFrame(images, [&] { undoerTogglesTies(images, copies, true); }, !images.empty());
}

bool Undoer::redoSolidTiesProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] { undoerTogglesTies(images, copies, false); }, !images.empty());
}

bool Undoer::addSlashProc(const ImageList& images, const ImageList& copies)
{
    // An empty list is answered with false here, before the frame, which would report true.
    if (images.empty())
        return false;
    // A note without a copy loses its slash, so this is the step that takes an added slash back.
    return runEditFrame(images, [&] { undoerTogglesSlashes(images, copies, false); });
}

bool Undoer::removeSlashProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty())
        return false;
    // The reverse of addSlashProc: without a copy the note gets its slash again.
    return runEditFrame(images, [&] { undoerTogglesSlashes(images, copies, true); });
}

bool Undoer::addDotProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty())
        return false;
    // False means remove: a note or rest without a copy loses one dot through removeDot.
    // removeDotProc below passes true and gives it back.
    return runEditFrame(images, [&] { undoerTogglesDots(images, copies, false); });
}

bool Undoer::removeDotProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty())
        return false;
    return runEditFrame(images, [&] { undoerTogglesDots(images, copies, true); });
}

bool Undoer::undoGlobalTextProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    // Texts and pictures are reached in two walks, since a picture is not a text and has its
    // switch through the GlobalSwitch interface. Both walks share one frame, so the areas are
    // marked once for the whole list.
    return runEditFrame(images, [&images] {
        undoerTogglesEachText(images, [](LMText& text) { text.toggleGlobal(); });
        // Imported pictures have a global switch of their own.
        for (const auto& image : images) {
            if (image && image->routineCode() == RoutineCode::ImportGraphic) {
                if (auto* picture = dynamic_cast<GlobalSwitch*>(image.get()))
                    picture->toggleGlobal();
            }
        }
    });
}

bool Undoer::undoFrameTextProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(images, [&images] { undoerTogglesEachText(images, [](LMText& text) { text.toggleHasBox(); }); });
}

bool Undoer::undoOvalTextProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(
        images, [&images] { undoerTogglesEachText(images, [](LMText& text) { text.toggleHasCircle(); }); });
}

bool Undoer::undoAnnotationTextProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(images, [&images] {
        // Asks for the opposite of the present state, so running it again converts the text back.
        undoerTogglesEachText(images, [](LMText& text) { text.convertToAnnotation(!text.isAnnotation()); });
    });
}

bool Undoer::toggleGraphicsProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(images, [&images] {
        for (const auto& image : images) {
            // The hidden switch is called on the image itself, so the code test is enough and no
            // cast is needed.
            if (image && image->routineCode() == RoutineCode::ImportGraphic)
                image->toggleIsHidden();
        }
    });
}

// A record that kept the members' values trades them; one filled with copies
// switches the harmonic again.
bool Undoer::tradeKeptHarmonics(const ImageList& images, const ImageList& copies)
{
    const KeptNoteValues& kept = KeptNoteValues::harmonic();
    UndoRecord* record = undoObject();
    // False means that nothing was touched and no area marked, so the caller goes on to its own
    // way of changing the notes. An empty list counts as such a case even when the record has
    // values.
    if (record == nullptr || images.empty() || !kept.keptBy(*record, copies.size()))
        return false;
    // The values and their notes come from the record; the image list serves only to mark the
    // areas.
    runEditFrame(images, [&kept, record] { kept.tradeAll(*record); });
    return true;
}

bool Undoer::undoArtHarmProc(const ImageList& images, const ImageList& copies)
{
    // The step is complete once the kept values have been traded. Going on would change the same
    // harmonics a second time.
    if (tradeKeptHarmonics(images, copies))
        return true;
    return runEditFrame(images, [&images] {
        undoerTogglesSwitchNotes(images, isAnyNote, [](LMNote& note) {
            // The harmonic belongs to the chord, so it is reached through the note. A note whose
            // chord is missing or of another class is left alone.
            if (auto* chord = dynamic_cast<LMChord*>(note.chord()))
                chord->removeArtificialHarmonic();
        });
    });
}

bool Undoer::redoArtHarmProc(const ImageList& images, const ImageList& copies)
{
    if (tradeKeptHarmonics(images, copies))
        return true;
    return runEditFrame(images, [&images] {
        undoerTogglesSwitchNotes(images, isAnyNote, [](LMNote& note) {
            if (auto* chord = dynamic_cast<LMChord*>(note.chord()))
                chord->setArtificialHarmonic();
        });
    });
}

namespace {

// A record that kept the forced flags as values (`kept`) trades those; one
// that kept copies trades with them.
void undoerTogglesForce(Score* score, UndoRecord* kept, const Undoer::ImageList& images,
    const Undoer::ImageList& copies, bool force)
{
    // The forced flag comes from the first source at hand: values in the record, then the copy,
    // then the fixed setting. The index is that of the image list, so objects skipped here do not
    // shift the pairing.
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!images[i] || !isAnyNote(images[i]->routineCode()))
            continue;
        auto* note = dynamic_cast<LMNote*>(images[i].get());
        if (note == nullptr)
            continue;
        if (kept != nullptr) {
            KeptNoteValues::accidentalForce().trade(*kept, i, *note);
        } else if (auto* saved = i < copies.size() ? dynamic_cast<LMNote*>(copies[i].get()) : nullptr) {
            const bool was = note->accForce();
            note->setAccForce(saved->accForce());
            saved->setAccForce(was);
        } else {
            note->setAccForce(force);
        }
        // The shown accidental follows from the key of the note's own staff.
        MeasureInfo* info = score != nullptr ? score->measureInfo(note->measureNum()) : nullptr;
        // Without the measure's data or a staff there is no key to work from. The flag has been
        // set by then, and the accidental shown stays as it was.
        if (info == nullptr || note->staffAssoc() == nullptr)
            continue;
        // Runs after the flag is set, in all three cases, so that the accidental is worked out
        // from the new state. The key is looked up by the number of the note's own staff.
        note->calcAccidental(info->keySigOn(note->staffAssoc()->gStaffNum()), note->measureCheck());
    }
}

}  // namespace

bool Undoer::undoForceAccProc(const ImageList& images, const ImageList& copies)
{
    UndoRecord* record = undoObject();
    // The pointer doubles as the choice of source: it stays null unless keptBy finds that this
    // record holds the flags as values, and then the copies or the fixed setting are used.
    UndoRecord* kept =
        record != nullptr && KeptNoteValues::accidentalForce().keptBy(*record, copies.size()) ? record : nullptr;
    return runEditFrame(images, [&] { undoerTogglesForce(m_score, kept, images, copies, false); });
}

bool Undoer::undoUnForceAccProc(const ImageList& images, const ImageList& copies)
{
    UndoRecord* record = undoObject();
    UndoRecord* kept =
        record != nullptr && KeptNoteValues::accidentalForce().keptBy(*record, copies.size()) ? record : nullptr;
    return runEditFrame(images, [&] { undoerTogglesForce(m_score, kept, images, copies, true); });
}

// ---- Recomputed states ---------------------------------------------------------------------------

bool Undoer::undoTransposePlaybackProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return false;
    // Only what is played changes: nothing to redraw.
    const int32_t interval = record->transInterval();
    // Turning the sign makes the next run the opposite one. With 3 in the record, the notes get -3
    // and the record keeps -3; the next run adds 3 and keeps 3.
    record->setTransInterval(-interval);
    if (images.empty())
        return false;
    // Uses the interval read before the sign was turned. Reading it from the record at this point
    // would transpose the wrong way.
    undoerTogglesSwitchNotes(images, isAnyNote, [interval](LMNote& note) { note.addTransInterval(-interval); });
    return true;
}

// The controller's show and hide commands are the signature builder's with a
// refresh of the page cache and the cursor, which the drawing pass and the
// cursor's owner do here.
bool Undoer::undoShowTimeProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    const UndoRecord* record = undoObject();
    if (record == nullptr || m_score == nullptr)
        return true;
    const MeasureInfo* info = m_score->measureInfo(record->measureNum());
    // Works from the measure number in the record, not from the image list. A measure that shows
    // no time signature is left alone, so there is nothing to remove twice.
    if (info != nullptr && info->displayTimeSig())
        SignatureBuilder(LayoutContext::of(*m_score)).removeTimeSigOn(record->measureNum());
    return true;
}

bool Undoer::undoHideTimeProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    const UndoRecord* record = undoObject();
    if (record == nullptr || m_score == nullptr)
        return true;
    // Only the measure's existence is tested before the signature is built again. As in the proc
    // above, a missing record, score or measure changes nothing and still returns true.
    if (m_score->measureInfo(record->measureNum()) != nullptr)
        SignatureBuilder(LayoutContext::of(*m_score)).buildTimeSigOn(record->measureNum());
    return true;
}

}  // namespace tessarel
