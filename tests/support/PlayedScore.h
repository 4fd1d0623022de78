#pragma once

// What a score plays, as tests read it: what Play builds (the transport's
// tempo field left to the score) and what the MIDI file holds, read back by
// the program's own reader; and the score saved and opened again, to play
// what a reopened score plays.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/files/ScoreFile.h"
#include "document/playback/PerformanceBuilder.h"
#include "document/playback/Player.h"
#include "document/playback/ScoreMidiFile.h"
#include "document/score/ScoreView.h"
#include "playback/RBMidiFileReader.h"
#include "playback/RBScore.h"

namespace tessarel::test {

inline std::shared_ptr<RBScore> playedBy(ScoreView& score, Player& player)
{
    PerformanceBuilder::Options options;
    options.shouldPlayMax = false;
    PerformanceBuilder::createAllVoicesFromWithDelay(score, player, 0, 0.0f, options);
    return player.getScore();
}

inline std::unique_ptr<RBScore> midiFileOf(ScoreView& score)
{
    const std::vector<std::uint8_t> bytes = ScoreMidiFile::encode(score);
    auto read = std::make_unique<RBScore>();
    RBMidiFileReader reader;
    reader.setScore(read.get());
    reader.readMidiFile(bytes);
    EXPECT_EQ(reader.problem(), "");
    return read;
}

inline std::unique_ptr<ScoreView> savedAndReopened(ScoreView& score)
{
    const std::vector<std::uint8_t> bytes = ScoreFile::encode(score, ScoreFile::Kind::Typed);
    std::string error;
    auto reopened = ScoreFile::decode(bytes, &error);
    EXPECT_NE(reopened, nullptr) << error;
    return reopened;
}

}  // namespace tessarel::test
