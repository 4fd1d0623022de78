// The numbered and early-notation entry panels without their windows: the
// note being composed, its pitches, entry at the cursor, loading score notes
// back and writing them back, each change of the score one undo step.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "interaction/panels/AncientView.h"
#include "interaction/panels/CypherView.h"
#include "model/notes/AncientStruct.h"
#include "model/notes/CypherStruct.h"
#include "model/notes/CypherSymbol.h"
#include "model/notes/LMAncient.h"
#include "model/notes/LMCypher.h"
#include "model/notes/OrnStruct.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace special_entry_panels_test {

// Wraps the entry score with the few calls the panels need. The cursor is set at construction
// because entering a note depends on where it stands.
struct PanelScore {
    test::EntryScore entry;
    PanelScore() { entry.context().setCursor(0, 0.0f); }
    ScoreView* score() { return &entry.score; }
    Chooser& chooser() { return entry.chooser; }
    int32_t records() { return entry.score.undoer().recordCount(); }
    void select(const std::vector<std::shared_ptr<LMImage>>& objects)
    {
        // Clearing first makes the selection exactly the given objects, and appending keeps their
        // order, which is the order in which loadFromScore visits them.
        entry.score.clearEditListAndUpdate();
        for (const auto& image : objects)
            entry.score.appendToEditList(image);
    }
};

TEST(CypherView, TypedDurationCommandsChooseTheKind)
{
    // The command is matched as a whole: "q" is a quarter, but "qq" is not read as one. A dot and
    // the next shorter letter mean the same, so "q." and "qe" both give 3.
    const std::pair<const char*, int32_t> cases[] {{"q.", 3}, {"qe", 3}, {"q", 4}, {"e.", 5}, {"es", 5}, {"e", 6},
        {"s.", 7}, {"st", 7}, {"s", 8}, {"x", 6}, {"", 6}, {"qq", 6}};
    for (const auto& [command, kind] : cases) {
        CypherView fresh;
        // Starting from kind 6 makes the last three cases meaningful: an unknown or empty command
        // must still show 6.
        fresh.passMessage("e");
        fresh.passMessage(command);
        EXPECT_EQ(fresh.durationTag(), kind) << command;
        EXPECT_EQ(fresh.mainCypher()->noteType(), kind) << command;
    }
}

TEST(CypherView, ADigitComposesTheSelectedSegmentsFigure)
{
    CypherView view;
    view.passTabView(0);
    // The octave cell is set before the digit because processNumber builds the figure from both,
    // so the new ornament takes octave 2 along with degree 5.
    view.setOctaveCell(0, 2);
    view.processNumber(5);
    ASSERT_NE(view.mainCypher()->orn3(), nullptr);
    EXPECT_EQ(view.mainCypher()->orn3()->scaleDegree(), 5);
    EXPECT_EQ(view.mainCypher()->orn3()->octave(), 2);
    // Segment 0 feeds orn3 alone; no other ornament may come into being as a side effect.
    EXPECT_EQ(view.mainCypher()->orn1(), nullptr);
    EXPECT_EQ(view.mainCypher()->scaleDegree(), 1) << "the main figure is untouched";
    // The page without a segment composes the main figure.
    view.passTabView(5);
    view.processNumber(6);
    EXPECT_EQ(view.mainCypher()->scaleDegree(), 6);
}

TEST(CypherView, ArrowsStepTheOctaveAndThePageWithinTheirRanges)
{
    struct Case {
        int32_t page;
        int32_t octave;
        char16_t key;
        int32_t pageAfter;
        int32_t octaveAfter;
    };
    // The keys are the up, down, left and right arrows, 0xF700 to 0xF703. Octaves stop at 3 and -3
    // and pages at 0 and 5; an arrow pressed at a limit is still reported as handled but changes
    // nothing.
    const Case cases[] {
        {3, 3, 0xF700, 3, 3},
        {3, 2, 0xF700, 3, 3},
        {3, -3, 0xF701, 3, -3},
        {3, 0, 0xF701, 3, -1},
        {5, 0, 0xF703, 5, 0},
        {0, 0, 0xF702, 0, 0},
        {2, 0, 0xF702, 1, 0},
    };
    PanelScore s;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " octave " << c.octave << " key " << int(c.key));
        CypherView view;
        view.passTabView(c.page);
        // The cell and the composed figure are both given the starting octave, since the checks
        // below expect the two to move together.
        view.setOctaveCell(3, c.octave);
        view.sendRegisterNumber(3, c.octave);
        EXPECT_TRUE(view.passKeyStroke(c.key, s.chooser(), s.score()));
        EXPECT_EQ(view.selectedSegment(), c.pageAfter);
        EXPECT_EQ(view.octaveCell(3), c.octaveAfter);
        EXPECT_EQ(view.mainCypher()->octave(), c.octaveAfter);
    }
}

TEST(CypherView, PitchesFollowDegreeOctaveKeyAndAccidental)
{
    struct Case {
        int32_t degree;
        int32_t octave;
        int32_t accidental;
        int32_t pitch;
    };
    // The third number is the accidental, where 3 means none. Degree 5 in octave 1 from a key
    // start of 60 is 60 + 7 + 12 = 79, and a sharp makes it 80. Degrees 0 and 8 have no pitch and
    // give 0 whatever the octave, 9 gives -1, and other values outside the scale give 0.
    const Case cases[] {
        {5, 1, 1, 80},
        {5, 1, 3, 79},
        {1, 0, 3, 60},
        {7, -1, -1, 58},
        {8, 1, 1, 0},
        {0, 0, 3, 0},
        {9, 0, 3, -1},
        {-1, 0, 1, 0},
        {12, 0, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CypherView::getPitch(c.degree, c.octave, 60, c.accidental), c.pitch) << c.degree;
}

TEST(CypherView, AnOrnamentMadeThroughItsAccidentalHasNoPitchUntilGivenADegree)
{
    CypherView view;
    // Setting an accidental on segment 2 creates orn1 before it has a degree, so -1 marks the
    // degree as not chosen yet.
    view.sendAccidentalTagValue(2, 1);
    ASSERT_NE(view.mainCypher()->orn1(), nullptr);
    EXPECT_EQ(view.mainCypher()->orn1()->scaleDegree(), -1);
    // The pitches are worked out on a copy, which leaves the figure being composed as it was.
    CypherStruct note = *view.mainCypher()->copyWithZone();
    view.calcPitches(note);
    EXPECT_EQ(note.orn1()->pitch(), 0);
    view.setNumber(2, 3);
    note = *view.mainCypher()->copyWithZone();
    view.calcPitches(note);
    // The accidental set earlier is kept when the degree arrives: degree 3 is 64, and the sharp
    // raises it to 65.
    EXPECT_EQ(note.orn1()->pitch(), 65) << "E sharp above middle C";
}

TEST(CypherView, ATripletQuarterEntersTwoThirdsAsOneUndoStep)
{
    PanelScore s;
    CypherView view;
    view.doTriplet(true);
    view.setNumber(3, 5);
    // Counted after the composing calls, so the difference measures the entry alone.
    const int32_t records = s.records();
    const auto note = view.enterCypher(s.chooser(), s.score());
    ASSERT_NE(note, nullptr);
    // A quarter lasts 1, and three in the time of two make it 1 * 2 / 3.
    EXPECT_NEAR(note->noteDuration(), 2.0f / 3.0f, 1e-6);
    EXPECT_EQ(note->tupletValue(), 3);
    EXPECT_EQ(note->inTimeOf(), 2);
    EXPECT_EQ(note->pitch(), 67);
    EXPECT_EQ(s.records(), records + 1);
    // A fresh note keeps the degree and octave for the next entry.
    EXPECT_EQ(view.mainCypher()->scaleDegree(), 5);
    s.entry.score.undoer().undoLast();
    EXPECT_FALSE(s.entry.measure(note->voiceNum(), 0).holds(*note));
}

TEST(CypherView, EntryTakesTheKeyStartFromTheKeyView)
{
    PanelScore s;
    CypherView view;
    view.passKey(2);
    EXPECT_STREQ(view.keyName(), "D");
    const auto note = view.enterCypher(s.chooser(), s.score());
    ASSERT_NE(note, nullptr);
    // The untouched degree 1 sounds the key start itself, which is 62 for D.
    EXPECT_EQ(note->pitch(), 62);
    // Loading a note in G moves the key view, and entry follows it.
    note->cypher()->setKey(1);
    s.select({note});
    view.loadFromScore(s.score());
    EXPECT_EQ(view.key(), 1);
    EXPECT_EQ(view.keyStart(), 67);
    // Key 9 must leave the G just loaded in place instead of being clamped to the nearest key.
    view.passKey(9);
    EXPECT_EQ(view.key(), 1) << "a key outside the slider's range is ignored";
}

TEST(CypherView, NothingComposedEntersNothing)
{
    PanelScore s;
    CypherView view;
    // Segment 3 is the main figure, so clearing it leaves nothing to enter. The undo count must
    // not move either, or the user would get a step that undoes nothing.
    view.clearCypherSegment(3);
    EXPECT_EQ(view.mainCypher(), nullptr);
    const int32_t records = s.records();
    EXPECT_EQ(view.enterCypher(s.chooser(), s.score()), nullptr);
    EXPECT_EQ(s.records(), records);
    EXPECT_EQ(view.enterCypher(s.chooser(), nullptr), nullptr);
}

TEST(CypherView, LoadingWalksTheSelectionsNumberedNotesInTurn)
{
    PanelScore s;
    CypherView view;
    view.setNumber(3, 2);
    const auto first = view.enterCypher(s.chooser(), s.score());
    view.setNumber(3, 4);
    const auto second = view.enterCypher(s.chooser(), s.score());
    ASSERT_TRUE(first && second);
    s.select({first, second});
    // Each load moves on to the next numbered note of the selection. A third load runs past the
    // end and leaves no saved note, so nothing can be written back until another load finds one.
    view.loadFromScore(s.score());
    EXPECT_EQ(view.savedImage(), first);
    EXPECT_EQ(view.mainCypher()->scaleDegree(), 2);
    EXPECT_TRUE(first->isSelected());
    view.loadFromScore(s.score());
    EXPECT_EQ(view.savedImage(), second);
    EXPECT_EQ(view.mainCypher()->scaleDegree(), 4);
    view.loadFromScore(s.score());
    EXPECT_EQ(view.savedImage(), nullptr);
}

TEST(CypherView, ALoadedNotesPlaceGivesItsVerticalPosition)
{
    // The place is sorted into three positions: -2 steps gives 1, 10 gives -1, and both 4 and 1
    // count as 0, so small departures from the usual place do not change the position.
    const std::pair<int32_t, int32_t> cases[] {{4, 0}, {-2, 1}, {10, -1}, {1, 0}};
    for (const auto& [steps, position] : cases) {
        PanelScore s;
        CypherView view;
        const auto note = view.enterCypher(s.chooser(), s.score());
        ASSERT_NE(note, nullptr);
        note->setSteps(steps);
        s.select({note});
        view.loadFromScore(s.score());
        EXPECT_EQ(view.verticalPosition(), position) << steps;
    }
}

TEST(CypherView, ReturnToScoreWritesTheFigureBackAsOneUndoStep)
{
    PanelScore s;
    CypherView view;
    view.setNumber(3, 3);
    const auto note = view.enterCypher(s.chooser(), s.score());
    ASSERT_NE(note, nullptr);
    s.select({note});
    view.loadFromScore(s.score());
    view.setNumber(3, 6);
    view.doQuintuplet(true);
    // Taken after entering and loading, so only the write-back is counted.
    const int32_t records = s.records();
    ASSERT_TRUE(view.returnToScore(s.score()));
    EXPECT_EQ(s.records(), records + 1);
    const auto written = std::dynamic_pointer_cast<LMCypher>(view.savedImage());
    ASSERT_NE(written, nullptr);
    // Writing back puts a new note in the measure in place of the loaded one and makes it the
    // saved image. The old note is never altered, which is what lets undo restore that same object
    // with its degree 3.
    EXPECT_NE(written, note);
    EXPECT_EQ(written->cypher()->scaleDegree(), 6);
    EXPECT_EQ(written->pitch(), 69);
    // Five in the time of four: a quarter becomes 1 * 4 / 5 = 0.8.
    EXPECT_NEAR(written->noteDuration(), 0.8f, 1e-6);
    EXPECT_TRUE(s.entry.measure(note->voiceNum(), 0).holds(*written));
    EXPECT_FALSE(s.entry.measure(note->voiceNum(), 0).holds(*note));

    s.entry.score.undoer().undoLast();
    EXPECT_TRUE(s.entry.measure(note->voiceNum(), 0).holds(*note)) << "undo gives the very note back";
    EXPECT_FALSE(s.entry.measure(note->voiceNum(), 0).holds(*written));
    EXPECT_EQ(note->cypher()->scaleDegree(), 3);

    CypherView unloaded;
    EXPECT_FALSE(unloaded.returnToScore(s.score())) << "nothing was loaded";
}

TEST(CypherView, ADraggedSymbolStaysInsideTheView)
{
    const Rect bounds {0, 0, 400, 400};
    CypherView view;
    view.passSymTag(7);
    view.placeSymbolAt({200, 200}, bounds);
    ASSERT_EQ(view.mainCypher()->symbols().size(), 1u);
    // The reference is kept through all the drags, so they must move this symbol in place and not
    // replace it.
    const CypherSymbol& symbol = *view.mainCypher()->symbols().back();
    EXPECT_EQ(symbol.type(), 7);
    // Locations are counted in units of 8 points from (150, 100) and cut toward zero: (200 - 150)
    // / 8 = 6.25 gives 6, and (200 - 100) / 8 = 12.5 gives 12.
    EXPECT_EQ(symbol.location().x, 6);
    EXPECT_EQ(symbol.location().y, 12);
    const struct {
        Point to;
        Point location;
    } drags[] {{{-50, 500}, {-18, 37}}, {{900, -3}, {31, -12}}, {{150, 100}, {0, 0}}};
    for (const auto& d : drags) {
        view.dragSymbolTo(d.to, bounds);
        EXPECT_EQ(symbol.location().x, d.location.x) << d.to.x;
        EXPECT_EQ(symbol.location().y, d.location.y) << d.to.y;
    }
}

TEST(CypherView, SymbolSizesStayWithinAQuarterAndFour)
{
    const Rect bounds {0, 0, 400, 400};
    CypherView view;
    view.placeSymbolAt({150, 100}, bounds);
    const struct {
        int32_t steps;
        float size;
    } cases[] {{2, 1.5f}, {20, 4.0f}, {-1, 3.75f}, {-40, 0.25f}};
    // The cases build on each other, so their order matters. Each step is a quarter: 1 + 2 * 0.25
    // = 1.5, then 20 steps stop at 4, one step down gives 3.75, and 40 down stop at 0.25.
    for (const auto& c : cases) {
        view.setSymbolSize(c.steps);
        EXPECT_FLOAT_EQ(view.symbolSize(), c.size) << c.steps;
        EXPECT_FLOAT_EQ(view.mainCypher()->symbols().back()->relativeSize(), c.size) << c.steps;
    }
    view.clearLastSym();
    EXPECT_TRUE(view.mainCypher()->symbols().empty());
}

TEST(AncientView, DegreesTakeTheKeysOfTheirGlyphsFromOneTable)
{
    PanelScore s;
    // The pitches come from a table and do not follow the numbered panel's scale: here 72 belongs
    // to degree 9.
    const std::pair<int32_t, int32_t> cases[] {{0, 59}, {1, 60}, {9, 72}, {13, 78}, {14, 79}, {15, 81}};
    for (const auto& [degree, pitch] : cases) {
        AncientView view;
        view.sendPitchNumber(degree);
        EXPECT_EQ(view.mainAncient()->pitch(), pitch) << degree;
        EXPECT_EQ(view.mainAncient()->pitch(), AncientStruct::pitchFromScale(degree)) << degree;
    }
    AncientView typed;
    EXPECT_TRUE(typed.passKeyStroke(u'9', s.chooser(), s.score()));
    EXPECT_EQ(typed.mainAncient()->pitch(), 72);
    // This panel does not handle the up arrow and says so with false, unlike the numbered panel.
    EXPECT_FALSE(typed.passKeyStroke(0xF700, s.chooser(), s.score()));
    typed.sendPitchNumber(16);
    EXPECT_EQ(typed.mainAncient()->scaleDegree(), 9) << "a degree outside the table is ignored";
}

TEST(AncientView, TheAdditionSignAndTheTupletSetTheEnteredLength)
{
    struct Case {
        int32_t kind;
        int32_t addition;
        bool triplet;
        float length;
    };
    // Kind 4 lasts 1 and kind 6 lasts a half. The addition sign doubles the length and the triplet
    // then takes two thirds of it, so kind 4 with both gives 2 * 2 / 3 = 4 / 3.
    const Case cases[] {
        {4, 1, false, 2.0f},
        {4, 1, true, 4.0f / 3.0f},
        {4, 0, false, 1.0f},
        {6, 0, true, 1.0f / 3.0f},
    };
    for (const Case& c : cases) {
        PanelScore s;
        AncientView view;
        view.sendDurationTagValue(c.kind);
        view.sendAddition(c.addition);
        view.doTriplet(c.triplet);
        const int32_t records = s.records();
        const auto note = view.enterCypher(s.chooser(), s.score());
        ASSERT_NE(note, nullptr);
        EXPECT_NEAR(note->noteDuration(), c.length, 1e-6) << c.kind << " " << c.addition;
        EXPECT_EQ(s.records(), records + 1);
    }
}

TEST(AncientView, ARestLastsOneQuarterWhateverTheControlsShow)
{
    PanelScore s;
    AncientView view;
    view.sendPitchNumber(5);
    view.sendDurationTagValue(6);
    view.doTriplet(true);
    const auto rest = view.enterRest(s.chooser(), s.score());
    ASSERT_NE(rest, nullptr);
    EXPECT_NEAR(rest->noteDuration(), 1.0f, 1e-6);
    // The triplet switched on above must not reach the rest, whose tuplet value of 1 means no
    // tuplet.
    EXPECT_EQ(rest->tupletValue(), 1);
    EXPECT_EQ(rest->pitch(), 0);
    EXPECT_EQ(view.mainAncient()->scaleDegree(), 5) << "the composed degree stays";
    EXPECT_EQ(view.enterRest(s.chooser(), nullptr), nullptr);
}

TEST(AncientView, OnlyZeroAndOneSetTheTie)
{
    AncientView view;
    view.tieCypherNotes(1);
    EXPECT_TRUE(view.mainAncient()->hasTie());
    // A value of 2 is neither on nor off, so the tie set just before has to survive it.
    view.tieCypherNotes(2);
    EXPECT_TRUE(view.mainAncient()->hasTie());
    view.tieCypherNotes(0);
    EXPECT_FALSE(view.mainAncient()->hasTie());
}

}  // namespace special_entry_panels_test
}  // namespace
}  // namespace tessarel
