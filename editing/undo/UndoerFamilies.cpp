/*
 * Maps an undo kind number to the Undoer member function that carries it out. The mapping is a
 * compile-time table of kind and procedure pairs, and a lookup walks it from the top and hands
 * back the procedure without running it. Whoever asks must then call the result on an Undoer
 * object, since a pointer to a member function carries no object of its own. The table is constant
 * and the lookup keeps no state, so lookups may come in any order and do not affect one another.
 */
#include <array>

#include "editing/undo/Undoer.h"

namespace tessarel {

namespace {

// One line of the lookup table, filled by position: the number comes first and the procedure
// second, so swapping the two fields would stop every row from compiling. The rows stand outside
// the class, so each procedure they name must be accessible from there. The array takes its length
// from the rows written, so a new row needs no count changed, but it must spell out this type as
// the others do.
struct UndoerFamilyRow {
    // The search key. Each number stands in one row only, and the rows rise from 29 to 181 with
    // gaps. The rising order is for the reader: the lookup compares for equality and would find a
    // row anywhere in the table.
    int32_t kind;
    // Several rows may hold the same pointer: 55 and 56 both lead to undoChangeArticProc, 102 and
    // 103 to undoTransposePlaybackProc, 118 and 119 to undoChangeFermataProc. The number therefore
    // cannot be worked back from the procedure, and changing one of these procedures changes both
    // of its kinds.
    Undoer::Procedure procedure;
};

// Kinds whose procedure toggles a flag, exchanges saved attributes, moves a
// mark, puts a layout button back or restores a rhythm or a replaced object.
// Kinds that share a procedure each have their row; the kind after comes from
// UndoKind.
constexpr std::array undoerFamilyRows {
    UndoerFamilyRow {29, &Undoer::undoToggleProc},  // Show Or Hide Tuplet Ratios
    UndoerFamilyRow {32, &Undoer::flipTupletProc},
    UndoerFamilyRow {33, &Undoer::hideTupletProc},
    UndoerFamilyRow {34, &Undoer::hideBracketProc},
    UndoerFamilyRow {35, &Undoer::hideLedgersProc},
    UndoerFamilyRow {36, &Undoer::hideStemsProc},
    UndoerFamilyRow {37, &Undoer::hideAccBracketProc},
    UndoerFamilyRow {43, &Undoer::undoShowTimeProc},
    UndoerFamilyRow {44, &Undoer::undoHideTimeProc},
    UndoerFamilyRow {51, &Undoer::undoAddArticProc},
    UndoerFamilyRow {52, &Undoer::redoAddArticProc},
    UndoerFamilyRow {53, &Undoer::undoRemoveArticProc},
    UndoerFamilyRow {54, &Undoer::redoRemoveArticProc},
    UndoerFamilyRow {55, &Undoer::undoChangeArticProc},
    UndoerFamilyRow {56, &Undoer::undoChangeArticProc},
    UndoerFamilyRow {57, &Undoer::undoChangeGraphicsProc},
    UndoerFamilyRow {58, &Undoer::undoChangeLinesProc},
    UndoerFamilyRow {59, &Undoer::undoLineWidthProc},
    UndoerFamilyRow {60, &Undoer::undoLyricFontProc},
    UndoerFamilyRow {61, &Undoer::undoLinkLyricProc},
    UndoerFamilyRow {62, &Undoer::redoLinkLyricProc},
    UndoerFamilyRow {63, &Undoer::undoUnLinkLyricProc},
    UndoerFamilyRow {64, &Undoer::redoUnLinkLyricProc},
    UndoerFamilyRow {65, &Undoer::undoExtendLyricProc},
    UndoerFamilyRow {66, &Undoer::redoExtendLyricProc},
    UndoerFamilyRow {67, &Undoer::undoUnExtendLyricProc},
    UndoerFamilyRow {68, &Undoer::redoUnExtendLyricProc},
    UndoerFamilyRow {69, &Undoer::undoForceAccProc},
    UndoerFamilyRow {70, &Undoer::undoUnForceAccProc},
    UndoerFamilyRow {71, &Undoer::undoGlobalTextProc},
    UndoerFamilyRow {72, &Undoer::undoFrameTextProc},
    UndoerFamilyRow {73, &Undoer::undoSwitchVoiceProc},
    UndoerFamilyRow {74, &Undoer::undoChangeStaffProc},
    UndoerFamilyRow {75, &Undoer::undoBuildChordProc},
    UndoerFamilyRow {76, &Undoer::redoBuildChordProc},
    UndoerFamilyRow {77, &Undoer::addDotProc},
    UndoerFamilyRow {78, &Undoer::removeDotProc},
    UndoerFamilyRow {79, &Undoer::changeRhythmProc},
    UndoerFamilyRow {80, &Undoer::changeNoteheadProc},
    UndoerFamilyRow {81, &Undoer::removeTupletProc},
    UndoerFamilyRow {82, &Undoer::addTupletProc},
    UndoerFamilyRow {83, &Undoer::shiftAccidentalProc},
    UndoerFamilyRow {84, &Undoer::shiftDotProc},
    UndoerFamilyRow {85, &Undoer::addSlashProc},
    UndoerFamilyRow {86, &Undoer::removeSlashProc},
    UndoerFamilyRow {87, &Undoer::addTremoloProc},
    UndoerFamilyRow {88, &Undoer::removeTremoloProc},
    UndoerFamilyRow {89, &Undoer::adjustTremoloProc},
    UndoerFamilyRow {90, &Undoer::forceTremoloProc},
    UndoerFamilyRow {91, &Undoer::buildMRestsProc},
    UndoerFamilyRow {92, &Undoer::unbuildMRestsProc},
    UndoerFamilyRow {93, &Undoer::hideNoteBracketProc},
    UndoerFamilyRow {96, &Undoer::toggleGraphicsProc},
    UndoerFamilyRow {99, &Undoer::toggleFictaProc},
    UndoerFamilyRow {100, &Undoer::convertImagesProc},
    UndoerFamilyRow {101, &Undoer::showAccidentalProc},
    UndoerFamilyRow {102, &Undoer::undoTransposePlaybackProc},
    UndoerFamilyRow {103, &Undoer::undoTransposePlaybackProc},
    UndoerFamilyRow {104, &Undoer::undoCancelTransposeProc},
    UndoerFamilyRow {105, &Undoer::redoCancelTransposeProc},
    UndoerFamilyRow {106, &Undoer::undoGlissNotesProc},
    UndoerFamilyRow {107, &Undoer::redoGlissNotesProc},
    UndoerFamilyRow {108, &Undoer::undoChangeGlissProc},
    UndoerFamilyRow {109, &Undoer::undoRemoveGlissProc},
    UndoerFamilyRow {110, &Undoer::redoRemoveGlissProc},
    UndoerFamilyRow {111, &Undoer::shiftGlissStartProc},
    UndoerFamilyRow {112, &Undoer::shiftGlissEndProc},
    UndoerFamilyRow {114, &Undoer::undoAddFermataProc},
    UndoerFamilyRow {115, &Undoer::redoAddFermataProc},
    UndoerFamilyRow {116, &Undoer::undoRemoveFermataProc},
    UndoerFamilyRow {117, &Undoer::redoRemoveFermataProc},
    UndoerFamilyRow {118, &Undoer::undoChangeFermataProc},
    UndoerFamilyRow {119, &Undoer::undoChangeFermataProc},
    UndoerFamilyRow {120, &Undoer::undoCutShiftProc},
    UndoerFamilyRow {121, &Undoer::redoCutShiftProc},
    UndoerFamilyRow {122, &Undoer::undoDottedTiesProc},
    UndoerFamilyRow {123, &Undoer::redoDottedTiesProc},
    UndoerFamilyRow {124, &Undoer::undoSolidTiesProc},
    UndoerFamilyRow {125, &Undoer::redoSolidTiesProc},
    UndoerFamilyRow {126, &Undoer::undoChangeBeatProc},
    UndoerFamilyRow {127, &Undoer::undoChangeSysLabelPosProc},
    UndoerFamilyRow {128, &Undoer::undoChangeStaffPosProc},
    UndoerFamilyRow {129, &Undoer::undoChangeSysHPosProc},
    UndoerFamilyRow {130, &Undoer::undoChangeSysVPosProc},
    UndoerFamilyRow {131, &Undoer::undoChangePageTPosProc},
    UndoerFamilyRow {132, &Undoer::undoChangePageBPosProc},
    UndoerFamilyRow {133, &Undoer::undoChangePageRPosProc},
    UndoerFamilyRow {134, &Undoer::undoChangePageLPosProc},
    UndoerFamilyRow {135, &Undoer::undoChangeLyricPosProc},
    UndoerFamilyRow {136, &Undoer::undoChangeToGraphicProc},
    UndoerFamilyRow {137, &Undoer::undoChangeToRegularProc},
    UndoerFamilyRow {138, &Undoer::undoConvertToExtendedProc},
    UndoerFamilyRow {139, &Undoer::undoConvertToRegularProc},
    UndoerFamilyRow {140, &Undoer::undoAnnotationTextProc},
    UndoerFamilyRow {141, &Undoer::undoClearSlurProc},
    UndoerFamilyRow {142, &Undoer::redoClearSlurProc},
    UndoerFamilyRow {143, &Undoer::undoFlipSlurProc},
    UndoerFamilyRow {144, &Undoer::undoFeatherProc},
    UndoerFamilyRow {145, &Undoer::redoFeatherProc},
    UndoerFamilyRow {146, &Undoer::undoClearFeatherProc},
    UndoerFamilyRow {147, &Undoer::redoClearFeatherProc},
    UndoerFamilyRow {148, &Undoer::undoHideRestsProc},
    UndoerFamilyRow {149, &Undoer::undoHalfRhythmProc},
    UndoerFamilyRow {150, &Undoer::redoHalfRhythmProc},
    UndoerFamilyRow {151, &Undoer::undoDoubleRhythmProc},
    UndoerFamilyRow {152, &Undoer::redoDoubleRhythmProc},
    UndoerFamilyRow {153, &Undoer::undoToggleNoteProc},
    UndoerFamilyRow {154, &Undoer::toggleDurationBarProc},
    UndoerFamilyRow {155, &Undoer::undoOvalTextProc},
    UndoerFamilyRow {156, &Undoer::undoArtHarmProc},
    UndoerFamilyRow {157, &Undoer::redoArtHarmProc},
    UndoerFamilyRow {158, &Undoer::undoNienteProc},
    UndoerFamilyRow {159, &Undoer::undoTrillAccProc},
    UndoerFamilyRow {160, &Undoer::redoTrillAccProc},
    UndoerFamilyRow {161, &Undoer::undoExtendBeamProc},
    UndoerFamilyRow {162, &Undoer::redoExtendBeamProc},
    UndoerFamilyRow {163, &Undoer::undoClearExtendBeamProc},
    UndoerFamilyRow {164, &Undoer::redoClearExtendBeamProc},
    UndoerFamilyRow {165, &Undoer::undoPedalMarkersProc},
    UndoerFamilyRow {166, &Undoer::redoPedalMarkersProc},
    UndoerFamilyRow {167, &Undoer::undoAddPedalProc},
    UndoerFamilyRow {168, &Undoer::redoAddPedalProc},
    UndoerFamilyRow {169, &Undoer::undoPedalTypeProc},
    UndoerFamilyRow {170, &Undoer::redoPedalTypeProc},
    UndoerFamilyRow {171, &Undoer::undoStraightenCrescProc},
    UndoerFamilyRow {172, &Undoer::redoStraightenCrescProc},
    UndoerFamilyRow {173, &Undoer::undoTuningProc},
    UndoerFamilyRow {174, &Undoer::tradeTremoloBeamsProc},
    UndoerFamilyRow {175, &Undoer::undoDeleteMeasureProc},
    UndoerFamilyRow {176, &Undoer::redoDeleteMeasureProc},
    UndoerFamilyRow {177, &Undoer::swapClefChangeProc},
    UndoerFamilyRow {178, &Undoer::tradeColourProc},
    UndoerFamilyRow {179, &Undoer::tradeTextSizeProc},
    UndoerFamilyRow {180, &Undoer::tradeDrawingOrderProc},
    UndoerFamilyRow {181, &Undoer::tradeTieOffsetsProc},
};

}  // namespace

// Finds the procedure by a linear search, taking any number at all, negative ones included,
// without a range check. It reads no member of an Undoer and calls nothing, so the answer depends
// on the number alone. Kind 32, for example, fails against the row for 29, matches the second row
// and yields flipTupletProc.
Undoer::Procedure Undoer::familyProcedureFor(int32_t kind)
{
    // The cost grows with the row's place: kind 29 is found at the first comparison, while kind
    // 181, or a number with no row, is compared with the whole table.
    for (const UndoerFamilyRow& row : undoerFamilyRows) {
        // The first match ends the search, so if a number were entered twice the later row would
        // never be reached, and nothing here would report it.
        if (row.kind == kind)
            return row.procedure;
    }
    // Reached when no row has the number, as for 30, 31, 94 or 113, which fall in the table's
    // gaps. The result is a null member pointer, and calling through it is undefined behaviour, so
    // it has to be tested before use. A kind added elsewhere without a row here also ends at this
    // line.
    return nullptr;
}

}  // namespace tessarel
