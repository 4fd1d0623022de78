#include <algorithm>
#include <bit>
#include <optional>

#include "editing/commands/Editor.h"
#include "document/score/ImageTransfer.h"
#include "editing/commands/KeptBeam.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMBarline.h"

namespace tessarel {

namespace {

bool undoerRhythmsTakesCode(int32_t code)
{
    return (code >= 64 && code <= 73) || (code >= 80 && code <= 89) || (code >= 364 && code <= 372);
}

// A copy's note or rest, asked by type: the halving records' copies are bare
// images holding only a value code.
std::optional<float> undoerRhythmsCopiedLength(const LMImage& copy)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&copy))
        return note->noteDuration();
    if (const auto* rest = dynamic_cast<const LMRest*>(&copy))
        return rest->noteDuration();
    return std::nullopt;
}

// The lengths that go with a trade of routine codes: with `kept`, the length
// the record kept for the live object (its bits); else the copy's, when there
// is a copy and it is a whole note or rest; else the live object counts its
// length again. The lengths are traded as they were, not
// worked out again, since a length entered or read may differ in its last bits
// from the one its value and ratios give.
void undoerRhythmsTradeLength(LMImage& live, LMImage* copy, int32_t* kept)
{
    const BeamMember member(&live);
    LMNote* note = member.note();
    LMRest* rest = member.rest();
    if (note == nullptr && rest == nullptr)
        return;
    const float length = member.noteDuration();
    const std::optional<float> copied = kept == nullptr && copy != nullptr ? undoerRhythmsCopiedLength(*copy)
                                                                           : std::nullopt;
    if (kept != nullptr) {
        member.setNoteDuration(std::bit_cast<float>(*kept));
        *kept = std::bit_cast<int32_t>(length);
    } else if (copied) {
        member.setNoteDuration(*copied);
        BeamMember(copy).setNoteDuration(length);
    } else if (note != nullptr) {
        note->recalcDuration();
    } else {
        rest->recalcDuration();
    }
    // A chord lasts as long as the member given the value last, as setRhythm has it.
    if (note != nullptr && note->chord() != nullptr && note->chord() != note)
        note->chord()->setQVDuration(note->noteDuration());
}

// Exchanges the routine codes (value and dots follow from them) and the lengths.
void undoerRhythmsTradeCodes(LMImage& live, LMImage& copy, int32_t* kept = nullptr)
{
    const int32_t code = live.routineCode();
    live.setRoutineCode(copy.routineCode());
    copy.setRoutineCode(code);
    undoerRhythmsTradeLength(live, &copy, kept);
}

// The same with the code the record kept for the object instead of a copy.
void undoerRhythmsTradeKeptCode(LMImage& live, int32_t& keptCode, int32_t* kept)
{
    const int32_t code = live.routineCode();
    live.setRoutineCode(keptCode);
    keptCode = code;
    undoerRhythmsTradeLength(live, nullptr, kept);
}

}  // namespace

bool Undoer::changeRhythmProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&images, &copies] {
        const std::size_t pairs = std::min(images.size(), copies.size());
        for (std::size_t i = 0; i < pairs; ++i) {
            if (!images[i] || !copies[i])
                continue;
            const int32_t code = images[i]->routineCode();
            if (undoerRhythmsTakesCode(code)) {
                undoerRhythmsTradeCodes(*images[i], *copies[i]);
            } else if (isAnyGraceNote(code)) {
                // The graphic-note duration commands change the value, not the code.
                auto* live = dynamic_cast<LMNote*>(images[i].get());
                auto* copy = dynamic_cast<LMNote*>(copies[i].get());
                if (live == nullptr || copy == nullptr)
                    continue;
                const float duration = live->noteDuration();
                live->setQVDuration(copy->noteDuration());
                copy->setQVDuration(duration);
            }
        }
    });
}

namespace {

// The other side's groups come back as they were, the very beams with their
// ids and stems: regrouping by beats could not give back a group the user made
// (one beam over a half bar), nor leave unbeamed what had no beam, nor the
// stems a beam started from. A record that keeps no groups (not filled by the
// rhythm commands) is restored by its codes, halving then unbeaming its
// objects and beaming them by beats.
void undoerRhythmsHalveOrDouble(
    UndoRecord& record, Score* score, const Undoer::ImageList& images, const Undoer::ImageList& copies, bool halving)
{
    const bool keeps = record.keepsBeams();
    const std::vector<std::shared_ptr<KeptBeam>> kept = record.keptBeams();
    std::vector<std::shared_ptr<KeptBeam>> dissolved;
    // The first objects trade with the codes kept for them, the rest with the copies.
    std::vector<int32_t>& codes = record.keptCodes();
    const std::size_t coded = std::min(images.size(), codes.size());
    const std::size_t pairs = coded + std::min(images.size() - coded, copies.size());
    std::vector<int32_t>& lengths = record.keptValues();
    for (std::size_t i = 0; i < pairs; ++i) {
        LMImage* copy = i < coded ? nullptr : copies[i - coded].get();
        if (!images[i] || (i >= coded && copy == nullptr) || !isAnyNoteOrRest(images[i]->routineCode()))
            continue;
        if (keeps) {
            if (std::shared_ptr<KeptBeam> group = KeptBeam::of(*images[i]))
                dissolved.push_back(std::move(group));
        }
        int32_t* length = i < lengths.size() ? &lengths[i] : nullptr;
        if (i < coded)
            undoerRhythmsTradeKeptCode(*images[i], codes[i], length);
        else
            undoerRhythmsTradeCodes(*images[i], *copy, length);
        if (keeps || halving)
            Editor::quickUnbeam(*images[i]);
    }
    if (score == nullptr)
        return;
    if (keeps) {
        for (const auto& group : kept)
            group->relink(*score);
        record.setKeptBeams(std::move(dissolved));
    } else if (halving) {
        Editor().beamOnBeatUsingInScore(images, *score, nullptr, nullptr);
    }
}

}  // namespace

bool Undoer::undoHalfRhythmProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [this, &images, &copies] {
        if (UndoRecord* record = undoObject())
            undoerRhythmsHalveOrDouble(*record, m_score, images, copies, true);
    });
}

bool Undoer::redoHalfRhythmProc(const ImageList& images, const ImageList& copies)
{
    return undoHalfRhythmProc(images, copies);
}

bool Undoer::undoDoubleRhythmProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [this, &images, &copies] {
        if (UndoRecord* record = undoObject())
            undoerRhythmsHalveOrDouble(*record, m_score, images, copies, false);
    });
}

bool Undoer::redoDoubleRhythmProc(const ImageList& images, const ImageList& copies)
{
    return undoDoubleRhythmProc(images, copies);
}

// ---- Replaced objects ---------------------------------------------------------------------------

namespace {

enum class UndoerRhythmsTarget { Regular, Graphic };

// A new object of the other class for one the conversion takes; nothing for an
// object it leaves alone.
std::shared_ptr<LMImage> undoerRhythmsConverted(LMImage& image, UndoerRhythmsTarget target)
{
    const int32_t code = image.routineCode();
    if (target == UndoerRhythmsTarget::Regular) {
        if (code >= 164 && code <= 173) {
            if (auto* note = dynamic_cast<LMNote*>(&image))
                return note->convertToRegularNote();
        }
        if (isAGraceRest(code)) {
            if (auto* rest = dynamic_cast<LMRest*>(&image))
                return rest->convertToRegularRest();
        }
        return nullptr;
    }
    if (code >= 64 && code <= 73) {
        if (auto* note = dynamic_cast<LMNote*>(&image))
            return note->convertToGraphicNote();
    }
    if (isARest(code)) {
        if (auto* rest = dynamic_cast<LMRest*>(&image))
            return rest->convertToGraphicRest();
    }
    return nullptr;
}

bool undoerRhythmsIsTarget(const LMImage& image, UndoerRhythmsTarget target)
{
    const int32_t code = image.routineCode();
    if (target == UndoerRhythmsTarget::Regular)
        return (code >= 64 && code <= 73) || isARest(code);
    return (code >= 164 && code <= 173) || isAGraceRest(code);
}

// The record keeps the objects each conversion replaced beside the ones now in
// the score, so the next run puts those very objects back instead of making new
// ones: a repeated undo and redo neither strands the objects of earlier runs
// nor gives the score new ids.
bool undoerRhythmsSwap(Undoer& undoer, Score* score, const Undoer::ImageList& images,
    const Undoer::ImageList& copies, UndoerRhythmsTarget target)
{
    UndoRecord* record = undoer.undoObject();
    if (record == nullptr || score == nullptr)
        return false;
    Undoer::ImageList inScore = images;
    Undoer::ImageList replaced(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (i < copies.size())
            replaced[i] = copies[i];
        if (!images[i])
            continue;
        std::shared_ptr<LMImage> next =
            replaced[i] && undoerRhythmsIsTarget(*replaced[i], target) ? replaced[i] : nullptr;
        if (!next && undoerRhythmsIsTarget(*images[i], target))
            continue;
        // The object put back takes its links again (beam, tuplets, ties,
        // articulation, its chord), which the conversion handed to the one it
        // replaces; a new one takes them as the conversion gave them.
        const bool putBack = next != nullptr;
        if (!next)
            next = undoerRhythmsConverted(*images[i], target);
        if (!next)
            continue;
        Editor::exchangeConvertedInScore(images[i], next, putBack, *score);
        replaced[i] = images[i];
        inScore[i] = next;
    }
    record->replaceImageList(std::move(inScore));
    record->replaceCopyList(std::move(replaced));
    return true;
}

}  // namespace

bool Undoer::undoChangeToGraphicProc(const ImageList& images, const ImageList& copies)
{
    setEraseRectInScore(images);
    if (!undoerRhythmsSwap(*this, m_score, images, copies, UndoerRhythmsTarget::Regular))
        return true;
    if (const UndoRecord* record = undoObject())
        redrawImages(record->imageList());
    return true;
}

bool Undoer::undoChangeToRegularProc(const ImageList& images, const ImageList& copies)
{
    // The new objects stand where the erased old ones stood.
    setEraseRectInScore(images);
    undoerRhythmsSwap(*this, m_score, images, copies, UndoerRhythmsTarget::Graphic);
    return true;
}

bool Undoer::convertImagesProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [this, &images, &copies] {
        UndoRecord* record = undoObject();
        if (record == nullptr || m_score == nullptr)
            return;
        Undoer::ImageList inScore = images;
        Undoer::ImageList replaced = copies;
        const std::size_t pairs = std::min(images.size(), copies.size());
        for (std::size_t i = 0; i < pairs; ++i) {
            if (!images[i] || !copies[i] || !isAnyNoteOrLuteChar(images[i]->routineCode()))
                continue;
            Editor::swapImagesInScore(images[i], copies[i], *m_score);
            inScore[i] = copies[i];
            replaced[i] = images[i];
        }
        record->replaceImageList(std::move(inScore));
        record->replaceCopyList(std::move(replaced));
    });
}

namespace {

void undoerRhythmsToggleBarlines(const UndoRecord& record)
{
    for (const auto& object : record.structureList()) {
        if (auto* barline = dynamic_cast<LMBarline*>(object.get()))
            barline->setFromPrevType();
    }
}

}  // namespace

bool Undoer::buildMRestsProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(images, [this, &images] {
        const UndoRecord* record = undoObject();
        if (record == nullptr || m_score == nullptr)
            return;
        if (!images.empty()) {
            ImageTransfer::extractImages(*m_score, images);
            ImageTransfer::reinstateImages(*m_score, record->removedList());
        }
        undoerRhythmsToggleBarlines(*record);
    });
}

bool Undoer::unbuildMRestsProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(images, [this, &images] {
        const UndoRecord* record = undoObject();
        if (record == nullptr || m_score == nullptr)
            return;
        if (!images.empty()) {
            ImageTransfer::extractImages(*m_score, record->removedList());
            ImageTransfer::reinstateImages(*m_score, images);
        }
        undoerRhythmsToggleBarlines(*record);
    });
}

bool Undoer::exchangeImagesProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [this, &images, &copies] {
        UndoRecord* record = undoObject();
        if (record == nullptr || m_score == nullptr)
            return;
        const std::size_t pairs = std::min(images.size(), copies.size());
        // Backwards, so a later exchange never meets an earlier one's object.
        for (std::size_t i = pairs; i-- > 0;) {
            if (images[i] && copies[i])
                Editor::replaceImageInScore(images[i], copies[i], *m_score);
        }
        // The record's own lists trade places; lists from elsewhere are copied in.
        if (&images == &record->imageList() && &copies == &record->copyList()) {
            record->exchangeImageAndCopyLists();
            return;
        }
        ImageList inScore = copies;
        ImageList replaced = images;
        record->replaceImageList(std::move(inScore));
        record->replaceCopyList(std::move(replaced));
    });
}

// The chord built leaves and the notes it was built from come back, the very
// objects, each into the chord it was taken from, their beam groups linked
// again; redo dissolves those groups anew and brings the very chord back.
bool Undoer::undoBuildChordProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty() || m_score == nullptr)
        return false;
    return runEditFrame(images, [this, &images, &copies] {
        ImageTransfer::extractImages(*m_score, images);
        ImageTransfer::reinstateImages(*m_score, rebuildChordsOf(copies));
        if (UndoRecord* record = undoObject(); record != nullptr && record->keepsBeams()) {
            for (const auto& group : record->keptBeams())
                group->relink(*m_score);
            record->setKeptBeams({});
        }
    });
}

bool Undoer::redoBuildChordProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty() || m_score == nullptr)
        return false;
    return runEditFrame(images, [this, &images, &copies] {
        std::vector<std::shared_ptr<KeptBeam>> dissolved;
        for (const auto& image : copies) {
            if (!image)
                continue;
            if (std::shared_ptr<KeptBeam> group = KeptBeam::of(*image)) {
                dissolved.push_back(std::move(group));
                Editor::quickUnbeam(*image);
            }
        }
        ImageTransfer::extractImages(*m_score, copies);
        ImageTransfer::reinstateImages(*m_score, images);
        if (UndoRecord* record = undoObject())
            record->setKeptBeams(std::move(dissolved));
    });
}

bool Undoer::undoCutShiftProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty() || m_score == nullptr)
        return false;
    setEraseRectInScore(images);
    rebuildChordsAndBeams();
    ImageTransfer::reinstateImages(*m_score, copies);
    adjustNewImages(copies);
    redrawImages(copies);
    return true;
}

bool Undoer::redoCutShiftProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    if (images.empty() || m_score == nullptr)
        return false;
    return runEditFrame(images, [this, &images] { ImageTransfer::extractImages(*m_score, images); });
}

}  // namespace tessarel
