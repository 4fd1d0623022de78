// The score draws its texts page by page: the measure texts and page texts of
// the page, then the header texts, which show on every page. Paper gets no
// text of a hidden measure.
#include "document/score/ScoreView.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/pages/Page.h"
#include "model/signs/LMLyric.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

// A word hyphenated over a page turn: its syllable on this page draws the
// hyphen leading into it from the start of its staff, the earlier syllable's
// own hyphen having ended at its staff's end on the page before.
void scoreViewDrawingEndDashes(const ScoreView& score, const DrawContext& context)
{
    for (const LMLyric* earlier : score.lyricList()) {
        const LMLyric* target = earlier->hasDash() ? earlier->dashTo() : nullptr;
        if (target == nullptr || score.pageIndexOfMeasure(target->measureNum()) != context.drawingPage
            || score.pageIndexOfMeasure(earlier->measureNum()) == context.drawingPage)
            continue;
        target->drawEndDash(context.drawer, context.canvas);
    }
}

}  // namespace

void ScoreView::drawTextOnPage(const DrawContext& context) const
{
    if (Drawer::isPrinting(context.canvas)) {
        printTextOnPage(context);
        return;
    }
    for (const auto& text : m_textList)
        if (text->onPage() == context.drawingPage)
            text->drawImage(context);
    drawFWDsCrossingPage(context);
    drawTitleText(context, context.drawingPage);
    drawHeaderTextInView(context);
    scoreViewDrawingEndDashes(*this, context);
}

void ScoreView::drawFWDsCrossingPage(const DrawContext& context) const
{
    const int32_t page = context.drawingPage;
    if (page < 0 || static_cast<std::size_t>(page) >= m_pageList.size())
        return;
    const int32_t first = m_pageList[static_cast<std::size_t>(page)]->firstMeasure();
    for (LMFwdText* text : checkFWDsCrossingPage(page))
        text->drawPartialFWDFrom(context, first);
}

void ScoreView::drawTitleText(const DrawContext& context, int32_t page) const
{
    for (const auto& text : m_titleList)
        if (text->routineCode() == LMText::pageTextCode && text->onPage() == page)
            text->drawImage(context);
}

void ScoreView::drawHeaderTextInView(const DrawContext& context) const
{
    for (const auto& header : m_headerList)
        header->drawImage(context);
}

void ScoreView::printTextOnPage(const DrawContext& context) const
{
    for (const auto& text : m_textList)
        if (text->onPage() == context.drawingPage && !text->hidden())
            text->printText(context);
    drawFWDsCrossingPage(context);
    for (const auto& text : m_titleList)
        if (text->onPage() == context.drawingPage)
            text->printText(context);
    printHeaderTextOnly(context);
    scoreViewDrawingEndDashes(*this, context);
}

void ScoreView::printHeaderTextOnly(const DrawContext& context) const
{
    for (const auto& header : m_headerList)
        header->printText(context);
}

}  // namespace tessarel
