// Beam groups: runs built from durations, partial-beam sides, geometry of stems
// and slopes, MusicXML beam values, copies and teardown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/beams/LMSubBeam.h"
#include "model/notes/LMChord.h"
#include "tests/model/beams/BeamTestSupport.h"

namespace tessarel {
namespace {
namespace lm_beam_test {

using namespace tessarel::test;

constexpr int32_t eighth = 68;
constexpr int32_t sixteenth = 69;
constexpr int32_t thirtySecond = 70;

struct RunShape {
    int32_t start;
    int32_t end;
    int32_t beams;
    friend bool operator==(const RunShape&, const RunShape&) = default;
};

std::ostream& operator<<(std::ostream& out, const RunShape& run)
{
    return out << run.start << "-" << run.end << "(" << run.beams << ")";
}

std::vector<RunShape> shapeOf(const LMBeam& beam)
{
    std::vector<RunShape> shape;
    const auto index = [&beam](const LMImage* member) {
        const auto& list = beam.noteList();
        return static_cast<int32_t>(std::find(list.begin(), list.end(), member) - list.begin());
    };
    for (const auto& run : beam.subBeams())
        shape.push_back({index(run->startNote()), index(run->endNote()), run->numBeams()});
    return shape;
}

TEST(LMBeamRuns, DurationsGiveTheRunsOfEachGroup)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> values;
        std::vector<RunShape> runs;
    };
    const std::vector<Case> cases {
        {"eight sixteenths in 2/4 break the second beam at the half of beat 2 only",
            std::vector<std::pair<int32_t, int32_t>>(8, {sixteenth, 0}), {{0, 5, 2}, {5, 6, 1}, {6, 7, 2}}},
        {"sixteenth sixteenth eighth", {{sixteenth, 0}, {sixteenth, 0}, {eighth, 0}}, {{0, 1, 2}, {1, 2, 1}}},
        {"eighth sixteenth eighth has a partial beam in the middle", {{eighth, 0}, {sixteenth, 0}, {eighth, 0}},
            {{0, 1, 1}, {1, 1, 2}, {1, 2, 1}}},
        {"dotted eighth and sixteenth", {{eighth, 1}, {sixteenth, 0}}, {{0, 1, 1}, {1, 1, 2}}},
        {"two eighths", {{eighth, 0}, {eighth, 0}}, {{0, 1, 1}}},
        {"thirty-seconds", {{thirtySecond, 0}, {thirtySecond, 0}, {thirtySecond, 0}, {thirtySecond, 0}},
            {{0, 3, 3}}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        BeamedStaff on;
        const auto notes = on.run(entry.values);
        const auto beam = BeamedStaff::beam(BeamedStaff::images(notes));
        EXPECT_EQ(shapeOf(*beam), entry.runs);
        // Every run stacks its further beams away from the first member's stem.
        for (const auto& run : beam->subBeams())
            EXPECT_EQ(run->direction(), -notes.front()->direction());
    }
}

TEST(LMBeamRuns, TripletsCountBeamsFromTheirValues)
{
    BeamedStaff on;
    std::vector<std::shared_ptr<LMNote>> notes;
    for (int i = 0; i < 3; ++i) {
        notes.push_back(on.note(sixteenth, static_cast<float>(i) / 6.0f));
        notes.back()->setTupletValue(3);
        notes.back()->setInTimeOf(2);
    }
    notes.push_back(on.note(sixteenth, 0.5f));
    notes.push_back(on.note(sixteenth, 0.75f));
    const auto beam = BeamedStaff::beam(BeamedStaff::images(notes));
    EXPECT_EQ(shapeOf(*beam), (std::vector<RunShape> {{0, 2, 2}, {2, 3, 1}, {3, 4, 2}}));
}

TEST(LMBeamRuns, PartialBeamsPointByTheirPlace)
{
    BeamedStaff on;
    const auto dotted = on.run({{eighth, 1}, {sixteenth, 0}});
    const auto left = BeamedStaff::beam(BeamedStaff::images(dotted));
    ASSERT_EQ(left->subBeams().size(), 2u);
    EXPECT_TRUE(left->subBeams()[1]->isShortBeam());
    EXPECT_EQ(left->subBeams()[1]->shortBeamDirection(), 0) << "a partial beam on the last member points left";

    BeamedStaff other;
    const auto first = other.run({{sixteenth, 0}, {eighth, 1}});
    const auto right = BeamedStaff::beam(BeamedStaff::images(first));
    EXPECT_TRUE(right->decideOnShortBeamDirectionFor(first.front().get()));
}

TEST(LMBeamRuns, EqualTimeKeysKeepTheirInsertionOrder)
{
    BeamedStaff on;
    auto a = on.note(eighth, 0.5f);
    auto b = on.note(eighth, 0.5f);
    auto early = on.note(eighth, 0.0f);
    LMBeam beam;
    beam.insertNoteInList(a.get());
    beam.insertNoteInList(b.get());
    beam.insertNoteInList(early.get());
    EXPECT_EQ(beam.noteList(), (std::vector<LMImage*> {early.get(), a.get(), b.get()}));
}

TEST(LMBeamRuns, TakingOneOfTwoMembersOutUnlinksTheOther)
{
    BeamedStaff on;
    const auto notes = on.run({{eighth, 0}, {eighth, 0}});
    auto beam = BeamedStaff::beam(BeamedStaff::images(notes));
    beam->removeImageFromBeam(notes[1].get());
    EXPECT_EQ(notes[1]->wasInBeam(), beam);
    EXPECT_FALSE(notes[0]->isBeamed());
    EXPECT_EQ(notes[0]->beam(), nullptr);
    EXPECT_TRUE(beam->subBeams().empty());
}

// Members a removal took out of the score leave the group: those left keep it
// with runs of their own and the first of them draws it; a single one left
// stands unbeamed with a stem of its own. Those taken out keep their link, for
// the way back.
TEST(LMBeamRuns, KeepingOnlyTheMembersLeftRebuildsTheGroupOrUnbeamsTheLastOne)
{
    BeamedStaff on;
    const auto notes = on.run({{sixteenth, 0}, {sixteenth, 0}, {eighth, 0}});
    auto beam = BeamedStaff::beam(BeamedStaff::images(notes));
    beam->keepOnlyMembers({notes[1].get(), notes[2].get()});
    EXPECT_EQ(beam->noteList(), (std::vector<LMImage*> {notes[1].get(), notes[2].get()}));
    EXPECT_EQ(beam->startNote(), notes[1].get());
    EXPECT_EQ(beam->endNote(), notes[2].get());
    EXPECT_TRUE(notes[1]->isFirstNote());
    EXPECT_EQ(shapeOf(*beam), (std::vector<RunShape> {{0, 0, 2}, {0, 1, 1}}));
    EXPECT_EQ(notes[0]->beam(), beam);
    // As a sloped beam may have cut it.
    notes[2]->sety2(notes[2]->y2() - 7.0f);
    beam->keepOnlyMembers({notes[2].get()});
    EXPECT_FALSE(notes[2]->isBeamed());
    EXPECT_EQ(notes[2]->beam(), nullptr);
    EXPECT_TRUE(beam->subBeams().empty());
    const float stemEnd = notes[2]->y2();
    notes[2]->recalcStem();
    EXPECT_EQ(notes[2]->y2(), stemEnd) << "the stem the beam cut was kept";
    EXPECT_EQ(notes[1]->beam(), beam);
}

TEST(LMBeamMusicXML, BeamValuesFollowTheRuns)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> values;
        std::vector<std::vector<std::string>> beams;
    };
    const std::vector<Case> cases {
        {"sixteenth sixteenth eighth", {{sixteenth, 0}, {sixteenth, 0}, {eighth, 0}},
            {{"begin", "begin"}, {"continue", "end"}, {"end"}}},
        {"dotted eighth and sixteenth", {{eighth, 1}, {sixteenth, 0}}, {{"begin"}, {"end", "backward hook"}}},
        {"eighth sixteenth eighth", {{eighth, 0}, {sixteenth, 0}, {eighth, 0}},
            {{"begin"}, {"continue", "forward hook"}, {"end"}}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        BeamedStaff on;
        const auto notes = on.run(entry.values);
        const auto beam = BeamedStaff::beam(BeamedStaff::images(notes));
        for (std::size_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ(beam->beamValuesAt(notes[i].get()), entry.beams[i]) << "member " << i;
    }
}

// ---- Geometry ---------------------------------------------------------------------------------------

TEST(LMBeamGeometry, SlopeComesFromTheOuterHeads)
{
    struct Case {
        const char* name;
        int32_t firstSteps;
        int32_t lastSteps;
        // 0: both stems stay; 1: the first stem is set from the last; 2: the reverse.
        int moved;
        float fall;
    };
    // Staff step 3 points, space 3 points; every head lies below the middle line, so
    // all stems go up.
    const std::vector<Case> cases {
        {"one step apart keeps default stems", -2, -1, 0, 0.0f},
        {"level heads keep default stems", -2, -2, 0, 0.0f},
        {"rising six steps: the higher last member keeps its stem, a fifth of 18 points", -6, 0, 1, 3.6f},
        {"falling six steps: the higher first member keeps its stem", 0, -6, 2, 3.6f},
        {"rising sixteen steps: the fall stops at three spaces", -16, 0, 1, 9.0f},
        {"rising two steps: the fall is at least one space", -2, 0, 1, 3.0f},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        BeamedStaff on;
        auto first = on.note(eighth, 0.0f, entry.firstSteps);
        auto last = on.note(eighth, 0.5f, entry.lastSteps);
        ASSERT_EQ(first->direction(), 1);
        ASSERT_EQ(last->direction(), 1);
        const float firstDefault = first->y2();
        const float lastDefault = last->y2();
        const std::vector<LMImage*> list {first.get(), last.get()};
        LMBeam beam;
        beam.setPointSize(24.0f);
        beam.adjustBeamAngle(list, 1);
        switch (entry.moved) {
        case 0:
            EXPECT_FLOAT_EQ(first->y2(), firstDefault);
            EXPECT_FLOAT_EQ(last->y2(), lastDefault);
            break;
        case 1:
            EXPECT_FLOAT_EQ(last->y2(), lastDefault);
            EXPECT_FLOAT_EQ(first->y2(), last->y2() - entry.fall);
            break;
        default:
            EXPECT_FLOAT_EQ(first->y2(), firstDefault);
            EXPECT_FLOAT_EQ(last->y2(), first->y2() - entry.fall);
            break;
        }
    }
}

// A chord's place is the middle of its outer notes: a group of chords a few
// steps apart takes its slope as a group of notes does, where chords taken at
// step 0 kept their default stems, the beam falling with the outer notes.
TEST(LMBeamGeometry, ChordsApartTakeTheSlopeAsNotesDo)
{
    BeamedStaff on;
    const auto chord = [&on](float beat, int32_t low, int32_t high) {
        auto made = LMChord::create();
        made->copyDataFromImage(on.note(eighth, beat, high));
        auto member = on.note(eighth, beat, low);
        made->giveChordDataTo(*member);
        made->addNoteToChord(member);
        made->calcMainNote();
        made->LMImage::setx1(80.0f + 40.0f * beat);
        made->setDefaultStem();
        return made;
    };
    auto first = chord(0.0f, -6, -2);
    auto last = chord(0.5f, -2, 2);
    ASSERT_EQ(first->direction(), 1);
    ASSERT_EQ(last->direction(), 1);
    const float lastDefault = last->y2();
    ASSERT_GT(std::fabs(lastDefault - first->y2()), 3.0f);
    LMBeam beam;
    beam.setPointSize(24.0f);
    const std::vector<LMImage*> list {first.get(), last.get()};
    beam.adjustBeamAngle(list, 1);
    // Rising four steps: the higher last chord keeps its stem, the fall is a space.
    EXPECT_FLOAT_EQ(last->y2(), lastDefault);
    EXPECT_FLOAT_EQ(first->y2(), last->y2() - 3.0f);
}

TEST(LMBeamGeometry, AVerticalGroupKeepsALevelBeam)
{
    BeamedStaff on;
    auto first = on.note(eighth, 0.0f, 0);
    auto last = on.note(eighth, 0.0f, 6);
    last->LMImage::setx1(first->x1());
    const float firstStem = first->y2();
    const float lastStem = last->y2();
    LMBeam beam;
    beam.setPointSize(24.0f);
    const std::vector<LMImage*> list {first.get(), last.get()};
    beam.adjustBeamAngle(list, 1);
    EXPECT_FLOAT_EQ(first->y2(), firstStem);
    EXPECT_FLOAT_EQ(last->y2(), lastStem);
    EXPECT_TRUE(std::isfinite(beam.getNewY(first->x1())));
}

TEST(LMBeamGeometry, GroupDirectionAndInnerStemsMeetTheBeam)
{
    BeamedStaff on;
    // Low notes: stems up; the middle note's stem ends on the beam line.
    auto a = on.note(eighth, 0.0f, -2);
    auto b = on.note(eighth, 0.5f, 2);
    auto c = on.note(eighth, 1.0f, 0);
    const auto beam = BeamedStaff::beam({a.get(), b.get(), c.get()});
    for (const auto& note : {a, b, c})
        EXPECT_EQ(note->direction(), 1);
    EXPECT_NEAR(b->y2(), beam->calcIntersection(b.get()), 1e-4);
    // Every stem is at least its minimum length.
    for (const auto& note : {a, b, c})
        EXPECT_GE(note->stemHeightInSteps(), note->minimumSteps());
}

TEST(LMBeamGeometry, ShortStemsLengthenTheWholeGroup)
{
    BeamedStaff on;
    auto a = on.note(thirtySecond, 0.0f, 0);
    auto b = on.note(thirtySecond, 0.125f, 0);
    b->sety2(b->y1() + 6.0f);
    const float aBefore = a->y2();
    LMBeam beam;
    beam.setPointSize(24.0f);
    const std::vector<LMImage*> list {a.get(), b.get()};
    beam.checkShortStems(list, 1);
    EXPECT_GE(b->stemHeightInSteps(), b->minimumSteps());
    EXPECT_GT(a->y2(), aBefore) << "every stem moves by the deficit";
}

TEST(LMBeamGeometry, StraighteningAndFlipping)
{
    BeamedStaff on;
    auto a = on.note(eighth, 0.0f, 0);
    auto b = on.note(eighth, 0.5f, 6);
    const auto beam = BeamedStaff::beam({a.get(), b.get()});
    ASSERT_NE(a->y2(), b->y2());
    beam->straightenBeam();
    EXPECT_FLOAT_EQ(a->y2(), b->y2());

    beam->flipBeam();
    EXPECT_EQ(a->direction(), -1);
    EXPECT_EQ(b->direction(), -1);
    for (const auto& run : beam->subBeams())
        EXPECT_EQ(run->direction(), 1);
}

// With one beam the outer end nearer the beam's side stays: the higher stem end
// with stems up, the lower with stems down, whichever member holds it.
TEST(LMBeamGeometry, StraighteningKeepsTheOuterStemEndOnTheBeamsSide)
{
    struct Case {
        const char* name;
        int32_t steps;
        int32_t runDirection;
        float startY2;
        float endY2;
        float expected;
    };
    for (const Case& row : {
             Case {"up, start higher", -2, -1, 140.0f, 130.0f, 140.0f},
             Case {"up, end higher", -2, -1, 130.0f, 140.0f, 140.0f},
             Case {"down, start lower", 12, 1, 60.0f, 70.0f, 60.0f},
             Case {"down, end lower", 12, 1, 70.0f, 60.0f, 60.0f},
         }) {
        SCOPED_TRACE(row.name);
        BeamedStaff on;
        auto a = on.note(eighth, 0.0f, row.steps);
        auto b = on.note(eighth, 0.5f, row.steps + 2);
        const auto beam = BeamedStaff::beam({a.get(), b.get()});
        ASSERT_EQ(beam->startDirection(), row.runDirection);
        a->sety2(row.startY2);
        b->sety2(row.endY2);
        beam->straightenBeam();
        EXPECT_FLOAT_EQ(a->y2(), row.expected);
        EXPECT_FLOAT_EQ(b->y2(), row.expected);
    }
}

// The preferences' beam spacing choice held for a test that worked its
// positions out with it, and given back after. Notes off a score read the
// program's default preferences.
struct BeamSpacingHeld {
    Preferences& preferences;
    int32_t kept;
    BeamSpacingHeld(const LMImage& image, int32_t choice)
        : preferences(const_cast<Preferences&>(image.preferences()))
        , kept(preferences.getBeamSpacing())
    {
        preferences.setBeamSpacingIndex(choice);
    }
    ~BeamSpacingHeld() { preferences.setBeamSpacingIndex(kept); }
};

// First stem up, last down, two common beams (spacing 0.25 x 24 = 6 points):
// the beam the two stems share is one spacing from the end that stays.
TEST(LMBeamGeometry, StraighteningAMixedSixteenthGroupKeepsTheSharedBeamLevel)
{
    struct Case {
        float startY2;
        float endY2;
        float startAfter;
        float endAfter;
    };
    for (const Case& row : {Case {140.0f, 120.0f, 140.0f, 134.0f}, Case {120.0f, 140.0f, 146.0f, 140.0f}}) {
        SCOPED_TRACE(row.startY2);
        BeamedStaff on;
        auto a = on.note(sixteenth, 0.0f, -2);
        const BeamSpacingHeld spacing {*a, 0};  // the 0.25 spacing
        auto b = on.note(sixteenth, 0.25f, 0);
        const auto beam = BeamedStaff::beam({a.get(), b.get()});
        ASSERT_EQ(beam->calcMinBeams(), 2);
        ASSERT_EQ(beam->startDirection(), -1);
        // A stem's direction is where its end lies from its head: the last
        // head above both stem ends points its stem down.
        b->sety1(170.0f);
        a->sety2(row.startY2);
        b->sety2(row.endY2);
        ASSERT_EQ(a->direction(), 1);
        ASSERT_EQ(b->direction(), -1);
        beam->straightenBeam();
        EXPECT_FLOAT_EQ(a->y2(), row.startAfter);
        EXPECT_FLOAT_EQ(b->y2(), row.endAfter);
    }
}

// A group whose outer stems point different ways is made level when its stem
// ends lie within three staff spaces (3 points each on a 24-point staff), two
// points per beam of the first run past the end on the beam's side.
TEST(LMBeamGeometry, AMixedGroupIsLevelledOnlyWhenItsEndsAreClose)
{
    struct Case {
        const char* name;
        int32_t code;
        int32_t firstDirection;
        float firstY2;
        float lastY2;
        float firstAfter;
        float lastAfter;
    };
    for (const Case& row : {
             Case {"up then down, three spaces", eighth, 1, 130.0f, 121.0f, 132.0f, 132.0f},
             Case {"up then down, two spaces", eighth, 1, 124.0f, 130.0f, 132.0f, 132.0f},
             Case {"up then down, four spaces", eighth, 1, 130.0f, 118.0f, 130.0f, 118.0f},
             Case {"down then up, three spaces", eighth, -1, 60.0f, 69.0f, 58.0f, 58.0f},
             Case {"down then up, four spaces", eighth, -1, 60.0f, 72.0f, 60.0f, 72.0f},
             Case {"sixteenths, up then down", sixteenth, 1, 130.0f, 125.0f, 134.0f, 134.0f},
             Case {"sixteenths, down then up", sixteenth, -1, 66.0f, 60.0f, 56.0f, 56.0f},
         }) {
        SCOPED_TRACE(row.name);
        BeamedStaff on;
        auto a = on.note(row.code, 0.0f, 4);
        auto b = on.note(row.code, row.code == sixteenth ? 0.25f : 0.5f, 4);
        const auto beam = BeamedStaff::beam({a.get(), b.get()});
        // Heads at 112; the last one moved across both stem ends so that its
        // stem points the other way.
        b->sety1(row.firstDirection == 1 ? 160.0f : 40.0f);
        a->sety2(row.firstY2);
        b->sety2(row.lastY2);
        ASSERT_EQ(a->direction(), row.firstDirection);
        ASSERT_EQ(b->direction(), -row.firstDirection);
        beam->checkForStraightBeam();
        EXPECT_FLOAT_EQ(a->y2(), row.firstAfter);
        EXPECT_FLOAT_EQ(b->y2(), row.lastAfter);
    }
    // Both stems one way, on one staff: left alone however close.
    BeamedStaff on;
    auto a = on.note(eighth, 0.0f, 4);
    auto b = on.note(eighth, 0.5f, 4);
    const auto beam = BeamedStaff::beam({a.get(), b.get()});
    a->sety2(130.0f);
    b->sety2(127.0f);
    ASSERT_EQ(a->direction(), 1);
    ASSERT_EQ(b->direction(), 1);
    beam->checkForStraightBeam();
    EXPECT_FLOAT_EQ(a->y2(), 130.0f);
    EXPECT_FLOAT_EQ(b->y2(), 127.0f);
}

// First stem up, last down, two beams: the line through the first stem end and
// the last one taken back one spacing (6 points) is level at 130. An inner stem
// from above the beam (stem down) reaches the shared beam at 124; one from
// below, or with its head on the line, stops at the line.
TEST(LMBeamGeometry, InnerStemsOfAMixedSixteenthGroupReachTheSharedBeam)
{
    struct Case {
        float head;
        float expected;
    };
    for (const Case& row : {Case {150.0f, 124.0f}, Case {131.0f, 124.0f}, Case {130.0f, 130.0f}, Case {110.0f, 130.0f}}) {
        SCOPED_TRACE(row.head);
        BeamedStaff on;
        auto a = on.note(sixteenth, 0.0f, -2);
        const BeamSpacingHeld spacing {*a, 0};  // the 0.25 spacing
        auto b = on.note(sixteenth, 0.25f, 0);
        auto c = on.note(sixteenth, 0.5f, 0);
        const auto beam = BeamedStaff::beam({a.get(), b.get(), c.get()});
        ASSERT_EQ(beam->startDirection(), -1);
        c->sety1(160.0f);
        a->sety2(130.0f);
        c->sety2(124.0f);
        ASSERT_EQ(a->direction(), 1);
        ASSERT_EQ(c->direction(), -1);
        b->sety1(row.head);
        EXPECT_FLOAT_EQ(beam->calcIntersection(b.get()), row.expected);
    }
    // Stems down first (runs stacking upwards), last up: the line is level at
    // 70 and a stem from below, or from the line itself, reaches 76.
    for (const Case& row : {Case {50.0f, 76.0f}, Case {70.0f, 76.0f}, Case {90.0f, 70.0f}}) {
        SCOPED_TRACE(row.head);
        BeamedStaff on;
        auto a = on.note(sixteenth, 0.0f, 12);
        const BeamSpacingHeld spacing {*a, 0};
        auto b = on.note(sixteenth, 0.25f, 10);
        auto c = on.note(sixteenth, 0.5f, 10);
        const auto beam = BeamedStaff::beam({a.get(), b.get(), c.get()});
        ASSERT_EQ(beam->startDirection(), 1);
        c->sety1(40.0f);
        a->sety2(70.0f);
        c->sety2(76.0f);
        ASSERT_EQ(a->direction(), -1);
        ASSERT_EQ(c->direction(), 1);
        b->sety1(row.head);
        EXPECT_FLOAT_EQ(beam->calcIntersection(b.get()), row.expected);
    }
}

// Adding a member marks the group's old area and its new one for redrawing.
TEST(LMBeamGeometry, AddingANoteToAGroupRedrawsTheWholeGroup)
{
    MeterScore in(4, 4);
    BeamedStaff on;
    auto a = on.note(eighth, 0.0f, 2);
    auto b = on.note(eighth, 0.5f, 4);
    const auto beam = BeamedStaff::beam({a.get(), b.get()});
    beam->setQVScore(&in.score);
    const Rect before = beam->getGroupEraseRect();
    ASSERT_FALSE(before.isEmpty());
    in.score.takePendingRedraw();

    auto c = on.note(eighth, 1.0f, 10);
    beam->addNoteToBeam(c.get());
    ASSERT_EQ(beam->noteList().size(), 3u);
    const Rect after = beam->getGroupEraseRect();
    const Rect pending = in.score.takePendingRedraw();
    ASSERT_FALSE(pending.isEmpty());
    for (const Rect& area : {before, after}) {
        EXPECT_TRUE(pending.contains(Point {area.x, area.y}));
        EXPECT_TRUE(pending.contains(Point {area.maxX(), area.maxY()}));
    }
}

TEST(LMBeamGeometry, DraggingStemsMovesOrTiltsTheBeam)
{
    BeamedStaff on;
    auto a = on.note(eighth, 0.0f, 2);
    auto b = on.note(eighth, 0.5f, 2);
    auto c = on.note(eighth, 1.0f, 2);
    const auto beam = BeamedStaff::beam({a.get(), b.get(), c.get()});
    const float endBefore = c->y2();
    float previous = a->y2();
    a->sety2(previous + 6.0f);
    beam->adjustBeam(a.get(), previous);
    EXPECT_FLOAT_EQ(c->y2(), endBefore + 6.0f) << "the start stem moves the beam parallel";
    const float startBefore = a->y2();
    previous = c->y2();
    c->sety2(previous + 6.0f);
    beam->adjustBeam(c.get(), previous);
    EXPECT_FLOAT_EQ(a->y2(), startBefore) << "the end stem changes the slope";
}

TEST(LMBeamGeometry, AGroupStartingWithARestTakesTheLastStem)
{
    BeamedStaff on;
    auto rest = on.rest(84, 0.0f, 4);
    auto note = on.note(eighth, 0.5f, 0);
    LMBeam beam;
    beam.setPointSize(24.0f);
    const std::vector<LMImage*> list {rest.get(), note.get()};
    beam.adjustBeamAngle(list, 1);
    EXPECT_FLOAT_EQ(rest->y2(), note->y2());
}

// ---- Copies and teardown ---------------------------------------------------------------------------

TEST(LMBeamCopies, ACopyOwnsItsListsAndItsTeardownLeavesTheLiveNotes)
{
    BeamedStaff on;
    const auto notes = on.run({{sixteenth, 0}, {sixteenth, 0}, {eighth, 0}});
    const auto live = BeamedStaff::beam(BeamedStaff::images(notes));
    {
        auto copy = std::dynamic_pointer_cast<LMBeam>(live->copyWithZone());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->noteList(), live->noteList());
        ASSERT_EQ(copy->subBeams().size(), live->subBeams().size());
        for (std::size_t i = 0; i < copy->subBeams().size(); ++i) {
            EXPECT_NE(copy->subBeams()[i], live->subBeams()[i]);
            EXPECT_EQ(copy->subBeams()[i]->masterBeam(), copy.get());
        }
        copy->removeSubBeams();
        EXPECT_EQ(live->subBeams().size(), 2u);
        copy->tearDown();
    }
    {
        // Copied over a group with runs of its own (twice, and onto itself),
        // a group holds the copied runs only, each pointing at it.
        auto target = std::make_shared<LMBeam>();
        live->copyDataTo(*target);
        live->copyDataTo(*target);
        ASSERT_EQ(target->subBeams().size(), live->subBeams().size());
        for (const auto& run : target->subBeams())
            EXPECT_EQ(run->masterBeam(), target.get());
        const auto before = target->subBeams();
        target->copyDataTo(*target);
        ASSERT_EQ(target->subBeams().size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_NE(target->subBeams()[i], before[i]);
            EXPECT_EQ(target->subBeams()[i]->masterBeam(), target.get());
        }
        target->removeSubBeams();
        target->tearDown();
    }
    for (const auto& note : notes) {
        EXPECT_EQ(note->beam(), live);
        EXPECT_TRUE(note->isBeamed());
    }
    EXPECT_TRUE(notes.front()->isFirstNote());

    live->tearDown();
    for (const auto& note : notes) {
        EXPECT_EQ(note->beam(), nullptr);
        EXPECT_FALSE(note->isBeamed());
        EXPECT_FALSE(note->isFirstNote());
    }
}

}  // namespace lm_beam_test
}  // namespace
}  // namespace tessarel
