/*
 * Pins down the note descriptor, the cypher note built on it and the tablature note, with expected
 * values written out as literals or small tables. Tables of cases run in loops under SCOPED_TRACE
 * or a streamed label, so a failing row names itself. The descriptor comes first because the later
 * note tests hand one to setCypher and read it back through cypher(). The copy tests change one
 * side after copying and then look at the other, which is how they tell an own copy from a shared
 * one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/notes/CypherStruct.h"
#include "model/notes/LMCypher.h"
#include "model/notes/LMTab.h"

namespace tessarel {
namespace {

TEST(CypherStruct, ANewDescriptorIsAPlainQuarterOfDegreeOne)
{
    const CypherStruct d;
    EXPECT_EQ(d.scaleDegree(), 1);
    EXPECT_EQ(d.octave(), 0);
    EXPECT_EQ(d.noteType(), 4);
    EXPECT_FALSE(d.hasAccidental());
    EXPECT_TRUE(d.durationBar());
    EXPECT_FALSE(d.accBracketOn());
    EXPECT_FALSE(d.orn1() || d.orn2() || d.orn3() || d.gift());
    EXPECT_TRUE(d.symbols().empty());
    EXPECT_EQ(d.symbolAt(0), nullptr);
}

// Kinds 0, 1 and 2 last 4, 3 and 2 quarters; from kind 3 on the count is 1, whatever the kind. The
// dot belongs to kinds 3, 5 and 7 only, so kind 9 is odd but has none.
TEST(CypherStruct, DurationKinds)
{
    struct Case {
        int32_t noteType;
        bool augDot;
        int32_t quarters;
    };
    const std::vector<Case> cases {
        {0, false, 4}, {1, false, 3}, {2, false, 2}, {3, true, 1}, {4, false, 1},
        {5, true, 1}, {6, false, 1}, {7, true, 1}, {8, false, 1}, {9, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noteType);
        CypherStruct d;
        d.setNoteType(c.noteType);
        EXPECT_EQ(d.hasAugDot(), c.augDot);
        EXPECT_EQ(d.numQuarters(), c.quarters);
    }
}

TEST(CypherStruct, OrnamentSlotsAndIndependentCopies)
{
    OrnStruct figure;
    figure.setScaleDegree(5);
    CypherStruct d;
    // Slot 3 is not a place for an ornament: nothing is stored and no neighbour is touched. Slot 2
    // fills orn1, and slots 0 and 4 fill orn3 and gift between them, so slot numbers do not follow
    // the accessor names.
    d.passOrnStruct(figure, 3);
    EXPECT_FALSE(d.orn1() || d.orn2() || d.orn3() || d.gift());
    d.passOrnStruct(figure, 2);
    ASSERT_TRUE(d.orn1());
    EXPECT_EQ(d.orn1()->scaleDegree(), 5);
    // The stored figure must keep degree 5 after this change, so passing a figure has to take its
    // value at the time of the call.
    figure.setScaleDegree(6);
    d.passOrnStruct(figure, 0);
    d.passOrnStruct(figure, 4);
    EXPECT_EQ(d.orn3()->scaleDegree(), 6);
    EXPECT_EQ(d.gift()->scaleDegree(), 6);
    EXPECT_FALSE(d.orn2());

    CypherSymbol symbol;
    symbol.setType(12);
    d.addSymbol(symbol);
    const auto copy = d.copyWithZone();
    figure.setScaleDegree(2);
    copy->passOrnStruct(figure, 2);
    symbol.setType(40);
    copy->addSymbol(symbol);
    EXPECT_EQ(copy->gift()->scaleDegree(), 6);
    EXPECT_NE(copy->gift(), d.gift());
    EXPECT_EQ(d.orn1()->scaleDegree(), 5);
    EXPECT_EQ(d.symbols().size(), 1u);
    EXPECT_EQ(d.symbolAt(0)->type(), 12);
    EXPECT_EQ(copy->symbolAt(1)->type(), 40);
    EXPECT_NE(copy->symbolAt(0), d.symbolAt(0));
}

// The pitch is the tonic plus the major-scale step of the degree, 12 for each octave and the
// accidental: degree 4, octave 1, tonic 60, accidental 1 gives 60 + 5 + 12 + 1 = 78. Accidentals 0
// and 3 add nothing. Degrees 0, 8, 12 and -1 give 0 instead of a pitch, and 9 gives -1, so callers
// have to tell those two results apart.
TEST(LMCypher, PitchesOfDegrees)
{
    struct Case {
        int32_t degree, octave, tonic, accidental, expected;
    };
    const std::vector<Case> cases {
        {1, 0, 60, 3, 60}, {3, 0, 60, 3, 64}, {7, -1, 67, 3, 66}, {7, -1, 67, 0, 66}, {4, 1, 60, 1, 78},
        {2, 0, 60, -2, 60}, {0, 0, 60, 3, 0}, {8, 2, 60, 3, 0}, {9, 0, 60, 3, -1}, {12, 0, 60, 3, 0},
        {-1, 0, 60, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degree);
        EXPECT_EQ(LMCypher::getPitch(c.degree, c.octave, c.tonic, c.accidental), c.expected);
    }
}

TEST(LMCypher, DurationLinesFollowTheKindAndTheBarFlag)
{
    LMCypher note;
    const std::vector<std::pair<int32_t, int32_t>> lines {
        {0, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 3}, {10, 3}};
    for (const auto& [kind, expected] : lines)
        EXPECT_EQ(note.beamsFromType(kind), expected) << kind;
    // Kind 9 has three lines by the table above; with the bar flag off the descriptor overrides
    // the kind and the count is 0.
    CypherStruct bare;
    bare.setDurationBar(false);
    note.setCypher(bare);
    EXPECT_EQ(note.beamsFromType(9), 0);
}

// The note that only starts the chain answers for all of it, 1 + 1 + 1 = 3, while notes that end a
// tie answer 0. Adding up the notes therefore counts the chain once.
TEST(LMCypher, TieChainsSoundFromTheirFirstNote)
{
    LMCypher first;
    LMCypher middle;
    LMCypher last;
    for (LMCypher* note : {&first, &middle, &last})
        note->setQVDuration(1.0f);
    first.setStartsTie(true);
    first.setTiedTo(&middle);
    middle.setStartsTie(true);
    middle.setEndsTie(true);
    middle.setTiedTo(&last);
    middle.setTiedFrom(&first);
    last.setEndsTie(true);
    last.setTiedFrom(&middle);
    EXPECT_FLOAT_EQ(first.fullDuration(), 3.0f);
    EXPECT_FLOAT_EQ(middle.fullDuration(), 0.0f);
    EXPECT_FLOAT_EQ(last.fullDuration(), 0.0f);
    // A chain that lost its next note counts what it has.
    LMCypher broken;
    broken.setQVDuration(1.5f);
    broken.setStartsTie(true);
    EXPECT_FLOAT_EQ(broken.fullDuration(), 1.5f);
    EXPECT_EQ(broken.tiedToIDForArchive(), -1);
    // The id is set after the notes were linked and still comes out, so it is read from the
    // partner when asked for, not stored at linking.
    last.setImageID(17);
    EXPECT_EQ(middle.tiedToIDForArchive(), 17);
}

TEST(LMCypher, CopiesCarryTheirOwnDescriptor)
{
    LMCypher note;
    CypherStruct d;
    d.setScaleDegree(5);
    note.setCypher(d);
    note.setTupletValue(3);
    note.setInTimeOf(2);
    note.setDottedTie(true);
    note.setPitch(67);
    note.setQVDuration(0.333f);
    auto copy = std::dynamic_pointer_cast<LMCypher>(note.copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->routineCode(), LMCypher::cypherCode);
    EXPECT_EQ(copy->tupletValue(), 3);
    EXPECT_EQ(copy->inTimeOf(), 2);
    EXPECT_TRUE(copy->dottedTie());
    EXPECT_EQ(copy->pitch(), 67);
    EXPECT_FLOAT_EQ(copy->noteDuration(), 0.333f);
    copy->cypher()->setScaleDegree(2);
    EXPECT_EQ(note.cypher()->scaleDegree(), 5);
}

TEST(LMTab, LabelsKeepThreeCharactersAndCopy)
{
    LMTab tab;
    tab.setTabChar("13+");
    EXPECT_EQ(tab.tabChar(), "13+");
    tab.setTabChar("1234");
    EXPECT_EQ(tab.tabChar(), "123");
    tab.setStringAndPitch(2, 57);
    tab.setQVDuration(2.0f);
    tab.setTabType(LMTab::raisedType);
    // The sounding length is the written one times the fraction: 2.0 x 0.875 = 1.75.
    EXPECT_FLOAT_EQ(tab.midiDuration(), 2.0f * LMTab::defaultRelDur);
    auto copy = std::dynamic_pointer_cast<LMTab>(tab.copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tabChar(), "123");
    EXPECT_EQ(copy->string(), 2);
    EXPECT_EQ(copy->pitch(), 57);
    EXPECT_EQ(copy->tabType(), LMTab::raisedType);
    EXPECT_FLOAT_EQ(copy->relDur(), LMTab::defaultRelDur);
}

// A copy sounds as long as its original: the fraction set on the character
// (a slur sets 1, the default is 0.875) goes with it.
TEST(LMTab, ACopySoundsTheFractionOfItsOriginal)
{
    const struct {
        float relDur;
        float duration;
        int32_t tabType;
    } rows[] = {{1.0f, 2.0f, 0}, {0.5f, 3.0f, 1}, {0.0f, 1.0f, 2}, {LMTab::defaultRelDur, 0.25f, 0}};
    // The 0.0 row matters most: a zero fraction has to survive the copy and not be taken for an
    // unset value that falls back to the default. In the second row 3.0 x 0.5 gives 1.5.
    for (const auto& row : rows) {
        LMTab tab;
        tab.setQVDuration(row.duration);
        tab.setRelDuration(row.relDur);
        tab.setTabType(row.tabType);
        auto copy = std::dynamic_pointer_cast<LMTab>(tab.copyWithZone());
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->relDur(), row.relDur) << row.relDur;
        EXPECT_FLOAT_EQ(copy->noteDuration(), row.duration) << row.relDur;
        EXPECT_FLOAT_EQ(copy->midiDuration(), row.duration * row.relDur) << row.relDur;
        EXPECT_EQ(copy->tabType(), row.tabType) << row.relDur;
    }
}

}  // namespace
}  // namespace tessarel
