// The beam, tuplet, tie, merge, swallow and split commands on a new score.
#include <gtest/gtest.h>

#include <set>

#include "tests/editing/entry/EntryTestScore.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMRest.h"

namespace tessarel {
namespace {

using test::EntryScore;
using ImageList = std::vector<std::shared_ptr<LMImage>>;

// Checks the editor's commands on beams, tuplets, ties, merges, swallows and splits by running
// them on small scores built by hand. The fixture puts real notes and rests into the measures. A
// test then either sets the score's edit list and calls an edit command, or passes a list or note
// straight to the editor. Results are read back from the notes, from the measures and from the
// undo records, where index 0 is the newest. The notes must be inserted before the selection is
// made, and each test builds its own fixture, so no links or records carry over.
struct GroupsScore : EntryScore {
    // The entries are running ends, not lengths: a quarter is 8 thirty-seconds, so beats end at 8,
    // 16, 24 and 32 in a measure of four quarters. The beam-on-beat tests depend on these
    // boundaries.
    GroupsScore()
    {
        // Quarter-note beat groups, in thirty-seconds.
        for (int32_t m = 0; m < score.measureMaster().measureCount(); ++m)
            score.measureInfo(m)->setBeatArrayWith({8, 16, 24, 32});
    }

    // Durations and positions count in quarters, so 0.5 is an eighth and beat 3.5 is the last
    // eighth of a four-beat measure. The returned pointer lets a test go on inspecting a note
    // after a command has taken it out of its measure.
    std::shared_ptr<LMNote> note(int32_t measure, float beat, float duration, int32_t key = 60, int32_t voice = 0)
    {
        Chooser::NoteData data;
        data.keyNote = key;
        data.measureNum = measure;
        data.beatPos = beat;
        data.duration = duration;
        data.voice = voice;
        auto made = chooser.createNoteFromDataInScore(data, score);
        // Creating the note does not put it into its measure here; this second step does, and the
        // later checks on what a measure holds need it.
        Chooser::insertNewNote(made, score);
        return made;
    }

    // There is no key or voice to pass: both keep the defaults of NoteData.
    std::shared_ptr<LMRest> rest(int32_t measure, float beat, float duration)
    {
        Chooser::NoteData data;
        data.measureNum = measure;
        data.beatPos = beat;
        data.duration = duration;
        auto made = chooser.createRestFromDataInScore(data, score);
        Chooser::insertNewRest(made, score);
        return made;
    }

    // Lays the keys end to end, one eighth each: keys {64, 65, 67} from 1.5 land on 1.5, 2.0 and
    // 2.5. The position is not wrapped at the barline, so the caller must keep the run inside the
    // measure.
    ImageList eighths(int32_t measure, std::initializer_list<int32_t> keys, float from = 0.0f)
    {
        ImageList made;
        float beat = from;
        for (const int32_t key : keys) {
            made.push_back(note(measure, beat, 0.5f, key));
            beat += 0.5f;
        }
        return made;
    }

    void select(ImageList list) { score.setEditList(std::move(list)); }

    // Sets up an existing tie without going through the editor, so a test can start from one. A
    // tie is stored at both ends: the earlier note gets a shared pointer and a start flag, the
    // later one a raw back pointer and an end flag. All four must agree. The later note must
    // already be owned by a shared pointer, or shared_from_this has nothing to share.
    static void tie(LMNote& from, LMNote& to)
    {
        from.setTiedTo(std::static_pointer_cast<LMNote>(to.shared_from_this()));
        from.setStartsTie(true);
        to.setTiedFrom(&from);
        to.setEndsTie(true);
    }

    // The set folds members of one beam together, so its size is the number of different beams.
    // Unbeamed images add nothing, which means a size of 1 does not prove that the whole list is
    // beamed.
    std::set<LMBeam*> beamsOf(const ImageList& list) const
    {
        std::set<LMBeam*> beams;
        for (const auto& image : list) {
            if (const auto& beam = BeamMember(image.get()).beam())
                beams.insert(beam.get());
        }
        return beams;
    }

    Editor editor;
};

// The reference cast throws std::bad_cast when the image is not a note, so a wrong object fails
// the test instead of being read as a note.
LMNote& asNote(const std::shared_ptr<LMImage>& image) { return dynamic_cast<LMNote&>(*image); }

// ---- Beams ----------------------------------------------------------------------------------------

TEST(EditorBeams, BeamOnBeatMakesOneBeamPerQuarterOverEightEighths)
{
    // Eight eighths fill beats 0 to 3.5, two to each quarter, so the four beat groups must give
    // four beams.
    GroupsScore g;
    const ImageList notes = g.eighths(0, {60, 62, 64, 65, 67, 69, 71, 72});
    g.select(notes);
    g.editor.editBeamOnBeat(g.score);
    const std::set<LMBeam*> beams = g.beamsOf(notes);
    ASSERT_EQ(beams.size(), 4u);
    // Steps by two to land on the first note of each pair. Comparing the whole member list also
    // catches a wrong order or a third member, which the count of beams alone would miss.
    for (std::size_t i = 0; i < notes.size(); i += 2) {
        const auto& beam = BeamMember(notes[i].get()).beam();
        ASSERT_TRUE(beam);
        EXPECT_EQ(beam->noteList(), (std::vector<LMImage*> {notes[i].get(), notes[i + 1].get()}));
        EXPECT_TRUE(BeamMember(notes[i].get()).isFirstNote());
    }
    EXPECT_EQ(g.score.undoer().recordAt(0).undoType(), UndoKind::beamAdded);
}

// Covers both settings for rests: with the fixture's preferences a rest ends the open group and
// stays outside, and with rests included it becomes a member itself.
TEST(EditorBeams, BeamOnBeatWithoutRestsClosesTheGroupAtARest)
{
    GroupsScore g;
    // Eighths on 0 and 0.5, a rest on 1.0, eighths on 1.5, 2.0, 2.5.
    const ImageList before = g.eighths(0, {60, 62});
    const auto rest = g.rest(0, 1.0f, 0.5f);
    const ImageList after = g.eighths(0, {64, 65, 67}, 1.5f);
    g.select({before[0], before[1], rest, after[0], after[1], after[2]});
    g.editor.editBeamOnBeat(g.score);
    EXPECT_FALSE(BeamMember(rest.get()).isBeamed());
    // The eighth after the rest ends its beat alone: no beam.
    EXPECT_FALSE(BeamMember(after[0].get()).isBeamed());
    EXPECT_EQ(g.beamsOf(before).size(), 1u);
    // These two lie on 2.0 and 2.5, inside the third quarter, so the lone eighth before them must
    // not have pulled them into another group.
    EXPECT_EQ(g.beamsOf({after[1], after[2]}).size(), 1u);

    GroupsScore with;
    // Has to be set before the command runs. The eighth on 0 and the rest on 0.5 then fill one
    // beat, and the rest counts as the second member the beam needs.
    with.score.controller()->getPreferences().setIncludeRestsInBeams(true);
    const ImageList first = with.eighths(0, {60});
    const auto beamedRest = with.rest(0, 0.5f, 0.5f);
    with.select({first[0], beamedRest});
    with.editor.editBeamOnBeat(with.score);
    EXPECT_TRUE(BeamMember(beamedRest.get()).isBeamed());
}

TEST(EditorBeams, BeamOnBeatClosesTheGroupAtTheBarline)
{
    GroupsScore g;
    // The last eighth of measure 0 and the first two of measure 1: the group
    // closes at the barline, whatever the beat groups say.
    const ImageList end = g.eighths(0, {60}, 3.5f);
    const ImageList start = g.eighths(1, {62, 64});
    g.select({end[0], start[0], start[1]});
    g.editor.editBeamOnBeat(g.score);
    EXPECT_FALSE(BeamMember(end[0].get()).isBeamed());
    EXPECT_EQ(g.beamsOf(start).size(), 1u);
}

// A note of the next measure breaks the run of an open group (an eighth on
// beat 3 of measure 0, whose beat is not over) and, of any beamed value from
// the eighth (68) to the 128th (72), starts the next group itself.
TEST(EditorBeams, BeamOnBeatStartsAGroupWithAnyBeamedValueAfterABreak)
{
    // One row per note value. Each step up in code halves the duration, from 0.5 for an eighth to
    // 0.03125, a thirty-second part of a quarter, for the 128th.
    struct Case {
        int32_t code;
        float duration;
    };
    for (const Case& row : {Case {68, 0.5f}, Case {69, 0.25f}, Case {70, 0.125f}, Case {71, 0.0625f},
             Case {72, 0.03125f}}) {
        SCOPED_TRACE(row.code);
        GroupsScore g;
        // This eighth ends on 3.5, half a beat before its group would close, so only the change of
        // measure can end the group.
        const auto open = g.note(0, 3.0f, 0.5f, 60);
        const auto first = g.note(1, 0.0f, row.duration, 62);
        // The second note starts where the first one ends, at a beat equal to one duration. Both
        // therefore stay within the first quarter for each row, even the eighths on 0 and 0.5.
        const auto second = g.note(1, row.duration, row.duration, 64);
        // The code follows from the duration when the note is created. Checking it first makes
        // sure the row really tests the value it names.
        ASSERT_EQ(first->routineCode(), row.code);
        ASSERT_EQ(second->routineCode(), row.code);
        g.select({open, first, second});
        g.editor.editBeamOnBeat(g.score);
        EXPECT_FALSE(BeamMember(open.get()).isBeamed());
        const auto& beam = BeamMember(first.get()).beam();
        ASSERT_TRUE(beam);
        EXPECT_EQ(beam->noteList(), (std::vector<LMImage*> {first.get(), second.get()}));
    }
}

TEST(EditorBeams, UnbeamOfOneMemberRemovesTheWholeBeamOnce)
{
    GroupsScore g;
    const ImageList notes = g.eighths(0, {60, 62, 64, 65});
    g.select(notes);
    g.editor.beamNotes(g.score);
    // Holds a shared pointer of its own, so the beam outlives the unbeaming and can still be
    // looked for in the record below.
    const std::shared_ptr<LMBeam> beam = BeamMember(notes[0].get()).beam();
    ASSERT_TRUE(beam);
    // Only the third of four members is selected, yet all four must come out unbeamed.
    g.select({notes[2]});
    g.editor.editUnbeamNotes(g.score);
    for (const auto& member : notes)
        EXPECT_FALSE(BeamMember(member.get()).isBeamed());
    const UndoRecord& record = g.score.undoer().recordAt(0);
    EXPECT_EQ(record.undoType(), UndoKind::beamRemoved);
    // The beam is shared by four members, so a command that stored it once per member would list
    // it four times. The record must hold it exactly once.
    EXPECT_EQ(std::count(record.imageList().begin(), record.imageList().end(), beam), 1);
}

// A selected note the unbeam takes out of its group stands on its own stem
// again, not on the one the beam gave it (the whole group selected, or one
// member).
TEST(EditorBeams, UnbeamedNotesTakeTheirOwnStems)
{
    // 4 selects the whole group and 1 only its first note. The leaps between the keys make stems
    // under a common beam differ from the notes' own.
    for (const std::size_t selected : {std::size_t {4}, std::size_t {1}}) {
        SCOPED_TRACE(selected);
        GroupsScore g;
        const ImageList notes = g.eighths(0, {60, 74, 64, 79});
        g.select(notes);
        g.editor.beamNotes(g.score);
        ASSERT_TRUE(BeamMember(notes[0].get()).isBeamed());
        std::vector<std::pair<float, float>> beamed;
        for (const auto& note : notes)
            beamed.emplace_back(note->x2(), note->y2());
        g.select(ImageList(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(selected)));
        g.editor.editUnbeamNotes(g.score);
        std::vector<std::pair<float, float>> left;
        for (const auto& note : notes)
            left.emplace_back(note->x2(), note->y2());
        // Makes sure that unbeaming moved at least one stem end; without a change the comparison
        // below would say little.
        EXPECT_NE(left, beamed);
        // Recalculating a stem that is already the note's own must change nothing, so equal values
        // show the command had done this work. Only the selected notes are held to it.
        for (std::size_t i = 0; i < selected; ++i) {
            auto& note = static_cast<LMNote&>(*notes[i]);
            note.recalcStem();
            EXPECT_EQ(std::make_pair(note.x2(), note.y2()), left[i]) << i;
        }
    }
}

TEST(EditorBeams, BeamNotesLeavesNotesOfOtherSystemsAndVoices)
{
    GroupsScore g;
    // Measures 0-3 are the first system, 4-7 the second.
    const ImageList first = g.eighths(3, {60, 62}, 3.0f);
    const ImageList next = g.eighths(4, {64});
    // Same measure as the beamed pair but voice 1, so voice alone has to keep it out.
    const auto otherVoice = g.note(3, 0.0f, 0.5f, 67, 1);
    g.select({first[0], first[1], next[0], otherVoice});
    g.editor.beamNotes(g.score);
    EXPECT_EQ(g.beamsOf(first).size(), 1u);
    EXPECT_FALSE(BeamMember(next[0].get()).isBeamed());
    EXPECT_FALSE(BeamMember(otherVoice.get()).isBeamed());
    // The static check answers for a pair without changing the score: the notes in measures 3 and
    // 4 are refused for lying on different systems, the two in measure 3 are accepted.
    EXPECT_FALSE(Editor::checkValidBeam({first[0], next[0]}, g.score));
    EXPECT_TRUE(Editor::checkValidBeam({first[0], first[1]}, g.score));
}

// The record is opened before it is known whether a beam results, so a beamAdded record does not
// prove that one was made.
TEST(EditorBeams, ASelectionWithOneNoteStillOpensItsRecordAndMakesNoBeam)
{
    GroupsScore g;
    const ImageList one = g.eighths(0, {60});
    g.select(one);
    g.editor.beamNotes(g.score);
    EXPECT_FALSE(BeamMember(one[0].get()).isBeamed());
    EXPECT_EQ(g.score.undoer().recordAt(0).undoType(), UndoKind::beamAdded);
}

// ---- Tuplets ---------------------------------------------------------------------------------------

ImageList triplets(GroupsScore& g, int32_t measure, float from, int32_t count, int32_t voice = 0)
{
    ImageList made;
    for (int32_t i = 0; i < count; ++i) {
        // Each note lasts a third of a quarter: six from beat 0 run from 0 to 5/3 and fill two
        // beats. The keys rise by one, so no two notes of a call share a pitch.
        auto n = g.note(measure, from + static_cast<float>(i) / 3.0f, 1.0f / 3.0f, 60 + i, voice);
        // Three in the time of two is stored on the note itself. Forming a tuplet goes by this
        // number, and notes without it are passed over.
        n->setTupletValue(3);
        n->setInTimeOf(2);
        made.push_back(n);
    }
    return made;
}

// Six triplet notes are two full beats, but since the number stays 3 throughout they make one
// tuplet of six, not two of three. Its first note alone is checked as the drawing member, against
// the second.
TEST(EditorTuplets, RunsSplitOnlyWhereTheTupletNumberChanges)
{
    GroupsScore g;
    const ImageList six = triplets(g, 0, 0.0f, 6);
    g.select(six);
    g.editor.editFormTuplet(g.score);
    const auto& tuplet = TupletMember(six[0].get()).tupletImage(1);
    ASSERT_TRUE(tuplet);
    EXPECT_EQ(tuplet->noteList().size(), 6u);
    EXPECT_TRUE(TupletMember(six[0].get()).drawsTuplet(1));
    EXPECT_FALSE(TupletMember(six[1].get()).drawsTuplet(1));
}

// The quarter on beat 1 is skipped without ending the run, so the triplets on both sides of it
// still join into one tuplet of 3 + 3 = 6 notes.
TEST(EditorTuplets, APlainNoteInTheRunStaysOutside)
{
    GroupsScore g;
    ImageList list = triplets(g, 0, 0.0f, 3);
    const auto quarter = g.note(0, 1.0f, 1.0f, 65);
    const ImageList more = triplets(g, 0, 2.0f, 3);
    list.push_back(quarter);
    list.insert(list.end(), more.begin(), more.end());
    g.select(list);
    g.editor.editFormTuplet(g.score);
    const auto& tuplet = TupletMember(list[0].get()).tupletImage(1);
    ASSERT_TRUE(tuplet);
    EXPECT_EQ(tuplet->noteList().size(), 6u);
    EXPECT_FALSE(TupletMember(quarter.get()).tupletImage(1));
}

// Both voices use the same beats and the same tuplet number, leaving the voice as the only
// difference. Voice 0 comes first in the list and gets its three notes; voice 1 gets no tuplet
// from this call.
TEST(EditorTuplets, OnlyTheVoiceOfTheFirstNoteFormsItsTuplet)
{
    GroupsScore g;
    ImageList list = triplets(g, 0, 0.0f, 3, 0);
    const ImageList second = triplets(g, 0, 0.0f, 3, 1);
    list.insert(list.end(), second.begin(), second.end());
    g.select(list);
    g.editor.editFormTuplet(g.score);
    ASSERT_TRUE(TupletMember(list[0].get()).tupletImage(1));
    EXPECT_EQ(TupletMember(list[0].get()).tupletImage(1)->noteList().size(), 3u);
    EXPECT_FALSE(TupletMember(second[0].get()).tupletImage(1));
}

TEST(EditorTuplets, TogglesChangeTheTupletOnlyThroughTheMemberThatDrawsIt)
{
    GroupsScore g;
    const ImageList three = triplets(g, 0, 0.0f, 3);
    g.select(three);
    g.editor.editFormTuplet(g.score);
    const std::shared_ptr<LMTuplet> tuplet = TupletMember(three[0].get()).tupletImage(1);
    ASSERT_TRUE(tuplet);
    // Starts from values that are not zero, because a flip of zero could not be told from no flip.
    tuplet->setDirection(1);
    tuplet->setOffsets(0.0f, 0.0f, 2.0f, -1.5f);
    const bool ratio = tuplet->showRatio();
    const bool bracket = tuplet->hasBracket();
    const bool hidden = tuplet->isHidden();

    // Leaves out the first note, which draws the tuplet. The other two are members as well, but
    // none of the four commands may act through them, or a tuplet could be toggled once per
    // member.
    g.select({three[1], three[2]});
    g.editor.editShowRatio(g.score);
    g.editor.editFlipTuplet(g.score);
    g.editor.editHideTuplets(g.score);
    g.editor.editHideBracket(g.score);
    EXPECT_EQ(tuplet->showRatio(), ratio);
    EXPECT_EQ(tuplet->direction(), 1);
    EXPECT_EQ(tuplet->isHidden(), hidden);
    EXPECT_EQ(tuplet->hasBracket(), bracket);

    g.select(three);
    g.editor.editFlipTuplet(g.score);
    // A flip reverses the direction, records it as the forced one and negates both vertical
    // offsets: 2.0 becomes -2.0 and -1.5 becomes 1.5.
    EXPECT_EQ(tuplet->direction(), -1);
    EXPECT_EQ(tuplet->forceDirection(), -1);
    EXPECT_EQ(tuplet->yOffset1(), -2.0f);
    EXPECT_EQ(tuplet->yOffset2(), 1.5f);
    EXPECT_EQ(g.score.undoer().recordAt(0).undoType(), 32);
    EXPECT_EQ(g.score.undoer().recordAt(0).imageList().size(), 3u);
    // Run twice, the command must end where it began, which shows that it toggles and does not
    // just set.
    g.editor.editShowRatio(g.score);
    EXPECT_NE(tuplet->showRatio(), ratio);
    g.editor.editShowRatio(g.score);
    EXPECT_EQ(tuplet->showRatio(), ratio);
}

TEST(EditorTuplets, NoteRatioChangesOnlyTheOuterTuplet)
{
    GroupsScore g;
    const ImageList three = triplets(g, 0, 0.0f, 3);
    g.select(three);
    g.editor.editFormTuplet(g.score);
    // The inner tuplet is attached by hand at level 2, on the first note only, and marked as drawn
    // there so that commands can reach it. Level 1 is the one formed by the command above.
    auto inner = std::make_shared<LMTuplet>();
    const TupletMember first(three[0].get());
    first.setTupletImage(2, inner);
    first.setDrawsTuplet(2, true);
    const bool outer = first.tupletImage(1)->showNoteRatio();
    const bool innerBefore = inner->showNoteRatio();
    g.editor.editShowNoteRatio(g.score);
    EXPECT_NE(first.tupletImage(1)->showNoteRatio(), outer);
    EXPECT_EQ(inner->showNoteRatio(), innerBefore);
    const bool innerHidden = inner->isHidden();
    // Hiding is the counterpart: it does reach level 2, so the two commands cover different
    // levels.
    g.editor.editHideTuplets(g.score);
    EXPECT_NE(inner->isHidden(), innerHidden);
}

// ---- Ties ----------------------------------------------------------------------------------------------

TEST(EditorTies, EachNoteTiesToTheNextOfItsKeyAndVoice)
{
    GroupsScore g;
    const auto c1 = g.note(0, 0.0f, 1.0f, 60);
    const auto d = g.note(0, 1.0f, 1.0f, 62);
    const auto c2 = g.note(0, 2.0f, 1.0f, 60);
    // The list goes straight to doTies, with no selection involved. The 62 in between is stepped
    // over, so c1 finds c2, while d has no later note of its own key.
    g.editor.doTies({c1, d, c2});
    EXPECT_EQ(c1->tiedTo(), c2);
    EXPECT_EQ(c2->tiedFrom(), c1.get());
    EXPECT_FALSE(d->startsTie());
    EXPECT_FALSE(d->endsTie());

    GroupsScore any;
    // With the flag set on this editor the key no longer matters, and each note ties to its direct
    // neighbour: 60 to 62 and 62 to 60.
    any.editor.setForceTie(true);
    const auto a1 = any.note(0, 0.0f, 1.0f, 60);
    const auto a2 = any.note(0, 1.0f, 1.0f, 62);
    const auto a3 = any.note(0, 2.0f, 1.0f, 60);
    any.editor.doTies({a1, a2, a3});
    EXPECT_EQ(a1->tiedTo(), a2);
    EXPECT_EQ(a2->tiedTo(), a3);
}

// Fixes the limit from both sides: a distance of five measures is refused, and one of four is
// still tied. The refused call must leave the first note free for the second.
TEST(EditorTies, NotesFiveMeasuresApartAreNotTied)
{
    GroupsScore g;
    const auto first = g.note(0, 0.0f, 1.0f, 60);
    const auto fifth = g.note(5, 0.0f, 1.0f, 60);
    g.editor.doTies({first, fifth});
    EXPECT_FALSE(first->startsTie());
    const auto fourth = g.note(4, 0.0f, 1.0f, 60);
    g.editor.doTies({first, fourth});
    EXPECT_EQ(first->tiedTo(), fourth);
}

TEST(EditorTies, TyingOverAnOldTieFreesTheOldPartner)
{
    GroupsScore g;
    const auto a = g.note(0, 0.0f, 1.0f, 60);
    const auto b = g.note(0, 1.0f, 1.0f, 60);
    const auto c = g.note(0, 2.0f, 1.0f, 60);
    const auto d = g.note(0, 3.0f, 1.0f, 60);
    // The two old ties cross over the new one: a to c and b to d. Tying a to b must undo only the
    // first, since b gains an incoming tie and keeps its outgoing one.
    GroupsScore::tie(*a, *c);
    GroupsScore::tie(*b, *d);
    // a now ties to b: c ends no tie any more, and b's own tie to d stays.
    g.select({a, b});
    g.editor.editTieNotes(g.score);
    EXPECT_EQ(a->tiedTo(), b);
    EXPECT_EQ(c->tiedFrom(), nullptr);
    EXPECT_FALSE(c->endsTie());
    EXPECT_EQ(b->tiedTo(), d);
    // c was not selected, but it lost its back link, so the record must hold it too for an undo to
    // restore the old tie.
    EXPECT_TRUE(g.score.undoer().recordAt(0).holdsImage(*c));

    // d is taken over by a: b starts no tie any more.
    g.editor.doTies({c, d});
    EXPECT_EQ(b->tiedTo(), nullptr);
    EXPECT_FALSE(b->startsTie());
}

TEST(EditorTies, ASingleSelectedNoteIsTiedFromTheNoteBeforeIt)
{
    GroupsScore g;
    // The last beat of measure 2 adjoins the target on beat 0 of measure 3, so the search for the
    // preceding note has to cross a barline.
    const auto last = g.note(2, 3.0f, 1.0f, 60);
    const auto target = g.note(3, 0.0f, 1.0f, 60);
    g.select({target});
    g.editor.editTieNotes(g.score);
    EXPECT_EQ(last->tiedTo(), target);
    // The note that was found joins the edit list, making it 1 + 1 = 2. Where no earlier note
    // exists, as below, the list stays as it was.
    EXPECT_EQ(g.score.editList().size(), 2u);

    GroupsScore empty;
    const auto alone = empty.note(0, 0.0f, 1.0f, 60);
    empty.select({alone});
    empty.editor.editTieNotes(empty.score);
    EXPECT_FALSE(alone->endsTie());
    EXPECT_EQ(empty.score.editList().size(), 1u);
}

// A tie belongs to the note it starts on. Selecting the end note b changes nothing; selecting a
// clears the pointers and flags at both ends.
TEST(EditorTies, UntieTakesOnlyTiesThatStartOnTheSelection)
{
    GroupsScore g;
    const auto a = g.note(0, 0.0f, 1.0f, 60);
    const auto b = g.note(0, 1.0f, 1.0f, 60);
    GroupsScore::tie(*a, *b);
    g.select({b});
    g.editor.editUntieNotes(g.score);
    EXPECT_EQ(a->tiedTo(), b);
    EXPECT_TRUE(b->endsTie());
    g.select({a});
    g.editor.editUntieNotes(g.score);
    EXPECT_FALSE(a->startsTie());
    EXPECT_EQ(a->tiedTo(), nullptr);
    EXPECT_EQ(b->tiedFrom(), nullptr);
    EXPECT_FALSE(b->endsTie());
    EXPECT_EQ(g.score.undoer().recordAt(0).undoType(), UndoKind::tieRemoved);
}

// The question is whether the selection consists of notes of a single key. One note is enough,
// while a rest, a second key or an empty list gives false.
TEST(EditorTies, SingleNoteSlurWantsNotesOfOneKey)
{
    GroupsScore g;
    const auto c1 = g.note(0, 0.0f, 1.0f, 60);
    const auto c2 = g.note(0, 1.0f, 1.0f, 60);
    const auto c3 = g.note(0, 2.0f, 1.0f, 60);
    const auto d = g.note(0, 3.0f, 1.0f, 62);
    const auto r = g.rest(1, 0.0f, 1.0f);
    EXPECT_TRUE(Editor::singleNoteSlur({c1, c2, c3}));
    EXPECT_TRUE(Editor::singleNoteSlur({c1}));
    EXPECT_FALSE(Editor::singleNoteSlur({r}));
    EXPECT_FALSE(Editor::singleNoteSlur({c1, d}));
    EXPECT_FALSE(Editor::singleNoteSlur({}));
}

TEST(EditorTies, SlurToTheNoteBeforeMakesANewSlurWhereThereIsNone)
{
    GroupsScore g;
    const auto c1 = g.note(0, 0.0f, 1.0f, 60);
    const auto c2 = g.note(0, 1.0f, 1.0f, 60);
    // One selected note is not enough for a slur, so the command reaches back to c1. Both notes
    // must then share the same slur object.
    g.select({c2});
    g.editor.editSlurLastNote(g.score);
    ASSERT_TRUE(c1->slurObject());
    EXPECT_EQ(c1->slurObject(), c2->slurObject());
    EXPECT_EQ(g.score.undoer().recordAt(0).undoType(), UndoKind::imageAdded);

    // A selection of several pitches is slurred as it stands.
    const auto d = g.note(1, 0.0f, 1.0f, 62);
    const auto e = g.note(1, 1.0f, 1.0f, 64);
    g.select({d, e});
    g.editor.editSlurLastNote(g.score);
    ASSERT_TRUE(d->slurObject());
    EXPECT_EQ(d->slurObject(), e->slurObject());
}

// ---- Merging, swallowing, splitting -------------------------------------------------------------------

TEST(EditorMerge, RepeatedEighthsBecomeOneDottedQuarter)
{
    // The three eighths on 60 add up to 3 x 0.5 = 1.5, a quarter plus its dot. The 62 ends the run
    // and keeps its own 0.5.
    GroupsScore g;
    const ImageList notes = g.eighths(0, {60, 60, 60, 62});
    g.select(notes);
    g.editor.editMergeNotes(g.score);
    const ImageList left = g.voiceObjects(0);
    ASSERT_EQ(left.size(), 2u);
    // The first note of the run is kept as the same object and lengthened, so pointers to it stay
    // good; the other two leave the voice.
    EXPECT_EQ(left[0], notes[0]);
    EXPECT_FLOAT_EQ(asNote(left[0]).noteDuration(), 1.5f);
    EXPECT_EQ(left[0]->routineCode(), LMNote::quarterCode);
    EXPECT_EQ(asNote(left[0]).dotted(), 1);
    EXPECT_EQ(left[1], notes[3]);
    EXPECT_FLOAT_EQ(asNote(left[1]).noteDuration(), 0.5f);
}

// r1 and r2 give 1 + 1 = 2 beats in measure 1. r3 follows in the list but lies in measure 2, so it
// stays in place with its length.
TEST(EditorMerge, RestsMergeWithinTheirMeasureOnly)
{
    GroupsScore g;
    const auto r1 = g.rest(1, 0.0f, 1.0f);
    const auto r2 = g.rest(1, 1.0f, 1.0f);
    const auto r3 = g.rest(2, 0.0f, 1.0f);
    g.select({r1, r2, r3});
    g.editor.editMergeNotes(g.score);
    EXPECT_FLOAT_EQ(r1->noteDuration(), 2.0f);
    EXPECT_FALSE(g.measure(0, 1).holds(*r2));
    EXPECT_FLOAT_EQ(r3->noteDuration(), 1.0f);
    EXPECT_TRUE(g.measure(0, 2).holds(*r3));
}

// The undo has two things to reverse: the length of a, from 2.0 back to 1.0, and the removal of b
// from the measure. Neither note may come back with a beam it never had.
TEST(EditorMerge, UndoPutsBothQuartersBackUnbeamed)
{
    GroupsScore g;
    const auto a = g.note(0, 0.0f, 1.0f, 60);
    const auto b = g.note(0, 1.0f, 1.0f, 60);
    g.select({a, b});
    g.editor.editMergeNotes(g.score);
    EXPECT_FLOAT_EQ(a->noteDuration(), 2.0f);
    g.score.undoer().undoLast();
    EXPECT_FLOAT_EQ(a->noteDuration(), 1.0f);
    EXPECT_TRUE(g.measure(0, 0).holds(*b));
    EXPECT_FALSE(a->isBeamed());
    EXPECT_FALSE(b->isBeamed());
}

TEST(EditorSwallow, AHalfTiedToAQuarterBecomesOneDottedHalf)
{
    GroupsScore g;
    const auto half = g.note(0, 0.0f, 2.0f, 60);
    const auto quarter = g.note(0, 2.0f, 1.0f, 60);
    GroupsScore::tie(*half, *quarter);
    // Not const because swallowTies empties the list it is given; the survivors come back as the
    // return value.
    ImageList list {half, quarter};
    const ImageList kept = g.editor.swallowTies(list, g.score);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(kept, ImageList {half});
    // 2 + 1 = 3 beats, a half with one dot. The tie is used up by the merge, so the half must no
    // longer start one.
    EXPECT_FLOAT_EQ(half->noteDuration(), 3.0f);
    EXPECT_EQ(half->dotted(), 1);
    EXPECT_FALSE(half->startsTie());
    EXPECT_FALSE(g.measure(0, 0).holds(*quarter));
}

TEST(EditorSwallow, UndoRestoresTheChain)
{
    GroupsScore g;
    const auto half = g.note(0, 0.0f, 2.0f, 60);
    const auto quarter = g.note(0, 2.0f, 1.0f, 60);
    GroupsScore::tie(*half, *quarter);
    // Only the half is selected. The command follows its tie to the quarter, and the undo has to
    // restore that unselected note, its place in the measure and both ends of the tie.
    g.select({half});
    g.editor.editSwallowTies(g.score);
    ASSERT_FALSE(g.measure(0, 0).holds(*quarter));
    g.score.undoer().undoLast();
    EXPECT_EQ(half->tiedTo(), quarter);
    EXPECT_EQ(quarter->tiedFrom(), half.get());
    EXPECT_TRUE(g.measure(0, 0).holds(*quarter));
    EXPECT_FLOAT_EQ(half->noteDuration(), 2.0f);
}

TEST(EditorSplit, AWholeNoteSplitsIntoADottedHalfAndATiedQuarter)
{
    GroupsScore g;
    const auto whole = g.note(0, 0.0f, 4.0f, 60);
    const auto further = g.note(2, 0.0f, 1.0f, 60);
    GroupsScore::tie(*whole, *further);
    // The second argument is the length split off: 4 - 1 = 3 beats stay with the original note,
    // which becomes a half with one dot.
    g.editor.splitNoteBy(*whole, 1.0f, g.score);
    EXPECT_FLOAT_EQ(whole->noteDuration(), 3.0f);
    EXPECT_EQ(whole->routineCode(), LMNote::halfCode);
    EXPECT_EQ(whole->dotted(), 1);
    const std::shared_ptr<LMNote> piece = whole->tiedTo();
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->measureNum(), 1);
    EXPECT_FLOAT_EQ(piece->beatPos(), 0.0f);
    EXPECT_FLOAT_EQ(piece->noteDuration(), 1.0f);
    EXPECT_EQ(piece->keyNote(), 60);
    EXPECT_TRUE(g.measure(0, 1).holds(*piece));
    // The new piece is threaded into the old tie, giving whole to piece to further. The back
    // pointer of the last note must move along, or it would still name the whole note.
    EXPECT_EQ(piece->tiedTo(), further);
    EXPECT_EQ(further->tiedFrom(), piece.get());
}

}  // namespace
}  // namespace tessarel
