// What a score the program writes needs of the readers' decoding budget, against
// the budget a document of that size gets: every file the program saves opens
// again, whatever its size, and only a file too large for any budget is refused
// when saving.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/files/DocumentClasses.h"
#include "document/samples/SampleScore.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "model/core/ArchiveContext.h"
#include "platform/DecodeBudget.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"

namespace tessarel {
namespace {

// The most of its budget that reading the file back took at once, over its size.
double budgetPerFileByte(const std::vector<std::uint8_t>& bytes, ScoreFile::Kind kind)
{
    const bool keyed = kind == ScoreFile::Kind::Keyed;
    ArchiveContextScope scope(ArchiveContext {ReadingScore, currentFileVersion, keyed});
    std::uint64_t peak = 0;
    if (keyed) {
        KeyedUnarchiver reader(bytes, documentRegistry(), DecodeBudget::forDocument(bytes.size()));
        const ArchivablePtr root = reader.decodeRootObject();
        EXPECT_NE(root, nullptr);
        peak = reader.decodeBudget().peak();
        reader.releaseDecodedObjects();
    } else {
        TypedStreamReader reader(bytes, documentRegistry(), DecodeBudget::forDocument(bytes.size()));
        const ArchivablePtr root = reader.decodeObject();
        EXPECT_NE(root, nullptr);
        peak = reader.decodeBudget().peak();
        reader.releaseDecodedObjects();
    }
    return static_cast<double>(peak) / static_cast<double>(bytes.size());
}

// A written score needs about the same share of its size at any size (the large
// sample is the same music repeated): the budget of a document of every size
// up to the largest holds twice what a written one needs, the 130 MB exchange
// file of an 80-staff, 400-measure score among them.
TEST(ScoreFileBudget, AWrittenScoreOfAnySizeOpensAgain)
{
    const std::unique_ptr<ScoreView> score = SampleScore::buildLarge(8, 24);
    for (const ScoreFile::Kind kind : {ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed}) {
        const bool keyed = kind == ScoreFile::Kind::Keyed;
        SCOPED_TRACE(keyed ? "exchange file" : "score file");
        const std::vector<std::uint8_t> bytes = ScoreFile::encode(*score, kind);
        std::string error;
        EXPECT_NE(ScoreFile::decode(bytes, &error), nullptr) << error;
        const double needed = budgetPerFileByte(bytes, kind);
        EXPECT_GT(needed, 1.0);
        for (const std::uint64_t size : {std::uint64_t {bytes.size()}, std::uint64_t {64} << 20,
                 std::uint64_t {130'000'000}, std::uint64_t {1} << 30, DecodeBudget::largestDocumentBytes}) {
            SCOPED_TRACE(std::to_string(size) + " bytes");
            EXPECT_GE(static_cast<double>(DecodeBudget::forDocument(size).limit()),
                2.0 * needed * static_cast<double>(size));
        }
    }
}

// Saving refuses only a file larger than the largest document, saying so.
TEST(ScoreFileBudget, OnlyAFileThatCouldNeverOpenIsRefused)
{
    struct Row {
        std::uint64_t bytes;
        bool refused;
    };
    const Row rows[] = {
        {0, false},
        {130'000'000, false},
        {DecodeBudget::largestDocumentBytes, false},
        {DecodeBudget::largestDocumentBytes + 1, true},
        {std::uint64_t {1} << 40, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.bytes) + " bytes");
        const std::string refusal = ScoreFile::reopenRefusal(row.bytes);
        EXPECT_EQ(!refusal.empty(), row.refused) << refusal;
        if (row.refused) {
            EXPECT_NE(refusal.find(std::to_string(row.bytes) + " bytes"), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("largest score file that can be opened"), std::string::npos) << refusal;
        }
    }
}

}  // namespace
}  // namespace tessarel
