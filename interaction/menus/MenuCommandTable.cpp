/*
 * Answers two separate questions about a menu tag: which command it runs and whether its item is
 * enabled. commandFor searches a compile-time table sorted by tag; validate does not read that
 * table but goes by a list of tags that need an open score, plus five tags with rules of their
 * own. A tag can therefore be enabled without having a command, as 3001 can, and a new command
 * needs its score rule added separately. Nothing here keeps state, so the answers depend on the
 * arguments alone.
 */
#include "interaction/menus/MenuCommandTable.h"

#include <algorithm>
#include <array>

namespace tessarel {

namespace {

using MenuR = MenuCommandTable::Receiver;
using MenuA = MenuCommandTable::Argument;

// Sorted by tag: looked up by binary search.
constexpr std::array<MenuCommandTable::Row, 96> menuCommandRows {{
    {-1, MenuR::editor, "editEnharmonic:", MenuA::value, -1},
    {1, MenuR::editor, "editEnharmonic:", MenuA::value, 1},
    {4009, MenuR::chooser, "autoRest", MenuA::none, 0},
    {4010, MenuR::editor, "editInsertRests", MenuA::none, 0},
    {4011, MenuR::editor, "editBuildMRests", MenuA::none, 0},
    {4012, MenuR::editor, "editRemoveAllRests", MenuA::none, 0},
    {4013, MenuR::controller, "toggleMensur:", MenuA::item, 0},
    {4014, MenuR::controller, "toggleTick:", MenuA::item, 0},
    {4015, MenuR::controller, "hideShowBarline:", MenuA::item, 0},
    {4016, MenuR::controller, "hideShowRests:", MenuA::score, 0},
    {4017, MenuR::controller, "expandMeasureRests:", MenuA::score, 0},
    {4018, MenuR::controller, "addRemoveBeginRepeat:", MenuA::item, 0},
    {5000, MenuR::editor, "flipSelectedStems", MenuA::none, 0},
    {5001, MenuR::editor, "editShowStems", MenuA::none, 0},
    {5002, MenuR::editor, "editShowLedgers", MenuA::none, 0},
    {5004, MenuR::editor, "editTieNotes", MenuA::none, 0},
    {5005, MenuR::editor, "editTieGroups", MenuA::none, 0},
    {5006, MenuR::editor, "editUntieNotes", MenuA::none, 0},
    {5007, MenuR::editor, "flipSelectedTies", MenuA::none, 0},
    {5008, MenuR::editor, "editSwallowTies", MenuA::none, 0},
    {5010, MenuR::editor, "editMergeNotes", MenuA::none, 0},
    {5012, MenuR::editor, "doBuildChord", MenuA::none, 0},
    {5013, MenuR::editor, "doBuildGraceChord", MenuA::none, 0},
    {5014, MenuR::editor, "smartSlur", MenuA::none, 0},
    {5015, MenuR::editor, "doAddSlash", MenuA::none, 0},
    {5016, MenuR::editor, "doRemoveSlash", MenuA::none, 0},
    {5017, MenuR::editor, "editConvertToGraphic", MenuA::none, 0},
    {5018, MenuR::editor, "editConvertFromGraphic", MenuA::none, 0},
    {5019, MenuR::editor, "editConvertNotes", MenuA::none, 0},
    {5020, MenuR::editor, "editConvertRests", MenuA::none, 0},
    {5021, MenuR::controller, "clearSmartSlurs:", MenuA::score, 0},
    {5022, MenuR::controller, "flipSlurDirection:", MenuA::score, 0},
    {5023, MenuR::editor, "doHalfRhythm", MenuA::none, 0},
    {5024, MenuR::editor, "doDoubleRhythm", MenuA::none, 0},
    {5025, MenuR::controller, "showDurationBar:", MenuA::score, 0},
    {5026, MenuR::controller, "createArtificalHarmonic:", MenuA::score, 0},
    {5027, MenuR::controller, "removeArtificalHarmonic:", MenuA::score, 0},
    {5028, MenuR::controller, "transferToStaffAbove:", MenuA::item, 0},
    {5029, MenuR::controller, "transferToStaffBelow:", MenuA::item, 0},
    {6003, MenuR::editor, "doForceAccidental", MenuA::none, 0},
    {6004, MenuR::editor, "doUnforceAccidental", MenuA::none, 0},
    {6005, MenuR::editor, "editForceSharpFlat", MenuA::none, 0},
    {6007, MenuR::editor, "editShowAccBrackets", MenuA::none, 0},
    {6008, MenuR::editor, "editToggleFicta", MenuA::none, 0},
    {6010, MenuR::editor, "editAddAccidental:", MenuA::value, -2},
    {6011, MenuR::editor, "editAddAccidental:", MenuA::value, -1},
    {6012, MenuR::editor, "editAddAccidental:", MenuA::value, 0},
    {6013, MenuR::editor, "editAddAccidental:", MenuA::value, 1},
    {6014, MenuR::editor, "editAddAccidental:", MenuA::value, 2},
    {6015, MenuR::editor, "doHideAccidental", MenuA::none, 0},
    {6016, MenuR::editor, "doShowAccidental", MenuA::none, 0},
    {6017, MenuR::editor, "editAddAccidental:", MenuA::value, 5},
    {6018, MenuR::editor, "editAddAccidental:", MenuA::value, 6},
    {7000, MenuR::editor, "editHideTuplets", MenuA::none, 0},
    {7001, MenuR::editor, "editHideBracket", MenuA::none, 0},
    {7002, MenuR::editor, "editShowRatio", MenuA::none, 0},
    {7004, MenuR::editor, "editFlipTuplet", MenuA::none, 0},
    {7005, MenuR::editor, "editFormTuplet", MenuA::none, 0},
    {7006, MenuR::editor, "editStraightenTuplets", MenuA::none, 0},
    {7007, MenuR::controller, "resetTuplet:", MenuA::score, 0},
    {7008, MenuR::controller, "resetNestedTuplet:", MenuA::score, 0},
    {7009, MenuR::editor, "editShowNoteRatio", MenuA::none, 0},
    {7010, MenuR::editor, "editFormNestedTuplet", MenuA::none, 0},
    {8000, MenuR::editor, "editUnbeamNotes", MenuA::none, 0},
    {8001, MenuR::editor, "beamNotes", MenuA::none, 0},
    {8002, MenuR::editor, "editBeamOnBeat", MenuA::none, 0},
    {8003, MenuR::editor, "editBeamGroups", MenuA::none, 0},
    {8004, MenuR::controller, "straightenAllBeams:", MenuA::score, 0},
    {9000, MenuR::controller, "makeTextGlobal:", MenuA::score, 0},
    {9001, MenuR::controller, "addTextFrame:", MenuA::score, 0},
    {9003, MenuR::controller, "makeHeader:", MenuA::score, 0},
    {9004, MenuR::controller, "removeHeader:", MenuA::score, 0},
    {9005, MenuR::controller, "toggleTextAnnotation:", MenuA::score, 0},
    {9006, MenuR::controller, "centreTextOnPage:", MenuA::score, 0},
    {9007, MenuR::controller, "makeTextSmaller:", MenuA::score, 0},
    {9008, MenuR::controller, "makeTextLarger:", MenuA::score, 0},
    {9009, MenuR::controller, "addTextOval:", MenuA::score, 0},
    {10000, MenuR::controller, "hideSystemDividers:", MenuA::score, 0},
    {10001, MenuR::controller, "hidePNumber:", MenuA::score, 0},
    {10002, MenuR::controller, "addCautionaryTS:", MenuA::score, 0},
    {10003, MenuR::controller, "buildCresc:", MenuA::score, 0},
    {10004, MenuR::controller, "buildDecresc:", MenuA::score, 0},
    {10005, MenuR::score, "toggleMeasureNumberFormat:", MenuA::score, 0},
    {10006, MenuR::controller, "toggleNienteCresc:", MenuA::item, 0},
    {10007, MenuR::controller, "straightenCresc:", MenuA::item, 0},
    {10100, MenuR::editor, "editBuildLine", MenuA::none, 0},
    {10101, MenuR::editor, "editBuildTrill", MenuA::none, 0},
    {10102, MenuR::editor, "editBuildOctava", MenuA::none, 0},
    {10103, MenuR::editor, "editBuildOctavaBasso", MenuA::none, 0},
    {10104, MenuR::controller, "createPedal:", MenuA::score, 0},
    {40001, MenuR::controller, "extendBeam:", MenuA::item, 0},
    {40002, MenuR::controller, "extendBeam:", MenuA::item, 0},
    {40003, MenuR::controller, "clearExtendBeam:", MenuA::item, 0},
    {40004, MenuR::controller, "setBeamFlagWith:", MenuA::value, -1},
    {40005, MenuR::controller, "setBeamFlagWith:", MenuA::value, 1},
    {40006, MenuR::controller, "clearBeamFlag:", MenuA::item, 0},
}};

// Stops the build when a row is out of order, since the binary search could then miss tags
// silently. It also catches a row count set too high: the spare rows would carry tag 0 after
// 40006. Equal tags still pass, and the search would then find only the first of them.
static_assert(std::ranges::is_sorted(menuCommandRows, {}, &MenuCommandTable::Row::tag));

constexpr bool menuTagIn(int32_t tag, int32_t first, int32_t last)
{
    return tag >= first && tag <= last;
}

// The tags enabled only while a score is open, apart from Undo and Redo and
// the three retitled items.
bool menuNeedsScore(int32_t tag)
{
    // The switch goes first so that its exact answers override the ranges below: 5003 lies between
    // 5000 and 5029 but returns false before the range can claim it.
    switch (tag) {
    case -100: case -1: case 100:
    case 1004: case 1006: case 1007: case 1008: case 1009: case 1013: case 1014: case 1015: case 1017:
    case 1018: case 1019: case 1020: case 1023: case 1024: case 1025: case 1027:
    case 2002: case 2003: case 2004: case 2012: case 2013: case 2024:
    case 3002: case 3004: case 3008: case 3009: case 3011: case 3013: case 3014: case 3021: case 3022:
    case 4000:
    case 11007: case 11016: case 11017: case 11020: case 11021: case 11022: case 11025: case 11026:
    case 11027: case 11028:
        return true;
    // Holes in the ranges below; none of these seven tags has a row in the command table, and
    // validate leaves them enabled with or without a score.
    case 5003: case 5009: case 5011: case 6006: case 6009: case 7003: case 9002:
        return false;
    default: break;
    }
    // Both ends of a range count. Two ranges stop beside tags that validate settles itself: 2015
    // to 2022 ends before redo at 2023, and 3016 to 3019 starts after the multi-page item at 3015.
    // The bounds are not tied to the table's rows, so 10105 to 10108 need a score although no
    // command goes with them.
    return menuTagIn(tag, 2006, 2010) || menuTagIn(tag, 2015, 2022) || menuTagIn(tag, 3016, 3019)
        || menuTagIn(tag, 4009, 4016) || menuTagIn(tag, 5000, 5029) || menuTagIn(tag, 6003, 6018)
        || menuTagIn(tag, 7000, 7010) || menuTagIn(tag, 8000, 8004) || menuTagIn(tag, 9000, 9009)
        || menuTagIn(tag, 10000, 10006) || menuTagIn(tag, 10100, 10108) || menuTagIn(tag, 21000, 21003)
        || menuTagIn(tag, 22000, 22003) || menuTagIn(tag, 40001, 40003);
}

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const MenuCommandTable::Row> MenuCommandTable::rows()
{
    return menuCommandRows;
}

// Returns a copy of the row; its command text views a string literal, so the copy stays good on
// its own.
std::optional<MenuCommandTable::Row> MenuCommandTable::commandFor(int32_t tag)
{
    // Finds the first row whose tag is not below the one asked for. Tag 5003 lands on the row for
    // 5004 and 40007 lands on the end, so both give no command; the end has to be tested first, as
    // there is no row to read there.
    const auto* found = std::ranges::lower_bound(menuCommandRows, tag, {}, &Row::tag);
    if (found == menuCommandRows.end() || found->tag != tag)
        return std::nullopt;
    return *found;
}

// Very high tags leave first, then the five special tags, and what remains goes by menuNeedsScore.
// A null titles only skips the texts; the enabled answer is the same.
bool MenuCommandTable::validate(int32_t tag, const State& state, Titles* titles)
{
    // Joined to the state flags below, so a flag left set with no score open can neither enable an
    // item nor change a title.
    const bool open = state.scoreOpen;
    // 99999 still goes through the rules below; 100000 and up are enabled with or without a score.
    if (tag > 99999)
        return true;
    switch (tag) {
    case undoTag: return open && state.canUndo;
    case redoTag: return open && state.canRedo;
    // With no score open the item is greyed and reads Hide All Buttons; the other title needs an
    // open score whose buttons are not drawn.
    case hideButtonsTag:
        if (titles != nullptr)
            titles->hideButtons = open && !state.buttonsDrawn ? "Show All Buttons" : "Hide All Buttons";
        return open;
    // The enabled answer goes out twice, in rulerEnabled and as the return value, and the two
    // agree.
    case rulerTag:
        if (titles != nullptr) {
            titles->ruler = open && state.verticalRuler ? "Hide Ruler" : "Show Ruler";
            titles->rulerEnabled = open;
        }
        return open;
    // An open score showing multiple pages gives Single Page Display; with none open the title is
    // Multi Page Display whatever the flag says.
    case multiPageTag:
        if (titles != nullptr)
            titles->multiPage = open && state.multiPage ? "Single Page Display" : "Multi Page Display";
        return open;
    default: break;
    }
    // Only a tag that needs a score depends on the state here: 5014 follows open, while 5003 and
    // 11000 are enabled either way.
    return !menuNeedsScore(tag) || open;
}

}  // namespace tessarel
