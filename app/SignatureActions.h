#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "views/panels/SignatureHost.h"

namespace tessarel {

class Controller;
class ScoreView;

// The application controller's actions on the meters, key signatures and
// barlines of the main score: the three time-signature panes, showing and
// hiding one time signature, halving and doubling every meter, cautionary
// signatures at system ends, the key-signature and barline panes. Each takes
// its pane's values as arguments; without a main score nothing happens.
class SignatureActions {
public:
    explicit SignatureActions(Controller& controller) : m_controller(controller) { }

    // ---- Time signatures ----------------------------------------------------------------------
    // scope 0 the cursor's measure, 1 to the end, 2 through lastMeasure
    // (counted from 1); adjust 0 flows the music into the new measures.
    // spineOnly (a pane's change-spine-only box): the measures take the meter
    // and keep the signatures they show.
    void doTimeSignature(int32_t numerator, int32_t denominator, int32_t scope, int32_t lastMeasure, int32_t adjust,
        bool beam, bool spineOnly = false);
    void doIrrationalTimeSignature(int32_t numerator, int32_t denominator, int32_t scope, int32_t lastMeasure,
        int32_t adjust, bool beam, bool spineOnly = false);
    // An additive meter from its packed codes (parts as base-40 digits).
    void doMTimeSignature(int32_t numeratorCode, int32_t denominatorCode, int32_t scope, int32_t lastMeasure,
        int32_t adjust, bool beam, bool spineOnly = false);
    struct Meter {
        int32_t numerator = 0;
        int32_t denominator = 0;
        bool operator==(const Meter&) const = default;
    };
    // The meter an additive signature counts in: its length in 32nds over
    // quarters, eighths, sixteenths or 32nds, the largest that divides it.
    static Meter additiveMeter(int32_t numeratorCode, int32_t denominatorCode);

    // The cursor's measure shows its time signature (hides it), one undo step.
    void showThisTimeSig();
    void hideThisTimeSig();
    // A measure's signature built (always) or removed (only when it shows one).
    static void showTS(int32_t measure, ScoreView& score);
    static void hideTS(int32_t measure, ScoreView& score);
    // The selected time signatures removed, one "Delete" step.
    void deleteTimeSigs();
    // The time-signature pane for the cursor's measure: the measure (from 1)
    // as the range's end, and its meter.
    using TimeSigPane = SignatureHost::TimeSigPane;
    std::optional<TimeSigPane> resetTSView() const;
    std::optional<TimeSigPane> resetMTSView() const;

    // ---- The whole score ---------------------------------------------------------------------
    // Measure 0 always, another measure when its displayed meter differs from
    // the one before.
    static void buildTimeSigOn(int32_t measure, ScoreView& score);
    // Every meter's note values halved (denominator doubled, 32 stays) or
    // doubled (denominator halved, 1 stays); signatures shown where meters
    // change, every page formatted.
    void halveAllTimeSigs();
    void doubleAllTimeSigs();
    // Tags 21000-21003 (22000-22003): score on, score off, system on, system off.
    void doCautionaryTS(int32_t tag);
    void doCautionaryKS(int32_t tag);
    void enableTSScore(bool on);
    void enableKSScore(bool on);
    void enableTSSystem(bool on);
    void enableKSSystem(bool on);

    // ---- Beat grouping -----------------------------------------------------------------------
    // The beat-grouping pane shows the cursor's measure: the first twelve
    // entries of its beat array; nothing without a main score.
    std::optional<std::array<int32_t, 12>> setBeatGroupView() const;
    // The grouping the pane shows goes to the cursor's measure, or with
    // `allInstances` to every measure whose two displayed meter codes equal
    // it; the measures are drawn again. Answers the measures changed.
    int32_t setBeatGrouping(const std::array<int32_t, 12>& values, bool allInstances);

    // ---- Key signatures ----------------------------------------------------------------------
    // staffScope 0 the cursor's staff, 1 all; measureScope 0 the measure, 1 to
    // the next change, 2 to the end; key -7..7, 8 and 9 the custom keys.
    void changeKeySig(int32_t staffScope, int32_t measureScope, int32_t key);
    void showKeySig();
    void hideKeySig();
    void hideKeySigOneStaff();

    // ---- Barlines ----------------------------------------------------------------------------
    // The barline kinds 0-8 of the pane's buttons as barline routine codes.
    static int32_t barlineCode(int32_t kind);
    // kind: the button's index; format 0 kind, 1 system, 2 per staff; where 0
    // the cursor's barline, 1 its system, 2 to the end; thisStaffOnly for the
    // cursor's staff alone.
    void doBarline(int32_t kind, int32_t format, int32_t where, bool thisStaffOnly);
    // The same for a kind given as a number (the hot buttons).
    void setBarlineWith(int32_t kind, int32_t format, int32_t where, bool thisStaffOnly)
    {
        doBarline(kind, format, where, thisStaffOnly);
    }
    // The cursor's staff alone takes the kind.
    void setThisBarline(int32_t kind, int32_t where);
    void blJoinAbove(int32_t where);
    void blBreakAbove(int32_t where);
    void hideShowBarline();
    void toggleMensur();
    void toggleTick();

private:
    ScoreView* score() const;
    void frame();
    void changeAllMeters(bool halve);

    Controller& m_controller;
};

}  // namespace tessarel
