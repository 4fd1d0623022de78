/*
 * Decides whether a menu item has something to act on in the selection, and what to tell the user
 * when it has not. selectionNeedOf turns the item's tag into a need, selectionMeets puts that need
 * to the score, and selectionNeedText gives the sentence for a need that is not met.
 * selectionMeets hands the selected objects to selectionNeedsFits, which goes by routine code and
 * casts or wraps an object only where the code alone cannot answer.
 */
#include "interaction/menus/SelectionNeeds.h"

#include <algorithm>
#include <memory>

#include "document/score/ScoreView.h"
#include "model/beams/TupletMember.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

// Steps above the bottom line: the staff runs from 0 to 8, and a head two
// steps beyond either end stands on a ledger line.
constexpr int32_t selectionNeedsLowestOnStaff = -1;
constexpr int32_t selectionNeedsHighestOnStaff = 9;
constexpr int32_t selectionNeedsNatural = 3;
constexpr int32_t selectionNeedsFreeBracket = 152;

// Null for anything that is not a note, and for a note whose chord() does not give an LMChord, so
// callers have one result to test.
const LMChord* selectionNeedsChordOf(const LMImage& image)
{
    const auto* note = isAnyNote(image.routineCode()) ? dynamic_cast<const LMNote*>(&image) : nullptr;
    return note != nullptr ? dynamic_cast<const LMChord*>(note->chord()) : nullptr;
}

bool selectionNeedsTupletDrawn(const LMImage& image)
{
    if (image.routineCode() == selectionNeedsFreeBracket)
        return true;
    const TupletMember member(&image);
    if (!member.isUsable())
        return false;
    // Drawing and image have to match on one level: a member that draws only level 1 but has an
    // image only on level 2 does not count.
    return (member.drawsTuplet(1) && member.tupletImage(1)) || (member.drawsTuplet(2) && member.tupletImage(2));
}

bool selectionNeedsFits(SelectionNeed need, const LMImage& image)
{
    const int32_t code = image.routineCode();
    const auto* note = isAnyNote(code) ? dynamic_cast<const LMNote*>(&image) : nullptr;
    switch (need) {
    case SelectionNeed::none: return true;
    case SelectionNeed::never: return false;
    case SelectionNeed::notes: return isAnyNoteOrRest(code);
    case SelectionNeed::dotted:
        // A note is settled here even with no dots; only an object that is not a note goes on to
        // the rest test.
        if (note != nullptr)
            return note->dotted() > 0;
        if (const auto* rest = isAnyRest(code) ? dynamic_cast<const LMRest*>(&image) : nullptr)
            return rest->dotted() > 0;
        return false;
    case SelectionNeed::ledgerNotes:
        // Both bounds are strict: a head at step 9, just above the staff, fails and one at 10
        // passes; below, -1 fails and -2 passes.
        return note != nullptr
            && (image.steps() < selectionNeedsLowestOnStaff || image.steps() > selectionNeedsHighestOnStaff);
    case SelectionNeed::harmonicChord: {
        const LMChord* chord = selectionNeedsChordOf(image);
        return chord != nullptr && chord->canSetArtificialHarmonic();
    }
    case SelectionNeed::harmonic: {
        const LMChord* chord = selectionNeedsChordOf(image);
        return chord != nullptr && chord->hasArtificialHarmonic();
    }
    case SelectionNeed::tuplet: return selectionNeedsTupletDrawn(image);
    case SelectionNeed::tupletMember: {
        // Straightening and removal reach the bracket through any member, not
        // only the one that draws it.
        if (code == selectionNeedsFreeBracket)
            return true;
        const TupletMember member(&image);
        return member.isUsable() && (member.tupletImage(1) || member.tupletImage(2));
    }
    case SelectionNeed::unformedTuplet:
        // Takes a note or rest whose tuplet() is other than 1, unless that same object already
        // draws a bracket.
        return isANoteOrRest(code) && TupletMember(&image).tuplet() != 1 && !selectionNeedsTupletDrawn(image);
    case SelectionNeed::beamed: return isAnyNoteOrRest(code) && TupletMember(&image).isBeamed();
    // A measure rest sign counts as a rest here whatever isAnyRest says of its code.
    case SelectionNeed::rests: return isAnyRest(code) || code == RoutineCode::MeasureRestSign;
    case SelectionNeed::graceNotes: return isAnyGraceNote(code);
    case SelectionNeed::graphics: return isADrawOrImportGraphic(code);
    case SelectionNeed::hairpin: return code == RoutineCode::Hairpin;
    case SelectionNeed::sharpsOrFlats:
        // An accidental of 0 fails as well as the natural, 3; a value of 1 passes.
        return note != nullptr && note->accidental() != 0 && note->accidental() != selectionNeedsNatural;
    case SelectionNeed::shownAccidental: return note != nullptr && note->accOn();
    case SelectionNeed::forcedAccidental: return note != nullptr && note->accForce();
    }
    // Each need returns above, so this serves only a value outside the enum. With no default in
    // the switch, a compiler can warn when a new need lacks its case.
    return false;
}

}  // namespace

SelectionNeed selectionNeedOf(int32_t tag)
{
    // The tags are those of the command table and have to change along with it. Of the
    // editAddAccidental: tags only 6012, the one that sends 0, asks for sharps or flats; the
    // others ask nothing of the selection.
    switch (tag) {
    case 4012: case 4016: case 4017: case 5020: return SelectionNeed::rests;
    case 5002: return SelectionNeed::ledgerNotes;
    case 5013: case 5016: return SelectionNeed::graceNotes;
    case 5026: return SelectionNeed::harmonicChord;
    case 5027: return SelectionNeed::harmonic;
    case 6004: return SelectionNeed::forcedAccidental;
    case 6005: case 6012: return SelectionNeed::sharpsOrFlats;
    case 6015: return SelectionNeed::shownAccidental;
    case 7000: case 7001: case 7002: case 7004: case 7009: return SelectionNeed::tuplet;
    case 7006: return SelectionNeed::tupletMember;
    case 7005: return SelectionNeed::unformedTuplet;
    // Nested tuplets form through the tuplet controls and Reset Nested Tuplet.
    case 7010: return SelectionNeed::never;
    case 8000: case 8004: case 40001: case 40002: case 40003: return SelectionNeed::beamed;
    case 10003: case 10004: case 10100: case 10101: case 10102: case 10103: case 10104: return SelectionNeed::notes;
    case 10006: case 10007: return SelectionNeed::hairpin;
    default: break;
    }
    return SelectionNeed::none;
}

bool selectionMeets(SelectionNeed need, const ScoreView& score)
{
    // Answered before the list is read, so an item that asks nothing passes even with an empty
    // selection.
    if (need == SelectionNeed::none)
        return true;
    // One fitting object is enough: a rest beside a beamed note does not spoil the beamed need. An
    // empty selection gives false, and null entries are passed over before they are dereferenced.
    return std::ranges::any_of(
        score.editList(), [need](const auto& image) { return image && selectionNeedsFits(need, *image); });
}

// The views point at string literals, so they can be kept.
std::string_view selectionNeedText(SelectionNeed need)
{
    switch (need) {
    case SelectionNeed::none: return {};
    case SelectionNeed::notes: return "Select notes, or mark a range with the Range tool.";
    case SelectionNeed::dotted: return "Select dotted notes or rests.";
    case SelectionNeed::ledgerNotes: return "Select notes above or below the staff.";
    case SelectionNeed::harmonicChord: return "Select a chord of two notes a third, fourth or fifth apart.";
    case SelectionNeed::harmonic: return "Select an artificial harmonic.";
    case SelectionNeed::tuplet:
    case SelectionNeed::tupletMember: return "Select the notes of a tuplet.";
    case SelectionNeed::unformedTuplet: return "Select notes entered as tuplets that have no bracket yet.";
    case SelectionNeed::beamed: return "Select beamed notes.";
    case SelectionNeed::rests: return "Select rests.";
    case SelectionNeed::graceNotes: return "Select grace notes.";
    case SelectionNeed::graphics: return "Select lines, shapes or pictures.";
    case SelectionNeed::hairpin: return "Select a crescendo or decrescendo.";
    case SelectionNeed::sharpsOrFlats: return "Select notes with sharps or flats.";
    case SelectionNeed::shownAccidental: return "Select notes that show an accidental.";
    case SelectionNeed::forcedAccidental: return "Select notes whose accidental is forced.";
    case SelectionNeed::never: return "Nested tuplets are made with the tuplet buttons and Reset Nested Tuplet.";
    }
    return {};
}

}  // namespace tessarel
