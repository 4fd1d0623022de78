// The library button of a group text on the page: a click opens the editor
// window at the button with the entry's code, the window follows the pages as
// they scroll, and a second click closes it, the code typed going into the
// action library and the text's duration following it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
#include <filesystem>

#include "app/Controller.h"
#include "document/follower/GFWDController.h"
#include "interaction/tools/PageTools.h"
#include "model/text/LMGFwdText.h"
#include "tests/support/KeyTyping.h"
#include "tests/views/SessionWindow.h"
#include "editing/BreakPointEditor.h"
#include "model/lines/LMImportBPF.h"
#include "views/AttachedWindow.h"
#include "views/panels/BreakPointPanel.h"
#include "views/PageTextEditor.h"

namespace tessarel {
namespace {

    // Where a page point of the current page stands on the screen.
    QPoint onScreen(test::SessionWindow& w, Point at)
    {
        PageDisplay& display = *w.window->display();
        const Rect pixels = display.viewRectFromPage(display.cPage(), {at.x, at.y, 0.0, 0.0});
        return w.window->pageView()->mapToGlobal(QPoint(static_cast<int>(std::lround(pixels.x)) + PageView::margin,
            static_cast<int>(std::lround(pixels.y)) + PageView::margin));
    }

    TEST(GFWDWindowTest, TheEditorWindowOpensAtTheButtonAndStoresTheCodeOnClosing)
    {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        w.window->resize(700, 420);
        w.window->show();
        QApplication::processEvents();
        PageView& view = *w.window->pageView();
        w.score().setWhatFlag(PageTools::GFwdText);
        w.click(w.pointAt(1, 0.0f, 20.0f));
        PageTextEditor& editor = *view.textEditor();
        ASSERT_TRUE(editor.editing());
        auto* group = dynamic_cast<LMGFwdText*>(editor.text());
        ASSERT_NE(group, nullptr);
        test::typeText(editor, "g1");
        test::press(editor, Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_TRUE(group->isLocked());
        GFWDController& library = *w.score().controller()->gfwdController();
        library.updateCodeWithNameWith("g1", "1 a\n2 b");
        view.repaint();
        ASSERT_NE(group->gfwdButton(), nullptr);
        EXPECT_EQ(group->gfwdButton()->pageView(), 0);

        const Point centre = group->buttonCentre();
        w.click(centre);
        auto* attached = dynamic_cast<AttachedWindow*>(group->attachedWindow());
        ASSERT_NE(attached, nullptr) << "a click on the button opens the editor window";
        ASSERT_NE(attached->window(), nullptr);
        EXPECT_TRUE(attached->window()->isVisible());
        EXPECT_EQ(attached->title(), QStringLiteral("g1"));
        EXPECT_EQ(attached->textView()->toPlainText(), QStringLiteral("1 a\n2 b"));
        EXPECT_EQ(attached->textView()->height(), static_cast<int>(std::ceil(5 * 12.25)));
        // Its arrow points at the button's centre from 10 points to its right.
        const QPoint expected = onScreen(w, centre);
        EXPECT_EQ(attached->attachedPoint(), expected);
        EXPECT_EQ(attached->window()->geometry().left(), expected.x() + 10);
        EXPECT_NEAR(attached->window()->geometry().center().y(), expected.y(), 1.0);
        EXPECT_TRUE(group->gfwdButton()->state());

        // Scrolled, the window goes along with its button.
        QScrollBar* vertical = w.window->scrollArea()->verticalScrollBar();
        if (vertical->maximum() > 0) {
            vertical->setValue(vertical->value() + std::min(40, vertical->maximum() - vertical->value()));
            QApplication::processEvents();
            EXPECT_EQ(attached->attachedPoint(), onScreen(w, centre));
            EXPECT_EQ(attached->window()->geometry().left(), attached->attachedPoint().x() + 10);
            vertical->setValue(0);
            QApplication::processEvents();
        }

        attached->textView()->setPlainText(QStringLiteral("1 a\n2 b\n0.5 c"));
        w.click(centre);
        EXPECT_EQ(group->attachedWindow(), nullptr) << "a second click closes it";
        EXPECT_EQ(library.findCodeWithName("g1"), "1 a\n2 b\n0.5 c");
        EXPECT_FLOAT_EQ(group->fwdDuration(), 3.5f);
        EXPECT_FALSE(group->gfwdButton()->state());

        // Opened again, it shows the code kept.
        w.click(centre);
        attached = dynamic_cast<AttachedWindow*>(group->attachedWindow());
        ASSERT_NE(attached, nullptr);
        EXPECT_EQ(attached->textView()->toPlainText(), QStringLiteral("1 a\n2 b\n0.5 c"));
        const auto shot = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "gfwd-attached-window.png";
        EXPECT_TRUE(w.window->grab().toImage().save(QString::fromStdString(shot.string())));
        EXPECT_TRUE(attached->window()->grab().toImage().save(
            QString::fromStdString((shot.parent_path() / "gfwd-attached-window-alone.png").string())));
    }

    TEST(GFWDWindowTest, PastingTheEditedFunctionPutsItIntoTheMainScore)
    {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        w.run.app.controller().windowDidBecomeMain(&w.score());
        w.run.app.showBreakPointEditor();
        BreakPointPanel* panel = w.run.app.breakPointPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        const std::size_t before = w.score().bpfList().size();
        panel->pasteBPF();
        EXPECT_EQ(w.score().bpfList().size(), before) << "nothing is pasted without an edited function";
        panel->newBPF();
        panel->messageOutlet()->setText(QStringLiteral("swell"));
        panel->bpfDurationOutlet()->setText(QStringLiteral("2"));
        panel->pasteBPF();
        const std::vector<LMImportBPF*> functions = w.score().bpfList();
        ASSERT_EQ(functions.size(), before + 1);
        const LMImportBPF& pasted = *functions.back();
        EXPECT_EQ(pasted.title(), "swell");
        EXPECT_EQ(pasted.routineCode(), LMImportBPF::bpfCode);
        EXPECT_FLOAT_EQ(pasted.bpfDuration(), 4.0f) << "a pasted function lasts at least four beats";
        w.run.app.showBreakPointEditor();
        EXPECT_FALSE(panel->isVisible());
    }

}  // namespace
}  // namespace tessarel
