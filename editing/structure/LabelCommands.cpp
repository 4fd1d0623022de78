/*
 * Writes, clears and justifies staff labels on one system or on every system from the cursor's to
 * the end of the score. The text commands hand a small action to forScope, which picks the systems
 * and reports whether it ran; the cache is then refreshed once for the whole command. changeJust
 * walks the systems itself, because a single system gets a narrower update there.
 */
#include "editing/structure/LabelCommands.h"

#include <string>

#include "document/score/ScoreView.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

LabelCommands::LabelCommands(ScoreView& score) : m_score(score) { }

// The result is false when the scope is unknown or the cursor's measure has no system, and the
// action has then not run, so callers can skip the redraw.
template <class Action>
bool LabelCommands::forScope(int32_t scope, Action action)
{
    if (scope != 0 && scope != 1)
        return false;
    System* system = m_score.findSystemFromMeasure(m_score.cMeasure());
    if (system == nullptr)
        return false;
    if (scope == 0) {
        action(*system);
        return true;
    }
    const System* last = m_score.lastSystemInScore();
    while (system != nullptr) {
        action(*system);
        if (system == last)
            break;
        // A system's lastMeasure() is inclusive: after one covering measures 4 to 7, the lookup
        // asks for measure 8. Stopping at the last system avoids a lookup past the score's end.
        system = m_score.findSystemFromMeasure(system->lastMeasure() + 1);
    }
    return true;
}

void LabelCommands::refresh()
{
    m_score.clearCache();
    m_score.flushCache();
}

void LabelCommands::doLabels(int32_t staff, System& system, const Labels& labels)
{
    LMStaff* shown = system.findStaffObjIfPresentWithGNum(staff);
    if (shown == nullptr)
        return;
    // Empty cells clear a label: they are applied like any other text.
    shown->setMainString(labels.main);
    // Each font is derived from the label's present font, so the main and second labels can differ
    // in everything that labelFont does not set.
    shown->setMainFont(StaffCommands::labelFont(shown->mainFont(), m_score.setupFont(), labels.textSize));
    shown->setSecondString(labels.second);
    shown->setSecondFont(StaffCommands::labelFont(shown->secondFont(), m_score.setupFont(), labels.textSize));
}

void LabelCommands::changeStaffLabels(int32_t staff, int32_t scope, const Labels& labels)
{
    if (forScope(scope, [&](System& system) { doLabels(staff, system, labels); }))
        refresh();
}

void LabelCommands::clearStaffLabels(int32_t staff, int32_t scope)
{
    bool held = false;
    const bool acted = forScope(scope, [&](System& system) {
        LMStaff* shown = system.findStaffObjIfPresentWithGNum(staff);
        if (shown == nullptr)
            return;
        held = true;
        shown->setMainString(std::string());
        shown->setSecondString(std::string());
    });
    // A single system that does not show the staff needs no redraw.
    if (acted && (scope == 1 || held))
        refresh();
}

void LabelCommands::removeAllStaffLabels(int32_t scope)
{
    const auto records = static_cast<int32_t>(m_score.staffDataList().size());
    const bool acted = forScope(scope, [&](System& system) {
        // Global numbers run from 0 up to the record count, so 12 records give 0 to 11; a staff
        // that this system does not show yields null and is skipped.
        for (int32_t g = 0; g < records; ++g) {
            if (LMStaff* shown = system.findStaffObjIfPresentWithGNum(g)) {
                shown->setMainString(std::string());
                shown->setSecondString(std::string());
            }
        }
    });
    if (acted)
        refresh();
}

void LabelCommands::changeJust(int32_t scope, int32_t justification)
{
    if (scope == 0) {
        if (System* system = m_score.findSystemFromMeasure(m_score.cMeasure())) {
            system->setStaffLabelJust(justification);
            // One system is updated directly, without refreshing the cache for the whole score.
            m_score.updateSystem(*system);
        }
        return;
    }
    if (scope != 1)
        return;
    for (System* system = m_score.findSystemFromMeasure(m_score.cMeasure()); system != nullptr;
         system = m_score.nextSystem(system))
        system->setStaffLabelJust(justification);
    refresh();
}

}  // namespace tessarel
