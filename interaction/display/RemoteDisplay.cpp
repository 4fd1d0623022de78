/*
 * Turns a command name and one number into a change of position, a scroll or a flash in one
 * score's window. perform converts the number and picks the operation, which clamps it to the
 * measures or pages that exist before acting. Flash operations write the lit measure or page into
 * the score's fields and mark the area with doCacheOnPage; the showFlash methods read those fields
 * when a page is drawn. One timer for the measure and one for the page put the timed flashes out.
 * Heights grow upward here, so maxY is a top edge.
 */
#include "interaction/display/RemoteDisplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/score/ScoreView.h"
#include "document/files/PageViewState.h"
#include "interaction/display/DocumentScroller.h"
#include "interaction/display/PageDisplay.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// A remote value as a whole number: fractions cut, out-of-range values held
// at the ends, not-a-number as 0.
int32_t remoteDisplayInteger(double value)
{
    // Not-a-number has to be caught before the clamp: its comparisons are all false, so it would
    // pass through unchanged, and casting it to an integer is undefined.
    if (!std::isfinite(value))
        return std::isnan(value) ? 0 : (value > 0 ? std::numeric_limits<int32_t>::max()
                                                  : std::numeric_limits<int32_t>::min());
    // Both int32 limits are exact as doubles, so clamping before the cast keeps the cast in range:
    // 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647.
    const double held = std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<int32_t>::min()),
        static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(held);
}

// Shared edges count as held, so a rectangle exactly as wide as the view can still pass and cause
// no scroll.
bool remoteDisplayHolds(const Rect& outer, const Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

}  // namespace

RemoteDisplay::RemoteDisplay(PageDisplay& display, TimerService& timers) : m_display(display), m_timers(timers) {}

// Both timer callbacks capture this, so neither may stay pending once the object is gone. The
// timer service must therefore outlive it.
RemoteDisplay::~RemoteDisplay()
{
    cancelTimer(m_measureTimer);
    cancelTimer(m_pageTimer);
}

ScoreView& RemoteDisplay::score() const
{
    return m_display.score();
}

// Resets the caller's id as well, so cancelling twice, or after the timer has fired and cleared
// its id, does nothing.
void RemoteDisplay::cancelTimer(TimerService::TimerId& id)
{
    if (id != TimerService::noTimer)
        m_timers.cancel(id);
    id = TimerService::noTimer;
}

bool RemoteDisplay::perform(std::string_view command, double value)
{
    // Measure commands take this number still counted from 1, because clampMeasure does the shift
    // and highlightMeasure needs to see a raw -1. The animation length uses the unconverted value,
    // since 0.35 would be cut to 0 here.
    const int32_t number = remoteDisplayInteger(value);
    // Pages arrive numbered from 1.
    const int32_t pageIndex = number < 1 ? 0 : number - 1;
    if (command == "scrollMeasure")
        scrollMeasure(number);
    else if (command == "scrollTopMeasure")
        scrollTopMeasure(number);
    else if (command == "highlightMeasure")
        highlightMeasure(number);
    else if (command == "scrollPage")
        scrollPage(pageIndex);
    else if (command == "flashPage")
        flashPage(pageIndex);
    else if (command == "animationDuration")
        setAnimationDuration(static_cast<float>(value));
    else if (command == "multiPageOnOff")
        number != 0 ? m_display.makeMultiPageDisplay() : m_display.makeSinglePageDisplay();
    else
        return false;
    // True means the name was known, not that something moved: scrollMeasure on a score without
    // measures also ends here.
    return true;
}

// ---- Measures ------------------------------------------------------------------------------

int32_t RemoteDisplay::clampMeasure(int32_t measureFromOne) const
{
    const int32_t count = score().measureMaster().measureCount();
    // Without measures the upper bound below would be -1, under the lower bound 0, which
    // std::clamp does not allow.
    if (count <= 0)
        return -1;
    // Widened first because the smallest int32 minus 1 would overflow. With 10 measures, 0 gives
    // index 0, 4 gives 3 and 15 gives 9.
    const int64_t index = static_cast<int64_t>(measureFromOne) - 1;
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, count - 1));
}

// Both ends of a page's measure range count as on the page, empty page slots are skipped, and the
// first match wins.
int32_t RemoteDisplay::pageOfMeasure(int32_t measure) const
{
    const auto& pages = score().pageList();
    for (std::size_t k = 0; k < pages.size(); ++k)
        if (pages[k] && pages[k]->firstMeasure() <= measure && measure <= pages[k]->lastMeasure())
            return static_cast<int32_t>(k);
    return -1;
}

// The page's own coordinates, starting at 0, 0; a page index out of range gives an empty
// rectangle, which the drawing and scrolling callers test for.
Rect RemoteDisplay::pageBounds(int32_t page) const
{
    const auto& pages = score().pageList();
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size() || !pages[static_cast<std::size_t>(page)])
        return {};
    const Page& shown = *pages[static_cast<std::size_t>(page)];
    return {0.0, 0.0, shown.pageWidth(), shown.pageHeight()};
}

Rect RemoteDisplay::measureRect(int32_t measure) const
{
    const MeasureInfo* info = score().measureInfo(measure);
    return info != nullptr ? info->measureRect() : Rect {};
}

// A measure found on no page leaves the displayed page alone but still becomes current. The hook
// runs last, so the window reads the new measure and the reset beat.
void RemoteDisplay::makeCurrent(int32_t measure)
{
    const int32_t page = pageOfMeasure(measure);
    if (page >= 0 && page != m_display.cPage())
        m_display.jumpPage(page);
    score().fields().beatCounter = 0.0f;
    score().setCMeasure(measure);
    if (m_hooks.positionChanged)
        m_hooks.positionChanged();
}

void RemoteDisplay::scrollMeasure(int32_t measureFromOne)
{
    const int32_t measure = clampMeasure(measureFromOne);
    if (measure < 0)
        return;
    makeCurrent(measure);
    const MeasureInfo* info = score().measureInfo(measure);
    if (m_scroller != nullptr && info != nullptr) {
        // 72 points of margin on the left, where the music comes from, 24 elsewhere.
        Rect wanted = info->scrollRect().insetBy(-24.0, -24.0);
        // Growing leftward only: a measure from x 300 to 500 became 276 to 524 above and is now
        // 228 to 524.
        wanted.x -= 48.0;
        wanted.width += 48.0;
        const Rect visible = m_scroller->visibleDocumentRect();
        // Anything wider than the view could never be held by it and would scroll on every call;
        // the cut comes off the right, so the measure's start stays.
        wanted.width = std::min(wanted.width, visible.width);
        // For a measure from y 100 to 800 in a view 600 high, wanted is 76 to 824; y becomes 76 +
        // 748 - 600 - 12 = 212, and the top 812.
        if (wanted.height > visible.height) {
            // Taller than the window: its top 12 points above the measure's.
            wanted.y += wanted.height - visible.height - 12.0;
            wanted.height = visible.height;
        }
        // Measure rectangles are relative to their page, while the scroller sees the whole row of
        // pages, so the page's start is added before the comparison with the visible area.
        if (m_display.multiPageDisplay())
            if (const PageViewState* view = score().cPageView(m_display.cPage()))
                wanted.x += view->multiPageStartX();
        if (!visible.isEmpty() && !remoteDisplayHolds(visible, wanted))
            m_scroller->scrollRectToVisible(wanted);
    }
    // Outside the scroller block, so the measure is flashed even when nothing had to scroll or
    // there is no scroller.
    doMomentaryFlashMeasure(measure);
}

void RemoteDisplay::scrollTopMeasure(int32_t measureFromOne)
{
    const int32_t measure = clampMeasure(measureFromOne);
    if (measure < 0)
        return;
    makeCurrent(measure);
    const MeasureInfo* info = score().measureInfo(measure);
    if (m_scroller == nullptr || info == nullptr)
        return;
    const Rect wanted = info->scrollRect().insetBy(-12.0, -12.0);
    const Rect visible = m_scroller->visibleDocumentRect();
    if (visible.isEmpty())
        return;
    // animatedScrollBy subtracts dy, which brings the two tops together. With the view from 200 to
    // 800 and a wanted top of 1012, dy is -212 and the view's origin glides to 412, its top to
    // 1012.
    const float dy = static_cast<float>(visible.maxY()) - static_cast<float>(wanted.maxY());
    animatedScrollBy(0.0, dy);
}

void RemoteDisplay::highlightMeasure(int32_t measureFromOne)
{
    // A highlight stays until told otherwise: no pending flash ends it.
    cancelTimer(m_measureTimer);
    ScoreDocumentFields& fields = score().fields();
    // Tested before clamping, which would turn -1 into the first measure.
    if (measureFromOne == -1) {
        stopMomentaryFlash();
        return;
    }
    const int32_t measure = clampMeasure(measureFromOne);
    if (measure < 0)
        return;
    if (fields.momentaryFlashMeasure != -1) {
        // The area it was lit with, so that no edge of the light stays behind.
        const int32_t old = fields.momentaryFlashMeasure;
        m_display.doCacheOnPage(measureRect(old).insetBy(-8.0, -8.0), pageOfMeasure(old));
    }
    fields.momentaryFlashMeasure = measure;
    m_display.doCacheOnPage(measureRect(measure).insetBy(-8.0, -8.0), pageOfMeasure(measure));
}

void RemoteDisplay::doMomentaryFlashMeasure(int32_t measure)
{
    const int32_t last = score().measureMaster().measureCount() - 1;
    if (last < 0)
        return;
    // The clamp precedes the shift to counting from 1; otherwise a measure of -2 would become -1
    // and put the light out.
    highlightMeasure(std::clamp(measure, 0, last) + 1);
    if (score().fields().momentaryFlashMeasure == -1)
        return;
    // Scheduled only after highlightMeasure, which cancels the measure timer. The callback clears
    // the id first because that timer has already fired.
    m_measureTimer = m_timers.scheduleOnce(flashSeconds, [this] {
        m_measureTimer = TimerService::noTimer;
        stopMomentaryFlash();
    });
}

void RemoteDisplay::stopMomentaryFlash()
{
    cancelTimer(m_measureTimer);
    ScoreDocumentFields& fields = score().fields();
    if (fields.momentaryFlashMeasure == -1)
        return;
    const int32_t old = fields.momentaryFlashMeasure;
    m_display.doCacheOnPage(measureRect(old).insetBy(-8.0, -8.0), pageOfMeasure(old));
    fields.momentaryFlashMeasure = -1;
}

int32_t RemoteDisplay::momentaryFlashMeasure() const
{
    return score().fields().momentaryFlashMeasure;
}

void RemoteDisplay::showFlashMeasure(Canvas& canvas, int32_t page) const
{
    const int32_t measure = momentaryFlashMeasure();
    if (measure == -1 || pageOfMeasure(measure) != page)
        return;
    const MSpine* spine = score().spineFromMeasure(measure);
    if (spine == nullptr)
        return;
    const Rect area = spine->measureArea().insetBy(1.0, 1.0);
    if (area.isEmpty())
        return;
    // Saving and restoring keeps the yellow fill from reaching whatever is drawn next, such as the
    // notation.
    canvas.saveState();
    canvas.setFillColor(ltYellowColor);
    canvas.fillRect(area);
    canvas.restoreState();
}

// ---- Pages ---------------------------------------------------------------------------------

void RemoteDisplay::flashPage(int32_t page)
{
    const int32_t count = m_display.pageCount();
    if (count <= 0)
        return;
    const int32_t flashed = std::clamp(page, 0, count - 1);
    ScoreDocumentFields& fields = score().fields();
    // A page already lit needs no extra marking, as it is marked again below.
    if (fields.momentaryFlashPage != -1 && fields.momentaryFlashPage != flashed)
        m_display.doCacheOnPage(pageBounds(fields.momentaryFlashPage), fields.momentaryFlashPage);
    fields.momentaryFlashPage = flashed;
    // A page flashed at 0 and again at 0.6 seconds goes dark at 1.6, not at 1.0.
    cancelTimer(m_pageTimer);
    m_pageTimer = m_timers.scheduleOnce(flashSeconds, [this] {
        m_pageTimer = TimerService::noTimer;
        stopMomentaryPageFlash();
    });
    m_display.doCacheOnPage(pageBounds(flashed), flashed);
}

void RemoteDisplay::stopMomentaryPageFlash()
{
    cancelTimer(m_pageTimer);
    ScoreDocumentFields& fields = score().fields();
    if (fields.momentaryFlashPage == -1)
        return;
    m_display.doCacheOnPage(pageBounds(fields.momentaryFlashPage), fields.momentaryFlashPage);
    fields.momentaryFlashPage = -1;
}

int32_t RemoteDisplay::momentaryFlashPage() const
{
    return score().fields().momentaryFlashPage;
}

void RemoteDisplay::showFlashPage(Canvas& canvas, int32_t page) const
{
    if (momentaryFlashPage() == -1 || momentaryFlashPage() != page)
        return;
    const Rect bounds = pageBounds(page);
    if (bounds.isEmpty())
        return;
    canvas.saveState();
    canvas.setFillColor(ltYellowColor);
    canvas.fillRect(bounds);
    canvas.restoreState();
}

void RemoteDisplay::scrollPage(int32_t page)
{
    const int32_t count = m_display.pageCount();
    if (count <= 0)
        return;
    const int32_t target = std::clamp(page, 0, count - 1);
    // In multi-page display the position hook is left to animateMultiPage; the single-page branch
    // calls it itself.
    if (m_display.multiPageDisplay()) {
        m_display.multiPageSwitchTo(target);
        animateMultiPage(target);
    } else {
        m_display.jumpPage(target);
        if (m_hooks.positionChanged)
            m_hooks.positionChanged();
    }
    if (m_hooks.pageTurned)
        m_hooks.pageTurned();
}

void RemoteDisplay::animateMultiPage(int32_t page)
{
    if (!m_display.multiPageDisplay() || m_scroller == nullptr)
        return;
    const PageViewState* view = score().cPageView(page);
    Rect bounds = pageBounds(page);
    if (view == nullptr || bounds.isEmpty())
        return;
    const Rect visible = m_scroller->visibleDocumentRect();
    // Taller than the window: the page's top comes into view.
    if (visible.height < bounds.height) {
        // An 800-point page in a 600-point view gets y 200, so the view spans 200 to 800 and shows
        // the page's top.
        bounds.y += bounds.height - visible.height;
        bounds.height = visible.height;
    }
    const double startX = view->multiPageStartX() + bounds.x;
    // Only the origin takes effect, so a page that fits the window is scrolled to its bottom left
    // corner.
    animatedScrollToRect({startX, bounds.y, std::min(bounds.width, visible.width), bounds.height});
    if (m_hooks.positionChanged)
        m_hooks.positionChanged();
}

// ---- Animated scrolling --------------------------------------------------------------------

void RemoteDisplay::animatedScrollBy(double dx, double dy)
{
    if (m_scroller == nullptr)
        return;
    const Rect visible = m_scroller->visibleDocumentRect();
    // Positive distances move the view's origin left and down, so the content appears to move
    // right and up.
    m_scroller->animateScrollTo({visible.x - dx, visible.y - dy}, animationDuration());
}

void RemoteDisplay::animatedScrollToRect(const Rect& rect)
{
    if (m_scroller != nullptr)
        m_scroller->animateScrollTo({rect.x, rect.y}, animationDuration());
}

float RemoteDisplay::animationDuration() const
{
    return score().fields().animationDuration;
}

void RemoteDisplay::setAnimationDuration(float seconds)
{
    // A length no animation can take leaves the last one.
    if (std::isfinite(seconds) && seconds >= 0.0f)
        score().fields().animationDuration = seconds;
}

}  // namespace tessarel
