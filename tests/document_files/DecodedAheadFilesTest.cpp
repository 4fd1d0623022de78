// A score file or exchange file whose voices are decoded on other threads
// (found ahead of the decoding thread) opens as the one decoding thread opens
// it: the same score (saved again both ways, the same bytes), or the same
// message for a damaged file.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/files/ScoreFile.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"

namespace tessarel {
namespace {

struct Opened {
    std::string error;
    std::vector<std::uint8_t> savedTyped;
    std::vector<std::uint8_t> savedKeyed;
};

// ahead: every voice and measure info, however small, is handed to the
// workers, and a score file's decoding thread waits for them.
void decodeAhead(bool ahead)
{
    TypedStreamReader::setAheadThreshold(ahead ? 0 : ~std::uint64_t {0});
    TypedStreamReader::setAheadItemBytes(0);
    TypedStreamReader::setAheadWaitsForWorkers(ahead);
    KeyedUnarchiver::setAheadThreshold(ahead ? 0 : ~std::uint64_t {0});
}

void decodeAsUsual()
{
    TypedStreamReader::setAheadThreshold(TypedStreamReader::defaultAheadThreshold);
    TypedStreamReader::setAheadItemBytes(TypedStreamReader::defaultAheadItemBytes);
    TypedStreamReader::setAheadWaitsForWorkers(false);
    KeyedUnarchiver::setAheadThreshold(KeyedUnarchiver::defaultAheadThreshold);
}

Opened open(const std::vector<std::uint8_t>& bytes, bool ahead)
{
    decodeAhead(ahead);
    Opened opened;
    std::unique_ptr<ScoreView> score = ScoreFile::decode(bytes, &opened.error);
    decodeAsUsual();
    if (score) {
        opened.savedTyped = ScoreFile::encode(*score, ScoreFile::Kind::Typed);
        opened.savedKeyed = ScoreFile::encode(*score, ScoreFile::Kind::Keyed);
    }
    return opened;
}

void expectSame(const Opened& ahead, const Opened& alone)
{
    EXPECT_EQ(ahead.error, alone.error);
    EXPECT_EQ(ahead.savedTyped, alone.savedTyped);
    EXPECT_EQ(ahead.savedKeyed, alone.savedKeyed);
}

struct FileKind {
    const char* name;
    ScoreFile::Kind kind;
    // Damaged copies change a byte every stride bytes: the voices' own
    // objects, their references, the type strings and classes they name, and
    // the objects around them.
    std::size_t damageStride;
};

const FileKind kinds[] = {
    {"score file", ScoreFile::Kind::Typed, 97},
    {"exchange file", ScoreFile::Kind::Keyed, 499},
};

// Every kind of object the samples hold, and a grid's many small voices.
struct Sample {
    const char* name;
    std::unique_ptr<ScoreView> (*build)();
};

const Sample samples[] = {
    {"the sample score", [] { return SampleScore::build(); }},
    {"the special notation", [] { return SampleScore::buildSpecial(); }},
    {"a grid of 4 staves", [] { return SampleScore::buildLarge(4, 6); }},
};

TEST(DecodedAheadFiles, VoicesDecodedAheadOpenAsOneThreadOpensThem)
{
    for (const FileKind& kind : kinds) {
        for (const Sample& sample : samples) {
            SCOPED_TRACE(std::string(kind.name) + ", " + sample.name);
            const std::unique_ptr<ScoreView> score = sample.build();
            const std::vector<std::uint8_t> bytes = ScoreFile::encode(*score, kind.kind);
            const Opened ahead = open(bytes, true);
            EXPECT_TRUE(ahead.error.empty()) << ahead.error;
            // What was written is what opening and saving again writes.
            EXPECT_EQ(kind.kind == ScoreFile::Kind::Typed ? ahead.savedTyped : ahead.savedKeyed, bytes);
            expectSame(ahead, open(bytes, false));
        }
    }
}

TEST(DecodedAheadFiles, DamagedFilesFailOrOpenAsOneThreadOpensThem)
{
    const std::unique_ptr<ScoreView> score = SampleScore::buildLarge(2, 3);
    for (const FileKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::vector<std::uint8_t> whole = ScoreFile::encode(*score, kind.kind);
        std::size_t failed = 0;
        for (std::size_t at = 0; at < whole.size(); at += kind.damageStride) {
            for (const std::uint8_t change : {std::uint8_t {0x01}, std::uint8_t {0x90}}) {
                std::vector<std::uint8_t> bytes = whole;
                bytes[at] ^= change;
                SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(change));
                const Opened alone = open(bytes, false);
                expectSame(open(bytes, true), alone);
                failed += alone.error.empty() ? 0 : 1;
            }
        }
        EXPECT_GT(failed, 0u);
    }
}

}  // namespace
}  // namespace tessarel
