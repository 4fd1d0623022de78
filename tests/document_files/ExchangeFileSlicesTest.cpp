// A score's exchange file, and its score file, are the same whether its long
// lists are encoded in slices side by side (a large score's) or in one walk,
// whole or written in pieces.
#include "document/files/ScoreFile.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "interchange/ScoreImport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tessarel {
namespace {

// Sets the score size from which lists are sliced, and puts the usual one back.
class ExchangeFileSlicing {
public:
    explicit ExchangeFileSlicing(std::size_t held) { ScoreFile::setSlicedEncodingFrom(held); }
    ~ExchangeFileSlicing() { ScoreFile::setSlicedEncodingFrom(65536); }
    ExchangeFileSlicing(const ExchangeFileSlicing&) = delete;
    ExchangeFileSlicing& operator=(const ExchangeFileSlicing&) = delete;
};

struct ExchangeFileSlicesScore {
    std::string name;
    std::function<std::unique_ptr<ScoreView>()> build;
};

// The shared corpora, beside the project where they are.
std::filesystem::path exchangeFileSlicesCorpora()
{
    return std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora";
}

std::vector<ExchangeFileSlicesScore> exchangeFileSlicesScores()
{
    std::vector<ExchangeFileSlicesScore> scores {
        {"the sample score", [] { return SampleScore::build(); }},
        {"the special sample", [] { return SampleScore::buildSpecial(); }},
        {"a 6 x 24 grid", [] { return SampleScore::buildLarge(6, 24); }},
        {"a 1 x 9 grid", [] { return SampleScore::buildLarge(1, 9); }},
    };
    // Ties, slurs and beams across bar lines, chords, lyrics, several parts.
    const std::filesystem::path corpora = exchangeFileSlicesCorpora();
    if (!std::filesystem::is_directory(corpora))
        return scores;
    for (const char* file : {"musicxml/33b-Spanners-Tie.xml", "musicxml/33c-Spanners-Slurs.xml",
                             "musicxml/21d-Chords-SchubertStabatMater.xml", "musicxml-real/Dichterliebe01.xml",
                             "musicxml-real/JohannSebastianBach_Air.xml", "musicxml-real/ScottJoplin_The_Entertainer.xml",
                             "musicxml-real/Mozart_String_Quartet_in_G_K._387_1st_Mvmnt_excerpt.musicxml"}) {
        const std::filesystem::path path = corpora / file;
        scores.push_back({file, [path] {
                              std::string error;
                              auto score = ScoreImport::open(path, &error);
                              EXPECT_NE(score, nullptr) << error;
                              return score;
                          }});
    }
    return scores;
}

std::vector<std::uint8_t> exchangeFileSlicesSaved(ScoreView& score, const std::filesystem::path& path)
{
    std::string error;
    EXPECT_TRUE(ScoreFile::save(score, path, &error)) << error;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(ScoreFile::readWholeFile(path, bytes, &error)) << error;
    return bytes;
}

TEST(ExchangeFileSlices, TheSlicedEncodingWritesTheBytesOfOneWalk)
{
    const std::filesystem::path path = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "exchange-file-slices.qvp";
    for (const ExchangeFileSlicesScore& made : exchangeFileSlicesScores()) {
        SCOPED_TRACE(made.name);
        const std::unique_ptr<ScoreView> score = made.build();
        if (!score)
            continue;
        // The first writing readies the score (its page views, its playback settings).
        ScoreFile::encode(*score, ScoreFile::Kind::Keyed);
        std::vector<std::uint8_t> serial;
        {
            const ExchangeFileSlicing never(std::numeric_limits<std::size_t>::max());
            serial = ScoreFile::encode(*score, ScoreFile::Kind::Keyed);
        }
        const ExchangeFileSlicing always(0);
        EXPECT_EQ(ScoreFile::encode(*score, ScoreFile::Kind::Keyed), serial);
        EXPECT_EQ(exchangeFileSlicesSaved(*score, path), serial);
    }
    std::filesystem::remove(path);
    if (!std::filesystem::is_directory(exchangeFileSlicesCorpora()))
        GTEST_SKIP() << "only the built samples were saved: the corpora are not at "
                     << exchangeFileSlicesCorpora().string();
}

// The score file's measure infos and voices written in parts on threads of
// their own, each part's numbers of objects, classes and strings taken in by
// the saving thread: the file one walk writes, in memory and on the disk.
TEST(ExchangeFileSlices, TheScoreFilesPartsWriteTheBytesOfOneWalk)
{
    const std::filesystem::path path = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "score-file-parts.qv";
    for (const ExchangeFileSlicesScore& made : exchangeFileSlicesScores()) {
        SCOPED_TRACE(made.name);
        const std::unique_ptr<ScoreView> score = made.build();
        if (!score)
            continue;
        ScoreFile::encode(*score, ScoreFile::Kind::Typed);
        std::vector<std::uint8_t> serial;
        {
            const ExchangeFileSlicing never(std::numeric_limits<std::size_t>::max());
            serial = ScoreFile::encode(*score, ScoreFile::Kind::Typed);
            EXPECT_EQ(exchangeFileSlicesSaved(*score, path), serial);
        }
        const ExchangeFileSlicing always(0);
        EXPECT_EQ(ScoreFile::encode(*score, ScoreFile::Kind::Typed), serial);
        EXPECT_EQ(exchangeFileSlicesSaved(*score, path), serial);
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace tessarel
