// The score draws its texts page by page: the measure texts and page texts of
// the page, then the header texts, which show on every page. Paper gets no
// text of a hidden measure.
#include "document/ScoreView.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/text/LMText.h"

namespace tessarel {

void ScoreView::drawTextOnPage(const DrawContext& context) const
{
    const bool printing = Drawer::isPrinting(context.canvas);
    for (const auto& text : m_textList) {
        if (text->onPage() != context.drawingPage || (printing && text->hidden()))
            continue;
        text->drawImage(context);
    }
    for (const auto& text : m_titleList) {
        if (text->onPage() == context.drawingPage)
            text->drawImage(context);
    }
    drawHeaderText(context);
}

void ScoreView::drawHeaderText(const DrawContext& context) const
{
    for (const auto& header : m_headerList)
        header->drawImage(context);
}

}  // namespace tessarel
