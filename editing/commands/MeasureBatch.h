#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "document/score/RedrawCapture.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

// Measures gone whole (MeasureRun) one after another in a large list, each
// once, taken a batch at a time so that their steps run side by side
// (MeasureWorkers). Nothing of one such measure reaches another, so a step
// over one measure's entries reads and writes only that measure's notes,
// beams and decision. The redraw marks each slice makes are kept
// (RedrawCapture) and made afterwards in list order, as one thread walking
// measure after measure makes them: a pending area's edges are sums of
// doubles, and the order gives their last bits. What a step keeps for a
// record goes in its slice's own part, which the caller joins in slice order.
class MeasureBatch {
public:
    // One measure's whole list in the walk's list: its first entry and size.
    struct Run {
        std::size_t first = 0;
        std::size_t size = 0;
        Measure* measure = nullptr;
    };

    // Whether the `entries` of a list from some entry on are enough to go side
    // by side (else the caller walks them on its own thread).
    static bool sideBySide(std::size_t entries);
    // How many slices a walk of `entries` side by side is cut into: more than
    // threads where it has many, so that a thread the machine keeps waiting
    // holds up few notes.
    static std::size_t slicesOf(std::size_t entries);
    // Whether a measure comes after another (null: none) in the order of
    // voices, then measures: runs that keep that order hold each measure once.
    static bool comesAfter(const Measure& measure, const Measure* before);

    // The measure going whole at entry `at` (MeasureRun::at), or null. The
    // answers for a batch's entries from there on are read side by side: the
    // reading changes nothing, and reads only which notes a measure, beam, tie
    // or chord holds, which no step changes.
    Measure* measureAt(std::span<const std::shared_ptr<LMImage>> list, std::size_t at);
    // What measureAt() read for entry `at`, or null where it read no further.
    Measure* readAt(std::size_t at) const;
    // Takes the runs from `first` on (one goes whole there) while their voices,
    // then measures, keep rising (so that each stands once), as far as read;
    // returns where the runs end.
    std::size_t take(std::size_t first);
    // Keeps only the first `count` runs taken; returns where they end.
    std::size_t keepRuns(std::size_t count);
    const std::vector<Run>& runs() const { return m_runs; }
    // How many slices the runs taken go in.
    std::size_t slices() const { return m_slices.size(); }

    // step(slice, r) for each run runs()[r] taken, each slice's runs in order
    // and the slices side by side, each keeping its marks; which thread runs a
    // slice does not matter. The next run's notes are asked for while one runs.
    void run(std::span<const std::shared_ptr<LMImage>> list,
        const std::function<void(std::size_t slice, std::size_t r)>& step);
    // Makes the marks the slices kept, in list order.
    void replayMarks() const;

private:
    std::size_t m_readFirst = 0;
    std::vector<Measure*> m_read;
    std::vector<Run> m_runs;
    std::vector<std::vector<RedrawCapture::Mark>> m_slices;
};

}  // namespace tessarel
