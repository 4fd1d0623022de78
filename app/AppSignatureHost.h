/*
 * Declares the signature panes' host as a thin layer over the controller. Its only member is a
 * reference, so an instance is cheap and holds nothing that could go stale, but it must not be
 * used after the controller is gone. Calls arrive through the SignatureHost interface and are
 * forwarded in the source file.
 */
#pragma once

#include "views/panels/SignatureHost.h"

namespace tessarel {

// A forward declaration is enough, since the header only stores a reference; users of the host
// need not include the controller.
class Controller;

// The meter, key and barline panes' actions, handed to the application
// controller's signature actions on the main score, and the controller's
// preview state and meter map.
class AppSignatureHost final : public SignatureHost {
public:
    // Only binds the reference and calls nothing on the controller, so the host can be made while
    // the controller is still being set up.
    explicit AppSignatureHost(Controller& controller) : m_controller(controller) { }

    ScoreView* mainScore() const override;
    TimeSigViewModels& timeSigViews() override;
    SpatialTimeFields& spatialTimeView() override;
    void redrawSetupPreview() override;
    void setActivity(int activity) override;

    void doTimeSignature(int32_t numerator, int32_t denominator, int32_t scope, int32_t lastMeasure, int32_t adjust,
        bool beam, bool spineOnly) override;
    void doIrrationalTimeSignature(int32_t numerator, int32_t denominator, int32_t scope, int32_t lastMeasure,
        int32_t adjust, bool beam, bool spineOnly) override;
    void doMTimeSignature(int32_t numeratorCode, int32_t denominatorCode, int32_t scope, int32_t lastMeasure,
        int32_t adjust, bool beam, bool spineOnly) override;
    void showThisTimeSig() override;
    void hideThisTimeSig() override;
    void deleteTimeSigs() override;
    void halveAllTimeSigs() override;
    void doubleAllTimeSigs() override;
    void doCautionaryTS(int32_t tag) override;
    void doCautionaryKS(int32_t tag) override;
    // Both queries may return nothing, so callers check before reading the pane's values.
    std::optional<TimeSigPane> resetTSView() const override;
    std::optional<TimeSigPane> resetMTSView() const override;

    std::optional<std::array<int32_t, 12>> setBeatGroupView() const override;
    void setBeatGrouping(const std::array<int32_t, 12>& values, bool allInstances) override;

    void changeKeySig(int32_t staffScope, int32_t measureScope, int32_t key) override;
    void showKeySig() override;
    void hideKeySig() override;
    void hideKeySigOneStaff() override;

    void doBarline(int32_t kind, int32_t format, int32_t where, bool thisStaffOnly) override;
    void blJoinAbove(int32_t where) override;
    void blBreakAbove(int32_t where) override;
    void hideShowBarline() override;
    void toggleMensur() override;
    void toggleTick() override;

    MeterMap& meterMap() override;
    void clearMeterForm() override;
    void createMeters() override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
