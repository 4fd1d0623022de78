/*
 * Replaces one of the score's numbered custom key signatures or custom staves and marks the
 * systems that use it for redrawing. Both installers take the same path: check the number, record
 * the present shape for undo, store the new one, set the score dirty, then redraw its users. The
 * two redraw methods share one walk over pages and systems and differ only in the test they hand
 * it, which decides from the model whether a system uses the shape.
 */
#include "editing/structure/CustomShapes.h"

#include "document/score/ScoreView.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/measures/CustomKeySig.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/CustomStaff.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffKinds.h"
#include "model/staves/StaffSwitch.h"

namespace tessarel {

namespace {

// The key code of the score's first custom key signature; the second follows it.
constexpr int32_t customShapesFirstKey = 8;
constexpr int32_t customShapesKeySigs = 2;
constexpr int32_t customShapesStaves = 4;

// Opens the record: the score's present one kept to be traded back.
void customShapesRecord(ScoreView& score, int32_t kind, int32_t number, const std::shared_ptr<Archivable>& present)
{
    Undoer& undo = score.undoer();
    undo.setQVScore(&score);
    undo.setUndoType(kind);
    undo.emptyStructureList();
    if (UndoRecord* record = undo.undoObject()) {
        record->setCustomNumber(number);
        // A slot that held nothing adds no structure, so the record then carries only the number.
        if (present)
            record->addStructureOnce(present);
    }
}

// Calls the test once for each system present and counts systems, not matches: a system with three
// measures in the key adds one.
template <class Redraw>
int32_t customShapesRedrawSystems(ScoreView& score, Redraw&& uses)
{
    int32_t marked = 0;
    for (const auto& page : score.pageList()) {
        if (!page)
            continue;
        for (const auto& system : page->systemList()) {
            if (system && uses(*system)) {
                score.updateSystem(*system);
                ++marked;
            }
        }
    }
    return marked;
}

}  // namespace

bool CustomShapes::installKeySig(ScoreView& score, int32_t number, std::shared_ptr<CustomKeySig> signature)
{
    if (number < 1 || number > customShapesKeySigs)
        return false;
    // The record has to come before the setter, because it reads the shape still in the score;
    // after it, the new signature would be kept as the old one.
    customShapesRecord(score, UndoKind::customKeySig, number, score.customKeySig(number));
    score.setCustomKeySig(number, std::move(signature));
    score.setDirty(true);
    redrawKeySigUsers(score, number);
    return true;
}

bool CustomShapes::installStaff(ScoreView& score, int32_t number, std::shared_ptr<CustomStaff> staff)
{
    if (number < 1 || number > customShapesStaves)
        return false;
    customShapesRecord(score, UndoKind::customStaff, number, score.customStaff(number));
    score.setCustomStaff(number, std::move(staff));
    score.setDirty(true);
    redrawStaffUsers(score, number);
    return true;
}

int32_t CustomShapes::redrawKeySigUsers(ScoreView& score, int32_t number)
{
    // Number 1 gives key code 8 and number 2 gives 9. The range is not checked here, so a direct
    // caller must keep to it: 3 would search for code 10.
    const int32_t key = customShapesFirstKey + number - 1;
    return customShapesRedrawSystems(score, [&](const System& system) {
        for (int32_t measure = system.firstMeasure(); measure <= system.lastMeasure(); ++measure) {
            const MeasureInfo* info = score.measureInfo(measure);
            if (info == nullptr || !info->keySigTypeList())
                continue;
            for (const auto& type : *info->keySigTypeList()) {
                // One staff in the key is enough, so the search of the system ends at the first
                // match.
                if (type && type->kType() == key)
                    return true;
            }
        }
        return false;
    });
}

int32_t CustomShapes::redrawStaffUsers(ScoreView& score, int32_t number)
{
    return customShapesRedrawSystems(score, [&](const System& system) {
        for (const auto& staff : system.staffList()) {
            if (!staff)
                continue;
            // The kind it starts with, and every kind it changes to in the system.
            if (customStaffNumberOf(staff->firstStaffType()) == number)
                return true;
            // Reached only when the starting kind did not match; a staff without a switch list is
            // then passed over.
            if (const auto& switches = staff->switchList()) {
                for (const auto& change : *switches) {
                    if (change && customStaffNumberOf(change->switchType()) == number)
                        return true;
                }
            }
        }
        return false;
    });
}

}  // namespace tessarel
