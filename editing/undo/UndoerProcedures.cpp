#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <cstdlib>

#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/MeasureRun.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "document/ProgramServices.h"
#include "document/score/ImageTransfer.h"
#include "editing/undo/UndoCursor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/MSpine.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

struct UndoerProcedureRow {
    int32_t kind;
    Undoer::Procedure procedure;
};

// The kinds whose procedures exist; every other kind runs nothing and is stepped
// over. A family of changes joins undo with its procedures and rows here; the
// kind a record takes after the procedure comes from UndoKind.
constexpr auto undoerProcedureRows = std::to_array<UndoerProcedureRow>({
    {UndoKind::imageAdded, &Undoer::undoImageProc},
    {UndoKind::imageRemoved, &Undoer::redoImageProc},
    {UndoKind::paste, &Undoer::undoPasteProc},
    {UndoKind::pasteRemoved, &Undoer::redoPasteProc},
    {UndoKind::cut, &Undoer::undoCutProc},
    {UndoKind::cutReinstated, &Undoer::redoCutProc},
    {UndoKind::imageMoved, &Undoer::undoMoveProc},
    {UndoKind::imageMovedBack, &Undoer::redoMoveProc},
    {UndoKind::deleteImages, &Undoer::undoCutProc},
    {UndoKind::deleteReinstated, &Undoer::redoCutProc},
    {UndoKind::changeSizeOfImage, &Undoer::undoChangeSizeProc},
    {UndoKind::removeGraphicClefs, &Undoer::removeGClefProc},
    {UndoKind::reinstateGraphicClefs, &Undoer::reinstateGClefProc},
    {UndoKind::beamRemoved, &Undoer::undoUnbeamProc},
    {UndoKind::beamReinstated, &Undoer::redoUnbeamProc},
    {UndoKind::beamAdded, &Undoer::undoBeamProc},
    {UndoKind::beamAddedRemoved, &Undoer::redoBeamProc},
    {UndoKind::tupletFormed, &Undoer::undoFormTupletProc},
    {UndoKind::tupletRemoved, &Undoer::redoFormTupletProc},
    {UndoKind::notesTied, &Undoer::undoTieNotesProc},
    {UndoKind::notesUntied, &Undoer::redoTieNotesProc},
    {UndoKind::tieRemoved, &Undoer::undoRemoveTieProc},
    {UndoKind::tieReinstated, &Undoer::redoRemoveTieProc},
    {UndoKind::mergeNotes, &Undoer::undoMergeProc},
    {UndoKind::splitMergedNotes, &Undoer::redoMergeProc},
    {UndoKind::swallowTie, &Undoer::swallowTiesProc},
    {UndoKind::swallowedTieReinstated, &Undoer::unSwallowTiesProc},
    {UndoKind::removePedalMarkers, &Undoer::exchangePedalProc},
    {UndoKind::removePedalMarkers + 1, &Undoer::exchangePedalProc},
    {UndoKind::addPedalMarker, &Undoer::exchangePedalProc},
    {UndoKind::addPedalMarker + 1, &Undoer::exchangePedalProc},
    {UndoKind::pedalType, &Undoer::exchangePedalProc},
    {UndoKind::pedalType + 1, &Undoer::exchangePedalProc},
    {UndoKind::stemFlipped, &Undoer::undoFlipStemsProc},
    {UndoKind::tieFlipped, &Undoer::undoFlipTiesProc},
    {UndoKind::noteTransposed, &Undoer::undoTransposeProc},
    {UndoKind::noteEnharmonicallyShifted, &Undoer::undoEnharmonicProc},
    {UndoKind::accidentalChanged, &Undoer::undoAccidentalProc},
    {UndoKind::changePlaybackDuration, &Undoer::undoRelDurProc},
    {UndoKind::restorePlaybackDuration, &Undoer::undoRelDurProc},
    {UndoKind::changeVelocityValues, &Undoer::undoVelocityProc},
    {UndoKind::restoreVelocityValues, &Undoer::undoVelocityProc},
    {UndoKind::muteNotes, &Undoer::undoMuteNotesProc},
    {UndoKind::straightenBeam, &Undoer::straightenBeamProc},
    {UndoKind::undoBeamStraighten, &Undoer::unstraightenBeamProc},
});

// Undo and redo run while the controller says so (archived classes read it), and
// the controller is idle again afterwards, whatever it was doing before.
class UndoerActivityScope {
public:
    explicit UndoerActivityScope(ProgramServices* controller) : m_controller(controller)
    {
        if (m_controller != nullptr)
            m_controller->setActivity(Activity::UndoRedo);
    }
    ~UndoerActivityScope()
    {
        if (m_controller != nullptr)
            m_controller->setActivity(Activity::Idle);
    }
    UndoerActivityScope(const UndoerActivityScope&) = delete;
    UndoerActivityScope& operator=(const UndoerActivityScope&) = delete;

private:
    ProgramServices* m_controller;
};

bool undoerMovesCursorBack(const LMImage& first)
{
    const int32_t code = first.routineCode();
    return isANoteOrRest(code) || code == RoutineCode::LuteChar || code == RoutineCode::Lyric
        || code == RoutineCode::Cypher || code == RoutineCode::SecondCypher;
}

bool undoerMovesCursorPast(const LMImage& first)
{
    const int32_t code = first.routineCode();
    return isANoteOrRest(code) || code == RoutineCode::Cypher || code == RoutineCode::SecondCypher;
}

// The objects' areas marked as Undoer::setEraseRectInScore marks them, with
// the measures they stand in gathered by the same walk: a whole score's list
// is read once a side instead of twice. Neighbours in a list mostly share a
// measure, which the set is not asked for again.
void undoerMarkAreasAndMeasures(Score& score, const Undoer::ImageList& images, std::set<int32_t>& measures)
{
    ExtendedAreas areas;
    bool anyMeasure = false;
    int32_t lastMeasure = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        MeasureRun::fetchAhead(images, i + 8, 1);
        if (!images[i])
            continue;
        score.setNeedsDisplayInRect(areas.of(*images[i]));
        const int32_t measure = images[i]->measureNum();
        if (anyMeasure && measure == lastMeasure)
            continue;
        measures.insert(measure);
        lastMeasure = measure;
        anyMeasure = true;
    }
}

}  // namespace

Undoer::Procedure Undoer::procedureFor(int32_t kind)
{
    for (const UndoerProcedureRow& row : undoerProcedureRows) {
        if (row.kind == kind)
            return row.procedure;
    }
    return familyProcedureFor(kind);
}

bool Undoer::chooseUndo()
{
    UndoRecord* record = undoObject();
    if (m_score == nullptr || record == nullptr)
        return false;
    const UndoerActivityScope running(m_controller);
    const int32_t kind = record->undoType();
    const Procedure procedure = procedureFor(kind);
    // The handles a command took from the selection come back whatever else
    // its record holds: a paste over that found nothing to delete cleared the
    // selection all the same.
    if (procedure == nullptr) {
        tradeKeptPointMarks(*record);
        return true;
    }
    // A record holding the end its change grew is being redone: the pages and
    // measures come back before its objects return into them.
    const bool redoingGrowth = record->grownEnd().held();
    if (redoingGrowth)
        giveBackGrownEnd(*record);
    const auto placesFound = redoingGrowth ? std::vector<UndoRecord::GrownEnd::Place> {} : pagePlaces();
    // The spacing the step leaves behind is the spines' as they stand before
    // its procedure, which may add beat points (a note put back) that the
    // kept spacing of the other side replaces.
    std::vector<std::optional<MSpine::Spacing>> present = presentKeptSpines(*record);
    std::vector<ImageList> ordersBefore = measureOrdersOf(*record);
    // The areas from before the change go in first, so that what an undo's
    // procedure gives back itself (a founder's copy, a chord taken apart) is
    // its own; those the change left go in last, over what a redo's procedure
    // measures again without the rest of the change's layout.
    std::vector<Rect> areasFound = presentKeptAreas(*record);
    std::vector<std::shared_ptr<LMImage>> shapesFound = presentSlurShapes(*record);
    const bool undoingAreas = !record->keptAreasLeft();
    if (undoingAreas)
        giveKeptAreas(*record, false);
    const bool ran = (this->*procedure)(record->imageList(), record->copyList());
    if (ran) {
        tradeKeptSpines(*record, std::move(present));
        tradeKeptOrders(*record, std::move(ordersBefore));
        // An entry measures the groups its notes stand in once its spacing is
        // done; its redo has that spacing back only now. Measured before, a
        // chord the entry formed in a group would cover the other members
        // where the spacing of before the redo put them. So with a chord it
        // formed outside a group: the ties its members start reach notes that
        // spacing moves.
        if (procedure == &Undoer::redoImageProc) {
            placeBracketsOf(*record);
            remeasureBeamGroupsOf(record->imageList());
            for (const UndoRecord::FormedChord& formed : record->formedChords())
                if (!formed.chord->noteList().empty() && !formed.chord->beam())
                    formed.chord->getExtendedEraseRect();
        }
        tradeSlurShapes(*record, std::move(shapesFound));
        giveKeptAreas(*record, true);
        keepAreasFound(*record, std::move(areasFound));
        record->setKeptAreasLeft(undoingAreas);
        if (procedure == &Undoer::undoImageProc)
            placeBracketsOf(*record);
    } else if (undoingAreas) {
        // A procedure that did not run leaves the areas as they stood.
        for (std::size_t i = 0; i < areasFound.size() && i < record->keptAreas().size(); ++i)
            record->keptAreas()[i].image->setImageBounds(areasFound[i]);
    }
    tradeKeptPointMarks(*record);
    // A record whose objects came to nothing (a paste over that found
    // nothing to delete) may still hold the growth its command made.
    if (!redoingGrowth)
        takeGrownEnd(*record, placesFound);
    if (!ran)
        return true;
    const int32_t after = UndoKind::kindAfter(kind);
    if (after >= 0) {
        record->setUndoType(after);
        setUndoText(after);
    }
    return true;
}

void Undoer::tradeKeptPointMarks(UndoRecord& record)
{
    // One object may have changed hands more than once in a record (a click's
    // choice, then a command clearing the selection): each run trades back in
    // the reverse of the order the previous run traded, so an undo goes from
    // the latest change to the earliest and a redo the other way.
    auto& marks = record.keptPointMarks();
    for (auto kept = marks.rbegin(); kept != marks.rend(); ++kept) {
        const uint64_t live = kept->image->selectedCP();
        kept->image->setSelectedCP(kept->mask);
        kept->mask = live;
    }
    std::reverse(marks.begin(), marks.end());
}

std::vector<Rect> Undoer::presentKeptAreas(UndoRecord& record)
{
    std::vector<Rect> present;
    present.reserve(record.keptAreas().size());
    for (const UndoRecord::KeptArea& kept : record.keptAreas())
        present.push_back(kept.image->imageBounds());
    return present;
}

void Undoer::giveKeptAreas(UndoRecord& record, bool afterRun)
{
    // After the procedure an undo gives only the late areas, a redo all.
    const bool undoing = !record.keptAreasLeft();
    for (const UndoRecord::KeptArea& kept : record.keptAreas())
        if (afterRun ? (kept.late || !undoing) : kept.early)
            kept.image->setImageBounds(kept.bounds);
}

void Undoer::keepAreasFound(UndoRecord& record, std::vector<Rect> found)
{
    auto& keptList = record.keptAreas();
    for (std::size_t i = 0; i < keptList.size() && i < found.size(); ++i)
        keptList[i].bounds = found[i];
}

std::vector<std::optional<MSpine::Spacing>> Undoer::presentKeptSpines(UndoRecord& record) const
{
    std::vector<std::optional<MSpine::Spacing>> present;
    present.reserve(record.keptSpines().size());
    for (UndoRecord::KeptSpine& kept : record.keptSpines()) {
        const MSpine* spine = m_score->spineFromMeasure(kept.measure);
        present.push_back(spine != nullptr ? std::optional {spine->spacing()} : std::nullopt);
        for (UndoRecord::KeptPlace& place : kept.places)
            place.present = placeOf(*place.image);
        if (const System* system = m_score->findSystemFromMeasure(kept.measure); system != nullptr && kept.systemRect)
            kept.presentSystemRect = system->systemRect();
    }
    return present;
}

void Undoer::tradeKeptSpines(UndoRecord& record, std::vector<std::optional<MSpine::Spacing>> present)
{
    auto& keptList = record.keptSpines();
    for (std::size_t i = 0; i < keptList.size(); ++i) {
        UndoRecord::KeptSpine& kept = keptList[i];
        MSpine* spine = m_score->spineFromMeasure(kept.measure);
        if (spine == nullptr)
            continue;
        std::vector<float> beatsX;
        beatsX.reserve(kept.places.size());
        for (const UndoRecord::KeptPlace& place : kept.places)
            beatsX.push_back(spine->getBeatPos(place.image->beatPos()));
        MSpine::Spacing before = i < present.size() && present[i] ? std::move(*present[i]) : spine->spacing();
        spine->reinstateSpacing(std::move(kept.spacing));
        kept.spacing = std::move(before);
        // The notes and rests followed the spacing the step gave (a system
        // sharing its width again moves every measure's): each whose beat
        // moves with the spacing given back stands where it stood with it, as
        // measured then. Its own ends, not moved through a chord or stem; the
        // others are the step's procedure's to place. A text the step's
        // re-spacing put onto its beat though the beat stayed (it stood off it)
        // goes back as well: nothing but the spacing moves a text.
        // So does a chord whose head the re-spacing put back onto it though
        // the beat stayed (the user had moved the head off), with the area
        // all its members share.
        std::vector<const LMImage*> movedHeads;
        for (const UndoRecord::KeptPlace& place : kept.places) {
            const auto* note = dynamic_cast<const LMNote*>(place.image.get());
            if (note != nullptr && note->chord() != nullptr && note->x1() != place.kept.x1)
                movedHeads.push_back(note->chord());
        }
        const auto inMovedChord = [&movedHeads](const LMImage& image) {
            const auto* note = dynamic_cast<const LMNote*>(&image);
            const LMImage* chord = note != nullptr && note->chord() != nullptr ? note->chord() : &image;
            return std::find(movedHeads.begin(), movedHeads.end(), chord) != movedHeads.end();
        };
        // A beam group's members share one area, which reaches to its last
        // member: a member whose beat stayed while another's moved goes back
        // to the area it had with the group as it stood.
        std::vector<const LMBeam*> movedBeams;
        for (std::size_t j = 0; j < kept.places.size(); ++j) {
            LMImage& image = *kept.places[j].image;
            if (spine->getBeatPos(image.beatPos()) == beatsX[j])
                continue;
            const BeamMember member(&image);
            if (member.isUsable() && member.isBeamed() && member.beam())
                movedBeams.push_back(member.beam().get());
        }
        const auto inBeamAmong = [](const std::vector<const LMBeam*>& beams, LMImage& image) {
            if (beams.empty())
                return false;
            const BeamMember member(&image);
            return member.isUsable() && member.isBeamed() && member.beam()
                && std::find(beams.begin(), beams.end(), member.beam().get()) != beams.end();
        };
        const auto inMovedBeam = [&](LMImage& image) { return inBeamAmong(movedBeams, image); };
        // So does a tuplet's member with its bracket, whose ends follow every
        // member: one whose beat stayed was measured against the bracket as the
        // others stood before they took their places back, and the bracket
        // keeps the ends its last drawing gave it.
        std::vector<const LMImage*> movedBrackets;
        for (std::size_t j = 0; j < kept.places.size(); ++j) {
            LMImage& image = *kept.places[j].image;
            if (spine->getBeatPos(image.beatPos()) == beatsX[j])
                continue;
            const TupletMember member(&image);
            for (int32_t level = 1; member.isUsable() && level <= 2; ++level)
                if (const auto& bracket = member.tupletImage(level))
                    movedBrackets.push_back(bracket.get());
        }
        const auto inMovedBracket = [&movedBrackets](LMImage& image) {
            if (movedBrackets.empty())
                return false;
            // The bracket itself stands where it stood with them.
            if (std::find(movedBrackets.begin(), movedBrackets.end(), &image) != movedBrackets.end())
                return true;
            const TupletMember member(&image);
            for (int32_t level = 1; member.isUsable() && level <= 2; ++level)
                if (const auto& bracket = member.tupletImage(level);
                    bracket && std::find(movedBrackets.begin(), movedBrackets.end(), bracket.get()) != movedBrackets.end())
                    return true;
            return false;
        };
        // A member the step grouped under a bracket (an entry joining a
        // triplet) covers the bracket with its beam group's area, which every
        // member of the group shares: those beside the bracket go back to
        // the area they had with the group as it stood.
        std::vector<const LMBeam*> bracketedBeams;
        for (const UndoRecord::KeptTupletLink& link : record.keptTupletLinks()) {
            const BeamMember member(link.member.get());
            if (member.isUsable() && member.isBeamed() && member.beam())
                bracketedBeams.push_back(member.beam().get());
        }
        const auto inBracketedBeam = [&](LMImage& image) { return inBeamAmong(bracketedBeams, image); };
        // What the step itself took out and put back stands as it was taken
        // out, with the area measured then: putting it back measures it anew,
        // against neighbours (a tuplet, a tie) that may have changed since.
        const auto cameBack = [&record](const LMImage& image) {
            const auto* note = dynamic_cast<const LMNote*>(&image);
            return record.holdsImage(image) || (note != nullptr && note->chord() != nullptr && record.holdsImage(*note->chord()));
        };
        // A step that holds no objects (a layout handle's drag or click) placed
        // nothing of its own: whatever its re-spacing moved goes back, also an
        // object it put onto its beat though the beat stayed (an earlier edit
        // had left it off it).
        const bool spacingOnly = record.imageList().empty();
        for (std::size_t j = 0; j < kept.places.size(); ++j) {
            UndoRecord::KeptPlace& place = kept.places[j];
            LMImage& image = *place.image;
            const bool textMoved = dynamic_cast<const LMText*>(&image) != nullptr && image.x1() != place.kept.x1;
            // A line follows the spacing at both ends, either of which may
            // have moved with another measure's beats (and nothing else moves
            // it but the step's own procedure, whose objects come back anyway).
            const bool lineMoved =
                isTwoEndedGraphic(image) && (image.x1() != place.kept.x1 || image.x2() != place.kept.x2);
            // A slur stands where its notes put it on that side, whichever of
            // them moved (its own beat is only its first end's).
            const bool slur = place.kept.slur.has_value();
            if (slur || spacingOnly || spine->getBeatPos(image.beatPos()) != beatsX[j] || textMoved || lineMoved
                || inMovedChord(image) || inMovedBeam(image) || inMovedBracket(image) || inBracketedBeam(image)
                || cameBack(image))
                givePlace(image, place.kept);
            place.kept = place.present;
        }
        if (System* system = m_score->findSystemFromMeasure(kept.measure);
            system != nullptr && kept.systemRect && kept.presentSystemRect) {
            system->layout().systemRect = *kept.systemRect;
            kept.systemRect = kept.presentSystemRect;
        }
    }
}

void Undoer::tradeKeptTupletLinks(UndoRecord& record)
{
    std::vector<LMImage*> changed;
    for (UndoRecord::KeptTupletLink& kept : record.keptTupletLinks()) {
        const TupletMember member(kept.member.get());
        std::shared_ptr<LMTuplet> tuplet = member.tupletImage(1);
        const bool draws = member.drawsTuplet(1);
        member.setTupletImage(1, kept.tuplet);
        member.setDrawsTuplet(1, kept.drawsTuplet);
        const bool relinked = tuplet != kept.tuplet;
        kept.tuplet = std::move(tuplet);
        kept.drawsTuplet = draws;
        if (relinked || draws || member.drawsTuplet(1))
            changed.push_back(kept.member.get());
    }
    // Every member covers its bracket, the one drawing it and the others, and
    // a beamed member its group's: a member that joins or leaves the bracket,
    // or takes or gives up its drawing, is measured again once every link is
    // traded, its old area redrawn.
    for (LMImage* member : changed) {
        if (m_score != nullptr)
            m_score->setNeedsDisplayInRect(member->imageBounds());
        member->getExtendedEraseRect();
    }
}

namespace {

// A member's tuplet links at both levels, held across a restore of its beam
// state: the tuplets an entry closes trade on their own.
class UndoerHeldTupletLinks {
public:
    explicit UndoerHeldTupletLinks(LMImage& member)
    {
        hold(member);
        if (auto* chord = dynamic_cast<LMChord*>(&member); chord != nullptr && isAChord(member.routineCode()))
            for (const auto& note : chord->noteList())
                hold(*note);
    }
    void giveBack() const
    {
        for (const Held& held : m_held) {
            const TupletMember link(held.image);
            for (int32_t level = 1; level <= 2; ++level) {
                link.setTupletImage(level, held.tuplets[level - 1]);
                link.setDrawsTuplet(level, held.draws[level - 1]);
            }
        }
    }

private:
    struct Held {
        LMImage* image;
        std::shared_ptr<LMTuplet> tuplets[2];
        bool draws[2];
    };
    void hold(LMImage& image)
    {
        const TupletMember link(&image);
        if (!link.isUsable())
            return;
        m_held.push_back({&image, {link.tupletImage(1), link.tupletImage(2)}, {link.drawsTuplet(1), link.drawsTuplet(2)}});
    }
    std::vector<Held> m_held;
};

// A group kept whole (members taken out of the score left it) trades its
// members and runs like a member its state; it has no area of its own to redraw.
bool undoerIsGroup(const LMImage& image) { return dynamic_cast<const LMBeam*>(&image) != nullptr; }

}  // namespace

void Undoer::tradeKeptGroupings(UndoRecord& record)
{
    // Every beamed member's state is taken as it stands before any is given
    // its kept one, area and all, and before the tuplets trade: a member
    // measured once a neighbour had left the beam would cover that
    // neighbour's flag, one measured without the bracket its group draws would
    // not cover it, and one measured afresh would lose the area it stood with
    // (a chord note tied to a head shifted left of it reaches to the staff's
    // ends), so neither side would be given back.
    std::vector<KeptBeamPresent> present = presentBeamStates(record);
    tradeKeptTupletLinks(record);
    tradeKeptBeamStates(record, std::move(present));
}

std::vector<Undoer::KeptBeamPresent> Undoer::presentBeamStates(UndoRecord& record) const
{
    std::vector<KeptBeamPresent> present;
    present.reserve(record.keptBeamStates().size());
    for (UndoRecord::KeptBeamState& kept : record.keptBeamStates()) {
        if (m_score != nullptr && !undoerIsGroup(*kept.member))
            m_score->setNeedsDisplayInRect(kept.member->imageBounds());
        if (auto* chord = dynamic_cast<LMChord*>(kept.member.get()); chord != nullptr && kept.chordState.chord)
            present.push_back({nullptr, chordStateOf(*chord)});
        else if (kept.state)
            present.push_back({kept.member->copyWithZone(), {}});
        else
            present.emplace_back();
    }
    return present;
}

void Undoer::tradeKeptBeamStates(UndoRecord& record, std::vector<KeptBeamPresent> present)
{
    for (std::size_t i = 0; i < record.keptBeamStates().size() && i < present.size(); ++i) {
        UndoRecord::KeptBeamState& kept = record.keptBeamStates()[i];
        const UndoerHeldTupletLinks tuplets(*kept.member);
        if (auto* chord = dynamic_cast<LMChord*>(kept.member.get()); chord != nullptr && kept.chordState.chord) {
            giveChordState(*chord, kept.chordState);
            kept.chordState = std::move(present[i].chordState);
        } else if (kept.state) {
            const uint64_t chosen = kept.member->selectedCP();
            kept.state->copyDataTo(*kept.member);
            kept.member->setSelectedCP(chosen);
            kept.state = std::move(present[i].state);
        }
        tuplets.giveBack();
        if (m_score != nullptr && !undoerIsGroup(*kept.member))
            m_score->setNeedsDisplayInRect(kept.member->imageBounds());
    }
}

void Undoer::setEraseRectInScore(const ImageList& images, std::set<int32_t>* measures) const
{
    if (m_score == nullptr && measures == nullptr)
        return;
    ExtendedAreas areas;
    int32_t lastMeasure = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // The notes a few entries ahead are asked for: a large list's misses overlap.
        MeasureRun::fetchAhead(images, i + 8, 1);
        if (!images[i])
            continue;
        if (measures != nullptr) {
            const int32_t measure = images[i]->measureNum();
            if (measures->empty() || measure != lastMeasure)
                measures->insert(measure);
            lastMeasure = measure;
        }
        if (m_score != nullptr)
            m_score->setNeedsDisplayInRect(areas.of(*images[i]));
    }
}

void Undoer::reinstateRemovedImages(const UndoRecord& record)
{
    const ImageList& removed = record.removedList();
    if (removed.empty())
        return;
    // A measure taking an object back measures it against its neighbours as
    // they stand, before the step gives back the spacing and the brackets it
    // moved: the object keeps the area it was taken out with instead.
    std::vector<Rect> areas;
    areas.reserve(removed.size());
    for (const auto& image : removed)
        areas.push_back(image ? image->imageBounds() : Rect {});
    ImageTransfer::reinstateImagesAtPlaces(*m_score, removed, record.removedPlaces());
    for (std::size_t i = 0; i < removed.size(); ++i)
        if (removed[i])
            removed[i]->setImageBounds(areas[i]);
    setKeptRectInScore(removed);
}

void Undoer::setKeptRectInScore(const ImageList& images) const
{
    if (m_score == nullptr)
        return;
    for (const auto& image : images) {
        if (image)
            m_score->setNeedsDisplayInRect(image->imageBounds());
    }
}

void Undoer::setRedrawMeasuresInScore(const std::set<int32_t>& measures) const
{
    if (m_score == nullptr)
        return;
    // A measure's area is what its objects cover: objects that left must not
    // leave it wider than the measure holds now.
    for (const int32_t measure : measures) {
        if (MeasureInfo* info = m_score->measureInfo(measure)) {
            info->recalcMeasureRect();
            m_score->setNeedsDisplayInRect(info->measureRect());
        }
    }
}

bool Undoer::runInFrame(const ImageList& images, const std::function<void()>& restore)
{
    if (images.empty())
        return false;
    if (m_cursor != nullptr)
        m_cursor->undrawCursor();
    std::set<int32_t> measures;
    if (m_score == nullptr) {
        restore();
        return true;
    }
    undoerMarkAreasAndMeasures(*m_score, images, measures);
    restore();
    undoerMarkAreasAndMeasures(*m_score, images, measures);
    setRedrawMeasuresInScore(measures);
    return true;
}

void Undoer::keepFormedChordStates()
{
    UndoRecord* record = undoObject();
    if (record == nullptr || m_score == nullptr)
        return;
    for (UndoRecord::FormedChord& formed : record->formedChords()) {
        const Measure* home = m_score->measureMaster().measureAt(formed.chord->voiceNum(), formed.chord->measureNum());
        if (home == nullptr || !home->holds(*formed.chord))
            continue;
        formed.chordInScore = std::dynamic_pointer_cast<LMNote>(formed.chord->copyWithZone());
        formed.founderInChord = formed.founder->copyWithZone();
        formed.inScore = chordStateOf(*formed.chord);
    }
}

void Undoer::dissolveFormedChords()
{
    UndoRecord* record = undoObject();
    if (record == nullptr || m_score == nullptr)
        return;
    auto& formedList = record->formedChords();
    for (auto formed = formedList.rbegin(); formed != formedList.rend(); ++formed) {
        Measure* home = m_score->measureMaster().measureAt(formed->chord->voiceNum(), formed->chord->measureNum());
        if (home != nullptr && home->dissolveChordInto(formed->chord, formed->founder))
            formed->founderAlone->copyDataTo(*formed->founder);
    }
}

void Undoer::reformFormedChords()
{
    UndoRecord* record = undoObject();
    if (record == nullptr || m_score == nullptr)
        return;
    for (UndoRecord::FormedChord& formed : record->formedChords()) {
        Measure* home = m_score->measureMaster().measureAt(formed.founder->voiceNum(), formed.founder->measureNum());
        if (home == nullptr || !formed.chordInScore || !formed.founderInChord
            || !home->reformChordAround(formed.chord, formed.founder))
            continue;
        // The chord's own values first (a chord's full copy would replace its
        // members): its setters pass values on to its members, which then take
        // their own.
        formed.chordInScore->LMNote::copyDataTo(*formed.chord);
        formed.founderInChord->copyDataTo(*formed.founder);
    }
}

void Undoer::settleFormedChords()
{
    UndoRecord* record = undoObject();
    if (record == nullptr || m_score == nullptr)
        return;
    // With all its members back the chord takes the state it had with them
    // (stem, ties and shifts a later grouping may have set), or else names its
    // main note again.
    for (UndoRecord::FormedChord& formed : record->formedChords()) {
        if (formed.chord->noteList().empty())
            continue;
        if (formed.inScore.chord)
            giveChordState(*formed.chord, formed.inScore);
        else
            formed.chord->setMainNoteSimple();
    }
}

void Undoer::keepJoinedChordStates()
{
    UndoRecord* record = undoObject();
    if (record == nullptr || m_score == nullptr)
        return;
    for (UndoRecord::JoinedChord& joined : record->joinedChords()) {
        const Measure* home = m_score->measureMaster().measureAt(joined.chord->voiceNum(), joined.chord->measureNum());
        joined.with = home != nullptr && home->holds(*joined.chord) ? chordStateOf(*joined.chord) : UndoRecord::ChordState {};
    }
}

void Undoer::restoreJoinedChords(bool withNotes)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || m_score == nullptr)
        return;
    auto& joinedList = record->joinedChords();
    const auto restore = [](UndoRecord::JoinedChord& joined, const UndoRecord::ChordState& state) {
        giveChordState(*joined.chord, state);
    };
    if (withNotes) {
        for (UndoRecord::JoinedChord& joined : joinedList)
            restore(joined, joined.with);
        return;
    }
    for (auto joined = joinedList.rbegin(); joined != joinedList.rend(); ++joined)
        restore(*joined, joined->without);
}

void Undoer::giveJoinedChordAreas(bool withNotes)
{
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return;
    for (const UndoRecord::JoinedChord& joined : record->joinedChords()) {
        const UndoRecord::ChordState& state = withNotes ? joined.with : joined.without;
        if (!state.chord)
            continue;
        joined.chord->setImageBounds(state.chord->imageBounds());
        for (const auto& [member, saved] : state.members)
            if (joined.chord->hasMember(*member))
                member->setImageBounds(saved->imageBounds());
    }
}

bool Undoer::undoImageProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    const bool ran = runInFrame(images, [this, &images] {
        // The beat distances of graphics and slurs that a redo re-places their
        // end points by are kept by those kinds themselves.
        keepFormedChordStates();
        keepJoinedChordStates();
        // The entry beamed and grouped what its notes had made of the score
        // (a chord they formed or joined): those states go back first, while
        // the chords still stand as the entry left them.
        UndoRecord* record = undoObject();
        if (record != nullptr) {
            tradeKeptGroupings(*record);
        }
        const auto beams = beamGroupsOf(images);
        ImageTransfer::extractImages(*m_score, images);
        dissolveFormedChords();
        restoreJoinedChords(false);
        remeasureBeamGroups(beams);
        // What the creation took out (a rest its note replaced) comes back.
        if (record != nullptr)
            reinstateRemovedImages(*record);
        if (m_cursor != nullptr && record != nullptr && undoerMovesCursorBack(*images.front()))
            m_cursor->undoCursor(record->measureNum(), record->staffNum(), record->beatPos());
    });
    if (ran)
        giveJoinedChordAreas(false);
    return ran;
}

bool Undoer::redoImageProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    const bool ran = runInFrame(images, [this, &images] {
        if (const UndoRecord* record = undoObject(); record != nullptr && !record->removedList().empty()) {
            setKeptRectInScore(record->removedList());
            ImageTransfer::extractImages(*m_score, record->removedList());
        }
        reformFormedChords();
        ImageTransfer::addImages(*m_score, images);
        if (UndoRecord* record = undoObject()) {
            tradeKeptGroupings(*record);
        }
        settleFormedChords();
        restoreJoinedChords(true);
        if (m_cursor != nullptr && undoerMovesCursorPast(*images.front()))
            m_cursor->incrementCursorPast(*images.back());
    });
    if (ran)
        giveJoinedChordAreas(true);
    return ran;
}

bool Undoer::undoPasteProc(const ImageList& images, const ImageList& copies)
{
    if (const UndoRecord* record = undoObject(); record != nullptr && record->exchangesImages())
        return exchangeImagesProc(images, copies);
    const bool ran = runInFrame(images, [this, &images] {
        // A note pasted onto a single note of its beat made the two a chord.
        keepFormedChordStates();
        keepJoinedChordStates();
        // Music that stood before the paste and that its grouping beamed or
        // put in tuplets goes back first, while the chords stand.
        if (UndoRecord* record = undoObject()) {
            tradeKeptGroupings(*record);
        }
        ImageTransfer::extractImages(*m_score, images);
        dissolveFormedChords();
        restoreJoinedChords(false);
        // A rest a pasted note replaced comes back to its place.
        if (const UndoRecord* record = undoObject(); record != nullptr)
            reinstateRemovedImages(*record);
    });
    if (ran)
        giveJoinedChordAreas(false);
    return ran;
}

bool Undoer::redoPasteProc(const ImageList& images, const ImageList& copies)
{
    if (const UndoRecord* record = undoObject(); record != nullptr && record->exchangesImages())
        return exchangeImagesProc(images, copies);
    return runInFrame(images, [this] {
        if (const UndoRecord* record = undoObject(); record != nullptr && !record->removedList().empty()) {
            setKeptRectInScore(record->removedList());
            ImageTransfer::extractImages(*m_score, record->removedList());
        }
        reformFormedChords();
        ImageTransfer::reinstateImages(*m_score, rebuildChordsAndBeams());
        if (UndoRecord* record = undoObject()) {
            tradeKeptGroupings(*record);
        }
        settleFormedChords();
        restoreJoinedChords(true);
    });
}

bool Undoer::undoCutProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runInFrame(images, [this] {
        // The groups the objects left take them back first.
        if (UndoRecord* record = undoObject())
            tradeKeptBeamStates(*record, presentBeamStates(*record));
        // A chord a note goes back into takes the state it had with it.
        tradeKeptChordStates([this] {
            const ImageList putBack = rebuildChordsAndBeams();
            ImageTransfer::reinstateImages(*m_score, putBack);
            adjustNewImages(putBack);
            remeasureBeamGroupsOf(putBack);
        });
    });
}

bool Undoer::redoCutProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runInFrame(images, [this, &images] {
        const auto beams = beamGroupsOf(images);
        tradeKeptChordStates([this, &images] { ImageTransfer::extractImages(*m_score, images); });
        if (UndoRecord* record = undoObject())
            tradeKeptBeamStates(*record, presentBeamStates(*record));
        remeasureBeamGroups(beams);
    });
}

namespace {

// A chord member's pitch and sign as a step decided them: what a state given
// back for the chord's placement leaves as it finds it.
struct UndoerMemberPitch {
    int32_t steps = 0;
    int32_t keyNote = 0;
    int32_t accidental = 0;
    bool accOn = false;
    int32_t accPos = 0;
    bool accForce = false;
    float y1 = 0.0f;

    static UndoerMemberPitch of(const LMNote& note)
    {
        return {note.steps(), note.keyNote(), note.accidental(), note.accOn(), note.accPos(), note.accForce(),
            note.y1()};
    }
    void giveTo(LMNote& note) const
    {
        note.setSteps(steps);
        note.setKeyNote(keyNote);
        note.setAccidental(accidental);
        note.setAccOn(accOn);
        note.setAccPos(accPos);
        note.setAccForce(accForce);
        note.LMImage::sety1(y1);
    }
};

}  // namespace

void Undoer::tradeKeptChordStates(const std::function<void()>& restore, bool placementOnly)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || record->keptChordStates().empty()) {
        restore();
        return;
    }
    auto& kept = record->keptChordStates();
    std::vector<UndoRecord::ChordState> present;
    present.reserve(kept.size());
    for (const auto& entry : kept)
        present.push_back(chordStateOf(*entry.chord));
    restore();
    // One list for every chord's members: a select-all of chords gives back
    // one state a chord.
    std::vector<std::pair<LMNote*, UndoerMemberPitch>> pitches;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        LMChord& chord = *kept[i].chord;
        pitches.clear();
        if (placementOnly)
            for (const auto& member : chord.noteList())
                pitches.emplace_back(member.get(), UndoerMemberPitch::of(*member));
        giveChordState(chord, kept[i].state);
        kept[i].state = std::move(present[i]);
        if (!placementOnly)
            continue;
        for (const auto& [member, pitch] : pitches)
            pitch.giveTo(*member);
        // Measured with the signs the step decided (the first undo decides
        // those still following the key), as the step measures its notes.
        chord.getExtendedEraseRect();
    }
}

void Undoer::tradeKeptBeamStems(const std::function<void()>& step)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || record->keptBeamStems().empty()) {
        step();
        return;
    }
    auto& kept = record->keptBeamStems();
    std::vector<std::vector<float>> present;
    present.reserve(kept.size());
    for (const auto& entry : kept)
        present.push_back(entry.beam->stemEnds());
    step();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        LMBeam& beam = *kept[i].beam;
        if (m_score != nullptr)
            m_score->setNeedsDisplayInRect(beam.getGroupEraseRect());
        beam.giveStemEnds(kept[i].ends);
        if (m_score != nullptr)
            m_score->setNeedsDisplayInRect(beam.getGroupEraseRect());
        kept[i].ends = std::move(present[i]);
    }
}

std::vector<std::shared_ptr<LMBeam>> Undoer::beamGroupsOf(const ImageList& images)
{
    std::vector<std::shared_ptr<LMBeam>> beams;
    for (const auto& image : images) {
        if (!image)
            continue;
        LMImage* holder = image.get();
        if (auto* note = dynamic_cast<LMNote*>(holder); note != nullptr && note->chord() != nullptr)
            holder = note->chord();
        const BeamMember member(holder);
        if (!member.isUsable() || !member.isBeamed() || !member.beam())
            continue;
        if (std::find(beams.begin(), beams.end(), member.beam()) == beams.end())
            beams.push_back(member.beam());
    }
    return beams;
}

void Undoer::remeasureBeamGroups(const std::vector<std::shared_ptr<LMBeam>>& beams)
{
    // A member covers the brackets it stands under where the next drawing puts
    // them: a bracket keeps the ends its last drawing gave it, which a change to
    // its members since (a chord formed or taken apart at its end) leaves
    // behind, so its ends are placed before any member is measured.
    for (const auto& beam : beams)
        for (LMImage* each : beam->noteList()) {
            const TupletMember member(each);
            for (int32_t level = 1; member.isUsable() && level <= 2; ++level)
                if (const auto& bracket = member.tupletImage(level); bracket && !bracket->isHidden())
                    bracket->placeEnds();
        }
    for (const auto& beam : beams)
        for (LMImage* each : beam->noteList())
            if (each != nullptr)
                each->getExtendedEraseRect();
}

std::vector<LMTuplet*> Undoer::placeBracketsOf(UndoRecord& record)
{
    // An entry's notes, the chords they formed or joined and those chords'
    // members: a bracket over them keeps the ends its last drawing gave it,
    // which with the chord formed at its end (or taken apart) are not where
    // the next drawing puts them, and what reads the bracket before that
    // drawing (a measure's area measured afresh) would read the other side's.
    std::vector<LMImage*> holders;
    const auto hold = [&holders](LMImage* image) {
        if (image == nullptr)
            return;
        holders.push_back(image);
        if (auto* note = dynamic_cast<LMNote*>(image); note != nullptr && note->chord() != nullptr)
            holders.push_back(note->chord());
        if (auto* chord = isAChord(image->routineCode()) ? dynamic_cast<LMChord*>(image) : nullptr)
            for (const auto& member : chord->noteList())
                holders.push_back(member.get());
    };
    for (const auto& image : record.imageList())
        hold(image.get());
    for (const UndoRecord::FormedChord& formed : record.formedChords()) {
        hold(formed.chord.get());
        hold(formed.founder.get());
        hold(formed.chordInScore.get());
    }
    for (const UndoRecord::JoinedChord& joined : record.joinedChords())
        hold(joined.chord.get());
    std::vector<LMTuplet*> placed;
    for (LMImage* holder : holders) {
        const TupletMember member(holder);
        for (int32_t level = 1; member.isUsable() && level <= 2; ++level) {
            const auto& bracket = member.tupletImage(level);
            if (!bracket || bracket->isHidden()
                || std::find(placed.begin(), placed.end(), bracket.get()) != placed.end())
                continue;
            placed.push_back(bracket.get());
            bracket->placeEnds();
        }
    }
    return placed;
}

void Undoer::remeasureBeamGroupsOf(const ImageList& images)
{
    remeasureBeamGroups(beamGroupsOf(images));
}

void Undoer::releaseTakenBeamMembers(const std::vector<std::shared_ptr<LMBeam>>& beams)
{
    if (m_score == nullptr)
        return;
    const MeasureMaster& store = m_score->measureMaster();
    const auto inScore = [&store](const LMImage& member) {
        const Measure* measure = store.measureAt(member.voiceNum(), member.measureNum());
        return measure != nullptr && measure->holds(member);
    };
    for (const auto& beam : beams) {
        std::vector<LMImage*> staying;
        for (LMImage* member : beam->noteList())
            if (member != nullptr && inScore(*member))
                staying.push_back(member);
        // A group wholly out of the score goes and comes back with its members.
        if (staying.empty() || staying.size() == beam->noteList().size())
            continue;
        LMImage* const group = beam.get();
        keepBeamStates(std::span<LMImage* const>(&group, 1));
        keepBeamStates(staying);
        const std::vector<LMImage*> left = staying;
        beam->keepOnlyMembers(std::move(staying));
        // Measured as each run measures the members it trades.
        for (LMImage* member : left)
            m_score->setNeedsDisplayInRect(member->getExtendedEraseRect());
    }
}

bool Undoer::undoMoveProc(const ImageList& images, const ImageList& copies)
{
    if (UndoRecord* record = undoObject())
        keepAreasMoveLeft(*record);
    return runInFrame(images, [this, &images, &copies] {
        tradeKeptChordStates([&] { repositionImagesWith(images, copies); });
        remeasureBeamGroupsOf(images);
    });
}

bool Undoer::redoMoveProc(const ImageList& images, const ImageList& copies)
{
    return runInFrame(images, [this, &images, &copies] {
        tradeKeptChordStates([&] { repositionImagesWith(images, copies); });
        remeasureBeamGroupsOf(images);
    });
}

bool Undoer::undoChangeSizeProc(const ImageList& images, const ImageList& copies)
{
    // Trading the sizes reads only each object's head, but the areas before
    // and after it and the measures' areas read every note whole: the group
    // frame measures a large record's list side by side, marking in the order
    // runInFrame marks (it walks in order itself for any other list).
    if (m_score != nullptr && !images.empty()) {
        if (m_cursor != nullptr)
            m_cursor->undrawCursor();
        runGroupFrame(images, [this, &images, &copies] { doImageSizeWith(images, copies); });
        return true;
    }
    return runInFrame(images, [this, &images, &copies] { doImageSizeWith(images, copies); });
}

bool Undoer::removeGClefProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runInFrame(images, [this, &images] { ImageTransfer::reinstateImages(*m_score, images); });
}

bool Undoer::reinstateGClefProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runInFrame(images, [this, &images] {
        const auto beams = beamGroupsOf(images);
        ImageTransfer::extractImages(*m_score, images);
        remeasureBeamGroups(beams);
    });
}

bool Undoer::exchangePedalProc(const ImageList& images, const ImageList& copies)
{
    return runInFrame(images, [&images, &copies] {
        const std::size_t pairs = std::min(images.size(), copies.size());
        for (std::size_t i = 0; i < pairs; ++i) {
            auto* live = dynamic_cast<LMExtendedPedal*>(images[i].get());
            auto* saved = dynamic_cast<LMExtendedPedal*>(copies[i].get());
            if (live == nullptr || saved == nullptr)
                continue;
            // The record keeps what the live line had, for the step back.
            const LMExtendedPedal::PointList had = live->pointList();
            const int32_t type = live->pedalType();
            live->copyPointList(saved->pointList());
            live->setPedalType(saved->pedalType());
            live->clearSelectedCP();
            saved->copyPointList(had);
            saved->setPedalType(type);
            live->getExtendedEraseRect();
        }
    });
}

}  // namespace tessarel
