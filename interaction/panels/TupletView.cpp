/*
 * Edits tuplet ratios for a row of selected notes, chords and rests, builds the result on a score
 * and paints a small preview. loadNextTuplet fills m_eList, resets the matrix and reads back an
 * existing tuplet; the controls then change ratios and cells and ask for a redisplay. changeTuplet
 * turns the matrix into runs through nestedRuns, builds the main tuplet first and the nested ones
 * after it under one undo record, and then empties the editor. Drawing uses the same nestedRuns
 * scan, so preview and build assign runs to rows alike.
 */
#include "interaction/panels/TupletView.h"

#include <algorithm>
#include <cmath>

#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/Path.h"

namespace tessarel {

namespace {

constexpr float tupletViewSize = 24.0f;
constexpr float tupletViewStaffY = 20.0f;
// Element i stands at 19 + 21 x i, so the third one is at 61. Figures and brackets both use these
// two numbers and stay aligned through them.
constexpr float tupletViewFirstX = 19.0f;
constexpr float tupletViewStep = 21.0f;
// The y axis points up, so the main bracket stands 10 above the nested ones. A stem from the staff
// line ends at 20 + 24 = 44 and the nested hooks reach down to 58.5 - 3.6 = 54.9, which keeps
// brackets and stems apart.
constexpr float tupletViewMainBracketY = 68.0f;
constexpr float tupletViewNestedBracketY = 58.0f;

// Symbol codes of the drawing service's table.
constexpr int tupletViewDot = 4;
constexpr int tupletViewDoubleWhole = 46;
constexpr int tupletViewWhole = 47;
constexpr int tupletViewHalfHead = 48;
constexpr int tupletViewWholeRest = 52;
constexpr int tupletViewQuarterRest = 53;
constexpr int tupletViewEighthRest = 54;
constexpr int tupletViewSixteenthRest = 55;
constexpr int tupletViewThirtySecondRest = 56;
constexpr int tupletViewSixtyFourthRest = 57;
constexpr int tupletViewOneTwentyEighthRest = 58;
constexpr int tupletViewQuarterHead = 75;
constexpr int tupletViewEighthFlag = 80;
constexpr int tupletViewSixteenthFlag = 82;
// Added to the sixteenth flag: once for a thirty-second, twice for a sixty-fourth, three times for
// a hundred-twenty-eighth.
constexpr int tupletViewExtensionFlag = 84;

// value notes are played in the time of inTimeOf, so {5, 4} is five in the time of four.
struct TupletPreset {
    int32_t value;
    int32_t inTimeOf;
};
// The position in this table is the tag transferMainTuplet takes, so reordering the entries
// changes what each tag selects.
constexpr std::array<TupletPreset, 7> tupletViewPresets {
    {{3, 2}, {5, 4}, {7, 4}, {9, 8}, {11, 8}, {13, 8}, {15, 8}}};

// The object a note stands for among the elements: its chord when it has one.
std::shared_ptr<LMImage> tupletViewOwner(const std::shared_ptr<LMImage>& image)
{
    // All members of a chord yield the same pointer here, which lets loadNextTuplet drop
    // duplicates by comparing pointers. shared_from_this needs the chord to be held by a
    // shared_ptr already.
    if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && note->chord() != nullptr)
        return note->chord()->shared_from_this();
    return image;
}

int32_t tupletViewDotted(const LMImage& image)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return note->dotted();
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->dotted();
    return 0;
}

// The element's own ratio; a chord's members carry it too, as their durations
// are read from them.
void tupletViewSetRatio(LMImage& image, int32_t value, int32_t inTimeOf)
{
    // Rests take the ratio as given; the lower limit of 1 further down applies to notes and
    // chords. An image that is neither stays unchanged.
    if (auto* rest = dynamic_cast<LMRest*>(&image)) {
        rest->setTupletValue(value);
        rest->setInTimeOf(inTimeOf);
        return;
    }
    auto* note = dynamic_cast<LMNote*>(&image);
    if (note == nullptr || value < 1 || inTimeOf < 1)
        return;
    note->setTupletValue(value);
    note->setInTimeOf(inTimeOf);
    if (auto* chord = dynamic_cast<LMChord*>(note)) {
        for (const auto& member : chord->noteList()) {
            if (member) {
                member->setTupletValue(value);
                member->setInTimeOf(inTimeOf);
            }
        }
    }
}

// Half the opening left for the number: the bracket stops this far on each side of its middle. One
// digit gets 8.16 in all, two digits 14.4.
float tupletViewGap(int32_t value)
{
    return value < 10 ? 4.08f : 7.2f;
}

}  // namespace

TupletView::TupletView(std::function<void()> redisplay)
    : m_redisplay(std::move(redisplay))
{
    m_eList.reserve(4);
}

void TupletView::redisplay() const
{
    // Calling an empty std::function throws, and the constructor's default is an empty one, so an
    // editor without a panel depends on this test.
    if (m_redisplay)
        m_redisplay();
}

// ---- Gathering and building ----------------------------------------------------------------

void TupletView::loadNextTuplet(const ImageList& selection)
{
    m_eList.clear();
    for (const auto& image : selection) {
        if (!image || !isAnyNoteOrRest(image->routineCode()))
            continue;
        std::shared_ptr<LMImage> owner = tupletViewOwner(image);
        // Two selected members of one chord resolve to the same owner and the second is dropped.
        // Notes a and b of one chord followed by a single note c give a list of two: the chord,
        // then c.
        if (std::find(m_eList.begin(), m_eList.end(), owner) == m_eList.end())
            m_eList.push_back(std::move(owner));
    }
    // enableButtons also clears the matrix, so it must run before gatherData, which turns cells on
    // for the nested tuplets it finds. The redisplay then shows both results.
    enableButtons();
    gatherData();
    redisplay();
}

// Reads an existing tuplet back into the editor, with level 1 as the main tuplet and level 2 as
// the nested one. Nothing is read unless the first element draws the main tuplet; otherwise the
// ratios stay as they were.
void TupletView::gatherData()
{
    if (m_eList.empty())
        return;
    const TupletMember first(m_eList.front().get());
    const std::shared_ptr<LMTuplet>& main = first.tupletImage(1);
    if (!main || !first.drawsTuplet(1))
        return;
    m_mainTuplet = main->tupletValue();
    m_mainInTimeOf = main->inTimeOf();
    // row is the last matrix row opened, -1 before the first nested tuplet; current is the tuplet
    // that opened it and is used for comparing addresses.
    int32_t row = -1;
    const LMTuplet* current = nullptr;
    for (std::size_t i = 0; i < m_eList.size() && i < static_cast<std::size_t>(columns); ++i) {
        const TupletMember member(m_eList[i].get());
        const std::shared_ptr<LMTuplet>& nested = member.tupletImage(2);
        const auto column = static_cast<std::size_t>(i);
        // The element that draws a nested tuplet opens the next row, and later elements holding
        // the same tuplet extend it. Two nested triplets over six elements fill row 0 at columns 0
        // to 2 and row 1 at columns 3 to 5.
        if (nested && member.drawsTuplet(2)) {
            // A seventh nested tuplet finds no row left, so reading stops there.
            if (row + 1 >= rows)
                break;
            current = nested.get();
            ++row;
            m_cells[static_cast<std::size_t>(row)][column] = true;
            setNestedValueInRow(nested->tupletValue(), row);
        } else if (nested && nested.get() == current && row >= 0) {
            m_cells[static_cast<std::size_t>(row)][column] = true;
        }
    }
}

// Walks the columns once and moves down a row each time a run closes. With row 0 on at columns 0
// to 2 and row 1 on at 3 to 5, column 3 closes {0, 2, 0} and column 6 closes {3, 5, 1}. The scan
// does not leave a row before a run in it has closed, so an empty row 0 hides the rows below it.
std::vector<TupletView::Run> TupletView::nestedRuns() const
{
    std::vector<Run> runs;
    int32_t row = 0;
    int32_t start = -1;
    for (int32_t column = 0; column < columns && row < rows; ++column) {
        const bool on = cellOn(row, column);
        if (start < 0) {
            if (on)
                start = column;
            continue;
        }
        if (on)
            continue;
        runs.push_back({start, column - 1, row});
        start = -1;
        ++row;
        // The column that closes one run may already open the next in the row below. Without this
        // look, a run directly after another would lose its first element.
        if (row < rows && cellOn(row, column))
            start = column;
    }
    return runs;
}

bool TupletView::changeTuplet(ScoreView& score)
{
    if (m_eList.empty())
        return false;
    // Runs beyond the gathered elements (or of one element) form no tuplet.
    std::vector<Run> runs;
    for (const Run& run : nestedRuns()) {
        // With three elements the run 1 to 2 passes, while 2 to 2 is too short and 2 to 3 ends
        // past the list.
        if (run.last > run.first && run.last < static_cast<int32_t>(m_eList.size()))
            runs.push_back(run);
    }
    const bool buildsMain = m_eList.size() >= 2;
    // A single element cannot hold a run of two either, so the call ends here with the editor
    // cleared and the score and its undo record untouched.
    if (!buildsMain && runs.empty()) {
        clearTuplet();
        return false;
    }
    // Called while the elements still have their old appearance, before the building below changes
    // them.
    Editor::setEraseRectInScore(m_eList, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::tupletFormed);
    undoer.setQVScore(&score);
    // Emptied before the elements are added, so the record starts with the images of this step
    // alone.
    undoer.emptyCopyList();
    undoer.addExtraImages(m_eList);
    if (buildsMain)
        makeTuplet(m_mainTuplet, m_mainInTimeOf, score, &undoer);
    // makeTuplet writes the main ratio into each element, so the nested runs come after it; the
    // other way round it would write over whatever they had stored there.
    for (const Run& run : runs)
        buildNestedTupletFromToEndWith(run.first, run.last, run.row, score, &undoer);
    if (const auto& main = TupletMember(m_eList.front().get()).tupletImage(1); main)
        main->adjustForNestedTuplets();
    // The notes of a dissolved tuplet changed too: their measures redraw.
    ImageList changed = m_eList;
    // The record can hold images outside the selection. Those not yet listed are appended once, so
    // that the redraw below covers them too.
    if (const UndoRecord* record = undoer.undoObject()) {
        for (const auto& image : record->imageList()) {
            if (image && std::find(changed.begin(), changed.end(), image) == changed.end())
                changed.push_back(image);
        }
    }
    Editor::setRedrawMeasuresInScore(changed, score);
    clearTuplet();
    return true;
}

// Gives each element the ratio and then has the Editor form the base tuplet over the whole list. A
// null recorder skips the recording here and is passed on as it is. Fewer than two elements, or a
// ratio number below 1, change nothing.
void TupletView::makeTuplet(int32_t value, int32_t inTimeOf, ScoreView& score, Undoer* recorder)
{
    if (m_eList.size() < 2 || value < 1 || inTimeOf < 1)
        return;
    // The recorder receives the elements while they still carry their old ratios, so this must
    // stay ahead of the loop.
    if (recorder != nullptr)
        recorder->addExtraImages(m_eList);
    for (const auto& element : m_eList)
        tupletViewSetRatio(*element, value, inTimeOf);
    Editor::makeBaseTupletInScore(m_eList, score, value, inTimeOf, recorder);
}

// Both ends are inclusive indices into m_eList: 3 and 5 take the fourth, fifth and sixth elements,
// hence the + 1 on the end iterator. The ratio comes from the row's own numbers, and a range that
// does not fit the list builds nothing.
void TupletView::buildNestedTupletFromToEndWith(
    int32_t first, int32_t last, int32_t row, ScoreView& score, Undoer* recorder)
{
    if (first < 0 || last < first || last >= static_cast<int32_t>(m_eList.size()))
        return;
    const ImageList run(m_eList.begin() + first, m_eList.begin() + last + 1);
    Editor::makeNestedTupletInScore(run, score, valueFromRow(row), inTimeFromRow(row), recorder);
}

// The redisplay comes last so that the panel reads the cells and numbers after their reset. A
// second call in a row finds the list empty and asks for no redisplay.
void TupletView::clearTuplet()
{
    if (m_eList.empty())
        return;
    m_eList.clear();
    disableButtons();
    clearTupletNumbers();
    redisplay();
}

// ---- Controls ----------------------------------------------------------------------------------

void TupletView::transferMainTuplet(int32_t tag)
{
    if (tag >= 0 && tag < static_cast<int32_t>(tupletViewPresets.size())) {
        m_mainTuplet = tupletViewPresets[static_cast<std::size_t>(tag)].value;
        m_mainInTimeOf = tupletViewPresets[static_cast<std::size_t>(tag)].inTimeOf;
    }
    redisplay();
}

void TupletView::doIncrementWith(int32_t tag, int32_t value)
{
    // A new nested value also replaces the row's in-time, even one set by hand. Tag 2 with value 5
    // makes row 1 five in the time of 4; tag 12 with value 3 afterwards changes that to 3. The
    // main value has no such link to its in-time.
    if (tag >= 1 && tag <= rows) {
        m_values[static_cast<std::size_t>(tag - 1)] = value;
        updateInTime(tag, value);
    } else if (tag == mainValueStepperTag) {
        m_mainTuplet = value;
    } else if (tag == mainInTimeStepperTag) {
        m_mainInTimeOf = value;
    } else if (tag >= firstInTimeStepperTag && tag < firstInTimeStepperTag + rows) {
        m_inTimes[static_cast<std::size_t>(tag - firstInTimeStepperTag)] = value;
    }
    redisplay();
}

void TupletView::updateButton(int32_t tag, bool on)
{
    if (tag < 0 || tag >= rows * columns)
        return;
    // Tag 45 is row 45 / 20 = 2 and column 45 % 20 = 5.
    const int32_t row = tag / columns;
    const int32_t column = tag % columns;
    m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = on;
    if (on) {
        // An element belongs to at most one nested row, so switching it on in one takes it out of
        // the others. Switching it off needs no such pass.
        for (int32_t other = 0; other < rows; ++other) {
            if (other != row)
                m_cells[static_cast<std::size_t>(other)][static_cast<std::size_t>(column)] = false;
        }
    }
    redisplay();
}

// A row outside the matrix answers 3, which with the 2 of inTimeFromRow is the ratio the rows
// start with.
int32_t TupletView::valueFromRow(int32_t row) const
{
    return row >= 0 && row < rows ? m_values[static_cast<std::size_t>(row)] : 3;
}

int32_t TupletView::inTimeFromRow(int32_t row) const
{
    return row >= 0 && row < rows ? m_inTimes[static_cast<std::size_t>(row)] : 2;
}

void TupletView::setNestedValueInRow(int32_t value, int32_t row)
{
    if (row >= 0 && row < rows)
        m_values[static_cast<std::size_t>(row)] = value;
}

// Powers of two from 4 to 32 give three quarters of themselves, as 8 gives 6. The numbers between
// them give the power of two below, as 7 gives 4 and 13 gives 8. The order of the tests matters:
// the test for 15 and below is meant for 9 to 15 and relies on smaller values having returned
// already.
int32_t TupletView::defaultInTimeOf(int32_t value)
{
    if (value == 2)
        return 3;
    if (value == 3)
        return 2;
    if (value == 4)
        return 3;
    if (value < 2 || (value >= 5 && value <= 7))
        return 4;
    if (value == 8)
        return 6;
    if (value <= 15)
        return 8;
    if (value == 16)
        return 12;
    if (value <= 31)
        return 16;
    if (value == 32)
        return 24;
    return 2;
}

void TupletView::updateInTime(int32_t n, int32_t value)
{
    if (n >= 1 && n <= rows)
        m_inTimes[static_cast<std::size_t>(n - 1)] = defaultInTimeOf(value);
}

void TupletView::enableButtons()
{
    // This count decides which columns cellEnabled allows and how long the main bracket is. It is
    // the full number of elements, not cut to the 20 columns.
    m_maxNotes = static_cast<int32_t>(m_eList.size());
    disableButtons();
}

void TupletView::disableButtons()
{
    for (auto& row : m_cells)
        row.fill(false);
}

// Restores the values the members are initialised with, so the ratios match those of a new editor.
void TupletView::clearTupletNumbers()
{
    m_mainTuplet = 3;
    m_mainInTimeOf = 2;
    m_values.fill(3);
    m_inTimes.fill(2);
}

// Anything outside the matrix counts as off, so callers can ask without checking the range first.
bool TupletView::cellOn(int32_t row, int32_t column) const
{
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return false;
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

bool TupletView::cellEnabled(int32_t row, int32_t column) const
{
    // Five elements enable columns 0 to 4 in each row; with more than 20 elements the width of the
    // matrix is the limit.
    return row >= 0 && row < rows && column >= 0 && column < std::min(m_maxNotes, columns);
}

// ---- Drawing -------------------------------------------------------------------------------------

void TupletView::drawRect(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    drawer.setMusicFont(tupletViewSize);
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    // The inset of half the line width keeps the 1-point frame wholly inside the bounds.
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    drawer.drawLineWithWidth(
        canvas, 0.0f, tupletViewStaffY, static_cast<float>(bounds.width), tupletViewStaffY, 0.5f);
    for (std::size_t i = 0; i < m_eList.size(); ++i) {
        const LMImage& element = *m_eList[i];
        const float x = tupletViewFirstX + tupletViewStep * static_cast<float>(i);
        const int32_t code = element.routineCode();
        // These two codes go to drawChordWith, which takes the figure and the dots from the
        // chord's main note; drawFigure has no case for them.
        if (code == 73 || code == 173)
            drawChordWith(drawer, canvas, element, x, tupletViewStaffY);
        else
            drawFigure(drawer, canvas, code, x, tupletViewStaffY, tupletViewDotted(element));
    }
    // The brackets lie over the figures, each drawn once.
    drawBaseTuplet(drawer, canvas);
    drawNestedTuplets(drawer, canvas);
}

void TupletView::drawFigure(Drawer& drawer, Canvas& canvas, int32_t code, float x, float y, int32_t dots) const
{
    // Codes 164 to 172 share the figures of 64 to 72, so 168 is drawn as 68, an eighth.
    const int32_t plain = code >= 164 && code <= 172 ? code - 100 : code;
    switch (plain) {
    case 64: drawDoubleWhole(drawer, canvas, x, y, dots); return;
    case 65: drawWhole(drawer, canvas, x, y, dots); return;
    case 66: drawHalf(drawer, canvas, x, y, dots); return;
    case 67: drawQuarter(drawer, canvas, x, y, dots); return;
    case 68: drawEighth(drawer, canvas, x, y, dots); return;
    case 69: drawSixteen(drawer, canvas, x, y, dots); return;
    case 70: drawThirty(drawer, canvas, x, y, dots); return;
    case 71: drawSixty(drawer, canvas, x, y, dots); return;
    case 72: drawOneTwenty(drawer, canvas, x, y, dots); return;
    default: break;
    }
    // Each rest figure answers to two codes 229 apart, such as 83 and 312 for the quarter rest.
    switch (code) {
    case 81: case 310: drawWholeRest(drawer, canvas, x, y, dots); return;
    case 82: case 311: drawHalfRest(drawer, canvas, x, y, dots); return;
    case 83: case 312: drawQuarterRest(drawer, canvas, x, y, dots); return;
    case 84: case 313: drawEighthRest(drawer, canvas, x, y, dots); return;
    case 85: case 314: drawSixteenRest(drawer, canvas, x, y, dots); return;
    case 86: case 315: drawThirtyRest(drawer, canvas, x, y, dots); return;
    case 87: case 316: drawSixtyRest(drawer, canvas, x, y, dots); return;
    case 88: case 317: drawOneTwentyRest(drawer, canvas, x, y, dots); return;
    default: return;
    }
}

// x is the middle of the head: the glyph starts 3.6 to its left, and drawStem stands 3.6 to its
// right.
void TupletView::drawHead(Drawer& drawer, Canvas& canvas, float x, float y) const
{
    drawer.placeMusicCharCodeAt(canvas, tupletViewQuarterHead, 1, x - 3.6f, y, tupletViewSize);
}

void TupletView::drawStem(Drawer& drawer, Canvas& canvas, float x, float y, float length) const
{
    drawer.drawRLineWithWidth(canvas, x + 3.6f, y, 0.0f, length, 0.48f);
}

void TupletView::drawDots(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    // The first dot is 6 right of x and each further one about 3.43 on, so a second lies near x +
    // 9.43. They sit 2 above y, and a count of 0 draws none.
    for (int32_t i = 0; i < dots; ++i)
        drawer.placeMusicCharCodeAt(
            canvas, tupletViewDot, 1, x + 6.0f + static_cast<float>(i) * (24.0f / 7.0f), y + 2.0f, tupletViewSize);
}

void TupletView::drawDoubleWhole(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewDoubleWhole, 1, x - 4.8f, y, tupletViewSize);
}

void TupletView::drawWhole(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewWhole, 1, x - 4.8f, y, tupletViewSize);
}

void TupletView::drawHalf(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewHalfHead, 1, x - 3.6f, y, tupletViewSize);
    drawStem(drawer, canvas, x, y, 24.0f);
}

void TupletView::drawQuarter(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawHead(drawer, canvas, x, y);
    drawStem(drawer, canvas, x, y, 24.0f);
}

void TupletView::drawEighth(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawQuarter(drawer, canvas, x, y, dots);
    // The flag is placed 19.2 below the stem's top at y + 24, which is y + 4.8. It has to follow a
    // change of the stem length in drawQuarter.
    drawer.placeMusicCharCodeAt(canvas, tupletViewEighthFlag, 1, x - 3.6f, y + 24.0f - 19.2f, tupletViewSize);
}

void TupletView::drawSixteen(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawQuarter(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewSixteenthFlag, 1, x - 3.6f, y + 24.0f - 19.2f, tupletViewSize);
}

// Draws a quarter, a sixteenth flag and up to three extension flags, one for each halving beyond
// the sixteenth. The font is set first because the offset is chosen from the music font the drawer
// then reports.
void TupletView::drawFlaggedNote(
    Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots, int32_t extensions) const
{
    drawer.setMusicFont(tupletViewSize);
    const int font = drawer.musicFont();
    const float extra = font == MusicFontIndex::Sonata || font == MusicFontIndex::SonataStd ? 1.92f : 0.0f;
    drawQuarter(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewSixteenthFlag, 1, x - 3.6f, y + 24.0f - 19.2f, tupletViewSize);
    // Distances down from the stem's top. They put the extensions at about y + 13.09, y + 8 and y
    // + 4.8, or 1.92 lower with the two Sonata fonts. The loop's limit of 3 is the length of this
    // table.
    const float lifts[] {120.0f / 11.0f, 16.0f, 19.2f};
    for (int32_t i = 0; i < extensions && i < 3; ++i)
        drawer.placeMusicCharCodeAt(canvas, tupletViewExtensionFlag, 1, x - 3.6f,
            y + 24.0f - (lifts[static_cast<std::size_t>(i)] + extra), tupletViewSize);
}

void TupletView::drawThirty(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawFlaggedNote(drawer, canvas, x, y, dots, 1);
}

void TupletView::drawSixty(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawFlaggedNote(drawer, canvas, x, y, dots, 2);
}

void TupletView::drawOneTwenty(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawFlaggedNote(drawer, canvas, x, y, dots, 3);
}

// Shows a chord as two notes on one x: a fixed quarter head 6 below the staff line, and above it
// the figure of the main note with its real duration. A chord without a main note draws nothing.
void TupletView::drawChordWith(Drawer& drawer, Canvas& canvas, const LMImage& chord, float x, float y) const
{
    const auto* asChord = dynamic_cast<const LMChord*>(&chord);
    if (asChord == nullptr || !asChord->mainNote())
        return;
    const LMNote& main = *asChord->mainNote();
    const int32_t dots = main.dotted();
    drawHead(drawer, canvas, x, y - 6.0f);
    drawStem(drawer, canvas, x, y - 6.0f, 24.0f);
    // This ledger line has the fixed height 14, the staff line's 20 less 6. It crosses the lower
    // head when y is tupletViewStaffY, which is what drawRect passes.
    drawer.drawLineWithWidth(canvas, x - 6.0f, 14.0f, x + 6.0f, 14.0f, 0.5f);
    drawDots(drawer, canvas, x, y - 6.0f, dots);
    const int32_t code = main.routineCode();
    // Limited to the note codes of drawFigure's first switch; with another code the lower head,
    // stem, ledger line and dots stand alone.
    if ((code >= 64 && code <= 72) || (code >= 164 && code <= 172))
        drawFigure(drawer, canvas, code, x, tupletViewStaffY, dots);
}

void TupletView::drawWholeRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewWholeRest, 1, x - 3.6f, y, tupletViewSize);
}

// Uses the same glyph as the whole rest, so the shift of 3 is what tells the two apart.
void TupletView::drawHalfRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewWholeRest, 1, x - 3.6f, y - 3.0f, tupletViewSize);
}

void TupletView::drawQuarterRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewQuarterRest, 1, x - 3.6f, y, tupletViewSize);
}

void TupletView::drawEighthRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewEighthRest, 1, x - 3.6f, y + 3.0f, tupletViewSize);
}

// From here on, shorter rests start further left of x, from 4.08 for this one to 7.2 for the
// hundred-twenty-eighth, while the dots keep their distance from x.
void TupletView::drawSixteenRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewSixteenthRest, 1, x - 4.08f, y - 3.0f, tupletViewSize);
}

void TupletView::drawThirtyRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewThirtySecondRest, 1, x - 4.8f, y - 3.0f, tupletViewSize);
}

void TupletView::drawSixtyRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewSixtyFourthRest, 1, x - 6.0f, y - 8.4f, tupletViewSize);
}

void TupletView::drawOneTwentyRest(Drawer& drawer, Canvas& canvas, float x, float y, int32_t dots) const
{
    drawDots(drawer, canvas, x, y, dots);
    drawer.placeMusicCharCodeAt(canvas, tupletViewOneTwentyEighthRest, 1, x - 7.2f, y - 14.4f, tupletViewSize);
}

void TupletView::drawBaseTuplet(Drawer& drawer, Canvas& canvas) const
{
    if (m_maxNotes == 0)
        return;
    // The bracket ends 8 past the last element. Three elements give 2 x 21 + 19 + 8 = 69, and the
    // number is centred at (69 - 19) / 2 + 19 = 44.
    const float x2 = static_cast<float>(m_maxNotes - 1) * tupletViewStep + tupletViewFirstX + 8.0f;
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
    tupletBracket(canvas, tupletViewFirstX, tupletViewMainBracketY, x2, tupletViewMainBracketY,
        tupletViewGap(m_mainTuplet));
    drawer.PSDrawTuplet(canvas, m_mainTuplet, (x2 - tupletViewFirstX) * 0.5f + tupletViewFirstX,
        tupletViewMainBracketY, tupletViewSize);
}

void TupletView::drawNestedTuplets(Drawer& drawer, Canvas& canvas) const
{
    // These runs are not filtered as in changeTuplet, so a single cell that is on already shows a
    // bracket here, although it forms no tuplet when building.
    for (const Run& run : nestedRuns())
        drawNestFromToWith(drawer, canvas, run.first, run.last, run.row);
}

// The run 3 to 5 reaches from 3 x 21 + 19 = 82 to 5 x 21 + 19 + 8 = 132, with its number centred
// at 107.
void TupletView::drawNestFromToWith(Drawer& drawer, Canvas& canvas, int32_t first, int32_t last, int32_t row) const
{
    const int32_t value = valueFromRow(row);
    const float x1 = static_cast<float>(first) * tupletViewStep + tupletViewFirstX;
    const float x2 = static_cast<float>(last) * tupletViewStep + tupletViewFirstX + 8.0f;
    tupletBracket(canvas, x1, tupletViewNestedBracketY, x2, tupletViewNestedBracketY, tupletViewGap(value));
    drawer.PSDrawTuplet(canvas, value, (x2 - x1) * 0.5f + x1, tupletViewNestedBracketY, tupletViewSize);
}

void TupletView::tupletBracket(Canvas& canvas, float x1, float y1, float x2, float y2, float gap)
{
    const double mx = (x2 - x1) * 0.5 + x1;
    const double my = (y2 - y1) * 0.5 + y1;
    // Moves an outer end to the middle of its pixel, as 19 becomes 19.5, so that the thin line
    // falls on one pixel row or column. The inner ends beside the number keep the exact midpoint.
    const auto snap = [](float v) { return std::trunc(static_cast<double>(v)) + 0.5; };
    const double sx1 = snap(x1);
    const double sy1 = snap(y1);
    const double sx2 = snap(x2);
    const double sy2 = snap(y2);
    canvas.setAntialiasing(false);
    Path path;
    path.moveTo({sx1, sy1 - 3.6});
    path.lineTo({sx1, sy1});
    path.lineTo({mx - gap, my});
    // A second moveTo starts a separate stroke, which leaves the opening for the number undrawn.
    path.moveTo({mx + gap, my});
    path.lineTo({sx2, sy2});
    path.lineTo({sx2, sy2 - 3.6});
    canvas.setLineWidth(0.25);
    canvas.strokePath(path);
    // Antialiasing is left on whatever it was before, and the line width stays at 0.25, so later
    // drawing must set its own width.
    canvas.setAntialiasing(true);
}

}  // namespace tessarel
