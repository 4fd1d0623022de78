#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tessarel {

class MeterMap;
class ScoreView;
class SpatialTimeFields;
struct TimeSigViewModels;

// What the meter, key and barline panes and panels act on: the main score's
// time signatures, beat groups, keys and barlines, the meter map, and the
// state their previews share. Each action takes its pane's values as
// arguments and does nothing without a main score.
class SignatureHost {
public:
    // The time-signature pane for the cursor's measure: the measure (from 1)
    // as the range's end, and its meter.
    struct TimeSigPane {
        int32_t toMeasure = 1;
        int32_t numerator = 4;
        int32_t denominator = 4;
    };

    virtual ~SignatureHost() = default;

    // ---- What the previews show ------------------------------------------------------------
    virtual ScoreView* mainScore() const = 0;
    // The meters every time-signature view of a kind shows, and the spatial
    // paste settings.
    virtual TimeSigViewModels& timeSigViews() = 0;
    virtual SpatialTimeFields& spatialTimeView() = 0;
    // The set-up dialog's preview follows a meter or key chosen in a pane.
    virtual void redrawSetupPreview() = 0;
    // What the program is busy with (0 nothing, 4 a side file being saved).
    virtual void setActivity(int activity) = 0;

    // ---- Time signatures -------------------------------------------------------------------
    // scope 0 the cursor's measure, 1 to the end, 2 through lastMeasure
    // (counted from 1); adjust 0 flows the music into the new measures;
    // spineOnly: the measures take the meter and keep the signatures they show.
    virtual void doTimeSignature(int32_t numerator, int32_t denominator, int32_t scope, int32_t lastMeasure,
        int32_t adjust, bool beam, bool spineOnly) = 0;
    virtual void doIrrationalTimeSignature(int32_t numerator, int32_t denominator, int32_t scope,
        int32_t lastMeasure, int32_t adjust, bool beam, bool spineOnly) = 0;
    // An additive meter from its packed codes.
    virtual void doMTimeSignature(int32_t numeratorCode, int32_t denominatorCode, int32_t scope, int32_t lastMeasure,
        int32_t adjust, bool beam, bool spineOnly) = 0;
    virtual void showThisTimeSig() = 0;
    virtual void hideThisTimeSig() = 0;
    virtual void deleteTimeSigs() = 0;
    virtual void halveAllTimeSigs() = 0;
    virtual void doubleAllTimeSigs() = 0;
    // Tags 21000-21003 (22000-22003): score on, score off, system on, system off.
    virtual void doCautionaryTS(int32_t tag) = 0;
    virtual void doCautionaryKS(int32_t tag) = 0;
    // The cursor's measure: its meter, and its displayed (additive) codes.
    virtual std::optional<TimeSigPane> resetTSView() const = 0;
    virtual std::optional<TimeSigPane> resetMTSView() const = 0;

    // ---- Beat grouping ---------------------------------------------------------------------
    // The cursor's measure's first twelve beat-array entries.
    virtual std::optional<std::array<int32_t, 12>> setBeatGroupView() const = 0;
    // To the cursor's measure, or with allInstances every measure of its meter.
    virtual void setBeatGrouping(const std::array<int32_t, 12>& values, bool allInstances) = 0;

    // ---- Key signatures --------------------------------------------------------------------
    // staffScope 0 the cursor's staff, 1 all; measureScope 0 the measure, 1 to
    // the next change, 2 to the end; key -7..7, 8 and 9 the custom keys.
    virtual void changeKeySig(int32_t staffScope, int32_t measureScope, int32_t key) = 0;
    virtual void showKeySig() = 0;
    virtual void hideKeySig() = 0;
    virtual void hideKeySigOneStaff() = 0;

    // ---- Barlines --------------------------------------------------------------------------
    // kind: the button's index; format 0 kind, 1 system, 2 per staff; where 0
    // the cursor's barline, 1 its system, 2 to the end.
    virtual void doBarline(int32_t kind, int32_t format, int32_t where, bool thisStaffOnly) = 0;
    virtual void blJoinAbove(int32_t where) = 0;
    virtual void blBreakAbove(int32_t where) = 0;
    virtual void hideShowBarline() = 0;
    virtual void toggleMensur() = 0;
    virtual void toggleTick() = 0;

    // ---- The meter map ---------------------------------------------------------------------
    virtual MeterMap& meterMap() = 0;
    virtual void clearMeterForm() = 0;
    // The map's meters go to the main score.
    virtual void createMeters() = 0;
};

}  // namespace tessarel
