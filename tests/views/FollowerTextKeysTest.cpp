// Typing a group or loop text on the page: the space bar types nothing, and
// Return ends the name, locks the text, puts its entry in the action library
// and goes back to selecting.
#include <gtest/gtest.h>

#include "document/follower/GFWDController.h"
#include "interaction/tools/PageTools.h"
#include "model/text/LMGFwdText.h"
#include "tests/support/KeyTyping.h"
#include "tests/views/SessionWindow.h"
#include "views/PageTextEditor.h"

namespace tessarel {
namespace {

    TEST(FollowerTextKeysTest, ReturnLocksAGroupTextAndASpaceIsSwallowed)
    {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        PageView& view = *w.window->pageView();
        w.score().setWhatFlag(PageTools::GFwdText);
        w.click(w.pointAt(1, 0.0f, 20.0f));
        PageTextEditor& editor = *view.textEditor();
        ASSERT_TRUE(editor.editing()) << "the new group text takes the typing";
        auto* group = dynamic_cast<LMGFwdText*>(editor.text());
        ASSERT_NE(group, nullptr);

        test::typeText(editor, "g");
        test::press(editor, Qt::Key_Space, QStringLiteral(" "));
        test::typeText(editor, "1");
        EXPECT_EQ(group->string(), "g1");
        EXPECT_FALSE(group->isLocked());

        test::press(editor, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_TRUE(group->isLocked());
        EXPECT_EQ(group->string(), "g1");
        EXPECT_FALSE(editor.editing());
        EXPECT_EQ(w.score().whatFlag(), PageTools::Select);
        GFWDController* library = w.score().controller()->gfwdController();
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->alreadyExists("g1"), 0);
        EXPECT_EQ(library->typeAt(0), GFWDController::GroupType);
    }

    TEST(FollowerTextKeysTest, OtherToolsKeepTheirSpaces)
    {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        PageView& view = *w.window->pageView();
        w.score().setWhatFlag(PageTools::FwdText);
        w.click(w.pointAt(1, 0.0f, 20.0f));
        PageTextEditor& editor = *view.textEditor();
        ASSERT_TRUE(editor.editing());
        test::typeText(editor, "1");
        test::press(editor, Qt::Key_Space, QStringLiteral(" "));
        test::typeText(editor, "go");
        EXPECT_EQ(editor.text()->string(), "1 go");
    }

}  // namespace
}  // namespace tessarel
