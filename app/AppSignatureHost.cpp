/*
 * Passes the signature panes' requests on to the controller. Requests that change or read
 * signatures and barlines go through a SignatureActions object made around the controller for that
 * single call; the score, the preview state and the meter map come from the controller directly.
 * Nothing is checked, converted or remembered on the way, so arguments arrive as the pane gave
 * them and results return as the action gave them.
 */
#include "app/AppSignatureHost.h"

#include "app/Controller.h"
#include "app/SignatureActions.h"

namespace tessarel {

// The score is asked for at each call and not cached, so a change of main score needs no notice
// here.
ScoreView* AppSignatureHost::mainScore() const { return m_controller.scoreView(); }
TimeSigViewModels& AppSignatureHost::timeSigViews() { return m_controller.timeSigViews(); }
SpatialTimeFields& AppSignatureHost::spatialTimeView() { return m_controller.spatialTimeView(); }
void AppSignatureHost::redrawSetupPreview() { m_controller.redrawSetupPreview(); }
void AppSignatureHost::setActivity(int activity) { m_controller.setActivity(activity); }

void AppSignatureHost::doTimeSignature(int32_t numerator, int32_t denominator, int32_t scope, int32_t lastMeasure,
    int32_t adjust, bool beam, bool spineOnly)
{
    // The actions object is a temporary that ends with this statement, so nothing stored in it
    // reaches the next call. Scope, last measure and adjustment share one integer type: swapping
    // two of them would still compile.
    SignatureActions(m_controller).doTimeSignature(numerator, denominator, scope, lastMeasure, adjust, beam, spineOnly);
}

void AppSignatureHost::doIrrationalTimeSignature(int32_t numerator, int32_t denominator, int32_t scope,
    int32_t lastMeasure, int32_t adjust, bool beam, bool spineOnly)
{
    SignatureActions(m_controller)
        .doIrrationalTimeSignature(numerator, denominator, scope, lastMeasure, adjust, beam, spineOnly);
}

void AppSignatureHost::doMTimeSignature(int32_t numeratorCode, int32_t denominatorCode, int32_t scope,
    int32_t lastMeasure, int32_t adjust, bool beam, bool spineOnly)
{
    // The two codes go on untranslated; turning them into a meter is left to the action.
    SignatureActions(m_controller)
        .doMTimeSignature(numeratorCode, denominatorCode, scope, lastMeasure, adjust, beam, spineOnly);
}

void AppSignatureHost::showThisTimeSig() { SignatureActions(m_controller).showThisTimeSig(); }
void AppSignatureHost::hideThisTimeSig() { SignatureActions(m_controller).hideThisTimeSig(); }
void AppSignatureHost::deleteTimeSigs() { SignatureActions(m_controller).deleteTimeSigs(); }
void AppSignatureHost::halveAllTimeSigs() { SignatureActions(m_controller).halveAllTimeSigs(); }
void AppSignatureHost::doubleAllTimeSigs() { SignatureActions(m_controller).doubleAllTimeSigs(); }
void AppSignatureHost::doCautionaryTS(int32_t tag) { SignatureActions(m_controller).doCautionaryTS(tag); }
void AppSignatureHost::doCautionaryKS(int32_t tag) { SignatureActions(m_controller).doCautionaryKS(tag); }

std::optional<SignatureHost::TimeSigPane> AppSignatureHost::resetTSView() const
{
    // A const method can still build the actions, because constness covers the reference member
    // and not the controller it refers to. An empty result is passed on, so the caller must test
    // it.
    return SignatureActions(m_controller).resetTSView();
}

std::optional<SignatureHost::TimeSigPane> AppSignatureHost::resetMTSView() const
{
    return SignatureActions(m_controller).resetMTSView();
}

std::optional<std::array<int32_t, 12>> AppSignatureHost::setBeatGroupView() const
{
    return SignatureActions(m_controller).setBeatGroupView();
}

void AppSignatureHost::setBeatGrouping(const std::array<int32_t, 12>& values, bool allInstances)
{
    // The array has the same fixed length of 12 as the one setBeatGroupView returns, so a pane can
    // read the values, edit them and hand them back.
    SignatureActions(m_controller).setBeatGrouping(values, allInstances);
}

void AppSignatureHost::changeKeySig(int32_t staffScope, int32_t measureScope, int32_t key)
{
    SignatureActions(m_controller).changeKeySig(staffScope, measureScope, key);
}

void AppSignatureHost::showKeySig() { SignatureActions(m_controller).showKeySig(); }
void AppSignatureHost::hideKeySig() { SignatureActions(m_controller).hideKeySig(); }
void AppSignatureHost::hideKeySigOneStaff() { SignatureActions(m_controller).hideKeySigOneStaff(); }

void AppSignatureHost::doBarline(int32_t kind, int32_t format, int32_t where, bool thisStaffOnly)
{
    // Kind, format and place are all plain integers and must keep this order.
    SignatureActions(m_controller).doBarline(kind, format, where, thisStaffOnly);
}

void AppSignatureHost::blJoinAbove(int32_t where) { SignatureActions(m_controller).blJoinAbove(where); }
void AppSignatureHost::blBreakAbove(int32_t where) { SignatureActions(m_controller).blBreakAbove(where); }
void AppSignatureHost::hideShowBarline() { SignatureActions(m_controller).hideShowBarline(); }
void AppSignatureHost::toggleMensur() { SignatureActions(m_controller).toggleMensur(); }
void AppSignatureHost::toggleTick() { SignatureActions(m_controller).toggleTick(); }

// The caller gets a reference, not a copy, so its edits reach the object the controller handed
// out.
MeterMap& AppSignatureHost::meterMap() { return m_controller.meterMap(); }
void AppSignatureHost::clearMeterForm() { m_controller.clearMeterForm(); }
void AppSignatureHost::createMeters() { m_controller.createMeters(); }

}  // namespace tessarel
