// The velocity editor's panel under the offscreen platform: loading the
// selection, the graph, the tools driven with the mouse, the buttons, play
// and save.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

#include <filesystem>
#include <vector>

#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "platform/RoutineCodes.h"
#include "tests/document/DocumentScore.h"
#include "views/panels/VelocityPanel.h"
#include "views/panels/VelocityView.h"

namespace tessarel::test {
namespace {
namespace velocity_panel_test {

namespace fs = std::filesystem;

// Quarter notes on every beat of the first measures of a new score.
struct VelocityPanelStage {
    // Members are built in this order and destroyed in reverse. The panel comes last because its
    // handlers use the members above it through this, so those exist before the panel does and are
    // still there while it is torn down.
    DocumentScore doc;
    VelocityEditor::ImageList notes;
    int played = 0;
    int saved = 0;
    // What the play handler returns: false plays the part of a playback that could not start.
    bool playStarts = true;
    VelocityPanel panel;

    // The panel is built while the note list is still empty. That does no harm, because the
    // selection handler reads the list when it is called, and the tests press Load only after the
    // stage is complete.
    explicit VelocityPanelStage(const std::vector<int32_t>& velocities)
        : panel(handlers())
    {
        for (std::size_t i = 0; i < velocities.size(); ++i) {
            // Four quarters to a measure: note 5 goes to measure 1, beat 1.
            auto note = doc.place(RoutineCode::QuarterNote, static_cast<int32_t>(i / 4), static_cast<float>(i % 4));
            note->setNoteVelocity(velocities[i]);
            notes.push_back(note);
        }
        panel.resize(640, 260);
        panel.show();
        QApplication::processEvents();
    }
    // The lambdas capture this, so a stage must stay where it was built; a copied or moved one
    // would leave its panel calling the old object.
    VelocityPanel::Handlers handlers()
    {
        VelocityPanel::Handlers given;
        given.selection = [this] { return notes; };
        given.play = [this](const VelocityEditor::ImageList&) {
            ++played;
            return playStarts;
        };
        given.saved = [this] { ++saved; };
        return given;
    }
    // The velocities as edited in the panel, which may differ from those of the notes until a save
    // or a play. The cast is needed because editor() is called on a non-const panel; nothing is
    // changed here.
    std::vector<int32_t> edited() const
    {
        std::vector<int32_t> shown;
        for (const auto& data : const_cast<VelocityPanel&>(panel).editor().localList())
            shown.push_back(data.tempVel);
        return shown;
    }
    // The velocity held by the note itself. The cast to a reference throws if the entry is not an
    // LMNote, so a wrong kind of note ends the test at once.
    int32_t velocityOf(std::size_t i) const { return dynamic_cast<LMNote&>(*notes[i]).velocity(); }
    // A left-button drag on the graph, in the editor's coordinates (y up).
    void drag(Point from, Point to, int steps = 8)
    {
        VelocityView& view = *panel.velocityView();
        // Points are given in the editor's coordinates, and widgetPoint() turns them into the
        // widget's own before the event is built.
        const auto send = [&view](QEvent::Type type, Point at, Qt::MouseButtons buttons) {
            const QPointF local = view.widgetPoint(at);
            QMouseEvent event(type, local, view.mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&view, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Counts from 1 up to and including steps, so the last move lands exactly on the end
        // point. With 8 steps, the first move covers 1/8 of the way.
        for (int i = 1; i <= steps; ++i) {
            const double f = static_cast<double>(i) / steps;
            send(QEvent::MouseMove, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, Qt::LeftButton);
        }
        // The buttons argument gives the state after the event, so a release of the only held
        // button passes none.
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
};

}  // namespace velocity_panel_test
using namespace velocity_panel_test;

TEST(VelocityPanel, LoadShowsTheSelectionsNotesAndItsBarlines)
{
    VelocityPanelStage stage({40, 60, 80, 100, 120, 100, 80, 60});
    stage.panel.loadButton()->click();
    ASSERT_EQ(stage.panel.editor().localList().size(), 8u);
    // Eight quarter notes fill two measures of four beats.
    EXPECT_EQ(stage.panel.editor().measureList().size(), 2u);
    EXPECT_FLOAT_EQ(stage.panel.editor().magScale(), 32.0f);
    // Never narrower than the scroll view around it.
    EXPECT_GE(stage.panel.velocityView()->width(), stage.panel.enclosingScrollView()->viewport()->width());
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR);
    fs::create_directories(folder);
    EXPECT_TRUE(stage.panel.grab().save(QString::fromStdString((folder / "velocity-panel.png").string())));
    // The graph itself: a red stem at the first note, white elsewhere.
    const QImage graph = stage.panel.velocityView()->grab().toImage();
    const QPointF firstTop = stage.panel.velocityView()->widgetPoint({VelocityEditor::leftOffset, 30.0});
    const QColor stem = graph.pixelColor(firstTop.toPoint());
    // A difference between channels and not an exact colour, which leaves room for smoothing at
    // the stem's edge. White has equal red and green and would give 0.
    EXPECT_GT(stem.red() - stem.green(), 60) << stem.name().toStdString();
}

TEST(VelocityPanel, ExpandAndCompressButtonsChangeTheEditedVelocitiesOnly)
{
    VelocityPanelStage stage({100, 20});
    stage.panel.loadButton()->click();
    stage.panel.scaleButton(VelocityEditor::Expand)->click();
    EXPECT_EQ(stage.edited(), (std::vector<int32_t> {109, 9}));
    // Without this, Compress would start from 109 and 9 instead of the loaded 100 and 20.
    stage.panel.revertButton()->click();
    stage.panel.scaleButton(VelocityEditor::Compress)->click();
    EXPECT_EQ(stage.edited(), (std::vector<int32_t> {95, 25}));
    // Nothing reaches the notes before a save.
    EXPECT_EQ(stage.velocityOf(0), 100);
}

TEST(VelocityPanel, ALineDrawnRightToLeftEqualsItDrawnLeftToRight)
{
    std::vector<std::vector<int32_t>> results;
    for (const bool leftToRight : {true, false}) {
        // A new stage for each direction, so the second line also starts from eight velocities of
        // 64.
        VelocityPanelStage stage({64, 64, 64, 64, 64, 64, 64, 64});
        stage.panel.loadButton()->click();
        stage.panel.toolButton(VelocityEditor::LineTool)->click();
        ASSERT_EQ(stage.panel.editor().selectedTool(), VelocityEditor::LineTool);
        const double magnification = stage.panel.editor().magScale();
        const Point left {VelocityEditor::leftOffset - 2.0, 20.0};
        // The eighth note lies seven beats after the first. The extra 2 at each end carries the
        // line past both outer notes; at a magnification of 32, the right end is 7 * 32 + 2 = 226
        // beyond leftOffset.
        const Point right {VelocityEditor::leftOffset + 7.0 * magnification + 2.0, 120.0};
        if (leftToRight)
            stage.drag(left, right);
        else
            stage.drag(right, left);
        results.push_back(stage.edited());
        EXPECT_EQ(stage.panel.velocityLabel()->text().toInt(), stage.panel.editor().velocityLabel());
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], results[1]);
    // Two drags that changed nothing would also be equal, so this checks that the line really made
    // the velocities rise.
    EXPECT_LT(results[0].front(), results[0].back());
}

TEST(VelocityPanel, TheDrawToolDragsAHandle)
{
    VelocityPanelStage stage({64, 64});
    stage.panel.loadButton()->click();
    const double x = VelocityEditor::leftOffset;
    // No tool button is clicked, so this uses the tool a new panel starts with. The handle of a
    // velocity of 64 sits velocityBase above it in y. The drag ends high enough for the velocity
    // to stop at its maximum of 127, and the second note keeps its 64.
    stage.drag({x, 64.0 + VelocityEditor::velocityBase}, {x, 200.0});
    EXPECT_EQ(stage.edited(), (std::vector<int32_t> {127, 64}));
    EXPECT_EQ(stage.panel.velocityLabel()->text(), QStringLiteral("127"));
}

TEST(VelocityPanel, SaveIsOneUndoStepOfKind39)
{
    VelocityPanelStage stage({100, 90});
    stage.panel.loadButton()->click();
    stage.panel.scaleButton(VelocityEditor::Add)->click();
    // Counted just before the save, so records made while the stage was set up don't affect the
    // check for exactly one more.
    const int32_t records = stage.doc.score.undoer().recordCount();
    stage.panel.saveButton()->click();
    EXPECT_EQ(stage.saved, 1);
    // Add raises each velocity by 10: 100 becomes 110 and 90 becomes 100.
    EXPECT_EQ(stage.velocityOf(0), 110);
    EXPECT_EQ(stage.velocityOf(1), 100);
    ASSERT_EQ(stage.doc.score.undoer().recordCount(), records + 1);
    EXPECT_EQ(stage.doc.score.undoer().recordAt(0).undoType(), UndoKind::changeVelocityValues);
    // A single undo must bring back both notes, which shows that the save was recorded as one step
    // and not one per note.
    stage.doc.score.undoer().undoLast();
    EXPECT_EQ(stage.velocityOf(0), 100);
    EXPECT_EQ(stage.velocityOf(1), 90);
}

TEST(VelocityPanel, PlayLendsTheEditedVelocitiesUntilThePlaybackStops)
{
    VelocityPanelStage stage({50});
    stage.panel.loadButton()->click();
    stage.panel.scaleButton(VelocityEditor::Add)->click();
    stage.panel.playButton()->click();
    EXPECT_EQ(stage.played, 1);
    EXPECT_TRUE(stage.panel.playButton()->isChecked());
    // While the playback runs, the note itself carries the edited 60, though nothing was saved.
    // Stopping puts back its own 50.
    EXPECT_EQ(stage.velocityOf(0), 60);
    stage.panel.stopPlaying();
    EXPECT_FALSE(stage.panel.playButton()->isChecked());
    EXPECT_EQ(stage.velocityOf(0), 50);
    // A play that cannot start gives the velocities back at once.
    stage.playStarts = false;
    stage.panel.playButton()->click();
    EXPECT_FALSE(stage.panel.playButton()->isChecked());
    EXPECT_EQ(stage.velocityOf(0), 50);
}

TEST(VelocityPanel, ClosingItsScoreEmptiesTheEditor)
{
    VelocityPanelStage stage({50, 60});
    stage.panel.loadButton()->click();
    DocumentScore other;
    // A different score leaving must not touch the loaded notes; only the score they belong to
    // empties the list.
    stage.panel.scoreLeaving(&other.score);
    EXPECT_EQ(stage.panel.editor().localList().size(), 2u);
    stage.panel.scoreLeaving(&stage.doc.score);
    EXPECT_TRUE(stage.panel.editor().localList().empty());
}

}  // namespace
}  // namespace tessarel::test
