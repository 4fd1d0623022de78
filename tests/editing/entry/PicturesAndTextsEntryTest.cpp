// Lute characters, pictures and texts placed by the entry engine: where each
// stands, what it is filed under and which records it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/notes/LMLute.h"
#include "model/pages/MSpine.h"
#include "model/text/LMDimText.h"
#include "model/text/LMText.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {

// The MediaBox of 40 by 20 is where the widths, heights and half sizes expected below come from.
const std::string picturesEntryPdf = "%PDF-1.4\n1 0 obj << /MediaBox [0 0 40 20] >> endobj\n%%EOF\n";

// Builds a new picture from a copy of the bytes on each call, so no test sees a picture that
// another has already placed.
std::shared_ptr<LMImportGraphic> picturesEntryPicture()
{
    return LMImportGraphic::initWithPasteboard(
        std::vector<std::uint8_t>(picturesEntryPdf.begin(), picturesEntryPdf.end()), nullptr);
}

TEST(LuteEntry, EachCourseHasItsStepAndTheSixthItsOwnCharacters)
{
    // The character of a fret on the first course, for the sixth course's, raised by 12.
    const auto firstCourseCharacter = [](int32_t fret) {
        // A score of its own keeps this reference entry from adding objects or undo records to the
        // score under test.
        test::EntryScore on;
        return on.chooser.enterLute(1, fret, 1.0f, on.score)->luteChar();
    };
    struct Case {
        int32_t course, fret;
        int32_t steps;
        int32_t characterFret;  // the first-course fret whose character it takes; -1: a flag
    };
    // Courses 1, 3 and 5 stand at steps 8, 4 and 0, two steps per course; the sixth leaves that
    // pattern at -3. Its fret 3 is expected to show the character that the first course has for
    // fret 3 + 12 = 15. Course -1 enters a flag at step 12, which has no fret character to
    // compare.
    for (const Case c : {Case {1, 2, 8, 2}, {3, 0, 4, 0}, {5, 4, 0, 4}, {6, 3, -3, 15}, {-1, 21, 12, -1}}) {
        SCOPED_TRACE(testing::Message() << "course " << c.course << " fret " << c.fret);
        test::EntryScore on;
        on.context().setCursor(1, 1.0f);
        const int32_t records = on.score.undoer().recordCount();
        const auto lute = on.chooser.enterLute(c.course, c.fret, 1.0f, on.score);
        ASSERT_NE(lute, nullptr);
        EXPECT_EQ(lute->steps(), c.steps);
        if (c.characterFret >= 0) {
            EXPECT_EQ(lute->luteChar(), firstCourseCharacter(c.characterFret));
        }
        EXPECT_EQ(lute->measureNum(), 1);
        EXPECT_EQ(lute->beatPos(), 1.0f);
        // Steps count up from the bottom line, which is step 0, so the sixth course's -3 falls
        // below the staff.
        EXPECT_FLOAT_EQ(lute->y1(), on.staff(0).y1() + on.staff(0).staffSpace() * static_cast<float>(c.steps));
        EXPECT_EQ(on.score.undoer().recordCount(), records + 1) << "an added image of its own";
    }
}

TEST(PictureEntry, APictureAtTheCursorStandsOnTheBottomLineAtTheCursorBeatWithARecord)
{
    test::EntryScore on;
    on.context().setCursor(2, 2.0f);
    const int32_t records = on.score.undoer().recordCount();
    const auto picture = Chooser::locateImportGraphic(picturesEntryPicture(), on.score);
    ASSERT_NE(picture, nullptr);
    const LMStaff& staff = on.staff(0);
    const MSpine* spine = on.score.spineFromMeasure(2);
    ASSERT_NE(spine, nullptr);
    // The spine gives a beat's place relative to the staff's left end, so the staff's x has to be
    // added.
    EXPECT_FLOAT_EQ(picture->x1(), staff.x1() + spine->getBeatPos(2.0f));
    EXPECT_FLOAT_EQ(picture->y1(), staff.y1());
    EXPECT_FLOAT_EQ(picture->x2(), picture->x1() + 40.0f);
    EXPECT_FLOAT_EQ(picture->y2(), picture->y1() + 20.0f);
    EXPECT_EQ(picture->steps(), 0);
    EXPECT_EQ(picture->measureNum(), 2);
    EXPECT_EQ(picture->beatPos(), 2.0f);
    EXPECT_EQ(picture->staffAssoc(), &staff);
    // The voice is read from the picture itself, since the test doesn't lay down which one it is
    // filed under.
    const auto& filed = on.measure(picture->voiceNum(), 2).noteList();
    EXPECT_NE(std::find(filed.begin(), filed.end(), picture), filed.end());
    ASSERT_EQ(on.score.undoer().recordCount(), records + 1);
    // Undo takes it out of its measure again.
    ASSERT_TRUE(on.score.undoer().chooseUndo());
    // Looked up again after the undo, still by the picture's own voice.
    const auto& after = on.measure(picture->voiceNum(), 2).noteList();
    EXPECT_EQ(std::find(after.begin(), after.end(), picture), after.end());
}

TEST(PictureEntry, DroppedPicturesAndTextsAreCentredOnThePointWithoutARecord)
{
    test::EntryScore on;
    const LMStaff& lower = on.staff(1);
    const MSpine* spine = on.score.spineFromMeasure(1);
    ASSERT_NE(spine, nullptr);
    // A point in measure 1, a little above the lower staff's bottom line.
    const Point point {lower.x1() + spine->getBeatPos(1.0f) + 20.0, lower.y1() + 7.0};
    const int32_t records = on.score.undoer().recordCount();
    const auto picture = Chooser::placeImportGraphicAtInScore(picturesEntryPicture(), point, on.score);
    ASSERT_NE(picture, nullptr);
    // The point is the centre, so the corner lies half of 40 to its left and half of 20 below it.
    // The point is 7 above the bottom line, which puts the lower edge 3 under it.
    EXPECT_NEAR(picture->bounds().x, point.x - 20, 1e-3);
    EXPECT_NEAR(picture->bounds().y, point.y - 10, 1e-3);
    EXPECT_EQ(picture->bounds().width, 40);
    EXPECT_EQ(picture->bounds().height, 20);
    EXPECT_EQ(picture->measureNum(), 1);
    EXPECT_EQ(picture->staffAssoc(), &lower);
    // The beat follows the left edge, not the point dropped on. The 20 added to the point's x is
    // half the picture's width, so that edge falls right on beat 1.
    EXPECT_NEAR(picture->beatPos(), on.score.getBeatPosFromXInMeasure(static_cast<float>(point.x - 20), 1), 1e-4);
    // Its height over the staff is kept whole: steps and the part of a step left.
    EXPECT_NEAR(lower.y1() + lower.staffSpace() * static_cast<float>(picture->steps()) + picture->xOffset(),
        point.y - 10, 1e-3);

    auto text = LMDimText::initFromData(std::vector<std::uint8_t> {'p', ' ', 'd', 'o', 'l', 'c', 'e'});
    ASSERT_NE(text, nullptr);
    // Measured before the drop, so the checks below show that placing the text moves it without
    // changing its size.
    const float width = text->width();
    const float height = text->height();
    ASSERT_TRUE(Chooser::placeImportTextAtInScore(text, point, on.score));
    EXPECT_FLOAT_EQ(text->x1(), static_cast<float>(point.x) - width / 2);
    EXPECT_FLOAT_EQ(text->x2() - text->x1(), width);
    EXPECT_FLOAT_EQ(text->y2() - text->y1(), height);
    EXPECT_EQ(text->measureNum(), 1);
    // The drop files the text under a measure, and its code must be the one for measure texts.
    EXPECT_EQ(text->routineCode(), LMText::measureTextCode);
    EXPECT_EQ(on.score.undoer().recordCount(), records) << "the drop records what it placed";
}

}  // namespace
}  // namespace tessarel
