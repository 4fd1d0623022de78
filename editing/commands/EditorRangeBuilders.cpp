// The range builders: one line graphic per staff of the range tool's range,
// every one in a single "Image Added" record.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// No score holds more staves than this; a staff chain that never reaches the
// range's last staff stops here.
constexpr int32_t editorRangeMostStaves = 1024;

// These four numbers go unchanged to createPedalInScoreWithType and are all that differs between
// the four pedal builders.
constexpr int32_t editorRangePedalLine = 10;
constexpr int32_t editorRangePedalStart = 24;
constexpr int32_t editorRangePedalMidEnd = 25;
constexpr int32_t editorRangePedalEnd = 15;

}  // namespace

// Finds two independent extents over the selected notes and rests: the top and bottom staves, and
// the earliest and latest positions. The corners need not be one object's: a note in measure 2 on
// the lower staff and one in measure 5 on the upper give measures 2 to 5 over both staves. Entries
// without a staff are passed over, and nullopt means that none was usable.
std::optional<Editor::LineRange> Editor::rangeOfSelection(const ScoreView& score)
{
    const LMImage* first = nullptr;
    const LMImage* last = nullptr;
    int32_t topIndex = 0;
    int32_t bottomIndex = 0;
    LineRange range;
    const auto earlier = [](const LMImage& one, const LMImage& other) {
        return one.measureNum() != other.measureNum() ? one.measureNum() < other.measureNum()
                                                      : one.beatPos() < other.beatPos();
    };
    for (const auto& image : score.editList()) {
        if (!image || !isAnyNoteOrRest(image->routineCode()) || image->staffAssoc() == nullptr)
            continue;
        const int32_t staff = image->staffAssoc()->gStaffNum();
        // Staves are compared by their index in the score, while the range stores their global
        // numbers.
        const int32_t index = score.indexOfGNum(staff);
        // While first is null, the entry seeds both indexes whatever their starting 0 says. This
        // is why first may only be set after the two staff tests.
        if (first == nullptr || index < topIndex) {
            topIndex = index;
            range.startStaffNum = staff;
        }
        if (first == nullptr || index > bottomIndex) {
            bottomIndex = index;
            range.endStaffNum = staff;
        }
        if (first == nullptr || earlier(*image, *first))
            first = image.get();
        // At an equal measure and beat the object further right wins: of two notes at x 120 and
        // 126, the one at 126 becomes last.
        if (last == nullptr || earlier(*last, *image) || (!earlier(*image, *last) && image->x1() > last->x1()))
            last = image.get();
    }
    if (first == nullptr)
        return std::nullopt;
    range.startMNum = first->measureNum();
    range.startX = first->x1();
    range.endMNum = last->measureNum();
    const Rect bounds = last->getEraseRect();
    // The range reaches the right edge of the last object rather than its left: with x1 at 200 and
    // a rectangle ending at 212, endX is 212.
    range.endX = std::max(last->x1(), static_cast<float>(bounds.maxX()));
    // Lets buildOverRange go ahead when the range tool is not the current mode.
    range.fromSelection = true;
    return range;
}

// Clears the handles and the selected state of each object but leaves the edit list itself filled.
void Editor::deselectEditList(ScoreView& score)
{
    for (const auto& image : score.editList()) {
        if (!image)
            continue;
        image->clearSelectedCP();
        image->forceSelected(false);
    }
}

// Calls make once for each staff from the range's start to its end and files what it returns in
// one undo record. Outside the range tool, a range that did not come from a selection builds
// nothing, though the record is still opened. make is used only during this call, so the builders'
// lambdas may capture by reference.
void Editor::buildOverRange(ScoreView& score, const LineRange& range, const RangeMaker& make, bool deselect)
{
    Undoer& undoer = score.undoer();
    // The record opens whatever the mode, as the menus expect one per command.
    undoer.setUndoType(UndoKind::imageAdded);
    ImageList made;
    if (score.whatFlag() == rangeToolMode || range.fromSelection) {
        int32_t staff = range.startStaffNum;
        for (int32_t count = 0; count < editorRangeMostStaves; ++count) {
            // A null result skips this staff only; the walk goes on to the next.
            if (std::shared_ptr<LMImage> image = make(staff)) {
                // The undoer gets the image first, because the move on the next line empties the
                // pointer.
                undoer.addNextImage(image);
                made.push_back(std::move(image));
            }
            // Tested after the staff has been served, so the end staff is included and a range
            // with equal start and end still gets its one graphic.
            if (staff == range.endStaffNum)
                break;
            staff = score.nextGlobalStaff(staff);
            if (staff == -1)
                break;
        }
    }
    const ImageList selection = score.editList();
    // The former selection is redrawn after it is deselected, so that its handles disappear from
    // the page.
    if (deselect) {
        deselectEditList(score);
        setRedrawMeasuresInScore(selection, score);
    }
    setRedrawMeasuresInScore(made, score);
}

void Editor::editBuildCresc(ScoreView& score, Chooser& chooser, const LineRange& range, bool shift)
{
    buildOverRange(score, range, [&](int32_t staff) {
        return chooser.createCrescInScore(range.startX, range.startMNum, range.endX, range.endMNum, staff, shift, score);
    }, true);
}

void Editor::editBuildDecresc(ScoreView& score, Chooser& chooser, const LineRange& range, bool shift)
{
    // Anchored at the range's end, opening towards its start.
    buildOverRange(score, range, [&](int32_t staff) {
        // For a range from x 100 in measure 2 to x 300 in measure 4, the chooser receives 300, 4,
        // 100, 2.
        return chooser.createCrescInScore(range.endX, range.endMNum, range.startX, range.startMNum, staff, shift, score);
    }, true);
}

void Editor::editBuildOctava(ScoreView& score, Chooser& chooser, const LineRange& range)
{
    buildOverRange(score, range, [&](int32_t staff) {
        return chooser.createOctavaInScore(range.startX, range.startMNum, range.endX, range.endMNum, staff, score);
    }, true);
}

void Editor::editBuildOctavaBasso(ScoreView& score, Chooser& chooser, const LineRange& range)
{
    buildOverRange(score, range, [&](int32_t staff) {
        return chooser.createOctavaBassoInScore(range.startX, range.startMNum, range.endX, range.endMNum, staff, score);
    }, true);
}

void Editor::editBuildTrill(ScoreView& score, Chooser& chooser, const LineRange& range)
{
    buildOverRange(score, range, [&](int32_t staff) {
        return chooser.createTrillInScore(range.startX, range.startMNum, range.endX, range.endMNum, staff, score);
    }, true);
}

void Editor::editBuildLine(ScoreView& score, Chooser& chooser, const LineRange& range)
{
    buildOverRange(score, range, [&](int32_t staff) {
        return chooser.createLineInScore(range.startX, range.startMNum, range.endX, range.endMNum, staff, score);
    }, true);
}

// The one builder that passes false for deselect: the selected objects stay selected, and only the
// new lines are marked for redraw.
void Editor::editBuildLineWithType(
    int32_t lineType, int32_t dashKind, ScoreView& score, Chooser& chooser, const LineRange& range)
{
    buildOverRange(score, range, [&](int32_t staff) {
        return chooser.createLineInScore(
            range.startX, range.startMNum, range.endX, range.endMNum, staff, lineType, dashKind, score);
    }, false);
}

void Editor::editBuildPedal(ScoreView& score, Chooser& chooser, const LineRange& range)
{
    buildOverRange(score, range, [&](int32_t staff) {
        return chooser.createPedalInScoreWithType(
            range.startX, range.startMNum, range.endX, range.endMNum, staff, score, editorRangePedalLine);
    }, true);
}

// The chooser gets both ends of the range here too, just as for the full pedal line; the type
// number alone tells the two calls apart.
void Editor::editBuildPedalStart(ScoreView& score, Chooser& chooser, const LineRange& range)
{
    buildOverRange(score, range, [&](int32_t staff) {
        return chooser.createPedalInScoreWithType(
            range.startX, range.startMNum, range.endX, range.endMNum, staff, score, editorRangePedalStart);
    }, true);
}

void Editor::editBuildPedalMidEnd(ScoreView& score, Chooser& chooser, const LineRange& range)
{
    buildOverRange(score, range, [&](int32_t staff) {
        return chooser.createPedalInScoreWithType(
            range.startX, range.startMNum, range.endX, range.endMNum, staff, score, editorRangePedalMidEnd);
    }, true);
}

// Like the other pedal builders, it serves every staff of the range and clears the selection
// afterwards.
void Editor::editBuildPedalEnd(ScoreView& score, Chooser& chooser, const LineRange& range)
{
    buildOverRange(score, range, [&](int32_t staff) {
        return chooser.createPedalInScoreWithType(
            range.startX, range.startMNum, range.endX, range.endMNum, staff, score, editorRangePedalEnd);
    }, true);
}

}  // namespace tessarel
