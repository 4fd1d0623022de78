/*
 * Applies barline, brace and staff-kind changes around the insertion cursor. Most commands read
 * the cursor's staff or measure, wrap the actual change in a small lambda and hand it to a scope
 * walker, which picks the spines or systems and then refreshes the display. A change within one
 * system updates that system, while a wider one clears and flushes the caches of the score. The
 * staff-kind commands walk the systems themselves, because a staff may be missing from some of
 * them.
 */
#include "editing/structure/BarlineCommands.h"

#include <algorithm>
#include <optional>

#include "document/score/ScoreView.h"
#include "document/entry/EntryContext.h"
#include "editing/structure/StaffCommands.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/signs/LMBarline.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffSwitch.h"

namespace tessarel {

// ---- The barline before a measure ---------------------------------------------------------------

void BarlineCommands::changeBarlineBefore(int32_t measure, Score& score, int32_t from, int32_t to)
{
    // The barline before a measure belongs to the spine of the measure ahead of it: for measure 5
    // the spans of spine 4 are changed. Spans whose code is not `from` are left alone, so making a
    // double barline and then a single one does not disturb a repeat sign.
    if (measure <= 0)
        return;
    const MSpine* spine = score.spineFromMeasure(measure - 1);
    if (spine == nullptr || !spine->barline())
        return;
    for (const auto& span : spine->barline()->barlineList())
        if (span && span->routineCode() == from)
            span->setRoutineCode(to);
}

void BarlineCommands::makeDoubleBarlineBefore(int32_t measure)
{
    changeBarlineBefore(measure, m_score, singleCode, thinDoubleCode);
}

void BarlineCommands::makeSingleBarlineBefore(int32_t measure)
{
    changeBarlineBefore(measure, m_score, thinDoubleCode, singleCode);
}

void BarlineCommands::makeDoubleBarlineBeforeInScore(int32_t measure, Score& score)
{
    changeBarlineBefore(measure, score, singleCode, thinDoubleCode);
}

// ---- Barlines over a scope --------------------------------------------------------------------------

template <class Operation>
void BarlineCommands::forBarlineScope(int32_t scope, Operation operation)
{
    // The system is looked up first for every scope, so a cursor measure that no system holds
    // changes nothing, not even with scope 2. An unknown scope also leaves without a redraw.
    const int32_t measure = m_score.cMeasure();
    System* system = m_score.findSystemFromMeasure(measure);
    if (system == nullptr)
        return;
    switch (scope) {
    case 0:
        if (MSpine* spine = m_score.spineFromMeasure(measure))
            operation(*spine);
        m_score.updateSystem(*system);
        break;
    case 1:
        for (const auto& spine : system->systemSpine())
            operation(*spine);
        m_score.updateSystem(*system);
        break;
    case 2:
        // Measures without a spine are passed over, so a gap does not stop the walk.
        for (int32_t m = measure; m < m_score.lastMeasure(); ++m)
            if (MSpine* spine = m_score.spineFromMeasure(m))
                operation(*spine);
        m_score.clearCache();
        m_score.flushCache();
        break;
    default: break;
    }
}

void BarlineCommands::changeBarline(int32_t kind, int32_t what, int32_t scope)
{
    // The kind is passed on untouched; `what` only chooses which spine method builds the barline,
    // and the scope is then handled alike for all three.
    switch (what) {
    case 0: changeBarline(kind, scope); break;
    case 1: makeSystemBarline(kind, scope); break;
    case 2: makeStaffBarlines(kind, scope); break;
    default: break;
    }
}

void BarlineCommands::changeBarline(int32_t kind, int32_t scope)
{
    forBarlineScope(scope, [kind](MSpine& spine) { spine.newBarline(kind); });
}

void BarlineCommands::makeSystemBarline(int32_t kind, int32_t scope)
{
    forBarlineScope(scope, [kind](MSpine& spine) { spine.newSystemBarline(kind); });
}

void BarlineCommands::makeStaffBarlines(int32_t kind, int32_t scope)
{
    forBarlineScope(scope, [kind](MSpine& spine) { spine.newStaffBarline(kind); });
}

void BarlineCommands::setSingleBarline(int32_t kind, int32_t scope)
{
    // Read once, before the walk, so each spine is changed at the same staff index however many
    // systems the scope covers.
    const int32_t staff = m_score.staffNumber();
    forBarlineScope(scope, [kind, staff](MSpine& spine) { spine.changeBarlineAtTo(staff, kind); });
}

void BarlineCommands::barlineWithAbove(int32_t scope)
{
    const int32_t staff = m_score.staffNumber();
    forBarlineScope(scope, [staff](MSpine& spine) { spine.joinBarlineAbove(staff); });
}

void BarlineCommands::breakWithAbove(int32_t scope)
{
    const int32_t staff = m_score.staffNumber();
    forBarlineScope(scope, [staff](MSpine& spine) { spine.breakBarlineAbove(staff); });
}

// ---- Braces -----------------------------------------------------------------------------------------

template <class Operation>
void BarlineCommands::forBraceScope(int32_t scope, Operation operation)
{
    System* first = m_score.currentSystem();
    if (first == nullptr)
        return;
    // Only scope 0 stays within one system and can be redrawn by itself. Any other value runs from
    // the cursor's system until nextSystem returns null.
    if (scope == 0) {
        operation(*first);
        m_score.updateSystem(*first);
        return;
    }
    for (System* system = first; system != nullptr; system = m_score.nextSystem(system))
        operation(*system);
    m_score.clearCache();
    m_score.flushCache();
}

void BarlineCommands::addNewBrace(int32_t braceKind, int32_t scope, int32_t firstStaff, int32_t lastStaff)
{
    forBraceScope(scope, [=](System& system) { system.newBrace(braceKind, firstStaff, lastStaff); });
}

void BarlineCommands::removeThisBrace(int32_t scope)
{
    // This is the cursor staff's index, and the same index is used in each system of the scope,
    // whichever staff stands there.
    const int32_t staff = m_score.staffNumber();
    forBraceScope(scope, [staff](System& system) { system.brace().removeBraceOnStaff(staff); });
}

void BarlineCommands::changeThisBrace(int32_t braceKind, int32_t scope)
{
    const int32_t staff = m_score.staffNumber();
    forBraceScope(scope, [=](System& system) { system.brace().changeBraceOnStaff(braceKind, staff); });
}

// ---- Staff kinds ------------------------------------------------------------------------------------

void BarlineCommands::doChangeStaff(
    int32_t menuIndex, int32_t staffNumber, int32_t scope, bool atCursor, int32_t dotted)
{
    int32_t code = StaffCommands::staffTypeAt(menuIndex);
    System* first = m_score.currentSystem();
    // Everything is checked before the first change: a menu index without a staff type, a missing
    // system or a scope other than 0 and 1 leaves the score as it was.
    if (code < 0 || first == nullptr || (scope != 0 && scope != 1))
        return;
    if (dotted != 0)
        code += StaffCommands::dottedOffset;
    // The panel counts staves from 1 and the systems' staff numbers start at 0, so staff 3 is
    // looked up as 2. The lookup is repeated for each system, since the same staff can stand at
    // another index there.
    const int32_t gStaffNum = staffNumber - 1;
    const System* last = m_score.lastSystemInScore();
    const auto staffOf = [gStaffNum](const System& system) -> LMStaff* {
        return system.staffAt(system.findStaffWithGNum(gStaffNum));
    };

    LMStaff* staff = staffOf(*first);
    // With atCursor the cursor's system keeps its kind up to the beat and changes from there.
    // Later systems have no such point, so below they take the new code as the kind of the whole
    // staff.
    if (atCursor) {
        if (staff != nullptr)
            staff->insertTypeChange(code, m_score.cMeasure(), m_score.entryContext().beatCounter());
    } else if (staff != nullptr) {
        staff->setRoutineCode(code);
    }
    if (scope == 0) {
        m_score.updateSystem(*first);
        return;
    }
    if (first != last) {
        for (System* system = m_score.nextSystem(first); system != nullptr; system = m_score.nextSystem(system)) {
            // A system without this staff is skipped and the walk goes on, so the systems after it
            // still get the change.
            if (LMStaff* later = staffOf(*system))
                later->setRoutineCode(code);
            if (system == last)
                break;
        }
    }
    m_score.clearCache();
    m_score.flushCache();
}

void BarlineCommands::transferStaffTypes(int32_t measure, System& source, System& target)
{
    // Staves are paired by their global number, hidden ones included. A staff without a partner in
    // the target keeps all its kind changes in the source.
    for (const auto& from : source.staffList()) {
        LMStaff* to = target.findStaffObjIfPresentOrHiddenWithGNum(from->gStaffNum());
        if (to == nullptr)
            continue;
        if (const auto& switches = from->switchList()) {
            // The remaining changes are gathered in a new list because the old one is being
            // walked; it replaces the old one after the loop, and no list at all is stored when
            // nothing remains.
            LMStaff::SwitchList kept;
            for (const auto& change : *switches) {
                if (change->switchMNum() == measure)
                    to->insertTypeChange(change->switchType(), change->switchMNum(), change->switchBPos());
                else
                    kept.push_back(change);
            }
            from->setSwitchList(kept.empty() ? std::nullopt : std::optional<LMStaff::SwitchList>(std::move(kept)));
        }
        // The later system has to start with the kind the earlier one ends with. A measure moved
        // on makes the target take the source's last kind, and a measure moved back makes the
        // source take the target's. The changes must have moved already, as they can decide that
        // last kind.
        if (target.firstMeasure() > source.firstMeasure())
            forceStaffTypeFromTo(*from, *to);
        else
            forceNextStaffTypeFromTo(*from, *to);
    }
}

void BarlineCommands::forceStaffTypeFromTo(const LMStaff& from, LMStaff& to)
{
    to.setRoutineCode(from.lastStaffType());
}

void BarlineCommands::forceNextStaffTypeFromTo(LMStaff& from, const LMStaff& to)
{
    from.setRoutineCode(to.lastStaffType());
}

}  // namespace tessarel
