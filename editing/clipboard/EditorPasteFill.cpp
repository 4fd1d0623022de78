// Fill across and fill down: the pasteboard's music pasted several times in
// one step, one copy after another in time or staff below staff.
#include "editing/clipboard/EditorPaste.h"

#include "editing/clipboard/EditorInsert.h"

#include <algorithm>
#include <optional>

#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/System.h"
#include "platform/Pasteboard.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// A copy's last note ends a hair before the next copy starts.
constexpr float editorPasteFillEndMargin = 0.001f;

// The pasteboard's own music, when the board lists it first; every copy is
// decoded afresh from it, so each is a set of objects of its own.
std::optional<std::vector<std::uint8_t>> editorPasteFillBytes(const Pasteboard& board)
{
    const std::vector<std::string> types = board.types();
    if (types.empty() || types.front() != Pasteboard::TessarelPboardType)
        return std::nullopt;
    return board.dataForType(Pasteboard::TessarelPboardType);
}

// The span of a copy's notes and rests in quarters, and the lowest and highest
// voice they use; the voices stay as they were for a copy without any.
float editorPasteFillSpan(
    const EditorPaste::ImageList& list, int32_t& lowVoice, int32_t& highVoice, Editor& editor, ScoreView& score)
{
    bool any = false;
    for (const auto& image : list)
        any = any || (image && isANoteOrRest(image->routineCode()));
    if (!any)
        return 0.0f;
    return EditorInsert::calcNoteSpan(list, lowVoice, highVoice, editor, score);
}

} // namespace

EditorPaste::Outcome EditorPaste::editorFillAcross(int32_t count, ScoreView& score)
{
    const auto bytes = editorPasteFillBytes(m_pasteboard);
    if (!bytes)
        return { .error = "The pasteboard does not start with music of this program." };
    // Read once before anything is recorded: music that cannot be read leaves no step.
    PasteboardArchive::Decoded decoded = PasteboardArchive::decode(*bytes, InsertPaste);
    if (!decoded.ok()) {
        systemLog(decoded.error);
        return { .error = decoded.error };
    }
    int32_t measure = score.entryContext().cMeasure();
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return { .error = "The cursor lies outside the score." };
    float position = info->realBeat(score.entryContext().beatCounter());
    const int32_t staff = score.staffNumber();
    int32_t low = score.entryContext().cVoice();
    int32_t high = low;
    score.undoer().setUndoType(UndoKind::paste);
    Outcome outcome;
    outcome.pasted = true;
    float span = 0.0f;
    for (int32_t copy = 0; copy < count; ++copy) {
        if (copy > 0)
            decoded = PasteboardArchive::decode(*bytes, InsertPaste);
        const ImageList list = prepareForPaste(std::move(decoded.images));
        if (span == 0.0f)
            span = editorPasteFillSpan(list, low, high, m_editor, score);
        if (span == 0.0f)
            continue;
        // Where this copy ends is found first: a copy the score cannot grow to
        // hold is left out whole, with every copy after it.
        int32_t last = measure;
        m_editor.calcNewPosWith(last, position + span - editorPasteFillEndMargin, score);
        if (last < 0) {
            outcome.leftOut += list.size() * static_cast<std::size_t>(count - copy);
            systemLog(std::to_string(count - copy) + " copies of a fill across would reach past the end the score "
                "may grow to and were left out\n");
            break;
        }
        const Outcome one = pasteImagesStartingAt(list, measure, staff, position, score);
        outcome.placed += one.placed;
        outcome.skipped += one.skipped;
        outcome.clamped += one.clamped;
        outcome.leftOut += one.leftOut;
        if (copy + 1 < count)
            position = m_editor.calcNewPosWith(measure, position + span, score);
    }
    Editor::setRedrawMeasuresInScore(pastedObjects(score), score);
    score.flushCache();
    score.setDirty(true);
    return outcome;
}

EditorPaste::Outcome EditorPaste::editorFillDown(int32_t count, ScoreView& score)
{
    const auto bytes = editorPasteFillBytes(m_pasteboard);
    if (!bytes)
        return { .error = "The pasteboard does not start with music of this program." };
    PasteboardArchive::Decoded decoded = PasteboardArchive::decode(*bytes, InsertPaste);
    if (!decoded.ok()) {
        systemLog(decoded.error);
        return { .error = decoded.error };
    }
    const int32_t measure = score.entryContext().cMeasure();
    const MeasureInfo* info = score.measureInfo(measure);
    const System* system = score.findSystemFromMeasure(measure);
    if (info == nullptr || system == nullptr)
        return { .error = "The cursor lies outside the score." };
    const float position = info->realBeat(score.entryContext().beatCounter());
    const int32_t staves = system->staffCount();
    int32_t staff = score.staffNumber();
    int32_t low = score.entryContext().cVoice();
    int32_t high = low;
    score.undoer().setUndoType(UndoKind::paste);
    Outcome outcome;
    outcome.pasted = true;
    float span = 0.0f;
    for (int32_t copy = 0; copy < count; ++copy) {
        if (copy > 0)
            decoded = PasteboardArchive::decode(*bytes, InsertPaste);
        const ImageList list = prepareForPaste(std::move(decoded.images));
        if (staff >= staves) {
            // Below the system's last staff: the copy has nowhere to go.
            outcome.leftOut += list.size();
            continue;
        }
        if (span == 0.0f)
            span = editorPasteFillSpan(list, low, high, m_editor, score);
        const Outcome one = pasteImagesStartingAt(list, measure, staff, position, score);
        outcome.placed += one.placed;
        outcome.skipped += one.skipped;
        outcome.clamped += one.clamped;
        outcome.leftOut += one.leftOut;
        staff += high / Score::voicesPerStaff - low / Score::voicesPerStaff + 1;
    }
    Editor::setRedrawMeasuresInScore(pastedObjects(score), score);
    score.flushCache();
    score.setDirty(true);
    return outcome;
}

} // namespace tessarel
