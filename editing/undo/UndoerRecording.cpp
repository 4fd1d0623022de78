#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <set>
#include <typeinfo>
#include <utility>

#include "editing/undo/UndoCursor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "layout/PageMarginAdjuster.h"
#include "model/beams/BeamMember.h"
#include "model/beams/TupletMember.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/LMImage.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSlur.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Beat.h"
#include "model/measures/MeasureMaster.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/LMTab.h"
#include "model/notes/NoteCast.h"
#include "model/text/LMDimText.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMSignature.h"

namespace tessarel {

std::shared_ptr<LMImage> Undoer::copyWithStaff(const LMImage& image)
{
    std::shared_ptr<LMImage> copy = image.copyWithZone();
    if (!copy)
        return copy;
    copy->setStaffAssoc(image.staffAssoc());
    // A note's copy for other uses starts untuned; the one kept for undo holds
    // the tuning the tuning commands' undo gives back.
    const auto* note = dynamic_cast<const LMNote*>(&image);
    if (auto* noteCopy = dynamic_cast<LMNote*>(copy.get()); note != nullptr && noteCopy != nullptr)
        noteCopy->setTuningValue(note->tuningValue());
    return copy;
}

void Undoer::saveCopyOnce(UndoRecord& record, const std::shared_ptr<LMImage>& image, bool withStaff)
{
    if (!record.addImageOnce(image))
        return;
    record.appendCopy(withStaff ? copyWithStaff(*image) : image->copyWithZone());
}

void Undoer::saveCopy(const std::shared_ptr<LMImage>& image)
{
    if (UndoRecord* record = undoObject(); record != nullptr && image)
        saveCopyOnce(*record, image, true);
}

void Undoer::saveCopyNoStaffAssoc(const std::shared_ptr<LMImage>& image)
{
    if (UndoRecord* record = undoObject(); record != nullptr && image)
        saveCopyOnce(*record, image, false);
}

void Undoer::addExtraImages(std::span<const std::shared_ptr<LMImage>> images)
{
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return;
    // The once-rule for the whole list first, then the copies in the same
    // order: a whole selection's look-ups in the record's set run back to back
    // rather than one between every two copies, each a miss in a large table.
    const std::size_t first = record->imageList().size();
    for (const auto& image : images)
        record->addImageOnce(image);
    const std::size_t end = record->imageList().size();
    for (std::size_t i = first; i < end; ++i)
        record->appendCopy(copyWithStaff(*record->imageList()[i]));
}

void Undoer::saveList(std::span<const std::shared_ptr<LMImage>> images)
{
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return;
    for (const auto& image : images) {
        if (!image)
            continue;
        record->appendCopy(copyWithStaff(*image));
        record->saveImage(image);
    }
}

void Undoer::saveValueCode(const std::shared_ptr<LMImage>& image)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || !image)
        return;
    // Kept codes stand for the first objects only: an object listed before
    // without one (an earlier saver's) keeps a bare copy, as it did.
    if (record->keptCodes().size() != record->imageList().size() || !record->copyList().empty()) {
        if (!record->addImageOnce(image))
            return;
        auto code = std::make_shared<LMImage>();
        code->setRoutineCode(image->routineCode());
        record->appendCopy(std::move(code));
    } else {
        if (!record->addImageOnce(image))
            return;
        record->keptCodes().push_back(image->routineCode());
    }
    record->keptValues().push_back(std::bit_cast<int32_t>(BeamMember(image.get()).noteDuration()));
}

void Undoer::saveVelocities(std::span<const std::shared_ptr<LMImage>> notes)
{
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return;
    record->reserve(notes.size());
    record->keptValues().reserve(record->keptValues().size() + notes.size());
    for (const auto& image : notes) {
        const auto* note = dynamic_cast<const LMNote*>(image.get());
        if (note == nullptr)
            continue;
        record->saveImage(image);
        record->keptValues().push_back(note->velocity());
    }
}

void Undoer::saveAccidental(const std::shared_ptr<LMImage>& image)
{
    UndoRecord* record = undoObject();
    // Every object of a note's code is a note: a select-all's notes are not
    // asked for their type.
    const auto* note = image && isAnyNote(image->routineCode()) ? static_cast<const LMNote*>(image.get())
                                                                  : dynamic_cast<const LMNote*>(image.get());
    if (record == nullptr || note == nullptr || !record->addImageOnce(image))
        return;
    record->keptValues().push_back(note->accidental());
    record->keptValues().push_back(note->accPos());
}

void Undoer::keepColumnsAround(std::span<const std::shared_ptr<LMImage>> notes)
{
    keepColumnsAround(notes, {});
}

void Undoer::keepColumnsAround(
    std::span<const std::shared_ptr<LMImage>> notes, std::span<const Measure* const> keptAlready)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || m_score == nullptr)
        return;
    const MeasureMaster& store = m_score->measureMaster();
    // A selection lists the notes of a measure together: a run of one measure
    // is looked up once, and the few measures left twice are sorted out.
    std::vector<const Measure*> measures;
    for (const auto& image : notes)
        if (image && isAnyNote(image->routineCode()))
            if (const Measure* measure = store.measureAt(image->voiceNum(), image->measureNum());
                measure != nullptr && (measures.empty() || measures.back() != measure))
                measures.push_back(measure);
    std::sort(measures.begin(), measures.end());
    measures.erase(std::unique(measures.begin(), measures.end()), measures.end());
    if (!keptAlready.empty()) {
        std::vector<const Measure*> kept(keptAlready.begin(), keptAlready.end());
        std::sort(kept.begin(), kept.end());
        std::erase_if(measures,
            [&kept](const Measure* measure) { return std::binary_search(kept.begin(), kept.end(), measure); });
    }
    // Room for every entry of the measures at once (chords add a few more),
    // not a run of ever larger copies of a select-all's worth.
    std::size_t entries = 0;
    for (const Measure* measure : measures)
        entries += measure->noteList().size();
    record->keptColumns().reserve(record->keptColumns().size() + entries);
    for (const Measure* measure : measures)
        keepColumnsOf(*record, *measure);
}

namespace {

// The chord a listed note stands in, or the listed chord; none for a lone
// note. Most listed notes stand alone: they are passed over before the
// record is asked for, as a select-all command lists every note of the score.
LMChord* undoerListedChordOf(const std::shared_ptr<LMImage>& image)
{
    if (!image || !isAnyNote(image->routineCode()))
        return nullptr;
    auto* note = static_cast<LMNote*>(image.get());
    LMNote* holder = isAChord(image->routineCode()) ? note : note->chord();
    return holder != nullptr ? dynamic_cast<LMChord*>(holder) : nullptr;
}

}  // namespace

void Undoer::keepChordColumns(const std::shared_ptr<LMImage>& image)
{
    LMChord* chord = undoerListedChordOf(image);
    UndoRecord* record = chord != nullptr ? undoObject() : nullptr;
    if (record == nullptr)
        return;
    // A chord's members are listed one after another: the run is kept once.
    auto& columns = record->keptColumns();
    if (!columns.empty() && columns.back().note->chord() == chord)
        return;
    for (const auto& member : chord->noteList())
        if (member)
            columns.push_back({member.get(), member->accPos(), member->accOn()});
}

std::vector<std::pair<int32_t, bool>> Undoer::columnsNow(const std::vector<UndoRecord::KeptColumn>& columns)
{
    std::vector<std::pair<int32_t, bool>> found;
    found.reserve(columns.size());
    for (const UndoRecord::KeptColumn& column : columns)
        found.emplace_back(column.note->accPos(), column.note->accOn());
    return found;
}

void Undoer::giveKeptColumns(
    std::vector<UndoRecord::KeptColumn>& columns, const std::vector<std::pair<int32_t, bool>>& found)
{
    for (std::size_t i = 0; i < columns.size() && i < found.size(); ++i) {
        UndoRecord::KeptColumn& column = columns[i];
        column.note->setAccPos(column.accPos);
        column.note->setAccOn(column.accOn);
        std::tie(column.accPos, column.accOn) = found[i];
    }
}

void Undoer::keepColumnsOf(const Measure& measure)
{
    if (UndoRecord* record = undoObject())
        keepColumnsOf(*record, measure);
}

void Undoer::keepColumnsOf(UndoRecord& record, const Measure& measure)
{
    // A note stands in one measure's list or one chord's, so each is kept
    // once; a copy twice would only give back the same values twice.
    auto& columns = record.keptColumns();
    const auto keep = [&columns](LMNote* note) {
        if (note != nullptr)
            columns.push_back({note, note->accPos(), note->accOn()});
    };
    for (const auto& image : measure.noteList()) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        // Only a chord's code asks for the type: a measure of lone notes asks none.
        if (auto* chord = isAChord(image->routineCode()) ? dynamic_cast<LMChord*>(image.get()) : nullptr)
            for (const auto& member : chord->noteList())
                keep(member.get());
        else
            keep(static_cast<LMNote*>(image.get()));
    }
}

void Undoer::saveSize(const std::shared_ptr<LMImage>& image)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || !image || !record->addImageOnce(image))
        return;
    record->keptSizes().push_back(image->pointSize());
}

namespace {

// The stem of the record's newest listed object.
void undoerKeepStemOfNewest(UndoRecord& record, const LMImage& image)
{
    // Every object of a note's code is a note, and no note is a rest: a
    // select-all's notes are not asked for either type.
    const auto* note
        = isAnyNote(image.routineCode()) ? static_cast<const LMNote*>(&image) : dynamic_cast<const LMNote*>(&image);
    const auto* rest = note != nullptr ? nullptr : dynamic_cast<const LMRest*>(&image);
    // A plain note is no chord: only the other kinds are asked.
    const bool loneNote = isLoneNote(note);
    record.keptStems().push_back({record.imageList().size() - 1, image.x2(), image.y2(),
        rest != nullptr && rest->stemOn(), loneNote ? note->tieDirection() : 0,
        UndoRecord::KeptStem::memberEndsOf(image)});
}

}  // namespace

void Undoer::saveStem(const std::shared_ptr<LMImage>& image)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || !image || !record->addImageOnce(image))
        return;
    undoerKeepStemOfNewest(*record, *image);
}

void Undoer::saveLengths(std::span<const std::shared_ptr<LMImage>> images)
{
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return;
    for (const auto& image : images) {
        if (!image || !record->addImageOnce(image))
            continue;
        UndoRecord::KeptLength kept;
        kept.image = record->imageList().size() - 1;
        kept.routineCode = image->routineCode();
        // A plain note is not asked for its type (a select-all's merge keeps every note).
        const LMImage& source = *image;
        if (const auto* note = noteCast(source)) {
            kept.duration = note->noteDuration();
            kept.dotted = note->dotted();
            kept.tuplet = note->tuplet();
            kept.inTimeOf = note->inTimeOf();
            kept.tiedTo = note->tiedTo();
            kept.tiedFrom = note->tiedFrom();
            kept.startsTie = note->startsTie();
            kept.endsTie = note->endsTie();
            kept.dottedTie = note->dottedTie();
        } else if (const auto* rest = dynamic_cast<const LMRest*>(image.get())) {
            kept.duration = rest->noteDuration();
            kept.dotted = rest->dotted();
            kept.tuplet = rest->tuplet();
            kept.inTimeOf = rest->inTimeOf();
        }
        record->keptLengths().push_back(std::move(kept));
    }
}

namespace {

// Whether a tie's undo trades no more than an object's tie links: a note or
// chord, or an object no tie changes. A tablature character's tie changes what
// it sounds, and a cypher's links are its own. Every object of a note's code
// is a note (the tie command itself takes it as one): no type query, which a
// select-all would pay for every note.
bool undoerKeepsTieAsValues(const LMImage& image)
{
    const int32_t code = image.routineCode();
    return code != LMTab::tabCode && code != RoutineCode::Cypher;
}

void undoerKeepTieOfNewest(UndoRecord& record, const LMImage& image)
{
    if (!isAnyNote(image.routineCode()))
        return;
    const auto& note = static_cast<const LMNote&>(image);
    record.keptTies().push_back({record.imageList().size() - 1, note.tiedTo(), note.tiedFrom(), note.startsTie(),
        note.endsTie(), note.dottedTie()});
}

}  // namespace

void Undoer::saveTies(std::span<const std::shared_ptr<LMImage>> images)
{
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return;
    // The first walk reads only each object's kind: its objects a few
    // entries ahead are asked for, as the second walk's whole notes are.
    bool asValues = record->imageList().empty();
    for (std::size_t i = 0; asValues && i < images.size(); ++i) {
        if (i + 8 < images.size())
            prefetchImageHead(images[i + 8].get());
        asValues = !images[i] || undoerKeepsTieAsValues(*images[i]);
    }
    if (!asValues) {
        addExtraImages(images);
        return;
    }
    record->setKeepsTies(true);
    record->reserveImages(images.size());
    record->keptTies().reserve(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (i + 4 < images.size())
            prefetchImage(images[i + 4].get());
        const std::shared_ptr<LMImage>& image = images[i];
        if (image && record->addImageOnce(image))
            undoerKeepTieOfNewest(*record, *image);
    }
}

void Undoer::saveTieOf(const std::shared_ptr<LMImage>& image)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || !image)
        return;
    if (!record->keepsTies()) {
        saveCopy(image);
        return;
    }
    // A tie's partner is a note: its links are all a record of values needs.
    if (record->addImageOnce(image))
        undoerKeepTieOfNewest(*record, *image);
}

void Undoer::saveBeamLinks(std::span<const std::shared_ptr<LMImage>> images)
{
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return;
    for (const auto& image : images) {
        if (!image || !record->addImageOnce(image))
            continue;
        undoerKeepStemOfNewest(*record, *image);
        const BeamMember member(image.get());
        if (isAnyNoteOrRest(image->routineCode()) && member.isUsable())
            record->keptBeamLinks().push_back(
                {record->imageList().size() - 1, member.beam(), member.isBeamed(), member.isFirstNote()});
    }
}

void Undoer::addNextBeam(const std::shared_ptr<LMBeam>& beam)
{
    // saveCopy's, without asking a beam whether it is a note (no tuning to keep).
    UndoRecord* record = undoObject();
    if (record == nullptr || !beam || !record->addImageOnce(beam))
        return;
    std::shared_ptr<LMImage> copy = beam->copyWithZone();
    if (copy)
        copy->setStaffAssoc(beam->staffAssoc());
    record->appendCopy(std::move(copy));
}

void Undoer::buildCopy(const std::shared_ptr<LMImage>& image)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || !image)
        return;
    const BeamMember member(image.get());
    if (isAnyNoteOrRest(image->routineCode()) && member.isUsable() && member.isBeamed() && member.beam()) {
        // A move of one beamed note moves the stems of its whole group: every
        // member is saved, a chord by its notes.
        for (LMImage* entry : member.beam()->noteList()) {
            if (entry == nullptr)
                continue;
            if (auto* chord = dynamic_cast<LMChord*>(entry); chord != nullptr && isAChord(entry->routineCode())) {
                for (const auto& note : chord->noteList())
                    saveCopyOnce(*record, note, true);
                // Putting a note back orders its chord again, which sets every
                // head onto the chord's place: a head the user nudged off it
                // comes back where it stood only with its chord's state.
                keepMovedChordState(*record, *chord);
            } else {
                saveCopyOnce(*record, entry->shared_from_this(), true);
            }
        }
        return;
    }
    record->appendCopy(copyWithStaff(*image));
    record->saveImage(image);
    // A chord member moved alone: its chord as it stands, once a record.
    auto* note = isAnyNote(image->routineCode()) && !isAChord(image->routineCode())
        ? dynamic_cast<LMNote*>(image.get())
        : nullptr;
    if (auto* chord = note != nullptr ? dynamic_cast<LMChord*>(note->chord()) : nullptr)
        keepMovedChordState(*record, *chord);
}

void Undoer::keepMovedChordState(UndoRecord& record, LMChord& chord)
{
    auto& kept = record.keptChordStates();
    if (record.undoType() == UndoKind::imageMoved
        && std::none_of(kept.begin(), kept.end(), [&chord](const auto& entry) { return entry.chord.get() == &chord; }))
        record.keepChordState({std::static_pointer_cast<LMChord>(chord.shared_from_this()), chordStateOf(chord)});
}

void Undoer::keepChordStateOf(const std::shared_ptr<LMImage>& image)
{
    LMChord* chord = undoerListedChordOf(image);
    UndoRecord* record = chord != nullptr ? undoObject() : nullptr;
    if (record == nullptr)
        return;
    // A chord's members are listed one after another: the chord is kept once.
    // One listed apart again is kept twice, with the same state both times.
    auto& kept = record->keptChordStates();
    if (!kept.empty() && kept.back().chord.get() == chord)
        return;
    record->keepChordState({std::static_pointer_cast<LMChord>(chord->shared_from_this()), chordStateOf(*chord)});
}

void Undoer::keepBeamStemsOf(const std::shared_ptr<LMImage>& image)
{
    const LMBeam* passedBeam = nullptr;
    keepBeamStemsOf(image, passedBeam);
}

void Undoer::keepBeamStemsOf(const std::shared_ptr<LMImage>& image, const LMBeam*& passedBeam)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || !image || !isAnyNote(image->routineCode()))
        return;
    // A plain note is told by its class, not asked for its type.
    LMImage* holder = image.get();
    if (auto* note = noteCast(*holder); note != nullptr && note->chord() != nullptr)
        holder = note->chord();
    const BeamMember member(holder);
    if (!member.isUsable() || !member.isBeamed() || !member.beam() || member.beam().get() == passedBeam)
        return;
    if (!member.beam()->standsBetweenStaves()) {
        passedBeam = member.beam().get();
        return;
    }
    auto& kept = record->keptBeamStems();
    const std::shared_ptr<LMBeam> beam = member.beam();
    // The members of a group are listed one after another.
    if (std::any_of(kept.rbegin(), kept.rend(), [&beam](const auto& entry) { return entry.beam == beam; }))
        return;
    kept.push_back({beam, beam->stemEnds()});
}

void Undoer::copyImage(const std::shared_ptr<LMImage>& image)
{
    emptyCopyList();
    buildCopy(image);
}

void Undoer::keepPointMark(const std::shared_ptr<LMImage>& image, uint64_t mask)
{
    if (UndoRecord* record = undoObject(); record != nullptr && image)
        record->keptPointMarks().push_back({image, mask});
}

void Undoer::keepClearedMark(const std::shared_ptr<LMImage>& image, uint64_t mask)
{
    if (!image)
        return;
    if (m_fillingRecord != nullptr)
        m_fillingRecord->keptPointMarks().push_back({image, mask});
    else
        m_clearedMarks.push_back({image, mask});
}

void Undoer::keepClearedArea(const std::shared_ptr<LMImage>& image, const Rect& before)
{
    if (!image || m_score == nullptr)
        return;
    if (m_fillingRecord != nullptr)
        keepAreas(*m_fillingRecord, {{image, before, false, true}});
    else if (std::none_of(m_clearedAreas.begin(), m_clearedAreas.end(),
                 [&image](const UndoRecord::KeptArea& kept) { return kept.image == image; }))
        m_clearedAreas.push_back({image, before, true, false});
}

bool Undoer::recordChosenHandles(std::string_view title)
{
    if (m_clearedMarks.empty())
        return false;
    // A record of no kind runs nothing but the handles' trade.
    setUndoType(UndoKind::noUndo);
    if (UndoRecord* record = undoObject())
        record->setStepTitle(std::string(title));
    m_fillingRecord = nullptr;
    return true;
}

void Undoer::copyEditList(std::span<const std::shared_ptr<LMImage>> images)
{
    emptyCopyList();
    if (UndoRecord* record = undoObject())
        record->reserve(images.size());
    for (const auto& image : images)
        buildCopy(image);
}

void Undoer::saveImageAndPrevious(const std::shared_ptr<LMImage>& image, const std::shared_ptr<LMImage>& previous)
{
    if (UndoRecord* record = undoObject()) {
        record->addImageOnce(image);
        record->addCopyOnce(previous);
    }
}

void Undoer::saveFont(const std::shared_ptr<LMImage>& lyric)
{
    // The lyric's font is a value here, not an object of its own: the copy of
    // the lyric carries it.
    if (lyric && lyric->routineCode() == RoutineCode::Lyric)
        saveCopy(lyric);
}

void Undoer::saveChord(const std::shared_ptr<LMImage>& chord)
{
    if (UndoRecord* record = undoObject()) {
        record->emptyImageList();
        record->addImageOnce(chord);
    }
}

bool Undoer::addNextImage(const std::shared_ptr<LMImage>& image)
{
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return false;
    // A move is undone by exchanging each object with its saved copy: an object
    // registered for a move without a copy would come back unrestored.
    if (record->undoType() == UndoKind::imageMoved) {
        if (image)
            saveCopyOnce(*record, image, true);
        return false;
    }
    // Objects put back by time cannot tell apart two on one beat (two empty
    // text boxes at one place): a removal keeps the order of the lists it
    // takes from, so that undo gives each list back as it stood.
    const int32_t kind = record->undoType();
    if (image && (kind == UndoKind::cut || kind == UndoKind::deleteImages))
        keepMeasureOrder(image->voiceNum(), image->measureNum());
    return record->addImageOnce(image);
}

std::vector<Undoer::RestOnBeat> Undoer::restsOnBeatOf(const Measure& measure, const LMImage& note)
{
    std::vector<RestOnBeat> rests;
    const UndoRecord* record = undoObject();
    const bool recorded = record != nullptr && record->holdsImage(note);
    int32_t leavingFirst = 0;
    const auto& entries = measure.noteList();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto& entry = entries[index];
        if (!entry)
            continue;
        if (isARest(entry->routineCode()) && entry->beatPos() == note.beatPos()) {
            rests.push_back({entry, static_cast<int32_t>(index) - leavingFirst});
            ++leavingFirst;
        } else if (recorded && record->holdsImage(*entry)) {
            ++leavingFirst;
        }
    }
    return rests;
}

void Undoer::addRestsTaken(const Measure& measure, const std::vector<RestOnBeat>& rests)
{
    for (const RestOnBeat& taken : rests)
        if (!measure.holds(*taken.rest))
            addRemovedImage(taken.rest, taken.place);
}

void Undoer::addRemovedImage(const std::shared_ptr<LMImage>& image, int32_t place)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || !image)
        return;
    // An object the change itself made and then took out again (a pasted rest
    // a later pasted note replaced) is no part of what it leaves: neither
    // undo nor redo puts it anywhere.
    if (record->holdsImage(*image) && !record->exchangesImages()) {
        ImageList kept;
        kept.reserve(record->imageList().size());
        for (const auto& each : record->imageList())
            if (each.get() != image.get())
                kept.push_back(each);
        record->replaceImageList(std::move(kept));
        return;
    }
    record->addRemovedOnceFrom(image, place);
}

void Undoer::addStructure(const std::shared_ptr<Archivable>& object)
{
    if (UndoRecord* record = undoObject())
        record->addStructureOnce(object);
}

void Undoer::emptyCopyList()
{
    if (UndoRecord* record = undoObject())
        record->emptyCopyList();
}

void Undoer::emptyRemovedList()
{
    if (UndoRecord* record = undoObject())
        record->emptyRemovedList();
}

void Undoer::emptyStructureList()
{
    if (UndoRecord* record = undoObject())
        record->emptyStructureList();
}

void Undoer::keepBeams(std::vector<std::shared_ptr<KeptBeam>> beams)
{
    if (UndoRecord* record = undoObject())
        record->setKeptBeams(std::move(beams));
}

void Undoer::saveScorePositions()
{
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return;
    const UndoCursor::Position at = m_cursor != nullptr ? m_cursor->cursorPosition() : UndoCursor::Position {};
    record->savePositions(at.cMeasure, at.cPage, at.staffNumber, at.beatCounter, at.gStaffNumber);
}

void Undoer::moveBeatButton(int32_t measure, int32_t beatMarker, float location)
{
    if (UndoRecord* record = undoObject())
        record->setButtonLocations(0, measure, beatMarker, location);
}

void Undoer::moveStaffButton(int32_t measure, int32_t staffIndex, float location)
{
    if (UndoRecord* record = undoObject())
        record->setButtonLocations(0, measure, staffIndex, location);
}

void Undoer::moveLyricButton(int32_t measure, int32_t staffIndex, float location)
{
    if (UndoRecord* record = undoObject())
        record->setButtonLocations(0, measure, staffIndex, location);
}

void Undoer::moveSystemVButton(int32_t measure, float location)
{
    if (UndoRecord* record = undoObject())
        record->setButtonLocations(0, measure, 0, location);
}

void Undoer::moveSystemHButton(int32_t measure, float location)
{
    if (UndoRecord* record = undoObject())
        record->setButtonLocations(0, measure, 0, location);
}

void Undoer::moveSysLabelButton(int32_t measure, float location)
{
    if (UndoRecord* record = undoObject())
        record->setButtonLocations(0, measure, 0, location);
}

namespace {

// A vertical margin spaces its page's systems anew, and with the Option key
// every later page's too: each of those pages' layout is kept as it stands.
void undoerKeepPageLayouts(UndoRecord& record, const Score* score, int32_t page)
{
    auto& kept = record.keptPageLayouts();
    kept.clear();
    if (score == nullptr || page < 0)
        return;
    const auto& pages = score->pageList();
    for (std::size_t index = static_cast<std::size_t>(page); index < pages.size(); ++index) {
        if (pages[index])
            kept.push_back({static_cast<int32_t>(index), PageMarginAdjuster::verticalLayout(*pages[index])});
    }
}

// A side margin dragged with the Option key moves every later page's too:
// their handles are kept as they stand.
void undoerKeepPageHandles(UndoRecord& record, const Score* score, int32_t page, bool right)
{
    auto& kept = record.keptPageHandles();
    kept.clear();
    if (score == nullptr || page < 0)
        return;
    const auto& pages = score->pageList();
    for (std::size_t index = static_cast<std::size_t>(page) + 1; index < pages.size(); ++index) {
        if (pages[index])
            kept.push_back({static_cast<int32_t>(index), PageMarginAdjuster::sideHandle(*pages[index], right)});
    }
}

}  // namespace

void Undoer::movePageTButton(int32_t page, float location)
{
    if (UndoRecord* record = undoObject()) {
        record->setButtonLocations(page, 0, 0, location);
        undoerKeepPageLayouts(*record, m_score, page);
    }
}

void Undoer::movePageBButton(int32_t page, float location)
{
    if (UndoRecord* record = undoObject()) {
        record->setButtonLocations(page, 0, 0, location);
        undoerKeepPageLayouts(*record, m_score, page);
    }
}

void Undoer::movePageRButton(int32_t page, float location)
{
    if (UndoRecord* record = undoObject()) {
        record->setButtonLocations(page, 0, 0, location);
        undoerKeepPageHandles(*record, m_score, page, true);
    }
}

void Undoer::movePageLButton(int32_t page, float location)
{
    if (UndoRecord* record = undoObject()) {
        record->setButtonLocations(page, 0, 0, location);
        undoerKeepPageHandles(*record, m_score, page, false);
    }
}

void Undoer::recordChordFormed(const std::shared_ptr<LMNote>& added, const std::shared_ptr<LMChord>& chord,
    const std::shared_ptr<LMNote>& founder, std::shared_ptr<LMImage> before, std::vector<UndoRecord::KeptArea> tiedIn)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || !added || !chord || !founder || !before || !record->holdsImage(*added))
        return;
    record->addFormedChord({chord, founder, std::move(before), nullptr, nullptr, {}});
    keepAreas(*record, std::move(tiedIn));
}

UndoRecord::ChordState Undoer::chordStateOf(const LMChord& chord)
{
    UndoRecord::ChordState state;
    state.chord = std::dynamic_pointer_cast<LMNote>(chord.copyWithZone());
    state.members.reserve(chord.noteList().size());
    for (const auto& member : chord.noteList())
        state.members.emplace_back(member, member->copyWithZone());
    return state;
}

void Undoer::giveChordState(LMChord& chord, const UndoRecord::ChordState& state)
{
    if (!state.chord)
        return;
    // The chord's own values first: its setters pass values on to its
    // members, which then take their own.
    const uint64_t chosen = chord.selectedCP();
    state.chord->LMNote::copyDataTo(chord);
    chord.setSelectedCP(chosen);
    if (const auto* saved = dynamic_cast<const LMChord*>(state.chord.get()))
        chord.setQVNoteType(saved->qVNoteType());
    // The points chosen to move belong to the selection, not to the state.
    for (const auto& [member, saved] : state.members) {
        if (!chord.hasMember(*member))
            continue;
        const uint64_t chosen = member->selectedCP();
        saved->copyDataTo(*member);
        member->setSelectedCP(chosen);
    }
    // A member's stem direction turns the whole chord, and every member's
    // tie with it: the ties are set once all directions stand.
    for (const auto& [member, saved] : state.members) {
        const auto* savedNote = dynamic_cast<const LMNote*>(saved.get());
        if (savedNote != nullptr && chord.hasMember(*member))
            member->setTieDirection(savedNote->tieDirection());
    }
    // The members in the order the state had: heads that stood level keep
    // no order of their own (ordering a chord again keeps whichever it
    // finds), and the stem and the main note are read from it.
    if (state.members.size() == chord.noteList().size()) {
        LMChord::NoteList order;
        order.reserve(state.members.size());
        for (const auto& [member, saved] : state.members)
            if (chord.hasMember(*member))
                order.push_back(member);
        if (order.size() == chord.noteList().size())
            chord.setNoteList(std::move(order));
    }
    // The main note is the member the given direction names, as when the
    // state was taken: the chord's place follows it when it is placed again.
    if (!chord.noteList().empty())
        chord.setMainNote(chord.LMNote::direction() == 1 ? chord.noteList().back() : chord.noteList().front());
}

void Undoer::recordChordJoined(const std::shared_ptr<LMNote>& added, const std::shared_ptr<LMChord>& chord,
    UndoRecord::ChordState before, std::vector<UndoRecord::KeptArea> tiedIn)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || !added || !chord || !before.chord || !record->holdsImage(*added)
        || record->keepsChord(*chord))
        return;
    record->addJoinedChord({chord, std::move(before), {}});
    keepAreas(*record, std::move(tiedIn));
}

namespace {

// An object's area, once, and with it its members' when it is a chord: a
// chord's members share its area, measured together.
void undoerKeepAreaWithChord(std::vector<UndoRecord::KeptArea>& areas, LMImage& image, bool late)
{
    const auto keep = [&areas, late](LMImage& each) {
        if (std::none_of(areas.begin(), areas.end(), [&each](const auto& area) { return area.image.get() == &each; }))
            areas.push_back({each.shared_from_this(), each.imageBounds(), late, !late});
    };
    keep(image);
    if (auto* chord = dynamic_cast<LMChord*>(&image); chord != nullptr && isAChord(image.routineCode()))
        for (const auto& member : chord->noteList())
            if (member)
                keep(*member);
}

// The areas of every member of the beam group the note (or its chord) stands
// in, measured together.
void undoerKeepGroupAreas(std::vector<UndoRecord::KeptArea>& areas, const LMNote& outer, bool late)
{
    if (const auto& group = outer.beam())
        for (LMImage* member : group->noteList())
            if (member != nullptr)
                undoerKeepAreaWithChord(areas, *member, late);
}

// The heads of a standing note: a chord's members, or the note itself.
std::vector<const LMNote*> undoerHeadsOf(const LMNote& standing)
{
    std::vector<const LMNote*> heads;
    const auto* chord = dynamic_cast<const LMChord*>(&standing);
    if (chord != nullptr && isAChord(standing.routineCode()))
        for (const auto& member : chord->noteList())
            heads.push_back(member.get());
    else
        heads.push_back(&standing);
    return heads;
}

} // namespace

std::vector<UndoRecord::KeptArea> Undoer::areasTiedInto(const LMNote& standing)
{
    std::vector<UndoRecord::KeptArea> areas;
    const auto* chord = dynamic_cast<const LMChord*>(&standing);
    for (const LMNote* head : undoerHeadsOf(standing)) {
        LMNote* from = head != nullptr ? head->tiedFrom() : nullptr;
        if (from == nullptr || (chord != nullptr && from->chord() == chord))
            continue;
        auto* home = dynamic_cast<LMChord*>(from->chord());
        LMNote& outer = home != nullptr ? static_cast<LMNote&>(*home) : *from;
        undoerKeepAreaWithChord(areas, outer, false);
        undoerKeepGroupAreas(areas, outer, false);
    }
    return areas;
}

std::vector<UndoRecord::KeptArea> Undoer::areasTiedOutOf(const LMNote& standing)
{
    std::vector<UndoRecord::KeptArea> areas;
    const auto* chord = dynamic_cast<const LMChord*>(&standing);
    for (const LMNote* head : undoerHeadsOf(standing)) {
        LMNote* to = head != nullptr ? head->tiedTo().get() : nullptr;
        if (to == nullptr || (chord != nullptr && to->chord() == chord))
            continue;
        auto* home = dynamic_cast<LMChord*>(to->chord());
        LMNote& outer = home != nullptr ? static_cast<LMNote&>(*home) : *to;
        const std::size_t first = areas.size();
        undoerKeepAreaWithChord(areas, outer, false);
        undoerKeepGroupAreas(areas, outer, false);
        // Given back at both times: an undo's procedure may measure the note
        // again while the head it is tied from still stands aside.
        for (std::size_t index = first; index < areas.size(); ++index)
            areas[index].late = true;
    }
    return areas;
}

std::vector<UndoRecord::KeptArea> Undoer::areasGroupedWith(const LMNote& standing)
{
    std::vector<UndoRecord::KeptArea> areas;
    const auto* home = dynamic_cast<const LMChord*>(standing.chord());
    undoerKeepGroupAreas(areas, home != nullptr ? static_cast<const LMNote&>(*home) : standing, true);
    return areas;
}

void Undoer::keepAreasMoveLeft(UndoRecord& record)
{
    if (record.keepsMoveAreas())
        return;
    record.setKeepsMoveAreas(true);
    std::vector<UndoRecord::KeptArea> areas;
    for (const auto& image : record.imageList()) {
        if (!image)
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        auto* home = note != nullptr ? dynamic_cast<LMChord*>(note->chord()) : nullptr;
        LMImage& outer = home != nullptr ? static_cast<LMImage&>(*home) : *image;
        undoerKeepAreaWithChord(areas, outer, false);
        if (auto* outerNote = dynamic_cast<LMNote*>(&outer))
            undoerKeepGroupAreas(areas, *outerNote, false);
    }
    for (UndoRecord::KeptArea& area : areas)
        area.early = false;
    keepAreas(record, std::move(areas));
}

void Undoer::keepAreas(UndoRecord& record, std::vector<UndoRecord::KeptArea> areas)
{
    // An object kept twice keeps its first area and is given it back at
    // the times of both.
    for (UndoRecord::KeptArea& area : areas)
        record.keepArea(std::move(area));
}

UndoRecord::Place Undoer::placeOf(const LMImage& image)
{
    const auto* text = dynamic_cast<const LMText*>(&image);
    const auto* slur = dynamic_cast<const LMSlur*>(&image);
    return {image.x1(), image.x2(), image.imageBounds(), text != nullptr ? text->bounds() : Rect {}, image.y1(),
        image.y2(), slur != nullptr ? std::optional {slur->points()} : std::nullopt};
}

void Undoer::givePlace(LMImage& image, const UndoRecord::Place& place)
{
    if (auto* slur = dynamic_cast<LMSlur*>(&image); slur != nullptr && place.slur) {
        slur->setPoints(*place.slur);
        image.setImageBounds(place.bounds);
        return;
    }
    if (auto* text = dynamic_cast<LMText*>(&image))
        text->setFrame(place.frame);
    // A bracket placed while a procedure ran (its members measured with it)
    // took heights from the members where they stood then; the place given
    // back goes with the heights it had there. A note's heights are its own.
    const bool bracket = dynamic_cast<const LMTuplet*>(&image) != nullptr;
    image.LMImage::setCoords(place.x1, bracket ? place.y1 : image.y1(), place.x2, bracket ? place.y2 : image.y2());
    image.setImageBounds(place.bounds);
}

bool Undoer::isTwoEndedGraphic(const LMImage& image)
{
    // Kinds drawn from more points (slurs, free shapes, pedal lines with
    // their changes, brackets) place themselves otherwise.
    return typeid(image) == typeid(LMGraphics);
}

std::vector<UndoRecord::KeptPlace> Undoer::placesInMeasure(int32_t measure) const
{
    std::vector<UndoRecord::KeptPlace> places;
    const MeasureMaster& store = m_score->measureMaster();
    const auto keep = [&places](LMImage& image) {
        places.push_back({image.shared_from_this(), placeOf(image), placeOf(image)});
    };
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        const Measure* held = store.measureAt(voice, measure);
        if (held == nullptr)
            continue;
        for (const auto& image : held->noteList()) {
            // Texts on a beat follow the spacing as notes do; a plain text
            // takes its beat's x as its left end.
            if (image && dynamic_cast<const LMText*>(image.get()) != nullptr)
                keep(*image);
            // A slur is placed from its notes, the spacing's as well.
            if (image && dynamic_cast<const LMSlur*>(image.get()) != nullptr)
                keep(*image);
            // A line takes both ends from the spacing, at their beats.
            if (image && isTwoEndedGraphic(*image))
                keep(*image);
            // A signature in a measure stands on its beat as well (a layout
            // of the whole score puts the first measure's on the first note).
            if (image && dynamic_cast<const LMSignature*>(image.get()) != nullptr)
                keep(*image);
            if (!image || !isAnyNoteOrRest(image->routineCode()))
                continue;
            keep(*image);
            // Only a chord's code asks for the type: a measure of lone notes asks none.
            if (auto* chord = isAChord(image->routineCode()) ? dynamic_cast<LMChord*>(image.get()) : nullptr)
                for (const auto& member : chord->noteList())
                    keep(*member);
            // The bracket a member draws stands on the member's beat, its
            // area measured with the member's place.
            const TupletMember drawer(image.get());
            for (int32_t level = 1; drawer.isUsable() && level <= 2; ++level)
                if (drawer.drawsTuplet(level) && drawer.tupletImage(level))
                    keep(*drawer.tupletImage(level));
        }
    }
    return places;
}

void Undoer::keepSpineBeats(int32_t measure)
{
    keepSpinesOfMeasures(std::set<int32_t> {measure});
}

void Undoer::keepSpineBeatsThrough(int32_t first, int32_t last)
{
    if (m_fillingRecord == nullptr || m_score == nullptr || last < first)
        return;
    // One measure of each system is enough: the system's other measures come with it.
    std::set<int32_t> measures;
    for (int32_t measure = std::max(first, 0); measure <= last;) {
        measures.insert(measure);
        const System* system = m_score->findSystemFromMeasure(measure);
        measure = system != nullptr && system->lastMeasure() >= measure ? system->lastMeasure() + 1 : measure + 1;
    }
    keepSpinesOfMeasures(measures);
}

void Undoer::keepSpinesOfMeasures(const std::set<int32_t>& measures)
{
    if (m_fillingRecord == nullptr || m_score == nullptr)
        return;
    // New spacing points may widen a measure, and its system then shares its
    // width again: every measure of the system is kept, as it stands now, with
    // the places of the notes and rests that follow its spacing.
    std::vector<const System*> systems;
    for (const int32_t measure : measures) {
        if (m_fillingRecord->keepsSpine(measure))
            continue;
        const System* system = m_score->findSystemFromMeasure(measure);
        if (system == nullptr) {
            if (const MSpine* spine = m_score->spineFromMeasure(measure))
                m_fillingRecord->keepSpine({measure, spine->spacing(), placesInMeasure(measure), std::nullopt, std::nullopt});
            continue;
        }
        if (std::find(systems.begin(), systems.end(), system) == systems.end())
            systems.push_back(system);
    }
    if (systems.empty())
        return;
    // The systems in measure order, for the search below.
    std::sort(systems.begin(), systems.end(),
        [](const System* a, const System* b) { return a->firstMeasure() < b->firstMeasure(); });
    const auto systemHolding = [&systems](int32_t measure) -> std::ptrdiff_t {
        const auto after = std::upper_bound(systems.begin(), systems.end(), measure,
            [](int32_t m, const System* system) { return m < system->firstMeasure(); });
        if (after == systems.begin() || measure > (*std::prev(after))->lastMeasure())
            return -1;
        return std::prev(after) - systems.begin();
    };
    // A line standing in a measure of another system whose second end is in
    // a kept one takes that end from the kept system's spacing: it is kept
    // with the measure its end is in. One walk over the score finds them for
    // all the systems at once: a step that reaches every system of a long
    // score (a recorded take) would otherwise walk the whole score for each.
    std::vector<std::vector<std::pair<int32_t, UndoRecord::KeptPlace>>> endingHere(systems.size());
    const MeasureMaster& store = m_score->measureMaster();
    ++m_spineKeepingWalks;
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t m = 0; m < store.measureCount(); ++m) {
            const Measure* held = store.measureAt(voice, m);
            if (held == nullptr)
                continue;
            for (const auto& image : held->noteList()) {
                const auto* line = image && isTwoEndedGraphic(*image) ? dynamic_cast<const LMGraphics*>(image.get()) : nullptr;
                if (line == nullptr)
                    continue;
                const std::ptrdiff_t at = systemHolding(line->measureNum2());
                if (at < 0)
                    continue;
                const System& system = *systems[static_cast<std::size_t>(at)];
                if (m >= system.firstMeasure() && m <= system.lastMeasure())
                    continue;
                endingHere[static_cast<std::size_t>(at)].emplace_back(
                    line->measureNum2(), UndoRecord::KeptPlace {image, placeOf(*image), placeOf(*image)});
            }
        }
    }
    for (std::size_t s = 0; s < systems.size(); ++s) {
        const System& system = *systems[s];
        for (int32_t each = system.firstMeasure(); each <= system.lastMeasure(); ++each) {
            const MSpine* spine = m_score->spineFromMeasure(each);
            if (spine == nullptr || m_fillingRecord->keepsSpine(each))
                continue;
            std::vector<UndoRecord::KeptPlace> places = placesInMeasure(each);
            for (const auto& [end, place] : endingHere[s])
                if (end == each)
                    places.push_back(place);
            m_fillingRecord->keepSpine({each, spine->spacing(), std::move(places),
                each == system.firstMeasure() ? std::optional {system.systemRect()} : std::nullopt, std::nullopt});
        }
    }
}

void Undoer::keepSpinesOf(const ImageList& images)
{
    std::set<int32_t> measures;
    for (const auto& image : images)
        if (image)
            measures.insert(image->measureNum());
    keepSpinesOfMeasures(measures);
}

void Undoer::keepTupletLinks(std::span<LMImage* const> members)
{
    if (m_fillingRecord == nullptr)
        return;
    auto& kept = m_fillingRecord->keptTupletLinks();
    for (LMImage* member : members) {
        if (member == nullptr || std::any_of(kept.begin(), kept.end(),
                                     [member](const auto& link) { return link.member.get() == member; }))
            continue;
        const TupletMember link(member);
        if (!link.isUsable())
            continue;
        m_fillingRecord->keepTupletLink({member->shared_from_this(), link.tupletImage(1), link.drawsTuplet(1)});
    }
}

void Undoer::keepBeamStates(std::span<LMImage* const> members)
{
    if (m_fillingRecord == nullptr)
        return;
    auto& kept = m_fillingRecord->keptBeamStates();
    for (LMImage* member : members) {
        if (member == nullptr || m_fillingRecord->holdsImage(*member)
            || std::any_of(kept.begin(), kept.end(), [member](const auto& entry) { return entry.member.get() == member; }))
            continue;
        UndoRecord::KeptBeamState state {member->shared_from_this(), nullptr, {}};
        if (auto* chord = dynamic_cast<LMChord*>(member); chord != nullptr && isAChord(member->routineCode()))
            state.chordState = chordStateOf(*chord);
        else
            state.state = member->copyWithZone();
        m_fillingRecord->keepBeamState(std::move(state));
    }
}

void Undoer::remeasureFilledImages() const
{
    if (m_fillingRecord == nullptr || m_score == nullptr)
        return;
    // A chord formed or joined under a bracket covers it where the next
    // drawing puts it, as the redo measures it.
    placeBracketsOf(*m_fillingRecord);
    for (const auto& image : m_fillingRecord->imageList())
        if (image)
            m_score->setNeedsDisplayInRect(image->getExtendedEraseRect());
    // The notes the entry beamed cover the beam now, as each run measures them.
    for (const auto& kept : m_fillingRecord->keptBeamStates())
        m_score->setNeedsDisplayInRect(kept.member->getExtendedEraseRect());
    // And the notes and rests it grouped under a bracket cover the bracket.
    for (const auto& kept : m_fillingRecord->keptTupletLinks())
        m_score->setNeedsDisplayInRect(kept.member->getExtendedEraseRect());
    // So does every member of a group a note joined through its chord.
    remeasureBeamGroupsOf(m_fillingRecord->imageList());
}

UndoRecord& Undoer::recordAddedImages(std::span<const std::shared_ptr<LMImage>> created)
{
    setUndoType(UndoKind::imageAdded);
    saveScorePositions();
    for (const auto& image : created)
        saveSingleImage(image);
    return *undoObject();
}

UndoRecord& Undoer::recordRemovedImages(int32_t kind, std::span<const std::shared_ptr<LMImage>> removed)
{
    setUndoType(kind);
    for (const auto& image : removed) {
        // Putting a note back sets spacing points at its beat and its end,
        // which the spacing may not have had (a note whose length changed
        // since it was entered): its undo gives back the spacing as it stands.
        if (image && isANoteOrRestOrLyric(image->routineCode()))
            keepSpineBeats(image->measureNum());
        addNextImage(image);
    }
    return *undoObject();
}

}  // namespace tessarel
