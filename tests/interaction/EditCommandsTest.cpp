#include "interaction/menus/EditCommands.h"

#include <gtest/gtest.h>

#include "tests/editing/clipboard/ClipboardScore.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "model/signs/LMArticulation.h"
#include "platform/Pasteboard.h"

namespace tessarel::test {
namespace {

// One score's Edit menu over an in-memory pasteboard.
struct EditBench {
    MemoryPasteboard board;
    ClipboardScore on {board};
    PageDisplay display {on.score};
    EditCommands commands {on.score, display, on.chooser, board};
};

// Which items and pop-up buttons apply: the selection commands need a
// selection, the paste commands our music, the menus' paste both, the range
// commands a complete range.
TEST(EditCommands, ItemsApplyOnlyWhenTheyCan)
{
    using Item = EditCommands::Item;
    EditBench b;
    for (const Item item : {Item::Cut, Item::Copy, Item::CopyAll, Item::Delete, Item::Paste, Item::ExactPaste,
             Item::Insert, Item::PasteOver})
        EXPECT_FALSE(b.commands.validate(item)) << static_cast<int>(item);
    EXPECT_FALSE(b.commands.perform(Item::Paste).pasted);

    auto note = b.on.enter(1, 0.0f);
    b.on.select({note});
    EXPECT_TRUE(b.commands.validate(Item::Copy));
    EXPECT_FALSE(b.commands.validate(Item::Paste));
    b.commands.perform(Item::Copy);
    EXPECT_TRUE(b.commands.validate(Item::Paste));
    EXPECT_TRUE(b.commands.menuOperationApplies(3));
    EXPECT_FALSE(b.commands.menuOperationApplies(4)) << "a slur needs two objects";
    EXPECT_FALSE(b.commands.menuOperationApplies(17)) << "a pedal line needs a complete range";
    EXPECT_TRUE(b.commands.menuOperationApplies(6)) << "an accent goes on any selection";
    EXPECT_FALSE(b.commands.menuOperationApplies(16)) << "measure rests need a complete range";

    b.on.score.clearEditListAndUpdate();
    EXPECT_TRUE(b.commands.validate(Item::Paste));
    EXPECT_FALSE(b.commands.menuOperationApplies(3)) << "the menus paste over a selection only";
    b.on.score.setEditMode(SelectionDisplay::RangeComplete);
    EXPECT_TRUE(b.commands.menuOperationApplies(15));
}

// Copy All's pictures show the first edit rectangle; a click selection has
// none, so its objects' area on their page, with room for their ink.
TEST(EditCommands, ThePicturesShowTheEditRectangleOrTheSelectionsArea)
{
    EditBench b;
    auto first = b.on.enter(1, 0.0f);
    auto second = b.on.enter(1, 2.0f);
    b.on.select({first, second});
    const Rect area = first->getEraseRect().united(second->getEraseRect());
    EXPECT_EQ(b.commands.editRect(), area.insetBy(-6.0, -6.0));
    EXPECT_EQ(EditCommands::editPage(b.on.score, b.display), 0);

    SelectionDisplay& shown = b.display.selectionDisplay();
    shown.beginEditRect({10.0, 20.0}, 0);
    shown.drawEditRect({110.0, 70.0});
    shown.endEditRect();
    EXPECT_EQ(b.commands.editRect(), (Rect {10.0, 20.0, 100.0, 50.0}));
    // The command ends the edit: the rectangles go, the selection stays.
    b.commands.copyAll();
    EXPECT_EQ(shown.numRects(), 0);
    EXPECT_EQ(b.on.score.editList().size(), 2u);
    EXPECT_TRUE(b.board.hasType(Pasteboard::TessarelPboardType));
}

// The pop-up buttons of marks run their commands on the selection: accent,
// staccato and tenuto, and shown accidentals; each ends the edit.
TEST(EditCommands, ThePopupMarkButtonsRunTheirCommands)
{
    for (const int32_t tag : {6, 7, 8}) {
        SCOPED_TRACE(tag);
        EditBench b;
        auto note = b.on.enter(1, 0.0f);
        b.on.select({note});
        b.commands.performMenuOperation(tag);
        ASSERT_TRUE(note->articulation() != nullptr);
        EXPECT_EQ(note->articulation()->routineCode(), 120 + tag - 6);
    }
    EditBench b;
    auto note = b.on.enter(1, 0.0f);
    b.on.select({note});
    ASSERT_FALSE(note->accOn());
    b.commands.performMenuOperation(10);
    EXPECT_TRUE(note->accOn()) << "the accidental is shown";
}

}  // namespace
}  // namespace tessarel::test
