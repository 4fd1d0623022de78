// Objects made at an exact place: clef changes, library texts at the cursor,
// break-point functions dropped on a page, the recorder's tempo texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMMoveableClef.h"
#include "model/text/LMDimText.h"
#include "model/text/LMTempoText.h"
#include "platform/text/RichText.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace placed_objects_test {

// Checks that objects made at an exact place land at the right position and are stored where the
// score will look for them. Each test builds a fresh score, sets the cursor or stem button if the
// call reads them, makes one object through the chooser, then compares its geometry, its measure,
// beat and voice, and the lists that hold it. This helper does the storage check by address, so an
// equal but separate object in the measure does not count.
bool placedObjectsFiled(const Measure& measure, const LMImage& image)
{
    const auto& list = measure.noteList();
    return std::any_of(list.begin(), list.end(), [&](const auto& held) { return held.get() == &image; });
}

// Beat 0 of a measure is the same moment as the end of the one before, and the clef is stored at
// that earlier end: measure 5 beat 0 becomes measure 4 beat 4. Measure 0 has no predecessor, so
// its clef stays put, and a clef inside a measure is not moved.
TEST(PlacedObjects, AClefChangeAtADownbeatStandsBeforeTheBarline)
{
    struct Case {
        int32_t measure;
        float beat;
        int32_t standsIn;
        float standsAt;
    };
    const Case cases[] {
        {5, 0.0f, 4, 4.0f},
        {0, 0.0f, 0, 0.0f},
        {2, 2.5f, 2, 2.5f},
    };
    for (const Case& c : cases) {
        test::EntryScore s;
        const auto clef = Chooser::addClefInScore(115, 24.0f, c.measure, c.beat, 1, s.score);
        // ASSERT leaves the test here on null, because the lines below dereference the result.
        ASSERT_TRUE(clef) << c.measure;
        EXPECT_EQ(clef->measureNum(), c.standsIn) << c.measure;
        EXPECT_FLOAT_EQ(clef->beatPos(), c.standsAt) << c.measure;
        EXPECT_EQ(clef->staffAssoc()->gStaffNum(), 1);
        EXPECT_FLOAT_EQ(clef->y1(), clef->staffAssoc()->midLine());
        EXPECT_FLOAT_EQ(clef->pointSize(), 24.0f);
        // Voices are numbered through the whole score, so staff 1 begins at 1 * voicesPerStaff.
        EXPECT_TRUE(placedObjectsFiled(s.measure(Score::voicesPerStaff, c.standsIn), *clef)) << "the staff's first voice";
        EXPECT_EQ(s.context().cImage(), clef);
    }
    // The 3/4 measure before a downbeat ends at its own length.
    test::EntryScore waltz(3, 4);
    // Measure 3 beat 0 becomes measure 2 beat 3; a fixed four-beat length would give 4 here.
    const auto late = Chooser::addClef(420, 24.0f, 3, 0.0f, 0, waltz.score);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->measureNum(), 2);
    EXPECT_FLOAT_EQ(late->beatPos(), 3.0f);
}

TEST(PlacedObjects, OnlyClefChangeCodesMakeAClef)
{
    test::EntryScore s;
    // A successful clef first makes a known current image, so a refused code that cleared or
    // replaced it would show.
    const auto kept = Chooser::addClefInScore(110, 24.0f, 1, 1.0f, 0, s.score);
    ASSERT_TRUE(kept);
    // The list has neighbours of accepted codes, such as 109 beside 110, and also 10, which is
    // what 110 maps to but is not itself accepted as a change.
    for (int32_t code : {10, 109, 118, 419, 440, 0}) {
        EXPECT_EQ(Chooser::addClefInScore(code, 24.0f, 1, 1.0f, 0, s.score), nullptr) << code;
        EXPECT_EQ(s.context().cImage(), kept) << "the current image stays: " << code;
    }
    EXPECT_EQ(Chooser::realClef(110), 10);
    EXPECT_EQ(Chooser::realClef(425), 325);
    EXPECT_EQ(Chooser::realClef(117), LMMoveableClef::realClef(117));
}

TEST(PlacedObjects, ALibraryTextStandsAboveOrBelowTheCursorStaff)
{
    struct Case {
        bool below;
        int32_t stemButton;
    };
    for (const Case& c : {Case {true, 0}, Case {false, 2}}) {
        test::EntryScore s;
        // transferText takes no position, so measure, beat, staff and x must all be set on the
        // score before the call.
        s.score.setCMeasure(1);
        s.score.fields().beatCounter = 2.0f;
        s.score.setGStaffNumber(1);
        s.score.setVAPosX(200.0f);
        s.context().setStemButton(c.stemButton);
        s.chooser.lineSettings().setTextColor(Colour::deviceRGB(0.5f, 0.0f, 0.0f, 1.0f));
        const RichText content = RichText::fromPlainText("Allegro");
        const auto text = s.chooser.transferText(content, 12.0f, c.below, s.score);
        ASSERT_TRUE(text);
        const LMStaff& staff = s.staff(1);
        const Rect& frame = text->bounds();
        EXPECT_DOUBLE_EQ(frame.x, 200.0);
        // Y grows upward, so the text below sits at the bottom line minus 12 + 12 = 24, while the
        // one above adds only the gap of 12.
        if (c.below)
            EXPECT_NEAR(frame.y, staff.bottomLine() - 24.0, 1e-3) << "12 plus the font size below the bottom line";
        else
            EXPECT_NEAR(frame.y, staff.topLine() + 12.0, 1e-3) << "12 above the top line";
        // Even a short word gets a frame at least 100 wide.
        EXPECT_GE(frame.width, 100.0);
        EXPECT_EQ(text->text().plainText(), "Allegro");
        EXPECT_EQ(text->routineCode(), LMText::measureTextCode);
        EXPECT_EQ(text->measureNum(), 1);
        EXPECT_FLOAT_EQ(text->beatPos(), 2.0f);
        EXPECT_EQ(text->textColor(), (Colour::deviceRGB(0.5f, 0.0f, 0.0f, 1.0f)));
        // Staff 1 starts at voicesPerStaff and the button counts on from there; with three voices
        // a staff, button 2 gives voice 5.
        const int32_t voice = Score::voicesPerStaff + c.stemButton;
        EXPECT_EQ(text->voiceNum(), voice) << "the stem-direction control's voice";
        EXPECT_TRUE(placedObjectsFiled(s.measure(voice, 1), *text));
        const auto& texts = s.score.textList();
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end());
        EXPECT_EQ(s.score.undoer().recordCount(), 0) << "not recorded";
    }
}

TEST(PlacedObjects, ADroppedFunctionStartsOnTheBottomLineOfTheNearestStaff)
{
    test::EntryScore s;
    const LMStaff& staff = s.staff(0);
    // The x of measure 1 beat 1 is worked out first, so the drop has to convert it back to that
    // same measure and beat.
    const auto start = static_cast<double>(Chooser::getXPosFromBeatPosInMeasure(1.0f, 1, s.score));
    s.context().setStemButton(1);
    // Anywhere over the staff: the top line, the bottom line, just below it.
    for (double y : {static_cast<double>(staff.topLine()), static_cast<double>(staff.bottomLine()),
             static_cast<double>(staff.bottomLine()) - 3.0}) {
        auto function = std::make_shared<LMImportBPF>();
        // Its axis counts hundredths of a beat: two beats long.
        function->setDomain(200.0f);
        const auto placed = Chooser::placeImportBPFAtInScore(function, {start, y}, s.score);
        // The caller's own object is placed and returned, not a copy.
        ASSERT_EQ(placed, function) << y;
        EXPECT_EQ(placed->routineCode(), LMImportBPF::bpfCode);
        EXPECT_EQ(placed->staffAssoc(), &staff);
        // All three drop heights must give the same y1: y chooses the staff and is not kept as the
        // position.
        EXPECT_FLOAT_EQ(placed->y1(), staff.y1()) << y;
        EXPECT_FLOAT_EQ(placed->y2(), staff.y1() + 32.0f) << y;
        EXPECT_FLOAT_EQ(placed->bpfHeight(), 32.0f);
        EXPECT_EQ(placed->measureNum(), 1);
        EXPECT_NEAR(placed->beatPos(), 1.0f, 1e-3);
        EXPECT_NEAR(placed->bpfDuration(), 2.0f, 1e-3);
        EXPECT_EQ(placed->measureNum2(), 1);
        EXPECT_NEAR(placed->beatPos2(), 3.0f, 1e-3) << "its end follows its two beats";
        EXPECT_EQ(placed->voiceNum(), 1);
        EXPECT_TRUE(placedObjectsFiled(s.measure(1, 1), *placed));
        EXPECT_GT(placed->bpfID(), 0);
        const auto listed = s.score.bpfList();
        EXPECT_NE(std::find(listed.begin(), listed.end(), placed.get()), listed.end());
    }
    // A null function is handed back as null.
    EXPECT_EQ(Chooser::placeImportBPFAtInScore(nullptr, {start, 0.0}, s.score), nullptr);
}

TEST(PlacedObjects, TheRecordersTempoTextIsOneUndoableAddition)
{
    test::EntryScore s;
    s.context().setStemButton(1);
    const auto tempo = Chooser::createTempoTextWith(2, 0.0f, "72", s.score);
    ASSERT_TRUE(tempo);
    const LMStaff& top = s.staff(0);
    const MSpine* spine = s.score.spineFromMeasure(2);
    ASSERT_NE(spine, nullptr);
    const Rect& frame = tempo->bounds();
    EXPECT_NEAR(frame.x, top.x1() + spine->getBeatPos(0.0f) + 16.0f, 1e-3) << "16 right of beat 0";
    EXPECT_NEAR(frame.y, top.topLine() + 40.0f, 1e-3) << "40 above the system's top line";
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(tempo->lastFont(), (LabelFont {"Helvetica", 14.0f}));
    EXPECT_EQ(tempo->textColor(), Colour::black());
    EXPECT_GT(tempo->beatPos(), 0.0f) << "anchored at its left edge, right of the beat";
    // The beat is read back from the frame's x, so the 16 offset makes it slightly more than the 0
    // asked for.
    EXPECT_NEAR(tempo->beatPos(), s.score.getBeatPosFromXInMeasure(static_cast<float>(frame.x), 2), 1e-4);
    // The remainder is the voice within its staff, which must match stem button 1 whichever staff
    // holds the text.
    EXPECT_EQ(tempo->voiceNum() % Score::voicesPerStaff, 1);

    Undoer& undoer = s.score.undoer();
    // Unlike the library text, this addition makes an undo record, and exactly one.
    ASSERT_EQ(undoer.recordCount(), 1);
    EXPECT_EQ(undoer.recordAt(0).undoType(), UndoKind::imageAdded);
    EXPECT_TRUE(undoer.recordAt(0).holdsImage(*tempo));
    // The measure is looked up before the undo, so both checks examine the same list.
    const Measure& home = s.measure(tempo->voiceNum(), 2);
    EXPECT_TRUE(placedObjectsFiled(home, *tempo));
    undoer.undoLast();
    EXPECT_FALSE(placedObjectsFiled(home, *tempo));

    EXPECT_EQ(Chooser::createTempoTextWith(40, 0.0f, "72", s.score), nullptr) << "past the last measure";
}

}  // namespace placed_objects_test
}  // namespace
}  // namespace tessarel
