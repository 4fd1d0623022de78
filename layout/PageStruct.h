#pragma once

#include <cstdint>

#include "layout/PageData.h"

namespace tessarel {

// One described page: where it starts, how many measures it holds once known, its
// size and margins and the indents given for it (-1 = not given).
class PageStruct {
public:
    void setPageData(const PageData& data) { m_pageData = data; }
    const PageData& pageData() const { return m_pageData; }
    float pageWidth() const { return m_pageData.pageWidth; }
    float pageHeight() const { return m_pageData.pageHeight; }
    float topMargin() const { return m_pageData.tMargin; }
    // Only the first adjustment counts: a page's top system distance is given once.
    void adjustTopMarginBy(float distance);
    bool topMarginSet() const { return m_topMarginSet; }

    int32_t startingMeasure() const { return m_startingMeasure; }
    void setStartingMeasure(int32_t measure) { m_startingMeasure = measure; }
    int32_t numMeasures() const { return m_numMeasures; }
    void setNumMeasures(int32_t count) { m_numMeasures = count; }
    bool isLastPage() const { return m_isLastPage; }
    void setIsLastPage(bool last) { m_isLastPage = last; }
    float leftIndent() const { return m_leftIndent; }
    void setLeftIndent(float indent) { m_leftIndent = indent; }
    float rightIndent() const { return m_rightIndent; }
    void setRightIndent(float indent) { m_rightIndent = indent; }

private:
    int32_t m_startingMeasure = -1;
    int32_t m_numMeasures = 0;
    bool m_isLastPage = false;
    PageData m_pageData{702.0f, 918.0f, 54.0f, 36.0f, 72.0f, 72.0f};
    bool m_topMarginSet = false;
    float m_leftIndent = -1.0f;
    float m_rightIndent = -1.0f;
};

}  // namespace tessarel
