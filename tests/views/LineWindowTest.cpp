// Lines and arrows in a score window: a range over two staves and the range
// menu's Crescendo button make a hairpin on each, an arrow key moves the
// selected note, and Undo takes each back to the bytes before.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include <memory>
#include <vector>

#include "editing/commands/Editor.h"
#include "interaction/display/SelectionDisplay.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "platform/RoutineCodes.h"
#include "tests/views/SessionWindow.h"

namespace tessarel {
namespace {

using test::keypad;
using test::typeText;

int32_t hairpinsIn(const ScoreView& score)
{
    int32_t count = 0;
    for (const auto& voice : score.measureMaster().voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList())
                count += image->routineCode() == RoutineCode::Hairpin ? 1 : 0;
    return count;
}

TEST(LineWindowTest, AnArrowKeyMovesTheSelectedNoteOnePointAndUndoTakesItBack)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    typeText(w.page(), "q");
    keypad(w.page(), 1);
    const auto note = w.score().measureMaster().measureAt(0, 0)->noteList().front();
    ASSERT_TRUE(isAnyNote(note->routineCode()));
    w.score().clearEditListAndUpdate();
    w.score().appendToEditList(note);
    const std::vector<uint8_t> before = w.bytes();
    const float x = note->x1();
    test::press(w.page(), Qt::Key_Right, QString());
    EXPECT_NEAR(note->x1(), x + 1.0f, 1e-3);
    w.undo();
    EXPECT_NEAR(note->x1(), x, 1e-3);
    const std::vector<uint8_t> after = w.bytes();
    EXPECT_TRUE(after == before) << "first difference at byte " << test::firstDifference(after, before);
}

TEST(LineWindowTest, ARangeOverTwoStavesAndThePopUpsCrescendoMakeTwoHairpinsThatUndoTakesBack)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    const System* first = w.score().findSystemFromMeasure(0);
    ASSERT_TRUE(first != nullptr && first->staffList().size() >= 2) << "a new score has two staves or more";
    const std::vector<uint8_t> before = w.bytes();
    const Point start = w.pointAt(0, 0.0f, 0.0f);
    const Point end = w.pointAt(1, 2.0f, 0.0f);
    SelectionDisplay& shown = w.window->display()->selectionDisplay();
    w.score().setWhatFlag(Editor::rangeToolMode);
    shown.rangeMarks() = {0, 0, static_cast<float>(start.x), 1, 1, static_cast<float>(end.x)};
    w.score().setEditMode(SelectionDisplay::RangeComplete);
    shown.editMenus().doEditOperation(11);
    EXPECT_EQ(hairpinsIn(w.score()), 2);
    w.undo();
    EXPECT_EQ(hairpinsIn(w.score()), 0);
    EXPECT_TRUE(w.bytes() == before);
    w.redo();
    EXPECT_EQ(hairpinsIn(w.score()), 2);
}

}  // namespace
}  // namespace tessarel
