/*
 * Turns remote ids into a selection and runs one edit on it. Each id goes through intValue, is
 * looked up with findImageFromDastreID and brings its tied continuations along; buildSelection
 * collects them and also stores them as the score's edit list. The edits share that list and the
 * score's undoer, and the slur gets its notes from the list because the editor is handed only the
 * score. Undo is set up before the score changes, and the redraw is asked for after.
 */
#include "interaction/remote/RemoteNoteEdits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "document/score/ScoreView.h"
#include "editing/clipboard/EditorClipboard.h"
#include "editing/commands/Editor.h"
#include "editing/undo/SpellingKeeper.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "document/score/ImageTransfer.h"
#include "interaction/display/PageDisplay.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/Page.h"
#include "platform/RoutineCodes.h"
#include "platform/PrintableText.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// Cuts the fraction before testing the range, so 2147483647.9 passes as 2147483647 while
// 2147483648 is refused, and -3.7 gives -3.
std::optional<int32_t> remoteIdFromDouble(double value)
{
    // NaN has to be caught here: it compares false with both limits below, would pass them, and
    // casting it to an integer is undefined.
    if (!std::isfinite(value)) {
        systemLog("remote edit: an id that is not a finite number is ignored");
        return std::nullopt;
    }
    const double whole = std::trunc(value);
    // Both 32-bit limits are exact as doubles, so the comparison has no rounding error at the
    // edges.
    if (whole < static_cast<double>(std::numeric_limits<int32_t>::min())
        || whole > static_cast<double>(std::numeric_limits<int32_t>::max())) {
        systemLog("remote edit: the id " + std::to_string(value) + " is outside 32 bits and is ignored");
        return std::nullopt;
    }
    return static_cast<int32_t>(whole);
}

// Zero serves as the answer for objects that cannot carry an id, so callers cannot tell them from
// a note whose id is 0.
int32_t remoteIdOf(const LMImage& image)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return note->dastreID();
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->dastreID();
    return 0;
}

}  // namespace

std::optional<int32_t> RemoteNoteEdits::intValue(const Value& value)
{
    if (const auto* number = std::get_if<int64_t>(&value)) {
        // The test is made in 64 bits, before narrowing. A plain cast of 4294967301 would wrap to
        // 5 and name some other note.
        if (*number < std::numeric_limits<int32_t>::min() || *number > std::numeric_limits<int32_t>::max()) {
            systemLog("remote edit: the id " + std::to_string(*number) + " is outside 32 bits and is ignored");
            return std::nullopt;
        }
        return static_cast<int32_t>(*number);
    }
    if (const auto* number = std::get_if<double>(&value))
        return remoteIdFromDouble(*number);
    const std::string& text = std::get<std::string>(value);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    // The backward search stops at first, so a text of nothing but blanks gives an empty range
    // instead of one with its ends crossed. base() turns the reverse position into the one just
    // past the last character kept.
    auto last = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(first), blank).base();
    const std::string trimmed(first, last);
    double parsed = 0.0;
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // from_chars takes a leading minus but not a plus, so one plus is stepped over and "+12" reads
    // as 12.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    // Comparing stop with end refuses trailing characters, so "12a" is not read as 12. A text such
    // as "1e3" is accepted as 1000, and "inf" or "nan" parse here but are turned away by
    // remoteIdFromDouble.
    if (trimmed.empty() || error != std::errc() || stop != end) {
        systemLog("remote edit: the id " + quotedText(text) + " is not a number and is ignored\n");
        return std::nullopt;
    }
    return remoteIdFromDouble(parsed);
}

// This is a plain walk of the score for each id. When several objects share an id, the later ones
// cannot be reached by it.
std::shared_ptr<LMImage> RemoteNoteEdits::findImageFromDastreID(const ScoreView& score, int32_t id)
{
    for (const auto& voice : score.voices()) {
        for (const auto& measure : voice) {
            if (measure == nullptr || measure->hidden())
                continue;
            for (const auto& image : measure->noteList()) {
                if (image == nullptr)
                    continue;
                if (const auto* chord = dynamic_cast<const LMChord*>(image.get())) {
                    // The answer is the member note itself, so naming one note of a chord does not
                    // select its neighbours.
                    for (const auto& member : chord->noteList())
                        if (member != nullptr && member->dastreID() == id)
                            return member;
                    continue;
                }
                // The code test comes first because remoteIdOf answers 0 for other objects, which
                // would otherwise match a search for id 0.
                if (isAnyNoteOrRest(image->routineCode()) && remoteIdOf(*image) == id)
                    return image;
            }
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<LMImage>> RemoteNoteEdits::buildSelection(std::span<const Value> ids, bool skipZero)
{
    // The old highlight is taken off while the old edit list still exists, since the next step
    // empties it.
    if (m_display != nullptr)
        m_display->selectionDisplay().unShowSelectedNotes();
    m_score.clearEditListAndUpdate();
    std::vector<std::shared_ptr<LMImage>> selection;
    // The set answers whether an object is already in; the vector keeps the order, which the set
    // would lose.
    std::unordered_set<const LMImage*> taken;
    const auto take = [&](const std::shared_ptr<LMImage>& image) {
        if (!taken.insert(image.get()).second)
            return false;
        selection.push_back(image);
        return true;
    };
    for (const Value& value : ids) {
        const std::optional<int32_t> id = intValue(value);
        // Notes without an id carry 0, so looking 0 up would find the first of them. With skipZero
        // a removal does not delete such a note.
        if (!id || (skipZero && *id == 0))
            continue;
        std::shared_ptr<LMImage> found = findImageFromDastreID(m_score, *id);
        if (found == nullptr)
            continue;
        // The result is ignored because the ties are walked either way. If 5 is tied to 6 and 6 to
        // 7, the ids 5, 6 give 5, 6, 7, while 6, 5 give 6, 7, 5: the walk from 5 stops at 6.
        take(found);
        if (!isAnyNote(found->routineCode()))
            continue;
        const auto* note = dynamic_cast<const LMNote*>(found.get());
        // A note already taken ends the walk: its own continuations were taken
        // with it, and a damaged chain that loops ends there too.
        for (std::shared_ptr<LMNote> next = note != nullptr ? note->tiedTo() : nullptr; next != nullptr;
             next = next->tiedTo()) {
            if (!take(next))
                break;
        }
    }
    m_score.setEditList(selection);
    return selection;
}

void RemoteNoteEdits::removeDastreID(std::span<const Value> ids)
{
    const std::vector<std::shared_ptr<LMImage>> selection = buildSelection(ids, true);
    if (selection.empty())
        return;
    // The cut's removal and undo kind, but the clipboard keeps what the user put there.
    Editor::setEraseRectInScore(selection, m_score);
    // The list is settled before anything is recorded, because the undo record and the extraction
    // must name the same objects. Objects with the tuplet code are left out of both.
    std::vector<std::shared_ptr<LMImage>> removed;
    for (const auto& image : EditorClipboard::wholeChords(EditorClipboard::removeTimeSig(selection)))
        if (image->routineCode() != RoutineCode::Tuplet)
            removed.push_back(image);
    // Recording comes before the extraction, while the objects still stand in the score.
    m_score.undoer().recordRemovedImages(UndoKind::cut, removed);
    ImageTransfer::extractImages(m_score, removed);
    // The edit list still names the objects just taken out, so it is emptied before the redraw.
    m_score.clearEditListAndUpdate();
    Editor::setRedrawMeasuresInScore({}, m_score);
    m_score.setDirty(true);
}

bool RemoteNoteEdits::selectDastreID(std::span<const Value> ids)
{
    const std::vector<std::shared_ptr<LMImage>> selection = buildSelection(ids, false);
    if (selection.empty())
        return false;
    for (const auto& image : selection)
        image->setIsSelected(true);
    // The first object found decides the page, so the order of the ids matters. With a negative
    // index no page is shown, but the answer is still true.
    const int32_t page = m_score.pageIndexOfMeasure(selection.front()->measureNum());
    if (m_display != nullptr && page >= 0) {
        m_display->jumpPage(page);
        m_display->selectionDisplay().showSelectedNotes(page);
    }
    return true;
}

void RemoteNoteEdits::transposeDastreID(int32_t interval, std::span<const Value> ids)
{
    const std::vector<std::shared_ptr<LMImage>> selection = buildSelection(ids, false);
    if (selection.empty())
        return;
    // The erase area is set before the notes move, while they still stand at their old places; the
    // redraw at the end follows the move.
    Editor::setEraseRectInScore(selection, m_score);
    Undoer& undoer = m_score.undoer();
    undoer.setUndoType(UndoKind::noteTransposed);
    // The record can be null, in which case the interval is not stored.
    if (UndoRecord* record = undoer.undoObject()) {
        record->setTransInterval(interval);
        record->reserve(selection.size());
    }
    // Every object is listed before any moves.
    SpellingKeeper keeper(undoer.undoObject(), interval);
    for (const auto& image : selection) {
        const bool listedNow = undoer.addNextImage(image);
        if (image)
            keeper.listed(*image, listedNow, true);
    }
    Editor::performTranspose(selection, interval);
    // Called after the transposition; the keeper was shown each object before it, so it can see
    // both sides of the change.
    keeper.finish();
    Editor::setRedrawMeasuresInScore(selection, m_score);
}

void RemoteNoteEdits::slurDastreID(std::span<const Value> ids)
{
    const std::vector<std::shared_ptr<LMImage>> selection = buildSelection(ids, false);
    // An empty record would make an undo step that does nothing.
    if (selection.empty())
        return;
    m_score.undoer().setUndoType(UndoKind::imageAdded);
    m_editor.doSingleSlur(m_score);
    // The edit list is read again here, so the redraw follows whatever it holds once the slur is
    // made.
    Editor::setRedrawMeasuresInScore(m_score.editList(), m_score);
}

}  // namespace tessarel
