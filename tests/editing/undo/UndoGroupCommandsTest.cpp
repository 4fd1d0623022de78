// The beam, tuplet, tie, merge and swallow commands done, undone and redone on
// the undo sample score: the archive of the score's measures is the oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "UndoTestScore.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "document/score/ImageTransfer.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "model/beams/LMTuplet.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/Pitch.h"

namespace tessarel {
namespace {

using test::UndoSampleScore;
using ImageList = std::vector<std::shared_ptr<LMImage>>;

// Measure 3 of staff 0 gets four quarters C C C D; measure 2 of staff 0 beats
// in quarter groups.
struct GroupScore {
    GroupScore()
    {
        for (int32_t i = 0; i < 4; ++i)
            quarters.push_back(s.place(s.note(LMNote::quarterCode, 3, 0, static_cast<float>(i), i == 3 ? 3 : 2)));
        std::array<int32_t, 12> groups {8, 16, 24, 32};
        for (int32_t m = 0; m < UndoSampleScore::measures; ++m)
            s.score.measureInfo(m)->setBeatArrayWith(groups);
        s.settle();
    }
    void select(ImageList list) { s.score.setEditList(std::move(list)); }
    static void tie(LMNote& from, LMNote& to)
    {
        from.setTiedTo(std::static_pointer_cast<LMNote>(to.shared_from_this()));
        from.setStartsTie(true);
        to.setTiedFrom(&from);
        to.setEndsTie(true);
    }

    UndoSampleScore s;
    std::vector<std::shared_ptr<LMNote>> quarters;
    // Filled by the cases that need more than the sample (chordAndEighth).
    std::vector<std::shared_ptr<LMNote>> extra;
    std::shared_ptr<LMImage> extraRest;
    Editor editor;
};

struct GroupCase {
    const char* name;
    int32_t kind;
    // Changes the sample before its bytes are taken (ties, tuplet numbers).
    std::function<void(GroupScore&)> prepare;
    // Selects and runs the command.
    std::function<void(GroupScore&)> command;
};

void nothing(GroupScore&) {}

void tieFirstToThird(GroupScore& g) { GroupScore::tie(*g.quarters[0], *g.quarters[2]); }
void tieFirstToSecond(GroupScore& g) { GroupScore::tie(*g.quarters[0], *g.quarters[1]); }

// The first three quarters sharp, the fourth a step higher unaltered: tying
// hides the tied-on notes' sharps, and undo decides every note of the measure
// again, after every tie is back.
void sharpFirstThree(GroupScore& g)
{
    for (std::size_t i = 0; i < 3; ++i)
        g.quarters[i]->setAccidental(accidentalSharp);
    for (const auto& quarter : g.quarters)
        quarter->calcAcc();
}

// The first three quarters sharp and the first two tied, the tied-on one
// showing its sign in a column of its own.
void sharpAndTieFirstTwo(GroupScore& g)
{
    sharpFirstThree(g);
    tieFirstToSecond(g);
    g.quarters[1]->setAccOn(true);
    g.quarters[1]->setAccPos(4);
}

// The same with the second quarter's sharp shown by hand as well, where the
// measure deciding its signs would hide it.
void sharpShownByHand(GroupScore& g)
{
    sharpFirstThree(g);
    g.quarters[1]->setAccOn(true);
}

void markTriplets(GroupScore& g)
{
    for (int32_t i = 0; i < 3; ++i) {
        g.s.run[static_cast<std::size_t>(i)]->setTupletValue(3);
        g.s.run[static_cast<std::size_t>(i)]->setInTimeOf(2);
    }
}

// A slur over the first two quarters of measure 3, made as the slur command makes it.
void slurFirstTwo(GroupScore& g)
{
    auto made = std::make_shared<LMSmartSlur>();
    made->setQVScore(&g.s.score);
    made->setImageID(g.s.score.nextID());
    const std::vector<LMImage*> list {g.quarters[0].get(), g.quarters[1].get()};
    made->transferNotes(list);
    made->setData();
    made->buildNextSlurs();
    made->calcCoords();
    made->setOtherData();
    // Anchored as an edit leaves it: its points counted in steps and beats.
    made->calcOffsets();
    made->getExtendedEraseRect();
    g.s.score.addSlurToScore(*made);
    g.s.measure(3, 0).addImage(made);
}

// A triplet over the first three eighths, formed as the command forms it.
void formTriplet(GroupScore& g)
{
    markTriplets(g);
    g.select({g.s.run[0], g.s.run[1], g.s.run[2]});
    g.editor.editFormTuplet(g.s.score);
}

// The same triplet already turned above the notes: flipping twice gives a forced
// direction back, not a free one (undo flips again).
void formForcedTriplet(GroupScore& g)
{
    formTriplet(g);
    const auto& tuplet = g.s.run[0]->tupletImage();
    tuplet->setDirection(1);
    tuplet->setForceDirection(1);
}

GroupCase tupletToggle(const char* name, int32_t kind, void (Editor::*command)(ScoreView&),
    void (*prepare)(GroupScore&) = formTriplet)
{
    return {name, kind, prepare, [command](GroupScore& g) {
                g.select({g.s.run[0], g.s.run[1], g.s.run[2]});
                (g.editor.*command)(g.s.score);
            }};
}

// An eighth-note chord (its upper note `upper` steps over the lower) and an
// eighth after it in the second voice of measure 3, one beat group: beaming
// them beams the chord as one member.
void chordOfStepsAndEighth(GroupScore& g, int32_t upper)
{
    for (const int32_t steps : {0, upper}) {
        auto member = g.s.note(LMNote::eighthCode, 3, 1, 0.0f, steps);
        g.s.measure(3, 1).addNoteOrChord(member);
        g.extra.push_back(member);
    }
    g.extra.push_back(g.s.place(g.s.note(LMNote::eighthCode, 3, 1, 0.5f, 3)));
}

void chordAndEighth(GroupScore& g) { chordOfStepsAndEighth(g, 2); }

// The same with the chord's notes a second apart: one head stands beside the
// stem, its own stem end at its head, not at the chord's.
void chordOfASecondAndEighth(GroupScore& g) { chordOfStepsAndEighth(g, 1); }

// Measure 3 in a key of sharps, its first two quarters sharp, and a quarter of
// their pitch closing measure 2: a tie over the barline into the key change.
// Undo decides measure 3 once every tie is back, not each note as it comes back.
void keyChangeAndNoteBefore(GroupScore& g)
{
    g.s.score.measureInfo(3)->setKeySigTypeList(std::make_shared<MeasureInfo::KeySigTypeList>(
        MeasureInfo::KeySigTypeList {std::make_shared<KeySigType>(7), std::make_shared<KeySigType>(7)}));
    g.extra.push_back(g.s.place(g.s.note(LMNote::quarterCode, 2, 0, 2.0f, 2)));
    for (std::size_t i = 0; i < 2; ++i)
        g.quarters[i]->setAccidental(accidentalSharp);
    g.extra.front()->calcAcc();
    for (const auto& quarter : g.quarters)
        quarter->calcAcc();
}

// The chord of chordAndEighth and an eighth of its upper note's pitch after
// it: a chord's member is decided as its tie comes back, its chord with the
// measure.
void chordAndRepeatedMember(GroupScore& g)
{
    chordAndEighth(g);
    g.extra.push_back(g.s.place(g.s.note(LMNote::eighthCode, 3, 1, 1.0f, 2)));
    g.extra[1]->setAccidental(accidentalSharp);
    g.extra[3]->setAccidental(accidentalSharp);
    // The eighth's measure decides every note, the chord's members with it.
    g.extra[3]->calcAcc();
}

// A rest in staff 0's first voice, kept as the case's extra rest.
void placeRest(GroupScore& g, int32_t code, int32_t measure, float beat)
{
    auto made = LMRest::create(code);
    g.s.prepare(*made, measure, 0, beat, 4);
    made->recalcDuration();
    g.extraRest = made;
    g.s.measure(measure, 0).addImage(made);
}

// A second quarter rest after the sample's one in measure 1.
void secondRest(GroupScore& g) { placeRest(g, LMRest::quarterCode, 1, 2.0f); }

// The second rest, taken out of the score and left in the selection, as a
// conversion or a merge leaves what it took out; and the first quarters tied.
void tieAndARestOutOfTheScore(GroupScore& g)
{
    tieFirstToSecond(g);
    secondRest(g);
    ImageTransfer::extractImages(g.s.score, {g.extraRest});
}

// A two-note chord that is no artificial harmonic made by the command, its
// notes sounding higher all the same (heads and playback set another way).
void chordSoundingHigher(GroupScore& g)
{
    std::shared_ptr<LMChord> chord;
    for (const int32_t steps : {0, 4})
        chord = std::dynamic_pointer_cast<LMChord>(
            g.s.measure(2, 0).addNoteOrChord(g.s.note(LMNote::quarterCode, 2, 0, 2.0f, steps)));
    // Each note with a harmonic's head and interval: taking the harmonic off
    // gives one of them the plain head.
    for (const auto& member : chord->noteList()) {
        member->setHeadType(1);
        member->setTransInterval(5);
    }
    g.extra = {chord->noteList()[0]};
}

// In measure 2 after the half note, eighths that go from staff to staff:
// staff 0 on beats 2 and 3 (an eighth rest between them), staff 1 on the
// offbeats, each in its staff's first voice.
void eighthsAcrossTheStaves(GroupScore& g)
{
    g.extra = {g.s.place(g.s.note(LMNote::eighthCode, 2, 0, 2.0f, 1)),
        g.s.place(g.s.note(LMNote::eighthCode, 2, 3, 2.5f, 3)),
        g.s.place(g.s.note(LMNote::eighthCode, 2, 0, 3.0f, 3)),
        g.s.place(g.s.note(LMNote::eighthCode, 2, 3, 3.5f, 5))};
    placeRest(g, LMRest::eighthCode, 2, 2.5f);
}

void beamTheEighthsAcross(GroupScore& g)
{
    g.select({g.extra[0], g.extraRest, g.extra[1], g.extra[2], g.extra[3]});
    g.editor.beamNotes(g.s.score);
}

// Beam Notes over notes of both staves makes one beam over them, each note
// keeping its voice and staff, its stem pointing to the other staff and
// meeting the beam between the two; the rest between stays out of it.
TEST(UndoGroupRecords, BeamNotesOverBothStavesMakesOneBeamBetweenThem)
{
    GroupScore g;
    eighthsAcrossTheStaves(g);
    g.s.settle();
    beamTheEighthsAcross(g);
    const std::shared_ptr<LMBeam> beam = g.extra[0]->beam();
    ASSERT_TRUE(beam);
    EXPECT_EQ(beam->noteList().size(), 4u);
    EXPECT_FALSE(BeamMember(g.extraRest.get()).isBeamed());
    const LMStaff* upper = g.extra[0]->staffAssoc();
    const LMStaff* lower = g.extra[1]->staffAssoc();
    ASSERT_NE(upper, lower);
    for (std::size_t k = 0; k < g.extra.size(); ++k) {
        SCOPED_TRACE("eighth " + std::to_string(k));
        const LMNote& note = *g.extra[k];
        const bool above = k % 2 == 0;
        EXPECT_EQ(note.beam(), beam);
        EXPECT_EQ(note.voiceNum(), above ? 0 : 3);
        EXPECT_EQ(note.staffAssoc(), above ? upper : lower);
        EXPECT_EQ(note.direction(), above ? -1 : 1);
        EXPECT_LT(note.y2(), upper->bottomLine());
        EXPECT_GT(note.y2(), lower->topLine());
    }
}

class UndoGroupCommands : public testing::TestWithParam<GroupCase> {};

TEST_P(UndoGroupCommands, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const GroupCase& row = GetParam();
    GroupScore g;
    row.prepare(g);
    g.s.settle();
    const std::vector<uint8_t> before = g.s.archive();
    row.command(g);
    g.s.settle();
    const std::vector<uint8_t> after = g.s.archive();
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_EQ(g.s.undoer().recordAt(0).undoType(), row.kind);

    for (int round = 0; round < 2; ++round) {
        g.s.undoer().undoLast();
        g.s.settle();
        EXPECT_TRUE(test::sameBytes(g.s.archive(), before)) << "undo " << round;
        EXPECT_EQ(g.s.undoer().undoDisplayText(), UndoKind::undoText(UndoKind::kindAfter(row.kind)));
        g.s.undoer().redoLast();
        g.s.settle();
        EXPECT_TRUE(test::sameBytes(g.s.archive(), after)) << "redo " << round;
    }
}

// One painted path or glyph run: its text and the area it covers.
struct GroupMark {
    std::string text;
    Rect area;
};

Rect groupMarkArea(const CanvasCall& call)
{
    if (call.kind == CanvasCall::Kind::FillPath || call.kind == CanvasCall::Kind::StrokePath)
        return call.path.boundingBox();
    Rect area;
    bool first = true;
    for (const Point& at : call.positions) {
        const Rect point {at.x, at.y, 0.0, 0.0};
        area = first ? point : Rect {std::min(area.x, at.x), std::min(area.y, at.y),
                                     std::max(area.maxX(), at.x) - std::min(area.x, at.x),
                                     std::max(area.maxY(), at.y) - std::min(area.y, at.y)};
        first = false;
    }
    return area;
}

// What every note, rest and mark of every voice draws, one mark per painted
// path or glyph run.
std::vector<GroupMark> drawnMarks(UndoSampleScore& s)
{
    static FontFinder fonts {FontManager::shared()};
    static Drawer drawer {fonts};
    RecordingCanvas canvas {false};
    const DrawContext context {canvas, drawer, Rect {-10000, -10000, 20000, 20000}, 0};
    for (const auto& voice : s.store->voiceList()) {
        for (const auto& measure : voice) {
            for (const auto& image : measure->noteList())
                image->drawImage(context);
        }
    }
    std::vector<GroupMark> marks;
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind == CanvasCall::Kind::FillPath || call.kind == CanvasCall::Kind::StrokePath
            || call.kind == CanvasCall::Kind::DrawGlyphs)
            marks.push_back({call.toString(), groupMarkArea(call)});
    }
    return marks;
}

// The marks of one drawing that the other does not have (as many times as
// they are missing).
std::vector<GroupMark> marksMissingFrom(const std::vector<GroupMark>& from, std::vector<GroupMark> other)
{
    std::vector<GroupMark> missing;
    for (const GroupMark& mark : from) {
        const auto found =
            std::find_if(other.begin(), other.end(), [&mark](const GroupMark& o) { return o.text == mark.text; });
        if (found == other.end())
            missing.push_back(mark);
        else
            other.erase(found);
    }
    return missing;
}

// Nothing drawn outside the area the command marked for redrawing changes:
// every mark that went or came lies inside it.
// An unbeam copies the beams it removes (they come back as those copies) and
// keeps its notes' stems as values: no note is copied.
TEST(UndoGroupRecords, UnbeamCopiesTheBeamsAlone)
{
    GroupScore g;
    g.select({g.s.run[0], g.s.run[1], g.s.run[2], g.s.run[3]});
    g.editor.editUnbeamNotes(g.s.score);
    const UndoRecord& record = g.s.undoer().recordAt(0);
    ASSERT_EQ(record.undoType(), UndoKind::beamRemoved);
    ASSERT_EQ(record.copyList().size(), 1u);
    EXPECT_NE(dynamic_cast<LMBeam*>(record.copyList().front().get()), nullptr);
    EXPECT_EQ(record.imageList().size(), 5u);
}

// Beaming changes only its members' beam links and stems: the record keeps
// those as values, every member once (the old beam's unselected member too),
// and copies no note.
TEST(UndoGroupRecords, BeamOnBeatKeepsLinksAndStemsNotCopies)
{
    GroupScore g;
    g.select({g.s.run[0], g.s.run[1], g.s.run[2]});
    g.editor.editBeamOnBeat(g.s.score);
    ASSERT_NE(g.s.undoer().undoObject(), nullptr);
    UndoRecord& record = *g.s.undoer().undoObject();
    ASSERT_EQ(record.undoType(), UndoKind::beamAdded);
    EXPECT_TRUE(record.copyList().empty());
    EXPECT_EQ(record.imageList().size(), 4u);
    EXPECT_EQ(record.keptBeamLinks().size(), 4u);
    EXPECT_EQ(record.keptStems().size(), 4u);
}

// A tie changes only tie links: the record keeps those as values, every
// selected note once and the partner an old tie leaves (the third note, tied
// from the first before), and copies no note.
TEST(UndoGroupRecords, TieKeepsTieLinksNotCopies)
{
    GroupScore g;
    GroupScore::tie(*g.quarters[0], *g.quarters[2]);
    g.select({g.quarters[0], g.quarters[1]});
    g.editor.editTieNotes(g.s.score);
    ASSERT_NE(g.s.undoer().undoObject(), nullptr);
    UndoRecord& record = *g.s.undoer().undoObject();
    ASSERT_EQ(record.undoType(), UndoKind::notesTied);
    EXPECT_TRUE(record.copyList().empty());
    ASSERT_EQ(record.imageList().size(), 3u);
    EXPECT_EQ(record.imageList()[2], g.quarters[2]);
    ASSERT_EQ(record.keptTies().size(), 3u);
    EXPECT_EQ(record.keptTies()[0].tiedTo, g.quarters[2]);
    EXPECT_EQ(record.keptTies()[2].tiedFrom, g.quarters[0].get());
}

// A merge changes only lengths and ties: the record keeps those as values,
// every note of the run once, and copies no note.
TEST(UndoGroupRecords, MergeKeepsLengthsNotCopies)
{
    GroupScore g;
    g.select({g.quarters[0], g.quarters[1], g.quarters[2]});
    g.editor.editMergeNotes(g.s.score);
    ASSERT_NE(g.s.undoer().undoObject(), nullptr);
    UndoRecord& record = *g.s.undoer().undoObject();
    ASSERT_EQ(record.undoType(), UndoKind::mergeNotes);
    EXPECT_TRUE(record.copyList().empty());
    EXPECT_EQ(record.imageList().size(), 3u);
    EXPECT_EQ(record.keptLengths().size(), 3u);
}

// A triplet of quarters whose last note a deletion took out: the bracket
// still lists it while the deletion's record holds it. Dropping every record
// lets the note go, and the bracket then ends at the members left; each of
// them holds the area it has under the bracket as the next drawing places it,
// so the next command measuring one changes nothing its undo must give back.
TEST(UndoGroupRecords, DroppedRecordsLeaveATripletsOtherMembersMeasuredUnderItsBracket)
{
    GroupScore g;
    for (std::size_t i = 0; i < 3; ++i) {
        g.quarters[i]->setTupletValue(3);
        g.quarters[i]->setInTimeOf(2);
    }
    g.select({g.quarters[0], g.quarters[1], g.quarters[2]});
    g.editor.editFormTuplet(g.s.score);
    const std::shared_ptr<LMTuplet> tuplet = g.quarters[0]->tupletImage();
    ASSERT_TRUE(tuplet);
    // The last note lives on in the deletion's record alone.
    const std::weak_ptr<LMNote> gone = g.quarters[2];
    {
        const std::vector<std::shared_ptr<LMImage>> removed {g.quarters[2]};
        g.s.undoer().recordRemovedImages(UndoKind::deleteImages, removed);
        ImageTransfer::extractImages(g.s.score, removed);
    }
    g.quarters.erase(g.quarters.begin() + 2);
    g.s.score.setEditList({});
    ASSERT_EQ(tuplet->noteList().size(), 3u);

    g.s.undoer().dropRecords();
    ASSERT_TRUE(gone.expired());
    ASSERT_EQ(tuplet->noteList().size(), 2u);
    std::vector<Rect> held;
    for (const LMImage* member : tuplet->noteList())
        held.push_back(member->imageBounds());
    tuplet->placeEnds();
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(tuplet->noteList()[i]->getExtendedEraseRect(), held[i]) << "member " << i;
}

TEST_P(UndoGroupCommands, TheRedrawCoversEveryMarkThatChanged)
{
    const GroupCase& row = GetParam();
    GroupScore g;
    row.prepare(g);
    g.s.settle();
    const std::vector<GroupMark> before = drawnMarks(g.s);
    g.s.score.takePendingRedraw();
    row.command(g);
    const Rect redrawn = g.s.score.takePendingRedraw();
    g.s.settle();
    const std::vector<GroupMark> after = drawnMarks(g.s);
    const auto inside = [&redrawn](const Rect& area) {
        constexpr double slack = 0.5;
        return area.x >= redrawn.x - slack && area.y >= redrawn.y - slack
            && area.maxX() <= redrawn.maxX() + slack && area.maxY() <= redrawn.maxY() + slack;
    };
    const std::vector<GroupMark> gone = marksMissingFrom(before, after);
    const std::vector<GroupMark> came = marksMissingFrom(after, before);
    EXPECT_FALSE(gone.empty() && came.empty()) << "nothing drawn changed";
    for (const GroupMark& mark : gone)
        EXPECT_TRUE(inside(mark.area)) << "gone outside the redraw: " << mark.text;
    for (const GroupMark& mark : came)
        EXPECT_TRUE(inside(mark.area)) << "came outside the redraw: " << mark.text;
}

INSTANTIATE_TEST_SUITE_P(Commands, UndoGroupCommands,
    testing::Values(
        GroupCase {"UnbeamOneMember", UndoKind::beamRemoved, nothing,
            [](GroupScore& g) {
                g.select({g.s.run[1]});
                g.editor.editUnbeamNotes(g.s.score);
            }},
        // The beam's last note and an inner one: the beam that comes back
        // takes the slope it had, not one worked out from the last note's
        // unbeamed stem.
        GroupCase {"UnbeamTheLastMemberAndAnother", UndoKind::beamRemoved, nothing,
            [](GroupScore& g) {
                g.select({g.s.run[1], g.s.run[3]});
                g.editor.editUnbeamNotes(g.s.score);
            }},
        // Two beams and a note without one: the record lists the second beam
        // after the first one's members, and keeps every stem as values.
        GroupCase {"UnbeamTwoBeamsAndALoneNote", UndoKind::beamRemoved,
            [](GroupScore& g) {
                g.select({g.quarters[0], g.quarters[1], g.quarters[2]});
                g.editor.beamNotes(g.s.score);
            },
            [](GroupScore& g) {
                g.select({g.s.run[1], g.quarters[1], g.quarters[3]});
                g.editor.editUnbeamNotes(g.s.score);
            }},
        GroupCase {"BeamNotes", UndoKind::beamAdded, nothing,
            [](GroupScore& g) {
                g.select({g.quarters[0], g.quarters[1], g.quarters[2]});
                g.editor.beamNotes(g.s.score);
            }},
        GroupCase {"BeamNotesAcrossTheStaves", UndoKind::beamAdded, eighthsAcrossTheStaves, beamTheEighthsAcross},
        GroupCase {"BeamGroupsOneRectangle", UndoKind::beamAdded, nothing,
            [](GroupScore& g) {
                g.select({g.quarters[2], g.quarters[3]});
                const Rect selection {};
                g.editor.editBeamGroups(g.s.score, std::span(&selection, 1));
            }},
        // Three of a four-note beam: the fourth loses the beam too and must
        // get it back.
        GroupCase {"BeamOnBeatPartOfABeam", UndoKind::beamAdded, nothing,
            [](GroupScore& g) {
                g.select({g.s.run[0], g.s.run[1], g.s.run[2]});
                g.editor.editBeamOnBeat(g.s.score);
            }},
        GroupCase {"BeamOnBeatAChordAndANote", UndoKind::beamAdded, chordAndEighth,
            [](GroupScore& g) {
                g.select({g.extra[0], g.extra[1], g.extra[2]});
                g.editor.editBeamOnBeat(g.s.score);
            }},
        GroupCase {"BeamOnBeatAChordOfASecondAndANote", UndoKind::beamAdded, chordOfASecondAndEighth,
            [](GroupScore& g) {
                g.select({g.extra[0], g.extra[1], g.extra[2]});
                g.editor.editBeamOnBeat(g.s.score);
            }},
        GroupCase {"BeamOnBeatWholeRun", UndoKind::beamAdded, nothing,
            [](GroupScore& g) {
                g.select({g.s.run[0], g.s.run[1], g.s.run[2], g.s.run[3]});
                g.editor.editBeamOnBeat(g.s.score);
            }},
        GroupCase {"FormTuplet", UndoKind::tupletFormed, markTriplets,
            [](GroupScore& g) {
                g.select({g.s.run[0], g.s.run[1], g.s.run[2]});
                g.editor.editFormTuplet(g.s.score);
            }},
        tupletToggle("ShowRatio", 29, &Editor::editShowRatio),
        tupletToggle("ShowNoteRatio", 153, &Editor::editShowNoteRatio),
        tupletToggle("FlipTuplet", 32, &Editor::editFlipTuplet, formForcedTriplet),
        tupletToggle("HideTuplets", 33, &Editor::editHideTuplets),
        tupletToggle("HideBracket", 34, &Editor::editHideBracket),
        GroupCase {"TieRepeatedNotes", UndoKind::notesTied, nothing,
            [](GroupScore& g) {
                g.select({g.quarters[0], g.quarters[1], g.quarters[2], g.quarters[3]});
                g.editor.editTieNotes(g.s.score);
            }},
        GroupCase {"TieSharpedRepeatedNotes", UndoKind::notesTied, sharpFirstThree,
            [](GroupScore& g) {
                g.select({g.quarters[0], g.quarters[1], g.quarters[2], g.quarters[3]});
                g.editor.editTieNotes(g.s.score);
            }},
        GroupCase {"TieSingleNoteToThePreviousOne", UndoKind::notesTied, nothing,
            [](GroupScore& g) {
                g.select({g.quarters[1]});
                g.editor.editTieNotes(g.s.score);
            }},
        // The first note was tied to the third: tying it to the second leaves
        // the third without a tie, and undo gives the third its tie back.
        GroupCase {"TieOverAnExistingTie", UndoKind::notesTied, tieFirstToThird,
            [](GroupScore& g) {
                g.select({g.quarters[0], g.quarters[1]});
                g.editor.editTieNotes(g.s.score);
            }},
        // The third note was tied from the first, which is not selected: tying
        // the second to the third takes that tie from the first, and undo gives
        // it back.
        GroupCase {"TieOverATieFromOutside", UndoKind::notesTied, tieFirstToThird,
            [](GroupScore& g) {
                g.select({g.quarters[1], g.quarters[2]});
                g.editor.editTieNotes(g.s.score);
            }},
        // A note listed twice ties a second time and takes its first tie
        // away again: the tied-on notes' accidentals are decided after every
        // tie, not one by one.
        GroupCase {"TieWithANoteListedTwice", UndoKind::notesTied, sharpFirstThree,
            [](GroupScore& g) {
                g.select({g.quarters[0], g.quarters[1], g.quarters[0], g.quarters[2]});
                g.editor.editTieNotes(g.s.score);
            }},
        GroupCase {"TieOverTheBarlineIntoAKeyChange", UndoKind::notesTied, keyChangeAndNoteBefore,
            [](GroupScore& g) {
                g.select({g.extra[0], g.quarters[0], g.quarters[1], g.quarters[2], g.quarters[3]});
                g.editor.editTieNotes(g.s.score);
            }},
        GroupCase {"TieAChordMember", UndoKind::notesTied, chordAndRepeatedMember,
            [](GroupScore& g) {
                g.select({g.extra[1], g.extra[3]});
                g.editor.editTieNotes(g.s.score);
            }},
        GroupCase {"TieGroupsOneRectangle", UndoKind::notesTied, nothing,
            [](GroupScore& g) {
                g.select({g.quarters[1], g.quarters[2]});
                const Rect selection {};
                g.editor.editTieGroups(g.s.score, std::span(&selection, 1));
            }},
        GroupCase {"Untie", UndoKind::tieRemoved, tieFirstToSecond,
            [](GroupScore& g) {
                g.select({g.quarters[0]});
                g.editor.editUntieNotes(g.s.score);
            }},
        // Sharp notes tied: undo decides the measure's signs again with the tie
        // back, which need not put a sign where it stood.
        GroupCase {"UntieSharpedNotes", UndoKind::tieRemoved, sharpAndTieFirstTwo,
            [](GroupScore& g) {
                g.select({g.quarters[0]});
                g.editor.editUntieNotes(g.s.score);
            }},
        // The note before the selected one carries a slur: the slur takes the
        // selected note, as a step of its own.
        GroupCase {"SlurToTheNoteBefore", UndoKind::imageMoved, slurFirstTwo,
            [](GroupScore& g) {
                g.select({g.quarters[2]});
                g.editor.editSlurLastNote(g.s.score);
            }},
        GroupCase {"MergeNotes", UndoKind::mergeNotes, nothing,
            [](GroupScore& g) {
                g.select({g.quarters[0], g.quarters[1], g.quarters[2], g.quarters[3]});
                g.editor.editMergeNotes(g.s.score);
            }},
        GroupCase {"MergeRests", UndoKind::mergeNotes, secondRest,
            [](GroupScore& g) {
                g.select({g.s.rest, g.extraRest});
                g.editor.editMergeNotes(g.s.score);
            }},
        GroupCase {"MergeKeepsTheTieOfTheLastNote", UndoKind::mergeNotes,
            [](GroupScore& g) { GroupScore::tie(*g.quarters[1], *g.quarters[2]); },
            [](GroupScore& g) {
                g.select({g.quarters[0], g.quarters[1]});
                g.editor.editMergeNotes(g.s.score);
            }},
        // Only the chain's first note is selected: the second leaves the score
        // all the same and comes back with undo.
        GroupCase {"SwallowTie", UndoKind::swallowTie, tieFirstToSecond,
            [](GroupScore& g) {
                g.select({g.quarters[0]});
                g.editor.editSwallowTies(g.s.score);
            }},
        // The measure decides its signs anew; undo gives back the one shown by hand.
        GroupCase {"TransposeBesideASignShownByHand", UndoKind::noteTransposed, sharpShownByHand,
            [](GroupScore& g) {
                g.select({g.quarters[3]});
                g.editor.transposer().getTransposeText(8);
                g.editor.editDoTranspose(g.s.score);
            }},
        // A selected rest that no longer stands in the score stays out of it.
        GroupCase {"SwallowTieBesideARestOutOfTheScore", UndoKind::swallowTie, tieAndARestOutOfTheScore,
            [](GroupScore& g) {
                g.select({g.extraRest, g.quarters[0]});
                g.editor.editSwallowTies(g.s.score);
            }},
        // A chord listed after its member: the member's new value gives the
        // chord its length before the chord is recorded, and the chord's stem
        // and tie side are its members' (Halve Values shares the walk).
        GroupCase {"DoubleValuesOfAChordMemberAndItsChord", 151, nothing,
            [](GroupScore& g) {
                g.select({g.s.chordNotes[1], g.s.chord});
                g.editor.doDoubleRhythm(g.s.score);
            }},
        // Taking off a harmonic the chord never was: undo gives back what its
        // notes had rather than making one.
        GroupCase {"RemoveArtificialHarmonicOfAChordThatIsNone", UndoKind::removeArtificialHarmonic,
            chordSoundingHigher,
            [](GroupScore& g) {
                g.select({g.extra[0]});
                g.editor.removeArtificalHarmonic(g.s.score);
            }}),
    [](const testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarel

