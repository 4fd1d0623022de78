// Every kind of change whose procedure exists, done, undone and redone on the
// sample score: the archive of the score's measures is the oracle.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UndoTestScore.h"
#include "editing/ImageTransfer.h"
#include "editing/UndoKind.h"

namespace tessarel {
namespace {

using test::UndoSampleScore;

struct KindCase {
    const char* name;
    int32_t kind;
    // Opens the record, fills it and changes the score, as the command does.
    std::function<void(UndoSampleScore&)> edit;
};

void addNoteAtCursor(UndoSampleScore& s)
{
    auto made = s.note(LMNote::quarterCode, 2, 0, 2.0f, 5);
    const std::vector<std::shared_ptr<LMImage>> created {made};
    s.undoer().recordAddedImages(created);
    s.measure(2, 0).addImage(made);
}

void pasteTwoNotes(UndoSampleScore& s)
{
    auto first = s.note(LMNote::quarterCode, 3, 0, 0.0f, 2);
    auto second = s.note(LMNote::quarterCode, 3, 3, 1.0f, 6);
    s.undoer().setUndoType(UndoKind::paste);
    s.undoer().addNextImage(first);
    s.undoer().addNextImage(second);
    s.measure(3, 0).addImage(first);
    s.measure(3, 3).addImage(second);
}

std::vector<std::shared_ptr<LMImage>> quartersOfMeasure0(UndoSampleScore& s)
{
    std::vector<std::shared_ptr<LMImage>> quarters;
    for (const auto& image : s.measure(0, 0).noteList()) {
        if (image->routineCode() == LMNote::quarterCode)
            quarters.push_back(image);
    }
    return quarters;
}

void cutTwoQuarters(UndoSampleScore& s)
{
    const auto taken = quartersOfMeasure0(s);
    s.undoer().recordRemovedImages(UndoKind::cut, taken);
    ImageTransfer::extractImages(s.score, taken);
}

void deleteRestAndDynamic(UndoSampleScore& s)
{
    const std::vector<std::shared_ptr<LMImage>> taken {s.rest, s.dynamic};
    s.undoer().recordRemovedImages(UndoKind::deleteImages, taken);
    ImageTransfer::extractImages(s.score, taken);
}

void deleteChordNote(UndoSampleScore& s)
{
    const std::vector<std::shared_ptr<LMImage>> taken {s.chordNotes[1]};
    s.undoer().recordRemovedImages(UndoKind::deleteImages, taken);
    ImageTransfer::extractImages(s.score, taken);
}

void moveBeamedNote(UndoSampleScore& s)
{
    s.undoer().setUndoType(UndoKind::imageMoved);
    s.undoer().copyImage(s.run[1]);
    s.run[1]->setSteps(1);
    s.run[1]->setY1FromSteps(1);
    s.run[1]->calcKeyNote(0);
    s.beam->adjustAllStems();
}

void moveDynamicToNextMeasure(UndoSampleScore& s)
{
    s.undoer().setUndoType(UndoKind::imageMoved);
    const std::vector<std::shared_ptr<LMImage>> selection {s.dynamic};
    s.undoer().copyEditList(selection);
    ImageTransfer::shiftImageToDifferentVoice(s.score, s.dynamic, 0, 2, 0, 3);
    s.dynamic->setMeasureNum(3);
    s.dynamic->setBeatPos(1.0f);
    s.dynamic->adjustToSpine();
    s.dynamic->afterMove();
}

void shrinkNoteAndRest(UndoSampleScore& s)
{
    s.undoer().setUndoType(UndoKind::changeSizeOfImage);
    for (const auto& image : {std::static_pointer_cast<LMImage>(s.run[3]), s.rest}) {
        s.undoer().saveCopy(image);
        image->setPointSize(16.0f);
    }
}

void removeClefChange(UndoSampleScore& s)
{
    const std::vector<std::shared_ptr<LMImage>> clefs {s.clef};
    s.undoer().setUndoType(UndoKind::removeGraphicClefs);
    s.undoer().addNextImage(s.clef);
    ImageTransfer::extractImages(s.score, clefs);
}

class UndoKindTable : public testing::TestWithParam<KindCase> {};

TEST_P(UndoKindTable, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const KindCase& row = GetParam();
    UndoSampleScore s;
    const std::vector<uint8_t> before = s.archive();
    row.edit(s);
    s.settle();
    const std::vector<uint8_t> after = s.archive();
    ASSERT_NE(before, after) << "the edit changed nothing";
    ASSERT_EQ(s.undoer().recordAt(0).undoType(), row.kind);

    // Each step is followed by the drawing pass, which refreshes the cached
    // bounds the archive carries.
    s.undoer().undoLast();
    s.settle();
    EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo";
    EXPECT_EQ(s.undoer().undoDisplayText(), UndoKind::undoText(UndoKind::kindAfter(row.kind)));
    s.undoer().redoLast();
    s.settle();
    EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo";
    // Any number of times: the record is ready for the opposite step each time.
    s.undoer().undoLast();
    s.settle();
    EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "second undo";
    s.undoer().redoLast();
    s.settle();
    EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "second redo";
}

INSTANTIATE_TEST_SUITE_P(Kinds, UndoKindTable,
    testing::Values(KindCase {"ImageAdded", UndoKind::imageAdded, addNoteAtCursor},
        KindCase {"Paste", UndoKind::paste, pasteTwoNotes}, KindCase {"Cut", UndoKind::cut, cutTwoQuarters},
        KindCase {"Delete", UndoKind::deleteImages, deleteRestAndDynamic},
        KindCase {"DeleteChordNote", UndoKind::deleteImages, deleteChordNote},
        KindCase {"MoveBeamedNote", UndoKind::imageMoved, moveBeamedNote},
        KindCase {"MoveAcrossMeasures", UndoKind::imageMoved, moveDynamicToNextMeasure},
        KindCase {"ChangeSize", UndoKind::changeSizeOfImage, shrinkNoteAndRest},
        KindCase {"RemoveGraphicClefs", UndoKind::removeGraphicClefs, removeClefChange}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarel
