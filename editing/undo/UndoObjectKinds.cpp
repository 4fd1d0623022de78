#include "editing/undo/UndoObjectKinds.h"

#include <algorithm>
#include <array>

#include "model/beams/LMTuplet.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSlur5.h"
#include "model/lines/LMSmartSlur.h"
#include "model/lumora/LMLumoraBeam.h"
#include "model/lumora/LMLumoraMultiBeam.h"
#include "model/lumora/LMLumoraStaff.h"
#include "model/lumora/LMLumoraSubBeam.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMLute.h"
#include "model/notes/LMNote.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

// Every object of a note's code is a note: a select-all's notes are not asked
// for their class, which each row's test had asked again.
LMNote* undoKindsNoteOf(LMImage& image)
{
    return isAnyNote(image.routineCode()) ? static_cast<LMNote*>(&image) : dynamic_cast<LMNote*>(&image);
}

bool undoKindsIsNoteWithAccidental(const LMImage& image)
{
    return isAnyNote(image.routineCode())
        || (isALumoraNote(image.routineCode()) && dynamic_cast<const LMNote*>(&image) != nullptr);
}

// Notes and rests, most of what a select-all holds, are never lines, slurs or
// graphics: their code answers before any class test is made.
bool undoKindsIsNoteOrRest(const LMImage& image)
{
    return isAnyNoteOrRest(image.routineCode());
}

void undoKindsCopyAccidental(const LMImage& source, LMImage& target)
{
    const auto& from = static_cast<const LMNote&>(source);
    auto* to = undoKindsNoteOf(target);
    if (to == nullptr)
        return;
    // The code first: setting code 0 hides the sign, and a natural is code 0
    // shown, which the shown flag after it gives back.
    to->setAccidental(from.accidental());
    to->setAccOn(from.accOn());
    to->setKeyNote(from.keyNote());
    to->setAccForce(from.accForce());
    to->setAccPos(from.accPos());
    // A pitch move turns a lone note's stem and with it the side its tie takes;
    // a chord's members take theirs from the chord's kept state.
    if (!isAChord(source.routineCode()) && from.chord() == nullptr)
        to->setTieDirection(from.tieDirection());
}

// The extended-note panel records its parameter changes as moves: the data
// travel with the position, each side keeping an object of its own.
bool undoKindsIsNote(const LMImage& image)
{
    return isAnyNote(image.routineCode()) || dynamic_cast<const LMNote*>(&image) != nullptr;
}

void undoKindsCopyExtendedData(const LMImage& source, LMImage& target)
{
    const auto& from = static_cast<const LMNote&>(source);
    auto* to = undoKindsNoteOf(target);
    if (to == nullptr)
        return;
    to->setIsExtendedNote(from.isExtendedNote());
    to->setExtendedData(from.getExtendedData() ? from.getExtendedData()->copy() : nullptr);
}

bool undoKindsIsGraphic(const LMImage& image)
{
    return !undoKindsIsNoteOrRest(image) && dynamic_cast<const LMGraphics*>(&image) != nullptr;
}

// The second point of a line in staff steps and beats, and a hairpin's opening:
// the hairpin commands record their changes as moves.
void undoKindsCopyGraphicPoints(const LMImage& source, LMImage& target)
{
    const auto& from = static_cast<const LMGraphics&>(source);
    auto* to = dynamic_cast<LMGraphics*>(&target);
    if (to == nullptr)
        return;
    to->setSteps2(from.steps2());
    to->setMeasureNum2(from.measureNum2());
    to->setBeatPos2(from.beatPos2());
    to->setCrescMidY(from.crescMidY());
}

bool undoKindsIsChord(const LMImage& image)
{
    return isAChord(image.routineCode()) && dynamic_cast<const LMChord*>(&image) != nullptr;
}

void undoKindsCopyChordCoords(const LMImage& source, LMImage& target)
{
    if (auto* chord = dynamic_cast<LMChord*>(&target))
        chord->setCoordsFromCopy(static_cast<const LMChord&>(source));
}

bool undoKindsIsTuplet(const LMImage& image)
{
    return isATuplet(image.routineCode()) && dynamic_cast<const LMTuplet*>(&image) != nullptr;
}

void undoKindsCopyTupletOffsets(const LMImage& source, LMImage& target)
{
    if (auto* tuplet = dynamic_cast<LMTuplet*>(&target))
        tuplet->setOffsetsFrom(static_cast<const LMTuplet&>(source));
}

// A slur extended by notes gets its earlier note list back: notes that leave it
// lose their link here, notes that come back regain it once the live slur is
// restored (copies never link notes).
void undoKindsCopySlurNotes(const LMImage& source, LMImage& target)
{
    auto* slur = dynamic_cast<LMSmartSlur*>(&target);
    if (slur == nullptr)
        return;
    const LMSmartSlur::NoteList& kept = static_cast<const LMSmartSlur&>(source).noteList();
    for (LMNote* note : slur->noteList()) {
        if (note != nullptr && note->slurObject().get() == slur
            && std::find(kept.begin(), kept.end(), note) == kept.end())
            note->clearSlur();
    }
    slur->setNoteList(kept);
}

void undoKindsLinkSlurNotes(LMImage& live)
{
    auto* slur = dynamic_cast<LMSmartSlur*>(&live);
    if (slur == nullptr)
        return;
    for (LMNote* note : slur->noteList()) {
        if (note != nullptr && note->slurObject() == nullptr)
            note->setSlur(std::static_pointer_cast<LMSmartSlur>(slur->shared_from_this()));
    }
    // Its shape follows its notes and the user's offsets, as the slur command
    // left it: restored points snapped to staff steps would not.
    if (!slur->noteList().empty()) {
        slur->buildNextSlurs();
        slur->calcCoords();
        slur->setOtherData();
        slur->calcOffsets();
    }
}

bool undoKindsIsSlur(const LMImage& image)
{
    return !undoKindsIsNoteOrRest(image) && dynamic_cast<const LMSlur*>(&image) != nullptr;
}

void undoKindsCopySlurPoints(const LMImage& source, LMImage& target)
{
    if (auto* slur = dynamic_cast<LMSlur*>(&target))
        slur->copyPointDataFrom(static_cast<const LMSlur&>(source));
}

bool undoKindsIsSmartSlur(const LMImage& image)
{
    return !undoKindsIsNoteOrRest(image) && dynamic_cast<const LMSmartSlur*>(&image) != nullptr;
}

// A note-bound slur keeps its user's offsets apart from the points it computes:
// the live slur takes both back, down its chain of segments.
void undoKindsRestoreSmartSlur(const LMImage& source, LMImage& target)
{
    if (auto* slur = dynamic_cast<LMSmartSlur*>(&target))
        slur->reinstateOffsetsAndCoordsFrom(static_cast<const LMSmartSlur&>(source));
}

bool undoKindsIsSlur5(const LMImage& image)
{
    return !undoKindsIsNoteOrRest(image) && dynamic_cast<const LMSlur5*>(&image) != nullptr;
}

void undoKindsCopySlur5Points(const LMImage& source, LMImage& target)
{
    if (auto* slur = dynamic_cast<LMSlur5*>(&target))
        slur->copyExtraPointsFrom(static_cast<const LMSlur5&>(source));
}

bool undoKindsIsPointListGraphic(const LMImage& image)
{
    return !undoKindsIsNoteOrRest(image)
        && (dynamic_cast<const LMFreeGraphic*>(&image) != nullptr || dynamic_cast<const LMExtendedPedal*>(&image) != nullptr);
}

// Free graphics and pedal lines: the second point's anchor and every list
// point with both its sides, as copies of the records.
void undoKindsCopyPointList(const LMImage& source, LMImage& target)
{
    const auto& from = static_cast<const LMGraphics&>(source);
    auto* to = dynamic_cast<LMGraphics*>(&target);
    if (to == nullptr)
        return;
    to->setMeasureNum2(from.measureNum2());
    to->setBeatPos2(from.beatPos2());
    to->setSteps2(from.steps2());
    if (auto* free = dynamic_cast<LMFreeGraphic*>(to); free != nullptr && dynamic_cast<const LMFreeGraphic*>(&from))
        free->copyPointList(static_cast<const LMFreeGraphic&>(from).pointList());
    else if (auto* pedal = dynamic_cast<LMExtendedPedal*>(to); pedal != nullptr && dynamic_cast<const LMExtendedPedal*>(&from))
        pedal->copyPointList(static_cast<const LMExtendedPedal&>(from).pointList());
    to->setNumCP(from.numCP());
}

bool undoKindsIsPedalLine(const LMImage& image)
{
    return !undoKindsIsNoteOrRest(image) && dynamic_cast<const LMExtendedPedal*>(&image) != nullptr;
}

// A pedal line's end stands on the staff of its own system.
void undoKindsCopyPedalStaves(const LMImage& source, LMImage& target)
{
    target.setStaffAssoc(source.staffAssoc());
    if (auto* pedal = dynamic_cast<LMExtendedPedal*>(&target))
        pedal->setStaffAssoc2(static_cast<const LMExtendedPedal&>(source).staffAssoc2());
}

void undoKindsCopyPoints(const LMImage& source, LMImage& target);

bool undoKindsIsText(const LMImage& image)
{
    return !undoKindsIsNoteOrRest(image) && dynamic_cast<const LMText*>(&image) != nullptr;
}

// A text's points mirror the frame it shows in: the frame goes with them, or the
// text would be drawn, and saved, where the undone move left it.
void undoKindsCopyTextFrame(const LMImage& source, LMImage& target)
{
    undoKindsCopyPoints(source, target);
    if (auto* text = dynamic_cast<LMText*>(&target)) {
        text->setFrame(static_cast<const LMText&>(source).bounds());
        text->setImageBounds(source.imageBounds());
    }
}

// Placing an object on its beat sets its x; a text's x stays its frame's.
void undoKindsMirrorTextFrame(LMImage& live)
{
    if (auto* text = dynamic_cast<LMText*>(&live))
        text->setCoords();
}

// Split lines with their two staves add their row when their kind exists.
bool undoKindsIsLuteLetter(const LMImage& image)
{
    return image.routineCode() == LMLute::luteCode && dynamic_cast<const LMLute*>(&image) != nullptr;
}

// A lute letter's fret letter belongs to the course line it stands on.
void undoKindsCopyLuteLetter(const LMImage& source, LMImage& target)
{
    auto* letter = dynamic_cast<LMLute*>(&target);
    if (letter == nullptr)
        return;
    const int32_t type = letter->luteType();
    const int32_t pitch = letter->lutePitch();
    const float duration = letter->noteDuration();
    letter->setChar(static_cast<const LMLute&>(source).luteChar());
    letter->setTypeAndPitchValues(type, pitch);
    letter->setQVDuration(duration);
}

// The two-point Lumora objects keep their second end in steps and beats, as
// lines do; re-placing after a restore reads them.
template <class T>
bool undoKindsCopyLumoraSecondAs(const LMImage& source, LMImage& target)
{
    const auto* from = dynamic_cast<const T*>(&source);
    auto* to = dynamic_cast<T*>(&target);
    if (from == nullptr || to == nullptr)
        return false;
    to->setSteps2(from->steps2());
    to->setMeasureNum2(from->measureNum2());
    to->setBeatPos2(from->beatPos2());
    return true;
}

bool undoKindsIsLumoraTwoPoint(const LMImage& image)
{
    // Three failed class tests on a note cost a select-all's undo of a move a
    // third of its time: the note's code answers first, as for the other rows.
    return !undoKindsIsNoteOrRest(image) && (dynamic_cast<const LMLumoraBeam*>(&image) != nullptr ||
           dynamic_cast<const LMLumoraMultiBeam*>(&image) != nullptr ||
           dynamic_cast<const LMLumoraStaff*>(&image) != nullptr);
}

// A multi-beam's sub-beams stand at distances from its first point; a drag of
// one of their ends changes those distances, so they go back with the rest.
void undoKindsCopyLumoraSecondPoint(const LMImage& source, LMImage& target)
{
    if (undoKindsCopyLumoraSecondAs<LMLumoraBeam>(source, target) ||
        undoKindsCopyLumoraSecondAs<LMLumoraStaff>(source, target) ||
        !undoKindsCopyLumoraSecondAs<LMLumoraMultiBeam>(source, target))
        return;
    const auto& from = static_cast<const LMLumoraMultiBeam&>(source).subBeams();
    const auto& to = static_cast<LMLumoraMultiBeam&>(target).subBeams();
    for (std::size_t k = 0; k < from.size() && k < to.size(); ++k) {
        to[k]->setDeltaPos1(from[k]->deltaPos1());
        to[k]->setDeltaPos2(from[k]->deltaPos2());
    }
}

void undoKindsPlaceLumoraSubBeams(LMImage& live)
{
    // The beam itself was placed from its anchors already.
    if (auto* beam = dynamic_cast<LMLumoraMultiBeam*>(&live))
        for (const auto& sub : beam->subBeams())
            sub->recalcPos(beam->x1(), beam->y1());
}

constexpr auto undoObjectKindRows = std::to_array<UndoObjectKinds::Row>({
    {undoKindsIsNoteWithAccidental, nullptr, nullptr, undoKindsCopyAccidental, nullptr},
    {undoKindsIsNote, nullptr, nullptr, undoKindsCopyExtendedData, nullptr},
    {undoKindsIsGraphic, nullptr, nullptr, undoKindsCopyGraphicPoints, nullptr},
    {undoKindsIsChord, nullptr, nullptr, undoKindsCopyChordCoords, nullptr},
    {undoKindsIsTuplet, nullptr, nullptr, undoKindsCopyTupletOffsets, nullptr},
    {undoKindsIsSmartSlur, undoKindsRestoreSmartSlur, nullptr, undoKindsCopySlurNotes, undoKindsLinkSlurNotes},
    {undoKindsIsSlur, nullptr, nullptr, undoKindsCopySlurPoints, nullptr},
    {undoKindsIsSlur5, nullptr, nullptr, undoKindsCopySlur5Points, nullptr},
    {undoKindsIsPointListGraphic, nullptr, nullptr, undoKindsCopyPointList, nullptr},
    {undoKindsIsPedalLine, nullptr, undoKindsCopyPedalStaves, nullptr, nullptr},
    {undoKindsIsText, undoKindsCopyTextFrame, nullptr, nullptr, undoKindsMirrorTextFrame},
    {undoKindsIsLuteLetter, nullptr, nullptr, undoKindsCopyLuteLetter, nullptr},
    {undoKindsIsLumoraTwoPoint, nullptr, nullptr, undoKindsCopyLumoraSecondPoint, undoKindsPlaceLumoraSubBeams},
});

void undoKindsCopyPoints(const LMImage& source, LMImage& target)
{
    target.setx1(source.x1());
    target.sety1(source.y1());
    if (source.numCP() >= 2) {
        target.setx2(source.x2());
        target.sety2(source.y2());
    }
    // Point 3 belongs to the kinds that have one; they bring their own row.
}

}  // namespace

std::span<const UndoObjectKinds::Row> UndoObjectKinds::rows()
{
    return undoObjectKindRows;
}

void UndoObjectKinds::copyStaffAssociation(const LMImage& source, LMImage& target)
{
    for (const Row& row : undoObjectKindRows) {
        if (row.copyStaffAssoc != nullptr && row.applies(source)) {
            row.copyStaffAssoc(source, target);
            return;
        }
    }
    target.setStaffAssoc(source.staffAssoc());
}

bool UndoObjectKinds::placedByAnchors(const LMImage& image)
{
    return !undoKindsIsText(image);
}

void UndoObjectKinds::afterRestore(LMImage& live)
{
    for (const Row& row : undoObjectKindRows) {
        if (row.afterRestore != nullptr && row.applies(live))
            row.afterRestore(live);
    }
}

void UndoObjectKinds::copyPositionData(const LMImage& source, LMImage& target, bool withChord)
{
    const Row* pointRow = nullptr;
    for (const Row& row : undoObjectKindRows) {
        if (row.copyPoints != nullptr && row.applies(source)) {
            pointRow = &row;
            break;
        }
    }
    if (pointRow != nullptr)
        pointRow->copyPoints(source, target);
    else
        undoKindsCopyPoints(source, target);

    target.setVoiceNum(source.voiceNum());
    target.setMeasureNum(source.measureNum());
    target.setXOffset(source.xOffset());
    if (withChord) {
        if (const LMNote* note = undoKindsNoteOf(target); note != nullptr && note->chord() != nullptr)
            note->chord()->setXOffset(source.xOffset());
    }
    target.setBeatPos(source.beatPos());
    copyStaffAssociation(source, target);
    target.setSteps(source.steps());
    // A press of the drag tool keeps the place the drag starts from in the
    // object, and files hold it: an undone drag, or a click that moved
    // nothing, gives back the value from before.
    target.setPasteOffset(source.pasteOffset());
    for (const Row& row : undoObjectKindRows) {
        if (row.copyExtra != nullptr && row.applies(source))
            row.copyExtra(source, target);
    }
}

}  // namespace tessarel
