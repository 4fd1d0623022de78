// The inspectors' small views under the offscreen platform: the draggable
// scroll area, the roll-over button, the background views and the beam pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

#include <filesystem>
#include <string>

#include "drawing/Drawer.h"
#include "interaction/panels/BeamView.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMSubBeam.h"
#include "platform/RoutineCodes.h"
#include "tests/layout/StructureScore.h"
#include "tests/support/TestFonts.h"
#include "views/panels/BackgroundView.h"
#include "views/panels/BeamShapePane.h"
#include "views/panels/ClipBackgroundView.h"
#include "views/panels/DraggableScrollView.h"
#include "views/panels/RollingButton.h"

namespace tessarel {
namespace {
namespace inspector_views_test {

// Showing the widget and running the pending events lets the layout settle before the grab. The
// folder is made first because saving a pixmap doesn't create missing folders.
void keepShot(QWidget& widget, const std::string& file)
{
    widget.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

// A scroll area of 200 by 200 around a label of a chosen size, so a test decides by the document
// size alone whether there is anything to scroll. The scroll area takes over the label and deletes
// it.
struct Sheet {
    DraggableScrollView view;
    QLabel* document = new QLabel;
    explicit Sheet(QSize documentSize)
    {
        document->setText(QStringLiteral("picture"));
        document->setFixedSize(documentSize);
        // The viewport is replaced before the document goes in. Setting a viewport deletes the old
        // one along with its children, so the other order would take the document with it.
        view.setViewport(new ClipBackgroundView);
        view.setWidget(document);
        view.resize(200, 200);
        view.show();
        QApplication::processEvents();
        // Called last, when the resize and the shown layout have given the view its final size to
        // compare with the document.
        view.tile();
    }
    // Positions come in as global points and are mapped to the document for each event. The
    // document moves under the mouse while it scrolls, so a fixed local point would mean a
    // different place each time.
    void mouse(QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, document->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(document, &event);
    }
};

TEST(DraggableScrollView, ADocumentNoLargerThanTheViewKeepsTheArrow)
{
    Sheet small(QSize(100, 100));
    // 100 by 100 fits within 200 by 200, so there is nothing to drag and the cursor stays an
    // arrow. The 600 by 500 document below exceeds the view both ways and gets the drag cursor.
    EXPECT_FALSE(small.view.canScroll());
    EXPECT_EQ(small.document->cursor().shape(), Qt::ArrowCursor);
    Sheet large(QSize(600, 500));
    EXPECT_TRUE(large.view.canScroll());
    EXPECT_EQ(large.document->cursor().shape(), DraggableScrollView::dragCursor().shape());
    EXPECT_EQ(DraggableScrollView::DraggingSourceOperationMaskForDraggingContext(nullptr, 0), Qt::CopyAction);
}

TEST(DraggableScrollView, AClickWithoutMovementScrollsNothing)
{
    Sheet sheet(QSize(600, 500));
    const QPoint at = sheet.document->mapToGlobal(QPoint(50, 50));
    sheet.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    // The press alone starts the drag, before any movement.
    EXPECT_TRUE(sheet.view.isDragging());
    // A tremble of a point.
    sheet.mouse(QEvent::MouseMove, at + QPoint(1, -1), Qt::LeftButton);
    EXPECT_EQ(sheet.view.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(sheet.view.verticalScrollBar()->value(), 0);
    // The result tells whether the drag moved the document: false after this tremble, true after
    // the real drag in the next test. A caller can use it to tell a click from a drag.
    EXPECT_FALSE(sheet.view.endDrag());
}

TEST(DraggableScrollView, TheDocumentFollowsTheMouse)
{
    Sheet sheet(QSize(600, 500));
    const QPoint at(300, 300);
    // Drives the drag methods directly with global points, without mouse events.
    sheet.view.dragDocumentWithMouseDown(at);
    // The scroll bars move against the mouse: 40 to the left and 30 up scrolls 40 to the right and
    // 30 down, so the document appears to follow the hand.
    sheet.view.dragDocumentTo(at - QPoint(40, 30));
    EXPECT_EQ(sheet.view.horizontalScrollBar()->value(), 40);
    EXPECT_EQ(sheet.view.verticalScrollBar()->value(), 30);
    // Measured from the first position, not the last.
    sheet.view.dragDocumentTo(at - QPoint(60, 10));
    // Adding to the last position would have given 100 and 40 here.
    EXPECT_EQ(sheet.view.horizontalScrollBar()->value(), 60);
    EXPECT_EQ(sheet.view.verticalScrollBar()->value(), 10);
    EXPECT_TRUE(sheet.view.endDrag());
    EXPECT_FALSE(sheet.view.isDragging());
}

TEST(RollingButton, ShowsItsRollOverImageUnderTheMouseWhileOff)
{
    RollingButton button("play", "newPlay.tiff", "newPlayH.tiff");
    button.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&button, &enter);
    // This image is not among the names passed in, so the button finds its roll-over image by
    // itself. Leaving brings back the first image given.
    EXPECT_EQ(button.shownImage(), "ltPlayEdgeRoll.tiff");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.shownImage(), "newPlay.tiff");
    // The click switches the button on, and from then on the second image is shown even with the
    // mouse over it: the on state wins over the roll-over.
    button.click();
    EXPECT_TRUE(button.isChecked());
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.shownImage(), "newPlayH.tiff");
}

TEST(BackgroundViews, FillWithTheirColours)
{
    BackgroundView grey;
    grey.resize(20, 20);
    ClipBackgroundView white;
    white.resize(20, 20);
    EXPECT_EQ(grey.grab().toImage().pixel(10, 10), qRgb(230, 230, 230));
    EXPECT_EQ(white.grab().toImage().pixel(10, 10), qRgb(255, 255, 255));
}

// Stands in for the app as the editor's source of selected beams. The pointers are not owned, so
// the test must keep the beams alive for as long as the editor may ask.
struct Selected : BeamViewHost {
    ScoreView* score = nullptr;
    std::vector<LMBeam*> beams;
    // Null asks for the first beam. Otherwise the answer is the beam following the given one, or
    // null when that was the last or isn't in the list.
    LMBeam* nextBeam(const LMBeam* after) override
    {
        bool passed = after == nullptr;
        for (LMBeam* beam : beams) {
            if (passed)
                return beam;
            // Set after the check above, so the given beam itself is never returned, only the next
            // one. With one beam in the list, null gives that beam and the beam gives null.
            passed = passed || beam == after;
        }
        return nullptr;
    }
    ScoreView* scoreView() override { return score; }
    void activateMainWindow() override {}
    void removeEditRect() override {}
};

TEST(BeamShapePane, ShowsTheGroupAndWritesTheFieldsBack)
{
    test::StructureScore s(1, 1, 2);
    std::vector<std::shared_ptr<LMNote>> notes;
    // Six sixteenths a quarter of a beat apart, at 0 to 1.25. Six notes have five gaps between
    // them, which decides how many fields are enabled below.
    for (int i = 0; i < 6; ++i)
        notes.push_back(s.note(0, 0.25f * static_cast<float>(i), 0, RoutineCode::SixteenthNote));
    auto beam = s.beam(notes);
    Selected host;
    host.score = &s.score;
    host.beams = {beam.get()};
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    BeamView editor;
    editor.setController(&host);
    BeamShapePane pane(editor, drawer);
    // The load comes after the pane is built, and the pane's fields fill from it without a call on
    // the pane.
    editor.loadNextBeam();
    // Sixteenths carry two beams. Main beams belong to the gaps, so fields 0 to 4 are enabled,
    // while short beams belong to the notes, so 0 to 5 are.
    EXPECT_EQ(pane.mainBeams(0)->value(), 2);
    EXPECT_TRUE(pane.mainBeams(4)->isEnabled());
    EXPECT_FALSE(pane.mainBeams(5)->isEnabled());
    EXPECT_TRUE(pane.shortBeams(5)->isEnabled());
    EXPECT_FALSE(pane.shortBeams(6)->isEnabled());

    // Typed: 2, 1, 2, 1, 2 with a partial of three at note 2 pointing right.
    pane.mainBeams(1)->setValue(1);
    pane.mainBeams(3)->setValue(1);
    pane.shortBeams(2)->setValue(3);
    pane.directionButtons(2)->setChecked(true);
    // A count past what a beam can hold stops at the field's top.
    pane.mainBeams(4)->setValue(30);
    EXPECT_EQ(editor.mainBeams(4), BeamView::maxBeamCount);
    // Back to two, so that the group written below has the beam counts listed above and not the
    // field's top value.
    pane.mainBeams(4)->setValue(2);
    EXPECT_EQ(editor.mainBeams(1), 1);
    EXPECT_EQ(editor.shortBeams(2), 3);
    EXPECT_TRUE(editor.directionButtons(2));
    keepShot(pane, "beam-shape-pane.png");
    keepShot(*pane.preview(), "beam-shape-preview.png");

    // Writes the fields into the beam and then asks the host for the next one. The host has only
    // this beam and answers null, which is why the fields are cleared at the end.
    editor.changeBeam();
    // Six matches the five gaps between the notes plus the one partial.
    ASSERT_EQ(beam->subBeams().size(), 6u);
    EXPECT_EQ(beam->subBeams()[2]->numBeams(), 3);
    // A partial beam starts and ends on the same note, as it spans no gap.
    EXPECT_EQ(beam->subBeams()[2]->startNote(), beam->subBeams()[2]->endNote());
    // No further group: the fields are cleared.
    EXPECT_EQ(pane.mainBeams(0)->value(), 0);
    EXPECT_FALSE(pane.mainBeams(0)->isEnabled());
}

}  // namespace inspector_views_test
}  // namespace
}  // namespace tessarel
