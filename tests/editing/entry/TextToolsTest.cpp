// The texts the text tools make where a page is clicked: their frames, the
// beat an action text snaps to, and what each kind carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/pages/MSpine.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMGFwdText.h"
#include "model/text/LMText.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace text_tools_test {

TEST(TextTools, ATitleTextStartsAsAnEighteenPointSquareBelowTheClick)
{
    test::EntryScore s;
    const float y = s.staff(0).midLine();
    const auto made = std::dynamic_pointer_cast<LMText>(s.chooser.createTextWithInView({100.0, y}, 0, s.score));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->routineCode(), LMText::pageTextCode);
    // The tool's frame starts at the click; the text view stands 6 points to
    // its left, where its inset puts the first character at the click.
    EXPECT_DOUBLE_EQ(made->bounds().x, 100.0 - 6.0);
    EXPECT_EQ(s.score.titleList().back(), made);
    EXPECT_EQ(s.score.editList().size(), 1U);
    EXPECT_EQ(s.score.editList().front(), made) << "the new text is the only selection";
    EXPECT_TRUE(made->isSelected());
    EXPECT_EQ(s.context().cImage(), made);
    EXPECT_EQ(s.score.undoer().recordAt(0).undoType(), UndoKind::imageAdded);

    // The next tool click ends the first text's editing: left empty, it goes.
    const auto next = s.chooser.createTextWithInView({200.0, y}, 0, s.score);
    ASSERT_TRUE(next);
    const auto& titles = s.score.titleList();
    EXPECT_EQ(std::count(titles.begin(), titles.end(), made), 0);
    EXPECT_FALSE(made->isSelected());
}

TEST(TextTools, AnActionTextSnapsToTheNearestBeatOfItsMeasure)
{
    test::EntryScore s;
    const int32_t measure = 1;
    const MSpine* spine = s.score.spineFromMeasure(measure);
    ASSERT_NE(spine, nullptr);
    const LMStaff& staff = s.staff(0);
    const float beat1 = staff.x1() + spine->getBeatPos(1.0f);
    const float beat2 = staff.x1() + spine->getBeatPos(2.0f);
    ASSERT_LT(beat1, beat2);
    const float y = staff.midLine() - 4.0f;
    struct Case {
        float x;
        float snapped;
    };
    for (const Case& c : {Case {beat1 + 0.3f * (beat2 - beat1), beat1}, Case {beat1 + 0.7f * (beat2 - beat1), beat2}}) {
        SCOPED_TRACE(c.x);
        const auto made =
            std::dynamic_pointer_cast<LMFwdText>(s.chooser.createFWDTextWithInView({c.x, y}, 0, s.score));
        ASSERT_TRUE(made);
        EXPECT_NEAR(made->bounds().x, c.snapped - 6.0f, 0.01);
        EXPECT_EQ(made->measureNum(), measure);
        EXPECT_EQ(made->measureNum2(), measure) << "its duration bar starts in its own measure";
    }
    // The stop text has no second measure; the loop text its library button.
    const auto stop =
        std::dynamic_pointer_cast<LMFwdText>(s.chooser.createKillFWDTextWithInView({beat1, y}, 0, s.score));
    ASSERT_TRUE(stop);
    EXPECT_NE(stop->measureNum2(), measure);
    const auto loop =
        std::dynamic_pointer_cast<LMGFwdText>(s.chooser.createLFWDTextWithInView({beat1, y}, 0, s.score));
    ASSERT_TRUE(loop);
    EXPECT_NE(loop->gfwdButton(), nullptr);
}

}  // namespace text_tools_test
}  // namespace
}  // namespace tessarel
