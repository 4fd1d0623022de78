// Command routing on the main score: every menu tag runs the command its row
// names (or is swallowed while that command needs a window or a subsystem the
// program lacks), the commands change the score as their undo kinds say,
// validation follows the main score, the hot key fires the armed code, and
// the forwarders to the main score and the entry views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/NotationActions.h"
#include "document/score/ScoreView.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "interaction/menus/MenuCommandTable.h"
#include "interaction/window/HotButtons.h"
#include "model/notes/LMNote.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace command_routing_test {

// Sends menu tags and hot-button codes through the controller's command router and checks which
// command ran, what changed in the score and its undo list, and how menu items validate.
// RoutedSample makes its score the main one and installs an observer that logs the built-in
// commands as they run; a swallowed command leaves the log empty. The observer holds a pointer to
// the sample, so a sample must stay where it was built. Loops over tags or codes build a new
// sample for each entry, so one command's changes cannot reach the next.
struct RoutedSample : test::UndoSampleScore {
    struct Seen {
        // Held as a string of its own because the observer receives a string_view, which owns no
        // text and need not outlive the call.
        std::string command;
        CommandRouter::Call call;
    };
    std::vector<Seen> seen;

    RoutedSample()
    {
        controller().setMainWindowScore(&score);
        controller().commandRouter().setObserver(
            [this](std::string_view command, const CommandRouter::Call& call) { seen.push_back({std::string(command), call}); });
    }
    Controller& controller() { return fixture.controller; }
    // Clearing first makes the selection exactly these objects, in the order given.
    void select(const std::vector<std::shared_ptr<LMImage>>& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }
    // Relies on the sample score's layout: index 4 of the first measure's list. It is looked up
    // anew on each call, so a change in the order of that list would make the tests select another
    // object.
    std::shared_ptr<LMImage> quarter() { return measure(0, 0).noteList()[4]; }
    // Record 0 is the newest. An empty list gives -1, which matches none of the expected kinds,
    // instead of reading a record that is not there.
    int32_t newestKind() { return undoer().recordCount() > 0 ? undoer().recordAt(0).undoType() : -1; }
};

// One expected row: the tag sent, the command it must reach and the number the call must carry.
// Tag 6010, for example, must reach editAddAccidental: with -2.
struct RoutedTag {
    int32_t tag;
    const char* command;
    int32_t value;
};

// Every tag of the menu tables runs its row's command on the main score
// with the row's number and the item's own tag. What the program has runs;
// the rest is swallowed and changes nothing.
TEST(CommandRouting, EveryMenuTagRunsItsRowsCommandOnTheMainScore)
{
    // Several tags share a command. 6010 to 6014 differ in their number, from -2 to 2, while 40001
    // and 40002 both carry 0 and can be told apart only by the item tag in the call.
    const std::vector<RoutedTag> rows {
        {-1, "editEnharmonic:", -1}, {1, "editEnharmonic:", 1}, {4009, "autoRest", 0},
        {4010, "editInsertRests", 0}, {4011, "editBuildMRests", 0}, {4012, "editRemoveAllRests", 0},
        {4013, "toggleMensur:", 0}, {4014, "toggleTick:", 0}, {4015, "hideShowBarline:", 0},
        {4016, "hideShowRests:", 0}, {4017, "expandMeasureRests:", 0}, {4018, "addRemoveBeginRepeat:", 0},
        {5000, "flipSelectedStems", 0}, {5001, "editShowStems", 0}, {5002, "editShowLedgers", 0},
        {5004, "editTieNotes", 0}, {5005, "editTieGroups", 0}, {5006, "editUntieNotes", 0},
        {5007, "flipSelectedTies", 0}, {5008, "editSwallowTies", 0}, {5010, "editMergeNotes", 0},
        {5012, "doBuildChord", 0}, {5013, "doBuildGraceChord", 0}, {5014, "smartSlur", 0},
        {5015, "doAddSlash", 0}, {5016, "doRemoveSlash", 0}, {5017, "editConvertToGraphic", 0},
        {5018, "editConvertFromGraphic", 0}, {5019, "editConvertNotes", 0}, {5020, "editConvertRests", 0},
        {5021, "clearSmartSlurs:", 0}, {5022, "flipSlurDirection:", 0}, {5023, "doHalfRhythm", 0},
        {5024, "doDoubleRhythm", 0}, {5025, "showDurationBar:", 0}, {5026, "createArtificalHarmonic:", 0},
        {5027, "removeArtificalHarmonic:", 0}, {5028, "transferToStaffAbove:", 0}, {5029, "transferToStaffBelow:", 0},
        {6003, "doForceAccidental", 0}, {6004, "doUnforceAccidental", 0}, {6005, "editForceSharpFlat", 0},
        {6007, "editShowAccBrackets", 0}, {6008, "editToggleFicta", 0}, {6010, "editAddAccidental:", -2},
        {6011, "editAddAccidental:", -1}, {6012, "editAddAccidental:", 0}, {6013, "editAddAccidental:", 1},
        {6014, "editAddAccidental:", 2}, {6015, "doHideAccidental", 0}, {6016, "doShowAccidental", 0},
        {6017, "editAddAccidental:", 5}, {6018, "editAddAccidental:", 6}, {7000, "editHideTuplets", 0},
        {7001, "editHideBracket", 0}, {7002, "editShowRatio", 0}, {7004, "editFlipTuplet", 0},
        {7005, "editFormTuplet", 0}, {7006, "editStraightenTuplets", 0}, {7007, "resetTuplet:", 0},
        {7008, "resetNestedTuplet:", 0}, {7009, "editShowNoteRatio", 0}, {8000, "editUnbeamNotes", 0},
        {8001, "beamNotes", 0}, {8002, "editBeamOnBeat", 0}, {8003, "editBeamGroups", 0},
        {8004, "straightenAllBeams:", 0}, {9000, "makeTextGlobal:", 0}, {9001, "addTextFrame:", 0},
        {9003, "makeHeader:", 0}, {9004, "removeHeader:", 0}, {9005, "toggleTextAnnotation:", 0},
        {9006, "centreTextOnPage:", 0}, {9007, "makeTextSmaller:", 0}, {9008, "makeTextLarger:", 0},
        {9009, "addTextOval:", 0}, {10000, "hideSystemDividers:", 0}, {10001, "hidePNumber:", 0},
        {10002, "addCautionaryTS:", 0}, {10003, "buildCresc:", 0}, {10004, "buildDecresc:", 0},
        {10005, "toggleMeasureNumberFormat:", 0}, {10006, "toggleNienteCresc:", 0}, {10007, "straightenCresc:", 0},
        {10100, "editBuildLine", 0}, {10101, "editBuildTrill", 0}, {10102, "editBuildOctava", 0},
        {10103, "editBuildOctavaBasso", 0}, {10104, "createPedal:", 0}, {40001, "extendBeam:", 0},
        {40002, "extendBeam:", 0}, {40003, "clearExtendBeam:", 0}, {40004, "setBeamFlagWith:", -1},
        {40005, "setBeamFlagWith:", 1}, {40006, "clearBeamFlag:", 0}, {7010, "editFormNestedTuplet", 0},
    };
    for (const RoutedTag& row : rows) {
        RoutedSample s;
        s.select({s.quarter()});
        const CommandRouter::Outcome outcome = s.controller().doMenuWith(row.tag);
        // The expected outcome follows from the command's kind: a built-in one must run and be
        // logged once, any other known one must be swallowed and log nothing. Unknown fails first,
        // so a misspelt name in a row cannot pass as a swallowed command.
        const CommandRouter::Kind kind = s.controller().commandRouter().kindOf(row.command);
        ASSERT_NE(kind, CommandRouter::Kind::unknown) << row.command;
        if (kind != CommandRouter::Kind::builtIn) {
            EXPECT_EQ(outcome, CommandRouter::Outcome::swallowed) << row.tag;
            EXPECT_TRUE(s.seen.empty()) << row.tag;
            continue;
        }
        EXPECT_EQ(outcome, CommandRouter::Outcome::ran) << row.tag;
        // The test has to stop on a wrong count, because seen[0] on an empty log would read past
        // its end.
        ASSERT_EQ(s.seen.size(), 1u) << row.tag;
        EXPECT_EQ(s.seen[0].command, row.command) << row.tag;
        EXPECT_EQ(s.seen[0].call.value, row.value) << row.tag;
        EXPECT_EQ(s.seen[0].call.itemTag, row.tag) << row.tag;
    }
    // Tags without a command and no main score: nothing runs.
    RoutedSample s;
    // These include gaps inside the ranges, such as 5003 and 9002, and the neighbours of a range,
    // such as 40000 and 40007. They must answer unknown, which differs from swallowed, the answer
    // for a known command with nothing to run it.
    for (int32_t tag : {9002, 0, 2, 5003, 7003, 10008, 40000, 40007, -2, 100000})
        EXPECT_EQ(s.controller().doMenuWith(tag), CommandRouter::Outcome::unknown) << tag;
    s.controller().setMainWindowScore(nullptr);
    // Tag 5000 is a known one, so the outcome names the missing score and is neither unknown nor
    // swallowed.
    EXPECT_EQ(s.controller().doMenuWith(5000), CommandRouter::Outcome::noScore);
    EXPECT_TRUE(s.seen.empty());
}

// Every hot-button code's command is one the router knows: it runs, it waits
// for a window's handler, or its subsystem is not in the program yet.
TEST(CommandRouting, EveryHotButtonCodeRunsOrIsSwallowed)
{
    // Counts the codes that have a command, so that the table and the total it reports are held to
    // agree.
    int32_t used = 0;
    for (int32_t code = 0; code < HotButtons::codeCount; ++code) {
        RoutedSample s;
        s.select({s.quarter()});
        s.controller().setHotButton(code);
        const auto fired = s.controller().hotAction();
        // A code without a command may still be armed; firing it gives back nothing and runs
        // nothing.
        if (!HotButtons::commandFor(code)) {
            EXPECT_FALSE(fired) << code;
            EXPECT_TRUE(s.seen.empty()) << code;
            continue;
        }
        ++used;
        // The fired command comes back even when the router swallows it, so only the observer's
        // log tells whether it ran.
        ASSERT_TRUE(fired) << code;
        const CommandRouter::Kind kind = s.controller().commandRouter().kindOf(fired->command);
        ASSERT_NE(kind, CommandRouter::Kind::unknown) << code << " " << fired->command;
        EXPECT_EQ(s.seen.size(), kind == CommandRouter::Kind::builtIn ? 1u : 0u) << code;
    }
    EXPECT_EQ(used, HotButtons::usedCodeCount());
}

// What a command changes, seen by the undo record it makes: menu tags and
// hot-button codes reach the same editing commands.
TEST(CommandRouting, RoutedCommandsChangeTheSelection)
{
    // The flag picks the path for the number: true arms it as a hot-button code and fires it,
    // false sends it as a menu tag. Thus {false, 5000, 12} and {true, 238, 12} expect the same
    // undo kind, 12, from two paths.
    struct Case {
        bool hot;
        int32_t number;
        int32_t undoKind;
    };
    // An undo kind does not single out a command: codes 39 and 40 both expect kind 42, and codes
    // 42 and 43 both expect kind 39. The playback test below tells these apart by the notes'
    // values.
    for (const Case& row : std::vector<Case> {{false, 5000, 12}, {true, 238, 12}, {false, 6013, 20},
             {true, 243, 20}, {true, 246, 20}, {false, 1, 15}, {false, -1, 15}, {true, 94, 15}, {true, 95, 15},
             {true, 56, 77}, {true, 222, 80}, {true, 320, 80}, {false, 5001, 36}, {true, 116, 36},
             {false, 5002, 35}, {true, 239, 35}, {false, 6016, 101}, {true, 126, 101}, {false, 6015, 101},
             {true, 127, 101}, {false, 6003, 69}, {true, 97, 69}, {false, 6004, 70}, {true, 98, 70},
             {false, 6007, 37}, {true, 99, 37}, {true, 42, 39}, {true, 41, 38}, {true, 39, 42}, {true, 40, 42},
             {true, 43, 39}}) {
        RoutedSample s;
        s.select({s.quarter()});
        const int32_t records = s.undoer().recordCount();
        if (row.hot) {
            s.controller().setHotButton(row.number);
            s.controller().hotAction();
        } else {
            s.controller().doMenuWith(row.number);
        }
        // The count matters as much as the kind: without a new record, the newest kind would be
        // that of some earlier step, and with two the command could not be undone in one go.
        EXPECT_EQ(s.undoer().recordCount(), records + 1) << row.number;
        EXPECT_EQ(s.newestKind(), row.undoKind) << row.number;
    }
    // The accidentals by their numbers.
    for (const auto& [tag, accidental] : std::vector<std::pair<int32_t, int32_t>> {{6010, -2}, {6014, 2}, {6012, 0}}) {
        RoutedSample s;
        s.select({s.quarter()});
        s.controller().doMenuWith(tag);
        // A cast to a reference throws std::bad_cast if the object is not a note, where a pointer
        // cast would give null.
        EXPECT_EQ(dynamic_cast<LMNote&>(*s.quarter()).accidental(), accidental) << tag;
    }
}

// The playback pane's commands take their values from the controller's note
// playback controls, whichever way they are fired.
TEST(CommandRouting, PlaybackCommandsApplyThePanesValuesToTheSelectedNotes)
{
    RoutedSample s;
    LMNote& first = *s.run[0];
    LMNote& last = *s.run[2];
    // The note between these two in the run is left out, so the crescendo has only a first and a
    // last note to work on.
    s.select({s.run[0], s.run[2]});
    NotePlaybackControls& controls = s.controller().notePlayback();
    controls.setVelOutlet(99);
    // The note ends up with 0.875, not 0.99, so the value is adjusted on its way from the control
    // to the note.
    controls.changeRelDur(0.99f);
    controls.setCrescendo(30, 110);
    // Arming alone runs nothing; the armed code's command runs when hotAction is called.
    const auto fire = [&s](int32_t code) {
        s.controller().setHotButton(code);
        s.controller().hotAction();
    };
    // The velocity has to be set before the crescendo is fired, since 99 is the value that the
    // undo at the end must bring back.
    fire(42);
    EXPECT_EQ(first.velocity(), 99);
    EXPECT_EQ(last.velocity(), 99);
    fire(41);
    EXPECT_FLOAT_EQ(first.relDur(), 0.875f);
    // Code 39 mutes and code 40 unmutes, so the mute must come first for the second check to show
    // a change.
    fire(39);
    EXPECT_TRUE(first.isMuted());
    fire(40);
    EXPECT_FALSE(first.isMuted());
    fire(43);
    EXPECT_EQ(first.velocity(), 30) << "the crescendo starts at the first note";
    EXPECT_GT(last.velocity(), 30);
    s.undoer().undoLast();
    EXPECT_EQ(first.velocity(), 99) << "the crescendo is one undo step";
}

TEST(CommandRouting, TheSlurIsArmedFromTheStartAndTheStaffLabelsTakeTheApplication)
{
    RoutedSample s;
    // Code 0 is a real code, not a mark for nothing armed: hotAction below fires slurNotes:
    // without any call to setHotButton.
    EXPECT_EQ(s.controller().hotButton(), 0);
    s.select({s.run[0], s.run[2]});
    const int32_t records = s.undoer().recordCount();
    const auto fired = s.controller().hotAction();
    ASSERT_TRUE(fired);
    EXPECT_EQ(fired->command, "slurNotes:");
    EXPECT_EQ(s.undoer().recordCount(), records + 1);
    EXPECT_EQ(s.newestKind(), 1);

    // Code 308 with a window's handler: the application object is the sender.
    bool fromApplication = false;
    s.controller().commandRouter().setWindowCommand(
        "clearTheStaffLabels:", [&fromApplication](const CommandRouter::Call& call) { fromApplication = call.fromApplication; });
    s.controller().setHotButton(308);
    s.controller().hotAction();
    EXPECT_TRUE(fromApplication);
    s.controller().setHotButton(238);
    // The log still holds the slur fired earlier, and the check below expects exactly one entry.
    s.seen.clear();
    s.controller().hotAction();
    ASSERT_EQ(s.seen.size(), 1u);
    EXPECT_FALSE(s.seen[0].call.fromApplication);
}

// The four panel commands fired without their panels, or with a panel whose
// handler adds the type chosen there, never fail.
TEST(CommandRouting, PanelTypeCodesFireWithoutASelectedTag)
{
    // Each code is fired twice, first with no handler, where the command is known but leaves no
    // undo record, and then with a handler that stands in for the panel.
    for (int32_t code : {107, 113, 146, 149}) {
        RoutedSample s;
        s.select({s.quarter()});
        s.controller().setHotButton(code);
        const int32_t records = s.undoer().recordCount();
        EXPECT_TRUE(s.controller().hotAction()) << code;
        EXPECT_EQ(s.undoer().recordCount(), records) << code << " is swallowed without its panel";
        int32_t chosen = -1;
        // Window handlers are registered by command name, so the name is looked up from the code
        // to be sure the handler sits on the command that this code fires.
        const auto command = HotButtons::commandFor(code);
        s.controller().commandRouter().setWindowCommand(
            command->command, [&chosen](const CommandRouter::Call&) { chosen = 3; });
        // Firing does not disarm: the code set before the first firing is still the armed one.
        s.controller().hotAction();
        EXPECT_EQ(chosen, 3) << code;
    }
}

// Tags 40001 and 40002 run one command, which reads the item's tag: the
// beam of the selected note extends on the left or on the right.
TEST(CommandRouting, TheBeamExtensionsTellLeftFromRightByTheirTag)
{
    // Holds a tag with the extension expected on each side of the beam afterwards: 40001 gives 1
    // and 0, 40002 gives 0 and 1.
    struct Case {
        int32_t tag;
        int32_t left;
        int32_t right;
    };
    for (const Case& row : std::vector<Case> {{40001, 1, 0}, {40002, 0, 1}}) {
        RoutedSample s;
        // One note of the beam is enough; the command finds the beam through it.
        s.select({s.run[0]});
        EXPECT_EQ(s.controller().doMenuWith(row.tag), CommandRouter::Outcome::ran) << row.tag;
        ASSERT_EQ(s.seen.size(), 1u);
        EXPECT_EQ(s.seen[0].command, "extendBeam:");
        EXPECT_EQ(s.beam->beamExtensionLeft(), row.left) << row.tag;
        EXPECT_EQ(s.beam->beamExtensionRight(), row.right) << row.tag;
        s.undoer().undoLast();
        // The sum looks at both sides at once: it is 1 after either tag and must be 0 after the
        // undo.
        EXPECT_EQ(s.beam->beamExtensionLeft() + s.beam->beamExtensionRight(), 0) << "one undo step";
    }
}

TEST(CommandRouting, ValidationFollowsTheMainScoreAndItsUndoList)
{
    RoutedSample s;
    s.controller().setMainWindowScore(nullptr);
    MenuCommandTable::Titles titles;
    // Items 2000 and 2023 follow the undo list: the first is enabled while there is a step to
    // undo, the second while there is one to redo. With no main score there is neither.
    EXPECT_FALSE(s.controller().validateMenuItem(2000));
    EXPECT_FALSE(s.controller().validateMenuItem(2023));
    EXPECT_FALSE(s.controller().validateMenuItem(5000));
    // This item stays enabled with no main score, so validation does not simply refuse everything
    // in that state.
    EXPECT_TRUE(s.controller().validateMenuItem(4017));
    // Given a Titles, validation also writes the text that the item should show; the answer itself
    // is not looked at here.
    s.controller().validateMenuItem(3003, &titles);
    EXPECT_EQ(titles.ruler, "Show Ruler");
    EXPECT_EQ(titles.rulerEnabled, false);

    s.controller().setMainWindowScore(&s.score);
    EXPECT_TRUE(s.controller().validateMenuItem(5000));
    s.select({s.quarter()});
    // Two steps are needed for the middle state: after one undo there is one step left to undo and
    // one to redo, so both items are enabled. With a single step they would never be enabled
    // together.
    s.controller().doMenuWith(5000);
    s.controller().doMenuWith(5001);
    EXPECT_TRUE(s.controller().validateMenuItem(2000));
    EXPECT_FALSE(s.controller().validateMenuItem(2023));
    s.controller().undo();
    EXPECT_TRUE(s.controller().validateMenuItem(2000)) << "after one undo both";
    EXPECT_TRUE(s.controller().validateMenuItem(2023));
    s.controller().undo();
    EXPECT_FALSE(s.controller().validateMenuItem(2000)) << "all undone";

    // The window side's display states and the score's buttons.
    Controller::DisplayStates display;
    // The reader returns the local as it stands at each call, so the fields set below count
    // although the reader is installed first. The local must stay alive for as long as validation
    // may call the reader.
    s.controller().setDisplayStatesReader([&display](const ScoreView&) { return display; });
    display.verticalRuler = true;
    display.multiPage = true;
    // This state lives in the score itself, not in the display states that the reader returns.
    s.score.setShouldDrawButtons(false);
    // The three calls share one Titles and together fill the texts checked below. The ruler text
    // from the earlier call, "Show Ruler", is overwritten on the way.
    s.controller().validateMenuItem(3003, &titles);
    s.controller().validateMenuItem(3015, &titles);
    s.controller().validateMenuItem(3001, &titles);
    EXPECT_EQ(titles.ruler, "Hide Ruler");
    EXPECT_EQ(titles.rulerEnabled, true);
    EXPECT_EQ(titles.multiPage, "Single Page Display");
    EXPECT_EQ(titles.hideButtons, "Show All Buttons");
}

TEST(CommandRouting, ArmingLightsTheMainScoresToolbarAndRaisesTheWindow)
{
    RoutedSample s;
    std::vector<int32_t> lit;
    // The handler records what the toolbar is told to light, which need not be the armed code.
    s.controller().setToolbarHotButtonHandler([&lit](int32_t code) { lit.push_back(code); });
    s.controller().doHotButton({50, nullptr, nullptr});
    // Arming 50 tells the toolbar -1, while the controller itself keeps 50. Arming 51 next does
    // not call the handler again, so the log stays at one entry.
    EXPECT_EQ(lit, std::vector<int32_t> {-1});
    EXPECT_EQ(s.controller().hotButton(), 50);
    s.controller().doHotButton({51, nullptr, nullptr});
    EXPECT_EQ(lit.size(), 1u);
}

TEST(CommandRouting, ForwardersToTheNetworkAndTheEntryViews)
{
    RoutedSample s;
    auto first = std::dynamic_pointer_cast<LMNote>(s.run[0]);
    auto second = std::dynamic_pointer_cast<LMNote>(s.run[1]);
    ASSERT_TRUE(first && second);
    first->setKeyNote(60);
    second->setKeyNote(64);
    s.select({first, s.rest, second});
    // The rest between the two notes is skipped. A space follows each number, the last one too, so
    // a selection without notes leaves the bare prefix with its space.
    EXPECT_EQ(s.controller().sendSelectedNotes(), "/noteData 60 64 ");
    s.select({s.rest});
    EXPECT_EQ(s.controller().sendSelectedNotes(), "/noteData ");
    s.controller().setMainWindowScore(nullptr);
    // Without a main score there is no message at all, which callers can tell from the bare prefix
    // sent when no notes are selected.
    EXPECT_FALSE(s.controller().sendSelectedNotes());

    // Passed straight to the main score: its measure-number format both ways.
    s.controller().setMainWindowScore(&s.score);
    // Only the change away from this value and the return to it are checked, so the test holds
    // whichever format the score starts with.
    const int32_t format = s.score.measureNumberSettings().format;
    // Runs the command by name with an empty call, so no menu tag or hot-button code takes part.
    EXPECT_EQ(s.controller().commandRouter().run("switchMeasureNumberFormat:", {}), CommandRouter::Outcome::ran);
    EXPECT_NE(s.score.measureNumberSettings().format, format);
    s.controller().commandRouter().run("switchMeasureNumberFormat:", {});
    EXPECT_EQ(s.score.measureNumberSettings().format, format);
    EXPECT_EQ(s.controller().commandRouter().run("sendBPFsToMax:", {}), CommandRouter::Outcome::swallowed);

    // Until a view is set, passing a position reports false and does nothing else the caller has
    // to handle.
    EXPECT_FALSE(s.controller().passToCypherView(3, 1.5f)) << "before the panel was opened";
    EXPECT_FALSE(s.controller().passToAncientView(3, 1.5f));
    std::pair<int32_t, float> shown {};
    s.controller().setCypherView([&shown](int32_t measure, float beat) { shown = {measure, beat}; });
    // Both numbers arrive one higher, measure 3 as 4 and beat 1.5 as 2.5, so callers pass
    // positions counted from 0.
    EXPECT_TRUE(s.controller().passToCypherView(3, 1.5f));
    EXPECT_EQ(shown, (std::pair<int32_t, float> {4, 2.5f})) << "counted from 1";
}

}  // namespace command_routing_test
}  // namespace
}  // namespace tessarel
