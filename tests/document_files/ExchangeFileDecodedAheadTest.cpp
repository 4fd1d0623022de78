// An exchange file whose voices are decoded on other threads opens as the one
// decoding thread opens it: the same score (saved again, the same bytes), or
// the same message for a damaged file.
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
#include "platform/archive/KeyedUnarchiver.h"

namespace tessarel {
namespace {

struct Opened {
    std::string error;
    std::vector<std::uint8_t> savedAgain;
};

Opened open(const std::vector<std::uint8_t>& bytes, bool ahead)
{
    KeyedUnarchiver::setAheadThreshold(ahead ? 0 : ~std::uint64_t {0});
    Opened opened;
    std::unique_ptr<ScoreView> score = ScoreFile::decode(bytes, &opened.error);
    KeyedUnarchiver::setAheadThreshold(KeyedUnarchiver::defaultAheadThreshold);
    if (score)
        opened.savedAgain = ScoreFile::encode(*score, ScoreFile::Kind::Keyed);
    return opened;
}

void expectSame(const std::vector<std::uint8_t>& bytes)
{
    const Opened alone = open(bytes, false);
    const Opened ahead = open(bytes, true);
    EXPECT_EQ(ahead.error, alone.error);
    EXPECT_EQ(ahead.savedAgain, alone.savedAgain);
}

TEST(ExchangeFileDecodedAhead, VoicesDecodedAheadOpenAsOneThreadOpensThem)
{
    for (const test::DecodedAheadSample& sample : test::decodedAheadSamples) {
        SCOPED_TRACE(sample.name);
        const std::unique_ptr<ScoreView> score = sample.build();
        const std::vector<std::uint8_t> bytes = ScoreFile::encode(*score, ScoreFile::Kind::Keyed);
        const Opened ahead = open(bytes, true);
        EXPECT_TRUE(ahead.error.empty()) << ahead.error;
        expectSame(bytes);
    }
}

// Bytes changed across the file (every 499th, two ways): the voices' own
// objects, their references and the objects around them.
TEST(ExchangeFileDecodedAhead, DamagedExchangeFilesFailOrOpenAsOneThreadOpensThem)
{
    const std::unique_ptr<ScoreView> score = SampleScore::buildLarge(2, 3);
    const std::vector<std::uint8_t> whole = ScoreFile::encode(*score, ScoreFile::Kind::Keyed);
    const std::size_t failed = test::openDamagedCopies(whole, 499, open, [](const Opened& alone, const Opened& ahead) {
        EXPECT_EQ(ahead.error, alone.error);
        EXPECT_EQ(ahead.savedAgain, alone.savedAgain);
    });
    EXPECT_GT(failed, 0u);
}

}  // namespace
}  // namespace tessarel
