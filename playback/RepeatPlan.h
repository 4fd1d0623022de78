#pragma once

#include <cstdint>
#include <vector>

#include "playback/PerformanceMap.h"

namespace tessarel {

// The repeats, endings and jumps a score's measures are written with, and the
// order a musician plays the measures in because of them. Measures are
// indexes from 0; a mark on a measure outside the score is ignored.
//
// The order follows the usual reading: a repeat's end plays its section again
// (as many times in all as it says, twice unless told) from the last repeat
// start, or, without one, from the measure after the last repeat's end, or the
// first measure; an ending plays on the passes it is numbered for and is
// passed over on the others, and an ending that ends no repeat closes its
// section. A jump (da capo, dal segno) is taken once, after its measure and any
// repeat that ends there; after it repeats play once and endings as on their
// last pass, a fine ends the performance and a to coda goes on at the coda.
class RepeatPlan {
public:
    explicit RepeatPlan(int32_t measureCount);

    int32_t measureCount() const { return static_cast<int32_t>(m_measures.size()); }

    void setStartsRepeat(int32_t measure);
    // The section before plays this many times in all (2 for a plain repeat).
    void setEndsRepeat(int32_t measure, int32_t times = 2);
    // An ending over the measures first to last, played on the passes listed.
    void addEnding(int32_t first, int32_t last, std::vector<int32_t> passes);
    // Jump targets and jumps; the names of a segno or coda pair them with the
    // jumps that name them (a jump to a name no mark has takes any such mark).
    void addSegno(int32_t measure, int32_t name = 0);
    void addCoda(int32_t measure, int32_t name = 0);
    void setFine(int32_t measure);
    void setDaCapo(int32_t measure);
    void setDalSegno(int32_t measure, int32_t name = 0);
    void setToCoda(int32_t measure, int32_t name = 0);

    // Whether any mark makes the order other than every measure once.
    bool hasMarks() const;
    // The measure indexes in playing order, at most limit of them.
    std::vector<int32_t> playingOrder(std::size_t limit = PerformanceMap::orderLimit) const;

    // An order as the rows of a performance map: each run of consecutive
    // measures one row, counted from 1, a run to the score's end reaching
    // "last". Past the map's rows, the last row plays on from where the runs
    // that do not fit begin to the score's end; fitted says whether all fitted.
    static std::vector<PerformanceMap::Row> rowsFor(
        const std::vector<int32_t>& order, int32_t measureCount, bool* fitted = nullptr);
    // Sets the map to play the written order and switches it on; false, and
    // the map left alone, when the order is every measure once.
    bool fillMap(PerformanceMap& map, bool* fitted = nullptr) const;

private:
    struct Mark {
        int32_t name = 0;
        bool given = false;
    };
    struct Marks {
        bool startsRepeat = false;
        int32_t repeatTimes = 0;
        Mark segno;
        Mark coda;
        bool fine = false;
        bool daCapo = false;
        Mark dalSegno;
        Mark toCoda;
    };
    struct Ending {
        int32_t first = 0;
        int32_t last = 0;
        std::vector<int32_t> passes;
    };

    bool inside(int32_t measure) const { return measure >= 0 && measure < measureCount(); }
    // The endings as they follow one another, by the measure each starts at
    // (-1 for none): of two starting at one measure the first given counts,
    // and one that starts inside another cuts that one short.
    std::vector<int32_t> endingStarts(std::vector<Ending>& endings) const;
    // The measure a jump from the measure goes to, -1 for none.
    int32_t segnoFor(int32_t from, int32_t name) const;
    int32_t codaFor(int32_t from, int32_t name) const;

    std::vector<Marks> m_measures;
    std::vector<Ending> m_endings;
};

}  // namespace tessarel
