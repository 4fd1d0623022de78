// What the meter and key previews draw, the custom key-signature file's bytes
// as written by hand, the files the editors refuse, and installing a custom
// key or staff in a score: one undo step that redraws the systems using it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "editing/undo/Undoer.h"
#include "interaction/panels/CustomKeySigEditor.h"
#include "interaction/panels/CustomStaffEditor.h"
#include "interaction/panels/TimeSigChoices.h"
#include "model/measures/CustomKeySig.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureInfo.h"
#include "model/staves/CustomStaff.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace custom_signature_files_test {

using Bytes = std::vector<uint8_t>;

// The drawer is constructed from fonts and preferences, so both must stay declared before it.
// Tests make a new Drawing for each picture, because the canvas records what is drawn and glyphs
// from an earlier call would be counted again.
struct Drawing {
    test::TestFontFinder fonts;
    DrawingPreferences preferences;
    Drawer drawer {fonts, preferences};
    RecordingCanvas canvas;
};

// The start of each file that keySigFileBytes builds. The tag test further down adds to this size
// to find the tag, so it keeps working if the header changes length.
const Bytes streamHeader = {0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm', 't', 'y', 'p', 'e', 'd', 0x81, 0xe8, 0x03};

// The tag as the first "i" (a new type string, then the four-byte form),
// then each entry's pitch and type as further "i" values (the shared type
// string by reference).
Bytes keySigFileBytes(const std::vector<std::pair<int8_t, Bytes>>& entries)
{
    Bytes bytes = streamHeader;
    bytes.insert(bytes.end(), {0x84, 0x01, 'i', 0x82, 0x31, 0x56, 0x53, 0x4b});
    for (const auto& [pitch, type] : entries) {
        // The pitch is written as one byte, so the -1 of an empty entry becomes 0xff. The type
        // comes ready encoded because its length varies: one byte for small values, three for the
        // empty type.
        bytes.insert(bytes.end(), {0x92, static_cast<uint8_t>(pitch), 0x92});
        bytes.insert(bytes.end(), type.begin(), type.end());
    }
    return bytes;
}

// The two bytes after 0x81 hold the value low byte first: 0xfc18 is 64536, which as a signed
// 16-bit number is 64536 - 65536 = -1000.
const Bytes emptyType = {0x81, 0x18, 0xfc};  // -1000

std::filesystem::path writeFile(const std::string& name, const Bytes& bytes)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "custom-signature-files";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    // Binary mode keeps line-end bytes from being translated on Windows. Opening for writing also
    // cuts an existing file to nothing, so a name used again, as for the refused files, keeps no
    // bytes of the one before.
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    // An ASSERT returns without a value and cannot be used in a function that returns a path. The
    // failure is therefore only noted, and the check for null below guards the writing.
    EXPECT_NE(out, nullptr);
    if (out != nullptr) {
        // An empty vector may give a null data pointer, so nothing is written for it. Opening and
        // closing alone already leave the empty file that the test wants.
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    return path;
}

TEST(MeterPreviews, TheSignsAreSymbolsToTheOrdinaryViewAndFiguresToTheIrrationalOne)
{
    const Rect bounds {0.0, 0.0, 96.0, 72.0};
    struct Row {
        const char* name;
        bool irrational;
        TimeSigChoices::Meter meter;
        std::size_t glyphs;
    };
    // The glyph count tells a sign from figures: 34 over 4 is a single sign in the ordinary view,
    // while 34 over 6 in the irrational view takes two digits above and one below, three in all.
    for (const Row& row : {Row {"common", false, {34, 4}, 1u}, Row {"cut", false, {33, 2}, 1u},
             Row {"three eighths", false, {3, 8}, 2u}, Row {"34 irrational", true, {34, 6}, 3u}}) {
        SCOPED_TRACE(row.name);
        Drawing d;
        if (row.irrational)
            TimeSigChoices::drawIrrational(d.drawer, d.canvas, bounds, row.meter);
        else
            TimeSigChoices::drawOrdinary(d.drawer, d.canvas, bounds, row.meter);
        EXPECT_EQ(test::drawnGlyphs(d.canvas).size(), row.glyphs);
    }
    // The sign stands 4 points left of the middle.
    Drawing common;
    TimeSigChoices::drawOrdinary(common.drawer, common.canvas, bounds, {34, 4});
    Drawing cut;
    TimeSigChoices::drawOrdinary(cut.drawer, cut.canvas, bounds, {33, 2});
    // Both signs are one glyph, so the counts above cannot tell them apart. Comparing the glyph
    // ids shows that two different signs are drawn.
    EXPECT_NE(test::glyphIds(common.canvas), test::glyphIds(cut.canvas));
}

TEST(MeterPreviews, DenominatorExponentsAreHeldToSixtyFourths)
{
    // Within range the result is a power of two: 3 gives 8 and 6 gives 64. Anything below 0 gives
    // 1 and anything above 6 stays at 64. The 31 and 1000 matter because shifting an int by its
    // width or more is undefined, so the exponent has to be limited before it is used.
    for (const auto& [exponent, denominator] :
        std::vector<std::pair<int, int>> {{-4, 1}, {0, 1}, {3, 8}, {6, 64}, {7, 64}, {31, 64}, {1000, 64}})
        EXPECT_EQ(TimeSigChoices::denominatorOfExponent(exponent), denominator) << exponent;
}

TEST(KeyPreviews, TheKeyViewShowsStandardKeysAndTheScoresCustomOnes)
{
    test::DocumentScore document;
    ScoreView& score = document.score;
    auto first = std::make_shared<CustomKeySig>();
    first->setAccArrayAt(0, 3, 8);
    first->setAccArrayAt(1, 3, 5);
    auto second = std::make_shared<CustomKeySig>();
    // Four entries here against two in the first key, so the number of glyphs shows which of the
    // two custom keys was drawn.
    for (int32_t entry = 0; entry < 4; ++entry)
        second->setAccArrayAt(entry, 1, 4 + entry);
    score.setCustomKeySig(1, first);
    score.setCustomKeySig(2, second);
    const Rect bounds {0.0, 0.0, 144.0, 72.0};
    struct Row {
        int32_t key;
        bool withScore;
        std::size_t glyphs;  // the clef and the accidentals
    };
    // Each count is the clef plus the accidentals: -3 gives 1 + 3 = 4 and 7 gives 1 + 7 = 8. Key 8
    // is the score's first custom key, 1 + 2 = 3, and key 9 the second, 1 + 4 = 5. Without a score
    // the custom keys have nowhere to come from and only the clef is left.
    for (const Row& row : {Row {0, true, 1u}, Row {-3, true, 4u}, Row {7, true, 8u}, Row {8, true, 3u},
             Row {9, true, 5u}, Row {10, true, 5u}, Row {8, false, 1u}, Row {9, false, 1u}}) {
        SCOPED_TRACE(testing::Message() << "key " << row.key << (row.withScore ? "" : " without a score"));
        Drawing d;
        CustomKeySigEditor::drawKeySigView(d.drawer, d.canvas, bounds, row.key, row.withScore ? &score : nullptr);
        EXPECT_EQ(test::drawnGlyphs(d.canvas).size(), row.glyphs);
    }
}

TEST(CustomKeySigFile, TheBytesAreTheTagAndSevenPitchTypePairs)
{
    // A cleared signature: seven (-1, -1000).
    std::vector<std::pair<int8_t, Bytes>> empty(7, {-1, emptyType});
    CustomKeySigEditor editor;
    EXPECT_EQ(editor.encode(), keySigFileBytes(empty));
    CustomKeySig::AccArray read {};
    // Filled beforehand, so that the comparison with an empty array shows the decoder overwriting
    // old entries and not just leaving the unused ones alone.
    read[0] = {3, 8};
    std::string error;
    ASSERT_TRUE(CustomKeySigEditor::decode(keySigFileBytes(empty), read, &error)) << error;
    EXPECT_EQ(read, CustomKeySig::AccArray {});

    // A sharp on step 8 and a flat on step 2.
    std::vector<std::pair<int8_t, Bytes>> two = empty;
    // The file puts the pitch before the type, while CustomKeySig::Entry puts the type first: {8,
    // {3}} here is read back as Entry {3, 8}.
    two[0] = {8, {3}};
    two[1] = {2, {1}};
    editor.selectEntry(0);
    editor.selectType(3);
    editor.movePitch(8);
    // The entry, type and pitch are chosen first and setThisKeySig then puts them into the
    // signature, so it has to be called once for each entry before the next is selected.
    editor.setThisKeySig();
    editor.selectEntry(1);
    editor.selectType(1);
    editor.movePitch(2);
    editor.setThisKeySig();
    EXPECT_EQ(editor.encode(), keySigFileBytes(two));
    ASSERT_TRUE(CustomKeySigEditor::decode(keySigFileBytes(two), read, &error)) << error;
    EXPECT_EQ(read[0], (CustomKeySig::Entry {3, 8}));
    EXPECT_EQ(read[1], (CustomKeySig::Entry {1, 2}));
    // The empty pair (-1, -1000) decodes to a default Entry, so entries the user never filled
    // survive a save and a read.
    EXPECT_EQ(read[2], CustomKeySig::Entry {});
}

TEST(CustomKeySigFile, AFileRefusedChangesNothing)
{
    CustomKeySigEditor editor;
    editor.selectEntry(0);
    editor.selectType(4);
    editor.movePitch(6);
    editor.setThisKeySig();
    // The signature now has an entry and the selection is no longer on the one just edited. A
    // refused read that cleared either of them would show in the checks below.
    editor.selectEntry(3);
    const CustomKeySig::AccArray kept = editor.customKeySig().getAccArray();

    std::vector<std::pair<int8_t, Bytes>> entries(7, {-1, emptyType});
    struct Row {
        const char* name;
        Bytes bytes;
    };
    auto typeOutside = entries;
    // One past the highest type that is read, 11. The pitch of 5 is valid, so only the type can
    // cause the refusal.
    typeOutside[2] = {5, {12}};
    auto pitchOutside = entries;
    // One past the highest step that is read, 12, with a valid type.
    pitchOutside[0] = {13, {3}};
    auto negativePitch = entries;
    negativePitch[0] = {-1, {3}};
    auto halfEmpty = entries;
    // The reverse of the case before: -1 and -1000 are valid only together, so an empty type on a
    // real step is refused as well.
    halfEmpty[1] = {4, emptyType};
    Bytes otherTag = keySigFileBytes(entries);
    // Four bytes stand between the header and the tag, so this is the tag's first byte, changed
    // from 0x31 to 0x32. All the rest of the file stays valid.
    otherTag[streamHeader.size() + 4] = 0x32;
    Bytes cut = keySigFileBytes(entries);
    // The last entry ends in the type string reference and a three-byte type. Dropping four bytes
    // removes exactly those and leaves a pitch without its type.
    cut.resize(cut.size() - 4);
    for (const Row& row : {Row {"a type outside the table", keySigFileBytes(typeOutside)},
             Row {"a step outside the table", keySigFileBytes(pitchOutside)},
             Row {"a filled entry without a step", keySigFileBytes(negativePitch)},
             Row {"an empty type on a step", keySigFileBytes(halfEmpty)}, Row {"another tag", otherTag},
             Row {"cut short", cut}, Row {"empty", {}}}) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_FALSE(editor.readKeySig(writeFile("refused.qks", row.bytes), &error));
        // The message is the same for every row, whatever made the file unreadable.
        EXPECT_EQ(error, CustomKeySigEditor::couldNotOpen);
        EXPECT_EQ(editor.customKeySig().getAccArray(), kept);
        EXPECT_EQ(editor.selectedEntry(), 3);
    }
    // The highest type and step the tables hold are read.
    auto edges = entries;
    // The limits themselves, type 11 on step 12, and below them type 0 on step 0. With the refused
    // 12 and 13 above, this fixes both ends of what a filled entry may hold.
    edges[0] = {12, {11}};
    edges[1] = {0, {0}};
    std::string error;
    ASSERT_TRUE(editor.readKeySig(writeFile("edges.qks", keySigFileBytes(edges)), &error)) << error;
    EXPECT_EQ(editor.customKeySig().getAccArray()[0], (CustomKeySig::Entry {11, 12}));
    EXPECT_EQ(editor.message(), "clearing Custom Key Signature");
}

TEST(CustomSideFiles, WritingThatFailsIsReported)
{
    // Nothing here creates these folders, so the files cannot be opened for writing.
    const std::filesystem::path nowhere =
        std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "no-such-folder" / "deeper" / "file";
    std::string error;
    CustomKeySigEditor key;
    EXPECT_FALSE(key.saveKeySig(nowhere.string() + ".qks", &error));
    EXPECT_FALSE(error.empty());
    // Without this, the second check could pass on the message that the key editor left behind.
    error.clear();
    CustomStaffEditor staff;
    EXPECT_FALSE(staff.saveCustomStaff(nowhere.string() + ".qst", &error));
    EXPECT_FALSE(error.empty());
}

TEST(CustomShapesInScore, InstallingAKeyIsOneUndoStepRedrawingTheSystemsInThatKey)
{
    test::DocumentScore document;
    ScoreView& score = document.score;
    // Holding the old signature lets the test check after the undo that the very same object is
    // back, not one that merely looks alike.
    const std::shared_ptr<CustomKeySig> before = score.customKeySig(2);
    // Measure 2 (the second system) stands in the second custom key.
    MeasureInfo* info = score.measureInfo(2);
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(info->keySigTypeList()->empty());
    // Key type 8 is the first custom key and 9 the second, so this puts the measure in the key
    // that is about to be replaced.
    info->keySigTypeList()->front()->setKeySigType(9);
    const System::SystemRect& second = document.systemOf(2).systemRect();

    CustomKeySigEditor editor;
    editor.selectEntry(0);
    editor.selectType(3);
    editor.movePitch(8);
    editor.setThisKeySig();
    (void)score.takePendingRedraw();
    // The tag counts from 0 and the score's custom keys from 1, so tag 1 replaces customKeySig(2).
    // The pending redraw was taken just before, so what is pending afterwards comes from this call
    // alone.
    editor.setInScore(&score, 1);
    EXPECT_EQ(score.customKeySig(2)->keySigWidth(), 1);
    Rect redrawn = score.takePendingRedraw();
    EXPECT_FALSE(redrawn.isEmpty());
    // Only the vertical extent is compared: the redraw must cover the second system's height and
    // not spread to the first.
    EXPECT_NEAR(redrawn.y, second.y, 1e-3);
    EXPECT_NEAR(redrawn.height, second.height, 1e-3);
    Undoer& undo = score.undoer();
    EXPECT_EQ(undo.recordCount(), 1);
    EXPECT_EQ(undo.undoDisplayText(), "Set Custom Key Signature");

    undo.undoLast();
    EXPECT_EQ(score.customKeySig(2), before);
    // Undoing changes the look of the same measures, so it has to ask for a redraw just as the
    // edit did.
    EXPECT_FALSE(score.takePendingRedraw().isEmpty());
    undo.redoLast();
    EXPECT_EQ(score.customKeySig(2)->keySigWidth(), 1);

    // The first key: no measure uses it, nothing to draw.
    (void)score.takePendingRedraw();
    editor.setInScore(&score, 0);
    // The signature is stored even though nothing is redrawn, so the empty redraw below is not the
    // result of a refused call.
    EXPECT_EQ(score.customKeySig(1)->keySigWidth(), 1);
    EXPECT_TRUE(score.takePendingRedraw().isEmpty());
}

TEST(CustomShapesInScore, InstallingAStaffIsOneUndoStepRedrawingTheSystemsShowingIt)
{
    test::DocumentScore document;
    ScoreView& score = document.score;
    // The first system's second staff shows custom staff 2.
    document.staffOf(0, 1).setRoutineCode(278);
    const System::SystemRect& first = document.systemOf(0).systemRect();
    const std::shared_ptr<CustomStaff> before = score.customStaff(2);

    CustomStaffEditor editor;
    (void)score.takePendingRedraw();
    // Tag 1 means custom staff 2, the one that the first system's second staff was set to show.
    editor.setInScore(&score, 1);
    ASSERT_NE(score.customStaff(2), nullptr);
    EXPECT_NE(score.customStaff(2), before);
    Rect redrawn = score.takePendingRedraw();
    EXPECT_FALSE(redrawn.isEmpty());
    EXPECT_NEAR(redrawn.y, first.y, 1e-3);
    EXPECT_EQ(score.undoer().undoDisplayText(), "Set Custom Staff");
    score.undoer().undoLast();
    // Compared by pointer, so undo has to put back exactly what the slot held before, even if that
    // was nothing.
    EXPECT_EQ(score.customStaff(2), before);
    score.undoer().redoLast();
    // The redone staff is compared with a newly made one by its lines, since makeStaff is called
    // again here and the two need not be the same object.
    EXPECT_EQ(score.customStaff(2)->getLineArray(), editor.makeStaff()->getLineArray());

    // Staff 3: no staff shows it.
    (void)score.takePendingRedraw();
    editor.setInScore(&score, 2);
    EXPECT_TRUE(score.takePendingRedraw().isEmpty());
    // Tags outside 0-3 change nothing and record nothing.
    const int32_t records = score.undoer().recordCount();
    // 4 is the first tag past the four custom staves. The message still names it as #5, the tag
    // plus one, although nothing was stored.
    editor.setInScore(&score, 4);
    EXPECT_EQ(score.undoer().recordCount(), records);
    EXPECT_EQ(editor.message(), "setting Custom Staff #5");
}

}  // namespace custom_signature_files_test
}  // namespace
}  // namespace tessarel
