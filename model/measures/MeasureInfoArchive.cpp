// A measure info's index and count, rectangle, copying, linking and archive.
#include "model/measures/MeasureInfo.h"

#include "model/core/ArchiveContext.h"
#include "model/core/ArchivedLists.h"
#include "model/core/LMImage.h"
#include "model/measures/ClefData.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureNumber.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

namespace {

// A value group first stored after the given version is missing from the score
// file being read.
bool isOldAt(const ArchiveContext& context, int32_t lastVersionWithout)
{
    return !context.carries(lastVersionWithout + 1);
}

static_assert(MeasureInfo::beatArraySize == 32, "the typed record's beat array holds 32 shorts");
constexpr std::string_view beatArrayTypes = "[32s]";

int32_t repairedMeterCode(int32_t code)
{
    if (code == 33 || code == 3300)
        return MeasureInfo::cutTimeCode;
    if (code == 34 || code == 3400)
        return MeasureInfo::commonTimeCode;
    return code;
}

}  // namespace

void MeasureInfo::setMeasureNum(int32_t measure)
{
    setMeasureNumOnly(measure);
    m_countMeasureNum = measure;
}

void MeasureInfo::setMeasureNumOnly(int32_t measure)
{
    m_measureNum = measure;
    // A measure moved by an insertion or a deletion takes its signatures
    // along: left naming its old place, a key copied from it would too.
    if (m_keySigObj)
        m_keySigObj->resetMeasureNumbers(measure);
    if (m_timeSig)
        m_timeSig->resetMeasureNumbers(measure);
}

void MeasureInfo::resetMeasureNumberBy(int32_t amount)
{
    setMeasureNumOnly(m_measureNum - amount);
    m_countMeasureNum -= amount;
}

// ---- Rectangle ---------------------------------------------------------------------------------

void MeasureInfo::adjustMeasureRect(const LMImage* image)
{
    if (image == nullptr)
        return;
    adjustMeasureRectTo(image->getEraseRect());
}

void MeasureInfo::adjustMeasureRectTo(const Rect& erase)
{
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
    archiveFields().copy(*this, other);
    other.calcBeatArray();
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
    registry.setFieldLayout("MeasureInfo", [] { return archiveFields().layout(); });
}

namespace {

// A per-staff list copied entry by entry, so the copy's lists never change
// through the live one.
template <class List>
std::shared_ptr<List> copiedList(const List& list)
{
    auto copy = std::make_shared<List>();
    for (const auto& entry : list)
        copy->push_back(entry ? entry->copyWithZone() : nullptr);
    return copy;
}

}  // namespace

// The copy's beat groups are rebuilt from its meter codes afterwards.
const FieldTable<MeasureInfo>& MeasureInfo::archiveFields()
{
    using F = CompoundFieldsOf<MeasureInfo>;
    using M = MeasureInfo;
    static const FieldTable<MeasureInfo> table {"measure info",
        {
            F::rect<"measureRect", &M::m_measureRect>(0),
            // Copied through the meter setter, which the other meter fields then
            // overwrite with the copied values.
            F::integer<&M::m_numBeats>(1, "numBeats").copiedBy([](const M& from, M& to) {
                to.setTimeSig(from.m_numBeats, from.m_typeBeats);
            }),
            F::integer<&M::m_typeBeats>(1, "typeBeats").notCopied(),
            F::integer<&M::m_tSBeats>(1, "tSBeats"),
            F::integer<&M::m_measureNum>(1, "measureNum"),
            F::integer<&M::m_countMeasureNum>(1, "countMeasureNum"),
            F::flag<&M::m_displayTimeSig>(2, "displayTimeSig"),
            F::flag<&M::m_displayKeySig>(2, "displayKeySig"),
            F::flag<&M::m_excluded>(2, "excluded"),
            F::integer<&M::m_startCountAt>(3, "startCountAt", noCountStart),
            // The label is only carried here; nothing changes it.
            F::object<&M::m_measureNumber>(4, "measureNumber"),
            F::objectVia(
                 4, "keySigTypeList", [](const M& info) { return mutableArrayOf(*info.m_keySigTypeList); },
                 [](M& info, const ArchivablePtr& list) {
                     *info.m_keySigTypeList = listOfArray<KeySigType>(list, "A key list");
                 })
                .copiedBy([](const M& from, M& to) { to.m_keySigTypeList = copiedList(*from.m_keySigTypeList); }),
            // The signatures change with key, clef and meter edits, so a copy keeps
            // its own as they stand.
            F::object<&M::m_timeSig>(4, "timeSig").copiedBy([](const M& from, M& to) {
                to.m_timeSig = from.m_timeSig ? from.m_timeSig->copyWithZone() : nullptr;
            }),
            F::object<&M::m_keySigObj>(4, "keySigObj").copiedBy([](const M& from, M& to) {
                to.m_keySigObj = from.m_keySigObj ? from.m_keySigObj->copyWithZone() : nullptr;
            }),
            // The copy's key signatures read its own clef data.
            F::objectVia(
                 4, "clefDataList", [](const M& info) { return mutableArrayOf(*info.m_clefDataList); },
                 [](M& info, const ArchivablePtr& list) {
                     *info.m_clefDataList = listOfArray<ClefData>(list, "A clef list");
                 })
                .copiedBy([](const M& from, M& to) {
                    to.m_clefDataList = copiedList(*from.m_clefDataList);
                    if (to.m_keySigObj)
                        to.m_keySigObj->setClefDataList(to.m_clefDataList);
                }),
            // A file from before encoded meters shows the meter itself.
            F::integer<&M::m_encodeNum>(5, "encodeNum").orElse([](M& info) { info.m_encodeNum = info.m_numBeats; }),
            F::integer<&M::m_encodeDenom>(5, "encodeDenom").orElse([](M& info) {
                info.m_encodeDenom = info.m_typeBeats;
            }),
            beatGroups(5),
            F::copyOnly<&M::m_measureStartDur>(5, "measureStartDur"),
            F::copyOnly<&M::m_measureEndDur>(5, "measureEndDur"),
            F::integer<&M::m_realDenom>(6, "realDenom").orElse([](M& info) { info.m_realDenom = info.m_typeBeats; }),
        },
        {0, 0, 0, lastVersionWithout(ArchiveGroup::StartCount) + 1, 0,
            lastVersionWithout(ArchiveGroup::EncodedMeter) + 1, lastVersionWithout(ArchiveGroup::RealDenom) + 1}};
    return table;
}

// The beat groups: a short array in the typed record, an array of numbers under
// the key. Rebuilt from the meter codes when a file lacks them and on copying.
ArchiveField<MeasureInfo> MeasureInfo::beatGroups(int32_t group)
{
    using M = MeasureInfo;
    return FieldsOf<M>::custom(
        group, "beatArray",
        [](M& info, Coder& coder) { coder.encodeArrayOfObjCType<int16_t>("s", info.m_beatArray); },
        [](M& info, Coder& coder) { coder.decodeArrayOfObjCType<int16_t>("s", info.m_beatArray); },
        [](M& info, Coder& coder) {
            std::vector<ArchivablePtr> groups;
            groups.reserve(info.m_beatArray.size());
            for (const int16_t entry : info.m_beatArray)
                groups.push_back(ArchivedValue::numberWithInt(entry));
            coder.encodeObjectForKey(std::make_shared<ArchivedArray>(std::move(groups), "NSMutableArray"), "beatArray");
        },
        [](M& info, Coder& coder) {
            info.m_beatArray.fill(0);
            const auto groups = std::dynamic_pointer_cast<ArchivedArray>(coder.decodeObjectForKey("beatArray"));
            if (!groups)
                return;
            std::size_t index = 0;
            for (const auto& entry : groups->objects()) {
                if (index >= info.m_beatArray.size())
                    break;
                const auto number = std::dynamic_pointer_cast<ArchivedValue>(entry);
                info.m_beatArray[index++] = static_cast<int16_t>(number ? number->int64Value() : 0);
            }
        })
        .typedAs(beatArrayTypes, {"beatArray"})
        .orElse([](M& info) { info.calcBeatArray(); });
}

void MeasureInfo::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void MeasureInfo::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries), [&](int32_t group) {
        if (group == 3 && isOldAt(context, lastVersionWithout(ArchiveGroup::StartCountNone)) && m_startCountAt == -1)
            m_startCountAt = noCountStart;
        else if (group == 5 && isOldAt(context, lastVersionWithout(ArchiveGroup::MeterCodes)))
            m_encodeNum = repairedMeterCode(m_encodeNum);
    });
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
