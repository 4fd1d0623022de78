#include "layout/PageMarginAdjuster.h"

#include <algorithm>

#include "layout/SystemPositioner.h"
#include "layout/VerticalSpacer.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// A page with no staff yet keeps room for one of the default height.
constexpr float marginRoomWithoutStaves = 24.0f;
// The height of the tallest staff of the page: the room kept between
// opposite margins, both ways (a square the staff's height at least).
float marginRoomFor(const Page& page)
{
    float room = 0.0f;
    for (const auto& system : page.systemList()) {
        for (const auto& staff : system->staffList()) {
            room = std::max(room, staff->pointSize());
        }
    }
    return room > 0.0f ? room : marginRoomWithoutStaves;
}

}  // namespace

float PageMarginAdjuster::limitMargin(const Page& page, Margin margin, float position)
{
    // Each margin stays on the page, and short of the opposite one by the room
    // one staff takes: a page the margins leave no room on cannot be filled.
    switch (margin) {
    case Margin::Top:
        return std::min(std::max(position, page.bottomMargin() + marginRoomFor(page)), page.pageHeight());
    case Margin::Bottom:
        return std::max(std::min(position, page.topMargin() - marginRoomFor(page)), 0.0f);
    case Margin::Left:
        return std::max(std::min(position, page.rightMargin() - marginRoomFor(page)), 0.0f);
    case Margin::Right:
        return std::min(std::max(position, page.leftMargin() + marginRoomFor(page)), page.pageWidth());
    }
    return position;
}

std::vector<Page*> PageMarginAdjuster::pagesFrom(Page& page) const
{
    std::vector<Page*> pages;
    bool reached = false;
    for (const auto& candidate : m_context.score.pageList()) {
        reached = reached || candidate.get() == &page;
        if (reached) {
            pages.push_back(candidate.get());
        }
    }
    if (pages.empty()) {
        pages.push_back(&page);
    }
    return pages;
}

void PageMarginAdjuster::applyFromHere(Page& page, Margin margin, float position, bool optionKey) const
{
    for (Page* target : optionKey ? pagesFrom(page) : std::vector<Page*> {&page}) {
        apply(*target, margin, position);
    }
}

void PageMarginAdjuster::apply(Page& page, Margin margin, float wanted) const
{
    const float position = limitMargin(page, margin, wanted);
    float top = page.topMargin();
    float bottom = page.bottomMargin();
    float left = page.leftMargin();
    float right = page.rightMargin();
    LayoutButton* handle = nullptr;
    switch (margin) {
    case Margin::Top:
        top = position;
        handle = page.pageButtonT();
        break;
    case Margin::Bottom:
        bottom = position;
        handle = page.pageButtonB();
        break;
    case Margin::Left:
        left = position;
        handle = page.pageButtonL();
        break;
    case Margin::Right:
        right = position;
        handle = page.pageButtonR();
        break;
    }
    page.setMargins(top, bottom, left, right);
    const bool horizontal = margin == Margin::Left || margin == Margin::Right;
    if (handle != nullptr) {
        if (horizontal) {
            handle->setXPos(position);
        } else {
            handle->setYPos(position);
        }
    }
    if (!horizontal) {
        VerticalSpacer(m_context).centreSystems(page);
        return;
    }
    const SystemPositioner positioner(m_context);
    for (const auto& system : page.systemList()) {
        if (margin == Margin::Left) {
            positioner.setSysLeftMargin(*system, position);
        } else {
            positioner.setSysRightMargin(*system, position);
        }
    }
}

void PageMarginAdjuster::adjustMarginH(Page& page, const LayoutButton* button, bool optionKey) const
{
    if (button == nullptr) {
        return;
    }
    if (button == page.pageButtonR()) {
        applyFromHere(page, Margin::Right, button->xPos(), optionKey);
    } else if (button == page.pageButtonL()) {
        applyFromHere(page, Margin::Left, button->xPos(), optionKey);
    }
}

void PageMarginAdjuster::adjustMarginV(Page& page, const LayoutButton* button, bool optionKey) const
{
    if (button == nullptr) {
        return;
    }
    if (button == page.pageButtonT()) {
        applyFromHere(page, Margin::Top, button->yPos(), optionKey);
    } else if (button == page.pageButtonB()) {
        applyFromHere(page, Margin::Bottom, button->yPos(), optionKey);
    }
}

void PageMarginAdjuster::doRightMargin(Page& page, float x) const
{
    apply(page, Margin::Right, x);
}

void PageMarginAdjuster::doLeftMargin(Page& page, float x) const
{
    apply(page, Margin::Left, x);
}

void PageMarginAdjuster::doTopMargin(Page& page, float y) const
{
    apply(page, Margin::Top, y);
}

void PageMarginAdjuster::doBottomMargin(Page& page, float y) const
{
    apply(page, Margin::Bottom, y);
}

float PageMarginAdjuster::sideHandle(const Page& page, bool right)
{
    const LayoutButton* handle = right ? page.pageButtonR() : page.pageButtonL();
    if (handle != nullptr)
        return handle->xPos();
    return right ? page.rightMargin() : page.leftMargin();
}

float PageMarginAdjuster::undoPageRButton(Page& page, float value) const
{
    const float previous = sideHandle(page, true);
    doRightMargin(page, value);
    return previous;
}

float PageMarginAdjuster::undoPageLButton(Page& page, float value) const
{
    const float previous = sideHandle(page, false);
    doLeftMargin(page, value);
    return previous;
}

float PageMarginAdjuster::undoPageTButton(Page& page, float value) const
{
    const float previous = page.pageButtonT() != nullptr ? page.pageButtonT()->yPos() : page.topMargin();
    doTopMargin(page, value);
    return previous;
}

float PageMarginAdjuster::undoPageBButton(Page& page, float value) const
{
    const float previous = page.pageButtonB() != nullptr ? page.pageButtonB()->yPos() : page.bottomMargin();
    doBottomMargin(page, value);
    return previous;
}

PageMarginAdjuster::VerticalLayout PageMarginAdjuster::verticalLayout(const Page& page)
{
    VerticalLayout layout;
    layout.top = page.topMargin();
    layout.bottom = page.bottomMargin();
    layout.topHandle = page.pageButtonT() != nullptr ? page.pageButtonT()->yPos() : layout.top;
    layout.bottomHandle = page.pageButtonB() != nullptr ? page.pageButtonB()->yPos() : layout.bottom;
    for (const auto& system : page.systemList()) {
        const auto& staves = system->staffList();
        const auto& lyrics = system->lyricButtons();
        for (std::size_t i = 0; i < staves.size(); ++i) {
            layout.staffLines.push_back(staves[i]->y1());
            layout.lyricLines.push_back(i < lyrics.size() && lyrics[i] ? lyrics[i]->yPos() : 0.0f);
        }
    }
    return layout;
}

bool PageMarginAdjuster::setVerticalLayout(Page& page, const VerticalLayout& layout) const
{
    if (static_cast<std::size_t>(page.countStaves()) != layout.staffLines.size()
        || layout.lyricLines.size() != layout.staffLines.size()) {
        return false;
    }
    page.setMargins(layout.top, layout.bottom, page.leftMargin(), page.rightMargin());
    if (LayoutButton* handle = page.pageButtonT()) {
        handle->setYPos(layout.topHandle);
    }
    if (LayoutButton* handle = page.pageButtonB()) {
        handle->setYPos(layout.bottomHandle);
    }
    const VerticalSpacer spacer(m_context);
    std::size_t next = 0;
    for (const auto& system : page.systemList()) {
        const std::size_t first = next;
        for (const auto& staff : system->staffList()) {
            staff->sety1(layout.staffLines[next++]);
        }
        spacer.replaceSystemParts(*system);
        // The lyric handles followed their staves by the distance moved, which
        // in floats need not land where they stood.
        const auto& lyrics = system->lyricButtons();
        for (std::size_t i = 0; i < lyrics.size() && first + i < next; ++i) {
            if (lyrics[i]) {
                lyrics[i]->setYPos(layout.lyricLines[first + i]);
            }
        }
    }
    return true;
}

void PageMarginAdjuster::newSize(Page& page, float width, float height) const
{
    const float oldWidth = page.pageWidth();
    const float oldHeight = page.pageHeight();
    page.setSize(width, height);
    doTopMargin(page, height - (oldHeight - page.topMargin()));
    doRightMargin(page, width - (oldWidth - page.rightMargin()));
    page.placeMarginButtons();
}

}  // namespace tessarel
