#include "document/score/ImageTransfer.h"

#include <algorithm>

#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSmartSlur.h"
#include "model/text/LMText.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

Measure* imageTransferMeasureOf(const Score& score, const LMImage& image)
{
    return score.measureMaster().measureAt(image.voiceNum(), image.measureNum());
}

// The chord of the measure's list that holds the note, so it can be kept alive
// while the note is taken out.
std::shared_ptr<LMChord> imageTransferChordHolding(const Measure& measure, const LMNote& note)
{
    if (note.chord() == nullptr)
        return nullptr;
    for (const auto& entry : measure.noteList()) {
        if (entry.get() == note.chord())
            return std::dynamic_pointer_cast<LMChord>(entry);
    }
    return nullptr;
}

// Whether the note stands in the score now, alone or as a member of a chord
// its measure holds. A partner taken out earlier keeps its links for its own
// way back, but is no connection to restore while it is out.
bool imageTransferIsInScore(const Score& score, const LMNote& note)
{
    const Measure* measure = imageTransferMeasureOf(score, note);
    if (measure == nullptr)
        return false;
    if (note.chord() != nullptr && !isAChord(note.routineCode())) {
        const auto* chord = dynamic_cast<const LMChord*>(note.chord());
        return chord != nullptr && chord->hasMember(note) && measure->holds(*chord);
    }
    return measure->holds(note);
}

// The three kinds of links between two notes, as their public members show them.
struct LinkAccess {
    ImageTransfer::LooseLink::Kind kind;
    const std::shared_ptr<LMNote>& (LMNote::*to)() const;
    LMNote* (LMNote::*from)() const;
    bool (LMNote::*starts)() const;
    void (LMNote::*setStarts)(bool);
    void (LMNote::*setEnds)(bool);
};

constexpr LinkAccess imageTransferLinks[] {
    {ImageTransfer::LooseLink::Kind::tie, &LMNote::tiedTo, &LMNote::tiedFrom, &LMNote::startsTie,
        &LMNote::setStartsTie, &LMNote::setEndsTie},
    {ImageTransfer::LooseLink::Kind::glissando, &LMNote::glissTo, &LMNote::glissFrom, &LMNote::startsGliss,
        &LMNote::setStartsGliss, &LMNote::setEndsGliss},
    {ImageTransfer::LooseLink::Kind::tremolo, &LMNote::tremoloBeamTo, &LMNote::tremoloBeamFrom,
        &LMNote::startsTremoloBeam, &LMNote::setStartsTremoloBeam, &LMNote::setEndsTremoloBeam},
};

std::shared_ptr<LMNote> imageTransferHeld(LMNote& note)
{
    return std::static_pointer_cast<LMNote>(note.weak_from_this().lock());
}

}  // namespace

void ImageTransfer::extractImages(Score& score, const ImageList& images)
{
    for (const auto& image : images) {
        if (!image)
            continue;
        Measure* measure = imageTransferMeasureOf(score, *image);
        if (measure == nullptr)
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        const std::shared_ptr<LMChord> chord =
            note != nullptr && !isAChord(image->routineCode()) ? imageTransferChordHolding(*measure, *note) : nullptr;
        measure->reversibleRemoveImage(*image);
        if (auto* slur = dynamic_cast<LMSmartSlur*>(image.get()))
            takeSlurOffNotes(score, *slur);
        // A text taken out must stop drawing: the score draws its texts from
        // its own lists, not from the measures.
        if (auto* text = dynamic_cast<LMText*>(image.get()))
            score.removeFromTextList(*text);
        // The note goes back into its chord: it holds the chord while it is out,
        // also when the chord left the score with its last member.
        if (chord)
            note->keepReturnChord(chord);
    }
}

void ImageTransfer::reinstateImages(Score& score, const ImageList& images)
{
    for (const auto& image : images) {
        if (image)
            reinstateOne(score, image);
    }
}

void ImageTransfer::reinstateImagesAtPlaces(Score& score, const ImageList& images, const std::vector<int32_t>& places)
{
    for (std::size_t index = images.size(); index-- > 0;) {
        if (images[index])
            reinstateOne(score, images[index], index < places.size() ? places[index] : -1);
    }
}

bool ImageTransfer::standsInScore(const Score& score, const LMImage& image)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return imageTransferIsInScore(score, *note);
    const Measure* measure = imageTransferMeasureOf(score, image);
    return measure != nullptr && measure->holds(image);
}

int32_t ImageTransfer::placeInMeasure(const Score& score, const LMImage& image)
{
    const Measure* measure = imageTransferMeasureOf(score, image);
    return measure != nullptr ? measure->placeOf(image) : -1;
}

void ImageTransfer::addImages(Score& score, const ImageList& images)
{
    reinstateImages(score, images);
}

void ImageTransfer::reinstateOne(Score& score, const std::shared_ptr<LMImage>& image, int32_t place)
{
    Measure* measure = imageTransferMeasureOf(score, *image);
    if (measure == nullptr)
        return;
    auto note = std::dynamic_pointer_cast<LMNote>(image);
    if (note && isAChord(image->routineCode())) {
        if (!measure->holds(*image))
            measure->addImage(image);
        if (auto* chord = dynamic_cast<LMChord*>(note.get())) {
            for (const auto& member : chord->noteList()) {
                member->setChord(chord);
                restorePartnerFlags(score, *member);
            }
        }
    } else if (note && note->chord() != nullptr) {
        auto* chord = dynamic_cast<LMChord*>(note->chord());
        if (chord != nullptr && !chord->hasMember(*note)) {
            if (measure->holds(*chord) || !chord->noteList().empty()) {
                // Held by the note until now: the chord's owner holds it again.
                const std::shared_ptr<LMNote> keep = note->returnChord();
                chord->insertNoteInList(note);
                chord->sortNotes();
                note->setChord(chord);
            } else {
                // The chord left with its last member and nothing brought it
                // back: the note stands alone.
                note->setChord(nullptr);
                measure->addImage(image);
            }
        }
    } else {
        if (place >= 0)
            measure->addImageAtPlace(image, static_cast<std::size_t>(place));
        else
            measure->addImage(image);
        if (auto slur = std::dynamic_pointer_cast<LMSmartSlur>(image))
            putSlurOnNotes(score, slur);
        if (auto* text = dynamic_cast<LMText*>(image.get())) {
            text->attachToScore(&score);
            text->insertNewTempo();
        }
    }
    if (note)
        restorePartnerFlags(score, *note);
    // A chord's member carries the chord's beam, but the beam lists the chord.
    if (note && !isAChord(image->routineCode()) && note->chord() != nullptr)
        return;
    const BeamMember member(image.get());
    if (member.isUsable() && member.isBeamed() && member.beam()) {
        const auto& list = member.beam()->noteList();
        if (std::find(list.begin(), list.end(), image.get()) == list.end())
            member.beam()->insertNoteInList(image.get());
    }
}

void ImageTransfer::takeSlurOffNotes(Score& score, LMSmartSlur& slur)
{
    // The slur keeps its note list for the way back; the notes go back to the
    // slur they were in before, or to none.
    slur.removeSlur();
    score.removeSlurFromScore(slur);
}

void ImageTransfer::putSlurOnNotes(Score& score, const std::shared_ptr<LMSmartSlur>& slur)
{
    for (LMNote* member : slur->noteList()) {
        // Held here: taken off the note, the slur it was in may have no other
        // owner, and the note remembers it for the way back.
        const std::shared_ptr<LMSmartSlur> present = member->slurObject();
        if (member->hasSlur() && present && present != slur) {
            present->removeNoteFromSlurNoRecalc(member);
            member->setWasInSlur(present);
        }
        member->setSlur(slur);
    }
    score.addSlurToScore(*slur);
}

void ImageTransfer::restorePartnerFlags(const Score& score, LMNote& note)
{
    // Reversible removal cleared the flags on both sides and kept the links; a
    // link that still answers back, to a partner in the score, is a connection
    // to restore.
    const auto present = [&score](const LMNote* partner) {
        return partner != nullptr && imageTransferIsInScore(score, *partner);
    };
    if (note.tiedTo() && note.tiedTo()->tiedFrom() == &note && present(note.tiedTo().get())) {
        note.setStartsTie(true);
        note.tiedTo()->setEndsTie(true);
    }
    if (note.tiedFrom() != nullptr && note.tiedFrom()->tiedTo().get() == &note && present(note.tiedFrom())) {
        note.setEndsTie(true);
        note.tiedFrom()->setStartsTie(true);
    }
    if (note.glissTo() && note.glissTo()->glissFrom() == &note && present(note.glissTo().get())) {
        note.setStartsGliss(true);
        note.glissTo()->setEndsGliss(true);
    }
    if (note.glissFrom() != nullptr && note.glissFrom()->glissTo().get() == &note && present(note.glissFrom())) {
        note.setEndsGliss(true);
        note.glissFrom()->setStartsGliss(true);
    }
    if (note.tremoloBeamTo() && note.tremoloBeamTo()->tremoloBeamFrom() == &note
        && present(note.tremoloBeamTo().get())) {
        note.setStartsTremoloBeam(true);
        note.tremoloBeamTo()->setEndsTremoloBeam(true);
    }
    if (note.tremoloBeamFrom() != nullptr && note.tremoloBeamFrom()->tremoloBeamTo().get() == &note
        && present(note.tremoloBeamFrom())) {
        note.setEndsTremoloBeam(true);
        note.tremoloBeamFrom()->setStartsTremoloBeam(true);
    }
}

void ImageTransfer::shiftImageToDifferentVoice(Score& score, const std::shared_ptr<LMImage>& image, int32_t oldVoice,
    int32_t oldMeasure, int32_t newVoice, int32_t newMeasure)
{
    if (!image)
        return;
    const MeasureMaster& store = score.measureMaster();
    // Transfer removal: a move is not a deletion, so ties and beams stay.
    if (Measure* from = store.measureAt(oldVoice, oldMeasure))
        from->removeImageInTransfer(*image);
    if (Measure* to = store.measureAt(newVoice, newMeasure))
        to->addImage(image);
}

std::vector<ImageTransfer::LooseLink> ImageTransfer::loosenLinksOutOf(const ImageList& images)
{
    std::vector<LMNote*> notes;
    for (const auto& image : images) {
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr)
            continue;
        notes.push_back(note);
        if (const auto* chord = dynamic_cast<const LMChord*>(note))
            for (const auto& member : chord->noteList())
                notes.push_back(member.get());
    }
    const auto among = [&notes](const LMNote* note) { return std::ranges::find(notes, note) != notes.end(); };
    std::vector<LooseLink> loosened;
    const auto loosen = [&loosened](const LinkAccess& access, LMNote& from, LMNote& to) {
        std::shared_ptr<LMNote> heldFrom = imageTransferHeld(from);
        std::shared_ptr<LMNote> heldTo = imageTransferHeld(to);
        if (!heldFrom || !heldTo)
            return;
        (from.*access.setStarts)(false);
        (to.*access.setEnds)(false);
        loosened.push_back({access.kind, std::move(heldFrom), std::move(heldTo)});
    };
    for (LMNote* note : notes) {
        for (const LinkAccess& access : imageTransferLinks) {
            LMNote* to = (note->*access.to)().get();
            if ((note->*access.starts)() && to != nullptr && (to->*access.from)() == note && !among(to))
                loosen(access, *note, *to);
            LMNote* from = (note->*access.from)();
            if (from != nullptr && (from->*access.starts)() && (from->*access.to)().get() == note && !among(from))
                loosen(access, *from, *note);
        }
    }
    return loosened;
}

void ImageTransfer::tightenLinks(const std::vector<LooseLink>& links)
{
    for (const LooseLink& link : links) {
        for (const LinkAccess& access : imageTransferLinks) {
            if (access.kind != link.kind || !link.from || !link.to)
                continue;
            if ((link.from.get()->*access.to)() == link.to && (link.to.get()->*access.from)() == link.from.get()) {
                (link.from.get()->*access.setStarts)(true);
                (link.to.get()->*access.setEnds)(true);
            }
        }
    }
}

}  // namespace tessarel
