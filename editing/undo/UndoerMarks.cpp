#include <algorithm>
#include <bit>
#include <memory>
#include <utility>
#include <vector>

#include "editing/undo/Undoer.h"
#include "model/beams/LMTuplet.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/NoteCast.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"

namespace tessarel {

namespace {

// The mark travels: the sign a restore gives back is the very object the edit
// made or took away. While the step is undone it is parked on the saved copy,
// which is outside the score; parking sets only the copy's own reference, so a
// copy of a chord note never hands the sign on to the live chord.
enum class UndoerMarksWay { LiveToCopy, CopyToLive };

std::shared_ptr<LMFermata> undoerMarksFermataOf(LMImage& image)
{
    if (auto* note = dynamic_cast<LMNote*>(&image))
        return note->fermata();
    if (auto* rest = dynamic_cast<LMRest*>(&image))
        return rest->fermata();
    return nullptr;
}

void undoerMarksDetachFermata(LMImage& image)
{
    if (auto* note = dynamic_cast<LMNote*>(&image))
        note->removeFermata();
    else if (auto* rest = dynamic_cast<LMRest*>(&image))
        rest->removeFermata();
}

void undoerMarksAttachFermata(LMImage& live, std::shared_ptr<LMFermata> sign)
{
    if (auto* note = dynamic_cast<LMNote*>(&live))
        note->addFermataSoft(std::move(sign));
    else if (auto* rest = dynamic_cast<LMRest*>(&live))
        rest->addFermataSoft(std::move(sign));
}

void undoerMarksParkFermata(LMImage& copy, std::shared_ptr<LMFermata> sign)
{
    if (auto* note = dynamic_cast<LMNote*>(&copy)) {
        note->passFermata(std::move(sign));
        note->setHasFermata(note->fermata() != nullptr);
    } else if (auto* rest = dynamic_cast<LMRest*>(&copy)) {
        rest->passFermata(std::move(sign));
        rest->setHasFermata(rest->fermata() != nullptr);
    }
}

void undoerMarksFermatas(const Undoer::ImageList& images, const Undoer::ImageList& copies, UndoerMarksWay way)
{
    const std::size_t pairs = std::min(images.size(), copies.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        if (!images[i] || !copies[i])
            continue;
        LMImage& live = *images[i];
        LMImage& copy = *copies[i];
        if (way == UndoerMarksWay::LiveToCopy) {
            std::shared_ptr<LMFermata> sign = undoerMarksFermataOf(live);
            undoerMarksDetachFermata(live);
            undoerMarksParkFermata(copy, std::move(sign));
        } else {
            std::shared_ptr<LMFermata> sign = undoerMarksFermataOf(copy);
            undoerMarksDetachFermata(copy);
            if (sign)
                undoerMarksAttachFermata(live, std::move(sign));
        }
    }
}

// An added sign is the last of its holder's chain: undo takes that one off and
// parks it on the copy, leaving the signs it was chained after; redo chains it
// again. The copy shares the holder's first sign, so a whole-chain move would
// take those earlier signs away too.
void undoerMarksAddedFermatas(const Undoer::ImageList& images, const Undoer::ImageList& copies, UndoerMarksWay way)
{
    const std::size_t pairs = std::min(images.size(), copies.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        if (!images[i] || !copies[i])
            continue;
        LMImage& live = *images[i];
        LMImage& copy = *copies[i];
        std::shared_ptr<LMFermata> head = undoerMarksFermataOf(live);
        if (way == UndoerMarksWay::LiveToCopy) {
            if (!head || !head->nextSymbol()) {
                undoerMarksDetachFermata(live);
                undoerMarksParkFermata(copy, std::move(head));
                continue;
            }
            std::shared_ptr<LMFermata> before = head;
            while (before->nextSymbol() && before->nextSymbol()->nextSymbol())
                before = before->nextSymbol();
            std::shared_ptr<LMFermata> last = before->nextSymbol();
            before->setNextSymbol(nullptr);
            undoerMarksParkFermata(copy, std::move(last));
        } else {
            std::shared_ptr<LMFermata> sign = undoerMarksFermataOf(copy);
            undoerMarksParkFermata(copy, nullptr);
            if (!sign)
                continue;
            if (!head)
                undoerMarksAttachFermata(live, std::move(sign));
            else
                head->addNextSymbol(std::move(sign), &live);
        }
    }
}

// The same moves with the signs a record kept as marks in place of copies:
// while a step is undone (or a removal stands) the record holds the sign.
UndoRecord* undoerMarksKeptBy(UndoRecord* record, std::size_t copies)
{
    if (record == nullptr || copies != 0 || record->keptMarks().size() != record->imageList().size())
        return nullptr;
    return record;
}

void undoerMarksKeptFermatas(UndoRecord& record, UndoerMarksWay way)
{
    const Undoer::ImageList& images = record.imageList();
    std::vector<std::shared_ptr<LMImage>>& marks = record.keptMarks();
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!images[i])
            continue;
        LMImage& live = *images[i];
        if (way == UndoerMarksWay::LiveToCopy) {
            std::shared_ptr<LMFermata> sign = undoerMarksFermataOf(live);
            undoerMarksDetachFermata(live);
            marks[i] = std::move(sign);
        } else if (auto sign = std::dynamic_pointer_cast<LMFermata>(std::exchange(marks[i], nullptr))) {
            undoerMarksAttachFermata(live, std::move(sign));
        }
    }
}

void undoerMarksKeptAddedFermatas(UndoRecord& record, UndoerMarksWay way)
{
    const Undoer::ImageList& images = record.imageList();
    std::vector<std::shared_ptr<LMImage>>& marks = record.keptMarks();
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!images[i])
            continue;
        LMImage& live = *images[i];
        std::shared_ptr<LMFermata> head = undoerMarksFermataOf(live);
        if (way == UndoerMarksWay::LiveToCopy) {
            if (!head || !head->nextSymbol()) {
                undoerMarksDetachFermata(live);
                marks[i] = std::move(head);
                continue;
            }
            std::shared_ptr<LMFermata> before = head;
            while (before->nextSymbol() && before->nextSymbol()->nextSymbol())
                before = before->nextSymbol();
            marks[i] = before->nextSymbol();
            before->setNextSymbol(nullptr);
        } else {
            auto sign = std::dynamic_pointer_cast<LMFermata>(std::exchange(marks[i], nullptr));
            if (!sign)
                continue;
            if (!head)
                undoerMarksAttachFermata(live, std::move(sign));
            else
                head->addNextSymbol(std::move(sign), &live);
        }
    }
}

// A live note takes the articulation as its own (a chord note hands it to its
// chord); velocity and playback length are set apart, from the saved values.
void undoerMarksAttachArticulation(LMNote& live, std::shared_ptr<LMArticulation> articulation)
{
    if (!articulation)
        return;
    if (auto* chord = dynamic_cast<LMChord*>(&live)) {
        // A sign the chord took over from the note it was formed around
        // still stands for that note (its place follows that note's stem),
        // and goes back so.
        LMNote* stoodFor = articulation->noteAssoc();
        LMArticulation& sign = *articulation;
        chord->addArticulationSoft(std::move(articulation));
        if (stoodFor != nullptr && stoodFor->chord() == chord)
            sign.setNoteAssoc(stoodFor);
        return;
    }
    live.addArticulationSoft(std::move(articulation));
}

// A chord plays what its members play: it hands both values on and keeps
// neither, so they are read from its first member. A saved copy may hold no
// members; it keeps the values itself as well.
float undoerMarksPlayedRelDur(const LMNote& note)
{
    if (const auto* chord = dynamic_cast<const LMChord*>(&note); chord != nullptr && !chord->noteList().empty())
        return chord->noteList().front()->relDur();
    return note.relDur();
}

int32_t undoerMarksPlayedVelocity(const LMNote& note)
{
    if (const auto* chord = dynamic_cast<const LMChord*>(&note); chord != nullptr && !chord->noteList().empty())
        return chord->noteList().front()->velocity();
    return note.velocity();
}

void undoerMarksKeepPlayed(LMNote& copy, int32_t velocity, float relDur)
{
    copy.LMNote::setNoteVelocity(velocity);
    copy.LMNote::setRelDuration(relDur);
    copy.setNoteVelocity(velocity);
    copy.setRelDuration(relDur);
}

void undoerMarksArticulations(const Undoer::ImageList& images, const Undoer::ImageList& copies, UndoerMarksWay way)
{
    const std::size_t pairs = std::min(images.size(), copies.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        auto* live = dynamic_cast<LMNote*>(images[i].get());
        auto* copy = dynamic_cast<LMNote*>(copies[i].get());
        if (live == nullptr || copy == nullptr)
            continue;
        const int32_t liveVelocity = undoerMarksPlayedVelocity(*live);
        const float liveRelDur = undoerMarksPlayedRelDur(*live);
        const int32_t copyVelocity = undoerMarksPlayedVelocity(*copy);
        const float copyRelDur = undoerMarksPlayedRelDur(*copy);
        // The live note and the copy trade what they carry, so a step also
        // gives back an articulation that the one it undoes replaced.
        (void)way;
        std::shared_ptr<LMArticulation> carried = live->articulation();
        std::shared_ptr<LMArticulation> saved = copy->articulation();
        live->removeArticulation();
        copy->removeArticulation();
        undoerMarksAttachArticulation(*live, std::move(saved));
        copy->passArticulation(std::move(carried));
        copy->setHasArticulation(copy->articulation() != nullptr);
        live->setNoteVelocity(copyVelocity);
        live->setRelDuration(copyRelDur);
        undoerMarksKeepPlayed(*copy, liveVelocity, liveRelDur);
    }
}

// The same trade with what a record kept as values: the articulation in its
// marks, then four values a carrier: the velocity and playback length (its
// bits) it plays, and those it holds itself. A chord plays its members'
// values, but holds its own, which a replaced articulation resets
// (`LMNote::freeArticulation`) and the file keeps.
constexpr std::size_t undoerMarksValuesEach = 4;

void undoerMarksKeepValues(std::vector<int32_t>& values, std::size_t at, const LMNote& note)
{
    values[at] = undoerMarksPlayedVelocity(note);
    values[at + 1] = std::bit_cast<int32_t>(undoerMarksPlayedRelDur(note));
    values[at + 2] = note.velocity();
    values[at + 3] = std::bit_cast<int32_t>(note.relDur());
}

bool undoerMarksKeptArticulations(UndoRecord* record, std::size_t copies)
{
    if (record == nullptr)
        return false;
    const Undoer::ImageList& images = record->imageList();
    std::vector<std::shared_ptr<LMImage>>& marks = record->keptMarks();
    std::vector<int32_t>& values = record->keptValues();
    if (copies != 0 || marks.size() != images.size() || values.size() != undoerMarksValuesEach * images.size())
        return false;
    for (std::size_t i = 0; i < images.size(); ++i) {
        auto* live = dynamic_cast<LMNote*>(images[i].get());
        if (live == nullptr)
            continue;
        const std::size_t at = undoerMarksValuesEach * i;
        const std::vector<int32_t> kept(values.begin() + static_cast<std::ptrdiff_t>(at),
            values.begin() + static_cast<std::ptrdiff_t>(at + undoerMarksValuesEach));
        undoerMarksKeepValues(values, at, *live);
        std::shared_ptr<LMArticulation> carried = live->articulation();
        live->removeArticulation();
        undoerMarksAttachArticulation(*live, std::dynamic_pointer_cast<LMArticulation>(marks[i]));
        live->setNoteVelocity(kept[0]);
        live->setRelDuration(std::bit_cast<float>(kept[1]));
        live->LMNote::setNoteVelocity(kept[2]);
        live->LMNote::setRelDuration(std::bit_cast<float>(kept[3]));
        marks[i] = std::move(carried);
    }
    return true;
}

bool undoerMarksIsPlainNote(int32_t code)
{
    return (code >= 64 && code <= 73) || (code >= 364 && code <= 372);
}

// Both tuplet levels travel: a note inside a nested tuplet gets its inner tuplet
// back as well as its outer one. The note's ratios go with their tuplets, and
// its length with them.
void undoerMarksTuplets(const Undoer::ImageList& images, const Undoer::ImageList& copies, UndoerMarksWay way)
{
    const std::size_t pairs = std::min(images.size(), copies.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        if (!images[i] || !undoerMarksIsPlainNote(images[i]->routineCode()))
            continue;
        auto* live = dynamic_cast<LMNote*>(images[i].get());
        auto* copy = dynamic_cast<LMNote*>(copies[i].get());
        if (live == nullptr || copy == nullptr)
            continue;
        LMNote& from = way == UndoerMarksWay::LiveToCopy ? *live : *copy;
        LMNote& to = way == UndoerMarksWay::LiveToCopy ? *copy : *live;
        to.setTupletImage(from.tupletImage());
        to.setDrawsTuplet(from.drawsTuplet());
        to.setTupletValue(from.tuplet());
        to.setInTimeOf(from.inTimeOf());
        to.setTupletImage2(from.tupletImage2());
        to.setDrawsTuplet2(from.drawsTuplet2());
        to.setTupletValue2(from.tuplet2());
        to.setInTimeOf2(from.inTimeOf2());
        from.setTupletImage(nullptr);
        from.setDrawsTuplet(false);
        from.setTupletValue(1);
        from.setInTimeOf(1);
        from.setTupletImage2(nullptr);
        from.setDrawsTuplet2(false);
        from.setTupletValue2(1);
        from.setInTimeOf2(1);
        // As it was, not worked out again from the ratios: a length entered
        // in a tuplet may differ in its last bits.
        const float length = live->noteDuration();
        live->setQVDuration(copy->noteDuration());
        copy->setQVDuration(length);
    }
}

void undoerMarksExtended(const Undoer::ImageList& images, const Undoer::ImageList& copies, UndoerMarksWay way)
{
    const std::size_t pairs = std::min(images.size(), copies.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        auto* live = dynamic_cast<LMNote*>(images[i].get());
        auto* copy = dynamic_cast<LMNote*>(copies[i].get());
        if (live == nullptr || copy == nullptr)
            continue;
        LMNote& from = way == UndoerMarksWay::LiveToCopy ? *live : *copy;
        LMNote& to = way == UndoerMarksWay::LiveToCopy ? *copy : *live;
        to.setIsExtendedNote(from.isExtendedNote());
        to.setExtendedData(from.getExtendedData() ? from.getExtendedData()->copy() : nullptr);
        from.removeExtendedNote();
    }
}

}  // namespace

void Undoer::saveMark(const std::shared_ptr<LMImage>& holder, std::shared_ptr<LMImage> mark)
{
    UndoRecord* record = undoObject();
    if (record == nullptr || !holder || !record->addImageOnce(holder))
        return;
    record->keptMarks().push_back(std::move(mark));
}

bool Undoer::undoAddFermataProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] {
        if (UndoRecord* kept = undoerMarksKeptBy(undoObject(), copies.size()))
            undoerMarksKeptAddedFermatas(*kept, UndoerMarksWay::LiveToCopy);
        else
            undoerMarksAddedFermatas(images, copies, UndoerMarksWay::LiveToCopy);
    });
}

bool Undoer::redoAddFermataProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] {
        if (UndoRecord* kept = undoerMarksKeptBy(undoObject(), copies.size()))
            undoerMarksKeptAddedFermatas(*kept, UndoerMarksWay::CopyToLive);
        else
            undoerMarksAddedFermatas(images, copies, UndoerMarksWay::CopyToLive);
    });
}

bool Undoer::undoRemoveFermataProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] {
        if (UndoRecord* kept = undoerMarksKeptBy(undoObject(), copies.size()))
            undoerMarksKeptFermatas(*kept, UndoerMarksWay::CopyToLive);
        else
            undoerMarksFermatas(images, copies, UndoerMarksWay::CopyToLive);
    });
}

bool Undoer::redoRemoveFermataProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] {
        if (UndoRecord* kept = undoerMarksKeptBy(undoObject(), copies.size()))
            undoerMarksKeptFermatas(*kept, UndoerMarksWay::LiveToCopy);
        else
            undoerMarksFermatas(images, copies, UndoerMarksWay::LiveToCopy);
    });
}

void Undoer::saveArticulation(const std::shared_ptr<LMImage>& carrier)
{
    UndoRecord* record = undoObject();
    // A plain note is told by its class, not asked for its type.
    const LMNote* note = carrier ? noteCast(*carrier) : nullptr;
    if (record == nullptr || note == nullptr || !record->addImageOnce(carrier))
        return;
    record->keptMarks().push_back(note->articulation());
    std::vector<int32_t>& values = record->keptValues();
    values.resize(values.size() + undoerMarksValuesEach);
    undoerMarksKeepValues(values, values.size() - undoerMarksValuesEach, *note);
}

bool Undoer::undoAddArticProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] {
        if (!undoerMarksKeptArticulations(undoObject(), copies.size()))
            undoerMarksArticulations(images, copies, UndoerMarksWay::LiveToCopy);
    });
}

bool Undoer::redoAddArticProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] {
        if (!undoerMarksKeptArticulations(undoObject(), copies.size()))
            undoerMarksArticulations(images, copies, UndoerMarksWay::CopyToLive);
    });
}

bool Undoer::undoRemoveArticProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] {
        if (!undoerMarksKeptArticulations(undoObject(), copies.size()))
            undoerMarksArticulations(images, copies, UndoerMarksWay::CopyToLive);
    });
}

bool Undoer::redoRemoveArticProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] {
        if (!undoerMarksKeptArticulations(undoObject(), copies.size()))
            undoerMarksArticulations(images, copies, UndoerMarksWay::LiveToCopy);
    });
}

// The notes of the tuplets that were not taken out themselves trade the bracket
// links the record kept for them.
bool Undoer::removeTupletProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] {
        undoerMarksTuplets(images, copies, UndoerMarksWay::CopyToLive);
        if (UndoRecord* record = undoObject())
            tradeKeptTupletLinks(*record);
    });
}

bool Undoer::addTupletProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] {
        undoerMarksTuplets(images, copies, UndoerMarksWay::LiveToCopy);
        if (UndoRecord* record = undoObject())
            tradeKeptTupletLinks(*record);
    });
}

bool Undoer::undoConvertToExtendedProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&] { undoerMarksExtended(images, copies, UndoerMarksWay::LiveToCopy); });
}

bool Undoer::undoConvertToRegularProc(const ImageList& images, const ImageList& copies)
{
    // The erase covers the notes where they stand; nothing else moves.
    return runEditFrame(
        images, [&] { undoerMarksExtended(images, copies, UndoerMarksWay::CopyToLive); }, false);
}

}  // namespace tessarel
