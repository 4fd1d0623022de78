/*
 * Works out what a page's number reads, how wide it is and where it stands, and archives its
 * settings. The value comes from the linked page and score, the width from that value and the
 * score's font, and the horizontal place from the width, so a change to the page, score or font
 * calls for a new measurement before positions are asked for. Neither link is archived; both are
 * set again after reading.
 */
#include "model/pages/PageNumber.h"

#include <algorithm>
#include <limits>

#include "model/core/ArchiveContext.h"
#include "model/core/FixedText.h"
#include "model/core/Score.h"
#include "model/pages/Page.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"
#include "platform/graphics/Font.h"

namespace tessarel {

void PageNumber::registerClass(ClassRegistry& registry)
{
    registry.registerClass<PageNumber>("PageNumber", 0, "NSObject");
    registry.setFieldLayout("PageNumber", [] { return archiveFields().layout(); });
}

int32_t PageNumber::displayedNumber() const
{
    // Page indices are added to the score's first number: index 4 with a start of 1 shows 5. With
    // neither page nor score linked the result is 1. The sum is made in 64 bits so that the clamp
    // sees the true value.
    const int64_t index = m_page != nullptr ? m_page->pageNumber() : 0;
    const int64_t number = index + (m_score != nullptr ? m_score->startPageNumber() : 1);
    // Files bound the first number; a number set past them still does not wrap.
    return static_cast<int32_t>(
        std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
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
    // The page has to be stored first, since text() reads its index both for m_pNum and for the
    // width.
    m_page = page;
    storeFixedText(m_pNum, text());
    calcWidth();
}

void PageNumber::calcWidth()
{
    if (m_score == nullptr) {
        // Without a score there is no font size to estimate from, so a fixed width stands in.
        m_numWidth = 24.0f;
        return;
    }
    const LabelFont& font = m_score->pageNumberFont();
    // No face is loaded for the label here, so its width is the estimate the
    // drawing service also falls back on.
    m_numWidth = estimatedTextWidth(text(), font.size);
}

// Parity follows the number shown, not the page's index: index 0 in a score starting at 2 is even.
bool PageNumber::thisPageEven() const
{
    return displayedNumber() % 2 == 0;
}

float PageNumber::getXPos() const
{
    return xPosAt(m_pLoc);
}

float PageNumber::getYPos() const
{
    return yPosAt(m_pLoc);
}

float PageNumber::xPosAt(int32_t location) const
{
    const float width = m_page != nullptr ? m_page->pageWidth() : Page::defaultWidth;
    switch (location) {
    case bottomCentre:
    case topCentre: return width / 2.0f - m_numWidth / 2.0f;
    case bottomCorner:
    case topCorner: {
        // The position is the label's left edge, so its width comes off as well: a 612 point page
        // with a 36 point inset and a 24 point label gives 552.
        const float right = width - m_insetX - m_numWidth;
        switch (m_pCorner) {
        case 0: return right;
        case 1: return m_insetX;
        // Corner 2 puts even numbers at the left and odd ones at the right; corner 3 mirrors that.
        case 2: return thisPageEven() ? m_insetX : right;
        case 3: return thisPageEven() ? right : m_insetX;
        default: return 0.0f;
        }
    }
    default: return 0.0f;
    }
}

// The y axis grows upwards, so a bottom number stands at the inset itself and a top one at height
// minus inset, such as 792 - 36 = 756.
float PageNumber::yPosAt(int32_t location) const
{
    const float height = m_page != nullptr ? m_page->pageHeight() : Page::defaultHeight;
    switch (location) {
    case bottomCentre:
    case bottomCorner: return m_insetY;
    case topCentre:
    case topCorner: return height - m_insetY;
    default: return 0.0f;
    }
}

// The width, score and page are not listed, which is why initWithCoder sets them itself.
const FieldTable<PageNumber>& PageNumber::archiveFields()
{
    using F = CompoundFieldsOf<PageNumber>;
    using P = PageNumber;
    static const FieldTable<PageNumber> table {"page number",
        {
            F::real<&P::m_insetY>(0, "insetY"),
            F::real<&P::m_insetX>(0, "insetX"),
            F::real<&P::m_yPos>(0, "yPos"),
            F::real<&P::m_xPos>(0, "xPos"),
            F::integer<&P::m_pLoc>(0, "pLoc"),
            F::integer<&P::m_pCorner>(0, "pCorner"),
            F::fixedText<"pNum", &P::m_pNum>(0),
            F::flag<&P::m_isVisible>(1, "isVisible", true),
        },
        {0, visibilityVersion}};
    return table;
}

void PageNumber::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void PageNumber::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    m_score = nullptr;
    m_page = nullptr;
    // With the score just cleared this gives the fixed width, which holds until the number is
    // measured again with a score or takes another number's width.
    calcWidth();
}

}  // namespace tessarel
