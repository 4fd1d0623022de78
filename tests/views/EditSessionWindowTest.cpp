// Sequences typed and clicked in a score window that once used freed memory,
// lost work or did not undo to what was there: each as the user played it, with
// the music and flags it must leave.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "interaction/tools/PageTools.h"
#include "document/files/ScoreFile.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/text/LMText.h"
#include "tests/views/SessionWindow.h"
#include "views/PageTextEditor.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

using test::describeVoice;
using test::keypad;
using test::typeText;

void chordKey(QWidget& page)
{
    test::press(page, Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
}

// A quarter on the middle line, then a third above it in chord with it; undo
// takes the chord apart note by note and redo builds the very same chord.
TEST(EditSessionWindowTest, AChordTypedOnTheKeypadUndoesAndRedoesNoteByNote)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    typeText(w.page(), "q");
    keypad(w.page(), 1);
    const std::vector<uint8_t> oneNote = w.bytes();
    chordKey(w.page());
    keypad(w.page(), 3);
    const std::string chord = "0 @0 chord 1 4 6\n";
    ASSERT_EQ(describeVoice(w.score()), chord);
    const std::vector<uint8_t> chordBytes = w.bytes();
    const LMImage* chordObject = w.score().measureMaster().measureAt(0, 0)->noteList().front().get();

    w.undo();
    EXPECT_EQ(describeVoice(w.score()), "0 @0 note 1 4\n") << "the first note stands alone again";
    EXPECT_TRUE(w.bytes() == oneNote);
    w.undo();
    EXPECT_EQ(describeVoice(w.score()), "");
    w.redo();
    EXPECT_EQ(describeVoice(w.score()), "0 @0 note 1 4\n");
    EXPECT_TRUE(w.bytes() == oneNote);
    w.redo();
    EXPECT_EQ(describeVoice(w.score()), chord);
    EXPECT_EQ(w.score().measureMaster().measureAt(0, 0)->noteList().front().get(), chordObject)
        << "redo brings back the chord itself";
    const std::vector<uint8_t> again = w.bytes();
    EXPECT_TRUE(again == chordBytes) << "first difference at byte " << test::firstDifference(again, chordBytes);

    // Once more round, then the redo list is dropped by a new note while the
    // chord is out: nothing then points into freed objects.
    w.undo();
    w.undo();
    w.redo();
    typeText(w.page(), "q");
    keypad(w.page(), 2);
    EXPECT_EQ(describeVoice(w.score()), "0 @0 note 1 4\n0 @1 note 1 7\n");
}

// A half note typed on the last beat is split into a quarter tied over the
// barline. Taking out only the first piece leaves the second in the score
// with a tie back to a note that lives in the undo record alone; once that
// record falls off the undo list the note is freed, the second piece no longer
// points back at it, and quitting frees everything cleanly.
TEST(EditSessionWindowTest, ATiedNoteTakenOutFreesItsPieceAndQuittingReadsNoFreedTie)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    typeText(w.page(), "q");
    keypad(w.page(), 1);
    keypad(w.page(), 0);
    keypad(w.page(), 0);
    typeText(w.page(), "h");
    keypad(w.page(), 3);
    ASSERT_EQ(describeVoice(w.score()), "0 @0 note 1 4\n0 @1 rest 1\n0 @2 rest 1\n0 @3 note 1 6 tied\n1 @0 note 1 6\n");
    auto first = std::dynamic_pointer_cast<LMNote>(w.score().measureMaster().measureAt(0, 0)->noteList().back());
    ASSERT_TRUE(first && first->tiedTo());
    const std::shared_ptr<LMNote> second = first->tiedTo();
    w.score().setWhatFlag(PageTools::Select);
    w.score().setEditList({first});
    ASSERT_TRUE(w.pick(QStringLiteral("Delete")));
    ASSERT_EQ(describeVoice(w.score()), "0 @0 note 1 4\n0 @1 rest 1\n0 @2 rest 1\n1 @0 note 1 6\n");
    EXPECT_EQ(second->tiedFrom(), first.get()) << "kept for the way back";

    // The delete record falls off the end of the undo list as rests go on
    // being typed.
    const std::weak_ptr<LMNote> deleted = first;
    first.reset();
    w.score().setWhatFlag(PageTools::Insert);
    w.score().clearEditListAndUpdate();
    for (std::size_t i = 0; i < Undoer::maxRecords; ++i)
        keypad(w.page(), 0);
    EXPECT_TRUE(deleted.expired()) << "nothing but its record held the deleted note";
    EXPECT_EQ(second->tiedFrom(), nullptr);
    EXPECT_TRUE(w.run.app.quitRequested());
}

// A half note typed on the last beat becomes a quarter tied over the barline:
// the first piece's area covers its tie as soon as the tie is made, as it does
// when undo and redo measure it again, so redo gives back the same bytes.
TEST(EditSessionWindowTest, ANoteTiedOverTheBarlineCoversItsTieFromTheStart)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    typeText(w.page(), "q");
    keypad(w.page(), 0);
    keypad(w.page(), 0);
    keypad(w.page(), 0);
    const std::vector<uint8_t> before = w.bytes();
    typeText(w.page(), "h");
    keypad(w.page(), 3);
    ASSERT_EQ(describeVoice(w.score()), "0 @0 rest 1\n0 @1 rest 1\n0 @2 rest 1\n0 @3 note 1 6 tied\n1 @0 note 1 6\n");
    const auto first = std::dynamic_pointer_cast<LMNote>(w.score().measureMaster().measureAt(0, 0)->noteList().back());
    ASSERT_TRUE(first && first->tiedTo());
    const Rect tie = first->getTieEraseRect();
    const Rect bounds = first->imageBounds();
    EXPECT_GE(bounds.maxX(), tie.maxX()) << "the tie's end lies inside the note's area";
    const std::vector<uint8_t> tied = w.bytes();

    w.undo();
    EXPECT_TRUE(w.bytes() == before);
    w.redo();
    const std::vector<uint8_t> redone = w.bytes();
    EXPECT_TRUE(redone == tied) << "first difference at byte " << test::firstDifference(redone, tied);
}

// A half note typed on the last beat of the score ties over into a page the
// entry adds. Undo takes that page and its measures back with the note, and
// redo gives back the very same page, measures and view.
TEST(EditSessionWindowTest, UndoingEntryPastTheEndTakesBackThePageItAdded)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    ScoreView& score = w.score();
    const int32_t measures = score.measureMaster().measureCount();
    ASSERT_EQ(score.pageList().size(), 1u);
    w.score().setWhatFlag(PageTools::PlaceCursor);
    w.click(w.pointAt(measures - 1, 3.0f, 4.0f));
    ASSERT_EQ(score.cMeasure(), measures - 1);
    w.score().setWhatFlag(PageTools::Insert);
    typeText(w.page(), "h");
    keypad(w.page(), 1);
    ASSERT_EQ(score.pageList().size(), 2u) << "the tie's second note needs a page";
    const int32_t grown = score.measureMaster().measureCount();
    ASSERT_GT(grown, measures);
    const Page* added = score.pageList().back().get();
    const MeasureInfo* firstAdded = score.measureInfo(measures);
    const std::size_t views = score.pageViewList().size();

    w.undo();
    EXPECT_EQ(score.pageList().size(), 1u);
    EXPECT_EQ(score.measureMaster().measureCount(), measures);
    for (const auto& voice : score.measureMaster().voiceList())
        EXPECT_EQ(static_cast<int32_t>(voice.size()), measures);
    EXPECT_LE(score.pageViewList().size(), 1u);
    EXPECT_EQ(describeVoice(score), "");
    EXPECT_LT(score.cPage(), 1);

    w.redo();
    ASSERT_EQ(score.pageList().size(), 2u);
    EXPECT_EQ(score.pageList().back().get(), added) << "the page itself comes back";
    EXPECT_EQ(score.measureMaster().measureCount(), grown);
    EXPECT_EQ(score.measureInfo(measures), firstAdded);
    EXPECT_EQ(score.pageViewList().size(), views);
    const std::string tied = std::to_string(measures - 1) + " @3 note 1 4 tied\n" + std::to_string(measures) + " @0 note 1 4\n";
    EXPECT_EQ(describeVoice(score), tied);
}

// After a save the score counts as unchanged until something changes it:
// a click that only places the cursor leaves it so; a note from the keypad
// marks it changed for closing and for autosave, and so does undo.
TEST(EditSessionWindowTest, KeypadEntryMarksTheScoreChangedAndACursorClickDoesNot)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    const fs::path file = fs::temp_directory_path() / ("tessarel-dirty-" + std::to_string(::getpid()) + ".qv");
    std::string error;
    ASSERT_TRUE(ScoreFile::save(w.score(), file, &error)) << error;
    ASSERT_FALSE(w.score().dirty());
    ASSERT_FALSE(w.score().autoSaveDirty());

    w.score().setWhatFlag(PageTools::PlaceCursor);
    w.click(w.pointAt(1, 1.0f, 4.0f));
    EXPECT_EQ(w.score().cMeasure(), 1) << "the click placed the cursor";
    EXPECT_FALSE(w.score().dirty());
    EXPECT_FALSE(w.score().autoSaveDirty());

    typeText(w.page(), "q");
    keypad(w.page(), 1);
    EXPECT_EQ(describeVoice(w.score()), "1 @1 note 1 4\n");
    EXPECT_TRUE(w.score().dirty());
    EXPECT_TRUE(w.score().autoSaveDirty());

    ASSERT_TRUE(ScoreFile::save(w.score(), file, &error)) << error;
    fs::remove(file);
    w.undo();
    EXPECT_EQ(describeVoice(w.score()), "");
    EXPECT_TRUE(w.score().dirty());
    EXPECT_TRUE(w.score().autoSaveDirty());
}

// The texts a score holds, by image id, as the measures and the text lists
// hold them.
std::string describeTexts(const ScoreView& score)
{
    std::string out;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m)
            if (const Measure* measure = store.measureAt(voice, m))
                for (const auto& image : measure->noteList())
                    if (dynamic_cast<const LMText*>(image.get()) != nullptr)
                        out += "in " + std::to_string(m) + ": " + std::to_string(image->imageID()) + "\n";
    for (const auto* list : {&score.textList(), &score.titleList()})
        for (const auto& text : *list)
            out += "listed: " + std::to_string(text->imageID()) + "\n";
    return out;
}

// A second click of a text tool drops the first box, still empty, together
// with the record that made it: undo takes the second box and leaves the score
// as it was before the first click, and redo brings the second box alone.
TEST(EditSessionWindowTest, ASecondTextToolClickDropsTheEmptyBoxWithItsRecord)
{
    for (const int32_t mode : {PageTools::PageText, PageTools::MaxText, PageTools::FwdText}) {
        SCOPED_TRACE(mode);
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        // Out of layout mode: the boxes go where the beat handles stand.
        w.score().setShowButtons(false);
        w.score().setWhatFlag(mode);
        const std::vector<uint8_t> empty = w.bytes();
        w.click(w.pointAt(0, 1.0f, 14.0f));
        const std::string firstBox = describeTexts(w.score());
        ASSERT_NE(firstBox, "");
        w.click(w.pointAt(1, 1.0f, 14.0f));
        // Typed into, the second box outlives the end of its typing.
        typeText(*w.window->pageView()->textEditor(), "a");
        const std::string secondBox = describeTexts(w.score());
        ASSERT_NE(secondBox, firstBox);
        EXPECT_EQ(std::count(secondBox.begin(), secondBox.end(), '\n'), 2) << secondBox << "one box, in a measure and listed";
        const std::vector<uint8_t> otherBox = w.bytes();
        EXPECT_EQ(w.score().undoer().recordCount(), 1) << "the first box's record went with it";

        w.undo();
        EXPECT_EQ(describeTexts(w.score()), "");
        EXPECT_TRUE(w.bytes() == empty);
        EXPECT_FALSE(w.score().undoer().canUndo());
        w.redo();
        EXPECT_EQ(describeTexts(w.score()), secondBox);
        EXPECT_TRUE(w.bytes() == otherBox);
        EXPECT_FALSE(w.score().undoer().canRedo());
    }
}

// An action text placed off its beat and between staff steps, then a note
// copied and inserted before it: Insert carries the text along, and undoing
// the insertion puts the very box back where the user placed it, not snapped
// to its beat and step.
TEST(EditSessionWindowTest, UndoingAnInsertionPutsAShiftedTextBackWhereItStood)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    // Out of layout mode: the text goes where a beat handle stands.
    w.score().setShowButtons(false);
    typeText(w.page(), "q");
    keypad(w.page(), 1);
    w.score().setWhatFlag(PageTools::FwdText);
    w.click(w.pointAt(1, 1.0f, 14.3f));
    // Typed into: a box left empty would leave at the next press on the page.
    typeText(*w.window->pageView()->textEditor(), "a tempo");
    const auto& texts = w.score().textList();
    ASSERT_EQ(texts.size(), 1u);
    const LMText* text = texts.front().get();
    const float x = text->x1();
    const float y = text->y1();
    const std::vector<uint8_t> before = w.bytes();

    w.score().setWhatFlag(PageTools::Select);
    w.score().setEditList({w.score().measureMaster().measureAt(0, 0)->noteList().front()});
    ASSERT_TRUE(w.pick(QStringLiteral("Copy")));
    w.score().setWhatFlag(PageTools::PlaceCursor);
    w.click(w.pointAt(0, 0.0f, 4.0f));
    const UndoRecord* newest = w.newestRecord();
    ASSERT_TRUE(w.pick(QStringLiteral("Insert")));
    EXPECT_EQ(describeVoice(w.score()), "0 @0 note 1 4\n0 @1 note 1 4\n");
    const std::vector<uint8_t> inserted = w.bytes();
    const int32_t records = w.recordsSince(newest);
    ASSERT_GT(records, 0);

    w.stepThrough(records, true);
    ASSERT_EQ(w.score().textList().size(), 1u);
    EXPECT_EQ(w.score().textList().front().get(), text) << "the box itself comes back";
    EXPECT_EQ(text->x1(), x);
    EXPECT_EQ(text->y1(), y);
    EXPECT_EQ(describeVoice(w.score()), "0 @0 note 1 4\n");
    const std::vector<uint8_t> undone = w.bytes();
    EXPECT_TRUE(undone == before) << "first difference at byte " << test::firstDifference(undone, before);
    w.stepThrough(records, false);
    const std::vector<uint8_t> redone = w.bytes();
    EXPECT_TRUE(redone == inserted) << "first difference at byte " << test::firstDifference(redone, inserted);
}

// A quarter with an eighth typed in chord with it: the chord is as long as
// its shorter member, whose end the spacing never had a point for. Insert
// shifts the chord along (takes it out, puts copies back) and undoing it puts
// the chord back into the spacing as it stood, with no point at its end.
TEST(EditSessionWindowTest, UndoingAnInsertionBeforeAChordOfTwoLengthsGivesBackTheSpacing)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    typeText(w.page(), "q");
    keypad(w.page(), 1);
    typeText(w.page(), "e");
    chordKey(w.page());
    keypad(w.page(), 3);
    ASSERT_EQ(describeVoice(w.score()), "0 @0 chord 0.5 4 6\n");
    const std::vector<uint8_t> before = w.bytes();

    w.score().setWhatFlag(PageTools::Select);
    w.score().setEditList({w.score().measureMaster().measureAt(0, 0)->noteList().front()});
    ASSERT_TRUE(w.pick(QStringLiteral("Copy")));
    w.score().setWhatFlag(PageTools::PlaceCursor);
    w.click(w.pointAt(0, 0.0f, 4.0f));
    const UndoRecord* newest = w.newestRecord();
    ASSERT_TRUE(w.pick(QStringLiteral("Insert")));
    const std::vector<uint8_t> inserted = w.bytes();
    const int32_t records = w.recordsSince(newest);
    ASSERT_GT(records, 0);

    w.stepThrough(records, true);
    EXPECT_EQ(describeVoice(w.score()), "0 @0 chord 0.5 4 6\n");
    const std::vector<uint8_t> undone = w.bytes();
    EXPECT_TRUE(undone == before) << "first difference at byte " << test::firstDifference(undone, before);
    w.stepThrough(records, false);
    const std::vector<uint8_t> redone = w.bytes();
    EXPECT_TRUE(redone == inserted) << "first difference at byte " << test::firstDifference(redone, inserted);
}

// Triplet quarters whose first is made a chord: the chord draws the bracket.
// Copying it, and Insert (which copies what it shifts along), hand the
// bracket to the copy of the chord's first member only: the member in the
// score does not draw it afterwards, and undoing the insertion gives back the
// score as it was.
TEST(EditSessionWindowTest, CopyingAChordThatDrawsATupletLeavesItsMembersAsTheyWere)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    typeText(w.page(), "q3");
    keypad(w.page(), 1);
    chordKey(w.page());
    keypad(w.page(), 3);
    keypad(w.page(), 2);
    keypad(w.page(), 4);
    const std::string triplets = "0 @0 chord 0.6667 4 6\n0 @0.6667 note 0.3333 7 in 3 bracketed tied\n"
                                 "0 @1 note 0.3333 7 in 3 bracketed\n0 @1.333 note 0.6667 10 in 3 bracketed\n";
    ASSERT_EQ(describeVoice(w.score()), triplets);
    const auto chord = std::dynamic_pointer_cast<LMChord>(w.score().measureMaster().measureAt(0, 0)->noteList().front());
    ASSERT_TRUE(chord && chord->drawsTuplet());
    const std::vector<uint8_t> before = w.bytes();

    w.score().setWhatFlag(PageTools::Select);
    w.score().setEditList({chord});
    ASSERT_TRUE(w.pick(QStringLiteral("Copy")));
    for (const auto& member : chord->noteList())
        EXPECT_FALSE(member->drawsTuplet());
    const std::vector<uint8_t> copied = w.bytes();
    EXPECT_TRUE(copied == before) << "first difference at byte " << test::firstDifference(copied, before);

    w.score().setWhatFlag(PageTools::PlaceCursor);
    w.click(w.pointAt(0, 0.0f, 4.0f));
    const UndoRecord* newest = w.newestRecord();
    ASSERT_TRUE(w.pick(QStringLiteral("Insert")));
    const int32_t records = w.recordsSince(newest);
    ASSERT_GT(records, 0);
    w.stepThrough(records, true);
    EXPECT_EQ(describeVoice(w.score()), triplets);
    const std::vector<uint8_t> undone = w.bytes();
    EXPECT_TRUE(undone == before) << "first difference at byte " << test::firstDifference(undone, before);
}

// A note or rest nudged a point up with the pop-up menu's arrow (no grid)
// stands off its step by less than a step. Cut and Delete take it out, and
// their undo puts it back where it stood, not onto its step.
TEST(EditSessionWindowTest, UndoingACutOrDeletionPutsANudgedNoteOrRestBackOffItsStep)
{
    struct Case {
        const char* name;
        int32_t key;
        const char* item;
    };
    const Case cases[] {{"note, Cut", 1, "Cut"}, {"note, Delete", 1, "Delete"}, {"rest, Cut", 0, "Cut"},
        {"rest, Delete", 0, "Delete"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        typeText(w.page(), "q");
        keypad(w.page(), c.key);
        keypad(w.page(), 2);
        const std::shared_ptr<LMImage> first = w.score().measureMaster().measureAt(0, 0)->noteList().front();
        ASSERT_TRUE(first && isAnyNoteOrRest(first->routineCode()));
        const float onStep = first->y1();
        w.score().setWhatFlag(PageTools::Select);
        w.score().setEditList({first});
        w.run.app.performMenuEdit(*w.window, 26);
        ASSERT_NE(first->y1(), onStep) << "the arrow moves it";
        const float nudged = first->y1();
        const std::vector<uint8_t> before = w.bytes();

        w.score().setEditList({first});
        const UndoRecord* newest = w.newestRecord();
        ASSERT_TRUE(w.pick(QString::fromUtf8(c.item)));
        const std::vector<uint8_t> taken = w.bytes();
        ASSERT_EQ(w.recordsSince(newest), 1);
        w.undo();
        EXPECT_EQ(first->y1(), nudged);
        const std::vector<uint8_t> undone = w.bytes();
        EXPECT_TRUE(undone == before) << "first difference at byte " << test::firstDifference(undone, before);
        w.redo();
        const std::vector<uint8_t> redone = w.bytes();
        EXPECT_TRUE(redone == taken) << "first difference at byte " << test::firstDifference(redone, taken);
    }
}

}  // namespace
}  // namespace tessarel
