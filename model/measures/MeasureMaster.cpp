/*
 * Stores a score's measures as one list of infos, with the data all voices share, and one list of
 * measures per voice; index m means the same measure in every list. Methods that insert or remove
 * measures therefore change the infos and the voices together. A measure is created with a plain
 * pointer to its info, so infos are made before the measures that use them. Changes raise
 * process-wide counters, by which the image index and totals kept elsewhere are found stale. After
 * decoding, linkObjects evens out the lists before the objects in them are linked.
 */
#include "model/measures/MeasureMaster.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/core/ArchivedLists.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/Score.h"
#include "model/measures/ClefData.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "platform/SystemLog.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

namespace {

// Starts at 1 so that a store that never built its index (generation 0) builds it.
// Atomic: measures may be read on several threads at once (an exchange file's
// voices decoded side by side); only that it changed counts, not by how much.
std::atomic<uint64_t>& contentsGeneration()
{
    static std::atomic<uint64_t> generation {1};
    return generation;
}

}  // namespace

// The counter is shared by all stores, so a change in one makes the others rebuild their index at
// the next lookup too, which costs time but not correctness. Relaxed order is enough for a number
// that is only compared.
void MeasureMaster::noteContentsChanged()
{
    contentsGeneration().fetch_add(1, std::memory_order_relaxed);
}

namespace {

// Starts at 1 so that totals never built (generation 0) are built.
std::atomic<uint64_t>& lengthsGeneration()
{
    static std::atomic<uint64_t> generation {1};
    return generation;
}

}  // namespace

// Kept apart from the contents counter, so that a change of lengths alone does not make the image
// index stale.
void MeasureMaster::measureLengthsChanged()
{
    lengthsGeneration().fetch_add(1, std::memory_order_relaxed);
}

uint64_t MeasureMaster::measureLengthsGeneration()
{
    return lengthsGeneration().load(std::memory_order_relaxed);
}

MeasureMaster::MeasureMaster()
{
    m_voiceList.reserve(6);
    m_measureInfoList.reserve(4);
}

// Goes through release so that the measures get their preRelease call while all voices and infos
// still exist.
MeasureMaster::~MeasureMaster()
{
    release();
}

// Gives null for a voice or measure out of range. The pointer stays owned by the store and must
// not be kept beyond the removal of the measure.
Measure* MeasureMaster::measureAt(int32_t voice, int32_t measure) const
{
    if (voice < 0 || voice >= voiceCount())
        return nullptr;
    const Voice& list = m_voiceList[static_cast<std::size_t>(voice)];
    if (measure < 0 || measure >= static_cast<int32_t>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(measure)].get();
}

// Adds voices with no measures in them, whereas addVoices fills each new voice with a measure for
// every info.
void MeasureMaster::createVoices(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        m_voiceList.emplace_back();
}

// The new voices are numbered after those present: with 3 voices, adding 2 makes voices 3 and 4.
// Each is filled before it joins the list, so it is as long as the info list from the start.
void MeasureMaster::addVoices(int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const auto voice = static_cast<int32_t>(m_voiceList.size());
        Voice measures;
        measures.reserve(m_measureInfoList.size());
        for (std::size_t m = 0; m < m_measureInfoList.size(); ++m)
            measures.push_back(Measure::create(voice, static_cast<int32_t>(m), m_score, m_measureInfoList[m].get()));
        m_voiceList.push_back(std::move(measures));
    }
}

// The infos from first to first + count - 1 must be in the list already. Measures go to the end of
// each voice, so a voice must hold exactly first measures for position and index to agree.
void MeasureMaster::appendMeasuresForInfos(int32_t first, int32_t count)
{
    measureLengthsChanged();
    for (std::size_t v = 0; v < m_voiceList.size(); ++v) {
        Voice& voice = m_voiceList[v];
        for (int32_t k = 0; k < count; ++k) {
            const int32_t index = first + k;
            voice.push_back(Measure::create(static_cast<int32_t>(v), index, m_score,
                m_measureInfoList[static_cast<std::size_t>(index)].get()));
        }
    }
}

// ---- Building measures for systems ------------------------------------------------------------------

void MeasureMaster::addPageMeasures(int32_t count, int32_t numerator, int32_t denominator,
    std::span<const std::shared_ptr<KeySigType>> keys, std::span<const std::shared_ptr<ClefType>> clefs, int32_t first,
    int32_t encodeNum, int32_t encodeDenom)
{
    // first may equal the measure count, which means a page that begins right after the last
    // measure.
    if (count <= 0 || first < 0 || first > measureCount())
        return;
    // Measures grown past the last page (an entry or the cursor stepping over
    // the end) wait there for a page: the page shows them as they are and
    // adds only those it needs beyond them.
    const int32_t waiting = measureCount() - first;
    if (waiting >= count)
        return;
    // With 10 measures, first 8 and count 5, two are waiting, so first becomes 10 and count 3.
    // From here on first is the end of the store.
    first += waiting;
    count -= waiting;
    // Goes on from the last measure's shown number: after a measure numbered 9 the next gets 10.
    // The first measures of a score start at 0.
    int32_t counted = first == 0 || m_measureInfoList.empty() ? 0 : m_measureInfoList.back()->countMeasureNum() + 1;
    const MeasureInfo::KeySigTypeList keyList(keys.begin(), keys.end());
    for (int32_t k = 0; k < count; ++k) {
        auto info = std::make_shared<MeasureInfo>();
        info->setTimeSig(numerator, denominator);
        info->setEncode(encodeNum, encodeDenom);
        info->setMeasureNum(first + k);
        info->setCountMeasureNum(counted++);
        info->setQVScore(m_score);
        info->copyKeySigType(keyList);
        m_measureInfoList.push_back(std::move(info));
    }
    // The order matters: the infos are in the list by now, the measures take their pointers from
    // it, and buildClefData reaches only infos the store holds.
    appendMeasuresForInfos(first, count);
    buildClefData(count, first, clefs);
    noteContentsChanged();
    measureLengthsChanged();
}

namespace {

// The indices from first to first + count - 1 that the store holds.
std::pair<int32_t, int32_t> measureMasterRange(int32_t count, int32_t first, int32_t measures)
{
    // Added in 64 bits so that a large count cannot overflow. With 10 measures, first -2 and count
    // 5 the result is 0 to 3, the end not included; an empty range has an end no greater than its
    // start, and the callers' loops then do nothing.
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(first) + count, measures);
    return {std::max(first, 0), static_cast<int32_t>(std::max<int64_t>(end, 0))};
}

}  // namespace

// For measures known to stand in one system; buildNumbers looks the system up for each measure
// instead.
void MeasureMaster::buildNumbersInSystem(int32_t count, int32_t first, const System& system)
{
    const auto [from, end] = measureMasterRange(count, first, measureCount());
    for (int32_t m = from; m < end; ++m)
        m_measureInfoList[static_cast<std::size_t>(m)]->buildMeasureNumber(system);
}

void MeasureMaster::buildNumbers(int32_t count, int32_t first)
{
    if (m_score == nullptr)
        return;
    const auto [from, end] = measureMasterRange(count, first, measureCount());
    // A measure that no system holds yet is passed over and keeps the number image it had.
    for (int32_t m = from; m < end; ++m)
        if (const System* system = m_score->findSystemFromMeasure(m))
            m_measureInfoList[static_cast<std::size_t>(m)]->buildMeasureNumber(*system);
}

// The count is chosen to end at the last measure: starting at 4 in a store of 10 asks for 6.
void MeasureMaster::buildNumbersBeginningAt(int32_t first)
{
    buildNumbers(measureCount() - first, first);
}

void MeasureMaster::clearNumbers(int32_t count, int32_t first)
{
    const auto [from, end] = measureMasterRange(count, first, measureCount());
    for (int32_t m = from; m < end; ++m)
        m_measureInfoList[static_cast<std::size_t>(m)]->clearMeasureNumber();
}

void MeasureMaster::copyPageMeasures(
    int32_t count, const InfoList& source, std::span<const int32_t> staffTable, int32_t first)
{
    // Only appends: first has to be the current measure count, and a source with no infos gives
    // nothing to copy.
    if (count <= 0 || source.empty() || first != measureCount())
        return;
    int32_t counted = 0;
    if (first != 0 && !m_measureInfoList.empty()) {
        const MeasureInfo& last = *m_measureInfoList.back();
        // An excluded measure does not use up its number: after an excluded measure numbered 4 the
        // next is 4 again, after a counted one 5.
        counted = last.countMeasureNum() + (last.excluded() ? 0 : 1);
    }
    for (int32_t k = 0; k < count; ++k) {
        const int32_t index = first + k;
        // Past the end of the source its last info is used again: with 4 source infos, index 6
        // copies info 3.
        const MeasureInfo& from = *source[std::min(static_cast<std::size_t>(index), source.size() - 1)];
        auto info = std::make_shared<MeasureInfo>();
        info->setTimeSig(from.numBeats(), from.typeBeats());
        info->setEncode(from.encodeNum(), from.encodeDenom());
        info->setMeasureNum(index);
        // A number set by hand in the source takes over from the running count, and the measures
        // after it count on from there.
        if (from.startCountAt() != MeasureInfo::noCountStart)
            counted = from.startCountAt();
        info->setCountMeasureNum(counted);
        // The number is given before this test, so an excluded measure carries the number that the
        // next counted one will carry too.
        if (from.excluded())
            info->setExcluded(true);
        else
            ++counted;
        info->setQVScore(m_score);
        info->createKeySigType(*from.keySigTypeList(), staffTable);
        info->createClefData(*from.clefDataList(), staffTable);
        info->copyBeatArrayFrom(from);
        m_measureInfoList.push_back(std::move(info));
    }
    appendMeasuresForInfos(first, count);
    noteContentsChanged();
    measureLengthsChanged();
}

// ---- Inserting and deleting ---------------------------------------------------------------------------

std::shared_ptr<MeasureInfo> MeasureMaster::infoCopiedFrom(const MeasureInfo& reference, int32_t index, int32_t count) const
{
    // Only builds the info. Placing it, making its measures and shifting what follows is left to
    // insertBuiltMeasures.
    auto info = std::make_shared<MeasureInfo>();
    info->setTimeSig(reference.numBeats(), reference.typeBeats());
    info->setEncode(reference.encodeNum(), reference.encodeDenom());
    info->setMeasureNumOnly(index);
    info->setCountMeasureNum(count);
    info->setQVScore(m_score);
    info->copyKeySigType(*reference.keySigTypeList());
    info->createClefData(*reference.clefDataList());
    info->copyBeatArrayFrom(reference);
    return info;
}

// The shared end of all insertions. The infos must already carry their final indices and shown
// numbers, because only the measures after them are renumbered here.
void MeasureMaster::insertBuiltMeasures(int32_t index, std::vector<std::shared_ptr<MeasureInfo>> infos)
{
    const auto count = static_cast<int32_t>(infos.size());
    const auto at = static_cast<std::ptrdiff_t>(index);
    // The voices come first: the measures take their pointers from infos, whose entries are empty
    // once they have been moved into the store. The info objects themselves do not move, so the
    // pointers stay good.
    for (std::size_t v = 0; v < m_voiceList.size(); ++v) {
        Voice& voice = m_voiceList[v];
        Voice added;
        added.reserve(infos.size());
        for (int32_t k = 0; k < count; ++k)
            added.push_back(
                Measure::create(static_cast<int32_t>(v), index + k, m_score, infos[static_cast<std::size_t>(k)].get()));
        // A voice shorter than the insertion point gets its new measures at its end.
        voice.insert(voice.begin() + std::min(at, static_cast<std::ptrdiff_t>(voice.size())),
            std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    }
    m_measureInfoList.insert(m_measureInfoList.begin() + at, std::make_move_iterator(infos.begin()),
        std::make_move_iterator(infos.end()));
    // One renumbering after all insertions: the measures that followed, with the
    // measure numbers their objects carry, and the infos that followed.
    renumberVoicesFrom(index + count);
    // Inserting 2 measures at index 3 moves the old measure 3 to index 5, and its shown number
    // rises by 2.
    renumberInfosFrom(index + count, count);
    noteContentsChanged();
    measureLengthsChanged();
}

// Sets each number from the measure's place in the voice, so running it twice does no harm. Empty
// places are skipped.
void MeasureMaster::renumberVoicesFrom(int32_t index)
{
    for (Voice& voice : m_voiceList) {
        for (auto m = static_cast<std::size_t>(std::max(index, 0)); m < voice.size(); ++m) {
            if (voice[m])
                voice[m]->changeMNumTo(static_cast<int32_t>(m));
        }
    }
}

// The index is set outright but the shown number is shifted, which keeps hand-set starts and
// excluded measures in step. It must therefore run once for each change; a second run would shift
// the numbers again.
void MeasureMaster::renumberInfosFrom(int32_t index, int32_t countShift)
{
    for (auto m = static_cast<std::size_t>(std::max(index, 0)); m < m_measureInfoList.size(); ++m) {
        MeasureInfo& info = *m_measureInfoList[m];
        info.setMeasureNumOnly(static_cast<int32_t>(m));
        info.setCountMeasureNum(info.countMeasureNum() + countShift);
    }
}

// The new measures take over the numbers from the first one: if it shows 0, adding 3 gives 0, 1
// and 2, and the old first measure then shows 3.
void MeasureMaster::insertMeasuresAtBeginning(int32_t count)
{
    if (count <= 0 || m_measureInfoList.empty())
        return;
    const MeasureInfo& reference = *m_measureInfoList.front();
    std::vector<std::shared_ptr<MeasureInfo>> infos;
    for (int32_t k = 0; k < count; ++k)
        infos.push_back(infoCopiedFrom(reference, k, reference.countMeasureNum() + k));
    insertBuiltMeasures(0, std::move(infos));
}

// Copies the measure at index. If index 4 shows 5, adding 2 puts measures at 5 and 6 showing 6 and
// 7, and those behind move up by 2.
void MeasureMaster::insertMeasuresAfter(int32_t index, int32_t count)
{
    if (count <= 0 || index < 0 || index >= measureCount())
        return;
    const MeasureInfo& reference = *m_measureInfoList[static_cast<std::size_t>(index)];
    std::vector<std::shared_ptr<MeasureInfo>> infos;
    for (int32_t k = 0; k < count; ++k)
        infos.push_back(infoCopiedFrom(reference, index + 1 + k, reference.countMeasureNum() + 1 + k));
    insertBuiltMeasures(index + 1, std::move(infos));
}

// The new measures take the reference's index and number. If index 4 shows 5, adding 2 puts
// measures at 4 and 5 showing 5 and 6; the reference goes to index 6 and shows 7.
void MeasureMaster::insertMeasuresBefore(int32_t index, int32_t count)
{
    if (count <= 0 || index < 0 || index >= measureCount())
        return;
    const MeasureInfo& reference = *m_measureInfoList[static_cast<std::size_t>(index)];
    std::vector<std::shared_ptr<MeasureInfo>> infos;
    for (int32_t k = 0; k < count; ++k)
        infos.push_back(infoCopiedFrom(reference, index + k, reference.countMeasureNum() + k));
    insertBuiltMeasures(index, std::move(infos));
}

void MeasureMaster::insertMeasureAfter(int32_t index)
{
    insertMeasuresAfter(index, 1);
}

void MeasureMaster::deleteMeasure(int32_t index)
{
    if (index < 0 || index >= measureCount())
        return;
    // Must come before anything is erased: the measures are found by index, and their infos are
    // still alive at this point.
    preReleaseMeasures(index, index);
    m_measureInfoList.erase(m_measureInfoList.begin() + index);
    renumberInfosFrom(index, -1);
    for (Voice& voice : m_voiceList) {
        // A voice that ends before index has nothing to remove and is left alone.
        if (index < static_cast<int32_t>(voice.size()))
            voice.erase(voice.begin() + index);
    }
    renumberVoicesFrom(index);
    noteContentsChanged();
    measureLengthsChanged();
}

// Removes a measure but hands its info and measures to the caller, who keeps them alive. No
// preRelease is called, since putBackMeasure may return the same objects to the store.
MeasureMaster::TakenMeasure MeasureMaster::takeMeasure(int32_t index)
{
    TakenMeasure taken;
    if (index < 0 || index >= measureCount())
        return taken;
    // The extra reference is taken before the erase, as the measures taken below still point to
    // this info.
    taken.info = m_measureInfoList[static_cast<std::size_t>(index)];
    m_measureInfoList.erase(m_measureInfoList.begin() + index);
    renumberInfosFrom(index, -1);
    for (Voice& voice : m_voiceList) {
        if (index < static_cast<int32_t>(voice.size())) {
            // A voice too short to have this measure adds no entry, and putBackMeasure then
            // refuses the result because its voice count no longer matches.
            taken.voices.push_back(voice[static_cast<std::size_t>(index)]);
            voice.erase(voice.begin() + index);
        }
    }
    renumberVoicesFrom(index);
    noteContentsChanged();
    measureLengthsChanged();
    return taken;
}

// Undoes takeMeasure when given the same index and the same number of voices. All checks come
// before the first change, so a false result leaves the store as it was. An index equal to the
// measure count puts the measure at the end.
bool MeasureMaster::putBackMeasure(int32_t index, TakenMeasure taken)
{
    if (!taken.info || index < 0 || index > measureCount() || taken.voices.size() != m_voiceList.size())
        return false;
    m_measureInfoList.insert(m_measureInfoList.begin() + index, taken.info);
    taken.info->setMeasureNumOnly(index);
    // Starts one later because the returned info still has the shown number it was taken with; the
    // shift of 1 reverses the -1 applied when it was taken.
    renumberInfosFrom(index + 1, 1);
    for (std::size_t v = 0; v < m_voiceList.size(); ++v) {
        Voice& voice = m_voiceList[v];
        const auto at = std::min(static_cast<std::size_t>(index), voice.size());
        voice.insert(voice.begin() + static_cast<std::ptrdiff_t>(at), taken.voices[v]);
    }
    renumberVoicesFrom(index);
    noteContentsChanged();
    measureLengthsChanged();
    return true;
}

// Both ends belong to the range. Unlike deleteMeasure, this does not renumber the measures that
// follow.
void MeasureMaster::deleteMeasures(int32_t first, int32_t last)
{
    if (last < first)
        return;
    preReleaseMeasures(first, last);
    for (auto voice = m_voiceList.rbegin(); voice != m_voiceList.rend(); ++voice) {
        // Goes from the back so that an erase does not shift the places still to be erased: for 2
        // to 4 it removes 4, then 3, then 2.
        for (int32_t m = last; m >= std::max(first, 0); --m) {
            if (m < static_cast<int32_t>(voice->size()))
                voice->erase(voice->begin() + m);
        }
    }
    // The infos go after the measures that point to them.
    for (int32_t m = last; m >= std::max(first, 0); --m) {
        if (m < measureCount())
            m_measureInfoList.erase(m_measureInfoList.begin() + m);
    }
    noteContentsChanged();
    measureLengthsChanged();
}

// Tells the measures in the range that they are about to go, without removing them. Places past a
// voice's end and empty places are skipped.
void MeasureMaster::preReleaseMeasures(int32_t first, int32_t last)
{
    for (auto voice = m_voiceList.rbegin(); voice != m_voiceList.rend(); ++voice) {
        for (int32_t m = last; m >= std::max(first, 0); --m) {
            if (m < static_cast<int32_t>(voice->size()) && (*voice)[static_cast<std::size_t>(m)])
                (*voice)[static_cast<std::size_t>(m)]->preRelease();
        }
    }
}

// Both numbers follow directly from the given info, whether or not it is excluded. The new info is
// only returned; the caller adds it to the list.
std::shared_ptr<MeasureInfo> MeasureMaster::infoAfter(const MeasureInfo& last) const
{
    auto info = std::make_shared<MeasureInfo>();
    // The numerator as entered, so common and cut time stay so.
    info->setTimeSig(last.tSBeats(), last.typeBeats());
    info->setEncode(last.encodeNum(), last.encodeDenom());
    info->setMeasureNum(last.measureNum() + 1);
    info->setCountMeasureNum(last.countMeasureNum() + 1);
    info->setQVScore(m_score);
    info->copyKeySigType(*last.keySigTypeList());
    info->createClefData(*last.clefDataList());
    info->copyBeatArrayFrom(last);
    return info;
}

void MeasureMaster::addMeasuresToLastSystem(int32_t count)
{
    if (m_measureInfoList.empty())
        return;
    // The measures grown join the last measure's system as far as their
    // numbers go: a score numbering every n-th measure numbers them at once.
    const System* system = m_score != nullptr ? m_score->findSystemFromMeasure(measureCount() - 1) : nullptr;
    for (int32_t k = 0; k < count; ++k) {
        // Each round copies the info added in the round before, so the numbers climb: after index
        // 9 showing 10 come index 10 showing 11 and index 11 showing 12.
        m_measureInfoList.push_back(infoAfter(*m_measureInfoList.back()));
        if (system != nullptr)
            m_measureInfoList.back()->buildMeasureNumber(*system);
        // One measure per voice for the info just added, whose index is now the last one.
        appendMeasuresForInfos(measureCount() - 1, 1);
    }
    noteContentsChanged();
    measureLengthsChanged();
}

// Takes infos and measures off the end together and stops when the infos run out, so a count that
// is too large empties the info list and no more.
void MeasureMaster::deleteMeasuresFromLastSystem(int32_t count)
{
    for (int32_t k = 0; k < count && !m_measureInfoList.empty(); ++k) {
        m_measureInfoList.pop_back();
        for (Voice& voice : m_voiceList) {
            if (!voice.empty())
                voice.pop_back();
        }
    }
    noteContentsChanged();
    measureLengthsChanged();
}

// ---- Numbering -------------------------------------------------------------------------------------

void MeasureMaster::recountMeasureNumbersFrom(int32_t first, int32_t last)
{
    // last belongs to the range and is cut to the last measure, so a caller may pass a larger
    // value to mean the end.
    last = std::min(last, measureCount() - 1);
    if (first < 0 || last < first)
        return;
    // The first measure keeps its present number as the starting point, unless it has a start set
    // by hand.
    int32_t counted = m_measureInfoList[static_cast<std::size_t>(first)]->countMeasureNum();
    for (int32_t m = first; m <= last; ++m) {
        MeasureInfo& info = *m_measureInfoList[static_cast<std::size_t>(m)];
        if (info.startCountAt() != MeasureInfo::noCountStart)
            counted = info.startCountAt();
        // Four measures from 5 with the second one excluded get 5, 6, 6, 7: the excluded one is
        // given a number but does not use it up.
        info.setCountMeasureNum(counted);
        if (!info.excluded())
            ++counted;
    }
}

// Lowers the shown numbers from index on, that measure included. The excluded flag is not touched
// here. includeMeasureFrom is the exact reverse.
void MeasureMaster::excludeMeasureFrom(int32_t index)
{
    for (auto m = static_cast<std::size_t>(std::max(index, 0)); m < m_measureInfoList.size(); ++m)
        m_measureInfoList[m]->setCountMeasureNum(m_measureInfoList[m]->countMeasureNum() - 1);
}

void MeasureMaster::includeMeasureFrom(int32_t index)
{
    for (auto m = static_cast<std::size_t>(std::max(index, 0)); m < m_measureInfoList.size(); ++m)
        m_measureInfoList[m]->setCountMeasureNum(m_measureInfoList[m]->countMeasureNum() + 1);
}

// Only the infos are moved by amount. The measures in the voices take their numbers from their
// places, so the lists must already have their new shape.
void MeasureMaster::adjustMeasuresStarting(int32_t index, int32_t amount)
{
    for (auto m = static_cast<std::size_t>(std::max(index, 0)); m < m_measureInfoList.size(); ++m)
        m_measureInfoList[m]->resetMeasureNumberBy(amount);
    renumberVoicesFrom(index);
}

// ---- Clef data ------------------------------------------------------------------------------------

void MeasureMaster::buildClefData(int32_t count, int32_t first, std::span<const std::shared_ptr<ClefType>> clefs)
{
    // Both ends are cut to what the store holds, so a range that reaches past the last measure is
    // harmless.
    for (int32_t m = std::max(first, 0); m < first + count && m < measureCount(); ++m)
        m_measureInfoList[static_cast<std::size_t>(m)]->buildClefData(clefs);
}

void MeasureMaster::insertGlobalClef(int32_t clefType, int32_t staff)
{
    for (const auto& info : m_measureInfoList)
        info->insertClefDataOn(clefType, staff);
}

// ---- Loading and release ------------------------------------------------------------------------------

void MeasureMaster::deleteExtraMeasures(int32_t count)
{
    measureLengthsChanged();
    systemLog("Broken MeasureInfo.... fixing by deleting " + std::to_string(count) + " extra Measures\n");
    // Takes count measures from the end of every voice, not just the longest, and leaves the infos
    // alone. Voices that come out uneven are evened by linkObjects.
    for (int32_t k = 0; k < count; ++k) {
        for (Voice& voice : m_voiceList) {
            if (!voice.empty())
                voice.pop_back();
        }
    }
    noteContentsChanged();
    measureLengthsChanged();
}

// Adds a single info, continuing from the last one, and no measures. With no info to continue
// from, nothing is added.
void MeasureMaster::addMissingMInfo()
{
    measureLengthsChanged();
    if (m_measureInfoList.empty())
        return;
    systemLog("Broken MeasureInfo.... fixing by adding more MeasureInfos\n");
    m_measureInfoList.push_back(infoAfter(*m_measureInfoList.back()));
}

// Prepares the store after loading, in steps that build on each other: first the info count is
// settled, then every voice is brought to it, then each measure gets its score and info, and only
// then are the objects in the measures linked.
void MeasureMaster::linkObjects(Score* score)
{
    measureLengthsChanged();
    m_score = score;
    const auto infoCount = m_measureInfoList.size();
    // The first voice decides how many measures there are. With no voices the infos count as they
    // stand, and neither repair below runs.
    const std::size_t firstVoiceCount = m_voiceList.empty() ? infoCount : m_voiceList.front().size();
    if (firstVoiceCount > infoCount) {
        // With 10 infos and 12 measures in the first voice, every voice loses 2 from its end. With
        // 8 measures in the first voice, the infos are cut to 8 instead.
        deleteExtraMeasures(static_cast<int32_t>(firstVoiceCount - infoCount));
    } else if (firstVoiceCount < infoCount) {
        m_measureInfoList.resize(firstVoiceCount);
    }
    for (const auto& info : m_measureInfoList)
        info->linkObjects(score);

    // Every voice is brought to the info count, not only the first: later indexing
    // relies on it.
    // A repair repeated over many measures is logged once, with its count.
    std::size_t dropped = 0;
    std::size_t rebuilt = 0;
    std::string firstRebuilt;
    std::size_t objects = 0;
    for (std::size_t v = 0; v < m_voiceList.size(); ++v) {
        Voice& voice = m_voiceList[v];
        if (voice.size() > m_measureInfoList.size()) {
            // Counted over all voices and logged once below. The first voice adds nothing here, as
            // it has been matched to the infos already.
            dropped += voice.size() - m_measureInfoList.size();
            voice.resize(m_measureInfoList.size());
        }
        if (voice.size() < m_measureInfoList.size())
            voice.resize(m_measureInfoList.size());
        for (std::size_t m = 0; m < voice.size(); ++m) {
            MeasureInfo* info = m_measureInfoList[m].get();
            // Empty places come from a voice that was too short or from a file entry that was not
            // a measure; both get a new measure here, so later code finds one at each index.
            if (!voice[m]) {
                if (rebuilt++ == 0)
                    firstRebuilt = std::to_string(info->measureNum()) + " " + std::to_string(v);
                voice[m] = Measure::create(static_cast<int32_t>(v), static_cast<int32_t>(m), score, info);
            }
            voice[m]->setQVScore(score);
            voice[m]->setMInfo(info);
            // Adds up the objects so that the list below is given its full room at once.
            objects += voice[m]->noteList().size();
        }
    }
    // The measures' objects in the same order, from one list that asks for each
    // object's memory a few entries ahead: a measure lists two objects or so,
    // and walked measure by measure every object kept the walk waiting.
    std::vector<LMImage*> listed;
    listed.reserve(objects);
    for (const Voice& voice : m_voiceList)
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList())
                listed.push_back(image.get());
    // With 10 objects, object 6 is asked for while object 0 is linked and object 9 while object 3
    // is. The last six rounds ask for nothing more.
    constexpr std::size_t lookAhead = 6;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (i + lookAhead < listed.size())
            prefetchImage(listed[i + lookAhead]);
        // The list holds plain pointers, so the measures must keep their objects until this loop
        // has ended.
        listed[i]->linkObjects(score);
    }
    if (dropped > 0)
        systemLog("MISSING MEASURE INFO for " + std::to_string(dropped) + " measures\n");
    if (rebuilt == 1)
        systemLog("RECONSTRUCTING MEASURE " + firstRebuilt + " \n");
    else if (rebuilt > 1)
        systemLog("RECONSTRUCTING " + std::to_string(rebuilt) + " MEASURES, the first MEASURE " + firstRebuilt + " \n");
    noteContentsChanged();
    measureLengthsChanged();
}

// Can be called more than once, since the lists are simply empty the second time. Every measure
// gets preRelease before the first one is dropped, so none is told after another has gone.
void MeasureMaster::release()
{
    measureLengthsChanged();
    for (const Voice& voice : m_voiceList) {
        for (const auto& measure : voice) {
            if (measure)
                measure->preRelease();
        }
    }
    // Drops the voices from last to first, and the infos only after them, because the measures
    // hold plain pointers to the infos.
    while (!m_voiceList.empty())
        m_voiceList.pop_back();
    m_measureInfoList.clear();
    m_imageIndex.clear();
    // The shared counter starts at 1, so 0 does not match it and the next lookup builds the index
    // anew.
    m_indexGeneration = 0;
    noteContentsChanged();
    measureLengthsChanged();
}

// ---- Archive ----------------------------------------------------------------------------------------

void MeasureMaster::registerClass(ClassRegistry& registry)
{
    registry.registerClass<MeasureMaster>("MeasureMaster", 0, "NSObject");
    // The layout comes from the same table that encodes and decodes, so a field added there is
    // described here too.
    registry.setFieldLayout("MeasureMaster", [] { return archiveFields().layout(); });
}

namespace {

// The most voices a score holds: three on each of its most staves. A file with
// more is refused.
constexpr std::size_t maxVoices = std::size_t {Score::maxStaves} * Score::voicesPerStaff;

}  // namespace

// The store is never copied: it holds the score's only measures.
const FieldTable<MeasureMaster>& MeasureMaster::archiveFields()
{
    using F = CompoundFieldsOf<MeasureMaster>;
    using M = MeasureMaster;
    // Built once, on first use, and shared by all stores; the lambdas get the store as an argument
    // and keep no state of their own.
    static const FieldTable<MeasureMaster> table {"measure store",
        {
            // Info m belongs to measure m alone: a file naming one info at many
            // places (a few bytes each) is refused before anything is built per
            // measure, as a measure named twice in the voices is.
            F::objectVia(
                 0, "measureInfoList",
                 [](const M& store) -> ArchivablePtr { return mutableArrayOf(store.m_measureInfoList); },
                 [](M& store, const ArchivablePtr& value) {
                     // Cleared first, so a file without this list leaves the store with no infos.
                     store.m_measureInfoList.clear();
                     if (!value)
                         return;
                     const auto array = std::dynamic_pointer_cast<ArchivedArray>(value);
                     if (!array)
                         throw ArchiveError("The measure info list is a \"" + std::string(value->archiveClassName()) +
                                            "\", not an array");
                     const auto& entries = array->objects();
                     std::unordered_map<const MeasureInfo*, std::size_t> placed;
                     placed.reserve(std::min<std::size_t>(entries.size(), 4096));
                     InfoList read;
                     // The number of entries comes from the file, so the room made ahead is
                     // limited to 4096. A longer list is still read in full and grows as it goes.
                     read.reserve(std::min<std::size_t>(entries.size(), 4096));
                     for (std::size_t m = 0; m < entries.size(); ++m) {
                         auto info = std::dynamic_pointer_cast<MeasureInfo>(entries[m]);
                         // Catches a nil entry as well as one of another class, since the cast
                         // gives null for both.
                         if (!info)
                             throw ArchiveError("Measure info " + std::to_string(m) + " of the measure info list is a \"" +
                                                std::string(entries[m] ? entries[m]->archiveClassName() : "nil") +
                                                "\", not a measure info");
                         // Remembers where each info was first seen: for the entries A, B, A the
                         // third is refused as measure info 0 again.
                         const auto [at, added] = placed.try_emplace(info.get(), m);
                         if (!added)
                             throw ArchiveError("Measure info " + std::to_string(m) + " is measure info " +
                                                std::to_string(at->second) + " again");
                         read.push_back(std::move(info));
                     }
                     // The store gets the list only when all entries have passed; a refusal on the
                     // way leaves it empty.
                     store.m_measureInfoList = std::move(read);
                 })
                .notCopied(),
            // An array of arrays of measures. A voice that is not a list of measures
            // is rebuilt when the store is linked; an entry that is not a measure
            // likewise.
            F::objectVia(
                 1, "voiceList",
                 [](const M& store) -> ArchivablePtr {
                     // The outer array has one entry per voice, in voice order, so a voice's
                     // number is its place and is not written separately.
                     std::vector<ArchivablePtr> voices;
                     voices.reserve(store.m_voiceList.size());
                     for (const Voice& voice : store.m_voiceList)
                         voices.push_back(mutableArrayOf(voice));
                     return std::make_shared<ArchivedArray>(std::move(voices), "NSMutableArray");
                 },
                 [](M& store, const ArchivablePtr& voices) {
                     store.m_voiceList.clear();
                     if (!voices)
                         return;
                     const auto voiceArray = std::dynamic_pointer_cast<ArchivedArray>(voices);
                     if (!voiceArray)
                         throw ArchiveError("The voice list is not an array");
                     // A measure stands in one place of one voice: a file that
                     // names one twice (or a list inside itself, which would
                     // never be freed) is refused, not repaired.
                     std::unordered_map<const Measure*, std::pair<std::size_t, std::size_t>> placed;
                     const auto& entries = voiceArray->objects();
                     // Every voice is brought to the measure count when the store
                     // is linked: a few bytes naming one empty voice again and
                     // again would build a measure for each.
                     if (entries.size() > maxVoices)
                         throw ArchiveError("The voice list holds " + std::to_string(entries.size()) +
                                            " voices, more than the " + std::to_string(maxVoices) +
                                            " of the most staves a score holds");
                     // Room for every measure named, made once: grown as they
                     // came, a large score's 48,000 were placed again at each step.
                     // A file naming one long list in every voice is refused below;
                     // the room made for it stays that of a very large score.
                     constexpr std::size_t mostRoomMade = std::size_t {1} << 20;
                     std::size_t named = 0;
                     for (const ArchivablePtr& entry : entries)
                         if (const auto* measures = dynamic_cast<const ArchivedArray*>(entry.get()))
                             named = std::min(mostRoomMade, named + measures->objects().size());
                     placed.reserve(named);
                     for (std::size_t v = 0; v < entries.size(); ++v) {
                         Voice voice;
                         // An entry that is not an array still gives an empty voice, so the voices
                         // after it keep their numbers.
                         if (const auto measures = std::dynamic_pointer_cast<ArchivedArray>(entries[v])) {
                             if (measures == voiceArray)
                                 throw ArchiveError("The voice list holds itself as voice " + std::to_string(v));
                             const auto& objects = measures->objects();
                             for (std::size_t m = 0; m < objects.size(); ++m) {
                                 // Checked before the cast below, which would turn a nested list
                                 // into an empty place and let it pass unnoticed.
                                 if (objects[m] == voiceArray || objects[m] == measures)
                                     throw ArchiveError("Voice " + std::to_string(v) + " holds a list of voices at measure " +
                                                        std::to_string(m));
                                 auto measure = std::dynamic_pointer_cast<Measure>(objects[m]);
                                 if (measure) {
                                     const auto [at, added] = placed.try_emplace(measure.get(), v, m);
                                     if (!added)
                                         throw ArchiveError("Voice " + std::to_string(v) + " measure " + std::to_string(m) +
                                                            " is the measure of voice " + std::to_string(at->second.first) +
                                                            " measure " + std::to_string(at->second.second) + " again");
                                 }
                                 // An entry that is not a measure is added as an empty place, so
                                 // the measures after it keep their indices until linkObjects
                                 // fills the gap.
                                 voice.push_back(std::move(measure));
                             }
                         }
                         store.m_voiceList.push_back(std::move(voice));
                     }
                 })
                .notCopied(),
        }};
    return table;
}

void MeasureMaster::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void MeasureMaster::initWithCoder(Coder& coder)
{
    measureLengthsChanged();
    archiveFields().decode(*this, coder);
    // Linking brings every voice to the measure count, making the measures a
    // voice lacks: a few bytes naming many empty voices must not build more
    // than the file may decode to.
    const std::size_t infoCount = m_measureInfoList.size();
    // The same count that linkObjects settles on: the smaller of the info count and the first
    // voice's length, or the info count if there are no voices.
    const std::size_t measureCount = m_voiceList.empty() ? infoCount : std::min(infoCount, m_voiceList.front().size());
    std::size_t missing = 0;
    for (const Voice& voice : m_voiceList) {
        // Only the part of a voice that survives linking counts. For 100 measures and voices of
        // 100, 0 and 60, the last with 2 empty places, 0 + 100 + 40 + 2 = 142 measures are
        // missing.
        const std::size_t kept = std::min(voice.size(), measureCount);
        missing += measureCount - kept;
        missing += static_cast<std::size_t>(
            std::count(voice.begin(), voice.begin() + static_cast<std::ptrdiff_t>(kept), nullptr));
    }
    // Charged while decoding, before linkObjects makes the measures. Each counts as a measure plus
    // two shared pointers.
    coder.chargeDecodedMemory(missing, sizeof(Measure) + 2 * sizeof(std::shared_ptr<Measure>), "measures to rebuild");
}

// Only drops the two lists, measures before infos. The preRelease calls and the reset of the image
// index belong to release.
void MeasureMaster::releaseReferences()
{
    m_voiceList.clear();
    m_measureInfoList.clear();
}

// ---- Image ids -----------------------------------------------------------------------------------------

void MeasureMaster::rebuildImageIndex() const
{
    // The index holds plain pointers to objects owned by the measures, so each removal of objects
    // has to raise the contents counter.
    std::vector<ImageIndex::Entry> entries;
    // Counts only the entries the measures list. Chord members come on top, so the vector may
    // still grow.
    std::size_t count = 0;
    for (const Voice& voice : m_voiceList) {
        for (const auto& measure : voice)
            count += measure ? measure->noteList().size() : 0;
    }
    entries.reserve(count);
    // Every object a measure holds, and the members of its chords: notes, rests
    // and the other kinds that objects relink to by id.
    for (const Voice& voice : m_voiceList) {
        for (const auto& measure : voice) {
            // Places can be empty between decoding and linking, so a lookup in that time has to
            // step over them.
            if (!measure)
                continue;
            for (const auto& entry : measure->noteList()) {
                if (!entry)
                    continue;
                // An id of -1 stands for no id. Such an object is left out, but the members of a
                // chord without an id are still entered below.
                if (entry->imageID() != -1)
                    entries.push_back({entry->imageID(), entry.get()});
                if (const auto* chord = dynamic_cast<const LMChord*>(entry.get())) {
                    for (const auto& member : chord->noteList())
                        if (member && member->imageID() != -1)
                            entries.push_back({member->imageID(), member.get()});
                }
            }
        }
    }
    m_imageIndex.assign(entries);
    // Written although the method is const, as is the index itself: both are a cache of what the
    // voices hold. Storing the counter marks the index as current until the next change in any
    // store.
    m_indexGeneration = contentsGeneration().load(std::memory_order_relaxed);
}

// Rebuilds the index only when the counter has moved, so a run of lookups without changes in
// between costs one walk over the measures. Gives null for an id that is not found.
LMImage* MeasureMaster::findImageWithID(int32_t id) const
{
    // Objects without an id all carry -1, so it names none of them.
    if (id == -1)
        return nullptr;
    if (m_indexGeneration != contentsGeneration().load(std::memory_order_relaxed))
        rebuildImageIndex();
    LMImage* found = m_imageIndex.find(id);
    // An id given to a placed object after the index was built is found on a rebuild.
    if (found != nullptr && found->imageID() != id) {
        rebuildImageIndex();
        found = m_imageIndex.find(id);
    }
    return found;
}

// Gives null both for an unknown id and for one that belongs to something other than a note, such
// as a chord that is not itself an LMNote.
LMNote* MeasureMaster::findNoteWithID(int32_t id) const
{
    return dynamic_cast<LMNote*>(findImageWithID(id));
}

}  // namespace tessarel
