#include "editing/commands/SideBySideAreas.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/MeasureWorkers.h"
#include "model/beams/LMBeam.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

namespace {

// The entries of a slice where a list has many: more slices than threads, so
// that a thread the machine keeps waiting holds up few entries.
constexpr std::size_t sideBySideSliceEntries = 1024;
// How far ahead a slice asks for its objects.
constexpr std::size_t sideBySideAhead = 8;

std::size_t sideBySideSlices(std::size_t entries)
{
    return std::max(MeasureWorkers::slicesFor(entries), entries / sideBySideSliceEntries);
}

// Whether the object's area writes no bounds but its own and reads none.
bool sideBySideMeasurable(const LMImage& image)
{
    const int32_t code = image.routineCode();
    if (isAnyNote(code))
        return !isAChord(code) && static_cast<const LMNote&>(image).chord() == nullptr;
    if (isARest(code))
        return typeid(image) == typeid(LMRest);
    return typeid(image) == typeid(LMBeam);
}

// Runs work(from, to) over the list's entries cut into slices side by side.
template <class Work>
void sideBySideRun(std::size_t entries, const Work& work)
{
    const std::size_t slices = sideBySideSlices(entries);
    MeasureWorkers::runSlices(slices, [&](std::size_t slice) {
        work(entries * slice / slices, entries * (slice + 1) / slices);
    });
}

}  // namespace

bool SideBySideAreas::pays(std::size_t entries)
{
    return MeasureWorkers::slicesFor(entries) > 1;
}

bool SideBySideAreas::measure(std::span<const std::shared_ptr<LMImage>> list, const Sight& sight)
{
    m_areas.resize(list.size());
    m_measures.resize(list.size());
    std::atomic<bool> measurable {true};
    sideBySideRun(list.size(), [&](std::size_t from, std::size_t to) {
        ExtendedAreas areas;
        for (std::size_t i = from; i < to; ++i) {
            if (i + sideBySideAhead < to)
                prefetchImage(list[i + sideBySideAhead].get());
            LMImage* const image = list[i].get();
            if (image == nullptr || !sideBySideMeasurable(*image)) {
                measurable.store(false, std::memory_order_relaxed);
                return;
            }
            if (sight)
                sight(i, *image);
            m_areas[i] = areas.of(*image);
            m_measures[i] = image->measureNum();
        }
    });
    return measurable.load(std::memory_order_relaxed);
}

void SideBySideAreas::markAll(Score& score) const
{
    for (const Rect& area : m_areas)
        score.setNeedsDisplayInRect(area);
}

void SideBySideAreas::markFlagged(Score& score, std::span<const uint8_t> flags, uint8_t flag) const
{
    for (std::size_t i = 0; i < m_areas.size() && i < flags.size(); ++i) {
        if (flags[i] == flag)
            score.setNeedsDisplayInRect(m_areas[i]);
    }
}

void SideBySideAreas::gatherMeasures(std::set<int32_t>& measures) const
{
    // A list holds a measure's objects together: a run of one measure is looked up once.
    for (std::size_t i = 0; i < m_measures.size(); ++i) {
        if (i == 0 || m_measures[i] != m_measures[i - 1])
            measures.insert(m_measures[i]);
    }
}

void SideBySideAreas::markBounds(std::span<const std::shared_ptr<LMImage>> list, Score& score)
{
    std::vector<Rect> bounds(list.size());
    std::vector<uint8_t> held(list.size(), 0);
    sideBySideRun(list.size(), [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (i + sideBySideAhead < to)
                prefetchImageHead(list[i + sideBySideAhead].get());
            if (const LMImage* image = list[i].get()) {
                bounds[i] = image->imageBounds();
                held[i] = 1;
            }
        }
    });
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (held[i] != 0)
            score.setNeedsDisplayInRect(bounds[i]);
    }
}

void SideBySideAreas::recalcMeasureRects(Score& score, const std::set<int32_t>& measures)
{
    std::vector<MeasureInfo*> infos;
    infos.reserve(measures.size());
    for (const int32_t measure : measures) {
        if (MeasureInfo* info = score.measureInfo(measure)) {
            infos.push_back(info);
            // The layout's index is built here, on this thread: the threads'
            // look-ups then only read it.
            score.spineFromMeasure(measure);
        }
    }
    // Each info's area reads its own measures' objects and writes itself alone.
    // A few infos a slice: a thread the machine is slow to wake holds up few of them.
    const std::size_t slices = infos.empty() ? 0 : std::max<std::size_t>(infos.size() / 4, 1);
    MeasureWorkers::runSlices(slices, [&](std::size_t slice) {
        for (std::size_t i = infos.size() * slice / slices; i < infos.size() * (slice + 1) / slices; ++i)
            infos[i]->recalcMeasureRect();
    });
    for (MeasureInfo* info : infos)
        score.setNeedsDisplayInRect(info->measureRect());
}

}  // namespace tessarel
