#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "layout/MeasureData.h"

namespace tessarel {

class ClefData;
class ClefPoint;

// One measure of a layout description: its meter, closing barline, repeat start,
// short-measure state, keys and clef points per staff. Key and clef slots hold
// noneGiven where the importer reported nothing.
class MeasureBuilder {
public:
    static constexpr int32_t noneGiven = 1000;
    // Keys are kept for every staff a score may have.
    static constexpr int32_t keySlots = 80;
    // Meter codes of the two symbol meters, stored in both numerator and denominator.
    static constexpr int32_t cutTime = -33;
    static constexpr int32_t commonTime = -34;
    static bool isSymbolMeter(int32_t num, int32_t denom)
    {
        return (num == cutTime && denom == cutTime) || (num == commonTime && denom == commonTime);
    }

    explicit MeasureBuilder(const MeasureData& data);
    MeasureBuilder(const MeasureBuilder&) = delete;
    MeasureBuilder& operator=(const MeasureBuilder&) = delete;

    float beatPosStart() const { return m_beatPosStart; }
    void setBeatPosStart(float position) { m_beatPosStart = position; }
    int32_t meterNum() const { return m_meterNum; }
    int32_t meterDenom() const { return m_meterDenom; }
    void setMeter(int32_t num, int32_t denom);
    int32_t meterEncodeNum() const { return m_meterEncodeNum; }
    int32_t meterEncodeDenom() const { return m_meterEncodeDenom; }
    void setEncode(int32_t num, int32_t denom);
    int32_t measureNum() const { return m_measureNum; }
    void setMeasureNumber(int32_t number) { m_measureNum = number; }
    void incrementMeasureNumber() { ++m_measureNum; }
    int32_t barlineType() const { return m_barlineType; }
    void setBarlineType(int32_t type) { m_barlineType = type; }
    bool isSet() const { return m_isSet; }
    void setIsSet(bool set) { m_isSet = set; }
    bool isIncomplete() const { return m_isIncomplete; }
    void setIsIncomplete(bool incomplete) { m_isIncomplete = incomplete; }
    bool repeatBegin() const { return m_repeatBegin; }
    void setRepeatBegin(bool begin) { m_repeatBegin = begin; }
    int32_t partialNum() const { return m_partialNum; }
    int32_t partialDenom() const { return m_partialDenom; }
    void setPartialNumDenom(int32_t num, int32_t denom);

    // Quarter notes; cut and common time are 4.
    float measureDuration() const;
    float beatPosEnd() const;
    // Shortens the meter by r quarter notes into the partial meter, keeping
    // partial length = duration - r so the next measure starts at the barline.
    void reduceMeterBy(float r);
    void reduceStartPosBy(float r);

    // Staves outside the key slots are ignored on writing and answer noneGiven.
    void setKeySigToOnStaff(int32_t key, int32_t staff);
    int32_t keySigAt(int32_t staff) const;
    int32_t keySigOnStaff(int32_t staff) const { return keySigAt(staff); }

    void createDefaultClefData(int32_t count);
    void buildDefaultClefDataUsing(const std::vector<std::shared_ptr<ClefData>>& other);
    void buildClefDataUsing(std::span<const int32_t> clefs);
    void insertClefDataOn(int32_t clef, int32_t index);
    void setClefToAtOnStaff(int32_t clef, float position, int32_t staff);
    void addClefPointOnAt(int32_t clef, int32_t staff, float relativePosition);
    int32_t clefAt(int32_t staff) const;
    int32_t countClefsOn(int32_t staff) const;
    std::shared_ptr<ClefPoint> clefAtIndexOn(int32_t index, int32_t staff) const;
    const std::vector<std::shared_ptr<ClefData>>& clefDataList() const { return m_clefDataList; }

    void copyDataTo(MeasureBuilder& target) const;
    std::unique_ptr<MeasureBuilder> copyWithZone() const;

private:
    const ClefData* clefDataOn(int32_t staff) const;

    float m_beatPosStart;
    int32_t m_meterNum;
    int32_t m_meterDenom;
    int32_t m_meterEncodeNum;
    int32_t m_meterEncodeDenom;
    int32_t m_measureNum;
    int32_t m_barlineType;
    bool m_isSet;
    bool m_isIncomplete;
    bool m_repeatBegin = false;
    int32_t m_partialNum = 0;
    int32_t m_partialDenom = 0;
    std::array<int32_t, keySlots> m_keySigArray;
    std::vector<std::shared_ptr<ClefData>> m_clefDataList;
};

}  // namespace tessarel
