#include "model/signs/LMTimeSig.h"

#include "model/core/ArchiveContext.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/System.h"
#include "model/signs/Signatures.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

constexpr float afterBarlineShare = 0.3f;
constexpr float twoDigitShare = 0.125f;
constexpr float eraseLeftShare = 0.375f;

// The width of a meter with more than one term, or of a one-term meter, by the
// numerator's code, as a share of the size.
float widthShare(int32_t num, int32_t type)
{
    if (num > 102400000) {
        return 5.5f;
    }
    if (num > 2560000) {
        return 4.5f;
    }
    if (num > 64000) {
        return 3.5f;
    }
    if (num > 1600) {
        return 2.5f;
    }
    if (num > 40) {
        return 1.3f;
    }
    if (num > 9 || type >= 10) {
        return 0.9f;
    }
    return 0.65f;
}

}  // namespace

int32_t LMTimeSig::MeterCode::term(int32_t code, int index)
{
    for (int i = 0; i < index; ++i) {
        code /= placeValue;
    }
    return index == terms - 1 ? code : code % placeValue;
}

void LMTimeSig::setOffset(const System* system)
{
    const float p = pointSize();
    float offset = barline() != nullptr ? afterBarlineShare * p : 0.0f;
    if (system != nullptr) {
        offset += system->pastKeySig(measureNum());
    }
    if (m_num > 9 || m_type >= 10) {
        offset += twoDigitShare * p;
    }
    setOffsetValue(offset);
}

void LMTimeSig::adjustToNewPoint(const Point& point)
{
    if (freeStanding()) {
        LMSignature::adjustToNewPoint(point);
        return;
    }
    const auto x = static_cast<float>(point.x);
    setOffsetValue(barline() != nullptr ? x - barline()->x1() : 0.0f);
    LMImage::setx1(x);
    LMImage::setx2(x);
    LMImage::sety1(static_cast<float>(point.y));
    LMImage::sety2(static_cast<float>(point.y));
}

float LMTimeSig::timeSigWidth() const
{
    return widthShare(m_num, m_type) * pointSize();
}

Rect LMTimeSig::getEraseRect() const
{
    const float p = pointSize();
    // One term, even of two digits, erases as much as two digits take.
    const float share = m_num <= 40 ? 0.9f : widthShare(m_num, m_type) + eraseLeftShare;
    return {x1() - eraseLeftShare * p, y1() - 0.5f * p, share * p, p};
}

std::shared_ptr<LMImage> LMTimeSig::copyWithZone() const
{
    auto copy = std::make_shared<LMTimeSig>();
    copyDataTo(*copy);
    return copy;
}

void LMTimeSig::copyDataTo(LMImage& target) const
{
    LMSignature::copyDataTo(target);
    if (auto* signature = dynamic_cast<LMTimeSig*>(&target)) {
        archiveFields().copy(*this, *signature);
    }
}

void LMTimeSig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMTimeSig>("LMTimeSig", 0, "LMImage");
    registry.setFieldLayout("LMTimeSig", [] { return archiveFields().layout(); });
}

namespace {

// Files of version 51 and older follow the two codes with a float nobody reads.
constexpr int32_t twoCodeVersion = 52;
// Files of version 292 and older wrote common and cut time as 34 and 33 (or
// 3400 and 3300).
constexpr int32_t signedCodeVersion = 293;

}  // namespace

const FieldTable<LMTimeSig>& LMTimeSig::archiveFields()
{
    using F = FieldsOf<LMTimeSig>;
    using T = LMTimeSig;
    static const FieldTable<LMTimeSig> table {"time signature",
        {
            F::custom(
                 0, "num",
                 [](T& signature, Coder& coder) { coder.encodeValuesOfObjCTypes("ii", signature.m_num, signature.m_type); },
                 [](T& signature, Coder& coder) {
                     if (ArchiveContext::current().carries(twoCodeVersion)) {
                         coder.decodeValuesOfObjCTypes("ii", signature.m_num, signature.m_type);
                     } else {
                         float dropped = 0.0f;
                         coder.decodeValuesOfObjCTypes("iif", signature.m_num, signature.m_type, dropped);
                     }
                 },
                 [](T& signature, Coder& coder) {
                     coder.encodeIntForKey(signature.m_num, "num");
                     coder.encodeIntForKey(signature.m_type, "type");
                 },
                 [](T& signature, Coder& coder) {
                     signature.m_num = coder.decodeIntForKey("num");
                     signature.m_type = coder.decodeIntForKey("type");
                 },
                 [](const T& from, T& to) {
                     to.m_num = from.m_num;
                     to.m_type = from.m_type;
                 })
                .typedAs("ii", {"num", "type"}),
        }};
    return table;
}

void LMTimeSig::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMTimeSig::initWithCoder(Coder& coder)
{
    LMSignature::initWithCoder(coder);
    archiveFields().decode(*this, coder);
    if (!ArchiveContext::current().carries(signedCodeVersion)) {
        if (m_num == 33 || m_num == 3300) {
            m_num = MeasureInfo::cutTimeCode;
            systemLog("TS updated Cut Code\n");
        } else if (m_num == 34 || m_num == 3400) {
            m_num = MeasureInfo::commonTimeCode;
            systemLog("TS updated Common Code\n");
        }
    }
}

}  // namespace tessarel
