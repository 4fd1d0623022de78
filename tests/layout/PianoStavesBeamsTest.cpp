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
#include <functional>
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
#include "model/notes/LMChord.h"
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
std::vector<Rect> beamsDrawnBy(LMImage& image, test::InkDrawer& ink, double longerBy = 3.0)
{
    RecordingCanvas canvas;
    image.drawImage(DrawContext {canvas, ink.drawer(), Rect {-1e6, -1e6, 2e6, 2e6}, 0});
    std::vector<Rect> beams;
    for (const test::Painted& painted : test::painted(canvas)) {
        const Rect box = painted.path.boundingBox();
        if (painted.filled && !test::curved(painted.path) && box.width > longerBy * box.height)
            beams.push_back(box);
    }
    return beams;
}

// The beams of a group as the beam draws them: every polygon it fills,
// however steep (a short group's box is nearly as high as wide).
std::vector<Rect> beamsOfGroupDrawn(LMBeam& beam, test::InkDrawer& ink)
{
    return beamsDrawnBy(beam, ink, 1.0);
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

// ---- Beams that rise and fall between the staves ----------------------------------------------------

// Every beam of the score once, in time order.
std::vector<LMBeam*> beamsOf(const ScoreView& score)
{
    std::vector<LMBeam*> beams;
    for (LMImage* event : events(score)) {
        const BeamMember member(event);
        LMBeam* beam = member.isBeamed() ? member.beam().get() : nullptr;
        if (beam != nullptr && std::find(beams.begin(), beams.end(), beam) == beams.end())
            beams.push_back(beam);
    }
    return beams;
}

// The head of a member nearest its stem's end: a chord's outer note on the
// stem's side.
float headNearTheBeam(LMImage* member)
{
    const BeamMember view(member);
    if (view.chord() == nullptr || view.chord()->noteList().empty())
        return member->y1();
    const auto& notes = view.chord()->noteList();
    return view.direction() == 1 ? notes.front()->y1() : notes.back()->y1();
}

const char* const slantFixtures[] = {
    "cross-staff-beams-slant.musicxml", "cross-staff-beams-slant-stem-ends.musicxml"};

// The groups of the fixture in order, each with the way its melody goes from
// its first note to its last (1 up, -1 down, 0 level or a step) and the rise
// an ordinary beam would take for that distance, in steps: a fifth of the
// heads' distance, one step at least and three at most.
struct ExpectedSlant {
    const char* name;
    int32_t way;
    float steps;
};
constexpr ExpectedSlant expectedSlants[] = {
    {"C3 G3 | E4 C5", 1, 3.0f},
    {"C5 G4 | E3 C3", -1, 3.0f},
    {"G2 D3 B3 | G4", 1, 3.0f},
    {"A5 E5 C5 | E3", -1, 3.0f},
    {"C3 | E5 | G3", 1, 1.0f},
    {"G5 | C3 | C5", -1, 1.0f},
    {"C3 | G4 | C3", 0, 0.0f},
    {"E4 | C3 | F4", 0, 0.0f},
};

// Each beam of both slant fixtures with what its group expects.
void forEachBeamOfTheSlantFixtures(const std::function<void(const LMBeam&, const ExpectedSlant&)>& check)
{
    for (const char* file : slantFixtures) {
        SCOPED_TRACE(file);
        const std::unique_ptr<ScoreView> score = imported(file);
        ASSERT_TRUE(score);
        const std::vector<LMBeam*> beams = beamsOf(*score);
        ASSERT_EQ(beams.size(), std::size(expectedSlants));
        for (std::size_t k = 0; k < beams.size(); ++k) {
            SCOPED_TRACE(expectedSlants[k].name);
            check(*beams[k], expectedSlants[k]);
        }
    }
}

// A beam over both staves follows its melody as a beam on one staff does: it
// rises (or falls) from its first stem to its last by the ordinary beam's
// slant for the distance between the first and the last head, whether or not
// the file gives the stems' ends.
TEST(PianoStavesBeams, ABeamBetweenTheStavesFollowsItsMelody)
{
    forEachBeamOfTheSlantFixtures([](const LMBeam& beam, const ExpectedSlant& expected) {
        ASSERT_TRUE(beam.crossesStaves());
        const float step = beam.noteList().front()->staffAssoc()->staffSpace();
        const float rise = (beam.referenceEnd() - beam.referenceStart()) / step;
        EXPECT_NEAR(rise, static_cast<float>(expected.way) * expected.steps, 0.05f);
    });
}

// Each stem of such a beam, from either staff, is at least as long as a
// beamed stem may be, counted from the head nearest the beam; and the beam
// keeps to the room between the staves, touching the lines of neither.
TEST(PianoStavesBeams, AllStemsOfABeamBetweenTheStavesAreLongEnough)
{
    test::InkDrawer ink;
    forEachBeamOfTheSlantFixtures([&ink](const LMBeam& beam, const ExpectedSlant&) {
        const auto [upper, lower] = LMBeam::outerStavesOf(beam.noteList());
        ASSERT_TRUE(upper != nullptr && lower != nullptr && upper != lower);
        for (LMImage* member : beam.noteList()) {
            const BeamMember view(member);
            const float step = member->staffAssoc()->staffSpace();
            const float length = static_cast<float>(view.direction()) * (member->y2() - headNearTheBeam(member));
            EXPECT_GE(length / step, static_cast<float>(view.minimumSteps()) - 0.01f)
                << "the stem of staff " << member->staffAssoc()->gStaffNum() + 1 << " at x " << member->x1();
        }
        const std::vector<Rect> beams = beamsOfGroupDrawn(const_cast<LMBeam&>(beam), ink);
        EXPECT_FALSE(beams.empty());
        for (const Rect& drawn : beams) {
            EXPECT_LT(drawn.maxY(), upper->bottomLine()) << "a beam on the upper staff's lines";
            EXPECT_GT(drawn.y, lower->topLine()) << "a beam on the lower staff's lines";
        }
    });
}

// Each way the editor sets a group's stems again (a transposition, a new
// length, a member leaving, an undo relinking the group, the adjust-stems
// command) keeps a beam between the staves where a new one stands: every stem
// on its side, the slant of its melody, its stems long enough.
TEST(PianoStavesBeams, SettingTheStemsAgainKeepsTheBeamBetweenTheStaves)
{
    const std::pair<const char*, std::function<void(LMBeam&)>> recalculations[] {
        {"adjustAllStems", [](LMBeam& beam) { beam.adjustAllStems(); }},
        {"resetStems", [](LMBeam& beam) { beam.resetStems(); }},
        {"recalcBeam", [](LMBeam& beam) { beam.recalcBeam(); beam.adjustAllStems(); }},
        {"reconnectNotes", [](LMBeam& beam) { beam.reconnectNotes(); }},
        {"resetBeam", [](LMBeam& beam) { beam.resetBeam(); }},
        {"clipAllStems", [](LMBeam& beam) { beam.clipAllStems(); }},
    };
    for (const auto& [name, recalculate] : recalculations) {
        SCOPED_TRACE(name);
        const std::unique_ptr<ScoreView> score = imported(slantFixtures[0]);
        ASSERT_TRUE(score);
        const std::vector<LMBeam*> beams = beamsOf(*score);
        ASSERT_EQ(beams.size(), std::size(expectedSlants));
        for (std::size_t k = 0; k < beams.size(); ++k) {
            SCOPED_TRACE(expectedSlants[k].name);
            LMBeam& beam = *beams[k];
            std::vector<float> ends;
            for (const LMImage* member : beam.noteList())
                ends.push_back(member->y2());
            recalculate(beam);
            const auto [upper, lower] = LMBeam::outerStavesOf(beam.noteList());
            ASSERT_TRUE(upper != nullptr && lower != nullptr && upper != lower);
            for (std::size_t m = 0; m < beam.noteList().size(); ++m) {
                const LMImage* member = beam.noteList()[m];
                EXPECT_EQ(BeamMember(const_cast<LMImage*>(member)).direction(),
                    member->staffAssoc() == upper ? -1 : 1);
                // The outer stems were where a new beam puts them: they stay
                // (the inner ones meet the beam, wherever the notes stand).
                if (m == 0 || m + 1 == beam.noteList().size()) {
                    EXPECT_NEAR(member->y2(), ends[m], 0.01f) << "member " << m;
                }
            }
        }
    }
}

// Where the file gives no stem ends, the beams of a group (two for
// sixteenths) stand around the middle of the room between the staves when the
// stems leave it so, as in these groups: their ink centred half way between
// the upper staff's bottom line and the lower staff's top line.
TEST(PianoStavesBeams, TheBeamsOfAGroupStandAroundTheMiddleOfTheRoom)
{
    test::InkDrawer ink;
    const std::unique_ptr<ScoreView> score = imported(slantFixtures[0]);
    ASSERT_TRUE(score);
    for (LMBeam* beam : beamsOf(*score)) {
        SCOPED_TRACE("the beam from x " + std::to_string(beam->noteList().front()->x1()));
        const auto [upper, lower] = LMBeam::outerStavesOf(beam->noteList());
        ASSERT_TRUE(upper != nullptr && lower != nullptr);
        std::optional<Rect> drawn;
        for (const Rect& run : beamsOfGroupDrawn(*beam, ink))
            drawn = drawn ? drawn->united(run) : run;
        ASSERT_TRUE(drawn);
        const float middle = (upper->bottomLine() + lower->topLine()) / 2.0f;
        EXPECT_NEAR(drawn->y + drawn->height / 2.0, middle, 0.5);
    }
}

// A file that ends every stem of its groups alike (Mandoline's accompaniment)
// gets its beams at one height, whichever staff a group starts on: half way
// between where its down stems and its up stems end.
TEST(PianoStavesBeams, GroupsAFileEndsAlikeStandAtOneHeight)
{
    test::InkDrawer ink;
    const std::unique_ptr<ScoreView> score = imported(fixtures[0]);
    ASSERT_TRUE(score);
    std::optional<double> first;
    for (LMBeam* beam : beamsOf(*score)) {
        SCOPED_TRACE("the beam from x " + std::to_string(beam->noteList().front()->x1()));
        std::optional<Rect> drawn;
        for (const Rect& run : beamsOfGroupDrawn(*beam, ink))
            drawn = drawn ? drawn->united(run) : run;
        ASSERT_TRUE(drawn);
        const double centre = drawn->y + drawn->height / 2.0;
        if (!first)
            first = centre;
        EXPECT_NEAR(centre, *first, 0.5);
    }
}

}  // namespace piano_staves_beams_test
}  // namespace
}  // namespace tessarel
