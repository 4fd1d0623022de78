#include "editing/commands/MeasureBatch.h"

#include <algorithm>

#include "editing/commands/MeasureRun.h"
#include "editing/commands/MeasureWorkers.h"
#include "model/measures/Measure.h"

namespace tessarel {

namespace {

// The most entries a batch starts in: what a slice reads of its notes is still
// in the cache when it changes them, and the kept marks stay few.
constexpr std::size_t measureBatchNotes = 4096;
// The entries of a slice where a batch has many: more slices than threads, so
// that a thread the machine keeps waiting holds up few notes.
constexpr std::size_t measureBatchSliceNotes = 256;

}  // namespace

std::size_t MeasureBatch::slicesOf(std::size_t entries)
{
    return std::max(MeasureWorkers::slicesFor(entries), entries / measureBatchSliceNotes);
}

bool MeasureBatch::comesAfter(const Measure& measure, const Measure* before)
{
    if (before == nullptr)
        return true;
    if (measure.voiceNum() != before->voiceNum())
        return measure.voiceNum() > before->voiceNum();
    return measure.measureNum() > before->measureNum();
}

bool MeasureBatch::sideBySide(std::size_t entries)
{
    return MeasureWorkers::slicesFor(std::min(entries, measureBatchNotes)) > 1;
}

Measure* MeasureBatch::measureAt(std::span<const std::shared_ptr<LMImage>> list, std::size_t at)
{
    if (at < m_readFirst || at >= m_readFirst + m_read.size()) {
        const std::size_t end = std::min(list.size(), at + measureBatchNotes);
        m_readFirst = at;
        m_read.assign(end - at, nullptr);
        const std::size_t slices = slicesOf(end - at);
        MeasureWorkers::run(slices, [&](std::size_t slice) {
            const std::size_t from = at + (end - at) * slice / slices;
            const std::size_t to = at + (end - at) * (slice + 1) / slices;
            // No run starts inside another: a measure's whole list starts with
            // its first note, which a run's later entries are not.
            for (std::size_t i = from; i < to;) {
                Measure* measure = MeasureRun::at(list, i);
                m_read[i - at] = measure;
                i += measure != nullptr ? measure->noteList().size() : 1;
            }
        });
    }
    return m_read[at - m_readFirst];
}

Measure* MeasureBatch::readAt(std::size_t at) const
{
    return at >= m_readFirst && at < m_readFirst + m_read.size() ? m_read[at - m_readFirst] : nullptr;
}

std::size_t MeasureBatch::take(std::size_t first)
{
    m_runs.clear();
    std::size_t i = first;
    const Measure* last = nullptr;
    for (Measure* measure = readAt(i); measure != nullptr && comesAfter(*measure, last); measure = readAt(i)) {
        // Every entry of a run is a lone note of the measure (MeasureRun).
        const std::size_t size = measure->noteList().size();
        m_runs.push_back({i, size, measure});
        last = measure;
        i += size;
    }
    return keepRuns(m_runs.size());
}

std::size_t MeasureBatch::keepRuns(std::size_t count)
{
    m_runs.resize(std::min(count, m_runs.size()));
    const std::size_t entries = m_runs.empty() ? 0 : m_runs.back().first + m_runs.back().size - m_runs.front().first;
    m_slices.resize(std::min(slicesOf(entries), m_runs.size()));
    return m_runs.empty() ? 0 : m_runs.back().first + m_runs.back().size;
}

void MeasureBatch::run(std::span<const std::shared_ptr<LMImage>> list,
    const std::function<void(std::size_t slice, std::size_t r)>& step)
{
    const std::size_t slices = m_slices.size();
    MeasureWorkers::run(slices, [&](std::size_t slice) {
        std::vector<RedrawCapture::Mark>& marks = m_slices[slice];
        marks.clear();
        const RedrawCapture capture(marks);
        const std::size_t from = m_runs.size() * slice / slices;
        const std::size_t to = m_runs.size() * (slice + 1) / slices;
        for (std::size_t r = from; r < to; ++r) {
            if (r + 1 < to)
                MeasureRun::fetchAhead(list, m_runs[r + 1].first, m_runs[r + 1].size);
            step(slice, r);
        }
    });
}

void MeasureBatch::replayMarks() const
{
    for (const auto& marks : m_slices)
        RedrawCapture::replay(marks);
}

}  // namespace tessarel
