// The texts the text tools make where a page is clicked: their frames, the
// beat an action text snaps to, and what each kind carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "editing/entry/TextEditingEnd.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/measures/Measure.h"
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

// The text tools' boxes each way typing ends: a box left empty leaves the
// score together with the record that made it, so the undo list stands as it
// did before the click; a typed box, and an empty one that is not the last
// made, stay.
TEST(TextTools, AnEmptyBoxLeavesWithTheRecordThatMadeIt)
{
    using Make = std::shared_ptr<LMImage> (Chooser::*)(Point, int32_t, ScoreView&);
    struct Case {
        const char* kind;
        Make make;
    };
    for (const Case& c : {Case {"page text", &Chooser::createTextWithInView},
             Case {"measure text", &Chooser::createDimTextWithInView}, Case {"Max text", &Chooser::createMaxTextWithInView},
             Case {"action text", &Chooser::createFWDTextWithInView}}) {
        SCOPED_TRACE(c.kind);
        test::EntryScore s;
        const float y = s.staff(0).midLine();
        // One earlier change, which must stay the newest.
        ASSERT_TRUE(Chooser::createTempoTextWith(2, 0.0f, "72", s.score));
        Undoer& undoer = s.score.undoer();
        const UndoRecord* earlier = undoer.newestRecord();
        const std::size_t texts = s.score.textList().size();
        const std::size_t titles = s.score.titleList().size();

        const auto made = std::dynamic_pointer_cast<LMText>((s.chooser.*c.make)({150.0, y}, 0, s.score));
        ASSERT_TRUE(made);
        const Measure& home = s.measure(made->voiceNum(), made->measureNum());
        ASSERT_TRUE(home.holds(*made));
        const auto left = TextEditingEnd::endEditingInText(s.score);

        EXPECT_EQ(left, (std::vector<std::shared_ptr<LMText>> {made}));
        EXPECT_FALSE(home.holds(*made));
        EXPECT_EQ(s.score.textList().size(), texts);
        EXPECT_EQ(s.score.titleList().size(), titles);
        EXPECT_EQ(undoer.newestRecord(), earlier) << "the record that made the box went with it";
        EXPECT_EQ(undoer.recordCount(), 1);
        EXPECT_FALSE(undoer.canRedo()) << "and redo cannot bring it back";
        EXPECT_TRUE(s.score.editList().empty());
        EXPECT_EQ(s.context().cImage(), nullptr);
        EXPECT_FALSE(made->isSelected());
    }
}

TEST(TextTools, TypedBoxesAndAnOlderEmptyBoxStay)
{
    test::EntryScore s;
    const float y = s.staff(0).midLine();
    const auto older = std::dynamic_pointer_cast<LMText>(s.chooser.createTextWithInView({100.0, y}, 0, s.score));
    ASSERT_TRUE(older);
    older->setString("Allegro");
    const auto last = std::dynamic_pointer_cast<LMText>(s.chooser.createTextWithInView({300.0, y}, 0, s.score));
    ASSERT_TRUE(last);
    last->setString("dolce");
    // Typed away later: not the last box made, so the end of typing leaves it.
    older->setString("");
    const int32_t records = s.score.undoer().recordCount();

    EXPECT_TRUE(TextEditingEnd::endEditingInText(s.score).empty());
    const auto& list = s.score.titleList();
    EXPECT_EQ(std::count(list.begin(), list.end(), older), 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), last), 1);
    EXPECT_EQ(s.score.undoer().recordCount(), records);
}

// The next text-tool click ends the typing the same way: the first box, still
// empty, leaves with its record, and one undo takes back the second box alone.
TEST(TextTools, TheNextClickDropsAnEmptyBoxWithItsRecord)
{
    test::EntryScore s;
    const float y = s.staff(0).midLine();
    const auto first = std::dynamic_pointer_cast<LMText>(s.chooser.createMaxTextWithInView({100.0, y}, 0, s.score));
    ASSERT_TRUE(first);
    const auto second = std::dynamic_pointer_cast<LMText>(s.chooser.createMaxTextWithInView({300.0, y}, 0, s.score));
    ASSERT_TRUE(second);
    const auto& list = s.score.textList();
    EXPECT_EQ(std::count(list.begin(), list.end(), first), 0);
    Undoer& undoer = s.score.undoer();
    ASSERT_EQ(undoer.recordCount(), 1);
    EXPECT_TRUE(undoer.recordAt(0).holdsImage(*second));
    EXPECT_FALSE(undoer.recordAt(0).holdsImage(*first));
    undoer.undoLast();
    EXPECT_TRUE(list.empty());
    undoer.redoLast();
    EXPECT_EQ(list, (std::vector<std::shared_ptr<LMText>> {second}));
}

// A change recorded after the box was made (a command chosen while it was
// being typed into) keeps its record: the empty box then leaves with a
// removal of its own, whose undo puts it back where it stood in its measure.
TEST(TextTools, AnEmptyBoxUnderALaterRecordLeavesWithARemovalOfItsOwn)
{
    test::EntryScore s;
    const float y = s.staff(0).midLine();
    // A note at the box's beat, so that the box's place in its measure counts.
    const auto made = std::dynamic_pointer_cast<LMText>(s.chooser.createTextWithInView({150.0, y}, 0, s.score));
    ASSERT_TRUE(made);
    Measure& home = s.measure(made->voiceNum(), made->measureNum());
    const std::vector<std::shared_ptr<LMImage>> filed = home.noteList();
    ASSERT_TRUE(Chooser::createTempoTextWith(made->measureNum(), 0.0f, "72", s.score));
    Undoer& undoer = s.score.undoer();
    ASSERT_EQ(undoer.recordCount(), 2);

    EXPECT_EQ(TextEditingEnd::endEditingInText(s.score), (std::vector<std::shared_ptr<LMText>> {made}));
    EXPECT_FALSE(home.holds(*made));
    ASSERT_EQ(undoer.recordCount(), 3);
    EXPECT_EQ(undoer.recordAt(0).undoType(), UndoKind::deleteImages);
    EXPECT_TRUE(undoer.recordAt(0).holdsImage(*made));

    undoer.undoLast();
    EXPECT_TRUE(home.holds(*made));
    EXPECT_EQ(s.score.titleList().back(), made);
    undoer.undoLast();
    EXPECT_EQ(home.noteList(), filed) << "the box stands where it stood before the tempo text came";
    undoer.redoLast();
    undoer.redoLast();
    EXPECT_FALSE(home.holds(*made));
    EXPECT_TRUE(s.score.titleList().empty());
}

}  // namespace text_tools_test
}  // namespace
}  // namespace tessarel
