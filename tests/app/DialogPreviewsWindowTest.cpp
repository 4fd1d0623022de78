// The previews in the whole program: the control inspector's image-size
// pane between the controller and the main score, the set-up dialog's entry
// size reaching the score it builds, and a text on the page keeping the
// page's ruler guides when it takes the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QSpinBox>

#include "app/EntryStateActions.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "document/files/PageViewState.h"
#include "interaction/display/PageDisplay.h"
#include "tests/support/QuietProgram.h"
#include "views/InspectorWindow.h"
#include "views/PageTextEditor.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowFollowing.h"
#include "views/SetupDialog.h"
#include "views/panels/ImageView.h"
#include "views/panels/ImageView2.h"

namespace tessarel {
namespace {
namespace dialog_previews_window_test {

TEST(DialogPreviewsWindow, TheImageSizePaneSetsTheMainScoreAndFollowsTheController)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    ScoreView& score = *window->score();
    run.app.windowBecameMain(window);
    run.app.controller().setMainWindowScore(&score);
    run.app.controlPanel();
    ASSERT_NE(run.app.controlPanel(), nullptr);
    QWidget* pane = run.app.controlPanel()->paneContent(1);
    ASSERT_NE(pane, nullptr);
    auto* view = pane->findChild<ImageView2*>();
    auto* field = pane->findChild<QSpinBox*>(QStringLiteral("pointSizeOutlet"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(view->pointSizeOutlet(), field);

    field->setValue(20);
    EXPECT_FLOAT_EQ(score.currentImageSize(), 20.0f);
    // The controller's own setting shows here and calls nothing back.
    run.app.controller().entryState().setImageSize(30.0f);
    EXPECT_EQ(view->pSize(), 30);
    EXPECT_EQ(field->value(), 30);
    EXPECT_FLOAT_EQ(score.currentImageSize(), 20.0f);
    // Filling the panes again keeps the one pane.
    run.app.controlPanel();
    EXPECT_EQ(run.app.controlPanel()->paneContent(1), pane);
}

TEST(DialogPreviewsWindow, TheSetUpsEntrySizeIsTheNewScoresAndTheInspectorsShowsIt)
{
    test::QuietProgram run;
    run.app.controlPanel();
    auto* inspectorView = run.app.controlPanel()->paneContent(1)->findChild<ImageView2*>();
    ASSERT_NE(inspectorView, nullptr);
    run.app.showNewScoreSetup();
    SetupDialog& dialog = run.app.setupDialog();
    auto* field = dialog.findChild<QSpinBox*>(QStringLiteral("pointSizeOutlet"));
    ASSERT_NE(field, nullptr);
    field->setValue(18);
    EXPECT_EQ(inspectorView->pSize(), 18) << "the set-up's view tells the inspector's";
    auto* done = dialog.findChild<QPushButton*>(QStringLiteral("done"));
    ASSERT_NE(done, nullptr);
    done->click();
    ASSERT_FALSE(run.app.scoreWindows().empty());
    const ScoreView* made = run.app.scoreWindows().back()->score();
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->currentImageSize(), 18.0f);
}

TEST(DialogPreviewsWindow, ATextTakingTheKeyboardKeepsThePagesRulerGuidesFirst)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->following(), nullptr);
    ASSERT_NE(window->pageView(), nullptr);
    ScoreWindowFollowing& following = *window->following();
    following.setRulersShown(true, 0);
    ASSERT_TRUE(following.rulers().shown());
    PageViewState* page = window->score()->cPageView(window->display()->cPage());
    ASSERT_NE(page, nullptr);
    const std::size_t guide = following.rulers().addGuide(GuideRulers::Axis::Horizontal, 100.0f);
    ASSERT_EQ(page->hGuideList().size(), 1u);
    // Moved on the ruler: the page's list learns of it only at a save.
    following.rulers().moveMarker(GuideRulers::Axis::Horizontal, guide, 150.0f);
    ASSERT_FLOAT_EQ(page->hGuideList().front()->getPosition(), 100.0f);
    PageTextEditor* editor = window->pageView()->textEditor();
    ASSERT_NE(editor, nullptr);
    QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(editor, &focus);
    ASSERT_EQ(page->hGuideList().size(), 1u);
    EXPECT_FLOAT_EQ(page->hGuideList().front()->getPosition(), 150.0f);

    // Without rulers nothing is saved.
    following.setRulersShown(false, 0);
    page->hGuideList().clear();
    QApplication::sendEvent(editor, &focus);
    EXPECT_TRUE(page->hGuideList().empty());
}

}  // namespace dialog_previews_window_test
}  // namespace
}  // namespace tessarel
