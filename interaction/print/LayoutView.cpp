/*
 * Draws a reduced preview of the paper, the score's page on it and the staves of the first page,
 * and keeps the print settings in step with the layout controls. The paper rectangle comes first,
 * the page rectangle is placed against it, and the staves are placed from the page rectangle, so
 * they must be refreshed in that order. The scale is held twice, as a percentage in m_scale and
 * the accessory and as a fraction in the print info. Coordinates have y upwards.
 */
#include "interaction/print/LayoutView.h"

#include <cmath>
#include <cstdio>

#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/PrintInfo.h"
#include "settings/MeasurementUnits.h"
#include "settings/PageLayoutController.h"

namespace tessarel {

namespace {

Path layoutViewRectPath(const Rect& rect)
{
    Path path;
    path.addRect(rect);
    return path;
}

// An empty size without a score.
Size layoutViewDocSize(const ScoreView* score)
{
    if (score == nullptr)
        return {};
    const Rect& doc = score->docRect();
    return {doc.width, doc.height};
}

}  // namespace

// The score may be null: the page rectangle is then empty and only the paper is previewed.
LayoutView::LayoutView(PrintInfo& info, PageLayoutController& accessory, const ScoreView* score)
    : m_info(info)
    , m_accessory(accessory)
    , m_score(score)
{
}

// Half the reduced size goes on either side of centre, so the paper stays in the middle of the
// view whatever its size or orientation.
Rect LayoutView::paperRectFor(Size paper)
{
    return {centre - paper.width / (2.0 * reduction), centre - paper.height / (2.0 * reduction),
        paper.width / reduction, paper.height / reduction};
}

// The page is scaled by the print scale as well as the reduction, while the paper and the margins
// are only reduced.
Rect LayoutView::pageRectFor(Size page, const PrintInfo& info, const Rect& paper)
{
    const double scale = info.scalingFactor;
    Rect placed {centre - page.width * scale / (2.0 * reduction), centre - page.height * scale / (2.0 * reduction),
        page.width * scale / reduction, page.height * scale / reduction};
    // Horizontal centring is not consulted: the settings hold both together.
    if (!info.verticallyCentered) {
        placed.x = paper.x + info.leftMargin / reduction;
        // The top margin is measured down from the paper's upper edge, and the height is taken off
        // as well because a rectangle's y is its bottom.
        placed.y = paper.y + paper.height - info.topMargin / reduction - placed.height;
    }
    return placed;
}

// Sizes are rounded to the nearest quarter of a unit: 8.27 inches reads 8.25. An unknown unit
// falls back to points.
std::string LayoutView::layoutTextFor(Size paper, int32_t unit)
{
    if (!isMeasurementUnit(unit))
        unit = MeasurementUnit::Points;
    const double perUnit = measureDiv[static_cast<std::size_t>(unit)];
    const auto quarter = [perUnit](double points) { return std::round(points / perUnit * 4.0) / 4.0; };
    // Indexed by the unit, as measureDiv is, so the order of the two must match.
    static constexpr const char* formats[] = {
        "%.2f X %.2f inches", "%.2f X %.2f cm", "%.2f X %.2f pt.", "%.2f X %.2f picas"};
    char text[64];
    // snprintf cuts a text that is too long instead of writing past the buffer.
    std::snprintf(text, sizeof text, formats[unit], quarter(paper.width), quarter(paper.height));
    return text;
}

void LayoutView::setPaperRectFromScore()
{
    m_paperRect = paperRectFor(m_info.paperSize);
}

// Uses m_paperRect, which has to be current. The empty rectangle given without a score has width
// 0, which drawRect and drawStaves take as no page.
void LayoutView::setPageRectFromScore()
{
    m_pageRect = m_score != nullptr ? pageRectFor(layoutViewDocSize(m_score), m_info, m_paperRect) : Rect {};
}

void LayoutView::setLayoutText()
{
    m_layoutText = layoutTextFor(m_info.paperSize, m_accessory.unit);
}

// Takes the scale and paper size from the info passed in and leaves the rectangles alone. A factor
// of 0.754 becomes 75 percent.
void LayoutView::setSizeAndOrientationWith(const PrintInfo& info)
{
    m_scale = static_cast<int32_t>(std::lround(info.scalingFactor * 100.0));
    m_accessory.scalingFactor = static_cast<float>(m_scale);
    m_layoutText = layoutTextFor(info.paperSize, m_accessory.unit);
}

void LayoutView::drawRect(Canvas& canvas, Drawer& drawer, const Rect& bounds)
{
    // The accessory's settings go into the print info first, because both rectangles are computed
    // from it.
    m_accessory.updatePrintInfoWith(m_info);
    setPaperRectFromScore();
    setPageRectFromScore();
    const Color lightGrey {0.83f, 0.83f, 0.83f, 1.0f};
    const Color darkGrey {0.33f, 0.33f, 0.33f, 1.0f};
    canvas.saveState();
    canvas.setFillColor(lightGrey);
    canvas.fillPath(layoutViewRectPath(bounds));
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokePath(layoutViewRectPath(bounds));
    canvas.setFillColor(Color::white());
    canvas.fillPath(layoutViewRectPath(m_paperRect));
    canvas.strokePath(layoutViewRectPath(m_paperRect));
    // The shadow along the bottom and right edges.
    Path shadow;
    // Offset by one to the right and one down, and left open, so that only two sides are drawn.
    shadow.moveTo({m_paperRect.x + 1.0, m_paperRect.y - 1.0});
    shadow.lineTo({m_paperRect.x + 1.0 + m_paperRect.width, m_paperRect.y - 1.0});
    shadow.lineTo({m_paperRect.x + 1.0 + m_paperRect.width, m_paperRect.y - 1.0 + m_paperRect.height});
    canvas.strokePath(shadow);
    if (m_pageRect.width > 0.0) {
        canvas.setStrokeColor({0.0f, 0.0f, 1.0f, 1.0f});
        canvas.strokePath(layoutViewRectPath(m_pageRect));
    }
    canvas.setStrokeColor(darkGrey);
    canvas.setFillColor(darkGrey);
    drawStaves(drawer, canvas);
    // Gives the caller back its own colours and line width.
    canvas.restoreState();
    // Only stored here, not drawn on the canvas.
    setLayoutText();
}

// Shows the first page only, and nothing when there is no page rectangle to place it in.
void LayoutView::drawStaves(Drawer& drawer, Canvas& canvas)
{
    if (m_score == nullptr || !(m_pageRect.width > 0.0) || m_score->pageList().empty()
        || !m_score->pageList().front())
        return;
    // The same factor that sizes the page rectangle, so a staff reaching the page's right edge in
    // the score ends on the rectangle's right edge here.
    const double scale = m_info.scalingFactor / reduction;
    const double t = m_pageRect.x;
    const double u = m_pageRect.y;
    const auto at = [scale](double value, double origin) { return static_cast<float>(value * scale + origin); };
    for (const auto& system : m_score->pageList().front()->systemList()) {
        if (!system)
            continue;
        for (const auto& staff : system->staffList()) {
            if (!staff)
                continue;
            // A single thick line stands for the whole staff; y1 serves both ends, which keeps it
            // level.
            drawer.drawLineWithWidth(canvas, at(staff->x1(), t), at(staff->y1(), u), at(staff->x2(), t),
                at(staff->y1(), u), 3.0f);
        }
        const LMSystemBrace& brace = system->brace();
        // The system's left edge, a vertical line at the brace's x1 from its top to its bottom.
        drawer.drawLineWithWidth(
            canvas, at(brace.x1(), t), at(brace.top(), u), at(brace.x1(), t), at(brace.bottom(), u), 1.0f);
    }
}

// 80 is stored as 80 in the accessory and as 0.8 in the print info. The page rectangle is not
// recomputed here; drawRect does that.
void LayoutView::changeScale(int32_t percent)
{
    m_scale = percent;
    m_accessory.scalingFactor = static_cast<float>(percent);
    m_info.scalingFactor = percent / 100.0;
}

void LayoutView::setPaperOrientation(int32_t tag)
{
    const PrintInfo::Orientation wanted = tag == 0 ? PrintInfo::Orientation::Portrait : PrintInfo::Orientation::Landscape;
    // The sides are swapped only on a real change: 612 x 792 becomes 792 x 612, and choosing
    // landscape again does not turn it back. Any tag but 0 means landscape.
    if (wanted != m_info.orientation) {
        m_info.orientation = wanted;
        m_info.paperSize = {m_info.paperSize.height, m_info.paperSize.width};
    }
    setPaperRectFromScore();
    setLayoutText();
}

// Answers with the tags setPaperOrientation takes.
int32_t LayoutView::orientation() const
{
    return m_info.orientation == PrintInfo::Orientation::Portrait ? 0 : 1;
}

// The orientation setting is not adapted to the new size, so the caller passes the sides already
// in the wanted order.
void LayoutView::setLayoutPaperSize(Size paper)
{
    m_info.paperSize = paper;
    setPaperRectFromScore();
    setLayoutText();
}

// This and the three handlers below store the slider's value in the accessory first, because
// updateView then asks the accessory for the print scale.
void LayoutView::doTopMargin(double value)
{
    m_accessory.topMargin = PageLayoutController::sliderValue(value);
    updateView();
}

void LayoutView::doLeftMargin(double value)
{
    m_accessory.leftMargin = PageLayoutController::sliderValue(value);
    updateView();
}

void LayoutView::doOddPages(double value)
{
    m_accessory.oddEven0 = PageLayoutController::sliderValue(value);
    updateView();
}

void LayoutView::doEvenPages(double value)
{
    m_accessory.oddEven1 = PageLayoutController::sliderValue(value);
    updateView();
}

// Leaves the paper rectangle as it is, since margins and scale do not change the paper.
void LayoutView::updateView()
{
    m_info.scalingFactor = m_accessory.getPrintScale();
    setPageRectFromScore();
}

// The full refresh, for when the paper may have changed too; the paper goes before the page, which
// is placed from it.
void LayoutView::updateWith()
{
    m_info.scalingFactor = m_accessory.getPrintScale();
    setPaperRectFromScore();
    setPageRectFromScore();
}

}  // namespace tessarel
