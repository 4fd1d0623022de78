// A timed-action text shows its characters in a frame of its kind's colour
// with its beat position above it, and the plain, group and loop kinds a bar
// from the text to where their actions end: one segment under the text when
// the end is on the same system, else one to the system's end and one on each
// later system of the page, later pages drawing their own part.
#include "model/text/LMFwdText.h"

#include <algorithm>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

namespace {

    constexpr float barHeight = 10.0f;
    // More systems than any score holds: a walk that never meets its end
    // system (measures removed since the bar was measured) still stops.
    constexpr int32_t systemWalkLimit = 4096;

    void drawSegment(Canvas& canvas, const Color& colour, float x, float y, float width)
    {
        if (!(width > 0.0f))
            return;
        Path segment;
        segment.addRect(Rect {x, y, width, barHeight});
        canvas.setFillColor(colour);
        canvas.setStrokeColor(colour);
        canvas.fillPath(segment);
        canvas.setLineWidth(0.5);
        canvas.strokePath(segment);
    }

    // The height of the bar on another system: the text's staff height there.
    float barHeightOn(const System& system, const LMStaff* staff, int32_t steps)
    {
        if (staff == nullptr)
            return 0.0f;
        const LMStaff* there = system.findGlobalStaff(staff->gStaffNum());
        const float top = there != nullptr ? there->y1() : staff->y1();
        return top + staff->staffSpace() * static_cast<float>(steps) - barHeight;
    }

    // Shown or printed, the plain, group and loop kinds recompute their
    // duration only when their characters changed since the last time.
    void refreshDurationForDisplay(LMFwdText& text)
    {
        const int32_t code = text.routineCode();
        const bool computes =
            code == LMFwdText::fwdTextCode || code == LMFwdText::gFwdTextCode || code == LMFwdText::lFwdTextCode;
        if (computes && text.durationIsStale())
            text.calcFWDDuration();
    }

}  // namespace

void LMFwdText::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    if (Drawer::isPrinting(context.canvas)) {
        printText(context);
        return;
    }
    refreshDurationForDisplay(*this);
    display(context);
    drawFwdFrame(context);
    if (drawsBar())
        drawDuration(context);
    drawCP(context.drawer, context.canvas);
    drawLibraryButton(context);
}

void LMFwdText::printText(const DrawContext& context)
{
    if (isAnnotation())
        return;
    refreshDurationForDisplay(*this);
    display(context);
    drawFwdFrame(context);
    if (drawsBar())
        drawDuration(context);
}

void LMFwdText::drawFwdFrame(const DrawContext& context) const
{
    if (text().empty())
        return;
    const float ps = pointSize();
    const Rect r = bounds();
    const auto x = static_cast<float>(r.x);
    const auto y = static_cast<float>(r.y);
    const auto w = static_cast<float>(r.width);
    const auto h = static_cast<float>(r.height);
    const Color colour = frameColour();
    context.canvas.setFillColor(colour);
    context.canvas.setStrokeColor(colour);
    const float width = std::max(minimumFrameWidth(), w);
    if (routineCode() == killFwdTextCode)
        context.drawer.PSKillFwdBox(context.canvas, x, y - ps / 24.0f, width, h + ps / 12.0f, ps);
    else
        context.drawer.PSFwdBox(context.canvas, x, y - ps / 24.0f, width, h + ps / 12.0f, ps);
    displayFwdBeatPos(context, x, y + h + ps / 24.0f);
    context.canvas.setFillColor(Color::black());
    context.canvas.setStrokeColor(Color::black());
}

void LMFwdText::displayFwdBeatPos(const DrawContext& context, float x, float y) const
{
    const float ps = pointSize();
    Drawer& drawer = context.drawer;
    switch (routineCode()) {
    case pFwdTextCode: drawer.PSPFwdBeat(context.canvas, x, y, beatPos(), ps); break;
    case gFwdTextCode: drawer.PSGFwdBeat(context.canvas, x, y, beatPos(), ps); break;
    case lFwdTextCode: drawer.PSLFwdBeat(context.canvas, x, y, beatPos(), ps); break;
    case killFwdTextCode: drawer.PSKillFwdBeat(context.canvas, x, y, beatPos(), ps); break;
    default: drawer.PSFwdBeat(context.canvas, x, y, beatPos(), ps); break;
    }
}

void LMFwdText::drawDuration(const DrawContext& context) const
{
    Score* owner = score();
    if (!(m_fwdDuration > 0.0f) || owner == nullptr)
        return;
    const Color colour = barColour();
    const Rect r = bounds();
    const float barY = static_cast<float>(r.y) - barHeight;
    const System* start = owner->findSystemFromMeasure(measureNum());
    const System* end = owner->findSystemFromMeasure(m_measureNum2);
    if (start == nullptr || end == nullptr)
        return;
    if (start == end) {
        drawSegment(context.canvas, colour, x1(), barY, m_xBarEnd - x1());
        context.canvas.setFillColor(Color::black());
        return;
    }
    drawSegment(context.canvas, colour, x1(), barY, start->rightEdge() - x1());
    const Page* page = owner->findPageOfSystem(start);
    const System* system = owner->nextSystem(start);
    for (int32_t step = 0; system != nullptr && step < systemWalkLimit; ++step) {
        if (owner->findPageOfSystem(system) == page) {
            const float right = system == end ? m_xBarEnd : system->rightEdge();
            drawSegment(context.canvas, colour, system->leftEdge(), barHeightOn(*system, staffAssoc(), steps()),
                right - system->leftEdge());
        }
        if (system == end)
            break;
        system = owner->nextSystem(system);
    }
    context.canvas.setFillColor(Color::black());
}

void LMFwdText::drawPartialFWDFrom(const DrawContext& context, int32_t firstMeasure) const
{
    Score* owner = score();
    if (!drawsBar() || !(m_fwdDuration > 0.0f) || owner == nullptr)
        return;
    const System* system = owner->findSystemFromMeasure(firstMeasure);
    const System* end = owner->findSystemFromMeasure(m_measureNum2);
    if (system == nullptr || end == nullptr)
        return;
    const Color colour = barColour();
    const Page* page = owner->findPageOfSystem(system);
    for (int32_t step = 0; system != nullptr && step < systemWalkLimit; ++step) {
        if (owner->findPageOfSystem(system) == page) {
            const float right = system == end ? m_xBarEnd : system->rightEdge();
            drawSegment(context.canvas, colour, system->leftEdge(), barHeightOn(*system, staffAssoc(), steps()),
                right - system->leftEdge());
        }
        if (system == end)
            break;
        system = owner->nextSystem(system);
    }
    context.canvas.setFillColor(Color::black());
}

}  // namespace tessarel
