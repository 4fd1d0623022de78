#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "editing/commands/MeasureRun.h"

namespace tessarel {

// A few threads that share a command's work on measures that nothing joins
// (MeasureRun): each measure's change reads and writes only its own notes,
// beams and decisions, so slices of them may change side by side. Whatever
// must come in list order (the record, the redraw marks) the caller does on
// its own thread before and after. The results do not depend on the number of
// threads: each slice takes its measures in order, as one thread would.
class MeasureWorkers {
public:
    // How many slices a list of `items` may be cut into: one while the list is
    // too small to pay for waking a thread.
    static std::size_t slicesFor(std::size_t items);
    // A list of `count` entries grouped in parts that must stay together (a
    // measure's entries), `sizes` entries each in order, cut into slices of
    // whole parts of about the same number of entries: at least `sliced`
    // slices, more where the list is large (so that a thread the machine keeps
    // waiting holds up a few measures only), never more than the parts. Slice
    // k takes the parts from cuts[k] to cuts[k + 1].
    static std::vector<std::size_t> cutParts(std::span<const std::size_t> sizes, std::size_t count, std::size_t sliced);
    // Runs work(0) ... work(slices - 1) on up to threadCount() threads, this
    // one among them, each thread taking the next slice not yet taken, and
    // returns once all have ended. Which thread runs a slice must not matter.
    static void run(std::size_t slices, const std::function<void(std::size_t slice)>& work);
    // Whether answers(i) is true for every i below `count`, asked side by side
    // in `slices` slices of consecutive entries, each slice stopping at its
    // first no: for a question that only reads (what each entry keeps, it
    // keeps in its own place).
    template <class Answers>
    static bool allAnswer(std::size_t count, std::size_t slices, const Answers& answers)
    {
        return allAnswerThrough(run, count, slices, answers);
    }
    // The same question, returning once every slice has ended rather than once
    // every helper has woken (runSlices): a reading just before a side-by-side
    // change need not wait for a helper the machine has not run yet.
    template <class Answers>
    static bool allAnswerOnceEnded(std::size_t count, std::size_t slices, const Answers& answers)
    {
        return allAnswerThrough(runSlices, count, slices, answers);
    }
    // The measure each entry of `list` stands in (-1 for an empty entry), read
    // side by side in `slices` slices, or nothing where `staysIn` refuses an
    // entry (its change reaches beyond its measure); `read(i)` is told each
    // entry kept, on the thread reading it. The reading changes nothing.
    template <class List, class StaysIn, class Read>
    static std::optional<std::vector<std::int32_t>> measuresWhereEachStays(const List& list, std::size_t slices,
        const StaysIn& staysIn, const Read& read)
    {
        constexpr std::size_t ahead = 8;
        std::vector<std::int32_t> measureOf(list.size(), -1);
        const bool stays = allAnswer(list.size(), slices, [&](std::size_t i) {
            MeasureRun::fetchAhead(list, i + ahead, 1);
            if (!list[i])
                return true;
            if (!staysIn(*list[i]))
                return false;
            measureOf[i] = list[i]->measureNum();
            read(i);
            return true;
        });
        if (!stays)
            return std::nullopt;
        return measureOf;
    }
    // As run, but returns once every slice has ended, without waiting for a
    // thread that comes too late to take one: on a busy machine a sleeping
    // thread may take longer to wake than the slices take. A thread that comes
    // late finds nothing left and touches nothing of the caller's.
    static void runSlices(std::size_t slices, const std::function<void(std::size_t slice)>& work);
    // Slices handed to the helpers while the caller goes on with other work
    // (startSlices): finish() takes on the caller's thread every slice no
    // helper has taken yet and returns once every slice has ended, as
    // runSlices returns. With one thread nothing runs before finish(). Until
    // then the caller must touch nothing the slices read or write. Let go
    // unfinished, it finishes.
    class Started {
    public:
        Started() = default;
        Started(const Started&) = delete;
        Started& operator=(const Started&) = delete;
        Started(Started&& other) noexcept = default;
        Started& operator=(Started&& other) noexcept;
        ~Started() { finish(); }
        void finish();
        bool running() const { return m_shared != nullptr; }

    private:
        friend class MeasureWorkers;
        struct Shared;
        std::shared_ptr<Shared> m_shared;
    };
    static Started startSlices(std::size_t slices, std::function<void(std::size_t slice)> work);
    // The most slices a list is cut into (1: all on the caller's thread).
    static std::size_t threadCount();
    static void setThreadCount(std::size_t count);
    // The fewest items a slice takes (512 unless set; at least 1).
    static std::size_t smallestSlice();
    static void setSmallestSlice(std::size_t items);

private:
    template <class Runner, class Answers>
    static bool allAnswerThrough(const Runner& runner, std::size_t count, std::size_t slices, const Answers& answers)
    {
        std::vector<char> yes(slices, 1);
        runner(slices, [&](std::size_t slice) {
            for (std::size_t i = count * slice / slices; i < count * (slice + 1) / slices; ++i) {
                if (!answers(i)) {
                    yes[slice] = 0;
                    return;
                }
            }
        });
        return std::find(yes.begin(), yes.end(), 0) == yes.end();
    }
};

}  // namespace tessarel
