// The Slur command: a note-bound slur over the selection (or over each selection
// rectangle), and the three-point slur over numbered-notation notes, whose shape
// is computed here from the notes' slur anchors.
#include <algorithm>
#include <vector>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/SlurGeometry.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// While this tool is active, smartSlur ignores the rectangles and slurs the current selection
// once.
constexpr int32_t editorSlursRangeTool = 3;
// These are the two values doSmartSlurWithAndData compares aboveOrBelow with; any other value
// leaves the slur on its computed side.
constexpr int32_t editorSlursGmnAbove = 0;
constexpr int32_t editorSlursGmnBelow = 1;
// Three quarters of a staff space between a note's anchor and the slur.
constexpr double editorSlursClearance = 0.75;

// A staff space is a quarter of the point size, the staff's where the object has one and otherwise
// the object's own: size 24 gives 6.
float editorSlursStaffLine(const LMImage& image)
{
    return image.staffAssoc() != nullptr ? image.staffAssoc()->pointSize() * 0.25f : image.pointSize() * 0.25f;
}

// An object that is not an LMNote has y1 as its anchor here and in editorSlursBottom alike, so
// only the sign of the offset then separates the two sides.
float editorSlursTop(const LMImage& image)
{
    const auto* note = dynamic_cast<const LMNote*>(&image);
    return note != nullptr ? LMSlurPiece::slurTop(*note) : image.y1();
}

float editorSlursBottom(const LMImage& image)
{
    const auto* note = dynamic_cast<const LMNote*>(&image);
    return note != nullptr ? LMSlurPiece::slurBottom(*note) : image.y1();
}

// y grows upward, so sign 1 lifts the anchor and -1 lowers it. With a staff space of 6 the
// clearance is 4.5: an anchor at 100 becomes 104.5 or 95.5.
float editorSlursOffset(float anchor, float staffLine, double sign)
{
    return static_cast<float>(static_cast<double>(anchor) + sign * editorSlursClearance * staffLine);
}

}  // namespace

void Editor::smartSlur(ScoreView& score, std::span<const Rect> selectionRects)
{
    // Copied before the loop, because each rectangle's search changes the selection that
    // doSingleSlur reads.
    ImageList redrawn = score.editList();
    // Set once, ahead of every slur, so that the slurs from all rectangles gather in one record,
    // which is read back below for the redraw.
    score.undoer().setUndoType(UndoKind::imageAdded);
    // Without rectangles of its own the caller slurs what is selected.
    if (selectionRects.size() <= 1 || score.whatFlag() == editorSlursRangeTool) {
        doSingleSlur(score);
    } else {
        for (const Rect& rect : selectionRects) {
            score.findImageFromRect(rect);
            doSingleSlur(score);
        }
    }
    // The objects selected when the command began, and the slurs it made,
    // whose arcs reach beyond their notes.
    if (const UndoRecord* record = score.undoer().undoObject())
        redrawn.insert(redrawn.end(), record->imageList().begin(), record->imageList().end());
    setRedrawMeasuresInScore(redrawn, score);
}

// The first object alone picks the kind of slur: a Cypher leads to the three-point slur, anything
// else to the note-bound one.
void Editor::doSingleSlur(ScoreView& score)
{
    // An empty rectangle selects nothing, and nothing is slurred.
    const ImageList selection = score.editList();
    if (selection.empty())
        return;
    if (selection.front()->routineCode() == RoutineCode::Cypher) {
        // doSingleSlurWith prunes the list it is given, so it works on a copy. It only removes
        // entries, so an equal size afterwards means the selection can stay as it is.
        ImageList spanned = selection;
        doSingleSlurWith(spanned, score);
        // The selection keeps only what the slur spans.
        if (spanned.size() != selection.size()) {
            score.clearEditListAndUpdate();
            for (const auto& image : spanned) {
                image->forceSelected(true);
                score.appendToEditList(image);
            }
        }
        return;
    }
    doSmartSlurWith(selection, score);
}

// Keeps the notes in list order and skips nulls, rests and other objects. The slur is recorded
// with the undoer but no undo type is set here, so the caller sets it first, as smartSlur does.
std::shared_ptr<LMSmartSlur> Editor::doSmartSlurWith(std::span<const std::shared_ptr<LMImage>> list, ScoreView& score)
{
    std::vector<LMImage*> notes;
    notes.reserve(list.size());
    for (const auto& image : list) {
        if (image && isAnyNote(image->routineCode()) && dynamic_cast<LMNote*>(image.get()) != nullptr)
            notes.push_back(image.get());
    }
    // A slur binds at least two notes; fewer make none.
    if (notes.size() < 2)
        return nullptr;
    auto slur = std::make_shared<LMSmartSlur>();
    slur->setQVScore(&score);
    slur->setImageID(score.nextID());
    slur->transferNotes(notes);
    slur->setData();
    slur->buildNextSlurs();
    slur->calcCoords();
    slur->setOtherData();
    score.addSlurToScore(*slur);
    // The voice, measure and x1 used to file the slur are its own, so this comes after the steps
    // that set its data and coordinates.
    if (Measure* measure = score.measureMaster().measureAt(slur->voiceNum(), slur->measureNum()))
        measure->addImageAt(slur, score.getBeatPosFromXInMeasure(slur->x1(), slur->measureNum()));
    score.undoer().addNextImage(slur);
    return slur;
}

std::shared_ptr<LMSmartSlur> Editor::doSmartSlurWithAndData(
    std::span<const std::shared_ptr<LMImage>> list, int32_t aboveOrBelow, ScoreView& score)
{
    std::shared_ptr<LMSmartSlur> slur = doSmartSlurWith(list, score);
    if (slur == nullptr)
        return nullptr;
    // Direction -1 conflicts with a request for above, and 1 with a request for below; only these
    // two pairs flip the slur.
    if ((slur->direction() == -1 && aboveOrBelow == editorSlursGmnAbove)
        || (slur->direction() == 1 && aboveOrBelow == editorSlursGmnBelow))
        slur->flipSlurDirection();
    return slur;
}

// Shapes the slur from three points: both ends, moved clear of their anchors, and an apex that
// takes account of the inner notes. The caller's list is pruned in place, even when too few
// objects remain and null is returned.
std::shared_ptr<LMImage> Editor::doSingleSlurWith(ImageList& list, ScoreView& score)
{
    if (list.size() < 2)
        return nullptr;
    // The first entry's system decides which objects stay, so the slur never spans two systems.
    // That entry is read before nulls are dropped and must not be null.
    const System* system = score.findSystemFromMeasure(list.front()->measureNum());
    std::erase_if(list, [&score, system](const std::shared_ptr<LMImage>& image) {
        return !image || !isAnyNoteOrCypher(image->routineCode())
            || score.findSystemFromMeasure(image->measureNum()) != system;
    });
    if (list.size() < 2)
        return nullptr;
    const LMImage& first = *list.front();
    const LMImage& last = *list.back();
    const float staffLine = editorSlursStaffLine(first);
    Point start {first.x1(), 0.0f};
    Point end {last.x1(), 0.0f};
    int32_t side = 0;
    Point extreme;
    // The slur goes below only if no object has direction -1; a single one sends it above.
    if (allNotesUp(list)) {
        start.y = editorSlursOffset(editorSlursBottom(first), staffLine, -1.0);
        end.y = editorSlursOffset(editorSlursBottom(last), staffLine, -1.0);
        extreme = findLowestPoint(list, start.y, end.y);
        side = -1;
    } else {
        start.y = editorSlursOffset(editorSlursTop(first), staffLine, 1.0);
        end.y = editorSlursOffset(editorSlursTop(last), staffLine, 1.0);
        extreme = findHighestPoint(list, start.y, end.y);
        side = 1;
    }
    const Point apex = SlurGeometry::calculateMidPointCheck(start, end, side, extreme);

    auto slur = Chooser::createAutoSlur(start.x, start.y, apex.x, apex.y, end.x, end.y, first, score);
    setRelDurs(list);
    return slur;
}

// Returns the inner object that rises furthest above both ends, or {0, 0} if none does. With ends
// at 104.5 and 102 and a staff space of 6, inner tops of 101 and 103 give 105.5 and 107.5, so the
// second wins.
Point Editor::findHighestPoint(std::span<const std::shared_ptr<LMImage>> list, float startY, float endY)
{
    Point result {0.0f, 0.0f};
    if (list.size() < 3)
        return result;
    const float staffLine = editorSlursStaffLine(*list.front());
    float best = std::max(startY, endY);
    // The first and last entries are the slur's ends, already counted in best.
    for (std::size_t i = 1; i + 1 < list.size(); ++i) {
        const float y = editorSlursOffset(editorSlursTop(*list[i]), staffLine, 1.0);
        if (y > best) {
            result = {list[i]->x1(), y};
            best = y;
        }
    }
    return result;
}

Point Editor::findLowestPoint(std::span<const std::shared_ptr<LMImage>> list, float startY, float endY)
{
    Point result {0.0f, 0.0f};
    if (list.size() < 3)
        return result;
    const float staffLine = editorSlursStaffLine(*list.front());
    float best = std::min(startY, endY);
    for (std::size_t i = 1; i + 1 < list.size(); ++i) {
        const float y = editorSlursOffset(editorSlursBottom(*list[i]), staffLine, -1.0);
        // The strict comparison keeps the earliest of several equally low objects.
        if (y < best) {
            result = {list[i]->x1(), y};
            best = y;
        }
    }
    return result;
}

// Nulls and directions other than -1 count as up, so an empty list gives true.
bool Editor::allNotesUp(std::span<const std::shared_ptr<LMImage>> list)
{
    return std::none_of(list.begin(), list.end(),
        [](const std::shared_ptr<LMImage>& image) { return image && beamMemberDirection(*image) == -1; });
}

void Editor::setRelDurs(std::span<const std::shared_ptr<LMImage>> list)
{
    if (list.size() < 2)
        return;
    // The decrement in the condition skips the last entry, whose duration is left alone: four
    // entries visit indices 2, 1 and 0.
    for (std::size_t i = list.size() - 1; i-- > 0;) {
        const std::shared_ptr<LMImage>& image = list[i];
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        if (auto* note = dynamic_cast<LMNote*>(image.get()))
            note->setRelDuration(1.0f);
    }
}

}  // namespace tessarel
