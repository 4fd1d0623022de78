// Short sequences a user plays in a score window whose undo once left other
// bytes than it found, or whose redo other bytes than the edit made: each
// checks undo of its last step gives back the score as it stood, and redo the
// score as the step left it (the image-id counter held, as the file keeps it).
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/MeasureActions.h"
#include "app/NotationActions.h"
#include "editing/commands/Transposer.h"
#include "editing/undo/UndoKind.h"
#include "interaction/menus/EditMenus.h"
#include "interaction/tools/PageTools.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/MeasureMaster.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "tests/views/SessionWindow.h"
#include "views/PageTextEditor.h"

namespace tessarel {
namespace {
namespace undo_identity_test {

void placeCursor(test::SessionWindow& w, int32_t measure, float beat, float steps)
{
    w.score().setWhatFlag(PageTools::PlaceCursor);
    w.click(w.pointAt(measure, beat, steps));
    w.score().setWhatFlag(PageTools::Insert);
}

void chordKey(QWidget& page)
{
    test::press(page, Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
}

void useTool(test::SessionWindow& w, int32_t mode)
{
    for (QAction* action : w.window->toolActions()->actions()) {
        if (action->data().toInt() == mode) {
            action->trigger();
            return;
        }
    }
    w.score().setWhatFlag(mode);
}

// Plays steps as the random session does, one a string: "value q.", "note 5v",
// "rest", "chord 2", "accidental #", "arrow <", "cursor m b s", "select m b s",
// "text mode m b s [m b s] [=word]", "menu Notes>Tuplets>Form Tuplet" (an
// item of the menu bar by its path), "structure measure|before|after|delete"
// (the Measures menu's blank measure, blank systems and Delete Measure at the
// cursor), and the Edit items by their titles.
void play(test::SessionWindow& w, std::initializer_list<std::string> steps)
{
    for (const std::string& step : steps) {
        std::istringstream in(step);
        std::string name;
        in >> name;
        const auto point = [&w, &in] {
            int32_t measure = 0;
            float beat = 0.0f;
            float steps = 0.0f;
            in >> measure >> beat >> steps;
            return w.pointAt(measure, beat, steps);
        };
        if (name == "value") {
            std::string value;
            in >> value;
            for (const char at : value) {
                if (at == '.')
                    test::press(w.page(), Qt::Key_Period, QStringLiteral("."));
                else
                    test::typeText(w.page(), std::string(1, at).c_str());
            }
        } else if (name == "note") {
            std::string digit;
            in >> digit;
            test::keypad(w.page(), digit[0] - '0', digit[1] == 'v' ? Qt::ShiftModifier : Qt::NoModifier);
        } else if (name == "rest") {
            test::keypad(w.page(), 0);
        } else if (name == "chord") {
            int32_t digit = 0;
            in >> digit;
            chordKey(w.page());
            test::keypad(w.page(), digit);
        } else if (name == "accidental") {
            std::string sign;
            in >> sign;
            test::keypadAccidental(w.page(), sign == "#");
        } else if (name == "arrow") {
            std::string side;
            in >> side;
            test::press(w.page(), side == "<" ? Qt::Key_Left : Qt::Key_Right, QString());
        } else if (name == "cursor") {
            useTool(w, PageTools::PlaceCursor);
            w.click(point());
            useTool(w, PageTools::Insert);
        } else if (name == "select") {
            useTool(w, PageTools::Select);
            w.click(point());
        } else if (name == "menu") {
            std::string rest;
            std::getline(in >> std::ws, rest);
            QStringList path = QString::fromStdString(rest).split(u'>');
            const QString title = path.takeLast();
            // An item the selection greys does nothing, as for the user: the
            // random session met it so.
            QAction* item = w.itemTitled(path, title);
            ASSERT_NE(item, nullptr) << step;
            w.choose(path, *item);
        } else if (name == "drag") {
            // "drag range|select m b s m b s": a rectangle dragged with a selection tool.
            std::string tool;
            in >> tool;
            useTool(w, tool == "range" ? PageTools::SelectRange : PageTools::Select);
            const Point from = point();
            w.drag(from, point());
            useTool(w, PageTools::Insert);
        } else if (name == "pop-up") {
            // A button of the pop-up edit menus by its tag.
            int32_t tag = 0;
            in >> tag;
            w.run.app.performMenuEdit(*w.window, tag);
        } else if (name == "transpose") {
            // "transpose Major 6^": the panel's interval by its name, up or down.
            std::string text;
            std::getline(in >> std::ws, text);
            const bool up = text.back() == '^';
            text.pop_back();
            const auto found = std::find(Transposer::transposeText.begin(), Transposer::transposeText.end(), text);
            ASSERT_NE(found, Transposer::transposeText.end()) << step;
            Transposer& transposer = w.run.app.controller().notationActions().transposer();
            transposer.setTransDirection(up ? 1 : -1);
            transposer.setTransInterval(
                Transposer::transTable[static_cast<std::size_t>(found - Transposer::transposeText.begin())]);
            QAction* item = w.itemTitled({QStringLiteral("Notes")}, QStringLiteral("Transpose"));
            ASSERT_NE(item, nullptr) << step;
            ASSERT_TRUE(w.choose({QStringLiteral("Notes")}, *item)) << step;
        } else if (name == "drop") {
            // The random session lets go of every record before a structure
            // command, as those drop the list.
            w.score().undoer().dropRecords();
        } else if (name == "structure") {
            std::string which;
            in >> which;
            Controller& controller = w.run.app.controller();
            controller.setMainWindowScore(w.window->score());
            MeasureActions actions(controller);
            if (which == "measure")
                actions.insertBlankMeasure();
            else if (which == "before")
                actions.insertBlankSystemBefore();
            else if (which == "after")
                actions.insertBlankSystemAfter();
            else
                actions.deleteThisMeasure([](const MeasureAlert&) { return 0; });
            w.window->refresh();
        } else if (name == "text") {
            int32_t mode = 0;
            in >> mode;
            useTool(w, mode);
            while (in >> std::ws && !in.eof()) {
                // "=word" types into the box being typed into.
                if (in.peek() == '=') {
                    std::string word;
                    in >> word;
                    test::typeText(*w.window->pageView()->textEditor(), word.substr(1).c_str());
                    continue;
                }
                w.click(point());
            }
            // Leaving the text tools ends the typing: a box left empty goes.
            useTool(w, PageTools::Insert);
        } else {
            QString title = QString::fromStdString(step);
            for (qsizetype at = 0; at < title.size(); ++at)
                if (at == 0 || title[at - 1] == u' ')
                    title[at] = title[at].toUpper();
            ASSERT_NE(w.editItem(title), nullptr) << step;
            w.pick(title);
        }
    }
}

// Plays rounds of steps as the random session does: each round's records
// undone and redone after it. The session also encodes the score around each
// round, its undo and its redo: a replay of a long session asks for the same
// where its fault showed that way.
enum class EncodeRounds { no, yes };
void playRounds(test::SessionWindow& w, std::initializer_list<std::initializer_list<std::string>> rounds,
    EncodeRounds encode = EncodeRounds::no)
{
    const auto encoded = [&w, encode] {
        if (encode == EncodeRounds::yes)
            (void)w.bytes();
    };
    for (const std::initializer_list<std::string>& round : rounds) {
        encoded();
        const UndoRecord* newest = w.newestRecord();
        const int32_t drops = w.score().undoer().timesDropped();
        play(w, round);
        if (encode == EncodeRounds::yes)
            QApplication::processEvents();
        // A dropped list holds only what was recorded after the drop.
        const int32_t records = w.recordsSince(w.score().undoer().timesDropped() != drops ? nullptr : newest);
        encoded();
        w.stepThrough(records, true);
        encoded();
        w.stepThrough(records, false);
        encoded();
    }
}

// With TESSAREL_SESSION_DUMP set to a folder, the two encodings of a failed
// check go there, for tools/archive-dump to print.
void dumpFailedEncodings(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual)
{
    const char* folder = std::getenv("TESSAREL_SESSION_DUMP");
    if (folder == nullptr || expected == actual)
        return;
    for (const auto& [name, bytes] : {std::pair {"expected.qv", &expected}, std::pair {"actual.qv", &actual}}) {
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    }
}

// Runs the step, then undoes every record it opened and redoes them, twice:
// the bytes before the step come back, then the bytes it made, and a redone
// step undoes and redoes as the step itself did.
// Answers the records the step opened.
int32_t expectStepUndoesAndRedoes(test::SessionWindow& w, const std::function<void()>& step, const std::string& what)
{
    const std::vector<uint8_t> before = w.bytes();
    const UndoRecord* newest = w.newestRecord();
    const int32_t drops = w.score().undoer().timesDropped();
    step();
    // A step that dropped the list (a structure command) holds only its own
    // records, the newest before it gone.
    const int32_t records = w.recordsSince(w.score().undoer().timesDropped() != drops ? nullptr : newest);
    const std::vector<uint8_t> edited = w.bytes();
    for (const char* const cycle : {"", " again"}) {
        w.stepThrough(records, true);
        const std::vector<uint8_t> undone = w.bytes();
        dumpFailedEncodings(before, undone);
        EXPECT_TRUE(undone == before) << what << ": undo" << cycle << " differs at byte "
                                      << test::firstDifference(undone, before) << " of " << before.size();
        w.stepThrough(records, false);
        const std::vector<uint8_t> redone = w.bytes();
        dumpFailedEncodings(edited, redone);
        EXPECT_TRUE(redone == edited) << what << ": redo" << cycle << " differs at byte "
                                      << test::firstDifference(redone, edited) << " of " << edited.size();
    }
    return records;
}

// The members of the first voice's beam groups that are out of the score:
// a group names its members by plain links, and the file by their ids.
int32_t beamMembersOutOfScore(const test::SessionWindow& w)
{
    const MeasureMaster& store = w.score().measureMaster();
    std::set<const LMBeam*> groups;
    int32_t out = 0;
    for (int32_t m = 0; m < store.measureCount(); ++m) {
        for (const auto& image : store.measureAt(0, m)->noteList()) {
            const BeamMember member(image.get());
            if (!member.isUsable() || !member.beam() || !groups.insert(member.beam().get()).second)
                continue;
            for (const LMImage* each : member.beam()->noteList()) {
                const Measure* home = store.measureAt(each->voiceNum(), each->measureNum());
                out += home == nullptr || !home->holds(*each) ? 1 : 0;
            }
        }
    }
    return out;
}

// The first measure of the system after the one holding measure `m`.
int32_t firstMeasureOfNextSystem(const test::SessionWindow& w, int32_t m)
{
    const System* system = w.score().findSystemFromMeasure(m);
    return system != nullptr ? system->lastMeasure() + 1 : -1;
}

}  // namespace undo_identity_test

using undo_identity_test::beamMembersOutOfScore;
using undo_identity_test::chordKey;
using undo_identity_test::expectStepUndoesAndRedoes;
using undo_identity_test::firstMeasureOfNextSystem;
using undo_identity_test::placeCursor;
using undo_identity_test::play;
using undo_identity_test::EncodeRounds;
using undo_identity_test::playRounds;
using undo_identity_test::useTool;

// A quarter on the last beat of the page's last measure ties over into a new
// page: the tie's first note widens its measure and the system shares its
// width again, so every measure there gets new spacing, and the cursor turns
// to the new page. Undo gives each measure of the system its own spacing back
// (not a fresh sharing of the width) and takes the page; redo brings the page
// back with the place its view held, not the one the undo's page turn left.
TEST(UndoIdentityWindowTest, AnEntryTiedOntoANewPageUndoesItsSystemsSpacingAndRedoesThePagesView)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    const int32_t last = w.measuresOnFirstPage() - 1;
    ASSERT_GT(last, 0);
    placeCursor(w, last, 3.5f, 5.0f);
    const std::size_t pages = w.score().pageList().size();
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { test::typeText(w.page(), "q"); test::keypad(w.page(), 4); }, "a tied quarter"), 1);
    EXPECT_EQ(w.score().pageList().size(), pages + 1);
    expectStepUndoesAndRedoes(w, [&w] { chordKey(w.page()); test::keypad(w.page(), 2); }, "a chord note");
}

// A note in the first system, a click that puts the cursor into the second,
// a rest there. Redoing the rest steps the cursor on from where the redone
// note left it, out of the first system, which the entry never left: that
// first system keeps the spacing the note gave it.
TEST(UndoIdentityWindowTest, RedoingEntryInAnotherSystemLeavesTheFirstSystemsSpacing)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    const System* first = w.score().findSystemFromMeasure(0);
    ASSERT_NE(first, nullptr);
    const int32_t other = first->lastMeasure() + 2;
    ASSERT_NE(w.score().findSystemFromMeasure(other), first);
    play(w, {"value s", "chord 2"});
    const std::string cursor = "cursor " + std::to_string(other) + " 2 17";
    EXPECT_EQ(expectStepUndoesAndRedoes(
                  w, [&w, &cursor] { play(w, {"note 5^", cursor, "rest", "accidental #"}); }, "a note and a rest"),
        3);
}

// Typed after a sixteenth rest, a quarter and a sixteenth make one length
// entered as a quarter tied to a sixteenth: the tie reaches the second piece
// only once that piece is placed and spaced, and the first piece's stored
// area covers the tie then, as redo measures it.
TEST(UndoIdentityWindowTest, ANoteTiedToItsLastPieceCoversTheTieAsRedoMeasuresIt)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value s", "rest", "value q", "value s"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 2v"}); }, "a tied length"), 1);
    EXPECT_EQ(test::describeVoice(w.score()), "1 @0 rest 0.25\n1 @0.25 note 1 3 tied\n1 @1.25 note 0.25 3\n");
}

// A new text box, still selected, nudged by an arrow key: undo puts the box and
// its frame back where the tool left them, not on its beat.
TEST(UndoIdentityWindowTest, AnArrowMoveOfATextBoxUndoesToWhereTheToolLeftIt)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"text 4 3 1 8 =dolce"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"arrow <"}); }, "a text box nudged"), 1);
}

// A note entered on the beat of a rest takes the rest's place: undo brings the
// rest back, redo takes it out again.
TEST(UndoIdentityWindowTest, ANoteEnteredOnARestsBeatGivesTheRestBackOnUndo)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value e", "rest", "cursor 1 0 4"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 3^"}); }, "a note on a rest"), 1);
    EXPECT_EQ(test::describeVoice(w.score()).find("rest"), std::string::npos) << test::describeVoice(w.score());
}

// A follower text box placed where its beat's x no longer is (the second
// click's box went in after the first box's spacing), nudged: undo gives back
// its frame and its beat as they were, not its beat worked out again from the
// frame, nor its frame from the beat.
TEST(UndoIdentityWindowTest, AnArrowMoveOfAFollowerTextUndoesItsBeatAndFrameAsTheyWere)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    // The insert finds an empty pasteboard, whatever ran before.
    QApplication::clipboard()->clear();
    play(w, {"text 21 8 2 17 5 3.5 0 =Lento", "insert"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"arrow >"}); }, "a follower text nudged"), 1);
}

// Triplet eighths entered one by one: the third closes the tuplet around the
// two before it. Undo leaves those two ungrouped, as they were, and redo
// groups them again under the same bracket.
TEST(UndoIdentityWindowTest, TheEntryClosingATupletUndoesTheGroupAroundTheEarlierMembers)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"value e3", "chord 5", "rest"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 4^"}); }, "the third triplet eighth"), 1);
}

// A note pasted onto a single note of its beat makes the two a chord: undo
// takes the chord apart and leaves the note standing alone, as it stood.
TEST(UndoIdentityWindowTest, APasteOntoANoteOfItsBeatUndoesTheChordItMade)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    // A rest and a two-note chord, the chord copied, pasted after it, that paste
    // undone and redone; the next paste lands on a single note of its beat.
    play(w, {"paste", "rest", "chord 2", "chord 2", "value h", "select 6 2 2", "rest", "chord 2", "copy"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"paste"}); }, "a paste"), 1);
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"paste"}); }, "a paste onto a note"), 1);
}

// An eighth entered into a chord of three halves that pastes made: joining
// gave the chord the eighth's length and type and measured its extent and
// its members' ties again. Undo gives the chord back its own length and type,
// and redo the extent and ties the join gave it, not ones measured afresh.
TEST(UndoIdentityWindowTest, ANoteJoiningAChordUndoesTheChordsLengthAndRedoesItsTies)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"rest", "chord 2", "chord 2", "value h", "select 6 2 2", "rest", "chord 2", "copy", "paste", "paste", "paste",
                "cursor 1 2 0", "copy", "value e", "paste", "delete"});
    ASSERT_NE(test::describeVoice(w.score()).find("chord 2 7 7 7"), std::string::npos) << test::describeVoice(w.score());
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"chord 5"}); }, "a note joining a chord"), 1);
    EXPECT_NE(test::describeVoice(w.score()).find("chord 0.5 7 7 7 11"), std::string::npos) << test::describeVoice(w.score());
}

// An empty action text, then rests entered on its measure's first beat while
// it is still being typed into, which go before it in the measure: ending the
// typing takes the box out with a removal of its own (the rests' records stand
// over the one that made it), and undo puts it back where it stood among
// them, not before them.
TEST(UndoIdentityWindowTest, AnEmptyTextRemovedUnderLaterEntriesComesBackToItsPlaceInTheMeasure)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value q"});
    useTool(w, 21);
    w.click(w.pointAt(1, 0.0f, 6.0f));
    // The insert tool chosen by its key: the box stays open for typing.
    w.score().setWhatFlag(PageTools::Insert);
    play(w, {"rest", "rest"});
    const auto escape = [&w] { test::press(*w.window->pageView()->textEditor(), Qt::Key_Escape, QString()); };
    EXPECT_EQ(expectStepUndoesAndRedoes(w, escape, "an empty text removed after two rests"), 1);
}

// The chord note just entered, nudged by an arrow key: the nudge moves that
// note alone. Undo and redo give the chord and its members their states of
// each side, not the stem, main note and ties of a chord ordered again, also
// under a beam, where the move records the whole group and ordering the chord
// again would set the nudged head back onto the chord's place.
TEST(UndoIdentityWindowTest, AnArrowMoveOfAChordNoteUndoesAndRedoesTheChordAsItStood)
{
    struct Case {
        std::initializer_list<std::string> entry;
        std::string voice;
    };
    for (const Case& c : {Case {{"value q", "note 1^", "chord 5"}, "1 @0 chord 1 4 8\n"},
             Case {{"value e", "note 1^", "note 2^", "chord 5"}, "1 @0 note 0.5 4 beamed\n1 @0.5 chord 0.5 5 9\n"}}) {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        play(w, {"cursor 1 0 4"});
        play(w, c.entry);
        ASSERT_EQ(test::describeVoice(w.score()), c.voice);
        for (const char* side : {"arrow <", "arrow >"})
            EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w, side] { play(w, {side}); }, c.voice + side), 1) << c.voice << side;
    }
}

// A sixteenth entered where the measure had no beat point for its end: undo
// takes the point away with the note, and so does a second undo after a redo
// (the spacing the redo leaves behind is the one it found, not the one its
// note put back into).
TEST(UndoIdentityWindowTest, AReenteredNoteUndoesTheBeatPointItsEndMade)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 7 0 -2", "value s"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 5v"}); }, "a sixteenth"), 1);
}

// A second eighth entered after a first one beams the two: undo leaves the
// first eighth unbeamed, with its own stem, as it stood, and redo puts it back
// under the same beam.
TEST(UndoIdentityWindowTest, TheEntryBeamingAnEarlierNoteUndoesThatNotesBeam)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value e", "note 1^"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 2^"}); }, "a second eighth"), 1);
    EXPECT_EQ(test::describeVoice(w.score()), "1 @0 note 0.5 4 beamed\n1 @0.5 note 0.5 5 beamed\n");
}

// A rest closing a beat beams the two sixteenths before it: each note's area
// covers the whole group, the second note's flag gone under the beam, on redo
// as after the entry (a note measured while its neighbour still had its flag
// stood wider).
TEST(UndoIdentityWindowTest, ARestBeamingTheNotesBeforeItRedoesTheirAreaWithoutTheFlag)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value s", "rest", "note 1^", "note 3v"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"rest"}); }, "a rest closing the beat"), 1);
    EXPECT_EQ(test::describeVoice(w.score()),
        "1 @0 rest 0.25\n1 @0.25 note 0.25 4 beamed\n1 @0.5 note 0.25 2 beamed\n1 @0.75 rest 0.25\n");
}

// A rest closing a triplet that starts on a low note: the bracket's rest end
// lies level with the note's end from the entry on, so the notes' areas the
// entry measures are those a redo measures.
TEST(UndoIdentityWindowTest, ARestClosingATripletRedoesTheBracketAndAreasItMade)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 -2", "value e3", "note 1v", "rest"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"rest"}); }, "a rest closing a triplet"), 1);
    EXPECT_EQ(test::describeVoice(w.score()),
        "1 @0 note 0.3333 4 in 3 bracketed\n1 @0.3333 rest 0.3333\n1 @0.6667 rest 0.3333\n");
}

// A sixteenth a second above a dotted eighth makes a chord with a shifted
// head, whose dots go right of the other head: they move when the chord forms,
// not when it is first drawn, so the area the entry measures covers them as
// drawn (a redo measures the chord as drawing left it).
TEST(UndoIdentityWindowTest, AChordWithAShiftedHeadCoversItsDotsFromTheEntryOn)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value e.", "note 1^", "value s", "chord 2"});
    EXPECT_EQ(test::describeVoice(w.score()), "1 @0 chord 0.25 4 5\n");
    const Measure* measure = w.score().measureMaster().measureAt(0, 1);
    ASSERT_NE(measure, nullptr);
    ASSERT_FALSE(measure->noteList().empty());
    auto* chord = dynamic_cast<LMChord*>(measure->noteList().front().get());
    ASSERT_NE(chord, nullptr);
    ASSERT_EQ(chord->noteList().size(), 2u);
    const Rect entered = chord->imageBounds();
    w.bytes();
    EXPECT_EQ(chord->getExtendedEraseRect(), entered) << "drawing moved the dots past the measured area";
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"arrow >"}); }, "a move of the chord"), 1);
}

// A chord's head moved by hand off its place in the chord (an arrow step on
// the entered second), then the chord cut: undo places the chord on its beat
// again, and the moved head stands off it as it did.
TEST(UndoIdentityWindowTest, ACutChordComesBackWithItsHeadMovedByHand)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value e", "note 1^", "chord 2", "arrow <"});
    EXPECT_EQ(test::describeVoice(w.score()), "1 @0 chord 0.5 4 5\n");
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"cut"}); }, "a cut of the moved head"), 1);
}

// The same chord shifted on whole by an insert before it: undo places it on
// its beat again, with the moved head standing off it.
TEST(UndoIdentityWindowTest, AnInsertShiftingAChordUndoesItWithItsHeadMovedByHand)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"cursor 0 0 4", "value e", "note 1^", "copy", "cursor 1 0 4", "note 1^", "chord 2", "arrow <",
                "cursor 0 3.5 4"});
    EXPECT_GT(expectStepUndoesAndRedoes(w, [&w] { play(w, {"insert"}); }, "an insert shifting the chord"), 0);
    EXPECT_EQ(test::describeVoice(w.score()), "0 @0 note 0.5 4\n0 @3.5 note 0.5 4\n1 @0.5 chord 0.5 4 5\n");
}

// The same chord with the stem handle of its lower head chosen by a click
// and moved by an arrow: that head's stem end stands off the chord's own
// (seed 2 of the random sessions). Undo of an insert before it gives the
// chord its own stem end back, not the one of the head it draws from.
TEST(UndoIdentityWindowTest, AnInsertShiftingAChordUndoesItsStemWithAHeadsStemMovedByHand)
{
    for (const char* first : {"note 1^", "note 3^"}) {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        QApplication::clipboard()->clear();
        play(w, {"cursor 0 0 4", "value e", "note 1^", "copy", "cursor 1 0 4", first, "chord 2"});
        const Measure* measure = w.score().measureMaster().measureAt(0, 1);
        ASSERT_NE(measure, nullptr);
        ASSERT_FALSE(measure->noteList().empty());
        const auto* chord = dynamic_cast<const LMChord*>(measure->noteList().front().get());
        ASSERT_NE(chord, nullptr) << first;
        const LMNote& lower = *chord->noteList().front();
        useTool(w, PageTools::Select);
        w.click({lower.x2(), lower.y2()});
        play(w, {"arrow <", "cursor 0 3.5 4"});
        ASSERT_NE(lower.y2(), chord->y2()) << first << ": the head's stem stands off the chord's";
        EXPECT_GT(expectStepUndoesAndRedoes(w, [&w] { play(w, {"insert"}); }, first), 0);
    }
}

// Chords pasted over a beamed run, a note entered on into them: the entry
// joins or beams notes the paste over placed, and redo gives them back as the
// entry left them.
TEST(UndoIdentityWindowTest, AnEntryAfterAPasteOverChordsRedoesAsItWasEntered)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"paste", "rest", "chord 2", "chord 2", "value h", "select 6 2 2", "rest", "chord 2", "copy", "paste", "paste",
                "paste", "cursor 1 2 0", "copy", "value e", "paste", "delete", "chord 5", "paste over", "copy", "paste",
                "chord 4", "chord 3", "arrow >", "chord 4", "paste over"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 2v"}); }, "a note after a paste over"), 1);
}

// A cut, then a chord note and an accidental entered where it was, a rest and
// a chord note after them, nudged by an arrow key.
TEST(UndoIdentityWindowTest, AnArrowMoveAfterACutAndEntryRedoesAsItMoved)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    const auto each = [&w](std::initializer_list<std::string> steps) {
        for (const std::string& step : steps)
            expectStepUndoesAndRedoes(w, [&w, &step] { play(w, {step}); }, step);
    };
    play(w, {"note 5v", "paste over", "accidental #", "delete", "chord 3", "delete", "select 6 0 6", "insert", "insert",
        "text 9 15 0.5 12 =pp", "value e", "text 4 9 2.5 12 =rit", "arrow <", "rest", "paste over", "cut", "chord 3", "accidental b",
        "rest"});
    each({"chord 4"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"arrow <"}); }, "a chord note nudged"), 1);
}

// A paste selects what it pasted; an insert at a cursor before it shifts
// that music on as a copy, and what the shift took out lives on in its record
// only. The selection keeps none of it, so a delete that follows takes
// nothing that is out of the score (its undo would bring it back as well).
TEST(UndoIdentityWindowTest, AnInsertLeavesNoShiftedObjectSelected)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"paste over", "cursor 0 2 -1", "chord 3", "select 10 0.5 -4", "arrow <", "delete", "paste", "arrow >", "rest",
                "delete", "value h", "delete", "paste", "note 3v", "cut", "value e3", "rest", "paste over", "cut", "arrow >",
                "select 1 2.5 -2", "select 12 1.5 15", "paste"});
    ASSERT_FALSE(w.score().editList().empty());
    play(w, {"insert"});
    for (const auto& image : w.score().editList()) {
        const LMImage* filed = image.get();
        if (const auto* note = dynamic_cast<const LMNote*>(filed); note != nullptr && note->chord() != nullptr)
            filed = note->chord();
        const Measure* home = w.score().measureMaster().measureAt(filed->voiceNum(), filed->measureNum());
        EXPECT_TRUE(home != nullptr && home->holds(*filed)) << "object " << image->imageID() << " is selected";
    }
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"delete"}); }, "a delete after an insert");
}

// Chords pasted over and entered into, the music from the cursor on shifted by
// an insert: undo gives back the chords, beams and ties the shift took.
TEST(UndoIdentityWindowTest, AnInsertShiftingPastedChordsUndoesAsItFoundThem)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"paste", "rest", "chord 2", "chord 2", "value h", "select 6 2 2", "rest", "chord 2", "copy", "paste", "paste",
                "paste", "cursor 1 2 0", "copy", "value e", "paste", "delete", "chord 5", "paste over", "copy", "paste",
                "chord 4", "chord 3", "arrow >", "chord 4", "paste over", "note 2v", "cut", "cursor 0 1.5 2", "copy"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"insert"}); }, "an insert"), 3);
}

// The same, with notes joining the pasted chords undone and redone one by
// one before: each undo gives a chord back its state, and the chord's main
// note is the member that state's stem direction names, so the insert's undo
// places the chord where it stood.
TEST(UndoIdentityWindowTest, AnInsertShiftingChordsWhoseJoinsWereUndoneUndoesAsItFoundThem)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"paste", "rest", "chord 2", "chord 2", "value h", "select 6 2 2", "rest", "chord 2", "copy", "paste", "paste",
                "paste", "cursor 1 2 0", "copy", "value e", "paste", "delete", "chord 5", "paste over", "copy", "paste"});
    for (const char* const step : {"chord 4", "chord 3", "arrow >", "chord 4", "paste over", "note 2v"})
        expectStepUndoesAndRedoes(w, [&w, step] { play(w, {step}); }, step);
    play(w, {"cut", "cursor 0 1.5 2", "copy"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"insert"}); }, "an insert"), 3);
}

// A rest entered near the end of a system makes the system share its width
// again, and the rests standing in another of its measures follow the new
// spacing: undo gives back each measure's spacing and puts those rests where
// they stood with it, redo where the entry left them.
TEST(UndoIdentityWindowTest, ARestEnteredNearASystemsEndUndoesItsSpacing)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"insert", "cut", "paste over", "rest", "insert", "chord 5", "cursor 14 1.5 8", "delete", "value q.", "cut",
                "copy", "copy", "value h", "rest"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"rest"}); }, "a second rest"), 1);
}

// A follower text two clicks made, then a rest and a note entered in a later
// measure of its system, and a chord note joining that note: the chord's
// place gives the system new spacing and a deeper area. Undo gives the text
// back the frame it stood in with the spacing of before (not its beat's place
// in it), and the system its area of before.
TEST(UndoIdentityWindowTest, AChordNoteRespacingASystemUndoesItsTextsFrameAndTheSystemsArea)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"text 21 4 2 16 5 3.5 8 =Adagio", "value q", "value h", "cursor 6 0.5 -2", "rest", "note 3^"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"chord 3"}); }, "a chord note"), 1);
}

// A half joining an eighth entered just before as a chord: the chord takes the
// half's length, and the units of the spacing change with it. Undo gives back
// the system's spacing of before the join.
TEST(UndoIdentityWindowTest, ANoteJoiningAChordUndoesTheSpacingItsLengthGave)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"value e", "cursor 7 2 6", "note 1v", "value h"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"chord 2"}); }, "a half joining an eighth"), 1);
}

// A paste over at the score's last measure, of music running past its end:
// measuring what the paste covers grows the score by a measure before the
// deletion's record opens. Undo takes that measure back once the paste has
// left it, and redo gives it back before the paste returns.
TEST(UndoIdentityWindowTest, APasteOverGrowingTheScoreUndoesTheMeasureItAdded)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"value h", "rest", "copy", "cursor 14 1 2", "note 3^", "note 3v", "note 5^"});
    const int32_t measures = w.score().measureMaster().measureCount();
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"paste over"}); }, "a paste over"), 2);
    EXPECT_GT(w.score().measureMaster().measureCount(), measures);
}

// Rests filling the last measure step the cursor into a measure grown past
// the last page; a paste there adds a page, which shows the waiting measure
// and adds those it needs beyond it. Undo takes the page and the measures
// added, leaving the waiting measure as it stood; redo gives both back.
TEST(UndoIdentityWindowTest, APasteOntoAMeasureWaitingPastTheLastPageUndoesThePageItAdded)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"cursor 14 1.5 8", "value q.", "value h", "rest", "rest", "cut"});
    const int32_t measures = w.score().measureMaster().measureCount();
    ASSERT_EQ(measures, w.score().pageList().back()->lastMeasure() + 2);
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"paste"}); }, "a paste on a new page"), 1);
    // Every measure the pages show stands in the store.
    EXPECT_EQ(w.score().measureMaster().measureCount(), w.score().pageList().back()->lastMeasure() + 1);
}

// Two beamed eighths, and a chord note entered on the second: the chord it
// forms gives the system new spacing, which the entry's record keeps. Its redo
// has that spacing back only once the note stands again, and the chord's area,
// which covers its whole group, is measured with the first eighth where that
// spacing puts it, as the entry measured it (seed 52 of the random sessions).
TEST(UndoIdentityWindowTest, AChordFormedInABeamGroupRedoesItsAreaWithTheSpacingItGave)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"value e", "cursor 11 3 8", "note 3v", "note 4v"});
    ASSERT_EQ(test::describeVoice(w.score()), "11 @3 note 0.5 2 beamed\n11 @3.5 note 0.5 -1 beamed\n");
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"chord 3"}); }, "a chord note in a beam group"), 1);
    EXPECT_EQ(test::describeVoice(w.score()), "11 @3 note 0.5 2 beamed\n11 @3.5 chord 0.5 -1 1\n");
}

// A quarter filling the last measure steps the cursor into a measure grown
// past the last page, which no system shows; a rest entered there widens that
// measure's area, which has no place of its own. Undo takes the rest and the
// area it gave back (seed 46 of the random sessions).
TEST(UndoIdentityWindowTest, ARestInAMeasureWaitingPastTheLastPageUndoesTheAreaItGave)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 15 3 4", "value q", "note 5v"});
    ASSERT_EQ(w.score().measureMaster().measureCount(), w.score().pageList().back()->lastMeasure() + 2);
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"rest"}); }, "a rest past the last page"), 1);
}

// An insert at the last measure of music that runs past the score's end:
// measuring what it covers grows the score before its first record opens.
// Undo of the insert takes the grown measure back, redo gives it again.
TEST(UndoIdentityWindowTest, AnInsertGrowingTheScoreUndoesTheMeasureItAdded)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"text 21 7 2 3 6 3.5 -3 =poco", "cursor 15 2.5 -1", "copy", "value q", "value e", "rest"});
    const int32_t measures = w.score().measureMaster().measureCount();
    EXPECT_GT(expectStepUndoesAndRedoes(w, [&w] { play(w, {"insert"}); }, "an insert"), 0);
    EXPECT_GT(w.score().measureMaster().measureCount(), measures);
}

// A quarter entered after a triplet rest runs past the triplet's beat: its
// first piece fills the triplet, the tied second lands on an eighth rest
// standing before a note. Undo puts that rest back before the note, where it
// stood, not after it: the first piece, which held a place before the rest
// while the entry ran, has left by then too.
TEST(UndoIdentityWindowTest, AQuarterTiedOverATripletRestsBeatPutsTheNextRestBackBeforeItsNote)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 1 4", "value e", "rest", "note 3^", "cursor 1 0 4", "value e3", "rest", "rest", "value q"});
    const std::string before = test::describeVoice(w.score());
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"chord 3"}); }, "a quarter over a triplet"), 1);
    // The second piece took the eighth rest's place.
    EXPECT_EQ(test::describeVoice(w.score()).find("@1 rest"), std::string::npos) << test::describeVoice(w.score());
    w.undo();
    EXPECT_EQ(test::describeVoice(w.score()), before);
}

// Two beamed eighths share one area reaching to the second. A text tool's
// click that lands on a beat handle re-spaces the measure and moves only the
// second: undo gives the first the area it had with the group as it stood.
TEST(UndoIdentityWindowTest, ABeatHandleMovedUnderATextToolGivesBackTheBeamGroupsArea)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 5 3 4", "value e", "note 3^", "note 4^"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"text 4 5 3 12"}); }, "a click on a beat handle"), 1);
}

// The same click leaves the group one area: the first eighth, placed before
// the second moved, is measured again once both stand. A later step that
// measures the group anew (an insert's undo putting it back) found the first
// eighth covering more than the group.
TEST(UndoIdentityWindowTest, ABeatHandleMovedUnderATextToolLeavesTheBeamGroupOneArea)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 5 3 4", "value e", "note 3^", "note 4^", "text 4 5 3 12"});
    std::vector<const LMImage*> beamed;
    for (const auto& image : w.score().measureMaster().measureAt(0, 5)->noteList())
        if (const BeamMember member(image.get()); member.isUsable() && member.beam())
            beamed.push_back(image.get());
    ASSERT_EQ(beamed.size(), 2u);
    EXPECT_TRUE(beamed[0]->imageBounds() == beamed[1]->imageBounds())
        << beamed[0]->imageBounds().width << " and " << beamed[1]->imageBounds().width;
}

// Two beamed eighths, the second deleted: the first stands alone, and no group
// names the deleted note. The group used to keep it, so when the delete's
// record dropped off the undo list and freed the note, the group lost its run
// to it unrecorded: undoing the change that dropped the record left the score
// without that run.
TEST(UndoIdentityWindowTest, ADeletedBeamedNoteLeavesItsGroupBeforeItsRecordGoes)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 5 2 3", "value e", "note 1v", "note 4v"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"delete"}); }, "a beamed note deleted"), 1);
    EXPECT_EQ(test::describeVoice(w.score()), "5 @2 note 0.5 4\n");
    EXPECT_EQ(beamMembersOutOfScore(w), 0);
    // Entries elsewhere fill the undo list; the last one pushes the delete's
    // record off it.
    play(w, {"cursor 9 0 3", "value s"});
    for (std::size_t entry = 1; entry < Undoer::maxRecords; ++entry)
        play(w, {"note 3v"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 3v"}); }, "the entry freeing the deleted note"), 1);
}

// A cut and an insert's shift breaking a beam group: what stays of the group
// keeps only the members left in the score (a single one stands unbeamed),
// and undo and redo give back the group as it stood and as the step left it.
TEST(UndoIdentityWindowTest, ARemovalBreakingABeamGroupKeepsWhatStaysAndUndoesTheGroup)
{
    struct Case {
        const char* what;
        std::vector<std::string> before;
        const char* step;
        const char* left;
    };
    const Case cases[] {
        {"a cut sixteenth", {"cursor 5 0 3", "value s", "note 1v", "note 4v", "note 2v", "note 3^"}, "cut",
            "5 @0 note 0.25 4 beamed\n5 @0.25 note 0.25 1 beamed\n5 @0.5 note 0.25 0 beamed\n"},
        {"an insert in a group", {"cursor 5 0 3", "value e", "note 1v", "note 4v", "copy", "cursor 5 0.5 3"}, "insert",
            "5 @0 note 0.5 4\n5 @0.5 note 0.5 1\n5 @1 note 0.5 1\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        QApplication::clipboard()->clear();
        for (const std::string& step : each.before)
            play(w, {step});
        EXPECT_GT(expectStepUndoesAndRedoes(w, [&w, &each] { play(w, {each.step}); }, each.what), 0);
        EXPECT_EQ(test::describeVoice(w.score()), each.left);
        EXPECT_EQ(beamMembersOutOfScore(w), 0);
    }
}

// An eighth a sixteenth joined as a chord: the chord takes the sixteenth's
// length, while the spacing keeps its points, none at the chord's new end. An
// insert at the chord shifts it on; undo puts the chord back, which placed
// anew makes a point at its end, and the shift's record gives the measure the
// spacing it found.
TEST(UndoIdentityWindowTest, AnInsertShiftingAChordAShorterNoteJoinedUndoesTheSpacingItFound)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"cursor 5 0 3", "value e", "note 1v", "value s", "chord 3", "copy", "cursor 5 0 3"});
    EXPECT_EQ(test::describeVoice(w.score()), "5 @0 chord 0.25 4 6\n");
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"insert"}); }, "an insert shifting the chord"), 3);
}

// A triplet whose first member is a chord, the music from before it shifted
// on by an insert: the shift copies the chord through an archive of its own,
// where the chord's first note stands for it and takes its bracket. The live
// note keeps its own, so the insert's undo puts the chord back with only the
// chord drawing the bracket.
TEST(UndoIdentityWindowTest, AnInsertShiftingATripletUnderAChordUndoesTheChordsBracketAsItStood)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"cursor 0 0 4", "value e", "note 1^", "copy", "cursor 1 0 4", "value e3", "note 1^", "chord 3", "note 2^",
                "note 3^", "cursor 0 3.5 4"});
    const Measure* measure = w.score().measureMaster().measureAt(0, 1);
    ASSERT_NE(measure, nullptr);
    ASSERT_FALSE(measure->noteList().empty());
    const auto* chord = dynamic_cast<const LMChord*>(measure->noteList().front().get());
    ASSERT_NE(chord, nullptr) << test::describeVoice(w.score());
    EXPECT_TRUE(chord->drawsTuplet());
    EXPECT_FALSE(chord->noteList().front()->drawsTuplet());
    EXPECT_GT(expectStepUndoesAndRedoes(w, [&w] { play(w, {"insert"}); }, "an insert shifting the triplet"), 0);
}

// Rounds of a session, each undone and redone after it, leave a triplet of
// a chord, rests and notes whose notes stand under no beam; a rest entered
// where the measure's spacing already has its beat closes the bracket over
// them. Each member covers the bracket from the entry on, not only the one
// drawing it: the entry measures them so, and its undo and redo measure
// each member that joins or leaves the bracket again.
TEST(UndoIdentityWindowTest, TheEntryClosingATripletMeasuresEveryMemberUnderTheBracket)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {{"arrow <"},
        {"chord 3", "note 1v", "cursor 4 1 0", "value e3", "copy", "cut", "copy", "chord 4", "rest", "text 9 6 3 -3"},
        {"insert", "rest", "delete", "note 1^"},
        {"select 3 2.5 7", "paste over", "chord 5", "cursor 0 2.5 2", "rest"},
        {"paste over"},
        {"paste over", "rest"},
        {"arrow >", "paste over", "paste"},
        {"chord 5", "copy", "arrow <", "text 9 5 1 -1 13 0.5 -1", "arrow <", "paste"},
        {"text 4 4 1.5 9 6 0.5 -6", "paste over"},
        {"text 21 9 1.5 -4 10 3 -3", "select 15 2.5 -6", "copy", "note 4^", "arrow <"},
        {"cut", "cursor 7 2 0", "paste", "cursor 9 3.5 -6", "chord 5", "arrow >"},
        {"cut", "paste", "select 12 1.5 5", "cut", "chord 5", "paste over", "chord 5", "cursor 10 1.5 15",
            "insert"}});
    play(w, {"rest", "paste"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"rest"}); }, "a rest closing the triplet"), 1);
    const Measure* measure = w.score().measureMaster().measureAt(0, 9);
    ASSERT_NE(measure, nullptr);
    int32_t members = 0;
    for (const auto& image : measure->noteList()) {
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr || isAChord(note->routineCode()) || note->chord() != nullptr || note->beam()
            || !note->tupletImage())
            continue;
        ++members;
        EXPECT_EQ(note->imageBounds(), note->getEraseRect()) << "the note on beat " << note->beatPos();
    }
    EXPECT_GT(members, 0) << test::describeVoice(w.score());
}

// Rounds of a session, each undone and redone after it, then a chord note
// entered onto a beamed note, which closes a triplet over the beam group: the
// chord draws the bracket. Undo takes every member's link back before any is
// measured, so the group's area, which each beamed member keeps, no longer
// reaches over the bracket.
TEST(UndoIdentityWindowTest, AChordNoteClosingATripletOverABeamGroupUndoesTheGroupsArea)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"arrow <"},
        {"chord 3", "note 1v", "cursor 4 1 0", "value e3", "copy", "cut", "copy", "chord 4", "rest", "text 9 6 3 -3"},
        {"insert", "rest", "delete", "note 1^"},
        {"select 3 2.5 7", "paste over", "chord 5", "cursor 0 2.5 2", "rest"},
        {"paste over"},
        {"paste over", "rest"},
        {"arrow >", "paste over", "paste"},
        {"chord 5", "copy", "arrow <", "text 9 5 1 -1 13 0.5 -1", "arrow <", "paste"},
        {"text 4 4 1.5 9 6 0.5 -6", "paste over"},
        {"text 21 9 1.5 -4 10 3 -3", "select 15 2.5 -6", "copy", "note 4^", "arrow <"},
        {"cut", "cursor 7 2 0", "paste", "cursor 9 3.5 -6", "chord 5", "arrow >"},
        {"cut", "paste", "select 12 1.5 5", "cut", "chord 5", "paste over", "chord 5", "cursor 10 1.5 15", "insert"},
        {"rest", "paste", "rest", "paste", "value e3"},
        {"cursor 2 1 17"},
        {"accidental #", "value e", "paste", "delete", "rest", "select 4 1.5 -1", "select 12 3.5 -6"},
        {"paste", "paste", "cursor 9 1 16"},
        {"paste over"},
        {"chord 5", "cut", "copy", "select 11 0.5 -5", "insert", "value s", "paste"},
        {"rest", "text 4 13 1.5 8", "cursor 13 3.5 7", "text 21 1 0 -6 15 3.5 6", "cut"},
        {"accidental #", "cut", "chord 2", "arrow <", "copy", "value q.", "accidental b", "value h", "delete"},
        {"delete", "note 3^", "text 4 5 1 17", "paste over", "note 1v"}});
    play(w, {"paste", "rest", "note 4^", "paste over", "insert", "rest", "cursor 10 0.5 7"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"chord 3"}); }, "a chord note closing a triplet"), 1);
}

// The second of two beamed eighths cut: the beam goes on listing it for the
// cut's undo. Moves of a later note fill the undo list until the cut's record
// is its oldest, and the next move pushes that record out: the cut note,
// which the beam still lists, lives on with the beam, so the score the move
// found is the one its undo gives back.
TEST(UndoIdentityWindowTest, ANoteCutFromABeamOutlivesTheRecordThatLeavesTheList)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"cursor 1 0 4", "value e", "note 1^", "note 2^", "cut", "cursor 8 0 4", "note 1^"});
    const Undoer& undoer = w.score().undoer();
    const auto cutIsOldest = [&undoer] {
        return undoer.recordCount() == static_cast<int32_t>(Undoer::maxRecords)
            && undoer.recordAt(undoer.recordCount() - 1).undoType() == UndoKind::cut;
    };
    for (int32_t moves = 0; !cutIsOldest() && moves < 2 * static_cast<int32_t>(Undoer::maxRecords); ++moves)
        play(w, {moves % 2 == 0 ? "arrow <" : "arrow >"});
    ASSERT_TRUE(cutIsOldest());
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"arrow <"}); }, "a move pushing the cut out"), 1);
}

// An insert at the first page's last measure grows the score by a page, and a
// rest entered after it steps the cursor onto that page, whose view the window
// had not made yet (a save makes it). Undoing the rest turns back and stores
// the cursor's place in that view; undoing the insert takes the page along.
// Redo gives the page back with its view's place as the entry left it, not the
// one the undo's turn stored.
TEST(UndoIdentityWindowTest, AnEntryOntoAPageAnInsertAddedRedoesThePagesViewAsItLeftIt)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"cursor 15 2.5 -1", "value q", "note 1^", "copy"});
    const std::size_t pages = w.score().pageList().size();
    EXPECT_GT(expectStepUndoesAndRedoes(w, [&w] { play(w, {"insert", "rest"}); }, "an insert and a rest after it"), 1);
    EXPECT_EQ(w.score().pageList().size(), pages + 1);
    EXPECT_EQ(w.score().cPage(), static_cast<int32_t>(pages));
}

// The handles a select-tool click chooses are saved with the score: a click
// on a note head (a record, as a press may start a drag) gives back on undo
// the handles of the note it picked and of the one it deselected.
TEST(UndoIdentityWindowTest, ASelectClickOnANoteUndoesTheHandlesItChose)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value q", "note 3^", "note 5v"});
    const Measure* measure = w.score().measureMaster().measureAt(0, 1);
    ASSERT_NE(measure, nullptr);
    ASSERT_EQ(measure->noteList().size(), 2u);
    useTool(w, PageTools::Select);
    for (const auto& [head, what] : {std::pair {0, "a note picked"}, std::pair {1, "another note picked"}}) {
        const LMImage& note = *measure->noteList()[static_cast<std::size_t>(head)];
        const Point at {note.x1(), note.y1()};
        EXPECT_GT(expectStepUndoesAndRedoes(w, [&w, at] { w.click(at); }, what), 0) << what;
        EXPECT_NE(note.selectedCP(), 0u) << what;
    }
}

// A command that clears the selection (a paste selecting what it pasted, an
// entry selecting the note it entered, a removal of the selected note) takes
// the handles a select-tool click chose on a note: they are saved with the
// score, so undo of that command gives them back and redo takes them again.
// Random sessions (seeds 79 and 11) met this with a paste and a chord note.
TEST(UndoIdentityWindowTest, ACommandClearingTheSelectionUndoesTheHandlesItTook)
{
    for (const std::string step : {"paste", "paste over", "chord 3", "note 2^", "delete", "cut"}) {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        QApplication::clipboard()->clear();
        play(w, {"cursor 1 0 4", "value q", "note 3^", "note 5v", "copy"});
        const Measure* measure = w.score().measureMaster().measureAt(0, 1);
        ASSERT_NE(measure, nullptr);
        ASSERT_FALSE(measure->noteList().empty());
        const LMImage& note = *measure->noteList().front();
        useTool(w, PageTools::Select);
        w.click({note.x1(), note.y1()});
        ASSERT_NE(note.selectedCP(), 0u) << step;
        EXPECT_GT(expectStepUndoesAndRedoes(w, [&w, &step] { play(w, {step}); }, step), 0) << step;
        EXPECT_EQ(note.selectedCP(), 0u) << step << ": the command keeps the handles chosen";
    }
}

// Handles a click chose and a later change of tool cleared (no record of its
// own: the click's record keeps them) change twice within one record: undo
// goes back through both to the handles before the click, redo forward to
// the cleared ones.
TEST(UndoIdentityWindowTest, HandlesAClickChoseAndAToolChangeClearedUndoToThoseBeforeTheClick)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value q", "note 3^", "note 5v"});
    const Measure* measure = w.score().measureMaster().measureAt(0, 1);
    ASSERT_NE(measure, nullptr);
    ASSERT_FALSE(measure->noteList().empty());
    const LMImage& note = *measure->noteList().front();
    const auto clickAndLeave = [&w, &note] {
        useTool(w, PageTools::Select);
        w.click({note.x1(), note.y1()});
        ASSERT_NE(note.selectedCP(), 0u);
        useTool(w, PageTools::Insert);
    };
    EXPECT_GT(expectStepUndoesAndRedoes(w, clickAndLeave, "a click, then another tool"), 0);
    EXPECT_EQ(note.selectedCP(), 0u);
}

// A long session (seed 6 of the random sessions) leaves in measure 16 a run
// of triplets, among them a chord whose note is tied to a head shifted left of
// it: measured afresh, the tie would seem to run on to a later system and the
// chord would cover the whole staff, but the area it stands with is narrower.
// A half rest closing the beat beams the run; undo gives every member the very
// area it had, and redo the one the entry left. A chord entered later that
// brackets the beamed run measures the member drawing the bracket only once
// every member has left the tuplet, so the group lends it no bracket.
TEST(UndoIdentityWindowTest, EntriesBeamingAndBracketingARunGiveBackItsMembersAreas)
{
    struct Case {
        std::initializer_list<std::string> then;
        std::string step;
    };
    for (const Case& c : {Case {{"value h"}, "rest"},
             Case {{"value h", "rest", "value e3", "text 9 4 1.5 2", "chord 4", "arrow >", "text 9 10 0.5 17",
                       "text 21 13 3.5 14", "accidental #", "value q"},
                 "chord 5"}}) {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        QApplication::clipboard()->clear();
        play(w, {
            "copy", "cut", "value s", "cut", "note 5v", "select 12 1.5 5", "paste over", "chord 2", "note 5^",
            "accidental #", "select 4 0.5 0", "text 9 13 0.5 7 1 2 16", "insert", "cursor 6 2 17", "rest",
            "accidental #", "rest", "paste", "value e3", "cursor 3 1.5 -3", "delete", "accidental b", "paste over",
            "rest", "text 4 10 0.5 16", "paste over", "note 4^", "note 5^", "delete", "accidental #", "delete",
            "insert", "arrow >", "rest", "cut", "chord 2", "chord 2", "note 5^", "accidental b", "cut", "paste",
            "arrow >", "arrow >", "accidental #", "insert", "cursor 10 0 11", "chord 4", "cursor 15 3.5 -5",
            "note 3^", "chord 2", "select 4 0.5 16", "cut", "note 3v", "copy", "arrow >", "note 5^",
            "text 4 12 1.5 -6", "insert", "chord 2", "paste", "note 1v", "paste over", "cut", "text 9 1 3.5 14",
            "chord 2", "paste over"});
        play(w, c.then);
        EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w, &c] { play(w, {c.step}); }, c.step), 1);
    }
}

// Triplet eighths under one beam, rising: a chord
// note entered onto the last moves the group's stems and with them the
// bracket, which keeps the ends its last drawing gave it until the next one.
// Each member covers the bracket: the entry, its undo and its redo measure
// the members with the bracket where the next drawing puts it, so undo gives
// back the areas the members had with the bracket as it stood.
TEST(UndoIdentityWindowTest, AChordNoteEndingABeamedTripletGivesTheMembersTheirAreasWithTheBracketBack)
{
    for (const char* const step : {"chord 2", "chord 5"}) {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        play(w, {"cursor 1 0 4", "value e3", "note 5v", "note 4^", "note 5^"});
        ASSERT_EQ(test::describeVoice(w.score()), "1 @0 note 0.3333 0 in 3 bracketed beamed\n"
                                                  "1 @0.3333 note 0.3333 3 in 3 bracketed beamed\n"
                                                  "1 @0.6667 note 0.3333 7 in 3 bracketed beamed\n");
        EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w, step] { play(w, {step}); }, step), 1) << step;
    }
}

// A long session (seed 78 of the random sessions), each round undone and
// redone as it ends: a rest entered in a system whose measures share its width
// again moves a triplet standing in another measure, and its bracket with it.
// Undo gives the bracket back the area it was measured with on its beat, with
// the place of the rest drawing it.
TEST(UndoIdentityWindowTest, AnEntryRespacingATripletGivesTheBracketsAreaBack)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    const std::vector<std::vector<std::string>> rounds {
        {"note 4v", "select 13 3.5 9", "select 3 0.5 16", "insert", "arrow <", "note 3v", "paste", "copy", "copy"},
        {"text 21 8 1.5 -6 13 1.5 14", "accidental b", "copy", "copy", "chord 2", "cut", "value e"},
        {"rest"},
        {"chord 2", "insert", "arrow >", "delete"},
        {"cursor 11 1.5 16", "rest", "select 12 1 -4", "cursor 10 0 5", "cursor 11 3 10"},
        {"cursor 10 3.5 17", "note 5v", "accidental #", "paste"},
        {"cut", "cut", "paste over", "paste", "delete", "cut"},
        {"chord 4", "cursor 13 2 14", "rest", "cut"},
        {"copy", "accidental b", "copy", "insert", "value q", "paste"},
        {"accidental b", "insert", "arrow <", "select 6 1.5 -6", "paste", "value q", "arrow <"},
        {"copy", "cut", "paste", "text 21 8 2 10 11 3.5 -2", "text 21 3 1.5 15"},
        {"text 21 10 0.5 7 3 2 10", "copy", "cursor 0 2 4", "chord 4"},
        {"insert", "note 4^", "select 7 0 -2", "select 10 1.5 8", "value s", "copy"},
        {"paste", "cursor 6 1.5 7"},
        {"cut", "value h", "arrow <", "copy", "paste", "copy", "copy", "insert", "copy", "rest"},
        {"paste over", "delete", "insert", "accidental #", "rest", "paste over", "value e3", "note 4^"},
        {"copy", "cut", "copy", "rest", "note 1v", "paste", "text 21 7 2.5 14 3 2 11", "copy", "paste",
            "accidental #"},
        {"text 21 9 2.5 7 12 0.5 -2", "paste over", "delete", "insert", "arrow >"},
        {"rest", "copy", "cursor 1 0 15", "paste over", "cursor 3 3.5 1"},
        {"insert", "note 3v", "paste", "accidental #", "value s", "insert"},
        {"select 11 0 4", "rest", "paste", "select 7 1.5 9"},
        {"paste", "insert", "text 9 12 2 -1", "accidental #"},
    };
    for (const auto& round : rounds) {
        const UndoRecord* newest = w.newestRecord();
        for (const std::string& step : round)
            play(w, {step});
        QApplication::processEvents();
        const int32_t records = w.recordsSince(newest);
        w.stepThrough(records, true);
        (void)w.bytes();
        w.stepThrough(records, false);
        (void)w.bytes();
    }
    play(w, {"copy"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"rest"}); }, "a rest"), 1);
}

// A chord of a second, its upper note sharpened, and before it on the
// measure's first beat the chord's lower pitch: a flat on that note makes the
// chord show a natural beside its sharp, in a column of its own. Undo hides
// the natural again in the column it stood in before, not the one the flat
// gave it (seed 21 of the random sessions, a flat on a tied note and a chord
// of two heads after it).
TEST(UndoIdentityWindowTest, AFlatShowingANaturalInAChordUndoesTheChordsColumns)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 2 1 4", "value q", "note 1^", "chord 2", "accidental #", "cursor 2 0 4", "note 2v"});
    ASSERT_EQ(test::describeVoice(w.score()), "2 @0 note 1 4\n2 @1 chord 1 4 5\n");
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"accidental b"}); }, "a flat"), 1);
    EXPECT_EQ(test::describeVoice(w.score()), "2 @0 note 1 4 acc -1\n2 @1 chord 1 4 5\n");
}

// A long session (seed 72 of the random sessions), each round undone and
// redone as it ends, leaves a bracket over unbeamed members of its measure; a
// rest entered after them beams all but the first and gives the system new
// spacing. The undo places the bracket while its members still stand beamed
// where the entry put them; the spacing given back puts the bracket's ends
// where they stood, and its heights with them, which the members' places
// slanted.
TEST(UndoIdentityWindowTest, ARestBeamingABracketsMembersUndoesTheBracketsHeights)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"chord 2", "value q", "copy", "arrow <", "cursor 0 1 -6", "insert", "text 21 13 0 7", "cursor 13 1.5 -2",
            "select 6 0 0", "insert"},
        {"cut", "paste", "select 12 2.5 3", "paste over", "text 9 15 3.5 8", "chord 5", "cursor 0 3 16",
            "cursor 13 2.5 5"},
        {"note 4v", "chord 4", "paste over", "arrow >", "delete", "copy", "paste over"},
        {"value e3", "select 9 1.5 16", "copy", "cursor 4 0 -6", "arrow <", "select 6 1.5 3", "chord 3"},
        {"note 1v", "delete", "select 5 2.5 17", "copy", "rest", "accidental #", "chord 2"},
        {"rest", "paste over"},
        {"cut", "select 5 2 8"},
        {"note 4v", "paste", "rest", "delete"},
        {"text 21 2 3 -2 15 0 0", "copy", "select 14 3.5 5", "paste over", "text 4 9 0 14"},
        {"accidental #", "value e3", "paste", "accidental #", "paste over", "copy", "paste over", "accidental #",
            "rest"},
        {"text 4 4 1 13 9 0.5 5", "select 7 0 2", "select 8 3.5 -5", "insert", "paste over", "chord 2", "arrow >",
            "copy", "copy"},
        {"chord 2"},
        {"select 7 1.5 5", "text 9 12 2.5 12", "cut", "cursor 2 3.5 15", "arrow <", "accidental b"},
        {"paste over", "select 5 0 15", "text 4 3 2.5 2 9 2.5 1", "paste over", "copy", "paste", "cut", "insert",
            "text 4 1 0 6 7 1 15"},
        {"cut"},
        {"chord 3", "text 21 3 0 15", "paste", "cut", "insert", "value e3", "paste over", "delete"},
        {"note 2v", "chord 3", "accidental #", "value q", "select 3 3 5"},
        {"insert", "insert", "insert", "chord 5", "text 9 1 3.5 -1 5 3 0", "select 5 2 6", "chord 2", "paste",
            "select 0 1 9"},
        {"accidental b", "chord 4", "copy"},
        {"accidental b"},
        {"select 10 1 -5", "select 0 2.5 -6", "paste"},
        {"accidental #", "paste over", "chord 2", "arrow <", "cut", "note 1v"},
        {"delete", "arrow <", "delete", "chord 2", "paste", "insert"},
        {"copy", "paste over", "select 7 2.5 7", "rest", "cursor 4 1 1", "arrow >", "note 1v", "delete",
            "value s", "value s"},
        {"insert", "paste over", "cursor 4 1.5 7", "select 11 2.5 5", "delete", "paste over", "arrow >"},
        {"cut", "value q.", "note 3v", "text 4 14 2.5 16", "accidental #", "arrow <"},
        {"delete", "rest", "rest", "cursor 8 2 -2", "insert", "delete", "rest", "copy"},
        {"arrow >", "cursor 2 3 5", "insert", "cut", "copy", "chord 5"},
        {"note 4^", "value q.", "note 3v", "delete"},
    }, EncodeRounds::yes);
    play(w, {"text 9 10 2 12 6 2.5 -4", "select 10 1.5 9"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"rest"}); }, "a rest beaming a bracket's members"), 1);
}

// Two flats of one pitch in a measure, the first deleted: the second keeps its
// sign hidden, though the measure would now show it. A sign set in that
// measure, on another note or on that one (a second flat), decides every sign
// there anew; undo gives back the signs as they were shown, not as the measure
// decides them (seed 30 of the random sessions met this with a sharp in a
// chord beside two shown flats of one pitch).
TEST(UndoIdentityWindowTest, ASignSetInAMeasureUndoesTheSignsItsNotesShowed)
{
    const struct {
        const char* what;
        std::initializer_list<std::string> before;
        const char* sign;
        const char* after;
    } cases[] {
        {"a sharp on another note", {"cursor 2 2 4", "note 3^"}, "accidental #",
            "2 @1 note 1 4 acc -1\n2 @2 note 1 6 acc 1\n"},
        {"a flat on the hidden one", {"select 2 1 4"}, "accidental b", "2 @1 note 1 4 acc -2\n"},
    };
    for (const auto& each : cases) {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        play(w, {"cursor 2 0 4", "value q", "note 1^", "accidental b", "note 1^", "accidental b", "select 2 0 4",
                    "delete"});
        play(w, each.before);
        ASSERT_EQ(test::describeVoice(w.score()).substr(0, 14), "2 @1 note 1 4\n") << each.what;
        EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w, &each] { play(w, {each.sign}); }, each.what), 1);
        EXPECT_EQ(test::describeVoice(w.score()), each.after) << each.what;
    }
}

// Rounds of a random session (seed 37), each undone and redone as it ends,
// leave a rest of measure 10 standing off the place its beat has. A click
// with the select tool on that measure's beat handle, which does not move it,
// spaces the system again and puts the rest onto its beat: its undo gives it
// back the place it stood in.
TEST(UndoIdentityWindowTest, AClickOnABeatHandleUndoesThePlacesItsSpacingGave)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"value q."},
        {"cursor 7 3.5 -6"},
        {"note 1v", "chord 5"},
        {"value s"},
        {"value h", "rest"},
        {"rest", "copy", "note 1^"},
        {"rest", "cursor 5 3 16", "insert", "insert"},
        {"chord 3", "rest", "rest", "value e3"},
        {"note 3^", "copy"},
        {"cursor 6 3.5 1", "insert"},
    });
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"select 10 1 14"}); }, "a click on a beat handle"), 1);
}

// Rounds of a random session (seed 96), each undone and redone as it ends,
// leave a rest of measure 6 with handles chosen though the selection does not
// hold it. A select-tool click on nothing takes them (its find tests every
// object) and starts no drag, so no record of its own keeps them: the record
// of the command after it does, and undo of the two gives them back.
TEST(UndoIdentityWindowTest, HandlesAClickOnNothingTookUndoWithTheNextCommand)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"cursor 6 0.5 -4"},
        {"value q", "rest"},
        {"cursor 6 0.5 6", "rest", "value e"},
        {"cut"},
        {"paste over", "insert", "rest"},
        {"rest", "select 6 2 -2"},
    });
    const auto& selection = w.score().editList();
    const auto& rests = w.score().measureMaster().measureAt(0, 6)->noteList();
    ASSERT_TRUE(std::any_of(rests.begin(), rests.end(), [&selection](const std::shared_ptr<LMImage>& image) {
        return image->selectedCP() != 0 && std::find(selection.begin(), selection.end(), image) == selection.end();
    }));
    EXPECT_EQ(expectStepUndoesAndRedoes(
                  w, [&w] { play(w, {"select 5 3.5 11", "accidental b"}); }, "a click on nothing and a flat"),
        1);
}

// A quarter on the last half beat ties an eighth into the next measure; a
// second entered onto the tied eighth makes a chord that shifts the tied head
// aside, and the tie's first note, measured again as the selection moves on to
// the new note, covers the shorter tie. Undo gives that note the area it had,
// redo the one the chord gave it (seeds 7, 10, 17, 23 and 28 of the random
// sessions, and 20 through a paste onto a tied note).
TEST(UndoIdentityWindowTest, AChordShiftingATiedHeadGivesTheTiesFirstNoteItsAreaBack)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 3.5 4", "value q", "note 1^"});
    ASSERT_EQ(test::describeVoice(w.score()), "1 @3.5 note 0.5 4 tied\n2 @0 note 0.5 4\n");
    const LMImage& first = *w.score().measureMaster().measureAt(0, 1)->noteList().back();
    const Rect tied = first.imageBounds();
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"chord 2"}); }, "a chord note beside the tied head"), 1);
    EXPECT_EQ(test::describeVoice(w.score()), "1 @3.5 note 0.5 4 tied\n2 @0 chord 0.5 4 5\n");
    EXPECT_LT(first.imageBounds().width, tied.width) << "the tie no longer reaches the shifted head";
}

// A chord whose area was measured while a tie from it ran to a head shifted
// aside, and not measured since: a note entering it measures it anew, and the
// undo gives back the state it had, area and all. The note the undo takes out
// still names the chord to go back into; measuring it for the redraw must not
// measure the chord again (seed 20 of the random sessions).
TEST(UndoIdentityWindowTest, AChordNoteTakenOutByAnUndoLeavesTheChordTheAreaItHad)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    playRounds(w, {
        {"arrow >", "value q", "value s", "copy", "delete", "insert", "copy", "paste", "accidental #", "select 11 1.5 0"},
        {"insert", "cursor 4 3 12", "rest", "paste", "paste over"},
        {"arrow >", "delete", "delete", "paste over", "select 8 3.5 11", "note 2v"},
        {"delete", "copy", "rest", "cut", "copy", "arrow >", "insert", "paste", "cursor 3 3 14", "paste over"},
        {"rest", "note 3v", "rest", "note 5v"},
        {"paste", "accidental b", "cursor 7 1 -2"},
        {"note 5^", "select 4 2 4", "cut", "rest", "chord 3", "accidental #"},
        {"arrow <", "select 13 3 8", "insert"},
        {"select 10 3.5 11", "paste over", "arrow <", "arrow <", "paste over", "rest"},
        {"select 14 2.5 13", "note 5v", "insert", "copy", "arrow >"},
        {"value e3", "copy", "copy", "cut", "accidental b", "paste", "chord 4"},
        {"paste", "text 21 11 3 -3", "delete", "copy", "paste"},
    });
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"chord 3"}); }, "a note entering a tied chord"), 1);
}

// A chord note entered onto a note a triplet's tied note runs into: the
// tie's first note, measured again as the selection moves on, takes the area
// of its triplet; redo measures it again alone as it puts the chord back, and
// then takes the area the entry left it (seed 5 of the random sessions, each
// step undone and redone on its own and then each round).
TEST(UndoIdentityWindowTest, AChordOnATripletsTiedNoteRedoesTheTiesFirstNotesArea)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    const std::initializer_list<std::initializer_list<std::string>> rounds {
        {"rest", "paste over", "arrow >", "note 2^", "text 21 1 0.5 10 14 0 6", "value h", "arrow >", "text 21 10 2.5 5 11 3.5 3"},
        {"cursor 2 0.5 7", "copy", "text 21 12 1.5 10 7 0.5 8"},
        {"paste over", "chord 3", "paste", "chord 2"},
        {"paste", "cut", "rest", "paste over", "note 3^", "value q"},
        {"delete", "cursor 9 2 12"},
        {"accidental #", "paste", "rest", "cut", "copy", "text 4 6 3.5 -1", "delete", "accidental #"},
        {"cut", "accidental b"},
        {"value e3", "value e3", "arrow >", "cursor 14 1 10", "select 1 3 0", "cursor 7 3.5 -5", "paste over"},
        {"paste over", "paste over", "insert", "value e", "delete"},
        {"rest", "insert", "copy", "delete"},
        {"insert", "chord 5", "select 4 3 9", "copy", "cursor 6 3.5 10", "paste over", "paste over", "cursor 13 0.5 -5"},
        {"paste", "chord 2", "cut", "arrow <"},
        {"rest", "copy", "cut", "arrow >", "delete", "copy"},
        {"chord 3", "insert", "cursor 13 3.5 -6", "value e3", "value h"},
        {"chord 5", "text 21 8 0 14", "value q", "accidental b"},
        {"delete", "arrow >", "copy", "note 2v", "paste"},
    };
    for (const std::initializer_list<std::string>& round : rounds) {
        const UndoRecord* newest = w.newestRecord();
        for (const std::string& step : round)
            playRounds(w, {{step}});
        const int32_t records = w.recordsSince(newest);
        w.stepThrough(records, true);
        w.stepThrough(records, false);
    }
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"chord 5"}); }, "a chord note by a triplet's tie"), 1);
}

// A triplet on the last beat of a measure whose closing rest a chord key
// replaces with a note (seed 86 of the random sessions): the entry spaces the
// system again and moves the bracket. Undo puts the rest back with the area it
// was taken out with, not one measured against the bracket as the entry left
// it, before the spacing and the bracket's place are given back.
TEST(UndoIdentityWindowTest, ANoteReplacingATripletsRestUndoesTheRestsArea)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"value s", "cursor 11 2 1", "rest", "copy", "rest", "note 4v", "note 2v", "value e3", "rest", "paste over",
                "insert", "note 4^", "rest"});
    ASSERT_EQ(test::describeVoice(w.score()), "11 @2 rest 0.25\n11 @2.25 rest 0.25\n11 @2.5 note 0.25 1 beamed\n"
                                              "11 @2.75 note 0.25 0 beamed\n11 @3 rest 0.3333\n"
                                              "11 @3.333 note 0.3333 3 in 3 bracketed\n11 @3.583 rest 0.25\n"
                                              "11 @3.667 rest 0.3333\n");
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"chord 2"}); }, "a note replacing the rest"), 1);
    EXPECT_NE(test::describeVoice(w.score()).find("11 @3.667 note 0.3333 4 in 3\n"), std::string::npos);
}

// A triplet opening a measure, a beat handle of the measure moved by a select
// click (seed 92 of the random sessions, each round undone and redone as it
// ends): the members' places follow the spacing and the bracket its members.
// Undo gives the member whose beat stayed the area it had with the bracket as
// it stood, and the bracket its place, before the next drawing; the click
// itself places the bracket and measures the members with it, so a redo after
// a later step gives back what the click left, not what a drawing made of it.
TEST(UndoIdentityWindowTest, ABeatHandleMovingATripletUndoesItsMembersAreasWithTheBracket)
{
    for (const std::vector<std::string>& steps :
        {std::vector<std::string> {"select 1 2 13"}, std::vector<std::string> {"select 1 2 13", "chord 4"}}) {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        QApplication::clipboard()->clear();
        playRounds(w, {{"chord 2"}, {"value q", "value e3"}, {"note 2v", "select 0 3 12", "value h"},
                          {"note 2v", "text 4 10 3 -1 15 0.5 7"}, {"chord 2"}});
        ASSERT_EQ(test::describeVoice(w.score()), "0 @3 note 1 4 tied\n1 @0 note 0.3333 4 in 3 bracketed\n"
                                                  "1 @0.3333 note 0.6667 3 in 3 bracketed tied\n1 @1 note 1 3 tied\n"
                                                  "1 @2 chord 0.3333 3 4\n");
        const auto round = [&w, &steps] {
            for (const std::string& step : steps)
                play(w, {step});
            QApplication::processEvents();
        };
        EXPECT_EQ(expectStepUndoesAndRedoes(w, round, steps.back()), static_cast<int32_t>(steps.size()));
    }
}

// A long session (seed 189 of the random sessions), each round undone and
// redone as it ends, leaves a note tied to the next beat; a note entered onto
// it forms a chord that shifts it aside. The redo measures the chord while the
// notes after it stand where the spacing of before the redo put them; the
// spacing it trades back moves the tied note, and the chord is measured again
// there, as the entry measured it, its tie reaching where the note stands.
TEST(UndoIdentityWindowTest, AChordFormedOnATiedNoteRedoesItsAreaWhereTheTieEnds)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    const std::vector<std::vector<std::string>> rounds {
        {"chord 3", "rest", "select 6 3 7", "accidental b", "select 11 0 -5"},
        {"rest"},
        {"cursor 14 0 1", "text 9 4 2.5 10 7 3.5 9", "cursor 15 3 -3", "paste over", "note 2v", "cut", "copy", "copy",
            "text 21 13 1 15", "accidental b"},
        {"rest", "cut", "paste over", "arrow <", "paste over", "arrow >", "chord 5"},
        {"cut", "rest", "cut", "arrow >", "note 3^", "note 1v", "accidental b", "value q", "accidental #", "cut"},
        {"arrow <", "paste", "accidental #", "cursor 12 2 0", "copy", "paste", "paste over", "insert"},
        {"cut", "chord 5"},
        {"cursor 11 0 -5", "select 7 2 17", "paste", "copy", "chord 2", "arrow >"},
        {"value q", "copy", "cut", "value q.", "rest", "value e", "paste", "select 7 1.5 -6"},
        {"value s", "chord 4", "cut", "accidental b", "delete", "insert", "paste", "cursor 5 1 8"},
        {"cut", "copy", "cursor 3 2.5 14", "arrow <", "paste over", "cursor 10 1 0", "insert", "arrow >", "note 1^",
            "note 5v"},
        {"accidental #", "chord 2", "note 5^", "copy", "cursor 4 2.5 5"},
        {"select 8 2.5 11"},
        {"text 21 6 2 -1", "copy", "rest", "arrow <"},
        {"chord 3", "cursor 5 1 -1", "text 4 7 3.5 3 15 0 0", "text 9 0 2.5 8 13 1.5 12", "rest"},
        {"insert", "insert", "delete", "value q.", "insert", "insert", "copy", "text 9 13 2.5 15 4 3.5 4", "value q.",
            "chord 5"},
        {"copy", "arrow >", "rest", "accidental b", "arrow >", "cursor 14 0.5 14", "paste", "cut", "rest"},
        {"select 7 3 12", "select 12 2.5 6"},
    };
    for (const auto& round : rounds) {
        (void)w.bytes();
        const UndoRecord* newest = w.newestRecord();
        for (const std::string& step : round)
            play(w, {step});
        QApplication::processEvents();
        const int32_t records = w.recordsSince(newest);
        (void)w.bytes();
        w.stepThrough(records, true);
        (void)w.bytes();
        w.stepThrough(records, false);
        (void)w.bytes();
    }
    play(w, {"arrow >", "paste", "select 5 0 8", "select 9 0.5 4", "insert", "note 2^"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 1v"}); }, "a note forming a chord on a tied note"), 1);
}

// Twenty-seven rounds of a random session (seed 23), each undone and redone as
// it ends, leave measure 7 a dotted note tied to the next one. A cursor click
// on that measure is a beat handle's click: its re-spacing moves the tied head
// a hair and the tie's first note, whose beat stays, is measured against it.
// The undo measures that note again before the tied head is back in its place,
// so the record, which holds no objects, gives it back the area it kept.
TEST(UndoIdentityWindowTest, ACursorClickMovingATiedHeadUndoesTheTiesFirstNotesArea)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"cut", "note 5v", "value h", "paste", "cut", "accidental b"},
        {"paste", "select 3 3 8", "chord 2", "value q.", "paste over"},
        {"delete", "rest", "select 1 3 9", "insert", "chord 2"},
        {"chord 3", "arrow <", "rest", "cursor 1 0.5 12", "copy", "text 9 2 0 17", "delete", "cursor 13 0 12", "select 13 3 4", "rest"},
        {"insert", "insert"},
        {"chord 3"},
        {"delete", "paste"},
        {"cut", "copy", "rest", "arrow >", "accidental b", "select 4 1.5 -6", "text 9 11 1 11", "select 0 3 7"},
        {"insert", "delete", "note 3v", "insert", "delete"},
        {"accidental #", "chord 5", "chord 4", "paste over", "accidental #", "select 13 0.5 6"},
        {"insert", "paste over", "text 4 3 0 9 7 0 6", "copy", "accidental b", "note 1v"},
        {"accidental #"},
        {"chord 5", "insert"},
        {"text 9 6 2.5 -1", "cursor 15 1 11", "cursor 4 1.5 -1", "accidental #", "value q"},
        {"cut", "paste", "accidental b", "accidental b", "cut", "value h"},
        {"paste over"},
        {"cursor 10 2.5 -5", "chord 5", "value q."},
        {"paste over", "select 9 1.5 14"},
        {"cursor 11 2 8", "text 4 7 2.5 16 0 3 -3"},
        {"delete", "cursor 7 2 -3", "text 21 0 1.5 12 10 3.5 5", "delete", "text 9 11 2.5 8"},
        {"value s", "insert", "delete", "paste over", "delete", "text 21 11 2.5 11 13 0.5 -1", "insert", "paste", "chord 5", "rest"},
        {"paste", "arrow >", "delete", "select 13 2.5 -2", "cursor 8 0.5 8", "cut", "arrow <", "insert", "paste"},
        {"arrow <", "text 9 11 2.5 3 2 2 15", "copy", "note 2^", "select 6 1.5 15", "delete", "accidental b", "text 21 10 3 7", "cursor 7 3.5 8", "select 13 1 9"},
        {"text 4 1 2 12", "text 9 14 3 11 9 3.5 7", "cursor 5 1 0", "select 0 3 -4", "cursor 13 2 -6", "paste over", "cut", "insert", "note 4^", "rest"},
        {"note 2v", "note 3^", "accidental #", "accidental #", "chord 2"},
        {"note 2^", "text 9 10 0 8 3 1 16", "accidental #", "value e", "accidental b", "select 9 1.5 13", "insert", "text 9 11 3 15 9 1.5 8", "cursor 14 0 -4", "cut"},
        {"value q", "arrow <", "text 4 5 1.5 12 10 0 15"},
    });
    play(w, {"insert", "paste over"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"cursor 7 3 13"}); }, "a cursor click"), 1);
}

// Twenty-two rounds of a random session (seed 124), each undone and redone as
// it ends, leave measure 11 a chord that draws its triplet's bracket. A note
// entered onto the chord joins it and draws the bracket with it; the redo's
// redraw measures that note on its own, against the bracket, where the entry
// measured it with its chord. The redo gives it the chord's area as it stood
// with the note.
TEST(UndoIdentityWindowTest, ANoteJoiningAChordThatDrawsItsBracketRedoesTheChordsArea)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w,
        {
            {"chord 3", "accidental #", "cursor 11 2.5 17", "arrow >", "insert", "copy"},
            {"rest", "chord 3", "rest", "select 1 2.5 -2", "paste over", "note 2v", "copy"},
            {"copy", "paste", "text 9 15 1 5 0 3 1", "cut", "delete", "insert", "rest", "cut"},
            {"accidental b", "value s", "paste over", "accidental #"},
            {"paste over", "chord 5", "value q", "rest", "chord 2", "delete", "delete", "copy", "rest", "paste over"},
            {"copy"},
            {"paste over", "chord 2"},
            {"accidental b", "cursor 11 3 -3", "insert", "insert", "insert", "delete"},
            {"text 9 2 0 4 11 3 4", "select 15 3.5 4", "select 13 1.5 2"},
            {"cut", "value e3"},
            {"arrow <", "chord 4"},
            {"paste over"},
            {"select 13 0.5 10", "value q", "chord 5", "value e", "rest", "text 9 9 2.5 4 13 3 15", "delete", "paste over"},
            {"insert", "text 9 0 3.5 17 9 0 10", "value e", "paste"},
            {"cut", "copy", "text 21 12 3.5 -4 14 3.5 4", "value e", "cut"},
            {"paste over", "rest"},
            {"cursor 14 2 -6", "note 1^", "paste"},
            {"note 1^", "text 9 12 2 11 13 0.5 11", "cut", "text 9 15 2 13", "insert", "insert"},
            {"accidental b"},
            {"paste"},
            {"cursor 10 2.5 -5", "copy", "cut", "delete", "chord 4", "note 1v"},
            {"note 2^", "note 2^", "paste", "cut", "value s", "select 1 1.5 3", "value h"},
        },
        EncodeRounds::yes);
    play(w, {"arrow >", "text 4 13 0.5 -1 15 2 10", "select 0 3.5 6"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 5v"}); }, "a note joining a chord that draws its bracket"), 1);
}

// Twenty-two rounds of a random session (seed 197), each undone and redone as
// it ends, leave measure 8 a beamed group whose last note starts a tie into
// the next beat, another tie within the group. A note entered onto the tied
// note forms a chord that shifts it aside; the group's notes are measured
// anew, and the undo, which measures only the tie's first note, gives the
// members of its group back the area they shared.
TEST(UndoIdentityWindowTest, AChordShiftingATiedHeadGivesTheTiesFirstGroupItsAreaBack)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"cursor 4 3 1", "rest", "insert", "note 5^", "paste over", "copy", "value h", "accidental b", "insert"},
        {"paste over", "text 9 13 0.5 9 3 2 -2", "text 9 0 2 17 1 1.5 4", "paste over", "paste over", "select 1 2 12", "paste over", "paste over", "text 21 11 2.5 -5 9 0.5 -1"},
        {"cursor 10 3 2", "insert", "paste over", "insert", "delete", "cursor 1 3 17", "cut", "copy", "paste", "arrow >"},
        {"cut", "insert"},
        {"cursor 10 3 -3", "accidental #", "insert", "note 1v", "cursor 13 1 5", "cut", "rest"},
        {"insert", "rest", "text 4 11 1.5 -5", "paste over", "cursor 6 1 10", "cursor 10 0.5 3", "paste"},
        {"select 0 0 -4", "note 5^", "insert", "insert", "paste", "rest", "chord 5"},
        {"paste over", "value s", "accidental b", "value q.", "copy", "paste over", "note 5v", "insert", "insert", "value s"},
        {"delete", "text 4 10 1.5 5 15 3 -3", "cursor 1 3.5 4"},
        {"select 13 2 9", "chord 2", "rest", "accidental b"},
        {"arrow <", "accidental #", "rest", "paste over", "insert", "note 1^", "value s", "copy"},
        {"note 4v", "cursor 14 0 1", "value s", "insert"},
        {"chord 3", "cut", "cursor 1 3 13"},
        {"note 3^", "rest"},
        {"rest", "select 15 1 17"},
        {"cut", "copy", "paste", "chord 3", "cursor 7 0 13", "chord 5", "paste over", "paste", "select 14 2 -4"},
        {"copy", "paste over", "paste over", "delete", "value e3", "select 3 0 11", "cut", "note 5v", "note 2^", "copy"},
        {"note 2^", "rest", "rest", "chord 2", "arrow >", "copy", "value h", "cursor 15 1.5 12", "cut", "paste over"},
        {"cursor 11 0.5 17", "paste over", "text 4 2 1 15", "select 0 0 14", "accidental b", "arrow >", "arrow <", "paste"},
        {"paste over", "paste over", "insert", "chord 4", "copy", "cursor 2 3 13"},
        {"accidental b", "paste over", "value s", "insert", "cursor 8 1 -1", "text 4 4 3 11 2 2 -4", "value e", "copy", "accidental b"},
        {"text 9 9 1 3", "rest", "insert", "text 4 4 0 5 0 3.5 3", "copy", "paste over"},
    });
    play(w, {"chord 4"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 3v"}); }, "a note forming a chord on a tied note"), 1);
}

// Twenty-four rounds of a random session (seed 134) leave measure 26 a beam
// group whose members hold areas of different measurings. A chord formed on
// one of them takes its place in the group; the undo measures the whole
// group again, and gives its members back the areas they held.
TEST(UndoIdentityWindowTest, AChordFormedInABeamGroupUndoesItsMembersAreas)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"copy", "paste over", "select 10 3.5 4", "copy", "cursor 11 2 8", "cut", "value h", "insert", "insert"},
        {"paste over", "text 9 13 0 -1", "text 21 6 3.5 12", "paste", "chord 3", "chord 2", "note 5^", "cut"},
        {"note 3^", "copy", "paste"},
        {"accidental #", "cut", "delete", "rest", "note 1^", "chord 5", "delete", "cursor 8 3 6", "value q", "arrow >"},
        {"paste over", "note 3v", "note 3^", "note 1v", "arrow <", "cut"},
        {"accidental #", "note 1^"},
        {"arrow <", "value h", "chord 5", "copy"},
        {"value h", "copy", "select 2 3 1"},
        {"note 1^", "cut", "chord 2", "paste", "select 2 2 12", "delete"},
        {"paste", "paste", "note 3^", "paste", "paste over", "paste over", "delete", "delete", "value e3", "paste"},
        {"cursor 5 1 15", "cursor 11 1.5 6", "paste", "delete", "paste over", "text 4 7 1.5 -3", "text 4 10 1.5 -3 7 2 -6"},
        {"arrow <", "paste over", "select 15 2.5 9", "accidental #", "copy", "text 4 13 1 -1", "cut"},
        {"paste", "text 9 8 2 13 5 2.5 3", "accidental #", "copy"},
        {"insert", "delete"},
        {"paste over", "cut", "chord 3", "select 1 2.5 -4", "cut", "chord 2", "select 8 1 -2", "rest"},
        {"rest", "text 21 10 3 5 6 1.5 3"},
        {"text 21 0 2.5 7", "value s", "copy", "text 4 0 2.5 8", "text 21 11 0.5 -4", "arrow >", "copy", "chord 3", "text 4 11 1 12 10 3.5 9", "text 4 0 2.5 1"},
        {"chord 3"},
        {"select 9 3 5", "paste over", "cursor 4 1.5 5", "text 9 2 0 7 15 3 6"},
        {"arrow <", "insert", "arrow <", "arrow <", "select 2 3.5 -2", "copy", "accidental #"},
        {"value s", "value e", "text 21 13 0 6"},
        {"cursor 10 0 11", "paste", "cursor 10 2.5 17", "delete", "delete", "accidental #", "chord 2"},
        {"select 13 0 13"},
        {"paste", "chord 2", "copy", "accidental b", "cursor 11 0 2", "cut", "copy", "cursor 13 2.5 7"},
    });
    play(w, {"arrow >", "insert"});
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"chord 4"}); }, "a chord formed in a beam group"), 1);
}

// A triplet on the second system, pushed down the page by a blank system put
// in after the first: formatting measured each member where it went while
// the bracket still stood where it was drawn before. Every member is measured
// again once the bracket follows, so Form Tuplet on its last note (which
// measures that note and changes nothing else) has nothing to give back.
TEST(UndoIdentityWindowTest, ATripletABlankSystemMovesMeasuresEveryMemberUnderTheMovedBracket)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    const int32_t second = firstMeasureOfNextSystem(w, 0);
    ASSERT_GT(second, 0);
    play(w, {"cursor " + std::to_string(second) + " 0 4", "value e3", "note 1^", "rest", "note 3^", "cursor 0 0 4",
                "structure after"});
    // The new system holds the measures the second system began with.
    const int32_t moved = firstMeasureOfNextSystem(w, second);
    ASSERT_GT(moved, second);
    const std::string last = "select " + std::to_string(moved) + " 0.667 6";
    // The click's record of the handles it chose, then Form Tuplet's.
    EXPECT_EQ(expectStepUndoesAndRedoes(
                  w, [&w, &last] { play(w, {last, "menu Notes>Tuplets>Form Tuplet"}); }, "Form Tuplet on a moved triplet"),
        2);
}

// A half tied to a quarter, entered (both stay selected), its tie swallowed:
// the quarter left the score, but not the selection. Delete takes only what
// stands in the score, so its undo does not put the quarter back.
TEST(UndoIdentityWindowTest, ADeletionAfterASwallowedTieUndoesOnlyWhatItTookOut)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value hq", "note 1^", "menu Notes>Stems, Ties and Slurs>Swallow Ties"});
    ASSERT_EQ(test::describeVoice(w.score()), "1 @0 note 3 4\n");
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"delete"}); }, "a deletion"), 1);
    EXPECT_EQ(test::describeVoice(w.score()), "");
}

// A measure deleted whole: its system is fitted to its width again and
// formatted, its neighbours renumbered and their signs and signatures decided
// anew. Undo puts the measure back with its system as it stood (the spacing
// of every measure, where each object stood, the barlines, the signatures and
// the signs its notes showed), not one fitted to the width again; redo gives
// back the system the deletion left. Each case then undoes and redoes a later
// step with the deletion.
TEST(UndoIdentityWindowTest, AMeasureDeletedWholeUndoesItsSystemAsItStood)
{
    struct Case {
        const char* name;
        std::function<std::vector<std::string>(test::SessionWindow&)> steps;
    };
    const Case cases[] = {
        {"measures of their own spacing",
            [](test::SessionWindow&) {
                return std::vector<std::string> {"cursor 0 0 4", "value q", "note 1^", "note 2^", "value e", "note 3^",
                    "note 2v", "cursor 1 0 4", "value h", "note 3^", "cursor 2 0 4", "value s", "note 3^", "note 1^",
                    "cursor 1 0 4"};
            }},
        {"a sign hidden by hand",
            [](test::SessionWindow&) {
                return std::vector<std::string> {"cursor 2 0 4", "value q", "note 1^", "accidental #", "note 1^",
                    "menu Notes>Accidentals>Hide Accidental", "cursor 1 0 4"};
            }},
        {"a system a blank one moved down",
            [](test::SessionWindow& w) {
                const int32_t second = firstMeasureOfNextSystem(w, 0);
                return std::vector<std::string> {"cursor " + std::to_string(second) + " 0 4", "value q", "note 1^",
                    "cursor 0 0 4", "structure after", "cursor " + std::to_string(2 * second + 1) + " 0 4"};
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        for (const std::string& step : c.steps(w))
            play(w, {step});
        const std::vector<uint8_t> before = w.bytes();
        EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"structure delete"}); }, c.name), 1);
        // A later step on the system the deletion left, undone with it.
        const UndoRecord* deletion = w.newestRecord();
        play(w, {"cursor 0 0 4", "value e", "note 2^"});
        ASSERT_NE(w.newestRecord(), deletion);
        w.undo();
        w.undo();
        EXPECT_TRUE(w.bytes() == before) << c.name << ": undone after a later step";
    }
}

namespace undo_identity_test {

// The staff steps of the members of the chord standing first in the measure,
// in the chord's own order (its stem and main note are read from it).
std::vector<int32_t> chordOrder(const test::SessionWindow& w, int32_t measure)
{
    std::vector<int32_t> steps;
    for (const auto& image : w.score().measureMaster().measureAt(0, measure)->noteList())
        if (const auto* chord = dynamic_cast<const LMChord*>(image.get())) {
            for (const auto& member : chord->noteList())
                steps.push_back(member->steps());
            break;
        }
    return steps;
}

}  // namespace undo_identity_test

// A chord of B and C, its B respelled up as C flat (level with the C), then
// one of the two at C respelled down as B sharp, past the other: the chord
// stands high to low again (its stem and main note are read from that order),
// and undo and redo give back the order of each side, heads standing level
// among them.
TEST(UndoIdentityWindowTest, AChordNoteRespelledPastAnotherKeepsTheChordInOrderThroughUndo)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value q", "note 1^", "chord 2"});
    ASSERT_EQ(undo_identity_test::chordOrder(w, 1), (std::vector<int32_t> {5, 4}));
    EXPECT_EQ(expectStepUndoesAndRedoes(
                  w, [&w] { play(w, {"select 1 -0.2 4", "menu Notes>Accidentals>Respell Up"}); }, "B respelled up"),
        2);
    ASSERT_EQ(undo_identity_test::chordOrder(w, 1), (std::vector<int32_t> {5, 5}));
    EXPECT_EQ(expectStepUndoesAndRedoes(
                  w, [&w] { play(w, {"select 1 0 5", "menu Notes>Accidentals>Respell Down"}); }, "C respelled down"),
        2);
    const std::vector<int32_t> order = undo_identity_test::chordOrder(w, 1);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), std::greater<>())) << order[0] << " " << order[1];
}

// A chord note nudged by an arrow key (it stays selected), then transposed
// down a second: placing the chord again sets the nudged head back onto the
// chord's place. Undo gives the chord and its members the state they had,
// the head nudged off, and redo the state the transposition left.
TEST(UndoIdentityWindowTest, ATransposedChordWithANudgedHeadUndoesTheChordAsItStood)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value q", "note 1^", "chord 5", "arrow <"});
    ASSERT_EQ(test::describeVoice(w.score()), "1 @0 chord 1 4 8\n");
    Transposer& transposer = w.run.app.controller().notationActions().transposer();
    transposer.setTransDirection(-1);
    transposer.setTransInterval(Transposer::transTable[4]);
    EXPECT_EQ(expectStepUndoesAndRedoes(
                  w, [&w] { play(w, {"menu Notes>Transpose"}); }, "a chord transposed"),
        1);
    EXPECT_EQ(test::describeVoice(w.score()), "1 @0 chord 1 4 7\n");
}

// A chord note nudged by an arrow key (it stays selected), then respelled up
// or down: the respelling places the head again, and only the chord's state
// kept before it moved gives back the chord and its members as they stood,
// the head nudged off; redo gives the state the respelling left.
TEST(UndoIdentityWindowTest, ARespelledChordWithANudgedHeadUndoesTheChordAsItStood)
{
    // The C respelled: up as D double flat, down as B sharp (level with the B).
    const std::pair<const char*, const char*> rows[] {
        {"menu Notes>Accidentals>Respell Up", "1 @0 chord 1 4 6\n"},
        {"menu Notes>Accidentals>Respell Down", "1 @0 chord 1 4 4\n"},
    };
    for (const auto& [menu, respelled] : rows) {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        play(w, {"cursor 1 0 4", "value q", "note 1^", "chord 2", "arrow <"});
        ASSERT_EQ(test::describeVoice(w.score()), "1 @0 chord 1 4 5\n");
        EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w, menu = menu] { play(w, {menu}); }, menu), 1);
        EXPECT_EQ(test::describeVoice(w.score()), respelled) << menu;
    }
}
// Eighteen rounds of a random session (seed 47), each undone and redone
// after it, then a rest entered into a triplet whose first member is beamed
// with notes before the bracket: the system's formatting measures the whole
// group over the grown bracket. Undo gives those notes beside the bracket,
// whose beats stay, the area they had with the group as it stood.
TEST(UndoIdentityWindowTest, ARestJoiningATripletUnderABeamGroupUndoesTheAreaOfTheMembersBesideIt)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"menu Notes>Lines>Build Octava", "chord 2", "menu Notes>Stems, Ties and Slurs>Smart Slur", "drop", "structure before", "select 7 1 0", "arrow >", "menu Notes>Accidentals>Accidental Brackets", "value q.", "menu Notes>Stems, Ties and Slurs>Convert from Graphic Notes", "menu Notes>Beams>Beam Flag Right"},
        {"menu Notes>Beams>Unbeam Notes", "transpose dim 2v", "menu Notes>Tuplets>Flip Tuplet", "menu Notes>Rests and Barlines>Hide/Show Barline", "rest", "note 1v", "note 5v", "menu Notes>Page and Hairpins>Build Decrescendo", "delete", "value h"},
        {"value q", "paste", "note 1v", "select 15 1 6", "note 5v", "select 15 0 6", "transpose dim 5v"},
        {"accidental #"},
        {"cursor 10 2 -5", "delete"},
        {"transpose Major 2v", "drag select 18 3.5 -1 3 2 14", "note 5v", "note 2v", "menu Notes>Page and Hairpins>Straighten Crescendo", "select 14 0 -4", "text 4 5 3 14", "menu Rhythm>Move to Voice 3"},
        {"menu Notes>Page and Hairpins>Hide Page Number", "note 1^", "menu Notes>Rests and Barlines>Expand Measure Rests", "note 5^", "menu Notes>Toggle Notehead", "note 3^"},
        {"chord 3", "pop-up 25", "drag range 15 2.5 15 1 1.5 16", "chord 4", "value q.", "menu Notes>Lines>Build Octava", "copy"},
        {"value s", "pop-up 5", "cut", "cursor 7 0 3", "pop-up 22", "menu Notes>Beams>Beam on Beat", "select 10 1.5 -2", "drop", "structure measure"},
        {"menu Notes>Lines>Build Line", "note 1v", "drag range 20 0.5 12 20 2 15", "cut", "paste over"},
        {"pop-up 26", "chord 2", "drag range 13 2 10 12 0 -3", "menu Notes>Rests and Barlines>Expand Measure Rests", "note 3v", "menu Notes>Hide/Show Stems", "drag range 12 0 9 17 0.5 13"},
        {"paste", "menu Notes>Page and Hairpins>Hide Page Number", "copy", "chord 2"},
        {"drag select 11 3.5 -6 10 3.5 17", "insert"},
        {"value e3", "rest", "menu Notes>Hide/Show Ledger Lines"},
        {"cut", "pop-up 13", "menu Notes>Accidentals>Quarter Flat"},
        {"drag select 5 1 15 20 1 17", "note 1v", "select 0 0 8", "rest", "menu Notes>Tuplets>Show Note Ratio", "pop-up 27", "menu Notes>Flip Stem"},
        {"paste over", "drag range 3 2 11 1 2.5 7", "menu Notes>Tie Notes", "value e", "arrow >", "exact paste"},
        {"text 4 3 2 4 4 2 10"}}, EncodeRounds::yes);
    play(w, {"menu Notes>Stems, Ties and Slurs>Show/Hide Ledger Lines", "drop", "structure after", "text 9 3 0 6", "menu Notes>Accidentals>Quarter Sharp"});
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"rest"}); }, "a rest joining the triplet");
}
// Twenty-seven rounds of a random session (seed 10), each undone and redone
// after it, then Straighten Tuplets on a chord's note under a triplet: its
// move record puts the note back and orders the chord again, which turns
// every member's tie with the stem. Undo and redo give each member the tie
// side it had, the straightened note its saved one.
TEST(UndoIdentityWindowTest, StraighteningATripletOfAChordNoteUndoesTheTieSidesOfItsMembers)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"insert", "menu Notes>Accidentals>Flat"},
        {"arrow >", "paste", "text 9 13 2.5 3 11 2 12", "arrow >", "drop", "structure before", "value s", "note 3v", "select 9 3 -2", "drag range 12 1.5 4 2 3.5 15"},
        {"drag select 6 1 -5 6 3 -5", "menu Notes>Beams>Extend Beam Left", "delete"},
        {"chord 5", "exact paste", "cut", "paste"},
        {"cut", "menu Notes>Accidentals>Force Accidental", "menu Notes>Tuplets>Form Nested Tuplet", "menu Notes>Beam Notes", "paste"},
        {"exact paste", "text 9 10 2.5 -2 3 0.5 17"},
        {"menu Rhythm>Beam Flag Left"},
        {"cursor 16 1 -6", "transpose minor 7^", "menu Notes>Beams>Beam on Beat", "menu Notes>Texts>Make Text Larger", "cursor 0 2 12", "text 4 14 0 17 10 1.5 -5", "menu Rhythm>Move to Cursor's Staff", "select 18 0.5 17", "rest", "note 4^"},
        {"delete", "pop-up 5", "menu Notes>Beam Notes", "arrow <", "note 2v", "note 1v", "drag range 5 0.5 1 0 0 2"},
        {"transpose dim 4^", "note 5v", "paste over", "menu Notes>Stems, Ties and Slurs>Flip Stems", "pop-up 18"},
        {"select 2 3 -3", "chord 4", "note 3^", "value e3", "value h"},
        {"menu Notes>Page and Hairpins>Build Decrescendo", "menu Notes>Accidentals>Respell Down"},
        {"paste", "text 21 8 3 -2 3 3.5 -3", "cut"},
        {"menu Notes>Make Text Smaller", "cursor 1 3.5 6", "rest", "cursor 10 2.5 10", "paste", "pop-up 20", "insert", "menu Rhythm>Build Grace Chord", "menu Notes>Rests and Barlines>Hide/Show Barline"},
        {"rest"},
        {"chord 2"},
        {"menu Notes>Beams>Straighten All Beams", "menu Notes>Tuplets>Show Note Ratio", "rest", "menu Notes>Texts>Add Text Oval"},
        {"note 5v", "arrow <", "value e3", "menu Notes>Beams>Beam Flag Right", "menu Notes>Lines>Build Trill", "text 21 19 0.5 6 9 0 11", "cut", "note 1^", "note 2v", "copy"},
        {"menu Notes>Rests and Barlines>Expand Measure Rests", "cursor 5 0.5 -5", "chord 5", "transpose Aug 1v", "menu Notes>Page and Hairpins>Niente Crescendo", "value e3", "cursor 2 0 13", "cursor 6 3.5 10", "arrow >"},
        {"drag range 19 2.5 9 8 1.5 13", "note 5v"},
        {"note 5v", "value q.", "menu Notes>Texts>Make Text Larger", "menu Notes>Texts>Make Text Global"},
        {"menu Notes>Texts>Make Header", "paste", "paste over", "menu Notes>Rests and Barlines>Hide/Show Barline", "arrow >", "note 4^", "pop-up 13", "drag select 11 2.5 6 16 2.5 -3", "menu Notes>Untie Notes", "cursor 16 0.5 4"},
        {"menu Notes>Make Text Smaller", "arrow <", "select 19 0.5 1", "note 1v", "transpose Aug 3^", "note 1^", "text 9 10 2.5 6 18 0 4"},
        {"drag select 8 0 5 14 3.5 -6", "menu Notes>Accidentals>Natural", "drag range 14 3.5 8 15 3.5 8"},
        {"cursor 6 3 7", "chord 4", "note 1^"},
        {"drag select 0 1 12 15 0.5 2", "paste over", "drag select 18 2.5 -6 9 0.5 -2", "menu Notes>Tuplets>Show Note Ratio", "drop", "structure measure"},
        {"pop-up 12", "transpose Major 3^", "paste", "insert", "menu Notes>Stems, Ties and Slurs>Create Artificial Harmonic", "accidental #", "chord 5", "value q"}}, EncodeRounds::yes);
    play(w, {"menu Notes>Accidentals>Unforce Accidental", "menu Rhythm>Beam Flag Left", "menu Notes>Tuplets>Straighten Tuplets", "note 1v"});
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"menu Rhythm>Straighten Tuplets"}); }, "straightening the triplet");
}

// A half rest on the third beat of bar 15 with a line, a hairpin or a pedal
// line built over it, then eighths entered into bar 16: the eighth that fills
// the bar spaces the system anew, narrowing bar 15, and the line follows its
// beats. Undo gives the line the place it had with the spacing as it stood,
// both ends and area, and redo the place the entry gave it.
TEST(UndoIdentityWindowTest, AnEntryRespacingTheSystemUndoesThePlaceOfALineOnTheBeatsItMoved)
{
    for (const char* const build : {"menu Notes>Lines>Build Line", "menu Notes>Page and Hairpins>Build Crescendo",
             "menu Notes>Lines>Build Trill", "menu Notes>Lines>Create Pedal"}) {
        SCOPED_TRACE(build);
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        play(w, {"value h", "cursor 14 2 5", "rest", build, "cursor 15 0 5", "value e"});
        const Measure& bar = *w.score().measureMaster().measureAt(0, 14);
        ASSERT_EQ(bar.noteList().size(), 2u) << "the rest and its line";
        const LMImage& line = *bar.noteList().back();
        ASSERT_FALSE(isAnyNoteOrRest(line.routineCode()));
        play(w, {"note 2v", "note 2v", "note 2v", "note 2v", "note 2v", "note 2v", "note 2v"});
        const float before = line.x1();
        expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 2v"}); }, "the eighth filling the bar");
        EXPECT_LT(line.x1(), before) << "the bar narrowed, the line with it";
    }
}

// A half note with a duration bar, and a blank measure inserted after its
// measure: the system shares its width anew and the bar ends where its
// measure now ends. Undo takes the measure out and gives the system its layout
// from before, the bar's end with it (seed 179 of the random sessions).
TEST(UndoIdentityWindowTest, ABlankMeasureBesideADurationBarUndoesTheBarsEnd)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"value h", "note 1", "note 3"});
    const std::shared_ptr<LMImage> half = w.score().measureMaster().measureAt(0, 0)->noteList().front();
    useTool(w, PageTools::Select);
    w.score().setEditList({half});
    play(w, {"menu Notes>Stems, Ties and Slurs>Show Duration Bar", "cursor 0 0 4"});
    const auto* first = dynamic_cast<const LMNote*>(half.get());
    ASSERT_TRUE(first != nullptr && first->drawsDuration());
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"drop", "structure measure"}); }, "the blank measure");
}

// A chord of a second, its lower head set beside the stem, and Build Chord of
// that head with the next note: the chord it leaves stands with one head.
// Undo puts the head back into it with the chord's state as it stood (the
// head beside the stem, the area covering it), not as placing it anew gives.
TEST(UndoIdentityWindowTest, UndoingBuildChordGivesTheChordAHeadLeftItsStateBack)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"value q", "note 1", "chord 2", "note 3"});
    const auto& list = w.score().measureMaster().measureAt(0, 0)->noteList();
    const auto chord = std::dynamic_pointer_cast<LMChord>(list.front());
    ASSERT_TRUE(chord && chord->noteList().size() == 2);
    const std::shared_ptr<LMImage> shifted = chord->noteList()[1];
    ASSERT_NE(static_cast<const LMNote&>(*shifted).shiftFlag(), 0);
    const std::shared_ptr<LMImage> next = list[1];
    useTool(w, PageTools::Select);
    w.score().setEditList({shifted, next});
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"menu Notes>Stems, Ties and Slurs>Build Chord"}); }, "Build Chord");
}

// Each button of the pages' pop-up edit menus beyond the Edit menu's four
// (slur, beam, articulations, tie, accidentals, hairpins, octavas, rests,
// pedal, trill, lines, arrows), on notes selected by a drag and over a
// range: whatever records its command writes, one Undo gives back the
// score's bytes and one Redo the changed bytes, as for a menu item. Undoing
// a slur the button drew over notes a slur of the same button had held,
// and redoing it, once read the older slur after it was freed; undoing
// measure rests built over a range left the measures squeezed and the
// system spaced as the rests had it.
// Over a range the arrows once left other bytes, as moving the notes and
// moving them back measured their areas afresh: the step now gives its
// systems the places and areas they had. A button listed here is a fault,
// and the test fails when one is mended without leaving the list, so it
// only shrinks.
TEST(UndoIdentityWindowTest, EachPopUpButtonIsOneStepOfUndo)
{
    const std::set<int32_t> stillFaultyOverARange {};
    for (const int32_t tool : {PageTools::Select, PageTools::SelectRange}) {
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        play(w, {"cursor 0 0 4", "value e", "note 1^", "note 3^", "note 5^", "note 4^", "value q", "note 2^",
                    "note 6^", "cursor 1 0 4", "note 3v", "note 1v", "value h", "note 5v"});
        for (int32_t tag = 4; tag <= EditMenus::lastTag; ++tag) {
            SCOPED_TRACE((tool == PageTools::Select ? "notes, button " : "a range, button ") + std::to_string(tag));
            // The first two bars: every note swept by the selection tool, or
            // the range tool's two clicks at their ends.
            useTool(w, tool);
            if (tool == PageTools::Select) {
                w.drag(w.pointAt(0, 0.0f, 30.0f), w.pointAt(1, 3.5f, -10.0f));
                ASSERT_FALSE(w.score().editList().empty()) << "the drag selects the notes";
            } else {
                w.click(w.pointAt(0, 0.0f, 4.0f));
                w.click(w.pointAt(1, 3.0f, 4.0f));
            }
            const UndoRecord* newest = w.newestRecord();
            const std::vector<uint8_t> before = w.bytes();
            w.run.app.performMenuEdit(*w.window, tag);
            if (w.newestRecord() == newest)
                continue;
            const std::vector<uint8_t> after = w.bytes();
            w.undo();
            EXPECT_EQ(w.newestRecord(), newest) << "one Undo takes the button's records";
            const bool undone = w.bytes() == before;
            w.redo();
            const bool redone = w.bytes() == after;
            w.undo();
            const bool known = tool == PageTools::SelectRange && stillFaultyOverARange.contains(tag);
            EXPECT_EQ(undone && redone, !known) << (known ? "mended, take it off the list" : "Undo or Redo left other bytes");
        }
    }
}

// A blank system inserted before a later system places the first measure's
// time signature on its first beat; notes entered further on widen their
// measure and the system shares its width again, moving that beat. Undo
// gives the time signature the place it had with the spacing given back,
// as it does the note on that beat.
TEST(UndoIdentityWindowTest, AnEntryRespacingTheSystemUndoesTheTimeSignaturesPlace)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    playRounds(w, {{"drop", "structure measure", "value h"}, {"cursor 11 0 -3", "structure before", "cursor 3 0 -4"},
                      {"note 1^", "note 5v", "rest"}});
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 3v"}); }, "an entry respacing the system");
}

// Rests to Notes leaves the rests it replaced selected, out of the score;
// Remove All Rests then acts only on rests standing in the score, so its
// undo puts none of them back beside the notes that replaced them.
TEST(UndoIdentityWindowTest, RemoveAllRestsAfterRestsToNotesUndoesToTheNotesAlone)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value q", "rest", "rest"});
    useTool(w, PageTools::Select);
    w.score().setEditList(w.score().measureMaster().measureAt(0, 1)->noteList());
    play(w, {"menu Notes>Stems, Ties and Slurs>Rests to Notes"});
    ASSERT_EQ(test::describeVoice(w.score()).find("rest"), std::string::npos) << test::describeVoice(w.score());
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"menu Notes>Rests and Barlines>Remove All Rests"}); }, "Remove All Rests");
    EXPECT_EQ(test::describeVoice(w.score()).find("rest"), std::string::npos) << test::describeVoice(w.score());
}

// A staccato on a note that a chord then forms around, replaced by a tenuto:
// the chord took the staccato over from the note, and the tenuto frees it,
// setting the chord's own playback length. Undo gives the staccato back as it
// stood, for the note it was made for, and the chord its own length.
TEST(UndoIdentityWindowTest, UndoingAnArticulationReplacedOnAChordGivesTheOldOneBackAsItStood)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value q", "note 4v", "pop-up 7", "chord 3"});
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"pop-up 8"}); }, "a tenuto over a staccato");
}

// A pedal line from the last rest of the first system to the first rest of
// the next, and a blank measure inserted in that next system: the line's end
// follows the system's spacing, and the area of the measure it stands in takes
// in the line's. Undo gives both back as they stood, not only the places of
// the system's own measures.
TEST(UndoIdentityWindowTest, ABlankMeasureUndoesALineEndingInItsSystem)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    const int32_t next = firstMeasureOfNextSystem(w, 0);
    ASSERT_GT(next, 0);
    play(w, {"value h", "cursor " + std::to_string(next - 1) + " 2 3", "rest", "rest"});
    const MeasureMaster& store = w.score().measureMaster();
    useTool(w, PageTools::Select);
    w.score().setEditList({store.measureAt(0, next - 1)->noteList().back(), store.measureAt(0, next)->noteList().front()});
    play(w, {"menu Notes>Lines>Create Pedal", "cursor " + std::to_string(next + 1) + " 0 3"});
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"drop", "structure measure"}); }, "a blank measure");
}

// A random session (seed 83) whose blank measures left a hairpin's second
// end behind its notes (a line's second end keeps its measure's number as
// measures go in before it): the hairpin ends in the measure after a system,
// and a blank measure put into that system brings that measure's number into
// it, so laying the system out places the end there. Undo gives the end back
// as it stood, though before the insertion the hairpin ended in no measure of
// that system.
TEST(UndoIdentityWindowTest, ABlankMeasureUndoesAHairpinWhoseEndItBringsIntoItsSystem)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"arrow >"},
        {"transpose dim 3^", "cursor 0 1.5 -4"},
        {"menu Notes>Lines>Create Pedal", "insert", "menu Notes>Lines>Build Trill", "menu Notes>Stems, Ties and Slurs>Convert to Graphic Notes", "accidental b", "value e3"},
        {"select 0 2 -1", "paste over", "copy", "menu Notes>Tuplets>Reset Nested Tuplet", "menu Notes>Accidentals>Toggle Ficta"},
        {"menu Notes>Beams>Beam Notes"},
        {"value h", "structure after", "transpose Aug 5^", "pop-up 7", "select 1 3.5 17", "chord 2"},
        {"chord 2", "drag select 11 3.5 -3 2 1 5", "menu Notes>Beams>Clear Beam Extension", "pop-up 22", "insert", "value s", "arrow >", "transpose dim 3^", "note 2^", "menu Notes>Flip Stem"},
        {"menu Notes>Page and Hairpins>Straighten Crescendo", "menu Notes>Tuplets>Form Nested Tuplet", "arrow <"},
        {"menu Notes>Accidentals>Flat"},
        {"rest", "menu Notes>Beams>Extend Beam Right", "rest", "pop-up 18"},
        {"cursor 15 0 3", "rest", "select 2 3 10", "rest", "menu Notes>Page and Hairpins>Build Decrescendo", "menu Notes>Lines>Create Pedal", "pop-up 12"},
        {"structure before", "menu Notes>Accidentals>Show Accidental", "menu Notes>Tuplets>Form Nested Tuplet", "menu Notes>Page and Hairpins>Build Decrescendo"},
        {"select 11 0.5 -4", "delete"},
        {"select 18 3.5 2", "transpose dim 7^", "note 5v", "select 13 3.5 -3", "drag select 12 1.5 16 5 1 -3", "exact paste", "drag range 18 0.5 14 19 3 0", "menu Notes>Rests and Barlines>Insert Rests"},
        {"structure after", "chord 4", "select 16 2 -3", "menu Rhythm>Move to Voice 1", "insert", "accidental b", "drag range 24 2.5 3 26 2.5 9", "text 9 27 0.5 8"},
        {"note 2v", "menu Notes>Accidentals>Force Sharps/Flats", "copy", "note 3^", "delete"},
        {"note 1v", "rest", "note 2v", "menu Notes>Texts>Make Text Global"},
        {"menu Notes>Accidentals>Show Accidental", "menu Notes>Rests and Barlines>Mensural Barlines", "cursor 11 3.5 9", "menu Notes>Beams>Unbeam Notes", "menu Notes>Flip Tie", "copy", "drag select 22 2 -2 8 1 2", "text 9 15 1 -1 1 2 -4"},
        {"menu Notes>Page and Hairpins>Add Cautionary Time Signature", "value s", "menu Notes>Tie Notes", "menu Notes>Lines>Build Line"},
        {"menu Notes>Beams>Beam Notes", "menu Notes>Texts>Make Text Smaller", "chord 4", "copy", "structure before"},
        {"value h", "cursor 13 0 8", "paste over", "menu Rhythm>Rests to Notes", "drag range 25 3.5 8 15 0.5 3", "note 5v", "paste", "select 2 3.5 11"},
        {"note 1^", "rest", "menu Notes>Rests and Barlines>Remove All Rests", "select 4 3.5 -5", "cut", "paste over"},
        {"text 21 22 3.5 8", "transpose Aug 5^", "select 3 1.5 3", "menu Notes>Lines>Build Trill", "menu Notes>Rests and Barlines>Remove All Rests"},
        {"note 1^"},
        {"chord 4", "pop-up 7", "structure before", "text 9 21 1.5 5 19 2 -4", "insert", "drop", "structure delete", "select 0 3 -1", "chord 2", "chord 4", "transpose Aug 5^"}}, EncodeRounds::yes);
    (void)w.bytes();
    play(w, {"rest", "drag range 28 0 -6 8 3.5 16", "note 3^", "note 3^", "menu Notes>Accidentals>Quarter Sharp", "rest", "rest", "drag range 18 1.5 -2 17 3 14"});
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"drop", "structure measure"}); }, "a blank measure");
}

// A triplet in the first system whose members hold areas a fresh measure
// would not give them (as a file may store them), and a blank measure
// inserted in the next system: the insertion lays out that system alone, so
// it measures only the brackets there, and its undo, which gives that system
// back, leaves the triplet as it found it.
TEST(UndoIdentityWindowTest, ABlankMeasureLeavesTheBracketsOfOtherSystemsAsTheyStood)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    const int32_t next = firstMeasureOfNextSystem(w, 0);
    ASSERT_GT(next, 0);
    play(w, {"cursor 0 0 3", "value e3", "note 4v", "note 5v", "note 3v"});
    const MeasureMaster& store = w.score().measureMaster();
    std::shared_ptr<LMTuplet> bracket;
    for (const auto& entry : store.measureAt(0, 0)->noteList())
        if (const TupletMember member(entry.get()); member.isUsable() && member.tupletImage(1))
            bracket = member.tupletImage(1);
    ASSERT_TRUE(bracket);
    for (LMImage* member : bracket->noteList()) {
        ASSERT_NE(member, nullptr);
        Rect stored = member->imageBounds();
        stored.height += 3.0;
        member->setImageBounds(stored);
    }
    play(w, {"cursor " + std::to_string(next + 1) + " 0 3"});
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"drop", "structure measure"}); }, "a blank measure");
}

// The rounds of a random session (seed 71) before its last: a triplet on the
// lower staff whose first note a note entered in the last round makes a chord.
void playSeventyOneBeforeItsLastRound(test::SessionWindow& w)
{
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"pop-up 23", "menu Notes>Texts>Add Text Frame"},
        {"cursor 14 3 3", "menu Notes>Page and Hairpins>Toggle Measure Number Format", "drag select 6 0 2 7 1 -2", "menu Notes>Tuplets>Show Ratio", "menu Rhythm>Toggle Duration Bar", "note 5v"},
        {"menu Notes>Rests and Barlines>Tick Barlines", "menu Notes>Beams>Beam Notes", "cursor 11 2.5 4", "value q.", "accidental b", "menu Notes>Beam Notes", "rest"},
        {"note 4^", "insert", "drag select 14 1 4 10 0.5 -4", "menu Notes>Beams>Clear Beam Flag", "menu Notes>Tuplets>Straighten Tuplets", "value e3", "menu Notes>Texts>Make Text Larger", "chord 3", "insert", "drag range 15 3.5 3 6 0.5 13"},
        {"rest", "value q", "insert"},
        {"menu Notes>Rests and Barlines>Hide/Show Barline", "arrow <", "insert", "value e", "cursor 14 0 4", "paste", "paste over", "copy"},
        {"chord 2", "chord 2", "value q", "menu Notes>Page and Hairpins>Straighten Crescendo", "note 1v", "menu Notes>Lines>Build Line", "drag range 15 3 5 12 3 -4", "menu Rhythm>Move to Voice 2", "menu Notes>Accidentals>Unforce Accidental"},
        {"menu Rhythm>Move to Voice 2", "menu Notes>Tuplets>Reset Nested Tuplet", "drag select 5 3 -4 0 2.5 -2", "select 8 0.5 11", "note 5v"},
        {"structure before"},
        {"note 5v", "menu Notes>Texts>Make Text Larger", "cursor 8 0.5 11", "select 16 1.5 3", "structure before", "note 2v", "menu Notes>Beams>Beam Notes", "cursor 0 2 -2"},
        {"pop-up 25"},
        {"menu Notes>Texts>Make Header", "menu Notes>Page and Hairpins>Niente Crescendo", "menu Notes>Tuplets>Reset Nested Tuplet", "menu Notes>Lines>Build Octava Basso"},
        {"menu Rhythm>Move to Cursor's Voice", "menu Notes>Rests and Barlines>Remove All Rests", "cursor 23 0 13", "note 2v", "chord 4"},
        {"menu Rhythm>Build Grace Chord", "accidental #", "chord 5", "note 5v", "select 14 1.5 7", "insert", "menu Notes>Hide Accidental", "pop-up 15"},
        {"note 3v", "menu Notes>Flip Tie", "menu Notes>Texts>Add Text Frame", "drag select 6 1.5 0 8 3 2", "paste", "select 23 2.5 2"},
        {"chord 3", "transpose Major 2v", "cut"},
        {"cursor 23 3.5 -1", "chord 5", "menu Notes>Beams>Beam Groups", "menu Notes>Texts>Make Text Global", "menu Notes>Tuplets>Show Note Ratio", "cut", "pop-up 7", "note 2v", "rest"},
        {"menu Notes>Lines>Build Octava Basso", "note 4v", "value e3"},
        {"cursor 20 2.5 13", "drag range 13 3.5 3 23 3 -6", "menu Notes>Beams>Unbeam Notes", "menu Notes>Texts>Toggle Text Annotation", "accidental #", "menu Notes>Accidentals>Quarter Sharp", "note 4v", "exact paste", "insert", "note 3v"},
        {"menu Notes>Texts>Centre Text on Page", "menu Notes>Tuplets>Form Tuplet", "exact paste", "menu Notes>Rests and Barlines>Tick Barlines", "chord 3", "menu Notes>Page and Hairpins>Hide Page Number", "menu Notes>Beams>Beam Flag Right", "paste over"},
        {"transpose Major 2^", "paste over", "rest", "drag range 2 2.5 6 16 0.5 17", "note 3^", "cut", "pop-up 9", "menu Notes>Stems, Ties and Slurs>Halve Rhythm", "accidental #", "transpose minor 6v"},
        {"delete", "menu Notes>Accidentals>Quarter Flat", "note 4v", "pop-up 25", "menu Notes>Texts>Centre Text on Page"}}, EncodeRounds::yes);
}

// The random session of seed 71 ends with a note entered on the first note of
// a triplet on the lower staff, which makes it a chord and moves the bracket
// to the chord's side: the drawing after the entry places the bracket there,
// and what reads the bracket before that drawing (the area of its measure,
// measured afresh) reads where the bracket stands. The entry, its undo and its
// redo each leave the bracket where their own side's drawing puts it, so the
// measure's area comes back with each side: the round undone and redone whole,
// and each of its steps on its own.
TEST(UndoIdentityWindowTest, AChordFormedOnATripletsDrawerLeavesTheBracketWhereItsSideDrawsIt)
{
    {
        SCOPED_TRACE("the round whole");
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        playSeventyOneBeforeItsLastRound(w);
        expectStepUndoesAndRedoes(w,
            [&w] { play(w, {"structure after", "accidental b", "select 19 2.5 -3", "note 5v", "cursor 27 3 9", "chord 2"}); },
            "a round ending in a chord on a triplet");
    }
    {
        SCOPED_TRACE("step by step");
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        playSeventyOneBeforeItsLastRound(w);
        for (const char* const step : {"structure after", "accidental b", "select 19 2.5 -3", "note 5v"})
            expectStepUndoesAndRedoes(w, [&w, step] { play(w, {step}); }, step);
    }
}

// Notes to Rests leaves the notes it replaced selected, out of the score: Copy
// then writes only what stands in the score, the rests, and an exact paste of
// them undoes and redoes to the byte.
TEST(UndoIdentityWindowTest, CopyAfterNotesToRestsTakesOnlyTheRests)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    play(w, {"value h", "note 4v", "menu Rhythm>Notes to Rests", "copy"});
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"exact paste"}); }, "an exact paste");
    EXPECT_EQ(test::describeVoice(w.score()).find("note"), std::string::npos) << test::describeVoice(w.score());
}

// A chord's new head nudged by an arrow, then cut: the nudge leaves the
// chord's head end where it stood. Undo puts the head back into the chord
// with the chord's state as it stood with it, not as placing it anew gives.
TEST(UndoIdentityWindowTest, UndoingACutChordHeadGivesTheChordItsStateBack)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    playRounds(w, {{"chord 5", "value s"}, {"note 4v"}});
    play(w, {"chord 5", "pop-up 27"});
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"cut"}); }, "a cut chord head");
}


// A random session (seed 43) whose blank measures carried a line's first end
// on while its second stayed, so the line stands in a measure of a later
// system and ends in an earlier one: an entry that spaces the earlier system
// anew moves that end. Undo gives it back as it stood, with the system's
// spacing, though the line stands in no measure of that system.
TEST(UndoIdentityWindowTest, AnEntryRespacingTheSystemABackwardLineEndsInUndoesTheLinesEnd)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"menu Notes>Page and Hairpins>Toggle Measure Number Format", "drop", "structure delete", "cursor 10 3.5 14", "select 0 1.5 11", "rest", "pop-up 22", "drag range 1 3 6 9 2.5 12"},
        {"paste", "menu Notes>Texts>Make Header", "drop", "structure delete", "value h", "select 10 2.5 -1", "menu Notes>Stems, Ties and Slurs>Create Artificial Harmonic", "select 10 1.5 0", "cursor 5 2 5", "cursor 10 0.5 1"},
        {"menu Notes>Page and Hairpins>Add Cautionary Time Signature", "copy", "pop-up 19", "insert", "note 5v", "menu Rhythm>Move to Voice 1", "chord 4"},
        {"menu Notes>Flip Tie", "pop-up 11", "drag select 5 0 17 8 3 -1", "menu Rhythm>Notes to Rests", "menu Notes>Rests and Barlines>Add/Remove Begin Repeat", "cursor 7 1.5 16", "pop-up 11", "select 8 0.5 6", "text 4 12 1 -1 8 3.5 2", "chord 2"},
        {"note 1v"},
        {"drag select 7 3 2 8 3.5 17", "menu Notes>Rests and Barlines>Hide/Show Rests", "note 1v", "pop-up 15"},
        {"transpose Aug 7^", "value e", "menu Notes>Tuplets>Show Ratio", "copy", "delete"},
        {"value q.", "transpose dim 5^", "paste over", "menu Notes>Page and Hairpins>Add Cautionary Time Signature", "structure before", "drag range 0 3.5 1 17 2 14", "menu Notes>Texts>Make Text Smaller"},
        {"select 3 0 -3", "menu Notes>Rests and Barlines>Add/Remove Begin Repeat"},
        {"menu Notes>Accidentals>Toggle Ficta", "paste over", "menu Notes>Accidentals>Sharp", "menu Notes>Beams>Beam Flag Left", "menu Rhythm>Move to Voice 2", "menu Notes>Texts>Make Text Larger"},
        {"menu Notes>Rests and Barlines>Hide/Show Rests", "cursor 12 1 13", "menu Notes>Remove Dot", "paste over", "transpose minor 6^"},
        {"cut", "menu Notes>Tuplets>Hide Bracket", "note 1v", "menu Notes>Accidentals>Force Sharps/Flats"},
        {"note 2v", "note 4v", "arrow >", "insert", "arrow >", "note 3v", "accidental #", "menu Notes>Lines>Build Line", "cursor 8 2 12"},
        {"menu Notes>Beams>Extend Beam Right", "cursor 4 1.5 2", "rest", "select 2 1.5 -3"},
        {"chord 5", "chord 2", "menu Notes>Tuplets>Show Ratio", "menu Notes>Rests and Barlines>Insert Rests", "text 9 14 2 -2 7 0 17", "cut", "menu Notes>Stems, Ties and Slurs>Convert from Graphic Notes", "accidental #"},
        {"menu Notes>Texts>Make Text Smaller", "drag select 14 1.5 7 7 3 8"},
        {"arrow <", "cut", "menu Notes>Stems, Ties and Slurs>Notes to Rests", "menu Notes>Page and Hairpins>Niente Crescendo", "drop", "structure measure", "menu Rhythm>Build Chord"},
        {"note 1^", "select 5 0.5 12", "delete", "copy", "cursor 13 3 16", "menu Notes>Stems, Ties and Slurs>Flip Ties", "chord 3", "pop-up 11", "note 4^", "value e3"},
        {"arrow <", "select 13 1 11", "rest", "select 13 2.5 14", "text 4 7 1 1 9 2 17"},
        {"accidental b", "pop-up 25", "menu Notes>Untie Notes", "chord 4", "exact paste", "chord 2", "arrow >"},
        {"cursor 9 3 2", "accidental #", "menu Notes>Stems, Ties and Slurs>Create Artificial Harmonic", "rest", "select 6 3 -5", "accidental b", "structure after"},
        {"rest", "rest", "value q.", "menu Notes>Texts>Add Text Frame", "menu Notes>Accidentals>Sharp", "pop-up 13", "menu Notes>Tuplets>Show Ratio", "menu Notes>Rests and Barlines>Hide/Show Rests", "value h", "note 4v"},
        {"rest", "accidental #", "text 4 2 1.5 8 5 1.5 1", "menu Notes>Beams>Beam Notes", "menu Notes>Rests and Barlines>Remove All Rests", "menu Notes>Page and Hairpins>Straighten Crescendo", "paste over", "menu Notes>Beams>Clear Beam Flag", "arrow <"},
        {"arrow >", "drag range 0 1 14 15 0 13", "chord 5", "menu Notes>Rests and Barlines>Mensural Barlines", "drop", "structure delete"},
        {"rest", "menu Notes>Accidentals>Hide Accidental", "note 3^", "accidental #"},
        {"menu Notes>Texts>Make Text Smaller", "note 3v", "menu Notes>Texts>Make Text Smaller", "insert"}}, EncodeRounds::yes);
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 2v"}); }, "an entry respacing the system");
}

// A random session (seed 56) copies a beamed group whose beam no longer names
// the note holding it, and pastes it exactly: the paste rebuilt the beam from
// the names alone, leaving its first note beamed under a beam that did not
// list it, and redo, putting that note back into its beam, listed it. The
// paste lists the holder as the group's first member, so redo gives back
// the beam the paste made.
TEST(UndoIdentityWindowTest, RedoingAnExactPasteGivesTheBeamItsMembersAsThePasteLeftThem)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    QApplication::clipboard()->clear();
    playRounds(w, {
        {"menu Notes>Texts>Make Text Smaller"},
        {"rest", "paste over", "menu Notes>Texts>Add Text Oval", "cursor 0 1 -4", "copy"},
        {"pop-up 18", "paste over", "menu Notes>Page and Hairpins>Straighten Crescendo", "accidental #", "text 4 13 3 -1 8 2 6", "transpose dim 7^", "chord 3", "menu Notes>Add Dot", "menu Notes>Beams>Straighten All Beams"},
        {"rest", "select 7 2.5 12", "menu Notes>Beams>Clear Beam Extension", "rest", "menu Notes>Lines>Build Line", "value e3", "menu Notes>Page and Hairpins>Hide System Dividers"},
        {"copy"},
        {"select 5 3.5 16", "accidental #", "value e", "drag range 7 3 10 8 1 -5", "paste over", "menu Notes>Remove Dot", "note 4^"},
        {"pop-up 17", "drop", "structure delete", "cursor 0 2 4", "chord 5", "select 0 0.5 16", "rest"},
        {"pop-up 10", "pop-up 12", "select 9 2.5 11", "cut", "cut", "select 1 3 13", "menu Notes>Page and Hairpins>Niente Crescendo"},
        {"menu Notes>Beams>Beam on Beat", "insert"},
        {"menu Notes>Slur Notes", "arrow >", "select 4 0 17", "menu Notes>Rests and Barlines>Remove All Rests", "chord 4"},
        {"value e3", "select 4 1 17"},
        {"menu Notes>Lines>Create Pedal", "arrow <", "menu Notes>Texts>Make Text Global", "drag range 4 3 14 11 0.5 16", "transpose Major 3v"},
        {"menu Rhythm>Beam Flag Right", "cursor 4 0.5 12", "menu Notes>Lines>Build Octava Basso", "pop-up 9"},
        {"value e", "insert", "menu Notes>Lines>Build Line", "text 4 13 1 2 5 2 16", "menu Notes>Page and Hairpins>Niente Crescendo"},
        {"menu Notes>Accidentals>Show Accidental", "rest", "exact paste", "menu Notes>Page and Hairpins>Toggle Measure Number Format", "paste over"},
        {"chord 5", "cut", "cursor 7 2.5 3", "pop-up 17", "pop-up 6", "pop-up 22", "select 11 2.5 -2", "value q."},
        {"drag select 4 3 3 6 1.5 3", "transpose minor 6^", "menu Notes>Stems, Ties and Slurs>Notes to Rests", "menu Notes>Beams>Beam Groups", "text 9 10 0 5", "value e3"},
        {"menu Notes>Texts>Make Text Global", "menu Notes>Stems, Ties and Slurs>Double Rhythm", "transpose Perfect 5^"},
        {"insert", "accidental b", "drag select 0 2.5 -5 8 1.5 -4", "delete"},
        {"cursor 2 1.5 -1", "value h", "chord 5", "menu Notes>Rests and Barlines>Mensural Barlines"},
        {"pop-up 14", "pop-up 8", "insert", "text 21 3 1.5 -2", "menu Notes>Accidentals>Accidental Brackets", "rest", "select 9 1.5 3", "cursor 4 1 -4", "text 21 0 2 -2"},
        {"insert", "menu Rhythm>Move to Cursor's Staff", "cut", "chord 3", "pop-up 24", "structure after"},
        {"note 5v", "menu Notes>Beams>Beam Notes", "menu Notes>Accidentals>Flat", "insert"},
        {"pop-up 12"},
        {"menu Notes>Page and Hairpins>Straighten Crescendo", "copy", "text 4 12 0 15", "transpose Major 6^", "value q.", "chord 2", "drag range 6 0.5 0 14 2 -1", "menu Notes>Show Accidental"}}, EncodeRounds::yes);
    expectStepUndoesAndRedoes(w, [&w] { play(w, {"exact paste"}); }, "an exact paste");
}

// Sixteenths, unbeamed, the third tied to the fourth, the fourth selected:
// a note entered on the third's beat makes a chord that sets the tied head
// aside, past the fourth, which the entry's clearing of the selection then
// measures as if its tie came in from the system before. Undo gives the
// fourth the area it had, redo the one the entry left.
TEST(UndoIdentityWindowTest, AHeadSetAsidePastTheNoteItIsTiedToUndoesThatNotesArea)
{
    struct Case {
        const char* name;
        std::vector<std::string> first;
        const char* entry;
    };
    const Case cases[] {
        {"a second below forms a chord", {}, "note 2v"},
        {"a unison forms a chord", {}, "note 1^"},
        {"a second below joins a chord", {"note 5v"}, "note 4^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        play(w, {"cursor 1 0 4", "value s", "note 1^", "note 1^", "note 1^", "note 1^", "note 1^", "note 1^"});
        const Measure& bar = *w.score().measureMaster().measureAt(0, 1);
        ASSERT_EQ(bar.noteList().size(), 6u);
        const auto from = std::dynamic_pointer_cast<LMNote>(bar.noteList()[2]);
        const auto to = std::dynamic_pointer_cast<LMNote>(bar.noteList()[3]);
        ASSERT_TRUE(from && to);
        w.score().setWhatFlag(PageTools::Select);
        w.score().setEditList({bar.noteList().begin(), bar.noteList().end()});
        play(w, {"menu Notes>Beams>Unbeam Notes"});
        w.score().setEditList({from, to});
        play(w, {"menu Notes>Tie Notes"});
        ASSERT_EQ(from->tiedTo(), to);
        play(w, {"cursor 1 0.5 4"});
        for (const std::string& step : c.first)
            play(w, {step});
        play(w, {"cursor 1 0.5 4", "select 1 0.75 4"});
        expectStepUndoesAndRedoes(w, [&w, &c] { play(w, {c.entry}); }, c.entry);
        ASSERT_EQ(from->tiedTo(), to);
        EXPECT_GT(from->x1(), to->x1()) << "the tied head stands aside, past the note its tie ends at";
    }
}

// Eighths beamed in pairs, then the first dragged up with the select tool:
// redoing the move measures the whole group again, which need not give the
// areas the drag left. Redo gives back those areas.
TEST(UndoIdentityWindowTest, RedoingADragOfABeamedNoteGivesBackTheAreasTheDragLeft)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    play(w, {"cursor 1 0 4", "value e", "note 1^", "note 1^", "note 1^", "note 1^"});
    const std::string entered = test::describeVoice(w.score());
    ASSERT_NE(entered.find("beamed"), std::string::npos) << entered;
    EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"drag select 1 0 4 1 0 7"}); }, "the drag"), 1);
    EXPECT_NE(test::describeVoice(w.score()), entered) << "the drag moved the note";
}


// A selected note whose stored area is not what measuring it gives (as a
// transposition's undo or a layout step may leave it), then a note entered
// elsewhere, whose entry clears the selection and so measures the selected
// note again: undoing the entry gives the note the area it had, and redo the
// area the clearing gave. So for a lone note, a chord and a beamed note.
TEST(UndoIdentityWindowTest, AnEntryClearingTheSelectionUndoesTheAreasItMeasured)
{
    struct Case {
        const char* name;
        std::vector<std::string> music;
    };
    const Case cases[] {
        {"a lone note", {"value q", "note 1^"}},
        {"a chord", {"value q", "note 1^", "chord 3"}},
        {"a beamed note", {"value e", "note 1^", "note 1^"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        play(w, {"cursor 1 0 4"});
        for (const std::string& step : c.music)
            play(w, {step});
        const std::shared_ptr<LMImage> selected = w.score().measureMaster().measureAt(0, 1)->noteList().front();
        ASSERT_TRUE(selected && isAnyNote(selected->routineCode()));
        play(w, {"cursor 2 0 4"});
        w.score().setEditList({selected});
        selected->setIsSelected(true);
        const Rect stale = selected->imageBounds().insetBy(-3.0, -5.0);
        selected->setImageBounds(stale);
        if (auto* chord = dynamic_cast<LMChord*>(selected.get()))
            for (const auto& member : chord->noteList())
                member->setImageBounds(stale);
        EXPECT_EQ(expectStepUndoesAndRedoes(w, [&w] { play(w, {"note 1^"}); }, "the entry"), 1);
        EXPECT_TRUE(std::find(w.score().editList().begin(), w.score().editList().end(), selected)
            == w.score().editList().end())
            << "the entry cleared the selection";
        EXPECT_NE(selected->imageBounds(), stale) << "the clearing measured the note again";
    }
}

}  // namespace
}  // namespace tessarel
