/*
 * Turns the playing position into redraw requests, scrolling and a highlight on the page. The
 * flash methods store the position in the selection display's flash state and ask the page display
 * to redraw the old and new places; the drawing pass later calls drawFlashOnPage, which reads that
 * same state. The preferred flash style decides which of sub-beat cursor, beat arrow or measure
 * flash takes effect. Positions are encoded as measure times 100 plus the beat or sub-beat, and -1
 * stands for none.
 */
#include "interaction/display/PlaybackFollowing.h"

#include <algorithm>
#include <cmath>

#include "document/score/ScoreView.h"
#include "document/files/PageViewState.h"
#include "drawing/Drawer.h"
#include "interaction/display/DocumentScroller.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "platform/graphics/Canvas.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// An encoded beat or sub-beat: the measure is the hundreds.
int32_t followingMeasureOf(double encoded)
{
    // The range test comes before the cast because converting a double that does not fit an
    // int32_t is undefined; 2.0e11 / 100 is 2.0e9, which still fits. As an example, 1250.5 gives
    // measure 12.
    if (!std::isfinite(encoded) || encoded < 0.0 || encoded > 2.0e11)
        return -1;
    return static_cast<int32_t>(std::trunc(encoded / 100.0));
}

}  // namespace

PlaybackFollowing::PlaybackFollowing(PageDisplay& display) : m_display(display) {}

ScoreView& PlaybackFollowing::score() const
{
    return m_display.score();
}

SelectionDisplay& PlaybackFollowing::selection() const
{
    return m_display.selectionDisplay();
}

int32_t PlaybackFollowing::flashStyle() const
{
    return score().preferences().flashType();
}

PlaybackCursor& PlaybackFollowing::cursorOf(int32_t page)
{
    // Cursors are created on demand, one for each page index, and a negative page shares entry 0.
    // Do not hold the returned reference across a call for a higher page, since growing the
    // container may move its elements.
    const auto index = static_cast<std::size_t>(std::max(page, 0));
    if (m_cursors.size() <= index)
        m_cursors.resize(index + 1);
    return m_cursors[index];
}

int32_t PlaybackFollowing::pageOfMeasure(int32_t measure) const
{
    if (measure < 0)
        return -1;
    const auto& pages = score().pageList();
    // Both ends of a page's measure range count, null pages are skipped, and the first match wins.
    // Callers rely on -1 to mean that no page holds the measure.
    for (std::size_t k = 0; k < pages.size(); ++k)
        if (pages[k] && pages[k]->firstMeasure() <= measure && measure <= pages[k]->lastMeasure())
            return static_cast<int32_t>(k);
    return -1;
}

bool PlaybackFollowing::onDisplayedPage(int32_t measure) const
{
    return measure >= 0 && pageOfMeasure(measure) == m_display.cPage();
}

Rect PlaybackFollowing::measureAreaOf(int32_t measure) const
{
    // A measure without a spine gives an empty rectangle, which the scroll checks and the drawing
    // code treat as nothing to do. The beat and sub-beat versions follow the same rule.
    const MSpine* spine = measure >= 0 ? score().spineFromMeasure(measure) : nullptr;
    return spine != nullptr ? spine->measureArea() : Rect {};
}

Rect PlaybackFollowing::beatAreaOf(int32_t measure, int32_t beat) const
{
    const MSpine* spine = measure >= 0 ? score().spineFromMeasure(measure) : nullptr;
    return spine != nullptr ? spine->beatArea(beat) : Rect {};
}

Rect PlaybackFollowing::subBeatAreaOf(int32_t measure, float position) const
{
    const MSpine* spine = measure >= 0 ? score().spineFromMeasure(measure) : nullptr;
    return spine != nullptr ? spine->subBeatArea(position) : Rect {};
}

float PlaybackFollowing::beatMultiplierOf(int32_t measure) const
{
    const MeasureInfo* info = score().measureInfo(measure);
    return info != nullptr ? info->beatMultiplier() : 1.0f;
}

void PlaybackFollowing::invalidate(const Rect& rect, int32_t page)
{
    // A page of -1 comes from a failed pageOfMeasure lookup, so such a request is dropped here and
    // callers need not test for it.
    if (page >= 0)
        m_display.doCacheOnPage(rect, page);
}

void PlaybackFollowing::flushWindow()
{
    if (m_flushWindow)
        m_flushWindow();
}

// ---- Start and end ------------------------------------------------------------------------

void PlaybackFollowing::beforePlayback()
{
    selection().editMenus().hideEditMenu();
    // Read before the buttons are hidden, and in every mode, so that afterPlayback has a value to
    // restore even if performance mode is switched on during playback.
    m_wasShowingButtons = score().shouldDrawButtons();
    if (score().preferences().inPerformanceMode())
        score().setShouldDrawButtons(false);
    m_display.flushCache();
}

void PlaybackFollowing::afterPlayback()
{
    if (score().preferences().inPerformanceMode())
        score().setShouldDrawButtons(m_wasShowingButtons);
    m_display.flushCache();
}

void PlaybackFollowing::resetAllPageCursors()
{
    for (int32_t page = 0; page < m_display.pageCount(); ++page) {
        // Parking also forgets the remembered flash bar, so the next flash on this page does not
        // include a stale place in its redraw area. The observer gets the parked frame so that it
        // can move its cursor layer too.
        const PlaybackCursor::Move move = cursorOf(page).resetCursorRect();
        if (m_cursorObserver)
            m_cursorObserver(page, move);
    }
}

void PlaybackFollowing::stopFlashMeasure()
{
    SelectionDisplay::FlashState& flash = selection().flashState();
    switch (flashStyle()) {
    case Cursor:
        flashSubBeat(-1.0f);
        flash.flashSubBeat = -1.0f;
        break;
    case BeatArrow:
        flashBeat(-1);
        flash.prevFlashBeat = -1.0f;
        flash.flashBeat = -1.0f;
        break;
    case MeasureFlash:
        // The call with -1 must precede the resets: it uses the previous measure to find the area
        // to erase. The beat case depends on the same order, whereas the sub-beat call only stores
        // -1 and leaves erasing to the page update below.
        flashMeasure(-1);
        flash.prevFlashMeasure = -1;
        flash.flashMeasure = -1;
        break;
    default: break;
    }
    flushWindow();
    m_display.updateCache();
}

// ---- Measure, beat and sub-beat -----------------------------------------------------------

void PlaybackFollowing::flashMeasure(int32_t measure)
{
    SelectionDisplay::FlashState& flash = selection().flashState();
    // Stored whatever the style, as is the previous value at the end, so the pair stays in step
    // even when this style requests no redraw.
    flash.flashMeasure = measure;
    const int32_t previous = flash.prevFlashMeasure;
    if (measure == -1 && previous == -1)
        return;
    if (flashStyle() == MeasureFlash) {
        if (m_display.multiPageDisplay()) {
            const int32_t newPage = pageOfMeasure(measure);
            const int32_t oldPage = pageOfMeasure(previous);
            if (previous == -1)
                invalidate(measureAreaOf(measure), newPage);
            else if (measure == -1)
                invalidate(measureAreaOf(previous), oldPage);
            else if (newPage == oldPage)
                invalidate(measureAreaOf(previous).united(measureAreaOf(measure)), newPage);
            else {
                // Each page has its own coordinates, so areas on two pages cannot be united. Going
                // from the last measure of page 0 to the first of page 1 therefore makes two
                // requests.
                invalidate(measureAreaOf(previous), oldPage);
                invalidate(measureAreaOf(measure), newPage);
            }
        } else if (previous == -1 || !onDisplayedPage(previous)) {
            // With no previous measure on the shown page there is nothing to erase, so only the
            // new area is requested.
            if (measure != -1)
                m_display.doCache(measureAreaOf(measure));
        } else if (measure == -1) {
            m_display.doCache(measureAreaOf(previous));
        } else {
            m_display.doCache(measureAreaOf(previous).united(measureAreaOf(measure)));
        }
    }
    flash.prevFlashMeasure = flash.flashMeasure;
}

void PlaybackFollowing::flashBeat(int32_t encodedBeat)
{
    SelectionDisplay::FlashState& flash = selection().flashState();
    const auto previous = static_cast<int32_t>(flash.prevFlashBeat);
    flash.flashBeat = static_cast<float>(encodedBeat);
    if (encodedBeat == -1 && previous == -1)
        return;
    if (flashStyle() == BeatArrow) {
        // The -1 test is needed because integer division makes -1 / 100 equal 0, which would name
        // measure 0. A real value such as 1203 splits into measure 12 and beat 3.
        const int32_t measure = encodedBeat == -1 ? -1 : encodedBeat / 100;
        const int32_t oldMeasure = previous == -1 ? -1 : previous / 100;
        const Rect now = encodedBeat == -1 ? Rect {} : beatAreaOf(measure, encodedBeat % 100);
        const Rect before = previous == -1 ? Rect {} : beatAreaOf(oldMeasure, previous % 100);
        if (m_display.multiPageDisplay()) {
            const int32_t newPage = pageOfMeasure(measure);
            const int32_t oldPage = pageOfMeasure(oldMeasure);
            if (previous == -1)
                invalidate(now, newPage);
            else if (encodedBeat == -1)
                invalidate(before, oldPage);
            else if (newPage == oldPage)
                invalidate(before.united(now), newPage);
            else {
                invalidate(before, oldPage);
                invalidate(now, newPage);
            }
        } else if (previous == -1 || !onDisplayedPage(oldMeasure)) {
            if (encodedBeat != -1)
                m_display.doCache(now);
        } else if (encodedBeat == -1) {
            m_display.doCache(before);
        } else {
            // Two small redraws rather than the strip between two far beats.
            m_display.doCache(before);
            // The flash state already holds the new beat here, so any drawing done during this
            // flush leaves the old arrow out instead of painting it again.
            flushWindow();
            m_display.doCache(now);
        }
    }
    flash.prevFlashBeat = flash.flashBeat;
}

void PlaybackFollowing::flashSubBeat(float encodedSubBeat)
{
    SelectionDisplay::FlashState& flash = selection().flashState();
    flash.flashSubBeat = encodedSubBeat;
    // The position is stored before this test, so -1 stops later drawing passes from showing the
    // cursor although no redraw is requested here.
    if (flashStyle() != Cursor || encodedSubBeat == -1.0f)
        return;
    const int32_t measure = followingMeasureOf(encodedSubBeat);
    if (measure < 0)
        return;
    // The remainder is the place within the measure, fraction included: 1250.5 gives 50.5, to go
    // with measure 12.
    const auto position = static_cast<float>(std::fmod(static_cast<double>(encodedSubBeat), 100.0));
    const float tempo = score().fields().playbackTempo;
    int32_t page = m_display.cPage();
    if (m_display.multiPageDisplay()) {
        page = pageOfMeasure(measure);
        if (page < 0)
            return;
        const Rect area = subBeatAreaOf(measure, position);
        checkPlaybackScrollMultiOnPage(page, area);
        // drawFlashOnly both remembers the new bar and answers the area covering it and the page's
        // former bar. Skipping it would leave drawFlashOnPage with an outdated bar.
        invalidate(cursorOf(page).drawFlashOnly(area, tempo, beatMultiplierOf(measure)), page);
        return;
    }
    if (!onDisplayedPage(measure))
        return;
    const Rect area = subBeatAreaOf(measure, position);
    checkPlaybackScroll(area);
    m_display.doCache(cursorOf(page).drawFlashOnly(area, tempo, beatMultiplierOf(measure)));
}

// ---- Drawing ------------------------------------------------------------------------------

void PlaybackFollowing::drawFlashOnPage(Canvas& canvas, Drawer& drawer, int32_t page)
{
    const SelectionDisplay::FlashState& flash = selection().flashState();
    switch (flashStyle()) {
    case BeatArrow: {
        const auto beat = static_cast<int32_t>(flash.flashBeat);
        // In multi-page display several pages may be drawn for one position, so each pass paints
        // only if its own page holds the beat.
        if (beat == -1 || pageOfMeasure(beat / 100) != page)
            return;
        const Rect area = beatAreaOf(beat / 100, beat % 100);
        if (!area.isEmpty())
            drawer.PSFlashArrow(canvas, area);
        return;
    }
    case MeasureFlash: {
        if (flash.flashMeasure == -1 || pageOfMeasure(flash.flashMeasure) != page)
            return;
        // Inset by a point on each side, so a 100 by 50 area is filled as 98 by 48; one too small
        // to survive that draws nothing.
        const Rect area = measureAreaOf(flash.flashMeasure).insetBy(1.0, 1.0);
        if (area.isEmpty())
            return;
        // Transparent, over the music: the notes stay readable.
        canvas.saveState();
        canvas.setFillColor(flashColor);
        canvas.fillRect(area);
        canvas.restoreState();
        return;
    }
    case Cursor: {
        if (flash.flashSubBeat == -1.0f)
            return;
        const int32_t measure = followingMeasureOf(flash.flashSubBeat);
        if (measure < 0 || pageOfMeasure(measure) != page)
            return;
        const auto position = static_cast<float>(std::fmod(static_cast<double>(flash.flashSubBeat), 100.0));
        const Rect area = subBeatAreaOf(measure, position);
        PlaybackCursor& cursor = cursorOf(page);
        // The cursor's frame advances while drawing, not in flashSubBeat. The observer receives
        // the frame in page points with the glide time, and must do any conversion to view pixels
        // itself.
        const PlaybackCursor::Move move =
            cursor.setPlayBackCursor(area, score().fields().playbackTempo, beatMultiplierOf(measure));
        if (m_cursorObserver)
            m_cursorObserver(page, move);
        // The bar comes from the last flashSubBeat on this page; after a reset there is none, and
        // only the cursor frame is reported.
        if (cursor.cursorRect().x != PlaybackCursor::noFlashRect.x)
            cursor.drawPlaybackCursor(canvas);
        return;
    }
    default: return;
    }
}

// ---- Scrolling ----------------------------------------------------------------------------

Rect PlaybackFollowing::stripOfTall(Rect rect, const Rect& visible)
{
    if (static_cast<float>(rect.height) > static_cast<float>(visible.height)) {
        // Keeps a band around the top edge, since a rectangle taller than the view can never fit.
        // With y 100 and height 700 the top is at 800, and the band runs from 752 to 824.
        rect.y = rect.y + rect.height - 48.0;
        rect.height = 72.0;
    }
    return rect;
}

void PlaybackFollowing::checkPlaybackScroll(Rect rect)
{
    if (m_scroller == nullptr || rect.isEmpty())
        return;
    const Rect visible = m_scroller->visibleDocumentRect();
    rect = stripOfTall(rect, visible);
    if (rect.x > visible.maxX()) {
        // Past the right edge: a jump well beyond, so the next notes need no scroll.
        rect.x += 200.0;
        m_scroller->scrollRectToVisible(rect);
    } else if (rect.y < visible.y) {
        m_scroller->scrollRectToVisible(rect);
    }
}

void PlaybackFollowing::checkPlaybackScrollMultiOnPage(int32_t page, Rect rect)
{
    const PageViewState* view = score().cPageView(page);
    if (m_scroller == nullptr || view == nullptr || rect.isEmpty())
        return;
    const double startX = view->multiPageStartX();
    // Beat areas are relative to their page, while scrolling works along the whole strip. For a
    // page starting at 1224, an area at x 100 becomes x 1324.
    rect.x += startX;
    const Rect& doc = score().docRect();
    const Rect pageArea {startX, 0.0, doc.width, doc.height};
    const Rect visible = m_scroller->visibleDocumentRect();
    rect = stripOfTall(rect, visible);
    const double height = rect.height;
    // The last condition prevents repeated scrolling once the page's start is at the left edge.
    // This case comes first because the later ones may show parts of two pages.
    if (score().preferences().inPerformanceMode() && visible.width > doc.width && visible.x != startX) {
        // The window shows whole pages and turns them.
        m_scroller->scrollRectToVisible(pageArea);
    } else if (rect.x > visible.maxX()) {
        // Lines up the right edges of view and page. For a page starting at 1224, 612 wide, in a
        // view 500 wide, x becomes 1336 and the rectangle ends at 1836.
        rect.x = startX + doc.width - visible.width;
        rect.width = visible.width;
        m_scroller->scrollRectToVisible(rect);
    } else if (rect.x < visible.x) {
        // A position left of the view, as after a repeat, brings back the page's start; the full
        // view width is requested so that the left edges line up.
        rect.x = startX;
        rect.width = visible.width;
        m_scroller->scrollRectToVisible(rect);
    } else if (rect.y < visible.y || rect.y + height > visible.maxY()) {
        m_scroller->scrollRectToVisible(rect);
    }
}

void PlaybackFollowing::reflectScrolledClipView(const Rect& visibleView)
{
    // The playing state is read at each call, and the page display decides whether the current
    // page changes. Single-page flashing depends on that page through onDisplayedPage.
    m_display.followScroll(visibleView, score().isBeingPlayed());
}

}  // namespace tessarel
