// A score file whose voices are decoded on other threads (found by a scan
// over the store's bytes) opens as the one decoding thread opens it: the same
// score (saved again both ways, the same bytes), or the same message for a
// damaged file.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/files/ScoreFile.h"
#include "tests/document_files/DecodedAheadSamples.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "platform/archive/TypedStreamReader.h"

namespace tessarel {
// Apart from the exchange file's tests, which a unity build may join to these.
namespace score_file_ahead {
namespace {

struct Opened {
    std::string error;
    std::vector<std::uint8_t> savedAgain;
    std::vector<std::uint8_t> savedKeyed;
};

// ahead: every voice and measure info, however small, is handed to the
// workers, and the decoding thread waits for them.
Opened open(const std::vector<std::uint8_t>& bytes, bool ahead)
{
    TypedStreamReader::setAheadThreshold(ahead ? 0 : ~std::uint64_t {0});
    TypedStreamReader::setAheadItemBytes(0);
    TypedStreamReader::setAheadWaitsForWorkers(ahead);
    Opened opened;
    std::unique_ptr<ScoreView> score = ScoreFile::decode(bytes, &opened.error);
    TypedStreamReader::setAheadThreshold(TypedStreamReader::defaultAheadThreshold);
    TypedStreamReader::setAheadItemBytes(TypedStreamReader::defaultAheadItemBytes);
    TypedStreamReader::setAheadWaitsForWorkers(false);
    if (score) {
        opened.savedAgain = ScoreFile::encode(*score, ScoreFile::Kind::Typed);
        opened.savedKeyed = ScoreFile::encode(*score, ScoreFile::Kind::Keyed);
    }
    return opened;
}

void expectSame(const std::vector<std::uint8_t>& bytes)
{
    const Opened alone = open(bytes, false);
    const Opened ahead = open(bytes, true);
    EXPECT_EQ(ahead.error, alone.error);
    EXPECT_EQ(ahead.savedAgain, alone.savedAgain);
    EXPECT_EQ(ahead.savedKeyed, alone.savedKeyed);
}

TEST(ScoreFileDecodedAhead, VoicesDecodedAheadOpenAsOneThreadOpensThem)
{
    for (const test::DecodedAheadSample& sample : test::decodedAheadSamples) {
        SCOPED_TRACE(sample.name);
        const std::unique_ptr<ScoreView> score = sample.build();
        const std::vector<std::uint8_t> bytes = ScoreFile::encode(*score, ScoreFile::Kind::Typed);
        const Opened ahead = open(bytes, true);
        // What was written is what opening and saving again writes.
        EXPECT_EQ(ahead.savedAgain, bytes);
        EXPECT_TRUE(ahead.error.empty()) << ahead.error;
        expectSame(bytes);
    }
}

// Bytes changed across the file (every 97th, two ways): the voices' own
// objects, their references, the type strings and classes they name, and the
// objects around them.
TEST(ScoreFileDecodedAhead, DamagedScoreFilesFailOrOpenAsOneThreadOpensThem)
{
    const std::unique_ptr<ScoreView> score = SampleScore::buildLarge(2, 3);
    const std::vector<std::uint8_t> whole = ScoreFile::encode(*score, ScoreFile::Kind::Typed);
    const std::size_t failed = test::openDamagedCopies(whole, 97, open, [](const Opened& alone, const Opened& ahead) {
        EXPECT_EQ(ahead.error, alone.error);
        EXPECT_EQ(ahead.savedAgain, alone.savedAgain);
        EXPECT_EQ(ahead.savedKeyed, alone.savedKeyed);
    });
    EXPECT_GT(failed, 0u);
}

}  // namespace
}  // namespace score_file_ahead
}  // namespace tessarel
