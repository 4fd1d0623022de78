// The special-notation sample page as a MIDI file: numbered notes with a tie
// and extenders, early-notation glyphs with a flat and a tie sign, and two
// tablature labels, each sounding as its notation says.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "document/playback/ScoreMidiFile.h"
#include "playback/RBMidiFileReader.h"
#include "playback/RBNote.h"
#include "playback/RBPart.h"
#include "playback/RBScore.h"

namespace tessarel {
namespace {

// (key, onset, length in quarters), a note-on paired with its note-off.
using SpecialSound = std::tuple<int32_t, double, double>;

std::vector<std::vector<SpecialSound>> specialSoundsByPart(const RBScore& performance)
{
    std::vector<std::vector<SpecialSound>> parts;
    for (const auto& part : performance.parts()) {
        std::vector<SpecialSound> sounds;
        const auto& notes = part->notes();
        for (std::size_t k = 0; k < notes.size(); ++k) {
            const RBNote& on = *notes[k];
            if (on.noteType() != RBNote::noteOnType)
                continue;
            double end = -1.0;
            for (std::size_t j = k + 1; j < notes.size() && end < 0.0; ++j)
                if (notes[j]->noteType() == RBNote::noteOffType && notes[j]->keyNum() == on.keyNum())
                    end = notes[j]->timeTag();
            sounds.emplace_back(on.keyNum(), on.timeTag(), end - on.timeTag());
        }
        if (!sounds.empty())
            parts.push_back(sounds);
    }
    return parts;
}

TEST(SpecialPerformance, TheSamplePageSoundsAsItsThreeNotationsSay)
{
    auto score = SampleScore::buildSpecial();
    ASSERT_NE(score, nullptr);
    const std::vector<std::uint8_t> bytes = ScoreMidiFile::encode(*score);
    RBScore read;
    RBMidiFileReader reader;
    reader.setScore(&read);
    reader.readMidiFile(bytes);
    EXPECT_EQ(reader.problem(), "");
    const std::vector<std::vector<SpecialSound>> expected {
        // Numbered in C: 1, 3 tied to 3, a rest | 5 an octave up with two
        // extenders, 2 with a sharp.
        {{60, 0.0, 0.95}, {64, 1.0, 1.9}, {79, 4.0, 2.85}, {63, 7.0, 0.95}},
        // Early notation: E4, B-flat 4, G4 with its tie sign, a rest.
        {{64, 0.0, 0.95}, {70, 1.0, 0.95}, {67, 2.0, 1.9}},
        // Tablature: fret 3 of the E4 string, the open E2 string, 7/8 of a quarter.
        {{67, 0.0, 0.875}, {40, 1.0, 0.875}},
    };
    const auto heard = specialSoundsByPart(read);
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t part = 0; part < expected.size(); ++part) {
        ASSERT_EQ(heard[part].size(), expected[part].size()) << "part " << part;
        for (std::size_t k = 0; k < expected[part].size(); ++k) {
            const auto& [key, onset, length] = heard[part][k];
            const auto& [wantKey, wantOnset, wantLength] = expected[part][k];
            EXPECT_EQ(key, wantKey) << part << "/" << k;
            EXPECT_NEAR(onset, wantOnset, 1e-3) << part << "/" << k;
            // The file counts whole ticks.
            EXPECT_NEAR(length, wantLength, 3e-3) << part << "/" << k;
        }
    }
}

}  // namespace
}  // namespace tessarel
