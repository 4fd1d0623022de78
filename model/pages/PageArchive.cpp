#include "model/pages/Page.h"

#include "model/core/Score.h"
#include "model/core/ArchiveContext.h"
#include "model/core/ArchivedLists.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void Page::registerClass(ClassRegistry& registry)
{
    System::registerClass(registry);
    registry.registerClass<Page>("Page", 0, "NSObject");
}

void Page::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_pageNumber, "pageNumber");
        coder.encodeIntForKey(m_firstMeasure, "firstMeasure");
        coder.encodeIntForKey(m_lastMeasure, "lastMeasure");
        coder.encodeFloatForKey(m_pageHeight, "pageHeight");
        coder.encodeFloatForKey(m_pageWidth, "pageWidth");
        coder.encodeFloatForKey(m_topMargin, "topMargin");
        coder.encodeFloatForKey(m_bottomMargin, "bottomMargin");
        coder.encodeFloatForKey(m_leftMargin, "leftMargin");
        coder.encodeFloatForKey(m_rightMargin, "rightMargin");
        coder.encodeObjectForKey(m_pageButtonT, "pageButtonT");
        coder.encodeObjectForKey(m_pageButtonB, "pageButtonB");
        coder.encodeObjectForKey(m_pageButtonL, "pageButtonL");
        coder.encodeObjectForKey(m_pageButtonR, "pageButtonR");
        coder.encodeObjectForKey(m_pNumber, "pNumber");
        coder.encodeObjectForKey(mutableArrayOf(m_systemList), "systemList");
        coder.encodeBoolForKey(m_hasSystemDividers, "hasSystemDividers");
        return;
    }
    coder.encodeValuesOfObjCTypes("iiiffffff", m_pageNumber, m_firstMeasure, m_lastMeasure, m_pageHeight,
        m_pageWidth, m_topMargin, m_bottomMargin, m_leftMargin, m_rightMargin);
    coder.encodeObject(m_pageButtonT);
    coder.encodeObject(m_pageButtonB);
    coder.encodeObject(m_pageButtonL);
    coder.encodeObject(m_pageButtonR);
    coder.encodeObject(m_pNumber);
    coder.encodeObject(mutableArrayOf(m_systemList));
    coder.encodeValueOfObjCType("c", m_hasSystemDividers);
}

void Page::initWithCoder(Coder& coder)
{
    const bool hasDividers = ArchiveContext::current().carries(dividerVersion);
    m_hasSystemDividers = false;
    if (coder.allowsKeyedCoding()) {
        m_pageNumber = coder.decodeIntForKey("pageNumber");
        m_firstMeasure = coder.decodeIntForKey("firstMeasure");
        m_lastMeasure = coder.decodeIntForKey("lastMeasure");
        m_pageHeight = coder.decodeFloatForKey("pageHeight");
        m_pageWidth = coder.decodeFloatForKey("pageWidth");
        m_topMargin = coder.decodeFloatForKey("topMargin");
        m_bottomMargin = coder.decodeFloatForKey("bottomMargin");
        m_leftMargin = coder.decodeFloatForKey("leftMargin");
        m_rightMargin = coder.decodeFloatForKey("rightMargin");
        m_pageButtonT = coder.decodeObjectOfClassForKey<LayoutButton>("pageButtonT");
        m_pageButtonB = coder.decodeObjectOfClassForKey<LayoutButton>("pageButtonB");
        m_pageButtonL = coder.decodeObjectOfClassForKey<LayoutButton>("pageButtonL");
        m_pageButtonR = coder.decodeObjectOfClassForKey<LayoutButton>("pageButtonR");
        m_pNumber = coder.decodeObjectOfClassForKey<PageNumber>("pNumber");
        m_systemList = listOfArray<System>(coder.decodeObjectForKey("systemList"), "system list");
        if (hasDividers) {
            m_hasSystemDividers = coder.decodeBoolForKey("hasSystemDividers");
        }
    } else {
        coder.decodeValuesOfObjCTypes("iiiffffff", m_pageNumber, m_firstMeasure, m_lastMeasure, m_pageHeight,
            m_pageWidth, m_topMargin, m_bottomMargin, m_leftMargin, m_rightMargin);
        m_pageButtonT = coder.decodeObjectOfClass<LayoutButton>();
        m_pageButtonB = coder.decodeObjectOfClass<LayoutButton>();
        m_pageButtonL = coder.decodeObjectOfClass<LayoutButton>();
        m_pageButtonR = coder.decodeObjectOfClass<LayoutButton>();
        m_pNumber = coder.decodeObjectOfClass<PageNumber>();
        m_systemList = listOfArray<System>(coder.decodeObject(), "system list");
        if (hasDividers) {
            coder.decodeValueOfObjCType("c", m_hasSystemDividers);
        }
    }
    m_score = nullptr;
    m_cursorPos = 0.0f;
}

void Page::releaseReferences()
{
    m_systemList.clear();
    m_pNumber.reset();
}

void Page::linkObjects(Score* score)
{
    m_score = score;
    if (m_pNumber) {
        m_pNumber->setQVScore(score);
        m_pNumber->setThePage(this);
    }
    for (const auto& system : m_systemList) {
        system->linkObjects(score);
    }
    for (const auto& button : {m_pageButtonT, m_pageButtonB, m_pageButtonL, m_pageButtonR}) {
        if (button) {
            button->setPage(this);
        }
    }
    if (score != nullptr) {
        score->layoutChanged();
    }
}

}  // namespace tessarel
