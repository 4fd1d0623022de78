/*
 * Moves extended-note parameters between a sixteen-value matrix and the notes of a score's
 * selection. One path walks the selection: getFirstImage and getNextImage find a note, remember it
 * in m_lastImage and load its record into the matrix, and setExtendedNoteData writes the matrix
 * back and steps on. The other path changes the whole selection at once through editSelection,
 * which wraps each edit in the undo and redraw calls. Both rely on the matrix rows keeping the
 * order of the record's fields, which defaults, loadExtendedData and the switch in setParameter
 * each spell out.
 */
#include "interaction/panels/ExtendedNoteController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/SelectionDisplay.h"
#include "model/core/Utilities.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/LMNote.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

bool extendedNoteIsByteRow(int32_t row)
{
    return row >= 0 && row <= 2;
}

// Gives a changeable note from a const image, since the edits need one, or null when the image is
// null, its routine code is not a note's, or the cast fails. Callers test for null rather than
// checking the kind themselves.
LMNote* extendedNoteOf(const LMImage* image)
{
    if (image == nullptr || !isAnyNote(image->routineCode()))
        return nullptr;
    return dynamic_cast<LMNote*>(const_cast<LMImage*>(image));
}

}  // namespace

ExtendedNoteController::CellKind ExtendedNoteController::cellKind(int32_t row)
{
    return (row >= 0 && row <= 3) || (row >= 11 && row <= 13) ? CellKind::Integer : CellKind::Float;
}

// Reads a freshly constructed record, so the defaults are stated only in the record itself. The
// order here has to match loadExtendedData and the row numbers in setParameter.
ExtendedNoteController::Matrix ExtendedNoteController::defaults()
{
    const ExtendedData::Record record;
    return {static_cast<double>(record.pitch), static_cast<double>(record.velocity),
        static_cast<double>(record.channel), static_cast<double>(record.duration), record.pitchFraction, record.panLR,
        record.panFB, record.panBT, record.c2M, record.c2M2, record.stretchFactor,
        static_cast<double>(record.grainSize), static_cast<double>(record.extra1), static_cast<double>(record.extra2),
        record.extraF1, record.extraF2};
}

std::optional<double> ExtendedNoteController::fieldValue(int32_t row, double value)
{
    // NaN is refused first because std::clamp would let it through, and converting it to an
    // integer later is undefined.
    if (row < 0 || row >= rowCount || std::isnan(value))
        return std::nullopt;
    // For a byte row 64.9 becomes 64, 300 becomes 255 and -5 becomes 0.
    if (extendedNoteIsByteRow(row))
        return std::clamp(std::trunc(value), 0.0, 255.0);
    // Both 32-bit limits are exact in a double, so a clamped value can be cast to int32_t without
    // overflow.
    if (cellKind(row) == CellKind::Integer)
        return std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<int32_t>::min()),
            static_cast<double>(std::numeric_limits<int32_t>::max()));
    // Single-precision fields: held to what a float holds, infinities included.
    return static_cast<double>(static_cast<float>(std::clamp(value,
        -static_cast<double>(std::numeric_limits<float>::max()), static_cast<double>(std::numeric_limits<float>::max()))));
}

ExtendedNoteController::ExtendedNoteController()
    : m_matrix(defaults())
{
}

bool ExtendedNoteController::setCell(int32_t row, double value)
{
    const std::optional<double> held = fieldValue(row, value);
    if (!held)
        return false;
    m_matrix[static_cast<std::size_t>(row)] = *held;
    return true;
}

void ExtendedNoteController::setDefaultValues()
{
    m_matrix = defaults();
}

// The result is simply the opposite of visible. With no remembered note the matrix is left alone,
// so a panel opened for the first time keeps its defaults.
bool ExtendedNoteController::openExtendedNotePanel(bool visible, const ScoreView* score)
{
    if (visible)
        return false;
    if (m_lastImage != nullptr)
        getFirstImage(score);
    return true;
}

// Skips everything up to and including after, then takes the first extended note. If after is no
// longer in the selection, the skipping never ends and the result is null, even when extended
// notes are present.
std::shared_ptr<LMNote> ExtendedNoteController::findNextImage(
    const std::vector<std::shared_ptr<LMImage>>& selection, const LMNote* after)
{
    bool passed = after == nullptr;
    for (const auto& image : selection) {
        if (!passed) {
            passed = image.get() == after;
            continue;
        }
        LMNote* note = extendedNoteOf(image.get());
        if (note != nullptr && note->isExtendedNote())
            return std::static_pointer_cast<LMNote>(image);
    }
    return nullptr;
}

void ExtendedNoteController::getFirstImage(const ScoreView* score)
{
    m_lastImage = score != nullptr ? findNextImage(score->editList(), nullptr) : nullptr;
    loadExtendedData(m_lastImage.get());
}

// The search runs before m_lastImage is replaced, so the old note is the starting point. Once the
// end is reached m_lastImage is null and the matrix is zeros; the next call then searches from the
// start of the selection again.
void ExtendedNoteController::getNextImage(const ScoreView* score)
{
    m_lastImage = score != nullptr ? findNextImage(score->editList(), m_lastImage.get()) : nullptr;
    loadExtendedData(m_lastImage.get());
}

void ExtendedNoteController::loadExtendedData(const LMImage* image)
{
    if (image == nullptr) {
        m_matrix.fill(0.0);
        return;
    }
    const LMNote* note = extendedNoteOf(image);
    // Returning here keeps the previous matrix, unlike the null case above, which clears it.
    if (note == nullptr || !note->isExtendedNote() || note->getExtendedData() == nullptr)
        return;
    const ExtendedData::Record& record = note->getExtendedData()->extendedNoteData();
    m_matrix = {static_cast<double>(record.pitch), static_cast<double>(record.velocity),
        static_cast<double>(record.channel), static_cast<double>(record.duration), record.pitchFraction, record.panLR,
        record.panFB, record.panBT, record.c2M, record.c2M2, record.stretchFactor,
        static_cast<double>(record.grainSize), static_cast<double>(record.extra1), static_cast<double>(record.extra2),
        record.extraF1, record.extraF2};
}

void ExtendedNoteController::setExtendedNoteData(const ScoreView* score)
{
    // Pitch 0 is what the cleared matrix holds after the walk runs out of notes.
    if (m_lastImage == nullptr || static_cast<int32_t>(m_matrix[0]) == 0)
        return;
    // Has to come before getNextImage, which overwrites the matrix with the next note's values.
    m_lastImage->forceExtendedNote(m_matrix);
    getNextImage(score);
}

// Shared frame of the three edits: filter picks the notes and change alters each one. The undo
// kind is set and the copy list emptied before the loop, so the copies saved there belong to this
// edit alone. Images that are not notes, or that the filter rejects, are neither copied nor
// changed.
template <class Filter, class Change>
void ExtendedNoteController::editSelection(
    ScoreView& score, int32_t kind, SelectionDisplay* display, Filter filter, Change change)
{
    // Held locally so that the erase, the loop and the redraw all work on the same list of images.
    const std::vector<std::shared_ptr<LMImage>> selection = score.editList();
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    undoer.emptyCopyList();
    for (const auto& image : selection) {
        LMNote* note = extendedNoteOf(image.get());
        if (note == nullptr || !filter(*note))
            continue;
        // The copy must be saved before change runs, or undo would get the note already altered.
        undoer.saveCopy(image);
        change(*note);
    }
    if (display != nullptr)
        display->removeEditRect();
    Editor::setRedrawMeasuresInScore(selection, score);
}

// Notes that are already extended pass the filter too, so makeExtendedNote is called on them again
// with the current matrix.
void ExtendedNoteController::convertToExtendedNote(ScoreView& score, SelectionDisplay* display)
{
    // A tie's later notes sound as part of its first, which carries the data.
    editSelection(
        score, convertToExtendedKind, display, [](const LMNote& note) { return note.tiedFrom() == nullptr; },
        [this](LMNote& note) { note.makeExtendedNote(m_matrix); });
}

// The filter accepts plain notes as well, so removeExtendedNote is called on every note in the
// selection.
void ExtendedNoteController::convertFromExtendedNote(ScoreView& score, SelectionDisplay* display)
{
    editSelection(
        score, convertToRegularKind, display, [](const LMNote&) { return true; },
        [](LMNote& note) { note.removeExtendedNote(); });
}

bool ExtendedNoteController::setParameter(ScoreView& score, int32_t parameter, double value, SelectionDisplay* display)
{
    // Parameters count from 1 and rows from 0: parameter 5 is row 4, pitchFraction.
    const int32_t row = parameter - 1;
    // A number outside 1-16 gets a placeholder 0.0, so it is not refused here and ends in the
    // switch's default case. That placeholder would hide a NaN, which is why value itself is
    // tested as well.
    std::optional<double> held = row >= 0 && row < rowCount ? fieldValue(row, value) : std::optional<double>(0.0);
    if (std::isnan(value) || !held) {
        systemLog("extended notes: parameter value is not a number; nothing set");
        return false;
    }
    const double v = *held;
    const auto whole = static_cast<int32_t>(v);
    const auto real = static_cast<float>(v);
    editSelection(
        score, setParameterKind, display,
        [](const LMNote& note) { return note.isExtendedNote() && note.getExtendedData() != nullptr; },
        [row, whole, real](LMNote& note) {
            // The filter has already required non-null extended data, so this dereference holds.
            ExtendedData& data = *note.getExtendedData();
            ExtendedData::Record& record = data.extendedNoteData();
            // Case numbers are matrix rows. Pitch, velocity and channel go through the data's
            // setters; the other rows are written straight into the record.
            switch (row) {
            case 0: data.setExtendedPitch(whole); break;
            case 1: data.setExtendedVelocity(whole); break;
            case 2: data.setExtendedChannel(whole); break;
            case 3: record.duration = whole; break;
            case 4: record.pitchFraction = real; break;
            case 5: record.panLR = real; break;
            case 6: record.panFB = real; break;
            case 7: record.panBT = real; break;
            case 8: record.c2M = real; break;
            case 9: record.c2M2 = real; break;
            case 10: record.stretchFactor = real; break;
            case 11: record.grainSize = whole; break;
            case 12: record.extra1 = whole; break;
            case 13: record.extra2 = whole; break;
            case 14: record.extraF1 = real; break;
            case 15: record.extraF2 = real; break;
            default: break;
            }
        });
    return true;
}

}  // namespace tessarel
