#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/files/GuidePoint.h"
#include "platform/archive/Archivable.h"
#include "platform/archive/ArchiveGeometry.h"

namespace tessarel {

class ClassRegistry;

// What a page's view keeps of itself in the score file (archived as "PageView"):
// its frame, the position last used on the page and the page's ruler guides. The
// on-screen view is built from it; this side needs no toolkit.
class PageViewState final : public Archivable {
public:
    PageViewState() = default;
    PageViewState(int32_t pageNumber, ArchiveRect frame) : m_pageNumber(pageNumber), m_frame(frame) {}

    int32_t pageNumber() const { return m_pageNumber; }
    void setPageNumber(int32_t number) { m_pageNumber = number; }
    int32_t cStaff() const { return m_cStaff; }
    int32_t cMeasure() const { return m_cMeasure; }
    void setCMeasure(int32_t measure) { m_cMeasure = measure; }
    float cBeatPos() const { return m_cBeatPos; }
    void setPageValues(int32_t staff, int32_t measure, float beatPos);
    // The frame at the display scale.
    const ArchiveRect& frame() const { return m_frame; }
    void setFrame(const ArchiveRect& frame) { m_frame = frame; }
    float scale() const { return m_scale; }
    // Scales the frame by s / scale; an equal scale changes nothing.
    void setPageScale(float scale);
    float multiPageStartX() const { return m_multiPageStartX; }
    void setMultiPageStartX(float x) { m_multiPageStartX = x; }

    std::vector<std::shared_ptr<GuidePoint>>& hGuideList() { return m_hGuideList; }
    const std::vector<std::shared_ptr<GuidePoint>>& hGuideList() const { return m_hGuideList; }
    std::vector<std::shared_ptr<GuidePoint>>& vGuideList() { return m_vGuideList; }
    const std::vector<std::shared_ptr<GuidePoint>>& vGuideList() const { return m_vGuideList; }

    std::string_view archiveClassName() const override { return "PageView"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;
    static void registerClass(ClassRegistry& registry);

    // Files up to this version keep no guides with their pages.
    static constexpr int32_t lastVersionWithoutGuides = 117;

private:
    // The frame as if at scale 1.0, which is what files store.
    ArchiveRect unscaledFrame() const;

    int32_t m_pageNumber = 0;
    int32_t m_cStaff = 0;
    float m_cBeatPos = 0.0f;
    int32_t m_cMeasure = 0;
    float m_scale = 1.0f;
    std::vector<std::shared_ptr<GuidePoint>> m_hGuideList;
    std::vector<std::shared_ptr<GuidePoint>> m_vGuideList;
    float m_multiPageStartX = 0.0f;
    ArchiveRect m_frame {};
};

}  // namespace tessarel
