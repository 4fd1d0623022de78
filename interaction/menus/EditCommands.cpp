/*
 * Carries out the Edit menu and the pop-up panels' buttons on one score. A command is first
 * checked against the selection, the range marks or the pasteboard, then handed to the clipboard,
 * paste, insert or editor object that does the work, and most commands finish by clearing the edit
 * rectangles. Those rectangles and marks belong to the selection display and are also input: the
 * line builders and the Copy All pictures read them, so they must be read before they are cleared.
 * Where they say nothing, the selected objects supply the range, the page or the area instead.
 */
#include "interaction/menus/EditCommands.h"

#include <optional>
#include <vector>

#include "interaction/display/PageDisplay.h"
#include "document/score/ScoreView.h"
#include "interaction/display/SelectionDisplay.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/GraphicsEditor.h"
#include "editing/structure/MeasureRests.h"
#include "document/ProgramServices.h"
#include "model/core/LMImage.h"
#include "model/pages/Page.h"
#include "platform/Pasteboard.h"

namespace tessarel {

namespace {

// White space added on each side of the selection's area in editRect, in the units of the erase
// rectangles.
constexpr double editRectMargin = 6.0;

}  // namespace

// Members are built in the order the header declares them, not the order of this list. The editor
// must stay declared ahead of the clipboard, paste and insert objects, which are constructed from
// it, and those two ahead of the insert object.
EditCommands::EditCommands(ScoreView& score, PageDisplay& display, Chooser& chooser, Pasteboard& pasteboard)
    : m_score(score)
    , m_display(display)
    , m_pasteboard(pasteboard)
    , m_clipboard(m_editor, pasteboard)
    , m_paste(m_editor, chooser, pasteboard)
    , m_insert(m_editor, m_clipboard, m_paste)
    , m_chooser(chooser)
{
    m_copyTypes[0] = true;
    m_copyTypes[1] = true;
    m_copyTypes[2] = true;
}

bool EditCommands::validate(Item item) const
{
    switch (item) {
    case Item::Cut:
    case Item::Copy:
    case Item::CopyAll:
    case Item::Delete: return !m_score.editList().empty();
    case Item::Paste:
    case Item::ExactPaste:
    case Item::Insert:
    case Item::PasteOver: return m_pasteboard.hasType(Pasteboard::TessarelPboardType);
    }
    return false;
}

EditorPaste::Outcome EditCommands::perform(Item item)
{
    // The menu's check is repeated here, so an item that no longer applies does nothing and
    // returns a default outcome. The methods below do not check for themselves when called
    // directly.
    if (!validate(item))
        return {};
    switch (item) {
    case Item::Cut: cut(); break;
    case Item::Copy: copy(); break;
    case Item::CopyAll: copyAll(); break;
    case Item::Delete: deleteSelection(); break;
    case Item::Paste: return pasteAndSelect();
    case Item::ExactPaste: return pasteExact();
    case Item::Insert: return insert();
    case Item::PasteOver: return pasteOver();
    }
    return {};
}

void EditCommands::endEdit()
{
    m_display.selectionDisplay().removeEditRect();
}

void EditCommands::cut()
{
    endEdit();
    m_clipboard.doCut(m_score);
}

void EditCommands::copy()
{
    m_clipboard.doCopy(m_score);
    endEdit();
}

void EditCommands::copyAll()
{
    // The pictures are taken before the rectangles go.
    m_clipboard.doCopyAll(m_score, m_copyTypes, editRect());
    endEdit();
}

void EditCommands::deleteSelection()
{
    endEdit();
    m_clipboard.doDelete(m_score);
}

EditorPaste::Outcome EditCommands::pasteAndSelect()
{
    EditorPaste::Outcome outcome = m_paste.doPasteAndSelect(m_score);
    endEdit();
    return outcome;
}

EditorPaste::Outcome EditCommands::pasteExact()
{
    EditorPaste::Outcome outcome = m_paste.doPasteExact(m_score);
    endEdit();
    return outcome;
}

EditorPaste::Outcome EditCommands::insert()
{
    EditorPaste::Outcome outcome = m_insert.doInsertion(m_score);
    endEdit();
    return outcome;
}

EditorPaste::Outcome EditCommands::pasteOver()
{
    EditorPaste::Outcome outcome = m_insert.doPasteOver(m_score);
    endEdit();
    return outcome;
}

bool EditCommands::menuOperationApplies(int32_t tag) const
{
    // Tags 11 to 21 depend on a completed range and the other accepted tags on selected objects,
    // so a range with nothing selected enables the hairpins but not Delete.
    const bool selected = !m_score.editList().empty();
    const bool range = m_score.editMode() == SelectionDisplay::RangeComplete;
    switch (tag) {
    case 0: return validate(Item::Delete);
    case 1: return validate(Item::Cut);
    case 2: return validate(Item::Copy);
    // Stricter than the menu's Paste, which needs music on the pasteboard but no selection.
    case 3: return selected && validate(Item::Paste);
    case 4:
    // A slur needs at least two selected objects, from the range panel (22) as well.
    case 22: return m_score.editList().size() > 1;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: return selected;
    // The controller is tested here because performMenuOperation takes the formatter from it
    // without a further test.
    case 16: return range && m_score.controller() != nullptr;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return range;
    case 24:
    case 25:
    case 26:
    case 27: return selected;
    default: return false;
    }
}

void EditCommands::performMenuOperation(int32_t tag)
{
    if (!menuOperationApplies(tag))
        return;
    const SelectionDisplay& shown = m_display.selectionDisplay();
    // Copied by value, so the slur and beam calls get a list that does not depend on what the
    // display shows afterwards.
    std::vector<Rect> rects;
    for (int32_t i = 0; i < shown.numRects(); ++i)
        rects.push_back(shown.rectAt(i));
    const SelectionDisplay::RangeMarks& marks = shown.rangeMarks();
    switch (tag) {
    case 0: deleteSelection(); break;
    case 1: cut(); break;
    case 2: copy(); break;
    case 3: pasteAndSelect(); break;
    case 4:
    case 22: m_editor.smartSlur(m_score, rects); break;
    case 5: m_editor.editBeamGroups(m_score, rects); break;
    // Accent, staccato and tenuto: the articulations panel's first three,
    // above the note, three steps from it.
    case 6:
    case 7:
    case 8:
        // Tags 6, 7 and 8 become the choices 0, 1 and 2, so Staccato (7) passes 1.
        m_editor.addArticulations(tag - 6, 2, 3, m_score, m_chooser);
        endEdit();
        break;
    case 9: m_editor.editTieNotes(m_score); break;
    case 10:
        m_editor.doShowAccidental(m_score);
        endEdit();
        break;
    case 16: {
        MeasureRests rests(m_editor, m_score.controller()->formatter(), m_score);
        // The order is both staves, then both measures, unlike LineRange, which gives measure,
        // staff and x for the start and then for the end. The values are matched by position, so
        // swapping them would still compile.
        rests.editBuildMRests({marks.startStaffNum, marks.endStaffNum, marks.startMNum, marks.endMNum});
        Editor::setRedrawMeasuresInScore(m_score.editList(), m_score);
        endEdit();
        break;
    }
    case insertRestsTag:
        m_editor.editInsertRests(m_score, {marks.startStaffNum, marks.endStaffNum, marks.startMNum, marks.endMNum});
        break;
    case 17: createPedal(3); break;
    case 11: m_editor.editBuildCresc(m_score, m_chooser, lineRange(), m_shiftHeld); break;
    case 12: m_editor.editBuildDecresc(m_score, m_chooser, lineRange(), m_shiftHeld); break;
    case 13: buildOctava(); break;
    case 14: buildOctavaBasso(); break;
    case 18: buildTrill(); break;
    case 19: m_editor.editBuildLineWithType(0, 0, m_score, m_chooser, lineRange()); break;
    case 20: m_editor.editBuildLineWithType(0, 1, m_score, m_chooser, lineRange()); break;
    case 21: m_editor.editBuildLineWithType(1, 0, m_score, m_chooser, lineRange()); break;
    // The range menu's arrow buttons send these codes.
    case 24: arrowMove(3); break;
    case 25: arrowMove(4); break;
    case 26: arrowMove(1); break;
    case 27: arrowMove(2); break;
    default: break;
    }
    // Ends the edit for 11, 12, 19, 20 and 21, whose cases call the editor directly. The octava
    // and trill builders (13, 14, 18) have already done so and merely repeat it; 16 and 17 have
    // done so as well and are left out. Tag 15 is left out too, so filling with rests does not
    // clear the rectangles from here. A new tag in this span falls under this test unless it is
    // excluded.
    if (tag >= 11 && tag <= 21 && tag != 15 && tag != 16 && tag != 17)
        endEdit();
}

Editor::LineRange EditCommands::lineRange() const
{
    // Outside the range tool the lines run over the selected notes.
    if (m_score.whatFlag() != Editor::rangeToolMode)
        if (const std::optional<Editor::LineRange> selected = Editor::rangeOfSelection(m_score))
            return *selected;
    // Also reached outside the range tool when the selection yields no range; the marks are then
    // returned as they stand.
    const SelectionDisplay::RangeMarks& marks = m_display.selectionDisplay().rangeMarks();
    return {marks.startMNum, marks.startStaffNum, marks.startX, marks.endMNum, marks.endStaffNum, marks.endX};
}

void EditCommands::arrowMove(int32_t code)
{
    m_editor.arrowMove(code, m_gridOn, m_score, &m_chooser);
    endEdit();
}

void EditCommands::buildLine(int32_t tag)
{
    // Taken before the builders run, and before endEdit clears the rectangles.
    const Editor::LineRange range = lineRange();
    switch (tag) {
    case 10104: m_editor.editBuildPedalStart(m_score, m_chooser, range); break;
    case 10105: m_editor.editBuildPedal(m_score, m_chooser, range); break;
    case 10106: m_editor.editBuildPedalEnd(m_score, m_chooser, range); break;
    case 10107: m_editor.editBuildPedalMidEnd(m_score, m_chooser, range); break;
    // Any tag other than the four pedal ones builds a plain line.
    default: m_editor.editBuildLine(m_score, m_chooser, range); break;
    }
    endEdit();
}

void EditCommands::buildTrill()
{
    m_editor.editBuildTrill(m_score, m_chooser, lineRange());
    endEdit();
}

void EditCommands::buildOctava()
{
    m_editor.editBuildOctava(m_score, m_chooser, lineRange());
    endEdit();
}

void EditCommands::buildOctavaBasso()
{
    m_editor.editBuildOctavaBasso(m_score, m_chooser, lineRange());
    endEdit();
}

void EditCommands::createPedal(int32_t pedalType)
{
    const Editor::LineRange range = lineRange();
    // The fields are regrouped for this call: both measures, one staff, both x positions. The end
    // staff is dropped, so a pedal over several staves goes on the starting one.
    GraphicsEditor::editBuildNewPedal(pedalType, {range.startMNum, range.endMNum, range.startStaffNum, range.startX,
        range.endX}, m_score, m_chooser.lineSettings().lineColor());
    endEdit();
}

int32_t EditCommands::editPage(const ScoreView& score, const PageDisplay& display)
{
    const SelectionDisplay& selection = display.selectionDisplay();
    // An empty first rectangle counts as none; editRect makes the same test, so page and rectangle
    // come from the same source.
    if (selection.numRects() > 0 && !selection.rectAt(0).isEmpty())
        return selection.pageAt(0);
    const auto& list = score.editList();
    if (!list.empty() && list.front()) {
        // The first object in list order decides, even if a later one lies in an earlier measure.
        // With pages of measures 1-10 and 11-20, a first object in measure 14 gives index 1.
        const int32_t first = list.front()->measureNum();
        const auto& pages = score.pageList();
        for (std::size_t index = 0; index < pages.size(); ++index)
            if (pages[index] && pages[index]->firstMeasure() <= first && first <= pages[index]->lastMeasure())
                return static_cast<int32_t>(index);
    }
    return display.cPage();
}

Rect EditCommands::editRect() const
{
    const SelectionDisplay& selection = m_display.selectionDisplay();
    if (selection.numRects() > 0 && !selection.rectAt(0).isEmpty())
        return selection.rectAt(0);
    // Objects of one page only: the pictures show one page.
    const int32_t pageIndex = editPage(m_score, m_display);
    // The index may come from the display's current page, so it is checked against the list before
    // use.
    const auto& pages = m_score.pageList();
    if (pageIndex < 0 || static_cast<std::size_t>(pageIndex) >= pages.size() || !pages[static_cast<std::size_t>(pageIndex)])
        return {};
    const Page& page = *pages[static_cast<std::size_t>(pageIndex)];
    Rect area;
    bool any = false;
    for (const auto& image : m_score.editList()) {
        if (!image || image->measureNum() < page.firstMeasure() || image->measureNum() > page.lastMeasure())
            continue;
        const Rect erase = image->getEraseRect();
        // The first rectangle is taken as it is, so the default one does not enter the union.
        // Objects spanning x 10 to 20 and 30 to 50 give 10 to 50, which the margin widens to 4 to
        // 56. With no object on the page the area stays empty and gets no margin.
        area = any ? area.united(erase) : erase;
        any = true;
    }
    // Erase rectangles hug the ink; a little white keeps heads and flags whole.
    return any ? area.insetBy(-editRectMargin, -editRectMargin) : area;
}

}  // namespace tessarel
