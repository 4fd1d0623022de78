// Lines and arrows in a score window: a range over two staves and the range
// menu's Crescendo button make a hairpin on each, an arrow key moves the
// selected note, and Undo takes each back to the bytes before; the slur tool
// makes one slur whichever way it is drawn.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QKeyEvent>

#include <memory>
#include <string>
#include <vector>

#include "editing/commands/Editor.h"
#include "interaction/display/SelectionDisplay.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSlur.h"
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

// Where a slur is drawn: its left end, its apex and its right end, each a
// measure and a beat, steps above the first staff's bottom line.
struct SlurPlaces {
    const char* name;
    int32_t earlyMeasure;
    float earlyBeat;
    int32_t apexMeasure;
    float apexBeat;
    int32_t lateMeasure;
    float lateBeat;
};

// The slur tool's gesture in a new score's window over the notes of its first
// two measures: a press at one end, a drag to the apex and a release there,
// the pointer moved to the other end and a click. Answers the score's bytes;
// Undo and Redo are checked to give back the bytes before and after.
std::vector<uint8_t> slurDrawnInWindow(const SlurPlaces& places, bool rightToLeft, std::string& shape)
{
    test::SessionWindow w;
    if (w.window == nullptr)
        return {};
    typeText(w.page(), "q");
    for (int key : {1, 2, 2, 3, 1, 2, 2, 3})
        keypad(w.page(), key);
    for (QAction* action : w.window->toolActions()->actions())
        if (action->text() == QStringLiteral("Slur"))
            action->trigger();
    const Point early = w.pointAt(places.earlyMeasure, places.earlyBeat, 6.0f);
    const Point apex = w.pointAt(places.apexMeasure, places.apexBeat, 8.0f);
    const Point late = w.pointAt(places.lateMeasure, places.lateBeat, 7.0f);
    const Point start = rightToLeft ? late : early;
    const Point end = rightToLeft ? early : late;
    const auto send = [&w](QEvent::Type type, Point at, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF pixel = w.pixelOf(at);
        QMouseEvent event(type, pixel, w.page().mapToGlobal(pixel), button, held, Qt::NoModifier);
        QApplication::sendEvent(&w.page(), &event);
    };
    const std::vector<uint8_t> before = w.bytes();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, apex, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, apex, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, end, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    int32_t slurs = 0;
    for (const auto& measure : w.score().measureMaster().voiceList().at(0))
        for (const auto& image : measure->noteList())
            if (const auto* slur = dynamic_cast<const LMSlur*>(image.get()); slur != nullptr) {
                ++slurs;
                shape = "from " + std::to_string(slur->x1()) + " (measure " + std::to_string(slur->measureNum())
                    + " beat " + std::to_string(slur->beatPos()) + ") over " + std::to_string(slur->x4()) + ", "
                    + std::to_string(slur->x5()) + " to " + std::to_string(slur->x3()) + " (measure "
                    + std::to_string(slur->measureNum3()) + " beat " + std::to_string(slur->beatPos3()) + ")";
            }
    if (slurs != 1)
        shape = std::to_string(slurs) + " slurs";
    const std::vector<uint8_t> drawn = w.bytes();
    w.undo();
    EXPECT_TRUE(w.bytes() == before) << "undone, first difference at byte " << test::firstDifference(w.bytes(), before);
    w.redo();
    EXPECT_TRUE(w.bytes() == drawn) << "redone, first difference at byte " << test::firstDifference(w.bytes(), drawn);
    return drawn;
}

// A slur drawn from a later note back to an earlier one is the slur drawn from
// the earlier to the later: it starts at the left, is filed there, curves over
// the notes and the score's bytes are the same.
TEST(LineWindowTest, TheSlurToolMakesTheSameSlurDrawnRightToLeft)
{
    const SlurPlaces rows[] {
        {"within a measure", 0, 0.0f, 0, 1.5f, 0, 3.0f},
        {"over a barline", 0, 2.0f, 1, 0.0f, 1, 2.0f},
    };
    for (const SlurPlaces& row : rows) {
        SCOPED_TRACE(row.name);
        std::string forward;
        std::string backward;
        const std::vector<uint8_t> drawnForward = slurDrawnInWindow(row, false, forward);
        const std::vector<uint8_t> drawnBackward = slurDrawnInWindow(row, true, backward);
        ASSERT_FALSE(drawnForward.empty());
        const std::size_t to = forward.find(" to ");
        ASSERT_NE(to, std::string::npos) << forward;
        EXPECT_NE(forward.find("(measure " + std::to_string(row.lateMeasure) + " beat", to), std::string::npos)
            << forward;
        EXPECT_EQ(backward, forward);
        EXPECT_TRUE(drawnBackward == drawnForward)
            << "first difference at byte " << test::firstDifference(drawnBackward, drawnForward);
    }
}

}  // namespace
}  // namespace tessarel
