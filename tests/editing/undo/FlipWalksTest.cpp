// Flipping stems and ties walks a selection of lone notes and rests once,
// marking each object's old area as it goes; the undo of an unbeam measures each
// group once as it reconnects it. Each against the way that walked the list
// apart (every area first, then the chords, then the change; the group measured
// again after its stems): the same bytes, the same redraw area to the last bit,
// the same record, and the same again after undo and redo. Each selection runs
// again on four threads at a slice of one object, as a large list's measures
// flip side by side, and the areas of every measure and object are compared too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UndoTestScore.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMGraceNote.h"

namespace tessarel {
namespace {

using test::MeasureThreads;
using test::UndoSampleScore;
using ImageList = std::vector<std::shared_ptr<LMImage>>;

// The sample with more to flip in staff 0's second voice: a beam over the bar
// line between measures 2 and 3, and a grace note beamed with the eighth after it.
struct FlipScore {
    FlipScore()
    {
        acrossBar = {s.place(s.note(LMNote::eighthCode, 2, 1, 3.5f, 7)),
            s.place(s.note(LMNote::eighthCode, 3, 1, 0.0f, 6))};
        acrossBeam = s.makeBeam(acrossBar);
        auto made = LMGraceNote::create(RoutineCode::GraceEighthNote);
        made->setClef(10);
        s.prepare(*made, 3, 1, 1.0f, 3);
        made->recalcDuration();
        made->chooseStemDirection();
        made->setDefaultStem();
        grace = {s.place(made), s.place(s.note(LMNote::eighthCode, 3, 1, 1.0f, 5))};
        graceBeam = s.makeBeam(grace);
        // A lone eighth, whose tie side and stem both turn.
        tiedFrom = s.place(s.note(LMNote::eighthCode, 3, 1, 2.0f, 2));
        s.settle();
    }

    // Every note and rest of staff 0's voices as its measures list them, a
    // chord by its notes.
    ImageList notesAndRests()
    {
        ImageList all;
        for (int32_t voice = 0; voice < 2; ++voice)
            for (int32_t m = 0; m < UndoSampleScore::measures; ++m)
                for (const auto& image : s.measure(m, voice).noteList()) {
                    if (auto* chord = dynamic_cast<LMChord*>(image.get())) {
                        for (const auto& member : chord->noteList())
                            all.push_back(member);
                    } else if (isAnyNoteOrRest(image->routineCode())) {
                        all.push_back(image);
                    }
                }
        return all;
    }

    UndoSampleScore s;
    std::vector<std::shared_ptr<LMNote>> acrossBar;
    std::shared_ptr<LMBeam> acrossBeam;
    std::vector<std::shared_ptr<LMNote>> grace;
    std::shared_ptr<LMBeam> graceBeam;
    std::shared_ptr<LMNote> tiedFrom;
    Editor editor;
};

// The commands as they ran before their walks were joined.
void flipStemsWalkedApart(FlipScore& f)
{
    ScoreView& score = f.s.score;
    const ImageList selection = score.editList();
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::stemFlipped);
    ImageList collapsed;
    Editor::recreateChords(selection, collapsed);
    for (const auto& image : collapsed) {
        if (!isAnyNoteOrRest(image->routineCode()))
            continue;
        undoer.addNextImage(image);
        Editor::doStemFlipInScore(*image, score);
    }
    Editor::setRedrawMeasuresInScore(collapsed, score);
}

void flipTiesWalkedApart(FlipScore& f)
{
    ScoreView& score = f.s.score;
    const ImageList selection = score.editList();
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::tieFlipped);
    for (const auto& image : selection) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        if (auto* note = dynamic_cast<LMNote*>(image.get())) {
            undoer.addNextImage(image);
            note->flipTie();
        }
    }
    Editor::setRedrawMeasuresInScore(selection, score);
}

struct Outcome {
    std::vector<uint8_t> bytes;
    Rect marked;
    std::vector<int32_t> recorded;
    // Every measure's area and every listed object's bounds, edge by edge.
    std::vector<double> areas;
};

Outcome outcomeOf(FlipScore& f, const std::function<void()>& step)
{
    f.s.score.takePendingRedraw();
    step();
    Outcome outcome {f.s.archive(), f.s.score.takePendingRedraw(), {}, {}};
    for (const auto& image : f.s.undoer().recordAt(0).imageList())
        outcome.recorded.push_back(image ? image->imageID() : -1);
    for (int32_t m = 0; m < UndoSampleScore::measures; ++m) {
        const Rect area = f.s.score.measureInfo(m)->measureRect();
        outcome.areas.insert(outcome.areas.end(), {area.x, area.y, area.width, area.height});
    }
    for (const auto& image : f.notesAndRests()) {
        const Rect area = image->imageBounds();
        outcome.areas.insert(outcome.areas.end(), {area.x, area.y, area.width, area.height});
    }
    return outcome;
}

void expectSame(const Outcome& joined, const Outcome& apart, const std::string& step)
{
    SCOPED_TRACE(step);
    EXPECT_TRUE(test::sameBytes(joined.bytes, apart.bytes));
    EXPECT_EQ(joined.marked.x, apart.marked.x);
    EXPECT_EQ(joined.marked.y, apart.marked.y);
    EXPECT_EQ(joined.marked.width, apart.marked.width);
    EXPECT_EQ(joined.marked.height, apart.marked.height);
    EXPECT_EQ(joined.recorded, apart.recorded);
    EXPECT_EQ(joined.areas, apart.areas);
}

ImageList joinedLists(const std::vector<ImageList>& lists)
{
    ImageList all;
    for (const ImageList& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

struct SelectionCase {
    const char* name;
    std::function<ImageList(FlipScore&)> select;
};

const std::vector<SelectionCase>& selectionCases()
{
    static const std::vector<SelectionCase> cases {
        {"EveryNoteAndRest", [](FlipScore& f) { return f.notesAndRests(); }},
        {"BeamsLoneNotesAndARest",
            [](FlipScore& f) {
                return ImageList {f.s.run[0], f.s.run[1], f.s.run[2], f.s.run[3], f.s.rest, f.acrossBar[0],
                    f.acrossBar[1], f.grace[0], f.grace[1], f.tiedFrom};
            }},
        // The beams' last members before their first: the first flips the
        // whole group after the others' areas are marked.
        {"LastMembersFirst",
            [](FlipScore& f) {
                return ImageList {f.acrossBar[1], f.s.run[3], f.grace[1], f.acrossBar[0], f.s.run[0], f.grace[0]};
            }},
        {"MiddleMembersAlone", [](FlipScore& f) { return ImageList {f.s.run[1], f.s.run[2]}; }},
        {"TheChordItselfAndARest", [](FlipScore& f) { return ImageList {f.s.chord, f.s.rest, f.tiedFrom}; }},
        {"AChordByItsNotes",
            [](FlipScore& f) { return ImageList {f.s.chordNotes[0], f.s.run[0], f.s.chordNotes[2], f.s.rest}; }},
        {"ANoteTwice", [](FlipScore& f) { return ImageList {f.s.run[0], f.tiedFrom, f.s.run[0]}; }},
        {"ARestTwice", [](FlipScore& f) { return ImageList {f.s.rest, f.s.run[0], f.s.rest}; }},
        {"WithADynamic", [](FlipScore& f) { return ImageList {f.s.run[0], f.s.dynamic, f.tiedFrom}; }},
        // Measures listed whole (staff 0's first, with its beam, and staff
        // 1's), which a large list flips side by side, among others.
        {"WholeMeasuresAroundTheChord",
            [](FlipScore& f) {
                return joinedLists({f.s.measure(0, 0).noteList(), {f.s.chord, f.s.rest},
                    f.s.measure(0, 3).noteList(), {f.tiedFrom}});
            }},
        {"WholeMeasuresLastStaffFirst",
            [](FlipScore& f) { return joinedLists({f.s.measure(0, 3).noteList(), f.s.measure(0, 0).noteList()}); }},
        {"AWholeMeasureAndOneOfItsNotesAgain",
            [](FlipScore& f) { return joinedLists({f.s.measure(0, 0).noteList(), {f.s.run[1]}}); }},
        {"AWholeMeasureTwice",
            [](FlipScore& f) { return joinedLists({f.s.measure(0, 0).noteList(), f.s.measure(0, 0).noteList()}); }},
        {"AWholeMeasureAndAChordByItsNotes",
            [](FlipScore& f) {
                return joinedLists({f.s.measure(0, 3).noteList(), {f.s.chordNotes[0], f.s.chordNotes[1]}});
            }},
        // A slur from a note into a measure listed whole: the note flips,
        // and its slur reads the other end's stem, in list order.
        {"ANoteAndTheMeasureItsSlurEndsIn",
            [](FlipScore& f) {
                const std::shared_ptr<LMImage> from = f.s.measure(0, 3).noteList()[1];
                const std::shared_ptr<LMImage> to = f.s.place(f.s.note(LMNote::halfCode, 2, 3, 0.0f, 4));
                f.s.score.setEditList({from, to});
                f.editor.smartSlur(f.s.score);
                f.s.settle();
                return joinedLists({{from}, f.s.measure(2, 3).noteList(), f.s.measure(0, 0).noteList()});
            }},
        {"AWholeMeasureAndADynamic",
            [](FlipScore& f) { return joinedLists({f.s.measure(0, 0).noteList(), {f.s.dynamic}}); }},
    };
    return cases;
}

void PrintTo(const SelectionCase& row, std::ostream* out)
{
    *out << row.name;
}

class FlipWalks : public testing::TestWithParam<SelectionCase> {};

// `sideBySide`: the joined side's command, undo and redo on four threads at a
// slice of one object, as a large list takes them, and the walked-apart
// side's undo and redo on one.
void compareWithWalkApart(const SelectionCase& row, const std::function<void(FlipScore&)>& joined,
    const std::function<void(FlipScore&)>& apart, bool sideBySide = false)
{
    FlipScore one;
    FlipScore two;
    one.tiedFrom->setTieDirection(1);
    two.tiedFrom->setTieDirection(1);
    one.s.score.setEditList(row.select(one));
    two.s.score.setEditList(row.select(two));
    const auto onOne = [&](const std::function<void()>& step) {
        return outcomeOf(one, [&] {
            const MeasureThreads threads(sideBySide ? 4 : MeasureWorkers::threadCount(),
                sideBySide ? 1 : MeasureWorkers::smallestSlice());
            step();
        });
    };
    const auto onTwo = [&](const std::function<void()>& step) {
        return outcomeOf(two, [&] {
            const MeasureThreads threads(sideBySide ? 1 : MeasureWorkers::threadCount(),
                MeasureWorkers::smallestSlice());
            step();
        });
    };
    expectSame(onOne([&] { joined(one); }), onTwo([&] { apart(two); }), "command");
    for (int round = 0; round < 2; ++round) {
        expectSame(onOne([&] { one.s.undoer().undoLast(); }), onTwo([&] { two.s.undoer().undoLast(); }),
            "undo " + std::to_string(round));
        expectSame(onOne([&] { one.s.undoer().redoLast(); }), onTwo([&] { two.s.undoer().redoLast(); }),
            "redo " + std::to_string(round));
    }
}

TEST_P(FlipWalks, StemsFlipAsWhenTheListWasWalkedApart)
{
    compareWithWalkApart(
        GetParam(), [](FlipScore& f) { f.editor.flipSelectedStems(f.s.score); }, flipStemsWalkedApart);
}

TEST_P(FlipWalks, TiesFlipAsWhenTheListWasWalkedApart)
{
    compareWithWalkApart(
        GetParam(), [](FlipScore& f) { f.editor.flipSelectedTies(f.s.score); }, flipTiesWalkedApart);
}

TEST_P(FlipWalks, StemsFlippedMeasuresSideBySideAsWhenTheListWasWalkedApart)
{
    compareWithWalkApart(
        GetParam(), [](FlipScore& f) { f.editor.flipSelectedStems(f.s.score); }, flipStemsWalkedApart, true);
}

TEST_P(FlipWalks, TiesFlippedAreasMeasuredSideBySideAsWhenTheListWasWalkedApart)
{
    compareWithWalkApart(
        GetParam(), [](FlipScore& f) { f.editor.flipSelectedTies(f.s.score); }, flipTiesWalkedApart, true);
}

INSTANTIATE_TEST_SUITE_P(Selections, FlipWalks, testing::ValuesIn(selectionCases()),
    [](const testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

// A large list's stem flip goes by measure unless a note of it carries a slur,
// whose flip reaches the slur's other end in another measure: then it leaves
// the score alone and answers false, and the command walks the list. Either
// end of a slur, listed beside a measure gone whole (a slur stands in its
// first note's measure, which then never goes whole).
TEST(FlipWalksDecision, ASlurredNoteSendsTheListToTheWalk)
{
    for (const bool first : {true, false}) {
        for (const bool slurred : {false, true}) {
            SCOPED_TRACE(std::string(first ? "first end" : "last end") + (slurred ? ", slurred" : ", no slur"));
            FlipScore f;
            const std::shared_ptr<LMImage> from = f.s.measure(0, 3).noteList()[1];
            const std::shared_ptr<LMImage> to = f.s.place(f.s.note(LMNote::halfCode, 2, 3, 0.0f, 4));
            if (slurred) {
                f.s.score.setEditList({from, to});
                f.editor.smartSlur(f.s.score);
            }
            f.s.settle();
            const std::shared_ptr<LMImage>& end = first ? from : to;
            ASSERT_EQ(static_cast<const LMNote&>(*end).hasSlur(), slurred);
            const ImageList list = joinedLists({{end}, f.s.measure(0, 0).noteList()});
            const std::vector<uint8_t> before = f.s.archive();
            const MeasureThreads threads(4, 1);
            int began = 0;
            const bool byMeasure = Editor::flipStemsByMeasure(list, nullptr, f.s.score, [&began] { ++began; });
            EXPECT_EQ(byMeasure, !slurred);
            EXPECT_EQ(began, slurred ? 0 : 1);
            EXPECT_EQ(f.s.archive() == before, slurred);
        }
    }
}

// A stem flip moves stems and leaves every object's bounds as they were: the
// joined walk marks each old area after the flips of the objects before it.
TEST(FlipWalksBounds, AFlippedBeamLeavesItsMembersBoundsAlone)
{
    FlipScore f;
    std::vector<Rect> before;
    for (const auto& member : f.s.run)
        before.push_back(member->imageBounds());
    const float stemEnd = f.s.run[3]->y2();
    Editor::doStemFlipInScore(*f.s.run[0], f.s.score);
    EXPECT_NE(f.s.run[3]->y2(), stemEnd);
    for (std::size_t i = 0; i < f.s.run.size(); ++i) {
        EXPECT_EQ(f.s.run[i]->imageBounds().y, before[i].y) << i;
        EXPECT_EQ(f.s.run[i]->imageBounds().height, before[i].height) << i;
    }
}

// A group that reconnects answers the rectangle measuring it afresh gives, for
// a group of lone notes (measured with the stems) and one with a chord or a
// rest (measured after).
TEST(FlipWalksBounds, AReconnectedGroupAnswersTheAreaMeasuredAfterIt)
{
    const std::vector<std::pair<const char*, std::function<std::shared_ptr<LMBeam>(FlipScore&)>>> groups {
        {"LoneNotes", [](FlipScore& f) { return f.s.beam; }},
        {"AcrossTheBarLine", [](FlipScore& f) { return f.acrossBeam; }},
        {"WithAGraceNote", [](FlipScore& f) { return f.graceBeam; }},
        {"WithAChord",
            [](FlipScore& f) {
                auto after = f.s.place(f.s.note(LMNote::eighthCode, 1, 0, 2.0f, 5));
                return f.s.makeBeam({f.s.chord, after});
            }},
    };
    for (const auto& [name, make] : groups) {
        SCOPED_TRACE(name);
        FlipScore one;
        FlipScore two;
        const std::shared_ptr<LMBeam> joined = make(one);
        const std::shared_ptr<LMBeam> apart = make(two);
        // Stems away from where reconnecting puts them.
        joined->flipBeam();
        apart->flipBeam();
        const Rect answered = joined->reconnectNotesWithArea();
        apart->reconnectNotes();
        const Rect measured = apart->getGroupEraseRect();
        EXPECT_EQ(answered.x, measured.x);
        EXPECT_EQ(answered.y, measured.y);
        EXPECT_EQ(answered.width, measured.width);
        EXPECT_EQ(answered.height, measured.height);
        EXPECT_FALSE(answered.isEmpty());
        EXPECT_TRUE(test::sameBytes(one.s.archive(), two.s.archive()));
    }
}

}  // namespace
}  // namespace tessarel
