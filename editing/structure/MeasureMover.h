#pragma once

#include <cstdint>
#include <vector>

#include "editing/structure/LayoutUpkeep.h"

namespace tessarel {

class Formatter;
class ScoreView;
class System;

// Line breaks changed by moving whole measures between neighbouring systems.
// A measure moves with its spine, its staff-kind changes and, when it belongs
// to a multi-measure rest, with the whole group of measures the rest joins.
//
// The run of a system is the system itself when it is locked; otherwise it
// and the systems after it up to the one before the next locked system, or up
// to the score's last system. Locked systems never take part in a push or pull.
//
// The moves only shift spines; the systems they touched are fitted once, when
// the outermost command ends (or when a batch ends: the measures-per-system
// command pushes and pulls through many systems and fits, re-checks and
// formats each of them once). No move leaves a system without a measure, and
// the end of the score gives up only measures that hold no music.
class MeasureMover {
public:
    MeasureMover(Formatter& formatter, ScoreView& score);
    ~MeasureMover();
    MeasureMover(const MeasureMover&) = delete;
    MeasureMover& operator=(const MeasureMover&) = delete;

    LayoutUpkeep& upkeep() { return m_upkeep; }

    // The last system of s's run.
    System* findLastSystemStarting(System& system) const;

    // count times the last measure of s (with its group) to the front of the
    // next system; answers that system, or nullptr when no pass got that far.
    // A pass does nothing while s has one movable measure or holds nothing but
    // one group.
    System* wrapDown(System& system, int32_t count);
    // count times the first measure of s (with its group) to the end of the
    // previous system; answers that system, or nullptr when there is none. It
    // stops before s runs out of measures.
    System* wrapUp(System& system, int32_t count);

    // Pushes n measures from s down through its run (each system passes n on,
    // the run's last one takes them); the score's last system then drops as
    // many of its last measures as are empty, up to n. The format variant
    // respaces the run and marks the activity.
    void sendMeasuresFromSystem(int32_t count, System& system);
    void sendMeasuresNoFormatFromSystem(int32_t count, System& system);
    // Pulls n measures up into s from its run (each system passes its first n
    // to the one before); the score's last system appends n empty measures
    // first when it ends the run.
    void getMeasuresToSystem(int32_t count, System& system);
    void getMeasuresNoFormatToSystem(int32_t count, System& system);

    // The cursor system's last measure to the next system (a page is added
    // after the score's last measure), or its first measure to the system
    // before; both systems are then stretched to their full width.
    void wrapMeasureForward();
    void wrapMeasureBackward();

    // Pushes n measures down from s through the systems of its page, then the
    // system reached drops up to n empty last measures (no command calls it).
    void adjustLastPageFrom(System& system, int32_t count);

    // The single-measure moves with both systems fitted again after every
    // step (no command calls them): s's last measures out to the next system,
    // its first measures into the previous one, the next system's first
    // measures into s; one measure cascaded from s through every later system
    // to the score's last (which then drops an empty last measure), and one
    // pulled up from the end of the score, which first appends a measure.
    void wrapOutOf(System& system, int32_t count);
    void wrapInto(System& system, int32_t count);
    void wrapFromNext(System& system, int32_t count);
    void wrapToBottomFrom(System& system);
    void wrapFromBottomTo(System& system);

    // The measure-rest signs of measure first end at the end of measure last
    // (the span of a multi-measure rest).
    void stretchMeasureRests(int32_t first, int32_t last);

    // ---- Batches -------------------------------------------------------------------------------
    // Inside a batch the pushes and pulls only move spines; the systems they
    // touched are fitted and the touched range re-checked when the outermost
    // batch ends.
    void beginBatch();
    void endBatch();
    // A system whose spines changed outside the moves (measures appended or
    // dropped) is fitted with the others.
    void touch(System& system);

private:
    void send(int32_t count, System& system, bool format);
    void get(int32_t count, System& system, bool format);
    // One spine from the end of s to the front of n, and from the front of s
    // to the end of p.
    void moveLastSpine(System& from, System& to);
    void moveFirstSpine(System& from, System& to);
    // Fits every touched system and hides the staves each leaves out in its
    // measures; re-checks the touched range.
    void settle();
    void relinkStaves(System& system);
    // The system's spines placed again after measures came or went.
    void spineRecalc(System& system);
    // The touched systems from the first to the last in score order.
    System* firstTouched() const;
    System* lastTouched() const;
    void setActivity(int32_t activity);

    Formatter& m_formatter;
    ScoreView& m_score;
    LayoutUpkeep m_upkeep;
    std::vector<System*> m_touched;
    int32_t m_batch = 0;
};

}  // namespace tessarel
