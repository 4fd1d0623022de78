/*
 * Changes, hides and shows key signatures by rewriting the key data held in each measure, then
 * bringing accidentals, barlines, cautionary signatures and layout into line with it. newKeySig
 * turns two scope numbers into one of six scope operations; those that reach past a single measure
 * share changeSingleFrom for one staff and changeAllFrom for all staves. A measure either shows a
 * signature object or just stores a key for each staff, and many steps branch on that. Old keys
 * are read from the score itself, so they have to be fetched before the measure they come from is
 * written. A scope operation settles the cautionaries after its last key write, and formatting or
 * cache work comes after that.
 */
#include "editing/structure/KeyCommands.h"

#include "document/score/ScoreView.h"
#include "editing/structure/BarlineCommands.h"
#include "layout/Formatter.h"
#include "layout/ObjectReplacer.h"
#include "layout/SignatureBuilder.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/signs/LMKeySig.h"

namespace tessarel {

// Formatter and score are held by reference, so both must outlive this object.
KeyCommands::KeyCommands(Formatter& formatter, ScoreView& score)
    : m_formatter(formatter), m_score(score), m_context(LayoutContext::of(score))
{
}

// ---- Reading the score ------------------------------------------------------------------------------

int32_t KeyCommands::keyOn(int32_t measure, int32_t staff) const
{
    const MeasureInfo* info = m_score.measureInfo(measure);
    // A measure without a record reads as key 0, no sharps or flats, so callers can compare keys
    // without a null check of their own.
    return info != nullptr ? info->keySigOn(staff) : 0;
}

// For measure 5 this reads measure 4. Measure 0 has nothing before it and reads its own key, so
// there the key already in force counts as no change.
int32_t KeyCommands::oldKeyAt(int32_t measure) const
{
    return keyOn(measure > 0 ? measure - 1 : 0, m_score.gStaffNumber());
}

bool KeyCommands::showsKeySig(int32_t measure) const
{
    const MeasureInfo* info = m_score.measureInfo(measure);
    return info != nullptr && info->displayKeySig();
}

// lastMeasure() serves as an exclusive bound, as in the loops below: when it is 8, the measures
// run from 0 to 7 and 7 is the last.
bool KeyCommands::isLastMeasure(int32_t measure) const
{
    return measure + 1 >= m_score.lastMeasure();
}

// Which accidentals a note has to print depends on the key, so the scope operations call this for
// each measure whose key they write.
void KeyCommands::recalc(int32_t measure) const
{
    ObjectReplacer(m_context).recalcAccidentalsInMeasure(measure);
}

// Has no effect on a measure that stores its key without a signature object.
void KeyCommands::markForDrawing(int32_t measure) const
{
    const MeasureInfo* info = m_score.measureInfo(measure);
    if (info != nullptr && info->keySigObj())
        info->keySigObj()->setMustDraw(true);
}

// A cautionary signature at a system's end announces a change at the start of the next system, so
// it can be settled only once the measures on both sides have their final keys.
void KeyCommands::finishWithCautionaries()
{
    m_score.checkCautionaryTimeSigs();
    m_score.checkCautionaryKeySigs();
}

// A negative next means that no measure follows. When both measures lie in one system it is
// formatted once; the second call is for a following measure that opens another system.
void KeyCommands::formatSystemsOf(int32_t measure, int32_t next)
{
    System* system = m_score.findSystemFromMeasure(measure);
    if (system != nullptr)
        m_formatter.forceFormatSystem(m_context, *system);
    System* following = next >= 0 ? m_score.findSystemFromMeasure(next) : nullptr;
    if (following != nullptr && following != system)
        m_formatter.forceFormatSystem(m_context, *following);
}

void KeyCommands::formatFromSystemOf(int32_t measure)
{
    System* system = m_score.findSystemFromMeasure(measure);
    Page* page = system != nullptr ? m_score.findPageOfSystem(system) : nullptr;
    if (page != nullptr)
        m_formatter.forceFormatSystemsFrom(m_context, *page, m_score.systemNumOf(*system));
}

// ---- Dispatch ---------------------------------------------------------------------------------------

void KeyCommands::newKeySig(int32_t staffScope, int32_t measureScope, int32_t key)
{
    // The staffNumber() passed along is ignored by the scope operations, which ask the score for
    // gStaffNumber() instead.
    if (staffScope == 0)
        changeSingleKeySigOn(key, measureScope, m_score.staffNumber());
    else if (staffScope == 1)
        changeKeySigOn(key, measureScope, m_score.staffNumber());
}

void KeyCommands::changeSingleKeySigOn(int32_t key, int32_t measureScope, int32_t staff)
{
    const int32_t measure = m_score.cMeasure();
    const int32_t oldKey = oldKeyAt(measure);
    switch (measureScope) {
    case 0: changeSingleKSOneMeasure(key, oldKey, measure, staff); break;
    case 1: changeSingleKSToNext(key, oldKey, measure, staff); break;
    case 2: changeSingleKSToEnd(key, oldKey, measure, staff); break;
    default: break;
    }
}

void KeyCommands::changeKeySigOn(int32_t key, int32_t measureScope, int32_t staff)
{
    const int32_t measure = m_score.cMeasure();
    const int32_t oldKey = oldKeyAt(measure);
    switch (measureScope) {
    case 0: changeKSOneMeasure(key, oldKey, measure, staff); break;
    case 1: changeKSToNext(key, oldKey, measure, staff); break;
    case 2: changeKSToEnd(key, oldKey, measure, staff); break;
    default: break;
    }
}

// ---- One staff ----------------------------------------------------------------------------------------

void KeyCommands::changeSingleKSOneMeasure(int32_t key, int32_t, int32_t measure, int32_t)
{
    const int32_t staff = m_score.gStaffNumber();
    const SignatureBuilder signatures(m_context);
    BarlineCommands barlines(m_score);
    signatures.alterKeySigInMeasureOnStaff(key, measure, staff);
    recalc(measure);
    markForDrawing(measure);
    const bool hasNext = !isLastMeasure(measure);
    if (hasNext) {
        // The measure after goes back to the key it had.
        const int32_t following = keyOn(measure + 1, staff);
        // With key 0 throughout and measure 4 set to 2, measure 5 still reads 0 and gets a
        // signature for 0, which ends the change after one measure. If measure 5 already has the
        // new key, its signature is left alone.
        if (following != key) {
            signatures.alterKeySigInMeasureOnStaff(following, measure + 1, staff);
            recalc(measure + 1);
            markForDrawing(measure + 1);
        }
    }
    signatures.checkTimeSigInMeasure(measure);
    barlines.makeDoubleBarlineBefore(measure);
    if (hasNext) {
        signatures.checkTimeSigInMeasure(measure + 1);
        barlines.makeDoubleBarlineBefore(measure + 1);
    }
    finishWithCautionaries();
    formatSystemsOf(measure, hasNext ? measure + 1 : -1);
}

void KeyCommands::changeSingleFrom(int32_t key, int32_t oldKey, int32_t measure, bool toNext)
{
    const int32_t staff = m_score.gStaffNumber();
    // Read before the start measure is written; afterwards it would give the new key, and the walk
    // to the next change would stop at the wrong measure.
    const int32_t inForce = keyOn(measure, staff);
    const SignatureBuilder signatures(m_context);
    if (key != oldKey) {
        signatures.alterKeySigInMeasureOnStaff(key, measure, staff);
        recalc(measure);
        markForDrawing(measure);
        signatures.checkTimeSigInMeasure(measure);
        BarlineCommands(m_score).makeDoubleBarlineBefore(measure);
    }
    for (int32_t m = measure + 1; m < m_score.lastMeasure(); ++m) {
        // With keys 0, 0, 0, -3 and a change to 2 starting at measure 0, measures 1 and 2 match
        // the old key and are rewritten, and measure 3 ends the walk. Each measure is tested
        // before its own key is written, so the comparison sees old keys. Without toNext the walk
        // runs to the end of the score.
        if (toNext && keyOn(m, staff) != inForce)
            break;
        MeasureInfo* info = m_score.measureInfo(m);
        if (info == nullptr)
            break;
        // A shown signature is altered in place; a measure that just stores its key gets a new
        // number, so no extra signature appears along the way.
        if (info->displayKeySig())
            signatures.alterKeySigInMeasureOnStaff(key, m, staff);
        else
            info->changeSingleKeySigType(key, staff);
        recalc(m);
        signatures.checkTimeSigInMeasure(m);
    }
    finishWithCautionaries();
    // Signatures in later measures may have changed width, so spacing is redone from the start
    // measure's system, once, after the walk.
    formatFromSystemOf(measure);
    m_score.clearCache();
    m_score.flushCache();
}

void KeyCommands::changeSingleKSToNext(int32_t key, int32_t oldKey, int32_t measure, int32_t)
{
    changeSingleFrom(key, oldKey, measure, true);
}

void KeyCommands::changeSingleKSToEnd(int32_t key, int32_t oldKey, int32_t measure, int32_t)
{
    changeSingleFrom(key, oldKey, measure, false);
}

// ---- All staves ----------------------------------------------------------------------------------------

void KeyCommands::changeKSOneMeasure(int32_t key, int32_t oldKey, int32_t measure, int32_t)
{
    // The cursor staff's key stands for all staves when the key of the following measure is looked
    // up.
    const int32_t staff = m_score.gStaffNumber();
    const SignatureBuilder signatures(m_context);
    BarlineCommands barlines(m_score);
    MeasureInfo* info = m_score.measureInfo(measure);
    if (info == nullptr)
        return;
    // An old signature is taken out before another is built, and the double barline that went with
    // it becomes single again.
    if (info->displayKeySig()) {
        signatures.removeKeySigOn(measure);
        barlines.makeSingleBarlineBefore(measure);
    }
    // A return to the key of the measure before needs no signature, so the key is just stored on
    // the staves.
    if (key == oldKey) {
        info->changeKeySigType(key);
        recalc(measure);
    } else {
        signatures.buildKeySigInMeasure(key, measure);
        recalc(measure);
        markForDrawing(measure);
    }
    const bool hasNext = !isLastMeasure(measure);
    if (hasNext) {
        const int32_t following = keyOn(measure + 1, staff);
        // A different key after the changed measure has to be shown again there. Any signature it
        // already has is removed first, so that the rebuilt one does not join an old one.
        if (following != key) {
            signatures.removeKeySigOn(measure + 1);
            signatures.buildKeySigInMeasure(following, measure + 1);
            recalc(measure + 1);
            markForDrawing(measure + 1);
        } else if (showsKeySig(measure + 1)) {
            // The next measure already has the new key, so its signature would only repeat the one
            // just set.
            signatures.removeKeySigOn(measure + 1);
        }
    }
    barlines.makeDoubleBarlineBefore(measure);
    signatures.checkTimeSigInMeasure(measure);
    if (hasNext) {
        barlines.makeDoubleBarlineBefore(measure + 1);
        signatures.checkTimeSigInMeasure(measure + 1);
    }
    finishWithCautionaries();
    formatSystemsOf(measure, hasNext ? measure + 1 : -1);
}

void KeyCommands::changeAllFrom(int32_t key, int32_t oldKey, int32_t measure, bool toNext)
{
    // Taken before any write, for the same reason as in changeSingleFrom. Only the cursor staff is
    // compared, so a key change on another staff alone does not end the walk.
    const int32_t inForce = keyOn(measure, m_score.gStaffNumber());
    const SignatureBuilder signatures(m_context);
    BarlineCommands barlines(m_score);
    // Guards the unchecked use of the start measure's record further down.
    if (m_score.measureInfo(measure) == nullptr)
        return;
    if (showsKeySig(measure)) {
        signatures.removeKeySigOn(measure);
        barlines.makeSingleBarlineBefore(measure);
    }
    if (key != oldKey) {
        signatures.buildKeySigInMeasure(key, measure);
        recalc(measure);
        markForDrawing(measure);
        barlines.makeDoubleBarlineBefore(measure);
        signatures.checkTimeSigInMeasure(measure);
    } else {
        // The key stays in force without being shown.
        m_score.measureInfo(measure)->changeKeySigType(key);
        recalc(measure);
    }
    for (int32_t m = measure + 1; m < m_score.lastMeasure(); ++m) {
        if (toNext && keyOn(m, m_score.gStaffNumber()) != inForce)
            break;
        MeasureInfo* info = m_score.measureInfo(m);
        if (info == nullptr)
            break;
        if (info->displayKeySig()) {
            signatures.removeKeySigOn(m);
            const System* system = m_score.findSystemFromMeasure(m);
            // A measure that opens a system has its signature rebuilt in the new key. Elsewhere
            // the old change has lost its meaning, so the signature goes, the barline before it
            // becomes single and the key is merely stored.
            if (system != nullptr && system->firstMeasure() == m) {
                signatures.buildKeySigInMeasure(key, m);
            } else {
                barlines.makeSingleBarlineBefore(m);
                info->changeKeySigType(key);
            }
        } else {
            info->changeKeySigType(key);
        }
        recalc(m);
        signatures.checkTimeSigInMeasure(m);
    }
    finishWithCautionaries();
    m_score.clearCache();
    m_score.flushCache();
}

void KeyCommands::changeKSToNext(int32_t key, int32_t oldKey, int32_t measure, int32_t)
{
    changeAllFrom(key, oldKey, measure, true);
}

void KeyCommands::changeKSToEnd(int32_t key, int32_t oldKey, int32_t measure, int32_t)
{
    changeAllFrom(key, oldKey, measure, false);
}

// ---- Hiding and showing --------------------------------------------------------------------------------

void KeyCommands::hideCurrentKeySig()
{
    const int32_t measure = m_score.cMeasure();
    MeasureInfo* info = m_score.measureInfo(measure);
    System* system = m_score.findSystemFromMeasure(measure);
    // Nothing is touched, barline included, unless the measure shows a signature.
    if (info == nullptr || system == nullptr || !info->displayKeySig())
        return;
    info->hideAllKS();
    BarlineCommands(m_score).makeSingleBarlineBefore(measure);
    SignatureBuilder(m_context).checkTimeSigInMeasure(measure);
    m_formatter.forceFormatSystem(m_context, *system);
}

void KeyCommands::hideKeySigThisStaff()
{
    const int32_t measure = m_score.cMeasure();
    MeasureInfo* info = m_score.measureInfo(measure);
    System* system = m_score.findSystemFromMeasure(measure);
    if (info == nullptr || system == nullptr)
        return;
    if (info->displayKeySig() && info->keySigObj()) {
        const auto& list = info->keySigObj()->keySigList();
        // The signature list is indexed by staffNumber(), not by the global number used for keys,
        // and entries may be empty, hence the checks. The barline stays as it is, unlike in
        // hideCurrentKeySig.
        const int32_t index = m_score.staffNumber();
        if (index >= 0 && static_cast<std::size_t>(index) < list.size() && list[static_cast<std::size_t>(index)])
            list[static_cast<std::size_t>(index)]->setVisible(false);
    }
    SignatureBuilder(m_context).checkTimeSigInMeasure(measure);
    m_formatter.forceFormatSystem(m_context, *system);
}

void KeyCommands::showCurrentKeySig()
{
    const int32_t measure = m_score.cMeasure();
    MeasureInfo* info = m_score.measureInfo(measure);
    System* system = m_score.findSystemFromMeasure(measure);
    if (info == nullptr || system == nullptr)
        return;
    if (info->displayKeySig()) {
        info->showAllKS();
    } else if (info->keySigTypeList()) {
        // Without a shown signature, one is rebuilt from the stored keys, and the measure's start
        // is moved by the signature's width to make room for it.
        const auto keys = info->rebuildKeySig(*info->keySigTypeList());
        if (MSpine* spine = m_score.spineFromMeasure(measure); spine != nullptr && keys)
            spine->shiftSpineStartBy(keys->width());
    }
    markForDrawing(measure);
    BarlineCommands(m_score).makeDoubleBarlineBefore(measure);
    SignatureBuilder(m_context).checkTimeSigInMeasure(measure);
    m_formatter.forceFormatSystem(m_context, *system);
}

// ---- A transposing staff ---------------------------------------------------------------------------------

void KeyCommands::transpositionKeySigInScore(int32_t key, int32_t globalStaff, ScoreView& score)
{
    const LayoutContext context = LayoutContext::of(score);
    const SignatureBuilder signatures(context);
    // Measure 0 is altered without asking whether it shows a signature, since the score's opening
    // carries the staff's key. Later measures get a new signature only where one is already shown.
    signatures.alterKeySigInMeasureOnStaff(key, 0, globalStaff);
    signatures.checkTimeSigInMeasure(0);
    if (const MeasureInfo* first = score.measureInfo(0); first != nullptr && first->keySigObj())
        first->keySigObj()->setMustDraw(true);
    for (int32_t m = 1; m < score.lastMeasure(); ++m) {
        MeasureInfo* info = score.measureInfo(m);
        // A measure without a record is passed over here, whereas the cursor commands' walks stop
        // at one.
        if (info == nullptr)
            continue;
        if (info->displayKeySig())
            signatures.alterKeySigInMeasureOnStaff(key, m, globalStaff);
        else
            info->changeSingleKeySigType(key, globalStaff);
        signatures.checkTimeSigInMeasure(m);
    }
}

}  // namespace tessarel
