// Where a tuplet puts its bracket: the side, the heights at both ends, the events
// between, the gap its number leaves and the note its note-value display shows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/beams/LMTuplet.h"
#include "tests/model/beams/BeamTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Lays tuplets over notes and rests on a test staff and checks the side, end heights, number gap
// and note code they work out. Most tests build the tuplet with over(), call placeEnds() and then
// read direction(), y1() and y2(). Direction 1 is the side of larger y, -1 the side of smaller y.
// A tuplet built with over() is let go with preRelease() while the staff and its events still
// exist. Distances are fractions of ps, so 0.35 means 0.35 * 24 = 8.4 units.
constexpr float ps = 24.0f;

// Each event gets the 3:2 ratio and a recalculated duration before it joins the list; linking and
// building come last because they work from the complete list. The list holds raw pointers, so the
// caller has to keep the events alive while the tuplet uses them.
std::shared_ptr<LMTuplet> over(const std::vector<LMImage*>& events)
{
    auto tuplet = std::make_shared<LMTuplet>();
    tuplet->setPointSize(ps);
    for (LMImage* event : events) {
        if (auto* note = dynamic_cast<LMNote*>(event)) {
            note->setTupletValue(3);
            note->setInTimeOf(2);
            note->recalcDuration();
        } else if (auto* rest = dynamic_cast<LMRest*>(event)) {
            rest->setTupletValue(3);
            rest->setInTimeOf(2);
            rest->recalcDuration();
        }
        tuplet->insertNoteInList(event);
    }
    tuplet->reinstateTuplet();
    tuplet->buildTupletFromNoteList();
    return tuplet;
}

TEST(LMTupletGeometry, OverItsBeamGroupTheNumberFollowsTheBeamWithoutABracket)
{
    BeamedStaff on;
    auto a = on.note(68, 0.0f, 2);
    auto b = on.note(68, 0.5f, 3);
    auto c = on.note(68, 1.0f, 2);
    BeamedStaff::beam({a.get(), b.get(), c.get()});
    auto tuplet = over({a.get(), b.get(), c.get()});
    // The tuplet covers the whole beamed group here; the second tuplet below covers only two of
    // its three notes and does get a bracket.
    EXPECT_FALSE(tuplet->hasBracket());
    tuplet->placeEnds();
    EXPECT_EQ(tuplet->direction(), 1);
    EXPECT_FLOAT_EQ(tuplet->y1(), a->y2() + 0.35f * ps);
    EXPECT_FLOAT_EQ(tuplet->x1(), a->stemPos(tuplet->musicFont()));

    auto part = over({a.get(), b.get()});
    EXPECT_TRUE(part->hasBracket()) << "part of a group takes a bracket";
    part->preRelease();
    tuplet->preRelease();
}

TEST(LMTupletGeometry, TheSideFollowsTheStemsUnlessForced)
{
    struct Case {
        int32_t firstSteps;
        int32_t lastSteps;
        int32_t direction;
    };
    // Low notes stem up, high notes stem down.
    const std::vector<Case> cases {{1, 2, 1}, {8, 9, -1}, {1, 9, 1}, {9, 1, 1}};
    for (const Case& entry : cases) {
        // Gives 12, 89, 19 and 91, so a failure also tells the two mixed cases apart. Both of
        // those expect side 1, whichever end has the high note.
        SCOPED_TRACE(entry.firstSteps * 10 + entry.lastSteps);
        BeamedStaff on;
        auto a = on.note(67, 0.0f, entry.firstSteps);
        auto b = on.note(67, 1.0f, entry.lastSteps);
        auto tuplet = over({a.get(), b.get()});
        tuplet->placeEnds();
        EXPECT_EQ(tuplet->direction(), entry.direction);
        // The flip has to outlast the next placing, which would otherwise go back to the side the
        // stems give.
        tuplet->flipTuplet();
        tuplet->placeEnds();
        EXPECT_EQ(tuplet->direction(), -entry.direction) << "a forced side stays";
        tuplet->preRelease();
    }
}

TEST(LMTupletGeometry, FromARestToANoteTheBracketIsLevel)
{
    BeamedStaff on;
    auto rest = on.rest(83, 0.0f, 4);
    auto note = on.note(67, 1.0f, 9);
    auto tuplet = over({rest.get(), note.get()});
    tuplet->placeEnds();
    EXPECT_EQ(tuplet->y1(), tuplet->y2());
    tuplet->preRelease();
}

// From a note to a rest the rest's end goes at least as far out as the note's
// end: measured against the note's end as this placing finds it, so a new
// tuplet's first placing is where every later one puts it.
TEST(LMTupletGeometry, FromANoteToARestTheFirstPlacingIsFinal)
{
    // Step 1 is a low note and step 9 a high one, with stems in opposite directions, so the rest's
    // end is tried against both kinds of note end.
    for (const int32_t noteSteps : {1, 9}) {
        SCOPED_TRACE(noteSteps);
        BeamedStaff on;
        auto note = on.note(67, 0.0f, noteSteps);
        auto rest = on.rest(83, 1.0f, 4);
        auto tuplet = over({note.get(), rest.get()});
        tuplet->placeEnds();
        const float first[] {tuplet->y1(), tuplet->y2()};
        tuplet->placeEnds();
        EXPECT_FLOAT_EQ(tuplet->y1(), first[0]);
        EXPECT_FLOAT_EQ(tuplet->y2(), first[1]);
        // Further out means larger y on side 1 and smaller y on side -1, hence the two opposite
        // comparisons.
        if (tuplet->direction() == 1)
            EXPECT_GE(tuplet->y2(), tuplet->y1());
        else
            EXPECT_LE(tuplet->y2(), tuplet->y1());
        tuplet->preRelease();
    }
}

TEST(LMTupletGeometry, AHighNoteBetweenPushesTheBracketOutUnlessAnEndWasMoved)
{
    BeamedStaff on;
    auto a = on.note(67, 0.0f, 0);
    auto b = on.note(67, 1.0f, 3);
    auto c = on.note(67, 2.0f, 0);
    auto tuplet = over({a.get(), b.get(), c.get()});
    tuplet->placeEnds();
    // The middle note is three steps higher than the outer two, so its stem end plus 8.4 sets the
    // height. The outer notes are equal, so both ends land on that same value.
    const float pushed = b->y2() + 0.35f * ps;
    EXPECT_FLOAT_EQ(tuplet->y1(), pushed);
    EXPECT_FLOAT_EQ(tuplet->y2(), pushed);
    // The fourth value is the right end's y offset. Even 0.001 there counts as a moved end, and
    // the left end, which has no offset, also drops back below the pushed height.
    tuplet->setOffsets(0.0f, 0.0f, 0.0f, 0.001f);
    tuplet->placeEnds();
    EXPECT_LT(tuplet->y1(), pushed) << "a user offset switches the test off";
    tuplet->preRelease();
}

TEST(LMTupletGeometry, ABracketOfNoWidthDoesNotDivideByZero)
{
    BeamedStaff on;
    auto a = on.note(67, 0.0f, 0);
    auto b = on.note(67, 0.0f, 3);
    auto c = on.note(67, 0.0f, 0);
    auto tuplet = over({a.get(), b.get(), c.get()});
    // Equal x at both ends makes the width 0, so a slope taken over it would be infinite or NaN;
    // isfinite rejects both. The overlap check is called directly, so no placing replaces these x
    // values first.
    tuplet->setx1(100.0f);
    tuplet->setx2(100.0f);
    tuplet->checkNoteOverlaps();
    EXPECT_TRUE(std::isfinite(tuplet->y1()));
    EXPECT_TRUE(std::isfinite(tuplet->y2()));
    tuplet->preRelease();
}

TEST(LMTupletGeometry, TheNumberGapByDisplay)
{
    struct Case {
        int32_t value;
        int32_t inTime;
        bool ratio;
        bool noteRatio;
        float gap;
    };
    // The gap grows with what is displayed: 3 alone takes 0.17 * 24 = 4.08, 10 alone 7.2, and 10:8
    // as a ratio 13.44. Character count is not the whole measure, as 3:12 and 10:8 have three
    // digits each but take 0.52 and 0.56.
    const std::vector<Case> cases {{3, 2, false, false, 0.17f}, {10, 8, false, false, 0.3f},
        {10, 8, true, false, 0.56f}, {3, 2, false, true, 0.57f}, {3, 12, true, false, 0.52f},
        {12, 10, false, true, 0.8f}};
    for (const Case& entry : cases) {
        LMTuplet tuplet;
        tuplet.setPointSize(ps);
        tuplet.setTupletValues(entry.value, entry.inTime);
        tuplet.setShowRatio(entry.ratio);
        tuplet.setShowNoteRatio(entry.noteRatio);
        EXPECT_NEAR(tuplet.numberGap(), entry.gap * ps, 1e-4) << entry.value << ":" << entry.inTime;
    }
}

TEST(LMTupletGeometry, TheNoteTheNoteValueDisplayShows)
{
    struct Case {
        int32_t code;
        int32_t count;
        int32_t shown;
    };
    // Four of the codes come back unchanged; three events of code 72 are shown as 68.
    const std::vector<Case> cases {{67, 3, 67}, {68, 3, 68}, {66, 3, 66}, {69, 3, 69}, {72, 3, 68}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.code);
        BeamedStaff on;
        std::vector<LMImage*> events;
        float beat = 0.0f;
        for (int i = 0; i < entry.count; ++i) {
            auto note = on.note(entry.code, beat);
            // The ratio is set before over() does it again, because the next event's beat is the
            // sum of the durations already shortened by the tuplet.
            note->setTupletValue(3);
            note->setInTimeOf(2);
            note->recalcDuration();
            beat += note->noteDuration();
            events.push_back(note.get());
        }
        auto tuplet = over(events);
        EXPECT_EQ(tuplet->calcNoteTypeTuplet(), entry.shown);
        tuplet->preRelease();
    }
}

TEST(LMTupletGeometry, DraggingAnEndKeepsItAsAnOffset)
{
    BeamedStaff on;
    auto a = on.note(67, 0.0f, 2);
    auto b = on.note(67, 1.0f, 2);
    auto tuplet = over({a.get(), b.get()});
    tuplet->placeEnds();
    const float y = tuplet->y1();
    // The point lies 5 right of and 6 above the left end, so the drag moves that end and is kept
    // as its offsets. Both notes are on step 2, so the right end differs until the tuplet is
    // straightened.
    tuplet->adjustToNewPoint({tuplet->x1() + 5.0, y + 6.0});
    EXPECT_FLOAT_EQ(tuplet->yOffset1(), 6.0f);
    EXPECT_FLOAT_EQ(tuplet->xOffset1(), 5.0f);
    tuplet->straightenTuplet();
    tuplet->placeEnds();
    EXPECT_FLOAT_EQ(tuplet->y2(), tuplet->y1()) << "straightened level with the left end";
    tuplet->preRelease();
}

}  // namespace
}  // namespace tessarel
