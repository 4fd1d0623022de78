// The per-note action data panel under the offscreen platform: the selected
// quarters load in time order as offsets, the cell editor moves by its keys,
// and unticking velocity empties the later slots on saving; a picture of the
// panel is kept.
#include "views/panels/GFWDNotePanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>

#include <filesystem>

#include "app/AppNotationMainScore.h"
#include "app/Controller.h"
#include "editing/GFWDNoteController.h"
#include "model/notes/GFWDData.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/KeyTyping.h"
#include "views/panels/RBFieldEditor.h"

namespace tessarel {
namespace {

    // Fixture behind the tests that need a live panel. Members are built in declaration order, so
    // the document exists before the notes placed in it, and the counter before the panel whose
    // save callback raises it. Moving the panel up would hand it references to things not yet
    // built.
    struct LoadedPanel {
        test::DocumentScore doc;
        std::shared_ptr<LMNote> at0 = doc.place(LMNote::quarterCode, 0, 0.0f);
        std::shared_ptr<LMNote> at1 = doc.place(LMNote::quarterCode, 0, 1.0f);
        std::shared_ptr<LMNote> at3 = doc.place(LMNote::quarterCode, 0, 3.0f);
        int saved = 0;
        AppNotationMainScore mainScore {doc.controller};
        GFWDNotePanel panel {mainScore, doc.controller.gfwdNoteController(), [this] { ++saved; }};

        LoadedPanel()
        {
            // The panel reaches the score through the controller's main score, so the score is
            // made main before the selection is loaded.
            doc.controller.setMainWindowScore(&doc.score);
            // Selected out of order.
            doc.score.setEditList({at3, at0, at1});
            panel.loadSelectedNotes();
        }
        // QTableWidget::item gives null for a cell that was never filled, so check the row count
        // before calling this.
        QString cell(int row, int column) const { return panel.tableView()->item(row, column)->text(); }
    };

    TEST(GFWDNotePanel, QuartersLoadAsOffsetsInTimeOrder)
    {
        LoadedPanel p;
        // Asserted rather than expected, because the cell reads below would dereference null on a
        // short table.
        ASSERT_EQ(p.panel.tableView()->rowCount(), 3);
        EXPECT_EQ(p.cell(0, 0), QStringLiteral("0.000"));
        EXPECT_EQ(p.cell(1, 0), QStringLiteral("1.000"));
        // Each offset counts from the note before, not from the first: the note at 3.0 follows the
        // one at 1.0, so it shows 2.000.
        EXPECT_EQ(p.cell(2, 0), QStringLiteral("2.000"));
        EXPECT_EQ(p.cell(2, 1), QStringLiteral("foo"));
        EXPECT_TRUE(p.panel.gfwdNameOutlet()->text().startsWith(QStringLiteral("gEvent")));

        const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
        std::filesystem::create_directories(folder);
        p.panel.resize(760, 360);
        EXPECT_TRUE(p.panel.grab().save(QString::fromStdString((folder / "gfwd-notes.png").string())));
    }

    TEST(GFWDNotePanel, TabOnTheNameColumnMovesToTheOffsetColumn)
    {
        LoadedPanel p;
        p.panel.show();
        // Opens on the second row's name column. The editor is fetched again after each key, so
        // nothing here relies on the same object surviving a move.
        p.panel.editCell(1, 1);
        RBFieldEditor* editor = p.panel.myFieldEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->lastCol(), 1);
        // Tab goes back from column 1 to column 0 and keeps the row, where a plain table would go
        // on to column 2.
        test::press(*editor, Qt::Key_Tab, QStringLiteral("\t"));
        editor = p.panel.myFieldEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->lastCol(), 0);
        EXPECT_EQ(editor->lastRow(), 1);
        EXPECT_EQ(p.panel.tableView()->currentColumn(), 0);
        // Left on the offset column stays there.
        test::press(*editor, Qt::Key_Left, QString());
        editor = p.panel.myFieldEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->lastCol(), 0);
        // Down goes to the next row; what was typed is kept.
        editor->setText(QStringLiteral("0.250"));
        test::press(*editor, Qt::Key_Down, QString());
        EXPECT_EQ(p.cell(1, 0), QStringLiteral("0.250"));
        editor = p.panel.myFieldEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->lastRow(), 2);
        // Return on the last row ends the editing and leaves no cell selected.
        test::press(*editor, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_TRUE(p.panel.tableView()->selectedItems().isEmpty());
    }

    TEST(GFWDNotePanel, UntickingVelocityEmptiesTheLaterSlotsOnSaving)
    {
        LoadedPanel p;
        // A real click sends clicked() as well as toggled(), where setChecked() would send only
        // the latter. The boxes after this one follow it to off, while box 2 before it stays on.
        p.panel.checkBox(3)->click();
        for (int tag = 3; tag < 10; ++tag)
            EXPECT_FALSE(p.panel.checkBox(tag)->isChecked()) << tag;
        EXPECT_TRUE(p.panel.checkBox(2)->isChecked());
        p.panel.saveData();
        // One save for three notes calls back once, not once per note.
        EXPECT_EQ(p.saved, 1);
        for (const auto& note : {p.at0, p.at1, p.at3}) {
            ASSERT_NE(note->gfwdData(), nullptr);
            // Slots from 3 to the end are emptied in every selected note. The pitch slot must keep
            // its data, which shows that the clearing starts at the unticked box and not at the
            // front.
            for (std::size_t slot = 3; slot < GFWDData::slotCount; ++slot)
                EXPECT_TRUE(note->gfwdData()->getDataAt(slot).empty());
            EXPECT_FALSE(note->gfwdData()->getDataAt(GFWDData::Pitch).empty());
        }
    }

    TEST(GFWDNotePanel, CellEditorMovesStayInTheTable)
    {
        using Cell = RBFieldEditor::Cell;
        using Key = RBFieldEditor::Key;
        // Cells are written column first, then row, the reverse of the cell() helper above. An
        // empty target means the key leads to no other cell.
        struct Case {
            Key key;
            Cell from;
            std::optional<Cell> to;
        };
        // The grid is 10 columns by 3 rows, so the last cell is {9, 2}. Moves past an edge stay
        // put, as Right from {9, 2} does, and moves inside go one step: Down takes {3, 1} to {3,
        // 2}.
        const Case cases[] = {
            {Key::Tab, {1, 0}, Cell {0, 0}},
            {Key::Tab, {0, 0}, Cell {0, 0}},
            {Key::Right, {9, 2}, Cell {9, 2}},
            {Key::Right, {3, 2}, Cell {4, 2}},
            {Key::Down, {3, 2}, Cell {3, 2}},
            {Key::Down, {3, 1}, Cell {3, 2}},
            {Key::Up, {3, 0}, Cell {3, 0}},
            {Key::Return, {3, 1}, std::nullopt},
            {Key::Other, {3, 1}, std::nullopt},
        };
        for (const Case& c : cases)
            EXPECT_EQ(RBFieldEditor::targetCell(c.key, c.from, 10, 3), c.to);
    }

}  // namespace
}  // namespace tessarel
