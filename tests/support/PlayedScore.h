#pragma once

// What a score plays, as tests read it: what Play builds (the transport's
// tempo field left to the score) and what the MIDI file holds, read back by
// the program's own reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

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

}  // namespace tessarel::test
