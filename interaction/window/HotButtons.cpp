#include "interaction/window/HotButtons.h"

#include <algorithm>
#include <array>

namespace tessarel {

namespace {

using R = HotButtons::Receiver;
using A = HotButtons::Argument;

struct HotButtonRow {
    int32_t code;
    std::string_view command;
    R receiver;
    A argument;
    int32_t value;
};

// The used codes, sorted; every code not listed runs nothing.
constexpr std::array<HotButtonRow, 244> hotButtonRows {{
    {0, "slurNotes:", R::controller, A::sender, 0},
    {1, "tieNotes:", R::controller, A::sender, 0},
    {2, "insertRest:", R::controller, A::sender, 0},
    {3, "stepBack:", R::controller, A::sender, 0},
    {4, "changeVoice:", R::controller, A::sender, 0},
    {5, "formatSystem:", R::controller, A::sender, 0},
    {6, "formatPage:", R::controller, A::sender, 0},
    {7, "alterImageSize:", R::controller, A::sender, 0},
    {8, "restoreImageSize:", R::controller, A::sender, 0},
    {9, "toTop:", R::controller, A::sender, 0},
    {10, "midiReset:", R::controller, A::sender, 0},
    {11, "formatMeasures:", R::controller, A::sender, 0},
    {12, "stepBack:", R::controller, A::sender, 0},
    {13, "clearTuplets:", R::controller, A::sender, 0},
    {14, "doExtract:", R::controller, A::sender, 0},
    {15, "enterText:", R::controller, A::sender, 0},
    {16, "luteInsertFlag:", R::controller, A::sender, 0},
    {17, "linkLyrics:", R::controller, A::sender, 0},
    {18, "removeDash:", R::controller, A::sender, 0},
    {19, "underscoreLyrics:", R::controller, A::sender, 0},
    {20, "removeUnderscore:", R::controller, A::sender, 0},
    {21, "createMeters:", R::controller, A::sender, 0},
    {25, "rebuildSpine:", R::controller, A::sender, 0},
    {26, "rebuildSpineOnSystem:", R::controller, A::sender, 0},
    {27, "resetPositions:", R::controller, A::sender, 0},
    {28, "refreshPage:", R::controller, A::sender, 0},
    {29, "changeDocSize:", R::controller, A::sender, 0},
    {31, "savePreferences:", R::preferences, A::sender, 0},
    {32, "changePreferences:", R::preferences, A::sender, 0},
    {34, "revert:", R::setup, A::sender, 0},
    {35, "cancel:", R::setup, A::sender, 0},
    {36, "done:", R::setup, A::sender, 0},
    {37, "setCustomSystem:", R::controller, A::sender, 0},
    {38, "findNextImage:", R::controller, A::sender, 0},
    {39, "doMuteNotes:", R::controller, A::value, 1},
    {40, "doMuteNotes:", R::controller, A::value, 0},
    {41, "setRelDur:", R::controller, A::sender, 0},
    {42, "setVelocity:", R::controller, A::sender, 0},
    {43, "createCresc:", R::controller, A::sender, 0},
    {44, "changeSpacing:", R::controller, A::sender, 0},
    {45, "doSystemsOnPage:", R::controller, A::sender, 0},
    {46, "wrapSysForward:", R::controller, A::sender, 0},
    {47, "wrapSysBackward:", R::controller, A::sender, 0},
    {48, "doTimeSignature:", R::controller, A::sender, 0},
    {49, "deleteTimeSigs:", R::controller, A::sender, 0},
    {50, "showThisTimeSig:", R::controller, A::sender, 0},
    {51, "hideThisTimeSig:", R::controller, A::sender, 0},
    {52, "doTranspose:", R::controller, A::sender, 0},
    {53, "removeTremolo:", R::controller, A::sender, 0},
    {54, "forceTremolo:", R::controller, A::sender, 0},
    {55, "addTremolo:", R::controller, A::sender, 0},
    {56, "doChangeDotWith:", R::controller, A::value, 0},
    {57, "doChangeDotWith:", R::controller, A::value, 1},
    {58, "changeRhythm:", R::controller, A::sender, 0},
    {59, "removeTuplet:", R::controller, A::sender, 0},
    {60, "changeNotehead:", R::controller, A::sender, 0},
    {61, "hidePageNumber:", R::controller, A::sender, 0},
    {62, "showPageNumber:", R::controller, A::sender, 0},
    {63, "setPNumFont:", R::controller, A::sender, 0},
    {64, "doPageNumbers:", R::controller, A::sender, 0},
    {65, "shiftImages:", R::controller, A::sender, 0},
    {66, "insertStaff:", R::controller, A::sender, 0},
    {67, "addStaff:", R::controller, A::sender, 0},
    {68, "changeStaffType:", R::controller, A::sender, 0},
    {69, "changeLabels:", R::controller, A::sender, 0},
    {70, "sISChangeStaff:", R::controller, A::sender, 0},
    {71, "setJustification:", R::controller, A::sender, 0},
    {72, "sISHideStaff:", R::controller, A::sender, 0},
    {73, "sISShowStaff:", R::controller, A::sender, 0},
    {74, "doLineWidth:", R::controller, A::sender, 0},
    {75, "doGraphics:", R::controller, A::sender, 0},
    {76, "bringToFront:", R::controller, A::sender, 0},
    {77, "sendToBack:", R::controller, A::sender, 0},
    {78, "removeClef:", R::controller, A::sender, 0},
    {79, "insertClef:", R::controller, A::sender, 0},
    {80, "showKeySig:", R::controller, A::sender, 0},
    {81, "hideKeySig:", R::controller, A::sender, 0},
    {82, "hideKeySigOneStaff:", R::controller, A::sender, 0},
    {83, "changeKeySig:", R::controller, A::sender, 0},
    {84, "changeLineType:", R::controller, A::sender, 0},
    {85, "doMTimeSignature:", R::controller, A::sender, 0},
    {86, "wrapForward:", R::controller, A::sender, 0},
    {87, "wrapBackward:", R::controller, A::sender, 0},
    {88, "doMeasuresInSystem:", R::controller, A::sender, 0},
    {89, "setMeasureNumberTo:", R::controller, A::sender, 0},
    {90, "excludeMeasure:", R::controller, A::sender, 0},
    {91, "includeMeasure:", R::controller, A::sender, 0},
    {92, "setMNumFont:", R::controller, A::sender, 0},
    {93, "doMeasureNumbers:", R::controller, A::sender, 0},
    {94, "doEnharmonicWith:", R::controller, A::value, 1},
    {95, "doEnharmonicWith:", R::controller, A::value, -1},
    {96, "addThisAccidental:", R::controller, A::sender, 0},
    {97, "forceAccidental:", R::controller, A::sender, 0},
    {98, "unforceAccidental:", R::controller, A::sender, 0},
    {99, "toggleAccBrackets:", R::controller, A::sender, 0},
    {100, "changeArtPosition:", R::controller, A::sender, 0},
    {101, "clearArticulation:", R::controller, A::sender, 0},
    {102, "addArticulation:", R::controller, A::sender, 0},
    {103, "hideShowBarline:", R::controller, A::sender, 0},
    {104, "blJoinAbove:", R::controller, A::sender, 0},
    {105, "blBreakAbove:", R::controller, A::sender, 0},
    {106, "setThisBarline:", R::controller, A::value, 0},
    {107, "doBarline:", R::controller, A::sender, 0},
    {108, "clearBeam:", R::beamPanel, A::sender, 0},
    {109, "displayBeam:", R::beamPanel, A::sender, 0},
    {110, "changeBeam:", R::beamPanel, A::sender, 0},
    {111, "changeBrace:", R::controller, A::value, 0},
    {112, "removeBrace:", R::controller, A::sender, 0},
    {113, "addBrace:", R::controller, A::sender, 0},
    {114, "deleteLastPage:", R::controller, A::sender, 0},
    {115, "changeClef:", R::controller, A::sender, 0},
    {116, "hideShowStems:", R::controller, A::sender, 0},
    {117, "showHideNotePar:", R::controller, A::sender, 0},
    {118, "removeGraphicClef:", R::controller, A::sender, 0},
    {119, "showHideGraphics:", R::controller, A::sender, 0},
    {120, "loadNextBeam:", R::beamPanel, A::sender, 0},
    {121, "convertToTablature:", R::controller, A::sender, 0},
    {122, "shiftCourse:", R::controller, A::sender, 0},
    {123, "shiftCourseUp:", R::controller, A::sender, 0},
    {124, "calcTransDirection:", R::controller, A::sender, 0},
    {125, "mapPitches:", R::controller, A::sender, 0},
    {126, "showAccidental:", R::controller, A::sender, 0},
    {127, "hideAccidental:", R::controller, A::sender, 0},
    {128, "setBeatGrouping:", R::controller, A::sender, 0},
    {129, "changeCrescThickness:", R::preferences, A::sender, 0},
    {130, "loadSpacing:", R::controller, A::sender, 0},
    {131, "setSpacing:", R::controller, A::sender, 0},
    {132, "associateToStaff:", R::preferences, A::sender, 0},
    {133, "hideThisStaffOnly:", R::controller, A::sender, 0},
    {134, "doMeasureNumbers:", R::controller, A::sender, 0},
    {135, "createPartialMeasure:", R::controller, A::sender, 0},
    {136, "transposePlayback:", R::controller, A::sender, 0},
    {137, "cancelTranspose:", R::controller, A::sender, 0},
    {138, "fillDown:", R::controller, A::sender, 0},
    {139, "fillAcross:", R::controller, A::sender, 0},
    {141, "removeGliss:", R::controller, A::sender, 0},
    {142, "changeGlissType:", R::controller, A::sender, 0},
    {143, "filterImages:", R::controller, A::sender, 0},
    {144, "fermChangePos:", R::controller, A::sender, 0},
    {145, "fermRemoveImage:", R::controller, A::sender, 0},
    {146, "fermAddImage:", R::controller, A::sender, 0},
    {147, "symbolChangePos:", R::controller, A::sender, 0},
    {148, "symbolRemoveImage:", R::controller, A::sender, 0},
    {149, "symbolAddImage:", R::controller, A::sender, 0},
    {151, "makeTiesDashed:", R::controller, A::sender, 0},
    {152, "makeTiesSolid:", R::controller, A::sender, 0},
    {161, "alterNoteDuration:", R::controller, A::sender, 0},
    {200, "setArticulationTo:", R::controller, A::value, 0},
    {201, "setArticulationTo:", R::controller, A::value, 1},
    {202, "setArticulationTo:", R::controller, A::value, 2},
    {203, "setArticulationTo:", R::controller, A::value, 3},
    {204, "setArticulationTo:", R::controller, A::value, 4},
    {205, "setArticulationTo:", R::controller, A::value, 60},
    {206, "setArticulationTo:", R::controller, A::value, 61},
    {207, "setArticulationTo:", R::controller, A::value, 5},
    {208, "setArticulationTo:", R::controller, A::value, 6},
    {209, "setArticulationTo:", R::controller, A::value, 7},
    {210, "setArticulationTo:", R::controller, A::value, 8},
    {211, "setArticulationTo:", R::controller, A::value, 9},
    {212, "setArticulationTo:", R::controller, A::value, 62},
    {213, "setArticulationTo:", R::controller, A::value, 63},
    {216, "setImageColour:", R::controller, A::sender, 0},
    {217, "restoreImageColour:", R::controller, A::sender, 0},
    {220, "setNoteheadTo:", R::controller, A::value, 0},
    {221, "setNoteheadTo:", R::controller, A::value, 1},
    {222, "setNoteheadTo:", R::controller, A::value, 2},
    {223, "setNoteheadTo:", R::controller, A::value, 3},
    {224, "setNoteheadTo:", R::controller, A::value, 4},
    {225, "setNoteheadTo:", R::controller, A::value, 5},
    {226, "setNoteheadTo:", R::controller, A::value, 6},
    {227, "setNoteheadTo:", R::controller, A::value, 7},
    {228, "setNoteheadTo:", R::controller, A::value, 8},
    {229, "setNoteheadTo:", R::controller, A::value, 9},
    {230, "setNoteheadTo:", R::controller, A::value, 10},
    {231, "setNoteheadTo:", R::controller, A::value, 11},
    {232, "setNoteheadTo:", R::controller, A::value, 12},
    {233, "setNoteheadTo:", R::controller, A::value, 13},
    {234, "setNoteheadTo:", R::controller, A::value, 14},
    {235, "setNoteheadTo:", R::controller, A::value, 15},
    {238, "flipStem:", R::controller, A::sender, 0},
    {239, "hideShowLedgers:", R::controller, A::sender, 0},
    {240, "editAddAccidental:", R::editor, A::value, -2},
    {241, "editAddAccidental:", R::editor, A::value, -1},
    {242, "editAddAccidental:", R::editor, A::value, 0},
    {243, "editAddAccidental:", R::editor, A::value, 1},
    {244, "editAddAccidental:", R::editor, A::value, 2},
    {245, "editAddAccidental:", R::editor, A::value, 4},
    {246, "editAddAccidental:", R::editor, A::value, 5},
    {247, "editAddAccidental:", R::editor, A::value, 6},
    {248, "editAddAccidental:", R::editor, A::value, 7},
    {260, "setBarlineWith:", R::controller, A::value, 0},
    {261, "setBarlineWith:", R::controller, A::value, 1},
    {262, "setBarlineWith:", R::controller, A::value, 2},
    {263, "setBarlineWith:", R::controller, A::value, 3},
    {264, "setBarlineWith:", R::controller, A::value, 4},
    {265, "setBarlineWith:", R::controller, A::value, 5},
    {266, "setBarlineWith:", R::controller, A::value, 6},
    {267, "setBarlineWith:", R::controller, A::value, 7},
    {268, "setBarlineWith:", R::controller, A::value, 8},
    {270, "addOrChangeBraceWith:", R::controller, A::value, 0},
    {271, "addOrChangeBraceWith:", R::controller, A::value, 1},
    {272, "addOrChangeBraceWith:", R::controller, A::value, 2},
    {273, "addOrChangeBraceWith:", R::controller, A::value, 3},
    {274, "addOrChangeBraceWith:", R::controller, A::value, 4},
    {280, "fermAddWith:", R::controller, A::value, 0},
    {281, "fermAddWith:", R::controller, A::value, 1},
    {282, "fermAddWith:", R::controller, A::value, 2},
    {283, "fermAddWith:", R::controller, A::value, 3},
    {284, "fermAddWith:", R::controller, A::value, 4},
    {285, "fermAddWith:", R::controller, A::value, 5},
    {286, "fermAddWith:", R::controller, A::value, 6},
    {287, "fermAddWith:", R::controller, A::value, 7},
    {290, "symbolAddWith:", R::controller, A::value, 10},
    {291, "symbolAddWith:", R::controller, A::value, 11},
    {292, "symbolAddWith:", R::controller, A::value, 12},
    {293, "symbolAddWith:", R::controller, A::value, 13},
    {294, "symbolAddWith:", R::controller, A::value, 14},
    {295, "symbolAddWith:", R::controller, A::value, 15},
    {296, "symbolAddWith:", R::controller, A::value, 16},
    {297, "symbolAddWith:", R::controller, A::value, 17},
    {298, "symbolAddWith:", R::controller, A::value, 18},
    {299, "symbolAddWith:", R::controller, A::value, 19},
    {300, "doGlissWith:", R::controller, A::value, 0},
    {301, "doGlissWith:", R::controller, A::value, 1},
    {302, "doGlissWith:", R::controller, A::value, 2},
    {303, "doGlissWith:", R::controller, A::value, 3},
    {304, "doGlissWith:", R::controller, A::value, 4},
    {305, "doGlissWith:", R::controller, A::value, 5},
    {306, "doGlissWith:", R::controller, A::value, 6},
    {307, "doGlissWith:", R::controller, A::value, 7},
    {308, "clearTheStaffLabels:", R::controller, A::application, 0},
    {310, "symbolAddWith:", R::controller, A::value, 30},
    {311, "symbolAddWith:", R::controller, A::value, 31},
    {312, "symbolAddWith:", R::controller, A::value, 32},
    {313, "symbolAddWith:", R::controller, A::value, 33},
    {314, "symbolAddWith:", R::controller, A::value, 34},
    {320, "toggleNotehead:", R::controller, A::sender, 0},
    {321, "sendToOM:", R::controller, A::sender, 0},
    {322, "createTremoloBeam:", R::controller, A::sender, 0},
    {323, "clearTremoloBeam:", R::controller, A::sender, 0},
    {400, "setTuning:", R::controller, A::sender, 0},
    {401, "clearTuning:", R::controller, A::sender, 0},
    {402, "loadNextTuning:", R::controller, A::sender, 0},
    {405, "sendSelectedNotes:", R::controller, A::sender, 0},
}};

static_assert(std::ranges::is_sorted(hotButtonRows, {}, &HotButtonRow::code));
static_assert(hotButtonRows.back().code < HotButtons::codeCount);

}  // namespace

std::optional<HotButtons::Command> HotButtons::commandFor(int32_t code)
{
    const auto* found = std::ranges::lower_bound(hotButtonRows, code, {}, &HotButtonRow::code);
    if (found == hotButtonRows.end() || found->code != code)
        return std::nullopt;
    return Command {found->code, found->command, found->receiver, found->argument, found->value};
}

int32_t HotButtons::usedCodeCount()
{
    return static_cast<int32_t>(hotButtonRows.size());
}

void HotButtons::doHotButton(const HotButtonClick& click, Host& host)
{
    if (m_lastHotButton)
        m_lastHotButton->setOn(false);
    if (m_hotButton <= toolbarCodeLast && host.hasMainScore())
        host.setToolbarHotButton(-1);
    if (click.clicked && !click.clicked->isOn())
        click.clicked->setOn(true);
    m_lastHotButton = click.remembered;
    m_hotButton = click.code;
    if (m_hotButton <= toolbarCodeLast) {
        // The toolbar's own buttons go off through the score at the next arming.
        m_lastHotButton.reset();
    } else if (m_hotButton >= 12 && m_hotButton <= 37) {
        // Commands of a panel: the panel stays in front for the next click.
        return;
    }
    host.activateMainWindow();
}

std::optional<HotButtons::Command> HotButtons::hotAction(Host& host) const
{
    if (m_hotButton == -1 || !host.hasMainScore())
        return std::nullopt;
    std::optional<Command> command = commandFor(m_hotButton);
    if (command)
        host.runHotCommand(*command);
    return command;
}

}  // namespace tessarel
