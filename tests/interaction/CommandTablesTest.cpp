// The menu tag table and the hot-button code table as the program relies on
// them, menu validation with and without a score, and arming and firing the
// hot buttons against a host that records what it is asked.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "interaction/menus/MenuCommandTable.h"
#include "interaction/window/HotButtons.h"

namespace tessarel {
namespace {
namespace command_tables_test {

// One expected row, used for menu tags and for hot-button codes alike. A value of 0 says that
// either 0 or no fixed number is passed, since the tests turn any argument that is not a plain
// value into 0 before they compare.
struct TagCommand {
    int32_t tag;
    const char* command;
    int32_t value;
};

// Every tag with a command: its selector and the number it passes.
const std::vector<TagCommand>& menuExpected()
{
    // Built once on the first call and handed out by reference. The order of the rows does not
    // matter, because the test copies them into a map by tag; 7010 can therefore stand after
    // 40006. A tag missing here is a claim too: the test then expects that tag to do nothing.
    static const std::vector<TagCommand> rows {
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
    return rows;
}

// Every used hot-button code: its selector and the number it passes.
const std::vector<TagCommand>& hotExpected()
{
    // The tag field holds the hot-button code here. Gaps in the numbering, such as 22 to 24, 30
    // and 33, are codes that run nothing, so giving one of them a command means adding a row.
    // Several codes may share a selector and differ in the number alone, as 39 and 40 do with 1
    // and 0.
    static const std::vector<TagCommand> rows {
        {0, "slurNotes:", 0}, {1, "tieNotes:", 0}, {2, "insertRest:", 0},
        {3, "stepBack:", 0}, {4, "changeVoice:", 0}, {5, "formatSystem:", 0},
        {6, "formatPage:", 0}, {7, "alterImageSize:", 0}, {8, "restoreImageSize:", 0},
        {9, "toTop:", 0}, {10, "midiReset:", 0}, {11, "formatMeasures:", 0},
        {12, "stepBack:", 0}, {13, "clearTuplets:", 0}, {14, "doExtract:", 0},
        {15, "enterText:", 0}, {16, "luteInsertFlag:", 0}, {17, "linkLyrics:", 0},
        {18, "removeDash:", 0}, {19, "underscoreLyrics:", 0}, {20, "removeUnderscore:", 0},
        {21, "createMeters:", 0}, {25, "rebuildSpine:", 0}, {26, "rebuildSpineOnSystem:", 0},
        {27, "resetPositions:", 0}, {28, "refreshPage:", 0}, {29, "changeDocSize:", 0},
        {31, "savePreferences:", 0}, {32, "changePreferences:", 0}, {34, "revert:", 0},
        {35, "cancel:", 0}, {36, "done:", 0}, {37, "setCustomSystem:", 0},
        {38, "findNextImage:", 0}, {39, "doMuteNotes:", 1}, {40, "doMuteNotes:", 0},
        {41, "setRelDur:", 0}, {42, "setVelocity:", 0}, {43, "createCresc:", 0},
        {44, "changeSpacing:", 0}, {45, "doSystemsOnPage:", 0}, {46, "wrapSysForward:", 0},
        {47, "wrapSysBackward:", 0}, {48, "doTimeSignature:", 0}, {49, "deleteTimeSigs:", 0},
        {50, "showThisTimeSig:", 0}, {51, "hideThisTimeSig:", 0}, {52, "doTranspose:", 0},
        {53, "removeTremolo:", 0}, {54, "forceTremolo:", 0}, {55, "addTremolo:", 0},
        {56, "doChangeDotWith:", 0}, {57, "doChangeDotWith:", 1}, {58, "changeRhythm:", 0},
        {59, "removeTuplet:", 0}, {60, "changeNotehead:", 0}, {61, "hidePageNumber:", 0},
        {62, "showPageNumber:", 0}, {63, "setPNumFont:", 0}, {64, "doPageNumbers:", 0},
        {65, "shiftImages:", 0}, {66, "insertStaff:", 0}, {67, "addStaff:", 0},
        {68, "changeStaffType:", 0}, {69, "changeLabels:", 0}, {70, "sISChangeStaff:", 0},
        {71, "setJustification:", 0}, {72, "sISHideStaff:", 0}, {73, "sISShowStaff:", 0},
        {74, "doLineWidth:", 0}, {75, "doGraphics:", 0}, {76, "bringToFront:", 0},
        {77, "sendToBack:", 0}, {78, "removeClef:", 0}, {79, "insertClef:", 0},
        {80, "showKeySig:", 0}, {81, "hideKeySig:", 0}, {82, "hideKeySigOneStaff:", 0},
        {83, "changeKeySig:", 0}, {84, "changeLineType:", 0}, {85, "doMTimeSignature:", 0},
        {86, "wrapForward:", 0}, {87, "wrapBackward:", 0}, {88, "doMeasuresInSystem:", 0},
        {89, "setMeasureNumberTo:", 0}, {90, "excludeMeasure:", 0}, {91, "includeMeasure:", 0},
        {92, "setMNumFont:", 0}, {93, "doMeasureNumbers:", 0}, {94, "doEnharmonicWith:", 1},
        {95, "doEnharmonicWith:", -1}, {96, "addThisAccidental:", 0}, {97, "forceAccidental:", 0},
        {98, "unforceAccidental:", 0}, {99, "toggleAccBrackets:", 0}, {100, "changeArtPosition:", 0},
        {101, "clearArticulation:", 0}, {102, "addArticulation:", 0}, {103, "hideShowBarline:", 0},
        {104, "blJoinAbove:", 0}, {105, "blBreakAbove:", 0}, {106, "setThisBarline:", 0},
        {107, "doBarline:", 0}, {108, "clearBeam:", 0}, {109, "displayBeam:", 0},
        {110, "changeBeam:", 0}, {111, "changeBrace:", 0}, {112, "removeBrace:", 0},
        {113, "addBrace:", 0}, {114, "deleteLastPage:", 0}, {115, "changeClef:", 0},
        {116, "hideShowStems:", 0}, {117, "showHideNotePar:", 0}, {118, "removeGraphicClef:", 0},
        {119, "showHideGraphics:", 0}, {120, "loadNextBeam:", 0}, {121, "convertToTablature:", 0},
        {122, "shiftCourse:", 0}, {123, "shiftCourseUp:", 0}, {124, "calcTransDirection:", 0},
        {125, "mapPitches:", 0}, {126, "showAccidental:", 0}, {127, "hideAccidental:", 0},
        {128, "setBeatGrouping:", 0}, {129, "changeCrescThickness:", 0}, {130, "loadSpacing:", 0},
        {131, "setSpacing:", 0}, {132, "associateToStaff:", 0}, {133, "hideThisStaffOnly:", 0},
        {134, "doMeasureNumbers:", 0}, {135, "createPartialMeasure:", 0}, {136, "transposePlayback:", 0},
        {137, "cancelTranspose:", 0}, {138, "fillDown:", 0}, {139, "fillAcross:", 0},
        {141, "removeGliss:", 0}, {142, "changeGlissType:", 0}, {143, "filterImages:", 0},
        {144, "fermChangePos:", 0}, {145, "fermRemoveImage:", 0}, {146, "fermAddImage:", 0},
        {147, "symbolChangePos:", 0}, {148, "symbolRemoveImage:", 0}, {149, "symbolAddImage:", 0},
        {151, "makeTiesDashed:", 0}, {152, "makeTiesSolid:", 0}, {161, "alterNoteDuration:", 0},
        {200, "setArticulationTo:", 0}, {201, "setArticulationTo:", 1}, {202, "setArticulationTo:", 2},
        {203, "setArticulationTo:", 3}, {204, "setArticulationTo:", 4}, {205, "setArticulationTo:", 60},
        {206, "setArticulationTo:", 61}, {207, "setArticulationTo:", 5}, {208, "setArticulationTo:", 6},
        {209, "setArticulationTo:", 7}, {210, "setArticulationTo:", 8}, {211, "setArticulationTo:", 9},
        {212, "setArticulationTo:", 62}, {213, "setArticulationTo:", 63}, {216, "setImageColour:", 0},
        {217, "restoreImageColour:", 0}, {220, "setNoteheadTo:", 0}, {221, "setNoteheadTo:", 1},
        {222, "setNoteheadTo:", 2}, {223, "setNoteheadTo:", 3}, {224, "setNoteheadTo:", 4},
        {225, "setNoteheadTo:", 5}, {226, "setNoteheadTo:", 6}, {227, "setNoteheadTo:", 7},
        {228, "setNoteheadTo:", 8}, {229, "setNoteheadTo:", 9}, {230, "setNoteheadTo:", 10},
        {231, "setNoteheadTo:", 11}, {232, "setNoteheadTo:", 12}, {233, "setNoteheadTo:", 13},
        {234, "setNoteheadTo:", 14}, {235, "setNoteheadTo:", 15}, {238, "flipStem:", 0},
        {239, "hideShowLedgers:", 0}, {240, "editAddAccidental:", -2}, {241, "editAddAccidental:", -1},
        {242, "editAddAccidental:", 0}, {243, "editAddAccidental:", 1}, {244, "editAddAccidental:", 2},
        {245, "editAddAccidental:", 4}, {246, "editAddAccidental:", 5}, {247, "editAddAccidental:", 6},
        {248, "editAddAccidental:", 7}, {260, "setBarlineWith:", 0}, {261, "setBarlineWith:", 1},
        {262, "setBarlineWith:", 2}, {263, "setBarlineWith:", 3}, {264, "setBarlineWith:", 4},
        {265, "setBarlineWith:", 5}, {266, "setBarlineWith:", 6}, {267, "setBarlineWith:", 7},
        {268, "setBarlineWith:", 8}, {270, "addOrChangeBraceWith:", 0}, {271, "addOrChangeBraceWith:", 1},
        {272, "addOrChangeBraceWith:", 2}, {273, "addOrChangeBraceWith:", 3}, {274, "addOrChangeBraceWith:", 4},
        {280, "fermAddWith:", 0}, {281, "fermAddWith:", 1}, {282, "fermAddWith:", 2},
        {283, "fermAddWith:", 3}, {284, "fermAddWith:", 4}, {285, "fermAddWith:", 5},
        {286, "fermAddWith:", 6}, {287, "fermAddWith:", 7}, {290, "symbolAddWith:", 10},
        {291, "symbolAddWith:", 11}, {292, "symbolAddWith:", 12}, {293, "symbolAddWith:", 13},
        {294, "symbolAddWith:", 14}, {295, "symbolAddWith:", 15}, {296, "symbolAddWith:", 16},
        {297, "symbolAddWith:", 17}, {298, "symbolAddWith:", 18}, {299, "symbolAddWith:", 19},
        {300, "doGlissWith:", 0}, {301, "doGlissWith:", 1}, {302, "doGlissWith:", 2},
        {303, "doGlissWith:", 3}, {304, "doGlissWith:", 4}, {305, "doGlissWith:", 5},
        {306, "doGlissWith:", 6}, {307, "doGlissWith:", 7}, {308, "clearTheStaffLabels:", 0},
        {310, "symbolAddWith:", 30}, {311, "symbolAddWith:", 31}, {312, "symbolAddWith:", 32},
        {313, "symbolAddWith:", 33}, {314, "symbolAddWith:", 34}, {320, "toggleNotehead:", 0},
        {321, "sendToOM:", 0}, {322, "createTremoloBeam:", 0}, {323, "clearTremoloBeam:", 0},
        {400, "setTuning:", 0}, {401, "clearTuning:", 0}, {402, "loadNextTuning:", 0},
        {405, "sendSelectedNotes:", 0},
    };
    return rows;
}

// Compares the table with the expected rows in both directions: a listed tag must give its command
// and number, and an unlisted tag must give an empty result. Adding, removing or renumbering a
// menu command therefore fails here until menuExpected() follows.
TEST(MenuCommandTable, EveryTagNamesItsCommandAndNoOtherTagDoesAnything)
{
    std::map<int32_t, TagCommand> expected;
    // emplace keeps the first row of a tag and drops a later one without a word, so a tag entered
    // twice above would be checked against its first row alone.
    for (const TagCommand& row : menuExpected())
        expected.emplace(row.tag, row);
    // The walk starts below the lowest listed tag, -1, and ends beyond the highest, 40006, so the
    // unlisted tags around and between the rows are tried as well.
    for (int32_t tag = -3; tag <= 41000; ++tag) {
        const auto row = MenuCommandTable::commandFor(tag);
        const auto found = expected.find(tag);
        // A tag without a row is finished here; going on would read through the end iterator.
        if (found == expected.end()) {
            EXPECT_FALSE(row) << "tag " << tag << " does nothing";
            continue;
        }
        // ASSERT rather than EXPECT, since the lines below read through row and an empty one must
        // end the test first.
        ASSERT_TRUE(row) << tag;
        EXPECT_EQ(row->command, found->second.command) << tag;
        // The number counts only if the row passes a plain value. Tag 6010 gives -2 this way,
        // while 40001 passes the item itself, gives 0 here and matches the 0 in its row. The
        // comparison cannot tell those two kinds of row apart when the number is 0, which is why
        // some argument kinds are checked separately below.
        const int32_t passed = row->argument == MenuCommandTable::Argument::value ? row->value : 0;
        EXPECT_EQ(passed, found->second.value) << tag;
    }
    // Tags -100, 100000 and 500000 lie outside the walk above; the other two are inside it and are
    // named again on their own.
    for (int32_t tag : {-100, 100000, 500000, 21000, 22001})
        EXPECT_FALSE(MenuCommandTable::commandFor(tag)) << tag;

    // Left and right extensions: one command, told apart by the item's own tag.
    const auto left = MenuCommandTable::commandFor(40001);
    // Both lookups must succeed before either is read, hence the joint ASSERT that follows. The
    // equal command with the argument kind item means that the receiver has to look at the tag of
    // the item to know which way to extend.
    const auto right = MenuCommandTable::commandFor(40002);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->command, right->command);
    EXPECT_EQ(left->argument, MenuCommandTable::Argument::item);
    EXPECT_EQ(right->argument, MenuCommandTable::Argument::item);
    // The measure-number format is the score's own; object entry runs Auto Rest.
    EXPECT_EQ(MenuCommandTable::commandFor(10005)->receiver, MenuCommandTable::Receiver::score);
    // One tag is tried for each receiver named in this test. The receiver is not part of
    // menuExpected(), so moving any other command to another receiver would go unnoticed by the
    // walk.
    EXPECT_EQ(MenuCommandTable::commandFor(4009)->receiver, MenuCommandTable::Receiver::chooser);
    EXPECT_EQ(MenuCommandTable::commandFor(5000)->receiver, MenuCommandTable::Receiver::editor);
    EXPECT_EQ(MenuCommandTable::commandFor(5021)->receiver, MenuCommandTable::Receiver::controller);
}

// Validates each tag twice, once with the default state and once with a score open, and then reads
// the titles that validation hands back without a score.
TEST(MenuCommandTable, ValidationWithoutAScoreEnablesOnlyTheScoreFreeItems)
{
    // The expectations rest on the defaults of State: no score is open and nothing can be undone
    // or redone.
    const MenuCommandTable::State none;
    struct Case {
        int32_t tag;
        bool enabled;
    };
    // Whether a tag has a command and whether it needs a score are separate questions. Tag 4017
    // has a command and is enabled without a score, while 2000 has none in the command table and
    // is disabled. Tags next to each other can differ, as 7002 and 7003 do, and tags that belong
    // to no command, such as -2 or the largest 32-bit number, come out enabled.
    for (const Case& row : std::vector<Case> {{2000, false}, {2023, false}, {5000, false}, {7002, false},
             {9003, false}, {10006, false}, {3001, false}, {3003, false}, {3015, false}, {-1, false},
             {-100, false}, {100, false}, {1004, false}, {2024, false}, {4000, false}, {4016, false},
             {10108, false}, {11028, false}, {21003, false}, {22000, false}, {40003, false},
             {3005, true}, {4017, true}, {7003, true}, {9002, true}, {10007, true}, {100000, true},
             {2147483647, true}, {1, true}, {0, true}, {1005, true}, {2001, true}, {2005, true}, {2011, true},
             {2014, true}, {3020, true}, {4008, true}, {4018, true}, {5003, true}, {5009, true}, {5011, true},
             {6006, true}, {6009, true}, {11008, true}, {11023, true}, {40004, true}, {40006, true},
             {10105, false}, {10099, true}, {-2, true}}) {
        EXPECT_EQ(MenuCommandTable::validate(row.tag, none), row.enabled) << row.tag;
        // An open score alone would not enable every row: 2000 waits for canUndo and 2023 for
        // canRedo, so both flags are set as well. With the three together each tag of the list
        // must be enabled.
        MenuCommandTable::State open;
        open.scoreOpen = true;
        open.canUndo = true;
        open.canRedo = true;
        EXPECT_TRUE(MenuCommandTable::validate(row.tag, open)) << row.tag << " with a score";
    }

    // One Titles object collects the results of three calls, each of which fills in its own part.
    // The three tags are disabled without a score, as the rows above show, and their titles are
    // set all the same.
    MenuCommandTable::Titles titles;
    MenuCommandTable::validate(3001, none, &titles);
    MenuCommandTable::validate(3003, none, &titles);
    MenuCommandTable::validate(3015, none, &titles);
    EXPECT_EQ(titles.hideButtons, "Hide All Buttons");
    EXPECT_EQ(titles.ruler, "Show Ruler");
    EXPECT_EQ(titles.rulerEnabled, false);
    EXPECT_EQ(titles.multiPage, "Multi Page Display");
}

// Changes one flag of the state at a time to show which item follows which flag, then turns the
// three display flags one way and back to see both wordings of each title.
TEST(MenuCommandTable, UndoRedoAndTheRetitledItemsFollowTheScore)
{
    MenuCommandTable::State state;
    state.scoreOpen = true;
    state.canUndo = true;
    // Only canUndo is set at this point, so 2000 is enabled while 2023 stays disabled although the
    // score is open.
    EXPECT_TRUE(MenuCommandTable::validate(2000, state));
    EXPECT_FALSE(MenuCommandTable::validate(2023, state));
    state.canRedo = true;
    EXPECT_TRUE(MenuCommandTable::validate(2023, state));
    // canRedo is still on, so the refusal of 2000 can come from canUndo alone.
    state.canUndo = false;
    EXPECT_FALSE(MenuCommandTable::validate(2000, state));

    // Only the tag validated retitles its item.
    MenuCommandTable::Titles titles;
    // These values call for the opposite wording of each title from the one expected without a
    // score.
    state.verticalRuler = true;
    state.multiPage = true;
    state.buttonsDrawn = false;
    // Tag 5000 has nothing to do with the three titles, so they must still be unset after it, even
    // though the state would change each of them.
    MenuCommandTable::validate(5000, state, &titles);
    EXPECT_FALSE(titles.ruler || titles.multiPage || titles.hideButtons);
    EXPECT_TRUE(MenuCommandTable::validate(3003, state, &titles));
    // The wording names what choosing the item will do, not what is showing: a ruler in view gives
    // "Hide Ruler".
    EXPECT_EQ(titles.ruler, "Hide Ruler");
    EXPECT_EQ(titles.rulerEnabled, true);
    MenuCommandTable::validate(3015, state, &titles);
    EXPECT_EQ(titles.multiPage, "Single Page Display");
    MenuCommandTable::validate(3001, state, &titles);
    EXPECT_EQ(titles.hideButtons, "Show All Buttons");
    // The flags are turned back and the same Titles object is used again, so each call has to
    // replace the text left by the earlier one.
    state.verticalRuler = false;
    state.multiPage = false;
    state.buttonsDrawn = true;
    MenuCommandTable::validate(3003, state, &titles);
    MenuCommandTable::validate(3015, state, &titles);
    MenuCommandTable::validate(3001, state, &titles);
    EXPECT_EQ(titles.ruler, "Show Ruler");
    EXPECT_EQ(titles.multiPage, "Multi Page Display");
    EXPECT_EQ(titles.hideButtons, "Hide All Buttons");
}

// Checks the hot-button table as the menu table was checked, and adds the count of used codes, the
// receivers and the codes that share a command.
TEST(HotButtons, EveryCodeRunsItsCommandOrNothing)
{
    std::map<int32_t, TagCommand> expected;
    for (const TagCommand& row : hotExpected())
        expected.emplace(row.tag, row);
    // The count catches a used code that lies outside the walk below. It is compared with the size
    // of the map, which holds each code once.
    EXPECT_EQ(HotButtons::usedCodeCount(), static_cast<int32_t>(expected.size()));
    // The walk goes past both ends of the table, from -2 to one beyond codeCount, so a lookup with
    // a code out of range must answer with nothing instead of reading outside the table.
    for (int32_t code = -2; code <= HotButtons::codeCount + 1; ++code) {
        const auto command = HotButtons::commandFor(code);
        const auto found = expected.find(code);
        if (found == expected.end()) {
            EXPECT_FALSE(command) << "code " << code << " runs nothing";
            continue;
        }
        // An empty result has to stop the test here, as command is read on the next lines.
        ASSERT_TRUE(command) << code;
        EXPECT_EQ(command->command, found->second.command) << code;
        // As in the menu test, an argument that is not a plain value counts as 0. Code 308 is such
        // a case: its kind is application, its row says 0, and the kind itself is checked after
        // the loop.
        const int32_t passed = command->argument == HotButtons::Argument::value ? command->value : 0;
        EXPECT_EQ(passed, found->second.value) << code;
    }
    // Pairs that run one command; the staff labels take the hot key's own sender.
    for (const auto& [first, second] : std::vector<std::pair<int32_t, int32_t>> {{3, 12}, {93, 134}})
        EXPECT_EQ(HotButtons::commandFor(first)->command, HotButtons::commandFor(second)->command);
    // hotExpected() carries neither argument kinds nor receivers, so one code for each kind of
    // interest is looked up by hand.
    EXPECT_EQ(HotButtons::commandFor(308)->argument, HotButtons::Argument::application);
    EXPECT_EQ(HotButtons::commandFor(240)->receiver, HotButtons::Receiver::editor);
    EXPECT_EQ(HotButtons::commandFor(129)->receiver, HotButtons::Receiver::preferences);
    EXPECT_EQ(HotButtons::commandFor(35)->receiver, HotButtons::Receiver::setup);
    EXPECT_EQ(HotButtons::commandFor(110)->receiver, HotButtons::Receiver::beamPanel);
}

// Host for the tests that writes down what HotButtons asks of it and does nothing else. The
// vectors keep the order of the calls, so a test can check both how often and in what order
// something was asked.
struct RecordingHost : HotButtons::Host {
    // Set to false to act as a program with no main score, in which case firing must not reach
    // runHotCommand.
    bool mainScore = true;
    // Codes sent to the toolbar; -1 is what arrives when its buttons are to go dark.
    std::vector<int32_t> toolbar;
    int raised = 0;
    std::vector<HotButtons::Command> ran;
    bool hasMainScore() const override { return mainScore; }
    void setToolbarHotButton(int32_t code) override { toolbar.push_back(code); }
    void activateMainWindow() override { ++raised; }
    bool runHotCommand(const HotButtons::Command& command) override
    {
        // Stored by value, so that the tests can read a command after the call that passed it has
        // returned.
        ran.push_back(command);
        return true;
    }
};

// A light that is just a flag. It begins dark, so a lit one shows that HotButtons, or the test
// itself, has switched it.
struct TestLight : HotButtonLight {
    bool on = false;
    bool isOn() const override { return on; }
    void setOn(bool lit) override { on = lit; }
};

// Builds the click of a single button, where the light that was clicked is also the one to
// remember. A button in a matrix needs two different lights, so that click is written out by hand
// below.
HotButtonClick hotClickOf(int32_t code, const std::shared_ptr<TestLight>& light)
{
    return {code, light, light};
}

// Follows one HotButtons through a row of clicks. Each step depends on the code armed before it,
// because arming a button also puts out the previous one, either through the toolbar or through
// the remembered light.
TEST(HotButtons, ArmingLightsTheButtonAndTurnsTheLastOneOff)
{
    HotButtons hot;
    RecordingHost host;
    EXPECT_EQ(hot.hotButton(), 0) << "the slur is armed from the start";

    // Code 2 from the toolbar, then a panel button of code 50: the toolbar goes dark.
    auto toolbarButton = std::make_shared<TestLight>();
    // The -1 sent here belongs to code 0, which was armed from the start, and not to the new code
    // 2. No light is remembered for 2, so leaving it later has to go through the toolbar as well.
    hot.doHotButton(hotClickOf(2, toolbarButton), host);
    EXPECT_TRUE(toolbarButton->on);
    EXPECT_FALSE(hot.lastHotButton()) << "the toolbar's own buttons go off through the score";
    EXPECT_EQ(host.toolbar, std::vector<int32_t> {-1}) << "the previous code 0 was a toolbar code";
    auto fifty = std::make_shared<TestLight>();
    // Leaving code 2 sends the second -1. What counts is the code being left: 50 is no toolbar
    // code itself.
    hot.doHotButton(hotClickOf(50, fifty), host);
    EXPECT_EQ(host.toolbar, (std::vector<int32_t> {-1, -1}));
    EXPECT_TRUE(fifty->on);
    EXPECT_EQ(hot.hotButton(), 50);
    auto fiftyOne = std::make_shared<TestLight>();
    // Button 50 was remembered, so its own light is switched off and the toolbar hears nothing;
    // the list stays at two entries.
    hot.doHotButton(hotClickOf(51, fiftyOne), host);
    EXPECT_FALSE(fifty->on);
    EXPECT_TRUE(fiftyOne->on);
    EXPECT_EQ(host.toolbar.size(), 2u) << "50 was not a toolbar code";

    // A matrix lights its clicked cell and is remembered by its first cell.
    auto firstCell = std::make_shared<TestLight>();
    auto clickedCell = std::make_shared<TestLight>();
    // Lit by hand, since arming lights the clicked cell and not this one. Without it the later
    // check that the first cell goes dark would hold from the start.
    firstCell->on = true;
    // The clicked cell comes second and the light to remember third; swapping them would turn the
    // expectations below around.
    hot.doHotButton({202, clickedCell, firstCell}, host);
    EXPECT_TRUE(clickedCell->on);
    hot.doHotButton(hotClickOf(60, std::make_shared<TestLight>()), host);
    EXPECT_FALSE(firstCell->on);
    EXPECT_TRUE(clickedCell->on) << "not necessarily the clicked cell goes off";
}

// Counts how often arming a code brings the main window to the front: not at all for 15, 12 and
// 37, once for the other codes tried.
TEST(HotButtons, PanelCodesLeaveThePanelInFront)
{
    struct Case {
        int32_t code;
        int raised;
    };
    // The code decides, not the command: 12 and 3 both run "stepBack:", yet 12 leaves the panel in
    // front and 3 raises the main window. The pairs 11 and 12, and 37 and 38, show that neighbours
    // can differ.
    for (const Case& row : std::vector<Case> {{15, 0}, {12, 0}, {37, 0}, {11, 1}, {38, 1}, {0, 1}, {3, 1}, {405, 1}}) {
        // A new object and a new host for each row keep the count from running on and let each
        // code start from the same armed slur.
        HotButtons hot;
        RecordingHost host;
        hot.doHotButton(hotClickOf(row.code, std::make_shared<TestLight>()), host);
        EXPECT_EQ(host.raised, row.raised) << row.code;
    }
}

// Fires the armed button under good and bad conditions, then twice in a row, and reads from the
// host what was run.
TEST(HotButtons, FiringNeedsAnArmedCodeWithACommandAndAMainScore)
{
    HotButtons hot;
    RecordingHost host;
    // No click is needed before this, because code 0 is armed in a new HotButtons.
    ASSERT_TRUE(hot.hotAction(host));
    ASSERT_EQ(host.ran.size(), 1u);
    EXPECT_EQ(host.ran[0].command, "slurNotes:");

    struct Case {
        int32_t code;
        bool mainScore;
    };
    // The rows cover a negative code, a code with a command but no main score, the unused codes 22
    // and 404 between used ones, and 406 beyond the last used one.
    for (const Case& row : std::vector<Case> {{-1, true}, {0, false}, {22, true}, {406, true}, {-7, true}, {404, true}}) {
        RecordingHost quiet;
        quiet.mainScore = row.mainScore;
        // Arms the code directly, with no click, light or host involved, so nothing but the code
        // changes between the rows.
        hot.setHotButton(row.code);
        EXPECT_FALSE(hot.hotAction(quiet)) << row.code;
        EXPECT_TRUE(quiet.ran.empty()) << row.code;
    }
    // Firing leaves the button armed: two calls run the command twice. Together with the slur at
    // the start that makes three entries, the last of them at index 2.
    hot.setHotButton(238);
    hot.hotAction(host);
    hot.hotAction(host);
    ASSERT_EQ(host.ran.size(), 3u) << "as often as the user likes";
    EXPECT_EQ(host.ran[2].command, "flipStem:");
    // Both are called on the class without an object, and the armed code of hot is still 238
    // afterwards.
    HotButtons::turnOnButton();
    HotButtons::turnOffButton();
    EXPECT_EQ(hot.hotButton(), 238);
}

}  // namespace command_tables_test
}  // namespace
}  // namespace tessarel
