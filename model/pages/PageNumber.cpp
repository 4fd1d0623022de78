#include "model/pages/PageNumber.h"

#include "model/core/Score.h"
#include "model/core/ArchiveContext.h"
#include "model/core/FixedText.h"
#include "model/pages/Page.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/graphics/Font.h"

namespace tessarel {

void PageNumber::registerClass(ClassRegistry& registry)
{
    registry.registerClass<PageNumber>("PageNumber", 0, "NSObject");
}

int32_t PageNumber::displayedNumber() const
{
    const int32_t index = m_page != nullptr ? m_page->pageNumber() : 0;
    return index + (m_score != nullptr ? m_score->startPageNumber() : 1);
}

void PageNumber::setPageNumberData(int32_t location, int32_t corner, float insetX, float insetY)
{
    m_pLoc = location;
    m_pCorner = corner;
    m_insetX = insetX;
    m_insetY = insetY;
    resetPageTo(m_page);
}

void PageNumber::resetPageTo(Page* page)
{
    m_page = page;
    storeFixedText(m_pNum, text());
    calcWidth();
}

void PageNumber::calcWidth()
{
    if (m_score == nullptr) {
        m_numWidth = 24.0f;
        return;
    }
    const LabelFont& font = m_score->pageNumberFont();
    // No face is loaded for the label here, so its width is the estimate the
    // drawing service also falls back on.
    m_numWidth = estimatedTextWidth(text(), font.size);
}

bool PageNumber::thisPageEven() const
{
    return displayedNumber() % 2 == 0;
}

float PageNumber::getXPos() const
{
    const float width = m_page != nullptr ? m_page->pageWidth() : Page::defaultWidth;
    switch (m_pLoc) {
    case bottomCentre:
    case topCentre: return width / 2.0f - m_numWidth / 2.0f;
    case bottomCorner:
    case topCorner: {
        const float right = width - m_insetX - m_numWidth;
        switch (m_pCorner) {
        case 0: return right;
        case 1: return m_insetX;
        case 2: return thisPageEven() ? m_insetX : right;
        case 3: return thisPageEven() ? right : m_insetX;
        default: return 0.0f;
        }
    }
    default: return 0.0f;
    }
}

float PageNumber::getYPos() const
{
    const float height = m_page != nullptr ? m_page->pageHeight() : Page::defaultHeight;
    switch (m_pLoc) {
    case bottomCentre:
    case bottomCorner: return m_insetY;
    case topCentre:
    case topCorner: return height - m_insetY;
    default: return 0.0f;
    }
}

void PageNumber::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeFloatForKey(m_insetY, "insetY");
        coder.encodeFloatForKey(m_insetX, "insetX");
        coder.encodeFloatForKey(m_yPos, "yPos");
        coder.encodeFloatForKey(m_xPos, "xPos");
        coder.encodeIntForKey(m_pLoc, "pLoc");
        coder.encodeIntForKey(m_pCorner, "pCorner");
        coder.encodeBytesForKey(fixedTextBytes(m_pNum), "pNum");
        coder.encodeBoolForKey(m_isVisible, "isVisible");
        return;
    }
    coder.encodeValuesOfObjCTypes("ffffii", m_insetY, m_insetX, m_yPos, m_xPos, m_pLoc, m_pCorner);
    coder.encodeArrayOfObjCType("c", std::span<const char>(m_pNum));
    char visible = m_isVisible ? 1 : 0;
    coder.encodeValuesOfObjCTypes("c", visible);
}

void PageNumber::initWithCoder(Coder& coder)
{
    const bool hasVisibility = ArchiveContext::current().carries(visibilityVersion);
    m_isVisible = true;
    if (coder.allowsKeyedCoding()) {
        m_insetY = coder.decodeFloatForKey("insetY");
        m_insetX = coder.decodeFloatForKey("insetX");
        m_yPos = coder.decodeFloatForKey("yPos");
        m_xPos = coder.decodeFloatForKey("xPos");
        m_pLoc = coder.decodeIntForKey("pLoc");
        m_pCorner = coder.decodeIntForKey("pCorner");
        storeFixedText(m_pNum, coder.decodeBytesForKey("pNum"));
        if (hasVisibility) {
            m_isVisible = coder.decodeBoolForKey("isVisible");
        }
    } else {
        coder.decodeValuesOfObjCTypes("ffffii", m_insetY, m_insetX, m_yPos, m_xPos, m_pLoc, m_pCorner);
        coder.decodeArrayOfObjCType("c", std::span<char>(m_pNum));
        m_pNum.back() = '\0';
        if (hasVisibility) {
            char visible = 1;
            coder.decodeValuesOfObjCTypes("c", visible);
            m_isVisible = visible != 0;
        }
    }
    m_score = nullptr;
    m_page = nullptr;
    calcWidth();
}

}  // namespace tessarel
