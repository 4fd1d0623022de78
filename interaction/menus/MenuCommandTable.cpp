#include "interaction/menus/MenuCommandTable.h"

#include <algorithm>
#include <array>

namespace tessarel {

namespace {

using R = MenuCommandTable::Receiver;
using A = MenuCommandTable::Argument;

// Sorted by tag: looked up by binary search.
constexpr std::array<MenuCommandTable::Row, 96> menuCommandRows {{
    {-1, R::editor, "editEnharmonic:", A::value, -1},
    {1, R::editor, "editEnharmonic:", A::value, 1},
    {4009, R::chooser, "autoRest", A::none, 0},
    {4010, R::editor, "editInsertRests", A::none, 0},
    {4011, R::editor, "editBuildMRests", A::none, 0},
    {4012, R::editor, "editRemoveAllRests", A::none, 0},
    {4013, R::controller, "toggleMensur:", A::item, 0},
    {4014, R::controller, "toggleTick:", A::item, 0},
    {4015, R::controller, "hideShowBarline:", A::item, 0},
    {4016, R::controller, "hideShowRests:", A::score, 0},
    {4017, R::controller, "expandMeasureRests:", A::score, 0},
    {4018, R::controller, "addRemoveBeginRepeat:", A::item, 0},
    {5000, R::editor, "flipSelectedStems", A::none, 0},
    {5001, R::editor, "editShowStems", A::none, 0},
    {5002, R::editor, "editShowLedgers", A::none, 0},
    {5004, R::editor, "editTieNotes", A::none, 0},
    {5005, R::editor, "editTieGroups", A::none, 0},
    {5006, R::editor, "editUntieNotes", A::none, 0},
    {5007, R::editor, "flipSelectedTies", A::none, 0},
    {5008, R::editor, "editSwallowTies", A::none, 0},
    {5010, R::editor, "editMergeNotes", A::none, 0},
    {5012, R::editor, "doBuildChord", A::none, 0},
    {5013, R::editor, "doBuildGraceChord", A::none, 0},
    {5014, R::editor, "smartSlur", A::none, 0},
    {5015, R::editor, "doAddSlash", A::none, 0},
    {5016, R::editor, "doRemoveSlash", A::none, 0},
    {5017, R::editor, "editConvertToGraphic", A::none, 0},
    {5018, R::editor, "editConvertFromGraphic", A::none, 0},
    {5019, R::editor, "editConvertNotes", A::none, 0},
    {5020, R::editor, "editConvertRests", A::none, 0},
    {5021, R::controller, "clearSmartSlurs:", A::score, 0},
    {5022, R::controller, "flipSlurDirection:", A::score, 0},
    {5023, R::editor, "doHalfRhythm", A::none, 0},
    {5024, R::editor, "doDoubleRhythm", A::none, 0},
    {5025, R::controller, "showDurationBar:", A::score, 0},
    {5026, R::controller, "createArtificalHarmonic:", A::score, 0},
    {5027, R::controller, "removeArtificalHarmonic:", A::score, 0},
    {5028, R::controller, "transferToStaffAbove:", A::item, 0},
    {5029, R::controller, "transferToStaffBelow:", A::item, 0},
    {6003, R::editor, "doForceAccidental", A::none, 0},
    {6004, R::editor, "doUnforceAccidental", A::none, 0},
    {6005, R::editor, "editForceSharpFlat", A::none, 0},
    {6007, R::editor, "editShowAccBrackets", A::none, 0},
    {6008, R::editor, "editToggleFicta", A::none, 0},
    {6010, R::editor, "editAddAccidental:", A::value, -2},
    {6011, R::editor, "editAddAccidental:", A::value, -1},
    {6012, R::editor, "editAddAccidental:", A::value, 0},
    {6013, R::editor, "editAddAccidental:", A::value, 1},
    {6014, R::editor, "editAddAccidental:", A::value, 2},
    {6015, R::editor, "doHideAccidental", A::none, 0},
    {6016, R::editor, "doShowAccidental", A::none, 0},
    {6017, R::editor, "editAddAccidental:", A::value, 5},
    {6018, R::editor, "editAddAccidental:", A::value, 6},
    {7000, R::editor, "editHideTuplets", A::none, 0},
    {7001, R::editor, "editHideBracket", A::none, 0},
    {7002, R::editor, "editShowRatio", A::none, 0},
    {7004, R::editor, "editFlipTuplet", A::none, 0},
    {7005, R::editor, "editFormTuplet", A::none, 0},
    {7006, R::editor, "editStraightenTuplets", A::none, 0},
    {7007, R::controller, "resetTuplet:", A::score, 0},
    {7008, R::controller, "resetNestedTuplet:", A::score, 0},
    {7009, R::editor, "editShowNoteRatio", A::none, 0},
    {7010, R::editor, "editFormNestedTuplet", A::none, 0},
    {8000, R::editor, "editUnbeamNotes", A::none, 0},
    {8001, R::editor, "beamNotes", A::none, 0},
    {8002, R::editor, "editBeamOnBeat", A::none, 0},
    {8003, R::editor, "editBeamGroups", A::none, 0},
    {8004, R::controller, "straightenAllBeams:", A::score, 0},
    {9000, R::controller, "makeTextGlobal:", A::score, 0},
    {9001, R::controller, "addTextFrame:", A::score, 0},
    {9003, R::controller, "makeHeader:", A::score, 0},
    {9004, R::controller, "removeHeader:", A::score, 0},
    {9005, R::controller, "toggleTextAnnotation:", A::score, 0},
    {9006, R::controller, "centreTextOnPage:", A::score, 0},
    {9007, R::controller, "makeTextSmaller:", A::score, 0},
    {9008, R::controller, "makeTextLarger:", A::score, 0},
    {9009, R::controller, "addTextOval:", A::score, 0},
    {10000, R::controller, "hideSystemDividers:", A::score, 0},
    {10001, R::controller, "hidePNumber:", A::score, 0},
    {10002, R::controller, "addCautionaryTS:", A::score, 0},
    {10003, R::controller, "buildCresc:", A::score, 0},
    {10004, R::controller, "buildDecresc:", A::score, 0},
    {10005, R::score, "toggleMeasureNumberFormat:", A::score, 0},
    {10006, R::controller, "toggleNienteCresc:", A::item, 0},
    {10007, R::controller, "straightenCresc:", A::item, 0},
    {10100, R::editor, "editBuildLine", A::none, 0},
    {10101, R::editor, "editBuildTrill", A::none, 0},
    {10102, R::editor, "editBuildOctava", A::none, 0},
    {10103, R::editor, "editBuildOctavaBasso", A::none, 0},
    {10104, R::controller, "createPedal:", A::score, 0},
    {40001, R::controller, "extendBeam:", A::item, 0},
    {40002, R::controller, "extendBeam:", A::item, 0},
    {40003, R::controller, "clearExtendBeam:", A::item, 0},
    {40004, R::controller, "setBeamFlagWith:", A::value, -1},
    {40005, R::controller, "setBeamFlagWith:", A::value, 1},
    {40006, R::controller, "clearBeamFlag:", A::item, 0},
}};

static_assert(std::ranges::is_sorted(menuCommandRows, {}, &MenuCommandTable::Row::tag));

constexpr bool menuTagIn(int32_t tag, int32_t first, int32_t last)
{
    return tag >= first && tag <= last;
}

// The tags enabled only while a score is open, apart from Undo and Redo and
// the three retitled items.
bool menuNeedsScore(int32_t tag)
{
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
    case 5003: case 5009: case 5011: case 6006: case 6009: case 7003: case 9002:
        return false;
    default: break;
    }
    return menuTagIn(tag, 2006, 2010) || menuTagIn(tag, 2015, 2022) || menuTagIn(tag, 3016, 3019)
        || menuTagIn(tag, 4009, 4016) || menuTagIn(tag, 5000, 5029) || menuTagIn(tag, 6003, 6018)
        || menuTagIn(tag, 7000, 7010) || menuTagIn(tag, 8000, 8004) || menuTagIn(tag, 9000, 9009)
        || menuTagIn(tag, 10000, 10006) || menuTagIn(tag, 10100, 10108) || menuTagIn(tag, 21000, 21003)
        || menuTagIn(tag, 22000, 22003) || menuTagIn(tag, 40001, 40003);
}

}  // namespace

std::span<const MenuCommandTable::Row> MenuCommandTable::rows()
{
    return menuCommandRows;
}

std::optional<MenuCommandTable::Row> MenuCommandTable::commandFor(int32_t tag)
{
    const auto* found = std::ranges::lower_bound(menuCommandRows, tag, {}, &Row::tag);
    if (found == menuCommandRows.end() || found->tag != tag)
        return std::nullopt;
    return *found;
}

bool MenuCommandTable::validate(int32_t tag, const State& state, Titles* titles)
{
    const bool open = state.scoreOpen;
    if (tag > 99999)
        return true;
    switch (tag) {
    case undoTag: return open && state.canUndo;
    case redoTag: return open && state.canRedo;
    case hideButtonsTag:
        if (titles != nullptr)
            titles->hideButtons = open && !state.buttonsDrawn ? "Show All Buttons" : "Hide All Buttons";
        return open;
    case rulerTag:
        if (titles != nullptr) {
            titles->ruler = open && state.verticalRuler ? "Hide Ruler" : "Show Ruler";
            titles->rulerEnabled = open;
        }
        return open;
    case multiPageTag:
        if (titles != nullptr)
            titles->multiPage = open && state.multiPage ? "Single Page Display" : "Multi Page Display";
        return open;
    default: break;
    }
    return !menuNeedsScore(tag) || open;
}

}  // namespace tessarel
