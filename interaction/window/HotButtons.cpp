/*
 * Maps armable codes to commands through one sorted table, and moves the armed code and its light
 * from click to click. Arming stores only the code; the table is searched when the hot key fires,
 * so a click on a code without a row still arms and only comes to nothing at the key. The two
 * steps share the armed code: doHotButton replaces it together with the remembered light, and
 * hotAction reads it and leaves it armed. Lights, windows and the running of commands are reached
 * through the light and host interfaces, so nothing here depends on a toolkit.
 */
#include "interaction/window/HotButtons.h"

#include <algorithm>
#include <array>

namespace tessarel {

namespace {

using HotR = HotButtons::Receiver;
using HotA = HotButtons::Argument;

// The rows below fill these fields by position, so a field moved or inserted here changes what the
// braces of every row mean. Numbers, enums and a string view are all it holds, which lets the
// table be a compile-time constant and the checks after it run while compiling.
struct HotButtonRow {
    // The search key. Codes may leave gaps, so a row's index is not its code: code 25 follows code
    // 21 directly and has index 22. Look rows up through commandFor, not by index.
    int32_t code;
    // Handed to the host as written, colon included. It is not unique: "stepBack:" stands under
    // codes 3 and 12, and "doMeasureNumbers:" under 93 and 134, so a code cannot be found back
    // from its command. The view points into a string literal, which lives as long as the program.
    std::string_view command;
    // Has to be read per row, since neighbouring codes can differ: 128 goes to the controller, 129
    // to the preferences, and 120 to the beam panel although 119 and 121 are the controller's.
    HotR receiver;
    // Decides whether the number in `value` counts. Code 39 passes its number, code 41 passes the
    // sender, and code 308 is the one row that passes the application object.
    HotA argument;
    // Rows that do not pass a number hold 0 here as filler. Zero is also a real argument, as in
    // code 40, so tell the two apart by `argument` and not by this field. The numbers do not run
    // along with the codes either: 204 passes 4, 205 passes 60, and 207 goes on with 5.
    int32_t value;
};

// The used codes, sorted; every code not listed runs nothing.
constexpr std::array<HotButtonRow, 244> hotButtonRows {{
    {0, "slurNotes:", HotR::controller, HotA::sender, 0},
    {1, "tieNotes:", HotR::controller, HotA::sender, 0},
    {2, "insertRest:", HotR::controller, HotA::sender, 0},
    {3, "stepBack:", HotR::controller, HotA::sender, 0},
    {4, "changeVoice:", HotR::controller, HotA::sender, 0},
    {5, "formatSystem:", HotR::controller, HotA::sender, 0},
    {6, "formatPage:", HotR::controller, HotA::sender, 0},
    {7, "alterImageSize:", HotR::controller, HotA::sender, 0},
    {8, "restoreImageSize:", HotR::controller, HotA::sender, 0},
    {9, "toTop:", HotR::controller, HotA::sender, 0},
    {10, "midiReset:", HotR::controller, HotA::sender, 0},
    {11, "formatMeasures:", HotR::controller, HotA::sender, 0},
    {12, "stepBack:", HotR::controller, HotA::sender, 0},
    {13, "clearTuplets:", HotR::controller, HotA::sender, 0},
    {14, "doExtract:", HotR::controller, HotA::sender, 0},
    {15, "enterText:", HotR::controller, HotA::sender, 0},
    {16, "luteInsertFlag:", HotR::controller, HotA::sender, 0},
    {17, "linkLyrics:", HotR::controller, HotA::sender, 0},
    {18, "removeDash:", HotR::controller, HotA::sender, 0},
    {19, "underscoreLyrics:", HotR::controller, HotA::sender, 0},
    {20, "removeUnderscore:", HotR::controller, HotA::sender, 0},
    {21, "createMeters:", HotR::controller, HotA::sender, 0},
    {25, "rebuildSpine:", HotR::controller, HotA::sender, 0},
    {26, "rebuildSpineOnSystem:", HotR::controller, HotA::sender, 0},
    {27, "resetPositions:", HotR::controller, HotA::sender, 0},
    {28, "refreshPage:", HotR::controller, HotA::sender, 0},
    {29, "changeDocSize:", HotR::controller, HotA::sender, 0},
    {31, "savePreferences:", HotR::preferences, HotA::sender, 0},
    {32, "changePreferences:", HotR::preferences, HotA::sender, 0},
    {34, "revert:", HotR::setup, HotA::sender, 0},
    {35, "cancel:", HotR::setup, HotA::sender, 0},
    {36, "done:", HotR::setup, HotA::sender, 0},
    {37, "setCustomSystem:", HotR::controller, HotA::sender, 0},
    {38, "findNextImage:", HotR::controller, HotA::sender, 0},
    {39, "doMuteNotes:", HotR::controller, HotA::value, 1},
    {40, "doMuteNotes:", HotR::controller, HotA::value, 0},
    {41, "setRelDur:", HotR::controller, HotA::sender, 0},
    {42, "setVelocity:", HotR::controller, HotA::sender, 0},
    {43, "createCresc:", HotR::controller, HotA::sender, 0},
    {44, "changeSpacing:", HotR::controller, HotA::sender, 0},
    {45, "doSystemsOnPage:", HotR::controller, HotA::sender, 0},
    {46, "wrapSysForward:", HotR::controller, HotA::sender, 0},
    {47, "wrapSysBackward:", HotR::controller, HotA::sender, 0},
    {48, "doTimeSignature:", HotR::controller, HotA::sender, 0},
    {49, "deleteTimeSigs:", HotR::controller, HotA::sender, 0},
    {50, "showThisTimeSig:", HotR::controller, HotA::sender, 0},
    {51, "hideThisTimeSig:", HotR::controller, HotA::sender, 0},
    {52, "doTranspose:", HotR::controller, HotA::sender, 0},
    {53, "removeTremolo:", HotR::controller, HotA::sender, 0},
    {54, "forceTremolo:", HotR::controller, HotA::sender, 0},
    {55, "addTremolo:", HotR::controller, HotA::sender, 0},
    {56, "doChangeDotWith:", HotR::controller, HotA::value, 0},
    {57, "doChangeDotWith:", HotR::controller, HotA::value, 1},
    {58, "changeRhythm:", HotR::controller, HotA::sender, 0},
    {59, "removeTuplet:", HotR::controller, HotA::sender, 0},
    {60, "changeNotehead:", HotR::controller, HotA::sender, 0},
    {61, "hidePageNumber:", HotR::controller, HotA::sender, 0},
    {62, "showPageNumber:", HotR::controller, HotA::sender, 0},
    {63, "setPNumFont:", HotR::controller, HotA::sender, 0},
    {64, "doPageNumbers:", HotR::controller, HotA::sender, 0},
    {65, "shiftImages:", HotR::controller, HotA::sender, 0},
    {66, "insertStaff:", HotR::controller, HotA::sender, 0},
    {67, "addStaff:", HotR::controller, HotA::sender, 0},
    {68, "changeStaffType:", HotR::controller, HotA::sender, 0},
    {69, "changeLabels:", HotR::controller, HotA::sender, 0},
    {70, "sISChangeStaff:", HotR::controller, HotA::sender, 0},
    {71, "setJustification:", HotR::controller, HotA::sender, 0},
    {72, "sISHideStaff:", HotR::controller, HotA::sender, 0},
    {73, "sISShowStaff:", HotR::controller, HotA::sender, 0},
    {74, "doLineWidth:", HotR::controller, HotA::sender, 0},
    {75, "doGraphics:", HotR::controller, HotA::sender, 0},
    {76, "bringToFront:", HotR::controller, HotA::sender, 0},
    {77, "sendToBack:", HotR::controller, HotA::sender, 0},
    {78, "removeClef:", HotR::controller, HotA::sender, 0},
    {79, "insertClef:", HotR::controller, HotA::sender, 0},
    {80, "showKeySig:", HotR::controller, HotA::sender, 0},
    {81, "hideKeySig:", HotR::controller, HotA::sender, 0},
    {82, "hideKeySigOneStaff:", HotR::controller, HotA::sender, 0},
    {83, "changeKeySig:", HotR::controller, HotA::sender, 0},
    {84, "changeLineType:", HotR::controller, HotA::sender, 0},
    {85, "doMTimeSignature:", HotR::controller, HotA::sender, 0},
    {86, "wrapForward:", HotR::controller, HotA::sender, 0},
    {87, "wrapBackward:", HotR::controller, HotA::sender, 0},
    {88, "doMeasuresInSystem:", HotR::controller, HotA::sender, 0},
    {89, "setMeasureNumberTo:", HotR::controller, HotA::sender, 0},
    {90, "excludeMeasure:", HotR::controller, HotA::sender, 0},
    {91, "includeMeasure:", HotR::controller, HotA::sender, 0},
    {92, "setMNumFont:", HotR::controller, HotA::sender, 0},
    {93, "doMeasureNumbers:", HotR::controller, HotA::sender, 0},
    {94, "doEnharmonicWith:", HotR::controller, HotA::value, 1},
    {95, "doEnharmonicWith:", HotR::controller, HotA::value, -1},
    {96, "addThisAccidental:", HotR::controller, HotA::sender, 0},
    {97, "forceAccidental:", HotR::controller, HotA::sender, 0},
    {98, "unforceAccidental:", HotR::controller, HotA::sender, 0},
    {99, "toggleAccBrackets:", HotR::controller, HotA::sender, 0},
    {100, "changeArtPosition:", HotR::controller, HotA::sender, 0},
    {101, "clearArticulation:", HotR::controller, HotA::sender, 0},
    {102, "addArticulation:", HotR::controller, HotA::sender, 0},
    {103, "hideShowBarline:", HotR::controller, HotA::sender, 0},
    {104, "blJoinAbove:", HotR::controller, HotA::sender, 0},
    {105, "blBreakAbove:", HotR::controller, HotA::sender, 0},
    {106, "setThisBarline:", HotR::controller, HotA::value, 0},
    {107, "doBarline:", HotR::controller, HotA::sender, 0},
    {108, "clearBeam:", HotR::beamPanel, HotA::sender, 0},
    {109, "displayBeam:", HotR::beamPanel, HotA::sender, 0},
    {110, "changeBeam:", HotR::beamPanel, HotA::sender, 0},
    {111, "changeBrace:", HotR::controller, HotA::value, 0},
    {112, "removeBrace:", HotR::controller, HotA::sender, 0},
    {113, "addBrace:", HotR::controller, HotA::sender, 0},
    {114, "deleteLastPage:", HotR::controller, HotA::sender, 0},
    {115, "changeClef:", HotR::controller, HotA::sender, 0},
    {116, "hideShowStems:", HotR::controller, HotA::sender, 0},
    {117, "showHideNotePar:", HotR::controller, HotA::sender, 0},
    {118, "removeGraphicClef:", HotR::controller, HotA::sender, 0},
    {119, "showHideGraphics:", HotR::controller, HotA::sender, 0},
    {120, "loadNextBeam:", HotR::beamPanel, HotA::sender, 0},
    {121, "convertToTablature:", HotR::controller, HotA::sender, 0},
    {122, "shiftCourse:", HotR::controller, HotA::sender, 0},
    {123, "shiftCourseUp:", HotR::controller, HotA::sender, 0},
    {124, "calcTransDirection:", HotR::controller, HotA::sender, 0},
    {125, "mapPitches:", HotR::controller, HotA::sender, 0},
    {126, "showAccidental:", HotR::controller, HotA::sender, 0},
    {127, "hideAccidental:", HotR::controller, HotA::sender, 0},
    {128, "setBeatGrouping:", HotR::controller, HotA::sender, 0},
    {129, "changeCrescThickness:", HotR::preferences, HotA::sender, 0},
    {130, "loadSpacing:", HotR::controller, HotA::sender, 0},
    {131, "setSpacing:", HotR::controller, HotA::sender, 0},
    {132, "associateToStaff:", HotR::preferences, HotA::sender, 0},
    {133, "hideThisStaffOnly:", HotR::controller, HotA::sender, 0},
    {134, "doMeasureNumbers:", HotR::controller, HotA::sender, 0},
    {135, "createPartialMeasure:", HotR::controller, HotA::sender, 0},
    {136, "transposePlayback:", HotR::controller, HotA::sender, 0},
    {137, "cancelTranspose:", HotR::controller, HotA::sender, 0},
    {138, "fillDown:", HotR::controller, HotA::sender, 0},
    {139, "fillAcross:", HotR::controller, HotA::sender, 0},
    {141, "removeGliss:", HotR::controller, HotA::sender, 0},
    {142, "changeGlissType:", HotR::controller, HotA::sender, 0},
    {143, "filterImages:", HotR::controller, HotA::sender, 0},
    {144, "fermChangePos:", HotR::controller, HotA::sender, 0},
    {145, "fermRemoveImage:", HotR::controller, HotA::sender, 0},
    {146, "fermAddImage:", HotR::controller, HotA::sender, 0},
    {147, "symbolChangePos:", HotR::controller, HotA::sender, 0},
    {148, "symbolRemoveImage:", HotR::controller, HotA::sender, 0},
    {149, "symbolAddImage:", HotR::controller, HotA::sender, 0},
    {151, "makeTiesDashed:", HotR::controller, HotA::sender, 0},
    {152, "makeTiesSolid:", HotR::controller, HotA::sender, 0},
    {161, "alterNoteDuration:", HotR::controller, HotA::sender, 0},
    {200, "setArticulationTo:", HotR::controller, HotA::value, 0},
    {201, "setArticulationTo:", HotR::controller, HotA::value, 1},
    {202, "setArticulationTo:", HotR::controller, HotA::value, 2},
    {203, "setArticulationTo:", HotR::controller, HotA::value, 3},
    {204, "setArticulationTo:", HotR::controller, HotA::value, 4},
    {205, "setArticulationTo:", HotR::controller, HotA::value, 60},
    {206, "setArticulationTo:", HotR::controller, HotA::value, 61},
    {207, "setArticulationTo:", HotR::controller, HotA::value, 5},
    {208, "setArticulationTo:", HotR::controller, HotA::value, 6},
    {209, "setArticulationTo:", HotR::controller, HotA::value, 7},
    {210, "setArticulationTo:", HotR::controller, HotA::value, 8},
    {211, "setArticulationTo:", HotR::controller, HotA::value, 9},
    {212, "setArticulationTo:", HotR::controller, HotA::value, 62},
    {213, "setArticulationTo:", HotR::controller, HotA::value, 63},
    {216, "setImageColour:", HotR::controller, HotA::sender, 0},
    {217, "restoreImageColour:", HotR::controller, HotA::sender, 0},
    {220, "setNoteheadTo:", HotR::controller, HotA::value, 0},
    {221, "setNoteheadTo:", HotR::controller, HotA::value, 1},
    {222, "setNoteheadTo:", HotR::controller, HotA::value, 2},
    {223, "setNoteheadTo:", HotR::controller, HotA::value, 3},
    {224, "setNoteheadTo:", HotR::controller, HotA::value, 4},
    {225, "setNoteheadTo:", HotR::controller, HotA::value, 5},
    {226, "setNoteheadTo:", HotR::controller, HotA::value, 6},
    {227, "setNoteheadTo:", HotR::controller, HotA::value, 7},
    {228, "setNoteheadTo:", HotR::controller, HotA::value, 8},
    {229, "setNoteheadTo:", HotR::controller, HotA::value, 9},
    {230, "setNoteheadTo:", HotR::controller, HotA::value, 10},
    {231, "setNoteheadTo:", HotR::controller, HotA::value, 11},
    {232, "setNoteheadTo:", HotR::controller, HotA::value, 12},
    {233, "setNoteheadTo:", HotR::controller, HotA::value, 13},
    {234, "setNoteheadTo:", HotR::controller, HotA::value, 14},
    {235, "setNoteheadTo:", HotR::controller, HotA::value, 15},
    {238, "flipStem:", HotR::controller, HotA::sender, 0},
    {239, "hideShowLedgers:", HotR::controller, HotA::sender, 0},
    {240, "editAddAccidental:", HotR::editor, HotA::value, -2},
    {241, "editAddAccidental:", HotR::editor, HotA::value, -1},
    {242, "editAddAccidental:", HotR::editor, HotA::value, 0},
    {243, "editAddAccidental:", HotR::editor, HotA::value, 1},
    {244, "editAddAccidental:", HotR::editor, HotA::value, 2},
    {245, "editAddAccidental:", HotR::editor, HotA::value, 4},
    {246, "editAddAccidental:", HotR::editor, HotA::value, 5},
    {247, "editAddAccidental:", HotR::editor, HotA::value, 6},
    {248, "editAddAccidental:", HotR::editor, HotA::value, 7},
    {260, "setBarlineWith:", HotR::controller, HotA::value, 0},
    {261, "setBarlineWith:", HotR::controller, HotA::value, 1},
    {262, "setBarlineWith:", HotR::controller, HotA::value, 2},
    {263, "setBarlineWith:", HotR::controller, HotA::value, 3},
    {264, "setBarlineWith:", HotR::controller, HotA::value, 4},
    {265, "setBarlineWith:", HotR::controller, HotA::value, 5},
    {266, "setBarlineWith:", HotR::controller, HotA::value, 6},
    {267, "setBarlineWith:", HotR::controller, HotA::value, 7},
    {268, "setBarlineWith:", HotR::controller, HotA::value, 8},
    {270, "addOrChangeBraceWith:", HotR::controller, HotA::value, 0},
    {271, "addOrChangeBraceWith:", HotR::controller, HotA::value, 1},
    {272, "addOrChangeBraceWith:", HotR::controller, HotA::value, 2},
    {273, "addOrChangeBraceWith:", HotR::controller, HotA::value, 3},
    {274, "addOrChangeBraceWith:", HotR::controller, HotA::value, 4},
    {280, "fermAddWith:", HotR::controller, HotA::value, 0},
    {281, "fermAddWith:", HotR::controller, HotA::value, 1},
    {282, "fermAddWith:", HotR::controller, HotA::value, 2},
    {283, "fermAddWith:", HotR::controller, HotA::value, 3},
    {284, "fermAddWith:", HotR::controller, HotA::value, 4},
    {285, "fermAddWith:", HotR::controller, HotA::value, 5},
    {286, "fermAddWith:", HotR::controller, HotA::value, 6},
    {287, "fermAddWith:", HotR::controller, HotA::value, 7},
    {290, "symbolAddWith:", HotR::controller, HotA::value, 10},
    {291, "symbolAddWith:", HotR::controller, HotA::value, 11},
    {292, "symbolAddWith:", HotR::controller, HotA::value, 12},
    {293, "symbolAddWith:", HotR::controller, HotA::value, 13},
    {294, "symbolAddWith:", HotR::controller, HotA::value, 14},
    {295, "symbolAddWith:", HotR::controller, HotA::value, 15},
    {296, "symbolAddWith:", HotR::controller, HotA::value, 16},
    {297, "symbolAddWith:", HotR::controller, HotA::value, 17},
    {298, "symbolAddWith:", HotR::controller, HotA::value, 18},
    {299, "symbolAddWith:", HotR::controller, HotA::value, 19},
    {300, "doGlissWith:", HotR::controller, HotA::value, 0},
    {301, "doGlissWith:", HotR::controller, HotA::value, 1},
    {302, "doGlissWith:", HotR::controller, HotA::value, 2},
    {303, "doGlissWith:", HotR::controller, HotA::value, 3},
    {304, "doGlissWith:", HotR::controller, HotA::value, 4},
    {305, "doGlissWith:", HotR::controller, HotA::value, 5},
    {306, "doGlissWith:", HotR::controller, HotA::value, 6},
    {307, "doGlissWith:", HotR::controller, HotA::value, 7},
    {308, "clearTheStaffLabels:", HotR::controller, HotA::application, 0},
    {310, "symbolAddWith:", HotR::controller, HotA::value, 30},
    {311, "symbolAddWith:", HotR::controller, HotA::value, 31},
    {312, "symbolAddWith:", HotR::controller, HotA::value, 32},
    {313, "symbolAddWith:", HotR::controller, HotA::value, 33},
    {314, "symbolAddWith:", HotR::controller, HotA::value, 34},
    {320, "toggleNotehead:", HotR::controller, HotA::sender, 0},
    {321, "sendToOM:", HotR::controller, HotA::sender, 0},
    {322, "createTremoloBeam:", HotR::controller, HotA::sender, 0},
    {323, "clearTremoloBeam:", HotR::controller, HotA::sender, 0},
    {400, "setTuning:", HotR::controller, HotA::sender, 0},
    {401, "clearTuning:", HotR::controller, HotA::sender, 0},
    {402, "loadNextTuning:", HotR::controller, HotA::sender, 0},
    {405, "sendSelectedNotes:", HotR::controller, HotA::sender, 0},
}};

// The binary search in commandFor needs this order; a row out of place could be missed. The check
// also catches an array size left too large, because the unfilled last rows would have code 0
// after 405. Equal neighbours pass it, and the search would then find only the first of them, so a
// new row needs a code of its own.
static_assert(std::ranges::is_sorted(hotButtonRows, {}, &HotButtonRow::code));
// The last row has the largest code only because the order was checked first. It is 405 now,
// against a count of 406, so a row with a higher code needs codeCount raised along with it.
static_assert(hotButtonRows.back().code < HotButtons::codeCount);

}  // namespace

// Finds the row by binary search and copies it into a Command, so callers never hold a pointer
// into the table. Any number may be passed in, including -1 and codes past the end; those simply
// match no row.
std::optional<HotButtons::Command> HotButtons::commandFor(int32_t code)
{
    // Gives the first row whose code is not less than the one asked for, which need not be a
    // match. Asking for 22 lands on the row of code 25, and asking for 406 lands on the end.
    const auto* found = std::ranges::lower_bound(hotButtonRows, code, {}, &HotButtonRow::code);
    // The end is tested first because there is no row there to read. The second test turns away
    // the gaps: for 22 the row found has code 25, so the answer is none. For -1 the first row is
    // found, and its code 0 does not match either.
    if (found == hotButtonRows.end() || found->code != code)
        return std::nullopt;
    // The fields are passed in the order Command declares them, which is also the order of the
    // row; a change to one struct has to be made in the other. The copied name stays valid after
    // the call, as it views a literal.
    return Command {found->code, found->command, found->receiver, found->argument, found->value};
}

// Counts rows, not distinct commands: a command listed under several codes counts once for each of
// them.
int32_t HotButtons::usedCodeCount()
{
    // The size is fixed at 244 by the array's type, so the narrowing to 32 bits loses nothing.
    return static_cast<int32_t>(hotButtonRows.size());
}

// The order matters throughout: the old light goes off by the old state, the new light comes on,
// and only then is the state replaced. A click on the button that is already armed therefore goes
// off and on again and ends lit; the other way round it would end dark. The code is not checked
// against the table here.
void HotButtons::doHotButton(const HotButtonClick& click, Host& host)
{
    // Empty at the start, and also after a toolbar code was armed, since that branch below keeps
    // no light.
    if (m_lastHotButton)
        m_lastHotButton->setOn(false);
    // `m_hotButton` is still the code armed before this click. When that was a toolbar code, no
    // light was remembered for it, so the score's toolbar is told to show none. The test has no
    // lower bound, so -1 clears the toolbar as well. Without a main score there is no toolbar to
    // tell, and the step is skipped.
    if (m_hotButton <= toolbarCodeLast && host.hasMainScore())
        host.setToolbarHotButton(-1);
    // A click may come without a light, which arms the code all the same. A light that is already
    // on is left alone, so setOn is called only for a real change.
    if (click.clicked && !click.clicked->isOn())
        click.clicked->setOn(true);
    // Kept apart from the clicked light because the two can be different objects. The pointer is
    // shared, so the light stays alive until the next arming even when its panel lets go of it.
    m_lastHotButton = click.remembered;
    // Stored only now, since the toolbar test above needs the previous code. From here on the hot
    // key fires the new one.
    m_hotButton = click.code;
    // Tests the new code, where the test further up was for the old one. Going from 2 to 40 clears
    // the toolbar above and keeps the light of 40 here; going from 40 to 2 turns the light of 40
    // off above and keeps none here.
    if (m_hotButton <= toolbarCodeLast) {
        // The toolbar's own buttons go off through the score at the next arming.
        m_lastHotButton.reset();
    } else if (m_hotButton >= 12 && m_hotButton <= 37) {
        // Commands of a panel: the panel stays in front for the next click.
        return;
    }
    // Reached for toolbar codes, for 4 to 11 and for 38 upwards. Anything added below the branch
    // is likewise skipped for 12 to 37, because that case returns early.
    host.activateMainWindow();
}

// Leaves the armed code as it is, so pressing the hot key again fires the same command again.
// Before any click the code is 0, and the key then fires "slurNotes:".
std::optional<HotButtons::Command> HotButtons::hotAction(Host& host) const
{
    // -1 would find no row anyway, but testing it here saves asking the host. The main score has
    // to be there before the command is run, because the host runs commands on it.
    if (m_hotButton == -1 || !host.hasMainScore())
        return std::nullopt;
    // Looked up afresh at each press, so a code set through setHotButton works like one armed by a
    // click.
    std::optional<Command> command = commandFor(m_hotButton);
    // An armed code without a row, such as 30, ends here without the host being called.
    if (command)
        host.runHotCommand(*command);
    // The host's own answer is dropped on purpose of the contract: a result tells the caller which
    // command was sent, not that it had an effect.
    return command;
}

}  // namespace tessarel
