// What the recording operations put into the current record, and the restoring
// operations that read it back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UndoTestScore.h"
#include "editing/undo/IdentitySet.h"
#include "document/score/ImageTransfer.h"
#include "editing/undo/UndoKind.h"
#include "model/signs/LMLyric.h"

namespace tessarel {
namespace {

using test::UndoSampleScore;
using ImageList = Undoer::ImageList;

ImageList images(std::initializer_list<std::shared_ptr<LMImage>> list)
{
    return ImageList(list);
}

TEST(UndoRecording, SaveCopyKeepsEachObjectOnceAndSaveListKeepsEveryCall)
{
    UndoSampleScore s;
    s.undoer().setUndoType(UndoKind::changeSizeOfImage);
    s.undoer().saveCopy(s.dynamic);
    s.undoer().saveCopy(s.dynamic);
    const UndoRecord& record = *s.undoer().undoObject();
    EXPECT_EQ(record.imageList().size(), 1u);
    EXPECT_EQ(record.copyList().size(), 1u);
    EXPECT_NE(record.copyList().front(), s.dynamic) << "a copy, not the object";
    EXPECT_EQ(record.copyList().front()->staffAssoc(), s.dynamic->staffAssoc());

    s.undoer().setUndoType(UndoKind::changeSizeOfImage);
    const ImageList list = images({s.dynamic, s.rest});
    s.undoer().saveList(list);
    s.undoer().saveList(list);
    const UndoRecord& twice = *s.undoer().undoObject();
    EXPECT_EQ(twice.imageList(), images({s.dynamic, s.rest, s.dynamic, s.rest}));
    EXPECT_EQ(twice.copyList().size(), 4u);
}

// The once-rule holds whichever record marked objects last: records filled by
// turns, emptied and refilled, and copies of listed objects, which are others.
TEST(UndoRecording, EachRecordListsAnObjectOnceWhicheverRecordMarkedLast)
{
    auto a = LMNote::create(LMNote::quarterCode);
    auto b = LMNote::create(LMNote::quarterCode);
    auto c = LMNote::create(LMNote::quarterCode);
    UndoRecord first;
    UndoRecord second;
    EXPECT_TRUE(first.addImageOnce(a));
    EXPECT_TRUE(first.addImageOnce(b));
    EXPECT_FALSE(first.addImageOnce(a));
    EXPECT_TRUE(second.addImageOnce(b));
    EXPECT_TRUE(second.addImageOnce(c));
    EXPECT_FALSE(second.addImageOnce(b));
    // The first record is asked after the second has marked b and c.
    EXPECT_FALSE(first.addImageOnce(b));
    EXPECT_TRUE(first.holdsImage(*a));
    EXPECT_FALSE(first.holdsImage(*c));
    EXPECT_TRUE(first.addImageOnce(c));
    EXPECT_FALSE(first.addImageOnce(c));
    EXPECT_FALSE(second.holdsImage(*a));
    EXPECT_TRUE(second.holdsImage(*c));
    EXPECT_EQ(first.imageList(), images({a, b, c}));
    EXPECT_EQ(second.imageList(), images({b, c}));

    const std::shared_ptr<LMImage> copyOfC = c->copyWithZone();
    EXPECT_FALSE(second.holdsImage(*copyOfC)) << "a copy is another object";
    EXPECT_TRUE(second.addImageOnce(copyOfC));

    // Emptied, a record lists nothing it listed before.
    second.emptyImageList();
    EXPECT_FALSE(second.holdsImage(*b));
    EXPECT_TRUE(second.addImageOnce(b));
    EXPECT_FALSE(second.holdsImage(*c));
    second.replaceImageList(images({c}));
    EXPECT_FALSE(second.holdsImage(*b));
    EXPECT_TRUE(second.holdsImage(*c));
    EXPECT_FALSE(second.addImageOnce(c));
    // Appending without the rule still counts for the rule afterwards.
    UndoRecord third;
    third.saveImage(a);
    third.saveImage(a);
    EXPECT_FALSE(third.addImageOnce(a));
    EXPECT_EQ(third.imageList(), images({a, a}));
}

// Copies joined whole (a conversion's replaced objects gathered side by side)
// leave the list addCopyOnce one after another leaves, and the once-rule then
// knows them, with a table kept before the join or made after it.
// An object whose area a step keeps twice (a tied note a chord takes in,
// then the chord the next tie forms) keeps the first area and is given it
// back at the times of both; each other object keeps its own entry, in the
// order kept.
TEST(UndoRecording, AnAreaKeptTwiceKeepsItsFirstBoundsAndBothTimes)
{
    struct Case {
        bool firstLate;
        bool secondLate;
        bool early;
        bool late;
    };
    for (const Case& c : {Case {false, false, true, false}, Case {false, true, true, true},
             Case {true, false, true, true}, Case {true, true, false, true}}) {
        SCOPED_TRACE(std::string(c.firstLate ? "late" : "early") + " then " + (c.secondLate ? "late" : "early"));
        auto note = LMNote::create(LMNote::quarterCode);
        auto other = LMNote::create(LMNote::quarterCode);
        UndoRecord record;
        record.keepArea({note, Rect {1, 2, 3, 4}, c.firstLate});
        record.keepArea({other, Rect {5, 6, 7, 8}, false});
        record.keepArea({note, Rect {9, 9, 9, 9}, c.secondLate});
        const auto& kept = record.keptAreas();
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[0].image, note);
        EXPECT_EQ(kept[0].bounds, (Rect {1, 2, 3, 4}));
        EXPECT_EQ(kept[0].early, c.early);
        EXPECT_EQ(kept[0].late, c.late);
        EXPECT_EQ(kept[1].image, other);
    }
}

TEST(UndoRecording, CopiesJoinedWholeCountForTheOnceRule)
{
    auto a = LMNote::create(LMNote::quarterCode);
    auto b = LMNote::create(LMNote::quarterCode);
    auto c = LMNote::create(LMNote::quarterCode);
    for (const bool tableKept : {false, true}) {
        SCOPED_TRACE(tableKept ? "table kept" : "no table");
        UndoRecord record;
        if (tableKept)
            record.reserveCopySet(4);
        ImageList joined = images({a, b});
        record.appendCopiesListedOnce(joined);
        EXPECT_TRUE(joined.empty());
        EXPECT_EQ(record.copyList(), images({a, b}));
        EXPECT_FALSE(record.addCopyOnce(b));
        EXPECT_FALSE(record.addCopyOnce(a));
        EXPECT_TRUE(record.addCopyOnce(c));
        EXPECT_FALSE(record.addCopyOnce(c));
        EXPECT_EQ(record.copyList(), images({a, b, c}));
    }
}

// A redraw walks a record beside its command's list only when the record
// holds each object once; appending without the rule or installing a list
// says it may not, until the list is emptied.
TEST(UndoRecording, ARecordSaysWhenItsListMayHoldAnObjectTwice)
{
    auto a = LMNote::create(LMNote::quarterCode);
    auto b = LMNote::create(LMNote::quarterCode);
    struct Row {
        const char* name;
        std::function<void(UndoRecord&)> fill;
        bool mayRepeat;
    };
    const Row rows[] = {
        {"nothing listed", [](UndoRecord&) {}, false},
        {"each once",
            [&](UndoRecord& r) {
                r.addImageOnce(a);
                r.addImageOnce(b);
                r.addImageOnce(a);
            },
            false},
        {"appended without the rule",
            [&](UndoRecord& r) {
                r.addImageOnce(a);
                r.saveImage(b);
            },
            true},
        {"a list installed", [&](UndoRecord& r) { r.replaceImageList(images({a, a})); }, true},
        {"emptied after appending",
            [&](UndoRecord& r) {
                r.saveImage(a);
                r.emptyImageList();
                r.addImageOnce(a);
            },
            false},
    };
    for (const Row& row : rows) {
        UndoRecord record;
        row.fill(record);
        EXPECT_EQ(record.mayRepeatImages(), row.mayRepeat) << row.name;
    }
}

TEST(UndoRecording, AMoveOfOneBeamedNoteRecordsItsWholeGroupOnce)
{
    UndoSampleScore s;
    s.undoer().setUndoType(UndoKind::imageMoved);
    // Three notes of the beam and an unbeamed rest: the group once, in beam order.
    s.undoer().copyEditList(images({s.run[2], s.run[0], s.run[3], s.rest}));
    const UndoRecord& record = *s.undoer().undoObject();
    EXPECT_EQ(record.imageList(), images({s.run[0], s.run[1], s.run[2], s.run[3], s.rest}));
    ASSERT_EQ(record.copyList().size(), record.imageList().size());
    for (std::size_t i = 0; i < record.imageList().size(); ++i)
        EXPECT_EQ(record.copyList()[i]->imageID(), record.imageList()[i]->imageID()) << i;
}

TEST(UndoRecording, UndoingTheMoveOfOneBeamedNoteRestoresItsWholeBeam)
{
    UndoSampleScore s;
    std::vector<float> stemEnds;
    for (const auto& note : s.run)
        stemEnds.push_back(note->y2());
    s.undoer().setUndoType(UndoKind::imageMoved);
    s.undoer().copyImage(s.run[1]);
    s.run[1]->setSteps(-2);
    s.run[1]->setY1FromSteps(-2);
    // The beam follows the moved head: every stem of the group ends elsewhere.
    for (const auto& note : s.run)
        note->LMImage::sety2(note->y2() - 9.0f);
    s.undoer().undoLast();
    EXPECT_EQ(s.undoer().undoDisplayText(), "Image Moved Back");
    for (std::size_t i = 0; i < s.run.size(); ++i)
        EXPECT_FLOAT_EQ(s.run[i]->y2(), stemEnds[i]) << i;
    EXPECT_EQ(s.run[1]->steps(), 3);
}

// A press of the drag tool records the note, then keeps in it the place the
// drag starts from. Undo gives back the place it held before, which the score's
// file holds; redo the drag's.
TEST(UndoRecording, UndoingADragGivesTheNoteBackThePlaceItsDragStartedFrom)
{
    UndoSampleScore s;
    const std::shared_ptr<LMNote>& note = s.run[3];
    note->setPasteOffset(0.0f);
    const std::vector<uint8_t> before = s.archive();
    s.undoer().setUndoType(UndoKind::imageMoved);
    s.undoer().copyImage(note);
    note->saveXPos();
    ASSERT_NE(note->pasteOffset(), 0.0f);
    const float started = note->pasteOffset();

    s.undoer().undoLast();
    s.settle();
    EXPECT_FLOAT_EQ(note->pasteOffset(), 0.0f);
    EXPECT_TRUE(test::sameBytes(s.archive(), before));
    s.undoer().redoLast();
    EXPECT_FLOAT_EQ(note->pasteOffset(), started);
}

TEST(UndoRecording, ABeamedChordIsRecordedByItsNotes)
{
    UndoSampleScore s;
    auto other = s.place(s.note(LMNote::quarterCode, 1, 0, 2.0f, 3));
    auto group = s.makeBeam({s.chord, other});
    s.undoer().setUndoType(UndoKind::imageMoved);
    s.undoer().copyImage(other);
    const ImageList expected =
        images({s.chord->noteList()[0], s.chord->noteList()[1], s.chord->noteList()[2], other});
    EXPECT_EQ(s.undoer().undoObject()->imageList(), expected);
    group->tearDown();
}

TEST(UndoRecording, SingleSaversAndTheirConditions)
{
    UndoSampleScore s;
    // A lyric's font travels in a copy of the lyric; other objects are ignored.
    s.undoer().setUndoType(60);
    s.undoer().saveFont(s.dynamic);
    EXPECT_TRUE(s.undoer().undoObject()->imageList().empty());
    auto lyric = std::make_shared<LMLyric>();
    lyric->setRoutineCode(RoutineCode::Lyric);
    s.undoer().saveFont(lyric);
    EXPECT_EQ(s.undoer().undoObject()->imageList(), images({lyric}));
    EXPECT_EQ(s.undoer().undoObject()->copyList().size(), 1u);

    // A replaced object is its own saved state.
    s.undoer().setUndoType(100);
    auto replacement = s.note(LMNote::quarterCode, 3, 0, 0.0f, 2);
    s.undoer().saveImageAndPrevious(replacement, s.run[3]);
    EXPECT_EQ(s.undoer().undoObject()->imageList(), images({replacement}));
    EXPECT_EQ(s.undoer().undoObject()->copyList(), images({s.run[3]}));

    s.undoer().setUndoType(75);
    s.undoer().addNextImage(s.rest);
    s.undoer().saveChord(s.chord);
    EXPECT_EQ(s.undoer().undoObject()->imageList(), images({s.chord}));

    // With every record undone there is no current record to add to.
    while (s.undoer().canUndo())
        s.undoer().undoLast();
    s.undoer().addNextImage(s.rest);
    s.undoer().addRemovedImage(s.rest);
    for (int32_t i = 0; i < s.undoer().recordCount(); ++i)
        EXPECT_TRUE(s.undoer().recordAt(i).removedList().empty());
}

TEST(UndoRecording, CursorAndButtonPositionsGoIntoTheRecord)
{
    UndoSampleScore s;
    s.cursor.at = {3, 1, 1, 4, 1.5f};
    s.undoer().setUndoType(UndoKind::imageAdded);
    s.undoer().saveScorePositions();
    const UndoRecord& record = *s.undoer().undoObject();
    EXPECT_EQ(record.measureNum(), 3);
    EXPECT_EQ(record.pageNum(), 1);
    EXPECT_EQ(record.staffNum(), 1);
    EXPECT_EQ(record.gStaffNum(), 4);
    EXPECT_FLOAT_EQ(record.beatPos(), 1.5f);

    s.undoer().setUndoType(128);
    s.undoer().moveStaffButton(7, 2, 310.5f);
    EXPECT_EQ(s.undoer().undoObject()->measureNum(), 7);
    EXPECT_EQ(s.undoer().undoObject()->staffButtonNum(), 2);
    EXPECT_FLOAT_EQ(s.undoer().undoObject()->buttonLocation(), 310.5f);
    s.undoer().setUndoType(131);
    s.undoer().movePageTButton(2, 40.0f);
    EXPECT_EQ(s.undoer().undoObject()->pageNum(), 2);
    EXPECT_EQ(s.undoer().undoObject()->measureNum(), 0);
}

TEST(UndoRestoring, RebuildingPutsEachChordOnceInPlaceOfItsNotes)
{
    UndoSampleScore s;
    const ImageList taken = images({s.chordNotes[0], s.rest, s.chordNotes[2]});
    s.undoer().recordRemovedImages(UndoKind::deleteImages, taken);
    ImageTransfer::extractImages(s.score, taken);
    EXPECT_EQ(s.chord->noteList().size(), 1u);
    EXPECT_EQ(s.undoer().rebuildChordsAndBeams(), images({s.chord, s.rest}));
    EXPECT_EQ(s.chord->noteList().size(), 3u);
    EXPECT_EQ(s.undoer().undoObject()->imageList(), taken) << "redo takes out the notes again";
}

TEST(UndoRestoring, UndoingTheDeletionOfAChordNoteReturnsItIntoTheChordSorted)
{
    UndoSampleScore s;
    const auto members = s.chord->noteList();
    const ImageList taken = images({s.chordNotes[1]});
    s.undoer().recordRemovedImages(UndoKind::deleteImages, taken);
    ImageTransfer::extractImages(s.score, taken);
    ASSERT_EQ(s.chord->noteList().size(), 2u);
    s.undoer().undoLast();
    EXPECT_EQ(s.chord->noteList(), members);
    EXPECT_EQ(s.chordNotes[1]->chord(), s.chord.get());
    EXPECT_TRUE(s.measure(1, 0).holds(*s.chord));
    s.undoer().redoLast();
    EXPECT_EQ(s.chord->noteList().size(), 2u);
}

// A tie comes back with a note only when its partner is in the score: a
// partner taken out earlier keeps its links for its own way back, and tying
// to it would leave a tie to a note the score does not hold.
TEST(UndoRestoring, ANoteComesBackTiedOnlyToAPartnerInTheScore)
{
    UndoSampleScore s;
    auto first = s.run[0];
    auto second = s.run[1];
    test::tieNotes(first, second);
    ImageTransfer::extractImages(s.score, images({second}));
    ImageTransfer::extractImages(s.score, images({first}));
    ImageTransfer::reinstateImages(s.score, images({first}));
    EXPECT_FALSE(first->startsTie()) << "its partner is still out";
    EXPECT_FALSE(second->endsTie());

    ImageTransfer::reinstateImages(s.score, images({second}));
    EXPECT_TRUE(first->startsTie()) << "both in again: the tie is back";
    EXPECT_TRUE(second->endsTie());

    // Taken out and put back together, in either order, the tie returns.
    for (const bool secondFirst : {false, true}) {
        ImageTransfer::extractImages(s.score, images({first, second}));
        ImageTransfer::reinstateImages(s.score, secondFirst ? images({second, first}) : images({first, second}));
        EXPECT_TRUE(first->startsTie());
        EXPECT_TRUE(second->endsTie());
    }
}

// A note moved to another measure and voice goes back into its old measure and
// voice with its old beat, steps and accidental, and forward again on redo.
TEST(UndoRestoring, AMoveAcrossMeasureAndVoiceIsUndoneAndRedone)
{
    UndoSampleScore s;
    auto note = s.measure(0, 0).noteList().back();
    auto* asNote = dynamic_cast<LMNote*>(note.get());
    ASSERT_NE(asNote, nullptr);
    asNote->setAccidental(1);
    asNote->setAccOn(true);
    s.undoer().setUndoType(UndoKind::imageMoved);
    s.undoer().copyEditList(images({note}));
    ImageTransfer::shiftImageToDifferentVoice(s.score, note, 0, 0, 1, 2);
    note->setMeasureNum(2);
    note->setVoiceNum(1);
    note->setBeatPos(1.0f);
    note->setSteps(6);
    asNote->setAccidental(0);
    asNote->setAccOn(false);

    s.undoer().undoLast();
    EXPECT_TRUE(s.measure(0, 0).holds(*note));
    EXPECT_FALSE(s.measure(2, 1).holds(*note));
    EXPECT_EQ(note->measureNum(), 0);
    EXPECT_EQ(note->voiceNum(), 0);
    EXPECT_FLOAT_EQ(note->beatPos(), 3.0f);
    EXPECT_EQ(note->steps(), 1);
    EXPECT_EQ(asNote->accidental(), 1);
    EXPECT_TRUE(asNote->accOn());

    s.undoer().redoLast();
    EXPECT_TRUE(s.measure(2, 1).holds(*note));
    EXPECT_FALSE(s.measure(0, 0).holds(*note));
    EXPECT_EQ(note->steps(), 6);
    EXPECT_EQ(asNote->accidental(), 0);
}

// A chord note moved and put back leaves its chord sorted again, with the
// main note recomputed.
TEST(UndoRestoring, UndoingTheMoveOfAChordNoteResetsTheChord)
{
    UndoSampleScore s;
    const auto sorted = s.chord->noteList();
    auto moved = s.chordNotes[0];
    s.undoer().setUndoType(UndoKind::imageMoved);
    s.undoer().copyImage(moved);
    moved->setSteps(8);
    moved->setY1FromSteps(8);
    s.chord->sortNotes();
    ASSERT_NE(s.chord->noteList(), sorted);
    s.undoer().undoLast();
    EXPECT_EQ(moved->steps(), 0);
    EXPECT_EQ(s.chord->noteList(), sorted);
}

TEST(UndoRestoring, ExchangesOfTiesAndBeamsSwapBothSides)
{
    UndoSampleScore s;
    auto live = s.run[0];
    auto target = s.run[1];
    auto copy = std::static_pointer_cast<LMNote>(live->copyWithZone());
    test::tieNotes(live, target);
    copy->setTiedTo(nullptr);
    copy->setStartsTie(false);
    s.undoer().replaceTieInWith(*live, *copy);
    EXPECT_FALSE(live->startsTie());
    EXPECT_EQ(live->tiedTo(), nullptr);
    EXPECT_TRUE(copy->startsTie());
    EXPECT_EQ(copy->tiedTo(), target);

    auto unbeamed = std::static_pointer_cast<LMNote>(live->copyWithZone());
    unbeamed->setBeam(nullptr);
    unbeamed->setIsBeamed(false);
    unbeamed->setIsFirstNote(false);
    s.undoer().replaceBeamInWith(*live, *unbeamed);
    EXPECT_FALSE(live->isBeamed());
    EXPECT_EQ(live->beam(), nullptr);
    EXPECT_EQ(unbeamed->beam(), s.beam);
    EXPECT_TRUE(unbeamed->isFirstNote());
    s.undoer().replaceBeamInWith(*live, *unbeamed);
    EXPECT_EQ(live->beam(), s.beam);
    EXPECT_TRUE(live->isFirstNote());
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

// The once-rule's set across many growths: every address once, none lost.
TEST(IdentitySet, KeepsEveryAddressOnceAcrossGrowth)
{
    std::vector<int> objects(5000);
    IdentitySet set;
    for (const int& object : objects)
        EXPECT_TRUE(set.insert(&object));
    for (const int& object : objects) {
        EXPECT_FALSE(set.insert(&object));
        EXPECT_TRUE(set.contains(&object));
    }
    EXPECT_EQ(set.size(), objects.size());
    EXPECT_FALSE(set.insert(nullptr));
    EXPECT_FALSE(set.contains(nullptr));
    const int outside = 0;
    EXPECT_FALSE(set.contains(&outside));
    set.clear();
    EXPECT_FALSE(set.contains(objects.data()));
    EXPECT_TRUE(set.insert(objects.data()));
}

}  // namespace
}  // namespace tessarel
