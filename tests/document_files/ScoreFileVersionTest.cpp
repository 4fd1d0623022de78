// Score files of older versions, written by hand in the format's layout, read
// with the widening and defaults of each version; and the version written.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreViewArchiveSupport.h"
#include "tests/document_files/HandScoreFile.h"

namespace tessarel {
namespace {

using test::HandScoreFile;

// One row of the table below: a file version and what reading a file of that version must give.
// The rows are filled in by position, so a field added or moved here must be added or moved in
// each of them.
struct VersionCase {
    int32_t version;
    // Sound-message entries 0 (8 in the file), 1 (65536) and 2 (2); nullopt: not checked.
    std::optional<int32_t> message8;
    std::optional<int32_t> message65536;
    // Heads that are not null, counted over the whole list. In the table the number goes from 0 to
    // 16 at version 307, to 48 at 308 and to 240 at 351.
    std::size_t noteHeads;
    // Label list sizes, and how many entries at their end are empty.
    std::size_t mainCount, secondCount, emptyAtEnd;
    // Staff spacings read from the file (the rest keep their values).
    std::size_t spacings;
};

class ScoreFileVersions : public ::testing::TestWithParam<VersionCase> {};

// Writes a hand-made file in which only the version is chosen and decodes it. The result is null
// when the file is refused, with the reason in error. The bytes are gone when this returns, so the
// score may not refer to them.
std::unique_ptr<ScoreView> readHand(int32_t version, std::string* error)
{
    HandScoreFile file;
    file.version = version;
    const std::vector<uint8_t> bytes = file.bytes();
    return ScoreFile::decode(bytes, error);
}

TEST_P(ScoreFileVersions, ReadsTheFormOfItsVersion)
{
    const VersionCase& c = GetParam();
    std::string error;
    const auto score = readHand(c.version, &error);
    ASSERT_TRUE(score) << error;
    const ScoreDocumentFields& f = score->fields();
    const ScoreSetup& setup = score->scoreSetup();
    // Reading brings the score to the current version, while readVersion keeps the one the file
    // had. Being brought up to date does not mark the score as changed.
    EXPECT_EQ(score->version(), 353);
    EXPECT_EQ(score->readVersion(), c.version);
    EXPECT_FALSE(score->dirty());
    if (c.message8) {
        EXPECT_EQ(f.soundMessageData[0], *c.message8);
    }
    if (c.message65536) {
        EXPECT_EQ(f.soundMessageData[1], *c.message65536);
    }
    EXPECT_EQ(f.soundMessageData[2], 4) << "an entry of 2 always reads as 4";

    const auto heads = static_cast<std::size_t>(
        std::count_if(f.scoreHeads.begin(), f.scoreHeads.end(), [](const ArchivablePtr& head) { return head != nullptr; }));
    EXPECT_EQ(heads, c.noteHeads);
    if (c.noteHeads > 0) {
        // The heads fill the list from the front, so with 16 of them the last is in slot 15. The
        // check for zero matters because the count is unsigned and 0 - 1 would wrap round to a
        // huge index.
        EXPECT_EQ(f.scoreHeads[c.noteHeads - 1]->archiveClassName(), "CustomNoteHead");
    }

    // These stop the test on a wrong size, because the lines below index the lists directly, up to
    // entry 38.
    ASSERT_EQ(setup.mainStrings.size(), c.mainCount);
    ASSERT_EQ(setup.mainAbbrevStrings.size(), c.mainCount);
    ASSERT_EQ(setup.secondStrings.size(), c.secondCount);
    ASSERT_EQ(setup.secondAbbrevStrings.size(), c.secondCount);
    EXPECT_EQ(setup.mainStrings[0], HandScoreFile::label(0));
    EXPECT_EQ(setup.secondStrings[0], "2nd " + HandScoreFile::label(0));
    // Abbreviated labels came with the later set-up block (241).
    const std::string third = c.version >= 241 ? "3rd " + HandScoreFile::label(0) : std::string();
    const std::string fourth = c.version >= 241 ? "4th " + HandScoreFile::label(38) : std::string();
    EXPECT_EQ(setup.mainAbbrevStrings[0], third);
    EXPECT_EQ(setup.secondAbbrevStrings[38], fourth);
    for (const auto* list : {&setup.mainStrings, &setup.secondStrings, &setup.mainAbbrevStrings, &setup.secondAbbrevStrings}) {
        // With 40 empty at the end, a list of 80 is checked from entry 40 and one of 79 from entry
        // 39. That is why entry 38 above is the last that can hold a label from such a file.
        for (std::size_t k = list->size() - c.emptyAtEnd; k < list->size(); ++k) {
            EXPECT_EQ((*list)[k], "") << "entry " << k;
        }
    }

    // Staff labels: 40 slots in files before 80 staves, the rest empty.
    const std::size_t labelSlots = c.version >= 330 ? 80 : 40;
    // Checks the last slot the file fills, 39 or 79; for the shorter form, slot 40 just after it
    // must be empty.
    EXPECT_EQ(CustomBlock::labelText(setup.cCustomBlock.firstLabels, labelSlots - 1),
        HandScoreFile::label(static_cast<int32_t>(labelSlots - 1)));
    if (labelSlots == 40) {
        EXPECT_EQ(CustomBlock::labelText(setup.cCustomBlock.firstLabels, 40), "");
    }

    for (std::size_t gap = 0; gap < c.spacings; ++gap) {
        EXPECT_EQ(setup.cCustomStaffSpacing[gap], HandScoreFile::spacing(static_cast<int32_t>(gap))) << "gap " << gap;
    }
    if (c.spacings == 0) {
        EXPECT_EQ(setup.cCustomStaffSpacing[37], 30.0f) << "files before the spacings take the set-up's";
    } else if (c.spacings < 79) {
        // The first gap after those in the file: with 38 spacings, gaps 0 to 37 come from the file
        // and gap 38 must be 0. With all 79 present there is no gap left to check.
        EXPECT_EQ(setup.cCustomStaffSpacing[c.spacings], 0.0f);
    }
}

// 8 reads 256 up to 256 (and stays so); 65536 is repaired up to 302.
INSTANTIATE_TEST_SUITE_P(Gates, ScoreFileVersions,
    ::testing::Values(VersionCase {150, 4, std::nullopt, 0, 80, 79, 0, 0},
        VersionCase {256, 256, std::nullopt, 0, 80, 79, 0, 0},
        VersionCase {257, 8, std::nullopt, 0, 80, 79, 0, 0},
        VersionCase {281, 8, std::nullopt, 0, 80, 79, 0, 0},
        VersionCase {282, 8, std::nullopt, 0, 80, 79, 40, 0},
        VersionCase {299, 8, 130072, 0, 80, 79, 40, 38},
        VersionCase {302, 8, 130072, 0, 80, 79, 40, 38},
        VersionCase {303, 8, 65536, 0, 80, 79, 40, 38},
        VersionCase {306, 8, 65536, 0, 80, 79, 40, 38},
        VersionCase {307, 8, 65536, 16, 80, 79, 40, 38},
        VersionCase {308, 8, 65536, 48, 80, 79, 40, 38},
        VersionCase {329, 8, 65536, 48, 80, 79, 40, 38},
        VersionCase {330, 8, 65536, 48, 80, 79, 0, 79},
        VersionCase {350, 8, 65536, 48, 80, 79, 0, 79},
        VersionCase {351, 8, 65536, 240, 80, 79, 0, 79},
        VersionCase {353, 8, 65536, 240, 80, 79, 0, 79}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return "v" + std::to_string(info.param.version); });

TEST(ScoreFileVersion, BelowOneHundredFiftyIsRefused)
{
    std::string error;
    // One below the oldest version in the table above, so the two tests together fix the limit
    // from both sides. The message must also give the refused version.
    EXPECT_FALSE(readHand(149, &error));
    EXPECT_EQ(error.rfind("Could not open file.", 0), 0u) << error;
    EXPECT_NE(error.find("149"), std::string::npos) << error;
}

TEST(ScoreFileVersion, OldFilesTakeTheDefaultsOfWhatTheyLack)
{
    std::string error;
    const auto score = readHand(150, &error);
    ASSERT_TRUE(score) << error;
    const ScoreDocumentFields& f = score->fields();
    EXPECT_EQ(f.midiBanks[0], 97);
    EXPECT_EQ(f.midiPan[79], 2);
    EXPECT_EQ(f.percMap, PercussionMap {});
    EXPECT_EQ(f.midiVolume[3], 100);
    EXPECT_EQ(ScoreDocumentFields::nameAt(f.qtSynth, 5), "Default Synthesizer");
    EXPECT_EQ(f.ipAddress[15], "0.0.0.0");
    EXPECT_EQ(f.perfControl[23], 6);
    EXPECT_EQ(f.perfControl[24], 0);
    ScoreArchiveTempoControl tempoControl {};
    ScoreArchiveTempoNotes tempoNotes {};
    // Lays the tempo map out as flat tables with three control values to a row. Index 59 is 19 * 3
    // + 2, the last value of the file's twentieth row; index 61 is 20 * 3 + 1, the middle value of
    // the first row after it.
    scoreArchiveTempoTables(score->tempoMap(), tempoControl, tempoNotes);
    EXPECT_EQ(score->tempoMap().rows().size(), 20u) << "the file's 60 values are 20 rows";
    EXPECT_EQ(tempoControl[59], 2.0f);
    EXPECT_EQ(tempoControl[61], 1.0f) << "rows past the file's 60 values start as (0, 1, 0)";
    EXPECT_EQ(score->scoreSetup().cBlockEncodeNum, 3);
    EXPECT_EQ(score->scoreSetup().cBlockEncodeDenom, 4);
    EXPECT_EQ(score->measureNumberSettings().code, 1) << "above 1 + below 0";
    EXPECT_EQ(f.soundFontArray[0], "Quicktime Music Synthesizer");
    EXPECT_EQ(tempoNotes[119], 3);
    EXPECT_EQ(f.pageScale, 1.0f);
    EXPECT_TRUE(f.autoPage);
    EXPECT_EQ(f.windowFrame, ArchiveRect {});
}

TEST(ScoreFileVersion, LaterFilesKeepWhatTheyHold)
{
    std::string error;
    const auto score = readHand(353, &error);
    ASSERT_TRUE(score) << error;
    const ScoreDocumentFields& f = score->fields();
    // Several fields here are also checked for version 150, where they have other values, such as
    // a page scale of 1.0 and autoPage on. Finding 1.5 and off shows that they were read from the
    // file and not left at their defaults.
    EXPECT_EQ(f.midiBanks[79], 98);
    EXPECT_EQ(f.percMap.channel, 9);
    EXPECT_EQ(f.percMap.data[12], 52);
    EXPECT_EQ(ScoreDocumentFields::nameAt(f.qtInstrument, 79), "A");
    EXPECT_EQ(f.ipPort[15], 7000);
    EXPECT_EQ(f.pageScale, 1.5f);
    EXPECT_FALSE(f.autoPage);
    EXPECT_TRUE(score->isCrescLocked());
    EXPECT_TRUE(score->morvinLock());
    EXPECT_TRUE(score->spatialScore());
    EXPECT_EQ(score->masterID(), 77);
    EXPECT_EQ(score->scoreTempo(), 96.0f);
    // The parentheses are needed: without them the preprocessor would take the commas inside the
    // braces as separating macro arguments.
    EXPECT_EQ(f.windowFrame, (ArchiveRect {{10, 20}, {800, 600}}));
}

TEST(ScoreFileVersion, TheVersionWrittenIsAlwaysTheCurrentOne)
{
    // The oldest version that is read, the last one with 40 label slots, and the current one.
    for (const int32_t version : {150, 329, 353}) {
        std::string error;
        const auto score = readHand(version, &error);
        ASSERT_TRUE(score) << error;
        const std::vector<uint8_t> bytes = ScoreFile::encode(*score, ScoreFile::Kind::Typed);
        // Header, group "@", the ScoreView object and class chain, group "i", 353.
        test::HandStream expected;
        expected.group("@");
        expected.beginObject({{"ScoreView", 0}, {"NSObject", 0}});
        expected.group("i");
        expected.integer(353);
        // Must come before the comparison, which walks the length of expected and would run past
        // the end of a shorter file.
        ASSERT_GE(bytes.size(), expected.bytes().size());
        // Compares only the beginning of the file, up to and including the version number; what
        // follows is left to the decode below.
        EXPECT_TRUE(std::equal(expected.bytes().begin(), expected.bytes().end(), bytes.begin())) << version;
        std::string again;
        const auto reread = ScoreFile::decode(bytes, &again);
        ASSERT_TRUE(reread) << again;
        // The score was read from an older file in two of the three cases, yet the file written
        // from it must now count as version 353.
        EXPECT_EQ(reread->readVersion(), 353);
    }
}

}  // namespace
}  // namespace tessarel
