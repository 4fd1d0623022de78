// A grace note a piano part's voice writes on its other staff stands on that
// staff at its pitch, read in the clef that staff has at the measure's start
// (tests/fixtures/piano-staves/grace-on-other-staff.musicxml; Debussy's
// Mandoline opens so).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "document/score/ScoreView.h"
#include "interchange/ScoreImport.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {
namespace piano_staves_grace_test {

std::unique_ptr<ScoreView> imported(const std::filesystem::path& file)
{
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(file, &error);
    EXPECT_TRUE(score) << error;
    return score;
}

// The first measure's grace note, of whichever voice.
const LMNote* firstGraceNote(const ScoreView& score)
{
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        if (const Measure* measure = store.measureAt(voice, 0))
            for (const auto& image : measure->noteList())
                if (isAnyGraceNote(image->routineCode()))
                    return dynamic_cast<const LMNote*>(image.get());
    return nullptr;
}

// The grace note G3 stands on the part's lower staff, in its top space (the
// bass clef's G3, seven steps over its bottom line), not where the treble
// clef the staff takes later would put it, under the staff.
void expectTheGraceOnTheLowerStaff(const ScoreView& score, int32_t lowerStaff)
{
    const LMNote* grace = firstGraceNote(score);
    ASSERT_NE(grace, nullptr);
    const System* system = score.findSystemFromMeasure(0);
    ASSERT_NE(system, nullptr);
    const LMStaff* lower = system->staffList().at(static_cast<std::size_t>(lowerStaff)).get();
    EXPECT_EQ(grace->staffAssoc(), lower);
    EXPECT_EQ(grace->keyNote(), 55);
    EXPECT_EQ(grace->steps(), 7);
    EXPECT_GT(grace->y1(), lower->bottomLine());
    EXPECT_LT(grace->y1(), lower->topLine());
}

}  // namespace piano_staves_grace_test

using piano_staves_grace_test::expectTheGraceOnTheLowerStaff;
using piano_staves_grace_test::imported;

TEST(PianoStavesGrace, AGraceNoteOnTheOtherStaffStandsOnItInItsClef)
{
    const std::unique_ptr<ScoreView> score =
        imported(std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "piano-staves" / "grace-on-other-staff.musicxml");
    ASSERT_TRUE(score);
    expectTheGraceOnTheLowerStaff(*score, 1);
}

// Mandoline's first measure: the voice above, then the piano's two staves.
TEST(PianoStavesGrace, MandolinesOpeningGraceNoteStandsOnTheLowerStaff)
{
    const std::filesystem::path file =
        std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml-real" / "Debussy_Mandoline.xml";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "the real MusicXML corpus is not at " << file.parent_path();
    const std::unique_ptr<ScoreView> score = imported(file);
    ASSERT_TRUE(score);
    expectTheGraceOnTheLowerStaff(*score, 2);
}

}  // namespace
}  // namespace tessarel
