#include "editing/UndoObjectKinds.h"

#include <algorithm>
#include <array>

#include "model/beams/LMTuplet.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSmartSlur.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

bool undoKindsIsNoteWithAccidental(const LMImage& image)
{
    return dynamic_cast<const LMNote*>(&image) != nullptr
        && (isAnyNote(image.routineCode()) || isALumoraNote(image.routineCode()));
}

void undoKindsCopyAccidental(const LMImage& source, LMImage& target)
{
    const auto& from = static_cast<const LMNote&>(source);
    auto* to = dynamic_cast<LMNote*>(&target);
    if (to == nullptr)
        return;
    to->setAccOn(from.accOn());
    to->setAccidental(from.accidental());
    to->setKeyNote(from.keyNote());
    to->setAccForce(from.accForce());
    to->setAccPos(from.accPos());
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
    return dynamic_cast<const LMSlur*>(&image) != nullptr;
}

void undoKindsCopySlurPoints(const LMImage& source, LMImage& target)
{
    if (auto* slur = dynamic_cast<LMSlur*>(&target))
        slur->copyPointDataFrom(static_cast<const LMSlur&>(source));
}

bool undoKindsIsSmartSlur(const LMImage& image)
{
    return dynamic_cast<const LMSmartSlur*>(&image) != nullptr;
}

// A note-bound slur keeps its user's offsets apart from the points it computes:
// the live slur takes both back, down its chain of segments.
void undoKindsRestoreSmartSlur(const LMImage& source, LMImage& target)
{
    if (auto* slur = dynamic_cast<LMSmartSlur*>(&target))
        slur->reinstateOffsetsAndCoordsFrom(static_cast<const LMSmartSlur&>(source));
}

// Graphics (second point, hairpin middle), slurs (points 3 to 5, the five-point
// slur's extra points) and freehand shapes and pedal lines (points from 3 on) add
// their rows when their kinds exist, as do split lines with their two staves and
// texts with their text box.
constexpr std::array<UndoObjectKinds::Row, 5> undoObjectKindRows {{
    {undoKindsIsNoteWithAccidental, nullptr, nullptr, undoKindsCopyAccidental, nullptr},
    {undoKindsIsChord, nullptr, nullptr, undoKindsCopyChordCoords, nullptr},
    {undoKindsIsTuplet, nullptr, nullptr, undoKindsCopyTupletOffsets, nullptr},
    {undoKindsIsSmartSlur, undoKindsRestoreSmartSlur, nullptr, undoKindsCopySlurNotes, undoKindsLinkSlurNotes},
    {undoKindsIsSlur, nullptr, nullptr, undoKindsCopySlurPoints, nullptr},
}};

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
        if (const auto* note = dynamic_cast<const LMNote*>(&target); note != nullptr && note->chord() != nullptr)
            note->chord()->setXOffset(source.xOffset());
    }
    target.setBeatPos(source.beatPos());
    copyStaffAssociation(source, target);
    target.setSteps(source.steps());
    for (const Row& row : undoObjectKindRows) {
        if (row.copyExtra != nullptr && row.applies(source))
            row.copyExtra(source, target);
    }
}

}  // namespace tessarel
