// Formatting a formatted score again leaves it as it was: every pass after the
// first draws the pages the first one drew, exactly, whatever the score holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "interchange/musicxml/XMLConverter.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/measures/Beat.h"
#include "model/measures/BeatPoint.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/Preferences.h"
#include "tests/support/RecordedPages.h"
#include "tests/support/TestPaths.h"

namespace tessarel {
namespace {
namespace formatting_again_test {

// The Qt environment is registered once for the folder (FirstPictureTest.cpp).

// Every number a spine keeps, exactly.
std::string exact(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

struct Laid {
    std::vector<CanvasCall> calls;
    std::vector<std::string> spines;

    // Where the first difference from another layout is, for the failure message.
    std::string firstDifferenceFrom(const Laid& other) const
    {
        for (std::size_t i = 0; i < std::min(spines.size(), other.spines.size()); ++i) {
            if (spines[i] != other.spines[i])
                return spines[i] + "\n  against " + other.spines[i];
        }
        if (spines.size() != other.spines.size())
            return std::to_string(spines.size()) + " spines against " + std::to_string(other.spines.size());
        return test::firstCallDifference(calls, other.calls);
    }
};

// Every spine's numbers, then every page of the score drawn in Bravura.
Laid laidOut(ScoreView& score)
{
    Laid laid;
    for (const auto& page : score.pageList()) {
        for (const auto& system : page->systemList()) {
            for (const auto& spine : system->systemSpine()) {
                std::string line = "measure " + std::to_string(spine->measureNum()) + ": " + std::to_string(spine->mUnits())
                    + " units of " + exact(spine->unitSize()) + " from " + exact(spine->xStart()) + " over "
                    + exact(spine->mWidth()) + ", beats";
                for (const auto& beat : spine->beats()) {
                    line += " " + std::to_string(beat->startOffset()) + "+" + std::to_string(beat->maxUnits());
                    for (const auto& point : beat->beatPointList())
                        line += " (" + exact(point->beatPoint()) + " " + std::to_string(point->units()) + ")";
                }
                line += ", buttons";
                for (const auto& button : spine->buttons())
                    line += " " + exact(button->xPos());
                laid.spines.push_back(line);
            }
        }
    }
    laid.calls = test::recordedPages(score);
    return laid;
}

std::unique_ptr<ScoreView> imported(const char* corpus, const char* file)
{
    const std::filesystem::path source = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / corpus / file;
    std::ifstream in(source, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    return bytes.empty() ? nullptr : XMLConverter::importBytes(bytes.data(), bytes.size(), &error);
}

struct ScoreCase {
    const char* name;
    std::function<std::unique_ptr<ScoreView>()> build;
};

const ScoreCase scoreCases[] = {
    {"sample score", [] { return SampleScore::build(); }},
    {"large score", [] { return SampleScore::buildLarge(10, 50); }},
    {"special notations", [] { return SampleScore::buildSpecial(); }},
    {"tuplets", [] { return imported("musicxml", "23a-Tuplets.xml"); }},
    {"nested tuplets", [] { return imported("musicxml", "23d-Tuplets-Nested.xml"); }},
    {"grace notes", [] { return imported("musicxml", "24a-GraceNotes.xml"); }},
    {"grace notes at a measure's end", [] { return imported("musicxml", "24c-GraceNote-MeasureEnd.xml"); }},
    {"multi-measure rests", [] { return imported("musicxml", "02c-Rests-MultiMeasureRests.xml"); }},
    {"meters", [] { return imported("musicxml", "11a-TimeSignatures.xml"); }},
    {"key signatures", [] { return imported("musicxml", "13a-KeySignatures.xml"); }},
    {"a quartet", [] { return imported("musicxml-real", "Mozart_String_Quartet_in_G_K._387_1st_Mvmnt_excerpt.musicxml"); }},
    {"a song", [] { return imported("musicxml-real", "Land_der_Berge.musicxml"); }},
};

// How a pass formats: the preferences it reads and the entry point it calls.
struct FormatCase {
    const char* name;
    bool measureWise;
    std::function<void(Preferences&, ScoreView&)> prepare;
    std::function<void(Formatter&, const LayoutContext&, ScoreView&)> format;
};

void everyPage(Formatter& formatter, const LayoutContext& context, ScoreView&)
{
    formatter.formatAllPages(context);
}

const FormatCase formatCases[] = {
    {"spaced by density", false, [](Preferences&, ScoreView&) {}, everyPage},
    {"rigid spacing", false, [](Preferences& preferences, ScoreView&) { preferences.setCompression(1.0f); }, everyPage},
    {"a spatial score", false, [](Preferences&, ScoreView& score) { score.setSpatialScore(true); }, everyPage},
    {"stretched to the full width", false, [](Preferences&, ScoreView&) {},
        [](Formatter& formatter, const LayoutContext& context, ScoreView& score) {
            for (const auto& page : score.pageList())
                formatter.forceFormatPageToEnd(context, *page);
        }},
    {"spaced within each measure", true, [](Preferences&, ScoreView&) {},
        [](Formatter& formatter, const LayoutContext& context, ScoreView& score) {
            for (const auto& page : score.pageList())
                for (const auto& system : page->systemList())
                    formatter.formatMeasuresWithinSystem(context, *system);
        }},
};

// Each pass derives the measures' units and first beats from the positions the
// pass before left; a pass over what a pass left must leave it as it was.
TEST(FormattingAgain, ASecondAndThirdPassDrawWhatTheFirstDrew)
{
    for (const FormatCase& formatCase : formatCases) {
        for (const ScoreCase& scoreCase : scoreCases) {
            SCOPED_TRACE(std::string(scoreCase.name) + ", " + formatCase.name);
            std::unique_ptr<ScoreView> score = scoreCase.build();
            if (!score)
                GTEST_SKIP() << "the corpora are not beside the project";
            Formatter formatter;
            Preferences preferences = score->preferences();
            formatCase.prepare(preferences, *score);
            const LayoutContext context {preferences, *score};
            formatCase.format(formatter, context, *score);
            const Laid once = laidOut(*score);
            ASSERT_FALSE(once.calls.empty());
            formatCase.format(formatter, context, *score);
            EXPECT_EQ(laidOut(*score).firstDifferenceFrom(once), "") << "formatted twice";
            formatCase.format(formatter, context, *score);
            EXPECT_EQ(laidOut(*score).firstDifferenceFrom(once), "") << "formatted three times";
        }
    }
}

// A grid whose measures do not fill its last system: every measure of the
// score has one spine and no spine stands for a measure past the last, and
// however it is formatted, each spine's beats, their x and its buttons run
// from left to right.
TEST(FormattingAgain, AGridsSpinesAreItsMeasuresWithBeatsInOrder)
{
    struct Size {
        int32_t staves;
        int32_t measures;
    };
    for (const Size size : {Size {10, 50}, Size {2, 49}, Size {3, 8}, Size {1, 3}}) {
        for (const FormatCase& formatCase : formatCases) {
            SCOPED_TRACE(std::to_string(size.staves) + " x " + std::to_string(size.measures) + ", " + formatCase.name);
            std::unique_ptr<ScoreView> score = SampleScore::buildLarge(size.staves, size.measures);
            Formatter formatter;
            Preferences preferences = score->preferences();
            formatCase.prepare(preferences, *score);
            const LayoutContext context {preferences, *score};
            formatCase.format(formatter, context, *score);
            formatCase.format(formatter, context, *score);
            int32_t next = 0;
            for (const auto& page : score->pageList()) {
                for (const auto& system : page->systemList()) {
                    for (const auto& spine : system->systemSpine()) {
                        ASSERT_EQ(spine->measureNum(), next) << "the spines run through the measures in order";
                        ++next;
                        ASSERT_GE(spine->numBeats(), 1);
                        for (int32_t b = 1; b <= spine->numBeats(); ++b) {
                            const auto i = static_cast<std::size_t>(b);
                            EXPECT_GT(spine->beats()[i]->startOffset(), spine->beats()[i - 1]->startOffset())
                                << "measure " << spine->measureNum() << ", beat " << b;
                            const auto at = static_cast<float>(b);
                            EXPECT_GT(spine->getBeatPos(at), spine->getBeatPos(at - 1.0f))
                                << "measure " << spine->measureNum() << ", beat " << b;
                            EXPECT_GT(spine->buttons()[i]->xPos(), spine->buttons()[i - 1]->xPos())
                                << "measure " << spine->measureNum() << ", button " << b;
                        }
                    }
                }
            }
            EXPECT_EQ(next, size.measures) << "spines for the score's measures";
            EXPECT_EQ(score->measureMaster().measureCount(), size.measures);
        }
    }
}

// A pass starts again from where the last one started only while nothing has
// moved the spine since: a first beat moved by hand keeps its distance from the
// measure's start through the next pass, as the pass's rules keep it.
TEST(FormattingAgain, AFirstBeatMovedSinceIsKept)
{
    std::unique_ptr<ScoreView> score = SampleScore::buildLarge(4, 8);
    Formatter formatter;
    const Preferences preferences = score->preferences();
    const LayoutContext context {preferences, *score};
    formatter.formatAllPages(context);
    // The second measure of its system: no signature stands before its first beat.
    MSpine& spine = *score->spineFromMeasure(1);
    const float formatted = spine.firstBeatPos();
    spine.spineButtons().front()->setXPos(spine.realFirstBeatPos() + 6.0f);
    spine.adjustFirstButton();
    const float moved = spine.firstBeatPos();
    ASSERT_NEAR(moved, formatted + 6.0f, 0.05f);
    formatter.formatAllPages(context);
    EXPECT_NEAR(spine.firstBeatPos(), moved, 0.05f);
}

}  // namespace formatting_again_test
}  // namespace
}  // namespace tessarel
