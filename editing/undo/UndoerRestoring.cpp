#include <algorithm>
#include <cmath>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "document/score/ImageTransfer.h"
#include "editing/undo/UndoObjectKinds.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMSubBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMCypher.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMTab.h"
#include "model/notes/LMRest.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"

namespace tessarel {

void Undoer::copyDataFromToWithChord(const LMImage& source, LMImage& target, bool withChord)
{
    UndoObjectKinds::copyPositionData(source, target, withChord);
}

namespace {

// The live object's position before the exchange, held in an object of its own
// class. Only position data passes through it, so one object per class serves a
// whole selection; chords (whose copies share their notes) and time signatures
// (whose copies may join their measure's list) get a copy each.
class UndoerPositionScratch {
public:
    std::shared_ptr<LMImage> holding(const LMImage& live)
    {
        const int32_t code = live.routineCode();
        if (isAChord(code) || code == RoutineCode::TimeSig)
            return filled(live, live.copyWithZone());
        const std::type_index kind(typeid(live));
        for (const auto& [entryKind, object] : m_objects) {
            if (entryKind == kind)
                return filled(live, object);
        }
        std::shared_ptr<LMImage> made = live.copyWithZone();
        if (made)
            m_objects.emplace_back(kind, made);
        return filled(live, made);
    }

private:
    static std::shared_ptr<LMImage> filled(const LMImage& live, std::shared_ptr<LMImage> object)
    {
        if (object)
            UndoObjectKinds::copyPositionData(live, *object, false);
        return object;
    }

    std::vector<std::pair<std::type_index, std::shared_ptr<LMImage>>> m_objects;
};

}  // namespace

void Undoer::repositionImagesWith(const ImageList& images, const ImageList& copies)
{
    UndoerPositionScratch scratch;
    const std::size_t pairs = std::min(images.size(), copies.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::shared_ptr<LMImage>& live = images[i];
        const std::shared_ptr<LMImage>& copy = copies[i];
        if (!live || !copy)
            continue;
        // The live object stays in the score (others refer to it) and takes the
        // saved values; the copy takes the live ones, ready for the opposite step.
        const std::shared_ptr<LMImage> before = scratch.holding(*live);
        if (!before)
            continue;
        const int32_t oldMeasure = live->measureNum();
        const int32_t oldVoice = live->voiceNum();
        const int32_t newMeasure = copy->measureNum();
        const int32_t newVoice = copy->voiceNum();
        copyDataFromToWithChord(*copy, *live, true);
        if ((oldMeasure != newMeasure || oldVoice != newVoice) && m_score != nullptr)
            ImageTransfer::shiftImageToDifferentVoice(*m_score, live, oldVoice, oldMeasure, newVoice, newMeasure);
        // Every object of a note's code is a note: a select-all's are not asked their class.
        auto* note = isAnyNote(live->routineCode()) ? static_cast<LMNote*>(live.get())
                                                    : dynamic_cast<LMNote*>(live.get());
        if (note != nullptr && isAnyNote(live->routineCode()) && note->chord() != nullptr) {
            if (auto* chord = dynamic_cast<LMChord*>(note->chord())) {
                // Ordering the chord again turns every member's tie with the
                // stem; each keeps the side it has, the moved note its saved one.
                std::vector<std::pair<std::shared_ptr<LMNote>, int32_t>> ties;
                for (const auto& member : chord->noteList())
                    ties.emplace_back(member, member->tieDirection());
                chord->resetChord();
                for (const auto& [member, tie] : ties)
                    member->setTieDirection(tie);
            }
        }
        if (UndoObjectKinds::placedByAnchors(*live)) {
            // A note or rest an arrow key nudged off its staff position by less
            // than half a step stays nudged: placed again from its staff, it
            // goes with the staff and keeps what it stood off. A y further off
            // is no nudge but disagrees with the steps, which decide.
            const bool head = isAnyNoteOrRest(live->routineCode()) && !isAChord(live->routineCode());
            const float anchorWas = head ? live->yOfSteps(live->steps()) : 0.0f;
            const float halfStep = head ? 0.5f * std::fabs(live->yOfSteps(live->steps() + 1) - anchorWas) : 0.0f;
            const float y1Was = live->y1();
            const float y2Was = live->y2();
            const bool nudged = head && y1Was != anchorWas && std::fabs(y1Was - anchorWas) < halfStep;
            live->adjustToSpine();
            live->adjustToStaff();
            if (nudged) {
                const float moved = live->y1() - anchorWas;
                live->LMImage::sety1(y1Was + moved);
                live->LMImage::sety2(y2Was + moved);
                live->getExtendedEraseRect();
            }
            if (note != nullptr && !isAChord(live->routineCode()))
                note->afterUndo(note->keySigInMeasure());
            else
                live->afterUndo();
        }
        copyDataFromToWithChord(*before, *copy, false);
        UndoObjectKinds::afterRestore(*live);
        checkFree(*before);
    }
}

namespace {

// Gives the live member the beam links; the beam it rejoins is linked and
// measured again once its last member has it back.
void undoerSetBeamLinks(LMImage& live, const BeamMember& liveMember, const std::shared_ptr<LMBeam>& beam,
    bool beamed, bool first)
{
    liveMember.setBeam(beam);
    liveMember.setIsBeamed(beamed);
    liveMember.setIsFirstNote(first);
    const std::shared_ptr<LMBeam> restored = liveMember.beam();
    if (restored && !restored->noteList().empty() && restored->noteList().back() == &live) {
        // Setting the stems again turns the runs to one side for all; the
        // runs keep the sides they had with the stems the record gives back
        // (a beam between two staves stacks its runs by its first stem).
        std::vector<int32_t> sides;
        for (const auto& run : restored->subBeams())
            sides.push_back(run->direction());
        restored->reconnectNotes();
        restored->adjustAllStems();
        if (restored->subBeams().size() == sides.size())
            for (std::size_t k = 0; k < sides.size(); ++k)
                restored->subBeams()[k]->setBeamDirection(sides[k]);
    }
}

}  // namespace

void Undoer::replaceBeamLinksWith(LMImage& live, UndoRecord::KeptBeamLinks& kept)
{
    if (!isAnyNoteOrRest(live.routineCode()))
        return;
    const BeamMember liveMember(&live);
    if (!liveMember.isUsable())
        return;
    UndoRecord::KeptBeamLinks had {kept.image, liveMember.beam(), liveMember.isBeamed(), liveMember.isFirstNote()};
    undoerSetBeamLinks(live, liveMember, kept.beam, kept.isBeamed, kept.isFirstNote);
    kept = std::move(had);
}

void Undoer::replaceBeamInWith(LMImage& live, LMImage& copy)
{
    if (!isAnyNoteOrRest(live.routineCode()))
        return;
    const BeamMember liveMember(&live);
    const BeamMember copyMember(&copy);
    if (!liveMember.isUsable() || !copyMember.isUsable())
        return;
    const std::shared_ptr<LMBeam> beam = liveMember.beam();
    const bool beamed = liveMember.isBeamed();
    const bool first = liveMember.isFirstNote();
    undoerSetBeamLinks(live, liveMember, copyMember.beam(), copyMember.isBeamed(), copyMember.isFirstNote());
    // A saved chord shares its notes with the live chord: only its own fields
    // take the old values, so the live notes keep the live beam.
    auto* liveChord = dynamic_cast<LMChord*>(&live);
    auto* copyChord = dynamic_cast<LMChord*>(&copy);
    if (liveChord != nullptr && copyChord != nullptr) {
        copyChord->setOnlyBeam(beam);
        copyChord->setOnlyIsBeamed(beamed);
        copyChord->setOnlyIsFirstNote(first);
    } else {
        copyMember.setBeam(beam);
        copyMember.setIsBeamed(beamed);
        copyMember.setIsFirstNote(first);
    }
}

namespace {

// Both levels' links, flags and counts of a note or rest, traded between the
// live object and its copy.
struct UndoerTupletLinks {
    std::shared_ptr<LMTuplet> outer;
    bool drawsOuter = false;
    int32_t count = 1;
    int32_t inTimeOf = 1;
    std::shared_ptr<LMTuplet> inner;
    bool drawsInner = false;
};

UndoerTupletLinks undoerTupletLinksOf(const LMNote& note)
{
    return {note.tupletImage(), note.drawsTuplet(), note.tuplet(), note.inTimeOf(), note.tupletImage2(),
        note.drawsTuplet2()};
}

UndoerTupletLinks undoerTupletLinksOf(const LMRest& rest)
{
    return {rest.tupletImage(), rest.drawsTuplet(), rest.tuplet(), rest.inTimeOf(), rest.tupletImage2(),
        rest.drawsTuplet2()};
}

// A saved chord shares its notes with the live chord: only its own fields take
// the values, so the live notes keep the live links.
void undoerTupletLinksSet(LMNote& note, const UndoerTupletLinks& links, bool ownFieldsOnly)
{
    if (ownFieldsOnly) {
        note.LMNote::setTupletImage(links.outer);
        note.LMNote::setTupletImage2(links.inner);
    } else {
        note.setTupletImage(links.outer);
        note.setTupletImage2(links.inner);
    }
    note.setDrawsTuplet(links.drawsOuter);
    note.setTupletValue(links.count);
    note.setInTimeOf(links.inTimeOf);
    note.setDrawsTuplet2(links.drawsInner);
}

void undoerTupletLinksSet(LMRest& rest, const UndoerTupletLinks& links)
{
    rest.setTupletImage(links.outer);
    rest.setDrawsTuplet(links.drawsOuter);
    rest.setTupletValue(links.count);
    rest.setInTimeOf(links.inTimeOf);
    rest.setTupletImage2(links.inner);
    rest.setDrawsTuplet2(links.drawsInner);
}

}  // namespace

void Undoer::replaceTupletInWith(LMImage& live, LMImage& copy)
{
    if (!isAnyNoteOrRest(live.routineCode()))
        return;
    if (auto* liveNote = dynamic_cast<LMNote*>(&live)) {
        auto* copyNote = dynamic_cast<LMNote*>(&copy);
        if (copyNote == nullptr)
            return;
        const UndoerTupletLinks had = undoerTupletLinksOf(*liveNote);
        undoerTupletLinksSet(*liveNote, undoerTupletLinksOf(*copyNote), false);
        undoerTupletLinksSet(*copyNote, had, dynamic_cast<LMChord*>(copyNote) != nullptr);
    } else if (auto* liveRest = dynamic_cast<LMRest*>(&live)) {
        auto* copyRest = dynamic_cast<LMRest*>(&copy);
        if (copyRest == nullptr)
            return;
        const UndoerTupletLinks had = undoerTupletLinksOf(*liveRest);
        undoerTupletLinksSet(*liveRest, undoerTupletLinksOf(*copyRest));
        undoerTupletLinksSet(*copyRest, had);
    }
}

void Undoer::replaceTieInWith(LMImage& live, LMImage& copy, std::vector<LMNote*>* othersLater)
{
    // A tablature tie or slur changes what the characters sound, not links.
    if (live.routineCode() == LMTab::tabCode) {
        auto* liveTab = dynamic_cast<LMTab*>(&live);
        auto* copyTab = dynamic_cast<LMTab*>(&copy);
        if (liveTab == nullptr || copyTab == nullptr)
            return;
        const float duration = liveTab->noteDuration();
        const float played = liveTab->relDur();
        liveTab->setQVDuration(copyTab->noteDuration());
        liveTab->setRelDuration(copyTab->relDur());
        copyTab->setQVDuration(duration);
        copyTab->setRelDuration(played);
        return;
    }
    if (live.routineCode() == RoutineCode::Cypher) {
        auto* liveCypher = dynamic_cast<LMCypher*>(&live);
        auto* copyCypher = dynamic_cast<LMCypher*>(&copy);
        if (liveCypher == nullptr || copyCypher == nullptr)
            return;
        LMCypher* const to = liveCypher->tiedTo();
        LMCypher* const from = liveCypher->tiedFrom();
        const bool starts = liveCypher->startsTie();
        const bool ends = liveCypher->endsTie();
        const bool dashed = liveCypher->dottedTie();
        liveCypher->setTiedTo(copyCypher->tiedTo());
        liveCypher->setTiedFrom(copyCypher->tiedFrom());
        liveCypher->setStartsTie(copyCypher->startsTie());
        liveCypher->setEndsTie(copyCypher->endsTie());
        liveCypher->setDottedTie(copyCypher->dottedTie());
        copyCypher->setTiedTo(to);
        copyCypher->setTiedFrom(from);
        copyCypher->setStartsTie(starts);
        copyCypher->setEndsTie(ends);
        copyCypher->setDottedTie(dashed);
        return;
    }
    if (!isAnyNote(live.routineCode()))
        return;
    auto* liveNote = dynamic_cast<LMNote*>(&live);
    auto* copyNote = dynamic_cast<LMNote*>(&copy);
    if (liveNote == nullptr || copyNote == nullptr)
        return;
    const std::shared_ptr<LMNote> tiedTo = liveNote->tiedTo();
    LMNote* const tiedFrom = liveNote->tiedFrom();
    const bool starts = liveNote->startsTie();
    const bool ends = liveNote->endsTie();
    const bool dotted = liveNote->dottedTie();
    liveNote->setTiedTo(copyNote->tiedTo());
    liveNote->setTiedFrom(copyNote->tiedFrom());
    liveNote->setStartsTie(copyNote->startsTie());
    liveNote->setEndsTie(copyNote->endsTie());
    liveNote->setDottedTie(copyNote->dottedTie());
    copyNote->setTiedTo(tiedTo);
    copyNote->setTiedFrom(tiedFrom);
    copyNote->setStartsTie(starts);
    copyNote->setEndsTie(ends);
    copyNote->setDottedTie(dotted);
    if (othersLater == nullptr) {
        liveNote->calcAcc();
        copyNote->calcAcc();
        return;
    }
    liveNote->calcAccidental(liveNote->keySigInMeasure(), liveNote->measureCheck());
    copyNote->calcAccidental(copyNote->keySigInMeasure(), copyNote->measureCheck());
    othersLater->push_back(liveNote);
    othersLater->push_back(copyNote);
}

void Undoer::doImageSizeWith(const ImageList& images, const ImageList& copies)
{
    // A record that kept sizes instead of copies trades those.
    if (UndoRecord* record = undoObject(); record != nullptr && copies.empty()
        && record->keptSizes().size() == images.size()) {
        std::vector<float>& kept = record->keptSizes();
        for (std::size_t i = 0; i < images.size(); ++i) {
            // Only the size is read: the fields every object has are asked for.
            if (i + 8 < images.size())
                prefetchImageHead(images[i + 8].get());
            if (!images[i])
                continue;
            const float size = images[i]->pointSize();
            images[i]->setPointSize(kept[i]);
            kept[i] = size;
        }
        return;
    }
    const std::size_t pairs = std::min(images.size(), copies.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        if (!images[i] || !copies[i])
            continue;
        const float size = images[i]->pointSize();
        images[i]->setPointSize(copies[i]->pointSize());
        copies[i]->setPointSize(size);
    }
}

Undoer::ImageList Undoer::rebuildChordsAndBeams()
{
    const UndoRecord* record = undoObject();
    if (record == nullptr)
        return {};
    return rebuildChordsOf(record->imageList());
}

Undoer::ImageList Undoer::rebuildChordsOf(const ImageList& images)
{
    ImageList rebuilt;
    rebuilt.reserve(images.size());
    for (const auto& image : images) {
        auto* note = dynamic_cast<LMNote*>(image.get());
        auto* chord = note != nullptr && isAnyNote(image->routineCode()) && !isAChord(image->routineCode())
            ? dynamic_cast<LMChord*>(note->chord())
            : nullptr;
        const std::shared_ptr<LMImage> entry =
            chord == nullptr ? image : std::static_pointer_cast<LMImage>(chord->shared_from_this());
        if (std::find(rebuilt.begin(), rebuilt.end(), entry) == rebuilt.end())
            rebuilt.push_back(entry);
        if (chord == nullptr)
            continue;
        if (note->wasInBeam())
            chord->setWasInBeam(note->wasInBeam());
        // How far the user moved the head off its shifted place in the chord,
        // which placing the chord's heads again does not know.
        const float shifted = chord->x1() + 0.28f * note->pointSize() * static_cast<float>(note->shiftFlag());
        const float moved = chord->hasMember(*note) ? 0.0f : note->x1() - shifted;
        if (!chord->hasMember(*note))
            chord->insertNoteInList(std::static_pointer_cast<LMNote>(image));
        // A member again: the list above holds the chord now, not the note.
        note->setChord(chord);
        chord->sortNotes();
        // Its stem and shifts as they were with the member in: taking it out
        // recalculated them without it.
        chord->recalcChord();
        if (moved != 0.0f)
            note->LMImage::setCoords(note->x1() + moved, note->y1(), note->x2() + moved, note->y2());
    }
    return rebuilt;
}

void Undoer::adjustNewImages(const ImageList& images)
{
    for (const auto& image : images) {
        // A text box stands where the user put it, between beats and steps;
        // snapping it to its anchor would move it from where it was taken out.
        if (!image || dynamic_cast<const LMText*>(image.get()) != nullptr)
            continue;
        // Placing a chord, or a note into its chord, sets each head by its
        // shift alone; a head the user moved off its place in the chord
        // stands off it again as it was taken out.
        struct Head {
            LMNote* note;
            float x1;
            float x2;
        };
        std::vector<Head> heads;
        const auto keepHead = [&heads](LMNote& note) {
            if (const LMNote* chord = note.chord())
                heads.push_back({&note, note.x1() - chord->x1(), note.x2() - chord->x1()});
        };
        // So does a chord's stem: placing the chord takes its main note's,
        // which a member's stem moved by hand alone has left other than the
        // chord's own.
        LMChord* chord = dynamic_cast<LMChord*>(image.get());
        if (chord != nullptr && !isAChord(image->routineCode()))
            chord = nullptr;
        const float stem = chord != nullptr ? chord->y2() - chord->y1() : 0.0f;
        // A head or rest nudged by the arrows stands off its step by less than
        // half a step: placing it from its step alone would drop the nudge.
        struct Nudge {
            LMImage* image;
            float dy;
        };
        std::vector<Nudge> nudges;
        const auto keepNudge = [&nudges](LMImage& each) {
            const LMStaff* staff = each.staffAssoc();
            if (staff == nullptr)
                return;
            const float dy = each.y1() - each.yOfSteps(each.steps());
            if (dy != 0.0f && std::abs(dy) < staff->staffSpace() * 0.5f)
                nudges.push_back({&each, dy});
        };
        if (chord != nullptr) {
            for (const auto& member : chord->noteList()) {
                keepHead(*member);
                keepNudge(*member);
            }
        } else if (auto* note = dynamic_cast<LMNote*>(image.get())) {
            keepHead(*note);
            keepNudge(*note);
        } else if (dynamic_cast<LMRest*>(image.get()) != nullptr) {
            keepNudge(*image);
        }
        image->adjustToStaff();
        image->adjustToSpine();
        for (const Nudge& nudge : nudges) {
            nudge.image->LMImage::sety1(nudge.image->y1() + nudge.dy);
            nudge.image->LMImage::sety2(nudge.image->y2() + nudge.dy);
        }
        if (chord != nullptr) {
            if (const auto& main = chord->mainNote())
                chord->LMImage::sety1(main->y1());
            chord->LMImage::sety2(chord->y1() + stem);
        }
        if (heads.empty())
            continue;
        for (const Head& head : heads) {
            const LMNote* chord = head.note->chord();
            if (chord == nullptr)
                continue;
            head.note->LMImage::setCoords(chord->x1() + head.x1, head.note->y1(), chord->x1() + head.x2, head.note->y2());
        }
        image->getExtendedEraseRect();
    }
}

void Undoer::checkFree(const LMImage& image)
{
    // A copy of a time signature may have entered its measure's list of
    // signatures when it was made; the temporary one must not stay there.
    if (image.routineCode() != RoutineCode::TimeSig || m_score == nullptr)
        return;
    const auto* signature = dynamic_cast<const LMTimeSig*>(&image);
    MeasureInfo* info = m_score->measureInfo(image.measureNum());
    if (signature != nullptr && info != nullptr && info->timeSigObject())
        info->timeSigObject()->removeTimeSig(*signature);
}

void Undoer::setRedoType(int32_t kind)
{
    if (UndoRecord* record = undoObject())
        record->setUndoType(kind);
}

}  // namespace tessarel
