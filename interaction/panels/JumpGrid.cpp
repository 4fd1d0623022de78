#include "interaction/panels/JumpGrid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "model/pages/Page.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

int32_t JumpGrid::pageCount() const
{
    return m_score != nullptr ? static_cast<int32_t>(m_score->pageList().size()) : 0;
}

double JumpGrid::columnWidth() const
{
    const int32_t pages = pageCount();
    return pages > 0 ? usableWidth() / static_cast<double>(pages) : 0.0;
}

Rect JumpGrid::column(int32_t page) const
{
    const double c = columnWidth();
    return {leftMargin + static_cast<double>(page) * c, 1.0, c, m_frame.height - 2.0};
}

bool JumpGrid::marksPage(double column, int32_t page)
{
    if (column > 60.0)
        return true;
    if (column > 30.0)
        return page % 2 == 1;
    if (column > 15.0)
        return page % 5 == 4;
    return page % 10 == 9;
}

void JumpGrid::drawRect(Canvas& canvas, Drawer* drawer) const
{
    const Rect bounds {0.0, 0.0, m_frame.width, m_frame.height};
    canvas.saveState();
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(frameColour);
    canvas.setLineWidth(0.5);
    // The frame's line lies inside the bounds, as a view's frame does.
    canvas.strokeRect(bounds.insetBy(0.25, 0.25));
    canvas.restoreState();
    if (m_score != nullptr && drawer != nullptr)
        drawScoreGrid(canvas, *drawer);
}

double JumpGrid::markerX() const
{
    if (m_score == nullptr)
        return leftMargin;
    const double c = columnWidth();
    const int32_t page = m_score->cPage();
    const double portion = m_score->measurePortion(page, m_score->cMeasure());
    return leftMargin + static_cast<double>(page) * c + portion * c;
}

void JumpGrid::drawScoreGrid(Canvas& canvas, Drawer& drawer) const
{
    const int32_t pages = pageCount();
    if (pages == 0)
        return;
    const auto& pageList = m_score->pageList();
    const double c = columnWidth();
    const int32_t current = m_score->cPage();
    canvas.saveState();
    for (int32_t i = 0; i < pages; ++i) {
        canvas.setFillColor(i == current ? color3 : (i % 2 == 1 ? color2 : color1));
        canvas.fillRect(column(i));
    }
    const auto line = [&](double x, double y, double dx, double dy, double width) {
        drawer.drawRLineWithWidth(canvas, static_cast<float>(x), static_cast<float>(y), static_cast<float>(dx),
            static_cast<float>(dy), static_cast<float>(width));
    };
    canvas.setStrokeColor(baselineColour);
    line(leftMargin, 5.0, usableWidth(), 0.0, 1.0);

    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    const DrawerFont jumpFont = drawer.makeFont("Helvetica", jumpFontSize);
    const auto ticks = [&](int32_t page, double left) {
        const Page* on = pageList[static_cast<std::size_t>(page)].get();
        const int32_t n = on != nullptr ? on->totalMeasures() : 0;
        for (int32_t k = 1; k < n; ++k)
            line(left + static_cast<double>(k) * c / static_cast<double>(n), 5.0, 0.0, 5.0, 1.0);
    };
    drawer.placeCharAt(canvas, "1", 8.0f, 5.0f, jumpFont);
    if (showsTicks(c))
        ticks(0, leftMargin);
    for (int32_t i = 1; i < pages; ++i) {
        if (!marksPage(c, i))
            continue;
        const double left = leftMargin + static_cast<double>(i) * c;
        line(left, 5.0, 0.0, 18.0, 0.5);
        drawer.placeCharAt(canvas, std::to_string(i + 1), static_cast<float>(left + 4.0), 5.0f, jumpFont);
        if (showsTicks(c))
            ticks(i, left);
    }
    canvas.setStrokeColor(markerColour);
    line(markerX(), 1.0, 0.0, 16.0, 2.0);
    canvas.restoreState();
}

std::optional<int32_t> JumpGrid::findMeasureFrom(double x) const
{
    const int32_t pages = pageCount();
    const double c = columnWidth();
    if (pages == 0 || !(c > 0.0) || !std::isfinite(x))
        return std::nullopt;
    const auto measures = static_cast<int32_t>(m_score->mInfoList().size());
    if (measures == 0)
        return std::nullopt;
    const double offset = x - leftMargin;
    const double across = std::trunc(offset / c);
    const auto page = static_cast<int32_t>(std::clamp(across, 0.0, static_cast<double>(pages - 1)));
    const Page* on = m_score->pageList()[static_cast<std::size_t>(page)].get();
    const int32_t first = on != nullptr ? on->firstMeasure() : 0;
    const int32_t last = on != nullptr ? on->lastMeasure() : 0;
    const double fraction = (offset - static_cast<double>(page) * c) / c;
    // Far outside the strip the product would overflow an int: hold it to
    // the score first.
    const double into = std::trunc(static_cast<double>(last - first + 1) * fraction);
    const double measure = std::clamp(static_cast<double>(first) + into, 0.0, static_cast<double>(measures - 1));
    return static_cast<int32_t>(measure);
}

std::optional<int32_t> JumpGrid::hitTest(double x)
{
    ++m_hitTests;
    return findMeasureFrom(x);
}

std::optional<int32_t> JumpGrid::mouseDown(double x)
{
    m_lastX = x;
    return hitTest(x);
}

std::optional<int32_t> JumpGrid::mouseDragged(double x)
{
    if (m_lastX.has_value() && *m_lastX == x)
        return std::nullopt;
    m_lastX = x;
    return hitTest(x);
}

}  // namespace tessarel
