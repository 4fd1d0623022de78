// A piano's voice that moves between its two staves under one beam, imported
// from MusicXML (tests/fixtures/piano-staves, which MuseScore 3 draws alike):
// each group of eighth chords is one beam over the chords of both staves, not
// a beam a staff with the other staff's chord left flagged beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/ScoreImport.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {
namespace piano_staves_beams_test {

std::unique_ptr<ScoreView> imported(const char* file)
{
    std::string error;
    std::unique_ptr<ScoreView> score =
        ScoreImport::open(std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "piano-staves" / file, &error);
    EXPECT_TRUE(score) << error;
    if (score)
        score->setShouldDrawButtons(false);
    return score;
}

// Every note, chord and rest of the score in time order, measure by measure.
std::vector<LMImage*> events(const ScoreView& score)
{
    std::vector<LMImage*> found;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t m = 0; m < store.measureCount(); ++m) {
        std::vector<LMImage*> measure;
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
            if (const Measure* held = store.measureAt(voice, m); held != nullptr)
                for (const auto& image : held->noteList())
                    if (isAnyNoteOrRest(image->routineCode()))
                        measure.push_back(image.get());
        std::stable_sort(measure.begin(), measure.end(),
            [](const LMImage* a, const LMImage* b) { return a->beatPos() < b->beatPos(); });
        found.insert(found.end(), measure.begin(), measure.end());
    }
    return found;
}

// Each beam group as the staves (from 1) of its members, in order, and each
// eighth under no beam as "flag": "2 1 2 | 1 2 1 |" for two groups.
std::string beamsByStaff(const ScoreView& score)
{
    std::ostringstream out;
    std::vector<const LMBeam*> seen;
    for (LMImage* event : events(score)) {
        const BeamMember member(event);
        if (!member.isBeamed() || !member.beam()) {
            out << "flag | ";
            continue;
        }
        const LMBeam* beam = member.beam().get();
        if (std::find(seen.begin(), seen.end(), beam) != seen.end())
            continue;
        seen.push_back(beam);
        for (const LMImage* held : beam->noteList())
            out << (held->staffAssoc() != nullptr ? held->staffAssoc()->gStaffNum() + 1 : 0) << " ";
        out << "| ";
    }
    return out.str();
}

// Eighth chords alternating between the staves, lower upper lower and upper
// lower upper, in 6/8 and as triplets in 2/4: one beam over each three.
TEST(PianoStavesBeams, AGroupAlternatingBetweenTheStavesIsOneBeam)
{
    const std::unique_ptr<ScoreView> score = imported("cross-staff-beams.musicxml");
    ASSERT_TRUE(score);
    EXPECT_EQ(beamsByStaff(*score), "2 1 2 | 1 2 1 | 2 1 2 | 1 2 1 | ");
}

// The chords keep the staves the file gives them, in the voice of the group:
// an upper chord stands over the lower staff's top line, a lower one under it.
TEST(PianoStavesBeams, TheChordsOfOneGroupKeepTheirStaves)
{
    const std::unique_ptr<ScoreView> score = imported("cross-staff-beams.musicxml");
    ASSERT_TRUE(score);
    const std::vector<LMImage*> found = events(*score);
    ASSERT_FALSE(found.empty());
    for (LMImage* event : found) {
        const BeamMember member(event);
        ASSERT_TRUE(member.beam());
        EXPECT_EQ(event->voiceNum(), member.beam()->noteList().front()->voiceNum());
        const LMStaff* staff = event->staffAssoc();
        ASSERT_NE(staff, nullptr);
        SCOPED_TRACE("an event of staff " + std::to_string(staff->gStaffNum() + 1) + " at beat " +
                     std::to_string(event->beatPos()));
        // The chord's heads lie at most three ledger lines beyond its staff.
        const float space = staff->pointSize() / 4.0f;
        EXPECT_LT(event->y1(), staff->topLine() + 4 * space);
        EXPECT_GT(event->y1(), staff->bottomLine() - 4 * space);
    }
}

}  // namespace piano_staves_beams_test
}  // namespace
}  // namespace tessarel
