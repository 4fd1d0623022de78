#include <algorithm>
#include <bit>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "editing/commands/Editor.h"
#include "document/score/ImageTransfer.h"
#include "document/score/RedrawCapture.h"
#include "document/score/ScoreView.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/KeptBeam.h"
#include "editing/commands/MeasureRun.h"
#include "editing/commands/MeasureWorkers.h"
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

// The lengths of the first `count` listed notes and rests (their bits) before
// any trades: a chord listed with one of its members takes the member's length
// when the member trades first, and the record must keep the chord's own.
std::vector<int32_t> undoerRhythmsLengthsNow(const Undoer::ImageList& images, std::size_t count)
{
    std::vector<int32_t> lengths(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        if (images[i] && isAnyNoteOrRest(images[i]->routineCode()))
            lengths[i] = std::bit_cast<int32_t>(BeamMember(images[i].get()).noteDuration());
    return lengths;
}

// The record keeps, for the next run, the lengths read before this one's trades.
void undoerRhythmsKeepLengths(
    const Undoer::ImageList& images, const std::vector<int32_t>& had, std::vector<int32_t>& lengths)
{
    for (std::size_t i = 0; i < had.size() && i < lengths.size(); ++i)
        if (images[i] && isAnyNoteOrRest(images[i]->routineCode()))
            lengths[i] = had[i];
}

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
    const std::vector<int32_t> had = undoerRhythmsLengthsNow(images, std::min(pairs, lengths.size()));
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
    undoerRhythmsKeepLengths(images, had, lengths);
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

// What the side-by-side trade leaves for the calling thread to mark, in the
// order one thread marks it.
struct UndoerRhythmsMarks {
    std::vector<Rect> before;
    std::vector<RedrawCapture::Mark> made;
    std::vector<Rect> after;
    std::set<int32_t> measures;
};

// How far ahead a walk asks for the objects it reaches next.
constexpr std::size_t undoerRhythmsAhead = 8;

// The trade of a large record that kept a code for every object and the
// groups it dissolved, a measure at a time on the measure workers: each
// measure's areas before, trades, unbeaming, groups linked again and areas
// after are done on one thread in list order, the groups the trade dissolves
// are put in list order after, and the marks are left for the caller.
// Answers false, having changed nothing, where a trade or a group reaches
// another measure, or the list is too small to share.
bool undoerRhythmsHalveOrDoubleSideBySide(
    UndoRecord& record, Score* score, const Undoer::ImageList& images, UndoerRhythmsMarks& marks)
{
    const std::size_t count = images.size();
    std::vector<int32_t>& codes = record.keptCodes();
    std::vector<int32_t>& lengths = record.keptValues();
    if (dynamic_cast<ScoreView*>(score) == nullptr || !record.keepsBeams() || codes.size() < count
        || lengths.size() < count)
        return false;
    const std::size_t sliced = MeasureWorkers::slicesFor(count);
    if (sliced <= 1)
        return false;
    const std::vector<std::shared_ptr<KeptBeam>> kept = record.keptBeams();
    constexpr int32_t none = -1;
    std::vector<int32_t> groupMeasure(kept.size(), none);
    const std::optional<std::vector<int32_t>> measures = MeasureWorkers::measuresWhereEachStays(
        images, sliced, Editor::durationChangeStaysInMeasure, [](std::size_t) {});
    // Each group kept in one measure (none where its members stand apart).
    if (!measures || !MeasureWorkers::allAnswer(kept.size(), sliced, [&](std::size_t g) {
            if (!kept[g])
                return true;
            groupMeasure[g] = kept[g]->measureNum();
            return groupMeasure[g] != none;
        }))
        return false;
    const std::vector<int32_t>& measureOf = *measures;
    struct Part {
        std::vector<std::size_t> entries;
        std::vector<std::size_t> groups;
    };
    std::map<int32_t, Part> byMeasure;
    for (std::size_t i = 0; i < count; ++i) {
        if (images[i]) {
            byMeasure[measureOf[i]].entries.push_back(i);
            marks.measures.insert(measureOf[i]);
        }
    }
    for (std::size_t g = 0; g < kept.size(); ++g)
        if (kept[g])
            byMeasure[groupMeasure[g]].groups.push_back(g);
    std::vector<Part*> parts;
    parts.reserve(byMeasure.size());
    for (auto& [measure, part] : byMeasure)
        parts.push_back(&part);
    // Slices of whole measures, of about the same number of entries.
    std::vector<std::size_t> sizes;
    sizes.reserve(parts.size());
    for (const auto* part : parts)
        sizes.push_back(part->entries.size());
    const std::vector<std::size_t> firstPart = MeasureWorkers::cutParts(sizes, count, sliced);
    const std::size_t slices = firstPart.size() - 1;
    struct Slice {
        std::vector<RedrawCapture::Mark> marks;
        std::vector<std::pair<std::size_t, std::shared_ptr<KeptBeam>>> dissolved;
    };
    std::vector<Slice> done(slices);
    marks.before.assign(count, Rect {});
    marks.after.assign(count, Rect {});
    MeasureWorkers::run(slices, [&](std::size_t slice) {
        Slice& mine = done[slice];
        const RedrawCapture capture(mine.marks);
        for (std::size_t p = firstPart[slice]; p < firstPart[slice + 1]; ++p) {
            const Part& part = *parts[p];
            ExtendedAreas areasBefore;
            for (const std::size_t i : part.entries)
                marks.before[i] = areasBefore.of(*images[i]);
            // Every length is read before any trades (a chord and its member
            // stand in one measure).
            std::vector<int32_t> had(part.entries.size(), 0);
            for (std::size_t k = 0; k < part.entries.size(); ++k)
                if (isAnyNoteOrRest(images[part.entries[k]]->routineCode()))
                    had[k] = std::bit_cast<int32_t>(BeamMember(images[part.entries[k]].get()).noteDuration());
            for (const std::size_t i : part.entries) {
                LMImage& image = *images[i];
                if (!isAnyNoteOrRest(image.routineCode()))
                    continue;
                if (std::shared_ptr<KeptBeam> group = KeptBeam::of(image))
                    mine.dissolved.emplace_back(i, std::move(group));
                undoerRhythmsTradeKeptCode(image, codes[i], &lengths[i]);
                Editor::quickUnbeam(image);
            }
            for (std::size_t k = 0; k < part.entries.size(); ++k)
                if (isAnyNoteOrRest(images[part.entries[k]]->routineCode()))
                    lengths[part.entries[k]] = had[k];
            for (const std::size_t g : part.groups)
                kept[g]->relink(*score);
            ExtendedAreas areasAfter;
            for (const std::size_t i : part.entries)
                marks.after[i] = areasAfter.of(*images[i]);
        }
    });
    std::vector<std::pair<std::size_t, std::shared_ptr<KeptBeam>>> byEntry;
    for (Slice& mine : done) {
        marks.made.insert(marks.made.end(), mine.marks.begin(), mine.marks.end());
        for (auto& entry : mine.dissolved)
            byEntry.push_back(std::move(entry));
    }
    std::sort(byEntry.begin(), byEntry.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<KeptBeam>> dissolved;
    dissolved.reserve(byEntry.size());
    for (auto& [entry, group] : byEntry)
        dissolved.push_back(std::move(group));
    record.setKeptBeams(std::move(dissolved));
    return true;
}

}  // namespace

bool Undoer::halveOrDoubleSideBySide(const ImageList& images)
{
    UndoRecord* record = undoObject();
    UndoerRhythmsMarks marks;
    if (record == nullptr || !undoerRhythmsHalveOrDoubleSideBySide(*record, m_score, images, marks))
        return false;
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i])
            m_score->setNeedsDisplayInRect(marks.before[i]);
    RedrawCapture::replay(marks.made);
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i])
            m_score->setNeedsDisplayInRect(marks.after[i]);
    setRedrawMeasuresInScore(marks.measures);
    return true;
}

bool Undoer::undoHalfRhythmProc(const ImageList& images, const ImageList& copies)
{
    if (halveOrDoubleSideBySide(images))
        return true;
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
    if (halveOrDoubleSideBySide(images))
        return true;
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

bool Undoer::exchangeSideBySide(const ImageList& images, const ImageList& copies)
{
    UndoRecord* record = undoObject();
    const std::size_t count = images.size();
    if (record == nullptr || dynamic_cast<ScoreView*>(m_score) == nullptr || &images != &record->imageList()
        || &copies != &record->copyList() || copies.size() != count)
        return false;
    const std::size_t sliced = MeasureWorkers::slicesFor(count);
    if (sliced <= 1)
        return false;
    // Every pair in one measure, and nothing either side links reaching
    // another: read side by side, changing nothing.
    std::vector<int32_t> measureOf(count, -1);
    const bool staysIn = MeasureWorkers::allAnswer(count, sliced, [&](std::size_t i) {
        MeasureRun::fetchAhead(images, i + undoerRhythmsAhead, 1);
        MeasureRun::fetchAhead(copies, i + undoerRhythmsAhead, 1);
        if (!images[i] || !copies[i] || images[i]->measureNum() != copies[i]->measureNum()
            || !Editor::replacementStaysInMeasure(*images[i]) || !Editor::replacementStaysInMeasure(*copies[i]))
            return false;
        measureOf[i] = images[i]->measureNum();
        return true;
    });
    if (!staysIn)
        return false;
    std::map<int32_t, std::vector<std::size_t>> byMeasure;
    std::set<int32_t> measures;
    for (std::size_t i = 0; i < count; ++i) {
        byMeasure[measureOf[i]].push_back(i);
        measures.insert(measureOf[i]);
    }
    std::vector<const std::vector<std::size_t>*> parts;
    parts.reserve(byMeasure.size());
    for (const auto& [measure, entries] : byMeasure)
        parts.push_back(&entries);
    // Slices of whole measures, of about the same number of entries.
    std::vector<std::size_t> sizes;
    sizes.reserve(parts.size());
    for (const auto* part : parts)
        sizes.push_back(part->size());
    const std::vector<std::size_t> firstPart = MeasureWorkers::cutParts(sizes, count, sliced);
    const std::size_t slices = firstPart.size() - 1;
    // Each entry's areas before and after, and the marks its exchange made
    // (in its slice's list).
    struct Entry {
        Rect before;
        Rect after;
        std::size_t slice = 0;
        std::size_t marksFrom = 0;
        std::size_t marksTo = 0;
    };
    std::vector<Entry> entries(count);
    std::vector<std::vector<RedrawCapture::Mark>> marks(slices);
    MeasureWorkers::run(slices, [&](std::size_t slice) {
        const RedrawCapture capture(marks[slice]);
        for (std::size_t p = firstPart[slice]; p < firstPart[slice + 1]; ++p) {
            const std::vector<std::size_t>& part = *parts[p];
            ExtendedAreas areasBefore;
            for (const std::size_t i : part)
                entries[i].before = areasBefore.of(*images[i]);
            // Backwards, as the one-thread walk.
            for (std::size_t k = part.size(); k-- > 0;) {
                Entry& entry = entries[part[k]];
                entry.slice = slice;
                entry.marksFrom = marks[slice].size();
                Editor::replaceImageInScore(images[part[k]], copies[part[k]], *m_score);
                entry.marksTo = marks[slice].size();
            }
            ExtendedAreas areasAfter;
            for (const std::size_t i : part)
                entries[i].after = areasAfter.of(*copies[i]);
        }
    });
    for (const Entry& entry : entries)
        m_score->setNeedsDisplayInRect(entry.before);
    for (std::size_t i = count; i-- > 0;) {
        const Entry& entry = entries[i];
        RedrawCapture::replay(std::span(marks[entry.slice]).subspan(entry.marksFrom, entry.marksTo - entry.marksFrom));
    }
    record->exchangeImageAndCopyLists();
    for (const Entry& entry : entries)
        m_score->setNeedsDisplayInRect(entry.after);
    setRedrawMeasuresInScore(measures);
    return true;
}

bool Undoer::exchangeImagesProc(const ImageList& images, const ImageList& copies)
{
    if (exchangeSideBySide(images, copies))
        return true;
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
        // A chord a note goes back into takes the state it had with the note
        // (its heads' shifts, places and area), which placing it anew need not give.
        tradeKeptChordStates([this, &images, &copies] {
            ImageTransfer::extractImages(*m_score, images);
            ImageTransfer::reinstateImages(*m_score, rebuildChordsOf(copies));
        });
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
        tradeKeptChordStates([this, &images, &copies] {
            ImageTransfer::extractImages(*m_score, copies);
            ImageTransfer::reinstateImages(*m_score, images);
        });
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
