// A measure info's index and count, rectangle, copying, linking and archive.
#include "model/measures/MeasureInfo.h"

#include "model/core/ArchiveContext.h"
#include "model/core/ArchivedLists.h"
#include "model/measures/ClefData.h"
#include "model/measures/KeySigType.h"
#include "model/core/LMImage.h"
#include "model/measures/MeasureNumber.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

namespace {

// A value group first stored after the given version is missing from the score
// file being read.
bool isOldAt(const ArchiveContext& context, int32_t lastVersionWithout)
{
    return !context.carries(lastVersionWithout + 1);
}

int32_t repairedMeterCode(int32_t code)
{
    if (code == 33 || code == 3300)
        return MeasureInfo::cutTimeCode;
    if (code == 34 || code == 3400)
        return MeasureInfo::commonTimeCode;
    return code;
}

}  // namespace

void MeasureInfo::resetMeasureNumberBy(int32_t amount)
{
    m_measureNum -= amount;
    m_countMeasureNum -= amount;
}

// ---- Rectangle ---------------------------------------------------------------------------------

void MeasureInfo::adjustMeasureRect(const LMImage* image)
{
    if (image == nullptr)
        return;
    const Rect erase = image->getEraseRect();
    if (erase.isEmpty())
        return;
    const bool inside = erase.x >= m_measureRect.x && erase.y >= m_measureRect.y
        && erase.maxX() <= m_measureRect.maxX() && erase.maxY() <= m_measureRect.maxY();
    if (!inside)
        m_measureRect = m_measureRect.united(erase);
}

// ---- Copying and linking -----------------------------------------------------------------------------

void MeasureInfo::copyDataTo(MeasureInfo& other) const
{
    other.m_measureRect = m_measureRect;
    other.setTimeSig(m_numBeats, m_typeBeats);
    other.m_tSBeats = m_tSBeats;
    other.setMeasureNum(m_measureNum);
    other.m_countMeasureNum = m_countMeasureNum;
    other.m_displayTimeSig = m_displayTimeSig;
    other.m_displayKeySig = m_displayKeySig;
    other.m_excluded = m_excluded;
    other.m_startCountAt = m_startCountAt;
    other.m_encodeNum = m_encodeNum;
    other.m_encodeDenom = m_encodeDenom;
    auto keys = std::make_shared<KeySigTypeList>();
    for (const auto& key : *m_keySigTypeList)
        keys->push_back(key ? key->copyWithZone() : nullptr);
    other.m_keySigTypeList = std::move(keys);
    auto clefs = std::make_shared<ClefDataList>();
    for (const auto& clef : *m_clefDataList)
        clefs->push_back(clef ? clef->copyWithZone() : nullptr);
    other.m_clefDataList = std::move(clefs);
    // The label is only carried here; nothing changes it. The signatures change
    // with key, clef and meter edits, so the copy keeps its own as they stand,
    // its key signatures reading its own clef data.
    other.m_measureNumber = m_measureNumber;
    other.m_keySigObj = m_keySigObj ? m_keySigObj->copyWithZone() : nullptr;
    if (other.m_keySigObj) {
        other.m_keySigObj->setClefDataList(other.m_clefDataList);
    }
    other.m_timeSig = m_timeSig ? m_timeSig->copyWithZone() : nullptr;
    other.calcBeatArray();
    other.setScoreDurations(m_measureStartDur, m_measureEndDur);
    other.m_realDenom = m_realDenom;
}

std::shared_ptr<MeasureInfo> MeasureInfo::copyWithZone() const
{
    auto copy = std::make_shared<MeasureInfo>();
    copyDataTo(*copy);
    return copy;
}

void MeasureInfo::linkObjects(Score* score)
{
    m_score = score;
    if (m_measureNumber) {
        m_measureNumber->setQVScore(score);
        m_measureNumber->setMInfo(this);
    }
    linkSignatures();
}

// ---- Archive ------------------------------------------------------------------------------------

void MeasureInfo::registerClass(ClassRegistry& registry)
{
    registry.registerClass<MeasureInfo>("MeasureInfo", 0, "NSObject");
}

void MeasureInfo::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeFloatForKey(static_cast<float>(m_measureRect.x), "measureRect.x");
        coder.encodeFloatForKey(static_cast<float>(m_measureRect.y), "measureRect.y");
        coder.encodeFloatForKey(static_cast<float>(m_measureRect.width), "measureRect.w");
        coder.encodeFloatForKey(static_cast<float>(m_measureRect.height), "measureRect.h");
        coder.encodeIntForKey(m_numBeats, "numBeats");
        coder.encodeIntForKey(m_typeBeats, "typeBeats");
        coder.encodeIntForKey(m_tSBeats, "tSBeats");
        coder.encodeIntForKey(m_measureNum, "measureNum");
        coder.encodeIntForKey(m_countMeasureNum, "countMeasureNum");
        coder.encodeBoolForKey(m_displayTimeSig, "displayTimeSig");
        coder.encodeBoolForKey(m_displayKeySig, "displayKeySig");
        coder.encodeBoolForKey(m_excluded, "excluded");
        coder.encodeIntForKey(m_startCountAt, "startCountAt");
        coder.encodeObjectForKey(m_measureNumber, "measureNumber");
        coder.encodeObjectForKey(mutableArrayOf(*m_keySigTypeList), "keySigTypeList");
        coder.encodeObjectForKey(m_timeSig, "timeSig");
        coder.encodeObjectForKey(m_keySigObj, "keySigObj");
        coder.encodeObjectForKey(mutableArrayOf(*m_clefDataList), "clefDataList");
        coder.encodeIntForKey(m_encodeNum, "encodeNum");
        coder.encodeIntForKey(m_encodeDenom, "encodeDenom");
        std::vector<ArchivablePtr> groups;
        groups.reserve(m_beatArray.size());
        for (const int16_t entry : m_beatArray)
            groups.push_back(ArchivedValue::numberWithInt(entry));
        coder.encodeObjectForKey(std::make_shared<ArchivedArray>(std::move(groups), "NSMutableArray"), "beatArray");
        coder.encodeIntForKey(m_realDenom, "realDenom");
        return;
    }
    coder.encodeRect({{static_cast<float>(m_measureRect.x), static_cast<float>(m_measureRect.y)},
        {static_cast<float>(m_measureRect.width), static_cast<float>(m_measureRect.height)}});
    coder.encodeValuesOfObjCTypes("iiiii", m_numBeats, m_typeBeats, m_tSBeats, m_measureNum, m_countMeasureNum);
    coder.encodeValuesOfObjCTypes("ccc", static_cast<int8_t>(m_displayTimeSig), static_cast<int8_t>(m_displayKeySig),
        static_cast<int8_t>(m_excluded));
    coder.encodeValueOfObjCType("i", m_startCountAt);
    coder.encodeObject(m_measureNumber);
    coder.encodeObject(mutableArrayOf(*m_keySigTypeList));
    coder.encodeObject(m_timeSig);
    coder.encodeObject(m_keySigObj);
    coder.encodeObject(mutableArrayOf(*m_clefDataList));
    coder.encodeValuesOfObjCTypes("ii", m_encodeNum, m_encodeDenom);
    coder.encodeArrayOfObjCType<int16_t>("s", m_beatArray);
    coder.encodeValueOfObjCType("i", m_realDenom);
}

void MeasureInfo::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const bool keyed = coder.allowsKeyedCoding();
    if (keyed) {
        m_measureRect = {coder.decodeFloatForKey("measureRect.x"), coder.decodeFloatForKey("measureRect.y"),
            coder.decodeFloatForKey("measureRect.w"), coder.decodeFloatForKey("measureRect.h")};
        m_numBeats = coder.decodeIntForKey("numBeats");
        m_typeBeats = coder.decodeIntForKey("typeBeats");
        m_tSBeats = coder.decodeIntForKey("tSBeats");
        m_measureNum = coder.decodeIntForKey("measureNum");
        m_countMeasureNum = coder.decodeIntForKey("countMeasureNum");
        m_displayTimeSig = coder.decodeBoolForKey("displayTimeSig");
        m_displayKeySig = coder.decodeBoolForKey("displayKeySig");
        m_excluded = coder.decodeBoolForKey("excluded");
    } else {
        const ArchiveRect rect = coder.decodeRect();
        m_measureRect = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
        coder.decodeValuesOfObjCTypes("iiiii", m_numBeats, m_typeBeats, m_tSBeats, m_measureNum, m_countMeasureNum);
        int8_t shown = 0;
        int8_t keyShown = 0;
        int8_t excluded = 0;
        coder.decodeValuesOfObjCTypes("ccc", shown, keyShown, excluded);
        m_displayTimeSig = shown != 0;
        m_displayKeySig = keyShown != 0;
        m_excluded = excluded != 0;
    }

    if (isOldAt(context, lastVersionWithout(ArchiveGroup::StartCount)))
        m_startCountAt = noCountStart;
    else if (keyed)
        m_startCountAt = coder.decodeIntForKey("startCountAt");
    else
        coder.decodeValueOfObjCType("i", m_startCountAt);
    if (isOldAt(context, lastVersionWithout(ArchiveGroup::StartCountNone)) && m_startCountAt == -1)
        m_startCountAt = noCountStart;

    if (keyed) {
        m_measureNumber = coder.decodeObjectOfClassForKey<MeasureNumber>("measureNumber");
        *m_keySigTypeList = listOfArray<KeySigType>(coder.decodeObjectForKey("keySigTypeList"), "A key list");
        m_timeSig = coder.decodeObjectOfClassForKey<SystemTimeSig>("timeSig");
        m_keySigObj = coder.decodeObjectOfClassForKey<SystemKeySig>("keySigObj");
        *m_clefDataList = listOfArray<ClefData>(coder.decodeObjectForKey("clefDataList"), "A clef list");
    } else {
        m_measureNumber = coder.decodeObjectOfClass<MeasureNumber>();
        *m_keySigTypeList = listOfArray<KeySigType>(coder.decodeObject(), "A key list");
        m_timeSig = coder.decodeObjectOfClass<SystemTimeSig>();
        m_keySigObj = coder.decodeObjectOfClass<SystemKeySig>();
        *m_clefDataList = listOfArray<ClefData>(coder.decodeObject(), "A clef list");
    }

    if (isOldAt(context, lastVersionWithout(ArchiveGroup::EncodedMeter))) {
        m_encodeNum = m_numBeats;
        m_encodeDenom = m_typeBeats;
        calcBeatArray();
    } else if (keyed) {
        m_encodeNum = coder.decodeIntForKey("encodeNum");
        m_encodeDenom = coder.decodeIntForKey("encodeDenom");
        m_beatArray.fill(0);
        const auto groups = std::dynamic_pointer_cast<ArchivedArray>(coder.decodeObjectForKey("beatArray"));
        if (groups) {
            std::size_t index = 0;
            for (const auto& entry : groups->objects()) {
                if (index >= m_beatArray.size())
                    break;
                const auto number = std::dynamic_pointer_cast<ArchivedValue>(entry);
                m_beatArray[index++] = static_cast<int16_t>(number ? number->int64Value() : 0);
            }
        }
    } else {
        coder.decodeValuesOfObjCTypes("ii", m_encodeNum, m_encodeDenom);
        coder.decodeArrayOfObjCType<int16_t>("s", m_beatArray);
    }
    if (isOldAt(context, lastVersionWithout(ArchiveGroup::MeterCodes)))
        m_encodeNum = repairedMeterCode(m_encodeNum);

    if (isOldAt(context, lastVersionWithout(ArchiveGroup::RealDenom)))
        m_realDenom = m_typeBeats;
    else if (keyed)
        m_realDenom = coder.decodeIntForKey("realDenom");
    else
        coder.decodeValueOfObjCType("i", m_realDenom);
    // Beat arithmetic divides by these; only a damaged file holds a meter without beats.
    if (m_numBeats < 1 || m_typeBeats < 1 || m_realDenom < 1)
        throw ArchiveError("A measure info's meter " + std::to_string(m_numBeats) + "/" + std::to_string(m_typeBeats) +
            " (real denominator " + std::to_string(m_realDenom) + ") has no beats");
    m_score = nullptr;
}

void MeasureInfo::releaseReferences()
{
    m_measureNumber.reset();
    m_timeSig.reset();
    m_keySigObj.reset();
    m_keySigTypeList->clear();
    m_clefDataList->clear();
}

}  // namespace tessarel
