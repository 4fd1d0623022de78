#include "document/files/PageViewState.h"

#include "model/core/ArchiveContext.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

namespace {

ArchivablePtr pageViewStateGuideArray(const std::vector<std::shared_ptr<GuidePoint>>& guides)
{
    std::vector<ArchivablePtr> objects(guides.begin(), guides.end());
    return std::make_shared<ArchivedArray>(std::move(objects), "NSMutableArray");
}

// A guide list as read: an array of guide points, or nothing for nil. Anything
// else is a damaged page record.
std::vector<std::shared_ptr<GuidePoint>> pageViewStateGuides(const ArchivablePtr& object, std::string_view list)
{
    std::vector<std::shared_ptr<GuidePoint>> guides;
    if (!object)
        return guides;
    const auto* array = dynamic_cast<const ArchivedArray*>(object.get());
    if (array == nullptr)
        throw ArchiveError("the page's " + std::string(list) + " is not a list");
    for (const auto& item : array->objects()) {
        auto guide = std::dynamic_pointer_cast<GuidePoint>(item);
        if (!guide)
            throw ArchiveError("the page's " + std::string(list) + " holds something other than guides");
        guides.push_back(std::move(guide));
    }
    return guides;
}

}  // namespace

void PageViewState::setPageValues(int32_t staff, int32_t measure, float beatPos)
{
    m_cStaff = staff;
    m_cMeasure = measure;
    m_cBeatPos = beatPos;
}

void PageViewState::setPageScale(float scale)
{
    if (scale == m_scale || scale <= 0.0f)
        return;
    const float factor = scale / m_scale;
    m_frame.origin.x *= factor;
    m_frame.origin.y *= factor;
    m_frame.size.width *= factor;
    m_frame.size.height *= factor;
    m_scale = scale;
}

ArchiveRect PageViewState::unscaledFrame() const
{
    ArchiveRect frame = m_frame;
    if (m_scale != 1.0f) {
        frame.origin.x /= m_scale;
        frame.origin.y /= m_scale;
        frame.size.width /= m_scale;
        frame.size.height /= m_scale;
    }
    return frame;
}

void PageViewState::encodeWithCoder(Coder& coder)
{
    const ArchiveRect frame = unscaledFrame();
    if (coder.allowsKeyedCoding()) {
        coder.encodeFloatForKey(frame.origin.x, "theFrame.x");
        coder.encodeFloatForKey(frame.origin.y, "theFrame.y");
        coder.encodeFloatForKey(frame.size.width, "theFrame.w");
        coder.encodeFloatForKey(frame.size.height, "theFrame.h");
        coder.encodeIntForKey(m_pageNumber, "pageNumber");
        coder.encodeIntForKey(m_cStaff, "cStaff");
        coder.encodeIntForKey(m_cMeasure, "cMeasure");
        coder.encodeFloatForKey(m_cBeatPos, "cBeatPos");
        coder.encodeObjectForKey(pageViewStateGuideArray(m_hGuideList), "hGuideList");
        coder.encodeObjectForKey(pageViewStateGuideArray(m_vGuideList), "vGuideList");
        return;
    }
    coder.encodeRect(frame);
    coder.encodeValuesOfObjCTypes("iiif", m_pageNumber, m_cStaff, m_cMeasure, m_cBeatPos);
    coder.encodeObject(pageViewStateGuideArray(m_hGuideList));
    coder.encodeObject(pageViewStateGuideArray(m_vGuideList));
}

void PageViewState::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const bool withGuides = !(context.activity == ReadingScore && context.readVersion <= lastVersionWithoutGuides);
    m_scale = 1.0f;
    if (coder.allowsKeyedCoding()) {
        // The stored x is not used: pages start at the left of their view.
        (void)coder.decodeFloatForKey("theFrame.x");
        m_frame = {{0.0f, coder.decodeFloatForKey("theFrame.y")},
            {coder.decodeFloatForKey("theFrame.w"), coder.decodeFloatForKey("theFrame.h")}};
        m_pageNumber = coder.decodeIntForKey("pageNumber");
        m_cStaff = coder.decodeIntForKey("cStaff");
        m_cMeasure = coder.decodeIntForKey("cMeasure");
        m_cBeatPos = coder.decodeFloatForKey("cBeatPos");
        if (withGuides) {
            m_hGuideList = pageViewStateGuides(coder.decodeObjectForKey("hGuideList"), "hGuideList");
            m_vGuideList = pageViewStateGuides(coder.decodeObjectForKey("vGuideList"), "vGuideList");
        }
        return;
    }
    m_frame = coder.decodeRect();
    coder.decodeValuesOfObjCTypes("iiif", m_pageNumber, m_cStaff, m_cMeasure, m_cBeatPos);
    if (withGuides) {
        m_hGuideList = pageViewStateGuides(coder.decodeObject(), "hGuideList");
        m_vGuideList = pageViewStateGuides(coder.decodeObject(), "vGuideList");
    }
}

void PageViewState::releaseReferences()
{
    m_hGuideList.clear();
    m_vGuideList.clear();
}

void PageViewState::registerClass(ClassRegistry& registry)
{
    GuidePoint::registerClass(registry);
    registry.registerClass<PageViewState>("PageView", 0, "NSObject");
}

}  // namespace tessarel
