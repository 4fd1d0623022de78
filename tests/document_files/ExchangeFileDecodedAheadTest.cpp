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
    std::size_t failed = 0;
    for (std::size_t at = 0; at < whole.size(); at += 499) {
        for (const std::uint8_t change : {std::uint8_t {0x01}, std::uint8_t {0x90}}) {
            std::vector<std::uint8_t> bytes = whole;
            bytes[at] ^= change;
            SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(change));
            const Opened alone = open(bytes, false);
            const Opened ahead = open(bytes, true);
            EXPECT_EQ(ahead.error, alone.error);
            EXPECT_EQ(ahead.savedAgain, alone.savedAgain);
            failed += alone.error.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(failed, 0u);
}

}  // namespace
}  // namespace tessarel
