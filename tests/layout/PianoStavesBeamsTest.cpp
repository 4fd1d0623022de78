// A piano's voice that moves between its two staves under one beam, imported
// from MusicXML (tests/fixtures/piano-staves, which MuseScore 3 draws alike),
// with the stem ends a notation program writes and with the stems' sides
// alone: each group of chords is one beam over the chords of both staves, not
// a beam a staff with the other staff's chord left flagged beside it; its
// stems point from each staff towards the other, the beam between them; and a
// triplet of such chords puts its number in the room between the staves, on
// neither staff's lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/ScoreImport.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SignInk.h"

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

const char* const fixtures[] = {"cross-staff-beams.musicxml", "cross-staff-beams-stem-sides.musicxml"};

// Eighth chords alternating between the staves, lower upper lower and upper
// lower upper, in 6/8 and as triplets of eighths and of sixteenths in 2/4:
// one beam over each three.
TEST(PianoStavesBeams, AGroupAlternatingBetweenTheStavesIsOneBeam)
{
    for (const char* file : fixtures) {
        SCOPED_TRACE(file);
        const std::unique_ptr<ScoreView> score = imported(file);
        ASSERT_TRUE(score);
        EXPECT_EQ(beamsByStaff(*score), "2 1 2 | 1 2 1 | 2 1 2 | 1 2 1 | 2 1 2 | 1 2 1 | 2 1 2 | 1 2 1 | ");
    }
}

// The stems point as the file gives them, from each staff towards the other,
// and meet the beam between the staves: none crosses a staff.
TEST(PianoStavesBeams, TheStemsOfSuchAGroupMeetBetweenTheStaves)
{
    for (const char* file : fixtures) {
        SCOPED_TRACE(file);
        const std::unique_ptr<ScoreView> score = imported(file);
        ASSERT_TRUE(score);
        const LMStaff* upper = nullptr;
        const LMStaff* lower = nullptr;
        for (LMImage* event : events(*score))
            (event->staffAssoc()->gStaffNum() == 0 ? upper : lower) = event->staffAssoc();
        ASSERT_TRUE(upper != nullptr && lower != nullptr);
        for (LMImage* event : events(*score)) {
            SCOPED_TRACE("measure " + std::to_string(event->measureNum() + 1) + " beat " +
                         std::to_string(event->beatPos()));
            const bool above = event->staffAssoc() == upper;
            EXPECT_EQ(BeamMember(event).direction(), above ? -1 : 1);
            EXPECT_LT(event->y2(), upper->bottomLine());
            EXPECT_GT(event->y2(), lower->topLine());
        }
    }
}

// The chords keep the staves the file gives them, in the voice of the group:
// an upper chord stands over the lower staff's top line, a lower one under it.
TEST(PianoStavesBeams, TheChordsOfOneGroupKeepTheirStaves)
{
    for (const char* file : fixtures) {
        SCOPED_TRACE(file);
        const std::unique_ptr<ScoreView> score = imported(file);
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
}

bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

// The beams an object draws: the long, thin polygons it fills (a head is a
// glyph, a stem a stroked line).
std::vector<Rect> beamsDrawnBy(LMImage& image, test::InkDrawer& ink)
{
    RecordingCanvas canvas;
    image.drawImage(DrawContext {canvas, ink.drawer(), Rect {-1e6, -1e6, 2e6, 2e6}, 0});
    std::vector<Rect> beams;
    for (const test::Painted& painted : test::painted(canvas)) {
        const Rect box = painted.path.boundingBox();
        if (painted.filled && !test::curved(painted.path) && box.width > 3 * box.height)
            beams.push_back(box);
    }
    return beams;
}

// The box of the glyphs an object draws (a tuplet's number).
std::optional<Rect> glyphsDrawnBy(LMImage& image, test::InkDrawer& ink)
{
    RecordingCanvas canvas;
    image.drawImage(DrawContext {canvas, ink.drawer(), Rect {-1e6, -1e6, 2e6, 2e6}, 0});
    std::vector<CanvasCall> glyphs;
    for (const CanvasCall& call : canvas.calls())
        if (call.kind == CanvasCall::Kind::DrawGlyphs)
            glyphs.push_back(call);
    return test::inkOfCalls(glyphs);
}

// The triplets' numbers and brackets, measured on what they draw, meet the
// lines of neither staff: each beam runs between the staves, and so does the
// number that follows it, clear of the group's beams (two for sixteenths)
// whichever way the group's first stem points.
void expectTripletsBetweenStaves(ScoreView& score)
{
    test::InkDrawer ink;
    std::vector<LMTuplet*> tuplets;
    std::vector<const LMStaff*> staves;
    for (LMImage* event : events(score)) {
        if (std::find(staves.begin(), staves.end(), event->staffAssoc()) == staves.end())
            staves.push_back(event->staffAssoc());
        const TupletMember member(event);
        LMTuplet* tuplet = member.tupletImage(1).get();
        if (tuplet != nullptr && std::find(tuplets.begin(), tuplets.end(), tuplet) == tuplets.end())
            tuplets.push_back(tuplet);
    }
    ASSERT_EQ(tuplets.size(), 6u);
    ASSERT_EQ(staves.size(), 2u);
    for (LMTuplet* tuplet : tuplets) {
        SCOPED_TRACE("the triplet of measure " + std::to_string(tuplet->startNote()->measureNum() + 1) +
                     " starting at beat " + std::to_string(tuplet->startNote()->beatPos()));
        const std::optional<Rect> drawn = test::inkOf(*tuplet, ink);
        ASSERT_TRUE(drawn);
        for (const LMStaff* staff : staves) {
            const Rect lines {staff->x1(), staff->bottomLine(), staff->x2() - staff->x1(),
                staff->topLine() - staff->bottomLine()};
            EXPECT_FALSE(overlap(*drawn, lines))
                << "drawn at y " << drawn->y << " to " << drawn->maxY() << ", on the lines of staff "
                << staff->gStaffNum() + 1 << " (" << lines.y << " to " << lines.maxY() << ")";
        }
        const std::optional<Rect> number = glyphsDrawnBy(*tuplet, ink);
        ASSERT_TRUE(number);
        const BeamMember start(tuplet->startNote());
        ASSERT_TRUE(start.beam());
        const std::vector<Rect> beams = beamsDrawnBy(*start.beam()->noteList().front(), ink);
        EXPECT_FALSE(beams.empty());
        for (const Rect& beam : beams)
            EXPECT_FALSE(overlap(*number, beam)) << "the number at y " << number->y << " to " << number->maxY()
                                                 << " on a beam at y " << beam.y << " to " << beam.maxY();
    }
}

TEST(PianoStavesBeams, ATripletOverTwoStavesDrawsBetweenThem)
{
    for (const char* file : fixtures) {
        SCOPED_TRACE(file);
        const std::unique_ptr<ScoreView> score = imported(file);
        ASSERT_TRUE(score);
        expectTripletsBetweenStaves(*score);
    }
}

}  // namespace piano_staves_beams_test
}  // namespace
}  // namespace tessarel
