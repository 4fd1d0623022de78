/*
 * Holds the meter, keys and clefs of one measure and works out its length and end from them.
 * Positions are quarter notes: the start is absolute, while clef points are stored relative to it.
 * A shortened measure keeps its full meter beside a partial one, and the partial one counts only
 * while the measure is marked incomplete. Clef slots must be created before clef points can be
 * added, whereas key slots exist from construction.
 */
#include "layout/MeasureBuilder.h"

#include <algorithm>
#include <cmath>

#include "model/measures/ClefData.h"
#include "platform/SystemLog.h"

namespace tessarel {

MeasureBuilder::MeasureBuilder(const MeasureData& data)
    : m_beatPosStart(data.beatPosStart), m_meterNum(data.meterNum), m_meterDenom(data.meterDenom),
      m_meterEncodeNum(data.meterEncodeNum), m_meterEncodeDenom(data.meterEncodeDenom),
      m_measureNum(data.measureNum), m_barlineType(data.barlineType), m_isSet(data.isSet),
      m_isIncomplete(data.isIncomplete)
{
    // The array has no values of its own at construction; without this fill keySigAt would return
    // garbage for a staff that was never given a key.
    m_keySigArray.fill(noneGiven);
}

void MeasureBuilder::setMeter(int32_t num, int32_t denom)
{
    m_meterNum = num;
    m_meterDenom = denom;
}

void MeasureBuilder::setEncode(int32_t num, int32_t denom)
{
    m_meterEncodeNum = num;
    m_meterEncodeDenom = denom;
}

void MeasureBuilder::setPartialNumDenom(int32_t num, int32_t denom)
{
    m_partialNum = num;
    m_partialDenom = denom;
}

float MeasureBuilder::measureDuration() const
{
    // Symbol meters carry negative codes in place of a fraction, so they are answered before the
    // division is reached.
    if (isSymbolMeter(m_meterNum, m_meterDenom))
        return 4.0f;
    // A zero denominator gives an empty measure, and beatPosEnd then equals the start, instead of
    // a division by zero.
    if (m_meterDenom == 0)
        return 0.0f;
    return static_cast<float>(m_meterNum) * 4.0f / static_cast<float>(m_meterDenom);
}

float MeasureBuilder::beatPosEnd() const
{
    // The partial meter needs both the flag and a denominator. A start at 8 with partial 3/4 ends
    // at 11; without the flag a 4/4 meter ends at 12.
    if (m_isIncomplete && m_partialDenom != 0)
        return m_beatPosStart + static_cast<float>(m_partialNum) * 4.0f / static_cast<float>(m_partialDenom);
    return m_beatPosStart + measureDuration();
}

void MeasureBuilder::reduceMeterBy(float r)
{
    // Symbol codes can't be scaled to another denominator, so the meter itself becomes 2/2 or 4/4
    // and stays that way afterwards.
    if (m_meterNum == cutTime && m_meterDenom == cutTime)
        setMeter(2, 2);
    else if (m_meterNum == commonTime && m_meterDenom == commonTime)
        setMeter(4, 4);
    // The full meter is the fallback partial: it stands when nothing remains after r, or when no
    // denominator fits. Setting the incomplete flag is left to the caller.
    m_partialNum = m_meterNum;
    m_partialDenom = m_meterDenom;
    const float remaining = measureDuration() - r;
    if (!(remaining > 0.0f) || m_meterDenom <= 0)
        return;
    // The smallest denominator, from the meter's own upwards, that expresses the
    // remaining length exactly: 4/4 less 1 is 3/4, less 1.5 is 5/8, less 0.25
    // 15/16. A measure's beats are 32nds at the shortest, so a length finer
    // than those keeps the meter.
    for (int32_t denom = m_meterDenom; denom <= std::max(m_meterDenom, 32); denom *= 2) {
        // For 4/4 less 1.5, 2.5 quarters remain: denominator 4 gives 2.5, which is rejected, and 8
        // gives 5, so the partial meter is 5/8. The tolerance absorbs float rounding.
        const float num = remaining * static_cast<float>(denom) / 4.0f;
        if (std::abs(num - std::round(num)) < 1e-4f) {
            m_partialNum = static_cast<int32_t>(std::lround(num));
            m_partialDenom = denom;
            return;
        }
    }
}

void MeasureBuilder::reduceStartPosBy(float r)
{
    // A measure at the start of the score stays at 0.
    if (m_beatPosStart > 0.0f)
        m_beatPosStart -= r;
}

void MeasureBuilder::setKeySigToOnStaff(int32_t key, int32_t staff)
{
    if (staff < 0 || staff >= keySlots)
        return;
    m_keySigArray[static_cast<size_t>(staff)] = key;
}

int32_t MeasureBuilder::keySigAt(int32_t staff) const
{
    if (staff < 0 || staff >= keySlots)
        return noneGiven;
    return m_keySigArray[static_cast<size_t>(staff)];
}

void MeasureBuilder::createDefaultClefData(int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        auto data = std::make_shared<ClefData>();
        // Each new slot gets a point at the measure's start, marked as not given, so the staff
        // exists before any clef is known.
        data->insertClefPoint(noneGiven, 0.0f);
        m_clefDataList.push_back(std::move(data));
    }
}

void MeasureBuilder::buildDefaultClefDataUsing(const std::vector<std::shared_ptr<ClefData>>& other)
{
    // Only the missing slots are appended: 2 here against 5 there adds 3. The comparison also
    // keeps the unsigned subtraction from wrapping when this list is the longer one.
    if (m_clefDataList.size() < other.size())
        createDefaultClefData(static_cast<int32_t>(other.size() - m_clefDataList.size()));
}

void MeasureBuilder::buildClefDataUsing(std::span<const int32_t> clefs)
{
    for (const int32_t clef : clefs) {
        auto data = std::make_shared<ClefData>();
        data->insertClefPoint(clef, 0.0f);
        m_clefDataList.push_back(std::move(data));
    }
}

void MeasureBuilder::insertClefDataOn(int32_t clef, int32_t index)
{
    // An index equal to the list's size is allowed and appends; a smaller one moves the clef data
    // from that slot on to the next staff.
    if (index < 0 || static_cast<size_t>(index) > m_clefDataList.size())
        return;
    auto data = std::make_shared<ClefData>();
    data->insertClefPoint(clef, 0.0f);
    m_clefDataList.insert(m_clefDataList.begin() + index, std::move(data));
}

void MeasureBuilder::setClefToAtOnStaff(int32_t clef, float position, int32_t staff)
{
    // Turns a score position into an offset in the measure: with a start of 8, position 10 is
    // stored as 2. The start must therefore be set beforehand.
    addClefPointOnAt(clef, staff, position - m_beatPosStart);
}

void MeasureBuilder::addClefPointOnAt(int32_t clef, int32_t staff, float relativePosition)
{
    if (m_clefDataList.empty()) {
        systemLog("clef data not created yet");
        return;
    }
    if (staff < 0 || static_cast<size_t>(staff) >= m_clefDataList.size())
        return;
    m_clefDataList[static_cast<size_t>(staff)]->insertClefPoint(clef, relativePosition);
}

const ClefData* MeasureBuilder::clefDataOn(int32_t staff) const
{
    if (staff < 0 || static_cast<size_t>(staff) >= m_clefDataList.size())
        return nullptr;
    return m_clefDataList[static_cast<size_t>(staff)].get();
}

int32_t MeasureBuilder::clefAt(int32_t staff) const
{
    const ClefData* data = clefDataOn(staff);
    return data ? data->getClefAt(0.0f) : noneGiven;
}

int32_t MeasureBuilder::countClefsOn(int32_t staff) const
{
    const ClefData* data = clefDataOn(staff);
    return data ? data->clefCount() : 0;
}

std::shared_ptr<ClefPoint> MeasureBuilder::clefAtIndexOn(int32_t index, int32_t staff) const
{
    const ClefData* data = clefDataOn(staff);
    return data ? data->clefPointAt(index) : nullptr;
}

// Overwrites the target's meter, keys, number and barline but resets its state flags and partial
// meter, so a copy of a shortened measure has the full length again. Clef slots the target already
// has keep their points.
void MeasureBuilder::copyDataTo(MeasureBuilder& target) const
{
    target.setBeatPosStart(m_beatPosStart);
    target.setMeter(m_meterNum, m_meterDenom);
    target.setEncode(m_meterEncodeNum, m_meterEncodeDenom);
    target.setMeasureNumber(m_measureNum);
    target.setBarlineType(m_barlineType);
    target.setIsSet(false);
    target.setIsIncomplete(false);
    target.setRepeatBegin(false);
    target.setPartialNumDenom(0, 0);
    // Clef changes stay with the measure they were given in; the copy only
    // gets room for clefs on the same staves.
    target.buildDefaultClefDataUsing(m_clefDataList);
    target.m_keySigArray = m_keySigArray;
}

std::unique_ptr<MeasureBuilder> MeasureBuilder::copyWithZone() const
{
    // Copy construction is deleted, so the copy starts from the default values and copyDataTo then
    // replaces them.
    auto copy = std::make_unique<MeasureBuilder>(defaultData);
    copyDataTo(*copy);
    return copy;
}

}  // namespace tessarel
