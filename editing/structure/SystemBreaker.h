#pragma once

#include <cstdint>

#include "editing/structure/MeasureMover.h"

namespace tessarel {

class Formatter;
class ScoreView;
class System;

// The measures-per-system command: brings the systems of a scope to n
// measures each (a multi-measure rest counts as one) by pushing measures down
// into the following systems or pulling them up from them. Scopes: 0 the
// system of the current measure, 1 every system of the current page, 2 every
// system from the current measure's system to the end of the score.
//
// Pages are appended first when the measures need them, and trailing pages
// that hold nothing but new empty measures are deleted afterwards. The pushes
// and pulls only move spines; each touched system is fitted and re-checked
// once, and formatted once at the end.
//
// A count below 1, and a set-up of no systems per page or no measures per
// system where pages are to be counted, are refused with a line in the log.
class SystemBreaker {
public:
    SystemBreaker(Formatter& formatter, ScoreView& score);

    // Answers whether the command ran (scope and count accepted).
    bool formatMeasuresInSystem(int32_t scope, int32_t count);
    void alterMeasuresInSystem(int32_t count);
    void setPageMeasuresInSystem(int32_t count);
    void changeMeasuresFromSystem(int32_t count);

    // s to n movable measures by a push or a pull through its run.
    void alterMeasuresToCount(System& system, int32_t count);
    // Appends the pages that laying the score out from s at n measures per
    // system needs.
    void calcNewPages(System& system, int32_t count);
    // The score's last system gets exactly n measures: empty ones appended, or
    // its empty last measures dropped; music that does not fit goes on to
    // systems of a new page.
    void adjustLastSystem(int32_t count, System& last);
    // The systems from s (on its page) to the end of the score.
    int32_t countSystemsFrom(const System& system) const;

    MeasureMover& mover() { return m_mover; }

private:
    static bool acceptCount(int32_t count);
    void cleanUpFrom(Page& page);

    Formatter& m_formatter;
    ScoreView& m_score;
    MeasureMover m_mover;
};

}  // namespace tessarel
