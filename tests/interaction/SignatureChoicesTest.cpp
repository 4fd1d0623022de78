// The time-signature views' values (denominator exponents, the additive
// packing and its part switches) and the custom key-signature editor: where
// its accidentals stand, what it stores, installs and keeps in its side file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "interaction/panels/BeatGrouping.h"
#include "interaction/panels/CustomKeySigEditor.h"
#include "interaction/panels/TimeSigChoices.h"

namespace tessarel {
namespace {
namespace signature_choices_test {

TEST(TimeSigChoices, DenominatorsAreChosenAsPowersOfTwo)
{
    EXPECT_EQ(TimeSigChoices::denominatorOfExponent(3), 8);
    EXPECT_EQ(TimeSigChoices::denominatorOfExponent(0), 1);
    EXPECT_EQ(TimeSigChoices::denominatorOfExponent(5), 32);
    for (const auto& [denominator, exponent] :
        std::vector<std::pair<int, int>> {{8, 3}, {12, 2}, {4, 2}, {1, 0}, {2, 1}, {16, 4}, {32, 5}})
        EXPECT_EQ(TimeSigChoices::exponentOf(denominator), exponent) << denominator;
}

TEST(TimeSigChoices, AnAdditiveMeterUnpacksAndPacksItsThreeParts)
{
    TimeSigChoices::Additive meter;
    meter.setInitialValues(3 + 40 * 2 + 1600 * 3, 8 + 40 * 8 + 1600 * 8);
    EXPECT_TRUE(meter.partOn(1));
    EXPECT_TRUE(meter.partOn(2));
    EXPECT_EQ(meter.part(0), (TimeSigChoices::Meter {3, 8}));
    EXPECT_EQ(meter.part(1), (TimeSigChoices::Meter {2, 8}));
    EXPECT_EQ(meter.part(2), (TimeSigChoices::Meter {3, 8}));
    EXPECT_EQ(meter.numerator(), 4883);
    EXPECT_EQ(meter.denominator(), 13128);

    // One part: switching the second on and off again answers the same codes.
    meter.setInitialValues(7, 8);
    EXPECT_FALSE(meter.partOn(1));
    EXPECT_FALSE(meter.partOn(2));
    meter.setCheck(1, true);
    EXPECT_EQ(meter.numerator(), 7 + 40 * 2);
    meter.setCheck(1, false);
    EXPECT_EQ(meter.numerator(), 7);
    EXPECT_EQ(meter.denominator(), 8);
    // A third part needs a second.
    meter.setCheck(2, true);
    EXPECT_FALSE(meter.partOn(2));
    meter.setCheck(1, true);
    meter.setCheck(2, true);
    EXPECT_TRUE(meter.partOn(2));
    // Switching the second off takes the third with it.
    meter.setCheck(1, false);
    EXPECT_FALSE(meter.partOn(2));
}

TEST(CustomKeySigEditor, AccidentalsStandInOrderAndThePendingOneFollowsThem)
{
    CustomKeySigEditor editor;
    // Sharp on pitch 8, sharp on pitch 5, then empty.
    editor.selectEntry(0);
    editor.selectType(3);
    editor.movePitch(8);
    editor.setThisKeySig();
    EXPECT_EQ(editor.message(), "setting accidental 1");
    editor.selectEntry(1);
    EXPECT_EQ(editor.message(), "editing accidental 2");
    editor.movePitch(5);
    editor.setThisKeySig();

    const float midX = 100.0f;
    const float midY = 50.0f;
    editor.selectEntry(-1);
    EXPECT_EQ(editor.message(), "");
    auto shown = editor.placements(midX, midY);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (CustomKeySigEditor::Placement {42, midX - 24.0f, midY + 9.0f, false}));
    EXPECT_FLOAT_EQ(shown[1].x, midX - 16.8f);
    EXPECT_FLOAT_EQ(shown[1].y, midY);
    // Entry 2 selected: the chosen accidental pending, in the third place.
    editor.selectEntry(2);
    editor.selectType(1);
    editor.movePitch(3);
    shown = editor.placements(midX, midY);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[2].pending);
    EXPECT_EQ(shown[2].symbol, 44);
    EXPECT_FLOAT_EQ(shown[2].x, midX - 24.0f + 14.4f);
    // Entry 0 selected: a filled entry shows only what it holds.
    editor.selectEntry(0);
    EXPECT_EQ(editor.placements(midX, midY).size(), 2u);
    // No entry selected stores nothing.
    editor.selectEntry(-1);
    editor.setThisKeySig();
    EXPECT_EQ(editor.customKeySig().keySigWidth(), 2);
}

TEST(CustomKeySigEditor, SevenEntriesDrawSevenAndKindsOutsideTheTableNothing)
{
    CustomKeySigEditor editor;
    for (int32_t entry = 0; entry < 7; ++entry) {
        editor.selectEntry(entry);
        editor.selectType(entry % CustomKeySigEditor::accidentalKinds);
        editor.setThisKeySig();
    }
    editor.selectEntry(7);
    EXPECT_EQ(editor.placements(0.0f, 0.0f).size(), 7u);
    EXPECT_EQ(CustomKeySigEditor::symbolOfType(9), -1);
    EXPECT_EQ(CustomKeySigEditor::symbolOfType(-1), -1);
    EXPECT_EQ(CustomKeySigEditor::symbolOfType(8), 90);
}

TEST(CustomKeySigEditor, ClearingEmptiesEveryEntryAndReturnsToTheMiddleLine)
{
    CustomKeySigEditor editor;
    editor.selectEntry(3);
    editor.selectType(4);
    editor.movePitch(9);
    editor.setThisKeySig();
    editor.clearKeySig();
    EXPECT_EQ(editor.customKeySig().keySigWidth(), 0);
    EXPECT_EQ(editor.pitch(), 5);
    EXPECT_EQ(editor.selectedEntry(), 0);
    EXPECT_EQ(editor.selectedType(), 1);
    EXPECT_EQ(editor.message(), "clearing Custom Key Signature");
}

TEST(CustomKeySigEditor, InstallingGivesTheScoreACopyAsItsFirstOrSecondSignature)
{
    Controller controller;
    ScoreView score(&controller);
    CustomKeySigEditor editor;
    editor.selectEntry(0);
    editor.selectType(1);
    editor.movePitch(4);
    editor.setThisKeySig();
    editor.setInScore(&score, 1);
    EXPECT_EQ(editor.message(), "setting Custom Key Signature #2");
    ASSERT_NE(score.customKeySig(2), nullptr);
    EXPECT_EQ(score.customKeySig(2)->getAccArray()[0].accType, 1);
    // A copy: editing on leaves the score's alone.
    editor.clearKeySig();
    EXPECT_EQ(score.customKeySig(2)->keySigWidth(), 1);
    editor.setInScore(nullptr, 0);
    EXPECT_EQ(editor.message(), "setting Custom Key Signature #1");
}

TEST(CustomKeySigEditor, TheSideFileKeepsTheSevenEntriesAndRefusesOtherFiles)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "custom-key";
    std::filesystem::create_directories(folder);
    CustomKeySigEditor editor;
    std::string error;
    // A cleared signature is the tag and seven empty pairs.
    ASSERT_TRUE(editor.saveKeySig(folder / "empty.qks", &error)) << error;
    CustomKeySigEditor reader;
    reader.selectEntry(0);
    reader.setThisKeySig();
    ASSERT_TRUE(reader.readKeySig(folder / "empty.qks", &error)) << error;
    EXPECT_EQ(reader.customKeySig().keySigWidth(), 0);
    EXPECT_EQ(reader.customKeySig().getAccArray()[6], (CustomKeySig::Entry {-1000, -1}));

    editor.selectEntry(0);
    editor.selectType(3);
    editor.movePitch(8);
    editor.setThisKeySig();
    editor.selectEntry(1);
    editor.selectType(0);
    editor.movePitch(2);
    editor.setThisKeySig();
    ASSERT_TRUE(editor.saveKeySig(folder / "two.qks", &error)) << error;
    ASSERT_TRUE(reader.readKeySig(folder / "two.qks", &error)) << error;
    EXPECT_EQ(reader.customKeySig().getAccArray(), editor.customKeySig().getAccArray());

    // Another tag: the alert, and the signature as it was.
    const std::filesystem::path other = folder / "other.qks";
    std::FILE* out = std::fopen(other.string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("this is not a key signature", out);
    std::fclose(out);
    error.clear();
    EXPECT_FALSE(reader.readKeySig(other, &error));
    EXPECT_EQ(error, CustomKeySigEditor::couldNotOpen);
    EXPECT_EQ(reader.customKeySig().getAccArray(), editor.customKeySig().getAccArray());
    // Missing and empty files too.
    EXPECT_FALSE(reader.readKeySig(folder / "missing.qks", &error));
    std::fclose(std::fopen((folder / "empty-file.qks").string().c_str(), "wb"));
    EXPECT_FALSE(reader.readKeySig(folder / "empty-file.qks", &error));
}


TEST(BeatGrouping, StartsAsFourQuartersOnAnEighthGrid)
{
    BeatGrouping grouping;
    const auto shown = grouping.preview(160.0);
    EXPECT_EQ(shown.stems.size(), 8u);
    ASSERT_EQ(shown.groups.size(), 4u);
    for (const auto& group : shown.groups) {
        EXPECT_EQ(group.beams, 1);
        // Two stems a group: the beam runs from the first to the second.
        EXPECT_DOUBLE_EQ(group.x2 - group.x1, 20.0);
    }
    EXPECT_EQ(grouping.getBeatArrayAt(3), 32);
    EXPECT_EQ(grouping.getBeatArrayAt(4), 0);
    EXPECT_EQ(grouping.getBeatArrayAt(12), 0);
}

TEST(BeatGrouping, GroupsBecomeTheBeatArrayAndComeBackShortest)
{
    BeatGrouping grouping;
    for (int32_t group = 0; group < BeatGrouping::groupCount; ++group)
        grouping.setGroup(group, 0, 0);
    grouping.setGroup(0, 3, 8);
    grouping.setGroup(1, 3, 8);
    grouping.setGroup(2, 2, 8);
    grouping.calcBeatArray();
    EXPECT_EQ(grouping.beatArray(), (BeatGrouping::Values {12, 24, 32}));
    EXPECT_EQ(BeatGrouping::calcDivision(grouping.beatArray()), 16);
    const auto shown = grouping.preview(200.0);
    EXPECT_EQ(shown.stems.size(), 16u);
    EXPECT_EQ(shown.groups.front().beams, 2);
    grouping.parseBeatArray();
    EXPECT_EQ(grouping.numerator(0), 3);
    EXPECT_EQ(grouping.denominator(0), 8);
    EXPECT_EQ(grouping.numerator(2), 1);
    EXPECT_EQ(grouping.denominator(2), 4);

    // An odd count of thirty-seconds stays in thirty-seconds.
    grouping.setBeatArray({3});
    EXPECT_EQ(grouping.numerator(0), 3);
    EXPECT_EQ(grouping.denominator(0), 32);
    EXPECT_EQ(BeatGrouping::calcDivision(grouping.beatArray()), 64);

    // A group without a value ends the array there, a later one still adds.
    grouping.setBeatArray({8, 16, 24});
    grouping.setGroup(1, 1, 0);
    grouping.calcBeatArray();
    EXPECT_EQ(grouping.beatArray(), (BeatGrouping::Values {8, 0, 16}));
    // Too short for two stems: nothing but the frame.
    grouping.setBeatArray({1});
    EXPECT_TRUE(grouping.preview(100.0).stems.empty());
}

}  // namespace signature_choices_test
}  // namespace
}  // namespace tessarel
