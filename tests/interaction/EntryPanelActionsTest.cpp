// What the numbered and early-notation panels do to the score besides
// entering: converting the selection between the notations, tying numbered
// notes and moving the insertion cursor, each change of the score one step
// that a single undo takes back; and the symbol palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/Undoer.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/panels/AncientView.h"
#include "interaction/panels/CypherView.h"
#include "interaction/panels/SymbolView.h"
#include "model/notes/CypherStruct.h"
#include "model/notes/CypherSymbol.h"
#include "model/notes/LMAncient.h"
#include "model/notes/LMCypher.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace entry_panel_actions_test {

using ImageList = std::vector<std::shared_ptr<LMImage>>;

// The fixture every score-changing test here builds on: an entry score with its chooser and
// undoer, and helpers that fill, select and inspect the first measure of the first staff. A test
// enters notes, selects them, runs a panel action and takes lists with ofCode. It then passes the
// lists from before and after to expectOneStep, which walks the undoer back and forth. The lists
// share ownership of their notes, so notes that a conversion or an undo took out of the measure
// can still be looked up.
struct ActionScore {
    test::EntryScore entry;
    ActionScore() { entry.context().setCursor(0, 0.0f); }
    ScoreView* score() { return &entry.score; }
    Chooser& chooser() { return entry.chooser; }
    Undoer& undoer() { return entry.score.undoer(); }
    void select(const ImageList& objects)
    {
        // Clearing first makes the selection exactly the given objects; with an empty list nothing
        // stays selected, which the tying test relies on.
        entry.score.clearEditListAndUpdate();
        for (const auto& image : objects)
            entry.score.appendToEditList(image);
    }
    // Western quarter notes of the first staff's first measure.
    ImageList westernNotes(std::initializer_list<int32_t> keys)
    {
        // The keys go on successive beats, one beat each: {60, 62, 64} lands on beats 0, 1 and 2.
        // The returned list keeps the order of the keys.
        ImageList notes;
        float beat = 0.0f;
        for (const int32_t key : keys) {
            Chooser::NoteData data;
            data.keyNote = key;
            data.beatPos = beat;
            data.duration = 1.0f;
            auto note = entry.chooser.createNoteFromDataInScore(data, entry.score);
            Chooser::insertNewNote(note, entry.score);
            notes.push_back(note);
            beat += 1.0f;
        }
        return notes;
    }
    // The list is a snapshot of the measure at the time of the call, whether or not the notes are
    // selected, so it has to be taken again after each conversion.
    ImageList ofCode(int32_t code) const
    {
        ImageList found;
        for (const auto& image : entry.measure(0, 0).noteList())
            if (image->routineCode() == code)
                found.push_back(image);
        return found;
    }
    // True for an empty list too, so callers check first that their list has notes in it.
    bool holds(const ImageList& objects) const
    {
        return std::all_of(objects.begin(), objects.end(),
            [this](const auto& image) { return entry.measure(0, 0).holds(*image); });
    }
    // Not the opposite of holds: when only some of the objects are in the measure both answer
    // false, which is how a half-done undo shows up.
    bool holdsNone(const ImageList& objects) const
    {
        return std::none_of(objects.begin(), objects.end(),
            [this](const auto& image) { return entry.measure(0, 0).holds(*image); });
    }
};

constexpr int32_t westernNoteCode = 67;  // a quarter note
// The conversion tests tell the notations apart by routineCode alone; objects with this code are
// LMCypher notes.
constexpr int32_t numberedCode = 485;
constexpr int32_t earlyCode = 486;

// One undo takes a conversion back whole and one redo makes it again,
// however many records the conversion wrote.
void expectOneStep(ActionScore& s, const ImageList& before, const ImageList& after)
{
    // An empty list would pass both holds and holdsNone and prove nothing.
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(s.holdsNone(before));
    // Exactly one undo: if the conversion had been split over several steps, only its last part
    // would come back and the next check would fail.
    s.undoer().undoLast();
    EXPECT_TRUE(s.holds(before)) << "one undo brings every converted note back";
    EXPECT_TRUE(s.holdsNone(after));
    // The redo has to bring back the objects already in the after list. It also leaves the score
    // converted, which callers that go on undoing must count in.
    s.undoer().redoLast();
    EXPECT_TRUE(s.holds(after)) << "one redo converts them again";
    EXPECT_TRUE(s.holdsNone(before));
}

TEST(CypherViewActions, WesternNotesBecomeNumberedInTheKeyViewsKeyAsOneStep)
{
    ActionScore s;
    const ImageList western = s.westernNotes({67, 71});
    s.select(western);
    CypherView view;
    // The key decides the degree: 67 is a G, degree 1 in the key of G but degree 5 in C.
    view.passKey(1);
    const auto result = view.convertToCypher(s.score());
    const ImageList made = s.ofCode(numberedCode);
    ASSERT_EQ(made.size(), 2u);
    const auto* first = dynamic_cast<const LMCypher*>(made[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->cypher()->scaleDegree(), 1) << "G is degree 1 in G";
    // The result reports as many notes as the measure now holds.
    EXPECT_EQ(result.made.size(), 2u);
    expectOneStep(s, western, made);
}

TEST(CypherViewActions, NumberedNotesBecomeWesternAsOneStep)
{
    ActionScore s;
    s.select(s.westernNotes({60, 64}));
    CypherView view;
    view.convertToCypher(s.score());
    const ImageList numbered = s.ofCode(numberedCode);
    ASSERT_EQ(numbered.size(), 2u);
    // The numbered notes are selected explicitly, so the way back does not depend on what the
    // first conversion left selected.
    s.select(numbered);
    view.convertToWestern(s.chooser(), s.score());
    const ImageList western = s.ofCode(westernNoteCode);
    ASSERT_EQ(western.size(), 2u);
    // Only the second conversion is undone here, so the numbered notes return and not the quarter
    // notes first entered.
    expectOneStep(s, numbered, western);
}

TEST(CypherViewActions, TyingNumberedNotesIsOneStep)
{
    ActionScore s;
    CypherView view;
    view.setNumber(3, 5);
    const auto first = view.enterCypher(s.chooser(), s.score());
    const auto second = view.enterCypher(s.chooser(), s.score());
    ASSERT_TRUE(first && second);
    s.select({first, second});
    // Counted after both notes are entered, so that the difference below is the tie alone.
    const int32_t records = s.undoer().recordCount();
    EXPECT_TRUE(view.tieCypherNotes(s.score()));
    EXPECT_EQ(first->tiedTo(), second.get());
    EXPECT_EQ(s.undoer().recordCount(), records + 1);
    s.undoer().undoLast();
    EXPECT_EQ(first->tiedTo(), nullptr);
    s.select({});
    EXPECT_FALSE(view.tieCypherNotes(s.score())) << "nothing selected, nothing tied";
}

TEST(CypherViewActions, WithoutAScoreTheActionsDoNothing)
{
    CypherView view;
    EXPECT_TRUE(view.convertToCypher(nullptr).made.empty());
    // A null score is answered with an empty result or false by each of these calls, so a bare
    // chooser without any score is enough.
    Chooser chooser;
    EXPECT_TRUE(view.convertToWestern(chooser, nullptr).made.empty());
    EXPECT_FALSE(view.tieCypherNotes(nullptr));
    EXPECT_FALSE(CypherView::setMeasure(nullptr, 2));
    EXPECT_FALSE(CypherView::setBeat(nullptr, 2.0f));
    EXPECT_FALSE(CypherView::incementCursor(nullptr, -1));
}

TEST(CypherViewActions, TheCursorButtonsMoveTheScoresCursor)
{
    ActionScore s;
    Navigation navigation(s.entry.score);
    ASSERT_TRUE(CypherView::setMeasure(&navigation, 3));
    EXPECT_EQ(s.entry.score.cMeasure(), 2) << "fields count from 1";
    ASSERT_TRUE(CypherView::setBeat(&navigation, 3.0f));
    // Beats count from 1 in the field and from 0 in the score, so 3 becomes 2.
    EXPECT_FLOAT_EQ(s.entry.score.fields().beatCounter, 2.0f);
    // The sub-beat step goes forward on -1, as the space bar does.
    ASSERT_TRUE(CypherView::incementCursor(&navigation, -1));
    EXPECT_FLOAT_EQ(s.entry.score.fields().beatCounter, 3.0f);
    ASSERT_TRUE(CypherView::incementCursor(&navigation, 1));
    EXPECT_FLOAT_EQ(s.entry.score.fields().beatCounter, 2.0f);
}

TEST(AncientViewActions, WesternNotesBecomeEarlyNotesAsOneStep)
{
    ActionScore s;
    const ImageList western = s.westernNotes({60, 62, 64});
    s.select(western);
    AncientView view;
    view.convertToAncient(s.score());
    const ImageList made = s.ofCode(earlyCode);
    ASSERT_EQ(made.size(), 3u);
    expectOneStep(s, western, made);
}

TEST(AncientViewActions, EarlyNotesBecomeWesternAsOneStep)
{
    ActionScore s;
    s.select(s.westernNotes({60, 62}));
    AncientView view;
    view.convertToAncient(s.score());
    const ImageList early = s.ofCode(earlyCode);
    ASSERT_EQ(early.size(), 2u);
    s.select(early);
    view.convertToWestern(s.chooser(), s.score());
    const ImageList western = s.ofCode(westernNoteCode);
    ASSERT_EQ(western.size(), 2u);
    expectOneStep(s, early, western);
}

TEST(AncientViewActions, EarlyNotesBecomeNumberedThroughWesternAsOneStep)
{
    ActionScore s;
    s.select(s.westernNotes({60, 67}));
    AncientView view;
    view.convertToAncient(s.score());
    const ImageList early = s.ofCode(earlyCode);
    ASSERT_EQ(early.size(), 2u);
    s.select(early);
    // This conversion takes a chooser, as the one to western does, because it makes western notes
    // on the way.
    view.convertToCypher(s.chooser(), s.score());
    const ImageList numbered = s.ofCode(numberedCode);
    ASSERT_EQ(numbered.size(), 2u);
    EXPECT_TRUE(s.ofCode(westernNoteCode).empty()) << "the western step leaves nothing behind";
    expectOneStep(s, early, numbered);
    // The step before the conversion is still its own.
    s.undoer().undoLast();
    // expectOneStep ended with a redo, so the first of the two undos takes back the numbered notes
    // and this one the early notes, leaving the two quarter notes.
    s.undoer().undoLast();
    EXPECT_TRUE(s.ofCode(earlyCode).empty());
    EXPECT_EQ(s.ofCode(westernNoteCode).size(), 2u);
}

TEST(AncientViewActions, TheCursorFieldsFollowTheScore)
{
    AncientView view;
    view.passCursorPosition(4, 2.5f);
    // Both fields count from 1: measure index 4 shows as 5, and a position of 2.5 lies within the
    // third beat.
    EXPECT_EQ(view.measureField(), 5);
    EXPECT_EQ(view.beatField(), 3);
}

TEST(SymbolView, TheTypeComesFromTheMatrixAndTheSizeStaysWithinBounds)
{
    SymbolView palette;
    EXPECT_EQ(palette.getSymbolType(), 0);
    EXPECT_FLOAT_EQ(palette.getRelativeSize(), 1.0f);
    palette.passSymTag(42);
    EXPECT_EQ(palette.getSymbolType(), 42);
    palette.passSymTag(107);
    EXPECT_EQ(palette.getSymbolType(), 42) << "a type without a glyph is refused";
    // The rows build on each other, a quarter per step from 1.0: 1.25, then 6.25 held to 4.0, then
    // 3.5, then -6.5 held to 0.25. A step of 0 changes nothing.
    const struct {
        int32_t steps;
        float size;
    } cases[] {{1, 1.25f}, {20, 4.0f}, {-2, 3.5f}, {-40, 0.25f}, {0, 0.25f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(palette.setSymbolSize(c.steps), c.size) << c.steps;
        EXPECT_FLOAT_EQ(palette.getRelativeSize(), c.size) << c.steps;
    }
}

TEST(SymbolView, ThePanelPlacesThePalettesSymbolAtThePalettesSize)
{
    const Rect bounds {0, 0, 400, 400};
    CypherView view;
    view.symbolView().passSymTag(12);
    // Two steps of a quarter from 1.0 give the 1.5 expected of the placed symbol.
    view.symbolView().setSymbolSize(2);
    view.placeSymbolAt({150, 100}, bounds);
    ASSERT_EQ(view.mainCypher()->symbols().size(), 1u);
    const CypherSymbol& placed = *view.mainCypher()->symbols().back();
    EXPECT_EQ(placed.type(), 12);
    EXPECT_FLOAT_EQ(placed.relativeSize(), 1.5f);
}

}  // namespace entry_panel_actions_test
}  // namespace
}  // namespace tessarel
