// What formatting leaves on the page, call by call. The collision checks
// re-place only the voice they walk after each fix and the measure's whole
// column once when its check ends; the slow reference re-places every voice of
// the measure after every fix. Both must draw the same pages: every glyph at
// the same position and every path point in the same place, exactly, over the
// sample score and a large score crowded enough to fix in every voice.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffSwitch.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/Preferences.h"
#include "tests/support/RecordedPages.h"

namespace tessarel {
namespace {

// The Qt environment is registered once for the folder (FirstPictureTest.cpp).

struct Drawn {
    std::vector<CanvasCall> calls;
    // Where the first difference from another drawing is, for the failure message.
    std::string firstDifferenceFrom(const Drawn& other) const
    {
        return test::firstCallDifference(calls, other.calls);
    }
};

// Every page of the score, drawn in Bravura into one recording.
Drawn drawPages(ScoreView& score)
{
    return {test::recordedPages(score)};
}

struct ScoreCase {
    const char* name;
    std::function<std::unique_ptr<ScoreView>()> build;
    // Whether formatting it fixes collisions (the large score is spaced wide
    // enough not to need any).
    bool fixes = true;
};

// The large score with its notes and rests drawn three times their staves'
// size: their heads run into each other in every voice.
std::unique_ptr<ScoreView> crowdedLargeScore()
{
    std::unique_ptr<ScoreView> score = SampleScore::buildLarge(24, 12);
    for (const auto& voice : score->voices()) {
        for (const auto& measure : voice) {
            for (const auto& image : measure->noteList()) {
                if (!isAnyNoteOrRestNotWhole(image->routineCode()))
                    continue;
                image->setPointSize(image->pointSize() * 3.0f);
                image->adjust();
            }
        }
    }
    return score;
}

// The crowded score with staves that change their kind inside crowded measures
// (their lines are drawn from where the changes stand on the fixed beats), and
// wide syllables under the first measure of the first staff, which the lyric
// check pushes apart after the notes' check placed the measure after it.
std::unique_ptr<ScoreView> crowdedWithTypeChangesAndLyrics()
{
    std::unique_ptr<ScoreView> score = crowdedLargeScore();
    const auto& staves = score->pageList().front()->systemList().front()->staffList();
    staves[0]->insertTypeChange(264, 1, 2.5f);
    staves[3]->insertTypeChange(264, 2, 1.5f);
    Measure& first = *score->measureMaster().measureAt(0, 0);
    const std::vector<std::shared_ptr<LMImage>> notes = first.noteList();
    for (const auto& note : notes) {
        auto lyric = std::make_shared<LMLyric>();
        lyric->setLyricText("lorem-ipsum-dolor");
        lyric->setMeasureNum(note->measureNum());
        lyric->setBeatPos(note->beatPos());
        lyric->setVoiceNum(note->voiceNum());
        lyric->setStaffAssoc(note->staffAssoc());
        lyric->linkObjects(score.get());
        first.addImage(lyric);
    }
    return score;
}

const ScoreCase scoreCases[] = {
    {"sample score", [] { return SampleScore::build(); }},
    {"large score of 24 staves", [] { return SampleScore::buildLarge(24, 12); }, false},
    {"large score of 24 staves, crowded", crowdedLargeScore},
    {"large score of 24 staves, crowded, with type changes and lyrics", crowdedWithTypeChangesAndLyrics},
};

Drawn formattedAndDrawn(const ScoreCase& scoreCase, Formatter::FixReplacing replacing, bool fixCollisions = true)
{
    std::unique_ptr<ScoreView> score = scoreCase.build();
    Preferences preferences = score->preferences();
    preferences.setFormatNotes(fixCollisions);
    Formatter formatter;
    formatter.setFixReplacing(replacing);
    formatter.formatAllPages({preferences, *score});
    return drawPages(*score);
}

TEST(FormattedDrawing, CollisionFixesDrawTheReferencePagesExactly)
{
    for (const ScoreCase& scoreCase : scoreCases) {
        SCOPED_TRACE(scoreCase.name);
        const Drawn fast = formattedAndDrawn(scoreCase, Formatter::FixReplacing::VoiceThenColumn);
        const Drawn reference = formattedAndDrawn(scoreCase, Formatter::FixReplacing::EveryVoiceAfterEachFix);
        ASSERT_FALSE(fast.calls.empty());
        EXPECT_EQ(fast.firstDifferenceFrom(reference), "");
        // The comparison means something only where the checks fixed collisions.
        const Drawn unfixed = formattedAndDrawn(scoreCase, Formatter::FixReplacing::VoiceThenColumn, false);
        EXPECT_EQ(fast.firstDifferenceFrom(unfixed).empty(), !scoreCase.fixes);
    }
}

// Formatting within the measures (the local checks), system by system.
TEST(FormattedDrawing, LocalCollisionFixesDrawTheReferencePagesExactly)
{
    const auto formattedWithinMeasures = [](Formatter::FixReplacing replacing, bool fixCollisions = true) {
        std::unique_ptr<ScoreView> score = crowdedWithTypeChangesAndLyrics();
        Preferences preferences = score->preferences();
        preferences.setFormatNotes(fixCollisions);
        Formatter formatter;
        formatter.setFixReplacing(replacing);
        for (const auto& page : score->pageList()) {
            for (const auto& system : page->systemList())
                formatter.formatMeasuresWithinSystem({preferences, *score}, *system);
        }
        return drawPages(*score);
    };
    const Drawn fast = formattedWithinMeasures(Formatter::FixReplacing::VoiceThenColumn);
    ASSERT_FALSE(fast.calls.empty());
    EXPECT_EQ(fast.firstDifferenceFrom(formattedWithinMeasures(Formatter::FixReplacing::EveryVoiceAfterEachFix)), "");
    EXPECT_NE(fast.firstDifferenceFrom(formattedWithinMeasures(Formatter::FixReplacing::VoiceThenColumn, false)), "");
}

// One check called alone, as the editing commands may: when it returns, every
// voice of the measure and every staff's change of kind stands where the
// reference leaves it.
TEST(FormattedDrawing, OneMeasuresCheckLeavesEveryVoiceWhereTheReferenceDoes)
{
    const auto placesAfterChecks = [](Formatter::FixReplacing replacing) {
        std::unique_ptr<ScoreView> score = crowdedWithTypeChangesAndLyrics();
        Preferences preferences = score->preferences();
        preferences.setFormatNotes(false);
        Formatter formatter;
        formatter.formatAllPages({preferences, *score});
        formatter.setFixReplacing(replacing);
        for (int32_t m = 0; m < 4; ++m)
            formatter.checkCollisions({preferences, *score}, m);
        std::vector<float> places;
        for (const auto& voice : score->voices()) {
            for (int32_t m = 0; m < 4; ++m) {
                for (const auto& image : voice[static_cast<std::size_t>(m)]->noteList())
                    places.insert(places.end(), {image->x1(), image->y1(), image->x2(), image->y2()});
            }
        }
        for (const auto& staff : score->pageList().front()->systemList().front()->staffList()) {
            for (const auto& change : staff->switchList().value_or(LMStaff::SwitchList {}))
                places.push_back(change->switchXPos());
        }
        return places;
    };
    const std::vector<float> fast = placesAfterChecks(Formatter::FixReplacing::VoiceThenColumn);
    EXPECT_EQ(fast, placesAfterChecks(Formatter::FixReplacing::EveryVoiceAfterEachFix));
}

}  // namespace
}  // namespace tessarel
