// The custom notehead panel's working copy: showing and storing slots, the
// offset buttons, applying a slot to the selected notes, the "qch" file and
// the preview's geometry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "interaction/panels/CustomNoteHeadEditor.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/TypedStreamWriter.h"
#include "document/files/DocumentClasses.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace custom_note_head_editor_test {

// The tag is the last byte of the representation, so two pictures made with different tags differ
// in their bytes, while the same tag gives equal bytes in separate objects. That lets the tests
// compare content with sameDataAs and identity by address.
PictureImage headPicture(std::uint8_t tag, Size size = {12, 8})
{
    PictureImage image;
    image.addRepresentation(PictureKind::Bitmap, {'B', 'M', 'P', '?', tag});
    image.setSize(size);
    return image;
}

// The picture is a local that ends with this call, so a returned head is usable only because
// setHeadImage does not leave it depending on that pointer. The down-stem offset and the up-stem
// ledger shift are not set here and stay as a new head has them.
CustomNoteHead headWith(std::uint8_t tag, float percentage, CustomNoteHead::StemOffset up, bool downShift)
{
    const PictureImage picture = headPicture(tag);
    CustomNoteHead head;
    head.setHeadImage(&picture);
    head.setPercentage(percentage);
    head.setUpStem(up);
    head.setDownLedgerShift(downShift);
    return head;
}

// The score is given the controller's address, so the controller has to stay declared first:
// members are built in this order and destroyed in reverse. The editor is not tied to the score,
// which is why the tests pass the score in with the calls that need it.
struct EditorScore {
    Controller controller;
    ScoreView score {&controller};
    CustomNoteHeadEditor editor;
};

TEST(CustomNoteHeadEditor, ShowingASlotTakesItsHeadOrEmptiesTheWellKeepingThePlacement)
{
    EditorScore s;
    const CustomNoteHead stored = headWith(7, 80, {3, -2}, true);
    s.score.setCustomNoteHead(&stored, 4);
    EXPECT_EQ(s.editor.percentage(), 50.0f) << "a new panel edits at half size";

    // loadData takes the slot counted from 0, while number() counts from 1, so slot 4 reads back
    // as number 5.
    s.editor.loadData(&s.score, 4);
    EXPECT_EQ(s.editor.number(), 5);
    ASSERT_NE(s.editor.image(), nullptr);
    EXPECT_TRUE(s.editor.image()->sameDataAs(headPicture(7)));
    EXPECT_EQ(s.editor.percentage(), 80.0f);
    EXPECT_EQ(s.editor.upStem(), (CustomNoteHead::StemOffset {3, -2}));
    EXPECT_TRUE(s.editor.centreDown());
    EXPECT_FALSE(s.editor.centreUp());

    // An empty slot: no picture, flags off, the last placement kept.
    s.editor.loadData(&s.score, 9);
    EXPECT_EQ(s.editor.number(), 10);
    EXPECT_EQ(s.editor.image(), nullptr);
    EXPECT_FALSE(s.editor.centreDown());
    // The 80 and the (3, -2) can only be left over from slot 4, since a new panel starts at 50. A
    // reset to the defaults would therefore show here.
    EXPECT_EQ(s.editor.percentage(), 80.0f);
    EXPECT_EQ(s.editor.upStem(), (CustomNoteHead::StemOffset {3, -2}));

    // Without a score only the number follows.
    s.editor.loadData(&s.score, 4);
    // Slot 4 was loaded again just before, so there is a picture that could be lost. Number 1
    // together with that picture shows that a null score changes the number without emptying the
    // well.
    s.editor.loadData(nullptr, 0);
    EXPECT_EQ(s.editor.number(), 1);
    EXPECT_NE(s.editor.image(), nullptr);

    // Unlike loadData, chooseInput and updateImageNumber take the number counted from 1: 5 stays 5
    // here, where loadData turned slot 4 into 5. saveWhich follows both calls.
    s.editor.chooseInput(&s.score, 5);
    EXPECT_EQ(s.editor.number(), 5);
    EXPECT_EQ(s.editor.saveWhich(), 5);
    s.editor.updateImageNumber(&s.score, 30);
    EXPECT_EQ(s.editor.saveWhich(), 30);
    EXPECT_EQ(s.editor.number(), 30);
}

TEST(CustomNoteHeadEditor, EachArrowMovesItsOffsetOneUnit)
{
    struct Case {
        int32_t tag;
        CustomNoteHead::StemOffset expected;
    };
    // Tags 0 and 2 move the first coordinate by -1 and +1, tags 1 and 3 the second by +1 and -1.
    // Tags 4 and -1 lie just outside that range on either side and must leave the offset at zero.
    for (const Case& c : {Case {0, {-1, 0}}, Case {1, {0, 1}}, Case {2, {1, 0}}, Case {3, {0, -1}}, Case {4, {0, 0}},
             Case {-1, {0, 0}}}) {
        SCOPED_TRACE(c.tag);
        // Each case gets a new editor, so both offsets start at zero and the result is that one
        // step alone.
        CustomNoteHeadEditor editor;
        editor.shiftUpStem(c.tag);
        EXPECT_EQ(editor.upStem(), c.expected);
        // Checked before the down stem's own shift, so an up-stem button that moved both offsets
        // would be caught here.
        EXPECT_EQ(editor.downStem(), (CustomNoteHead::StemOffset {0, 0}));
        editor.shiftDownStem(c.tag);
        EXPECT_EQ(editor.downStem(), c.expected);
    }
}

TEST(CustomNoteHeadEditor, SetStoresACopyInTheWrittenSlotAndItsCell)
{
    EditorScore s;
    const PictureImage picture = headPicture(3);
    // Number 12 is where setInScore will write, and it comes out as slot 11 in the score and cell
    // 11 in the panel.
    s.editor.updateImageNumber(&s.score, 12);
    s.editor.setImage(&picture);
    s.editor.changePercentage(120);
    s.editor.shiftDownStem(2);
    s.editor.setCentreUp(true);
    ASSERT_TRUE(s.editor.setInScore(&s.score));
    const auto stored = s.score.getNoteHeadAt(11);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(CustomNoteHeadEditor::slotAt(0, 11), 11) << "row 0, column 11";
    EXPECT_TRUE(stored->headImage()->sameDataAs(picture));
    // The data is equal but the addresses differ, so replacing the picture in the panel later
    // cannot pull it away from the stored head.
    EXPECT_NE(stored->headImage(), s.editor.image()) << "the score keeps its own copy";
    EXPECT_EQ(stored->percentage(), 120.0f);
    EXPECT_EQ(stored->downStem(), (CustomNoteHead::StemOffset {1, 0}));
    EXPECT_TRUE(stored->upLedgerShift());
    EXPECT_FALSE(stored->downLedgerShift());
    ASSERT_NE(s.editor.cell(11), nullptr);
    EXPECT_TRUE(s.editor.cell(11)->sameDataAs(picture));

    // Without a score the cell still shows the picture.
    CustomNoteHeadEditor alone;
    alone.setImage(&picture);
    // 240 is the highest number accepted and lands in cell 239.
    alone.updateImageNumber(nullptr, 240);
    EXPECT_TRUE(alone.setInScore(nullptr));
    EXPECT_NE(alone.cell(239), nullptr);
    // Slots outside 1-240 are refused.
    for (const int32_t number : {0, 241, -5}) {
        alone.updateImageNumber(nullptr, number);
        // A real score is passed here, unlike in the call above, so the refusal can only come from
        // the number.
        EXPECT_FALSE(alone.setInScore(&s.score)) << number;
    }
    // Slot 239 must still be empty for two reasons: number 240 was set without a score, and 241
    // must be refused rather than pulled back to 240, which would have filled this slot.
    EXPECT_EQ(s.score.getNoteHeadAt(239), nullptr);
}

TEST(CustomNoteHeadEditor, RefreshingShowsEverySlotAndTheShownOneAgain)
{
    EditorScore s;
    const CustomNoteHead first = headWith(1, 90, {0, 0}, false);
    CustomNoteHead bare;
    s.score.setCustomNoteHead(&first, 0);
    // The slot holds a head, but one without a picture. Its cell must look the same as that of
    // slot 2, which holds no head at all.
    s.score.setCustomNoteHead(&bare, 1);
    s.editor.updateFromScore(&s.score);
    EXPECT_NE(s.editor.cell(0), nullptr);
    EXPECT_EQ(s.editor.cell(1), nullptr) << "a notehead without picture shows nothing";
    EXPECT_EQ(s.editor.cell(2), nullptr);
    // A new panel has 50, so 90 shows that the refresh also loaded the shown slot's head and did
    // not stop at the cells.
    EXPECT_EQ(s.editor.percentage(), 90.0f) << "slot 1 shown again";
}

// ---- Applying a slot to the selected notes ----------------------------------------------------------

struct SelectedScore : test::UndoSampleScore {
    // changeCustomNoteHeadTo takes the editing commands as an argument of their own, beside the
    // score whose selected notes it changes.
    Editor editor;
};

TEST(CustomNoteHeadEditor, ASlotWithAPictureGivesTheSelectedNotesItsHeadType)
{
    SelectedScore s;
    // Clearing first leaves exactly run[0] and run[1] selected. run[2] stays outside the selection
    // and later shows that unselected notes keep their head type.
    s.score.clearEditListAndUpdate();
    s.score.appendToEditList(s.run[0]);
    s.score.appendToEditList(s.run[1]);
    CustomNoteHead bare;
    s.score.setCustomNoteHead(&bare, 3);
    // Counted before the two refused calls, so that the comparison below shows they left no undo
    // record behind.
    const int32_t records = s.undoer().recordCount();
    EXPECT_FALSE(CustomNoteHeadEditor::changeCustomNoteHeadTo(s.score, s.editor, 3)) << "no picture";
    EXPECT_FALSE(CustomNoteHeadEditor::changeCustomNoteHeadTo(s.score, s.editor, 4)) << "empty slot";
    EXPECT_EQ(s.run[0]->headType(), 0);
    EXPECT_EQ(s.undoer().recordCount(), records);

    const CustomNoteHead last = headWith(2, 100, {0, 0}, false);
    s.score.setCustomNoteHead(&last, 239);
    EXPECT_TRUE(CustomNoteHeadEditor::changeCustomNoteHeadTo(s.score, s.editor, 239));
    // The head type is the slot plus 16: 239 + 16 = 255. Testing the last slot also covers the
    // largest value that an unsigned byte can hold.
    EXPECT_EQ(s.run[0]->headType(), 255);
    EXPECT_EQ(s.run[1]->headType(), 255);
    EXPECT_EQ(s.run[2]->headType(), 0);
    // undoLast needs a record to work on, so the test stops here if the change recorded none.
    ASSERT_GT(s.undoer().recordCount(), records);
    s.undoer().undoLast();
    EXPECT_EQ(s.run[0]->headType(), 0);
}

// ---- The notehead file ------------------------------------------------------------------------------

std::filesystem::path noteheadFolder()
{
    const auto folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "custom-noteheads";
    // create_directories does not fail on a folder that already exists, so each test can ask for
    // the path without caring which one ran first.
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(CustomNoteHeadFile, ASavedSetFillsExactlyItsSlotsInAnotherScore)
{
    EditorScore from;
    const CustomNoteHead first = headWith(1, 90, {2, 1}, true);
    const CustomNoteHead last = headWith(9, 110, {-1, 0}, false);
    from.score.setCustomNoteHead(&first, 0);
    from.score.setCustomNoteHead(&last, 239);
    const auto path = noteheadFolder() / "two.qch";
    std::string error;
    ASSERT_TRUE(CustomNoteHeadEditor::saveCustomNoteheads(from.score, path, &error)) << error;

    EditorScore into;
    const CustomNoteHead older = headWith(5, 100, {0, 0}, false);
    // Slot 17 is empty in the saved set. Filling it beforehand tells a read that replaces the
    // whole set from one that merely adds the file's heads.
    into.score.setCustomNoteHead(&older, 17);
    ASSERT_TRUE(into.editor.readNoteheadFile(&into.score, path, &error)) << error;
    // Every slot is visited, so slot 17 must have been emptied and nothing may have shifted: only
    // 0 and 239 hold heads, as in the score that was saved.
    for (int32_t slot = 0; slot < CustomNoteHead::slotCount; ++slot)
        EXPECT_EQ(into.score.getNoteHeadAt(slot) != nullptr, slot == 0 || slot == 239) << slot;
    const auto read = into.score.getNoteHeadAt(0);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->headImage()->sameDataAs(headPicture(1)));
    EXPECT_EQ(read->percentage(), 90.0f);
    EXPECT_EQ(read->upStem(), (CustomNoteHead::StemOffset {2, 1}));
    EXPECT_TRUE(read->downLedgerShift());
    EXPECT_NE(into.editor.cell(239), nullptr) << "the cells follow the score";

    // The same file was read successfully just above, so the missing score is the only thing left
    // to refuse.
    EXPECT_FALSE(into.editor.readNoteheadFile(nullptr, path, &error));
    EXPECT_EQ(error, CustomNoteHeadEditor::noScoreToLoad);
}

TEST(CustomNoteHeadFile, FilesThatAreNoNoteheadSetsChangeNothing)
{
    // Wraps the entries in a properly written archive, so that a refusal is due to what the list
    // holds and not to broken framing.
    const auto listOf = [](std::vector<ArchivablePtr> entries) {
        return TypedStreamWriter::archivedDataWithRootObject(
            std::make_shared<ArchivedArray>(std::move(entries), "NSMutableArray"), documentRegistry());
    };
    // 241 is one more than the number of slots. All the entries share a single object, since
    // filling the vector copies the pointer.
    std::vector<ArchivablePtr> tooMany(241, std::make_shared<ArchivedString>(""));
    // The string entry in front is acceptable by itself, as the one-entry list at the end of this
    // test shows, so the array behind it has to cause the refusal. A decoder that stored entries
    // as it went would already have emptied slot 0 by then.
    std::vector<ArchivablePtr> foreign {std::make_shared<ArchivedString>(""), std::make_shared<ArchivedArray>()};
    EditorScore s;
    const std::vector<uint8_t> good = CustomNoteHeadEditor::encodeNoteheads(s.score);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"cut short", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}},
        {"more entries than slots", listOf(tooMany)},
        {"an entry of another class", listOf(foreign)},
        {"a string at the root", TypedStreamWriter::archivedDataWithRootObject(
                                     std::make_shared<ArchivedString>("qch"), documentRegistry())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 0 is filled again for each case, so every row starts with a head that a
        // half-finished decode could destroy.
        const CustomNoteHead kept = headWith(4, 100, {1, 1}, false);
        s.score.setCustomNoteHead(&kept, 0);
        std::string error;
        EXPECT_FALSE(CustomNoteHeadEditor::decodeNoteheads(s.score, c.bytes, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(s.score.getNoteHeadAt(0), nullptr);
    }
    // A shorter list fills only its own slots' entries.
    std::vector<ArchivablePtr> one {std::make_shared<ArchivedString>("")};
    std::string error;
    // Slot 0 still holds the head kept by the last refused case. A string entry stands for an
    // empty slot, so a successful decode has to remove that head.
    ASSERT_TRUE(CustomNoteHeadEditor::decodeNoteheads(s.score, listOf(one), &error)) << error;
    EXPECT_EQ(s.score.getNoteHeadAt(0), nullptr);
}

// ---- Preview ------------------------------------------------------------------------------------------

TEST(CustomNoteHeadEditor, ThePreviewIsTheScoresRuleAt96Points)
{
    CustomNoteHeadEditor editor;
    EXPECT_EQ(editor.preview().upperLedgerX, 136.0f);
    EXPECT_EQ(editor.preview().lowerLedgerX, 276.0f);
    editor.setCentreDown(true);
    editor.setCentreUp(true);
    // 0.15 × 96 toward the stem.
    EXPECT_FLOAT_EQ(editor.preview().upperLedgerX, 150.4f);
    // The shift is 0.15 × 96 = 14.4 and goes opposite ways for the two ledger lines: 136 + 14.4 =
    // 150.4 and 276 - 14.4 = 261.6. 0.15 has no exact binary form, hence the comparison with
    // tolerance.
    EXPECT_FLOAT_EQ(editor.preview().lowerLedgerX, 261.6f);

    const PictureImage picture = headPicture(1, {10, 6});
    editor.setImage(&picture);
    // Set explicitly although a new panel already has 50, so the sizes below do not hang on that
    // default: 10 × 0.5 × 4 = 20 wide and 6 × 0.5 × 4 = 12 high.
    editor.changePercentage(50);
    editor.shiftUpStem(2);
    // Tag 2 gives the up stem (1, 0) and tag 1 gives the down stem (0, 1). At two points a unit,
    // that is 2 points in x for the one and 2 points in y for the other.
    editor.shiftDownStem(1);
    // Half size at four times: 20 × 12; offsets two points a unit.
    const auto shown = editor.preview().pictures;
    EXPECT_EQ(shown[0], (Rect {92, 80, 20, 12}));
    EXPECT_EQ(shown[1], (Rect {152, 20, 20, 12}));
    EXPECT_EQ(shown[2], (Rect {230, 130, 20, 12}));
    EXPECT_EQ(shown[3], (Rect {290, 166, 20, 12}));
}

// Setting a slot and reading a file are edits of the score: each one undo
// step that puts every slot back, and the score is marked changed.
TEST(CustomNoteHeadEditor, SetAndReadAreEachOneUndoStep)
{
    const auto path = noteheadFolder() / "undo.qch";
    {
        EditorScore from;
        const CustomNoteHead head = headWith(7, 80, {1, 0}, false);
        // Slot 5 is the only one filled in the file. Reading it must therefore both fill slot 5
        // and empty slot 0, and one undo has to reverse the two together.
        from.score.setCustomNoteHead(&head, 5);
        std::string error;
        ASSERT_TRUE(CustomNoteHeadEditor::saveCustomNoteheads(from.score, path, &error)) << error;
    }
    struct Case {
        const char* what;
        int32_t undoKind;
    };
    for (const Case c : {Case {"set", UndoKind::customNoteHeadSet}, Case {"read", UndoKind::customNoteHeadsRead}}) {
        SCOPED_TRACE(c.what);
        EditorScore s;
        const CustomNoteHead before = headWith(2, 100, {0, 0}, false);
        s.score.setCustomNoteHead(&before, 0);
        // Preparing slot 0 may itself mark the score as changed, so the flag is cleared here and
        // the check below sees the tested edit alone.
        s.score.setDirty(false);
        const int32_t records = s.score.undoer().recordCount();
        std::string error;
        if (c.undoKind == UndoKind::customNoteHeadSet) {
            const PictureImage picture = headPicture(9);
            // Number 1 is slot 0, the slot that already holds the old head, so this case is a
            // replacement and undo must bring a head back rather than empty the slot.
            s.editor.updateImageNumber(&s.score, 1);
            s.editor.setImage(&picture);
            ASSERT_TRUE(s.editor.setInScore(&s.score, &error)) << error;
            EXPECT_TRUE(s.score.getNoteHeadAt(0)->headImage()->sameDataAs(picture));
        } else {
            ASSERT_TRUE(s.editor.readNoteheadFile(&s.score, path, &error)) << error;
            EXPECT_NE(s.score.getNoteHeadAt(5), nullptr);
            EXPECT_EQ(s.score.getNoteHeadAt(0), nullptr) << "the file's empty slot";
        }
        EXPECT_TRUE(s.score.dirty());
        // Exactly one record more: a read that recorded each slot separately would fail here and
        // would take many undos to reverse.
        ASSERT_EQ(s.score.undoer().recordCount(), records + 1);
        ASSERT_TRUE(s.score.undoer().chooseUndo());
        ASSERT_NE(s.score.getNoteHeadAt(0), nullptr);
        EXPECT_TRUE(s.score.getNoteHeadAt(0)->headImage()->sameDataAs(headPicture(2))) << "the old head is back";
        // This matters for the read case, where the file filled slot 5. In the set case slot 5 was
        // empty throughout.
        EXPECT_EQ(s.score.getNoteHeadAt(5), nullptr);
    }
}

TEST(CustomNoteHeadEditor, ASlotOutsideTheScoresIsRefusedWithAMessage)
{
    EditorScore s;
    const PictureImage picture = headPicture(3);
    // With a picture in the well, the number is the only reason left for setInScore to refuse.
    s.editor.setImage(&picture);
    const int32_t records = s.score.undoer().recordCount();
    for (const int32_t number : {0, 241}) {
        s.editor.updateImageNumber(&s.score, number);
        std::string error;
        EXPECT_FALSE(s.editor.setInScore(&s.score, &error));
        EXPECT_NE(error.find(std::to_string(number)), std::string::npos) << error;
        // The allowed range is matched as literal text, so rewording the message has to keep
        // "1-240".
        EXPECT_NE(error.find("1-240"), std::string::npos) << error;
    }
    EXPECT_EQ(s.score.undoer().recordCount(), records) << "nothing to undo";
}

}  // namespace custom_note_head_editor_test
}  // namespace
}  // namespace tessarel
