#pragma once

#include <cstdint>

#include "editing/commands/Editor.h"
#include "editing/clipboard/EditorClipboard.h"
#include "editing/clipboard/EditorInsert.h"
#include "editing/clipboard/EditorPaste.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Chooser;
class PageDisplay;
class Pasteboard;
class ScoreView;

// The Edit menu of one score's window without the toolkit: Cut, Copy, Copy
// All, Paste, Exact Paste, Insert, Paste Over and Delete on the score's
// selection and cursor, each ending the edit as every command does (the edit
// rectangles go), and whether each applies now. The pasteboard is the
// program's (one for all scores), so music copied in one score pastes into
// another.
class EditCommands {
public:
    enum class Item : int32_t { Cut, Copy, CopyAll, Paste, ExactPaste, Insert, PasteOver, Delete };

    EditCommands(ScoreView& score, PageDisplay& display, Chooser& chooser, Pasteboard& pasteboard);
    EditCommands(const EditCommands&) = delete;
    EditCommands& operator=(const EditCommands&) = delete;

    ScoreView& score() const { return m_score; }
    EditorClipboard& clipboard() { return m_clipboard; }
    // The paste itself, for the readers of plain text the program has.
    EditorPaste& paste() { return m_paste; }
    // The shift of the objects after the cursor, for the shift pane.
    EditorInsert& inserter() { return m_insert; }
    // The picture and text forms Copy All offers besides our own.
    void setFormMakers(EditorClipboard::FormMakers makers) { m_clipboard.setFormMakers(std::move(makers)); }
    // Which forms Copy All writes, by the copy-types tags; our own music, PDF
    // and TIFF unless told.
    const EditorClipboard::CopyTypes& copyTypes() const { return m_copyTypes; }
    void setCopyTypes(const EditorClipboard::CopyTypes& types) { m_copyTypes = types; }

    // Whether the item applies: the selection commands need a selection, the
    // paste commands our own music on the pasteboard.
    bool validate(Item item) const;
    // Runs the item when it applies; what a paste did (an error saying why the
    // pasteboard's music could not be read), or nothing pasted for the others.
    EditorPaste::Outcome perform(Item item);

    void cut();
    void copy();
    void copyAll();
    void deleteSelection();
    EditorPaste::Outcome pasteAndSelect();
    EditorPaste::Outcome pasteExact();
    EditorPaste::Outcome insert();
    EditorPaste::Outcome pasteOver();

    // The pop-up edit menus' buttons by tag: delete, cut, copy and paste (the
    // last only over a selection), slur, beam, accent, staccato, tenuto, tie
    // and shown accidentals on the selection; over a complete range the
    // hairpins, octava lines, rests filling its gaps, measure rests, a pedal
    // line, a trill and the lines (11-21); the arrows (24-27) step a selection.
    bool menuOperationApplies(int32_t tag) const;
    void performMenuOperation(int32_t tag);
    // The tag of the rests filling the range's gaps.
    static constexpr int32_t insertRestsTag = 15;

    // What the window knows of the moment a command is given: Shift held (a
    // hairpin from nothing) and the alignment grid (arrow steps of a staff space).
    void setShiftHeld(bool held) { m_shiftHeld = held; }
    void setGridOn(bool on) { m_gridOn = on; }
    bool gridOn() const { return m_gridOn; }

    // The arrow keys' and buttons' move of the selection (1 up, 2 down, 3
    // left, 4 right), ending the edit.
    void arrowMove(int32_t code);
    // The range tool's marks as the builders take them; outside the range
    // tool, the range of the selected notes when there are any.
    Editor::LineRange lineRange() const;
    // The menus' line commands over the range: a line, or by tag a pedal line
    // (10104 start, 10105 line, 10106 end, 10107 middle and end); trill and
    // octava lines; a pedal line of the pedal panel's type.
    void buildLine(int32_t tag);
    void buildTrill();
    void buildOctava();
    void buildOctavaBasso();
    void createPedal(int32_t pedalType);
    Editor& editor() { return m_editor; }

    // The rectangle the pictures of Copy All show: the first edit rectangle,
    // else the selection's area on the page of its first object (a selection
    // made by clicking leaves no rectangle of its own).
    Rect editRect() const;
    // The page the pictures show: the first edit rectangle's, else the page of
    // the first selected object, else the current page.
    static int32_t editPage(const ScoreView& score, const PageDisplay& display);

private:
    void endEdit();

    ScoreView& m_score;
    PageDisplay& m_display;
    Pasteboard& m_pasteboard;
    Editor m_editor;
    EditorClipboard m_clipboard;
    EditorPaste m_paste;
    EditorInsert m_insert;
    EditorClipboard::CopyTypes m_copyTypes {};
    Chooser& m_chooser;
    bool m_shiftHeld = false;
    bool m_gridOn = false;
};

}  // namespace tessarel
