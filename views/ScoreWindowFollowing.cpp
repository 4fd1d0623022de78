/*
 * Ties the remote display, playback and guide rulers to the scroll area that holds the page view.
 * The remote and playback displays call back here as their scroller, in document points, which are
 * converted to page view pixels with the current page's scale. Playback's cursor moves arrive
 * through an observer and go to one layer per page, made when first needed. Scrolling, resizing
 * and page changes lead to placeRulers, which positions the ruler widgets and renews their
 * point-to-pixel mappings. The page view holds pointers and callbacks into this object, so it must
 * outlive it.
 */
#include "views/ScoreWindowFollowing.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

#include "document/score/ScoreView.h"
#include "document/files/PageViewState.h"
#include "interaction/display/PageDisplay.h"
#include "model/pages/Page.h"
#include "views/PageTextEditor.h"
#include "views/PageView.h"
#include "views/PlaybackCursorLayer.h"
#include "views/RulerWidget.h"

namespace tessarel {

ScoreWindowFollowing::ScoreWindowFollowing(QScrollArea& scrollArea, PageView& pageView, PageDisplay& display)
    : m_scrollArea(scrollArea)
    , m_pageView(pageView)
    , m_display(display)
    , m_remote(display, m_timers)
    , m_playback(display)
    , m_rulers(display)
{
    m_remote.setScroller(this);
    m_playback.setScroller(this);
    m_remote.setHooks({[this] { redrawPages(); }, [this] { pageChanged(); }});
    m_playback.setFlushWindow([this] { m_pageView.redrawMarked(); });
    m_playback.setCursorObserver(
        [this](int32_t page, const PlaybackCursor::Move& move) { moveCursorLayer(page, move); });
    // The page view gets plain pointers to members of this object; the destructor takes them back.
    m_pageView.setOverlays(&m_remote, &m_playback, &m_rulers);
    // A text taking the keyboard takes the rulers: the page's guides are
    // kept in its lists first (nothing while the rulers are hidden).
    if (PageTextEditor* editor = m_pageView.textEditor())
        editor->setCheckRulerGuides([this] { m_rulers.saveGuides(); });
    // Children of the scroll area and not of its viewport, so they stay put while the pages scroll
    // beneath them. They stay hidden until setRulersShown.
    m_horizontalRuler = new RulerWidget(m_rulers, GuideRulers::Axis::Horizontal, &m_scrollArea);
    m_verticalRuler = new RulerWidget(m_rulers, GuideRulers::Axis::Vertical, &m_scrollArea);
    for (RulerWidget* ruler : {m_horizontalRuler, m_verticalRuler}) {
        ruler->hide();
        ruler->setGuidesChanged([this] { redrawPages(); });
    }
    // Both are watched because the rulers are placed by the viewport's geometry inside the scroll
    // area, and either one may change.
    m_scrollArea.installEventFilter(this);
    m_scrollArea.viewport()->installEventFilter(this);
    // The rulers' zero moves with the page as the view scrolls.
    for (QScrollBar* bar : {m_scrollArea.horizontalScrollBar(), m_scrollArea.verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { placeRulers(); });
}

// Withdraws the pointers and callbacks handed out by the constructor and setRulersShown before the
// members they reach are destroyed.
ScoreWindowFollowing::~ScoreWindowFollowing()
{
    m_pageView.setOverlays(nullptr, nullptr, nullptr);
    m_pageView.setRulerTracking({});
    m_playback.setCursorObserver({});
    // A layer may already be gone; its QPointer is then null, and deleting null does nothing.
    for (const QPointer<PlaybackCursorLayer>& layer : m_cursorLayers)
        delete layer.data();
    if (PageTextEditor* editor = m_pageView.textEditor())
        editor->setCheckRulerGuides({});
    // The rulers read the guides this owns.
    delete m_horizontalRuler;
    delete m_verticalRuler;
}

// The current page's scale serves for the whole row of pages in the conversions here.
double ScoreWindowFollowing::scale() const
{
    return m_display.viewScaleOf(m_display.cPage());
}

// The document height is taken as already scaled, unlike the rectangle. With scale 2, height 800
// and a rectangle at (10, 50) of 100 by 20, the top edge is point 70, so the result is x 20, y 800
// - 140 = 660, size 200 by 40, plus the margin on x and y.
QRectF ScoreWindowFollowing::widgetRectOf(const Rect& rect) const
{
    // Document points run along the row of pages with the bottoms aligned;
    // the page view's pixels run down from its top edge, inside its margin.
    const double height = m_display.documentSize().height;
    const double s = scale();
    return {rect.x * s + PageView::margin, height - rect.maxY() * s + PageView::margin, rect.width * s,
        rect.height * s};
}

// The reverse of widgetRectOf for the viewport's area. With scale 2, height 800, left 20, top 100
// and a viewport of 400 by 300, the visible size is 200 by 150 points and the lower left corner is
// (10, (800 - 100) / 2 - 150) = (10, 200).
Rect ScoreWindowFollowing::visibleDocumentRect() const
{
    const QWidget* viewport = m_scrollArea.viewport();
    // A viewport without area shows nothing, so the answer is an empty rectangle.
    if (viewport == nullptr || viewport->width() <= 0 || viewport->height() <= 0)
        return {};
    const double s = scale();
    // The scroll area moves its widget: the viewport's corner in the page
    // view's pixels is the widget's offset turned round.
    const double left = -m_pageView.x() - PageView::margin;
    const double top = -m_pageView.y() - PageView::margin;
    const double height = m_display.documentSize().height;
    const double width = viewport->width() / s;
    const double visibleHeight = viewport->height() / s;
    return {left / s, (height - top) / s - visibleHeight, width, visibleHeight};
}

void ScoreWindowFollowing::scrollRectToVisible(const Rect& rect)
{
    const QRectF pixels = widgetRectOf(rect);
    // ensureVisible takes a point and a margin around it, so the centre with half the size covers
    // the whole rectangle: a width of 200 centred on 120 asks for 20 to 220.
    m_scrollArea.ensureVisible(qRound(pixels.center().x()), qRound(pixels.center().y()),
        qRound(pixels.width() / 2.0), qRound(pixels.height() / 2.0));
    pageChanged();
}

// Glides both scroll bars together to the place where the given origin is the lower left corner of
// the view. The visible height is added to find the top edge the vertical bar needs: origin y 200
// with 150 visible means a top at point 350.
void ScoreWindowFollowing::animateScrollTo(Point origin, double seconds)
{
    const Rect visible = visibleDocumentRect();
    // The origin is the lower-left corner; the scroll bars count from the top left.
    const QRectF target = widgetRectOf({origin.x, origin.y, visible.width, visible.height});
    QScrollBar* across = m_scrollArea.horizontalScrollBar();
    QScrollBar* down = m_scrollArea.verticalScrollBar();
    // Kept inside the bar's range, so a target past the end stops at the end: 620 in a range of 0
    // to 500 becomes 500.
    const int x = std::clamp(qRound(target.x()), across->minimum(), across->maximum());
    const int y = std::clamp(qRound(target.y()), down->minimum(), down->maximum());
    // Two running glides would both set the same bars. Stopping the old one also has it deleted,
    // as it was started with DeleteWhenStopped.
    if (m_animation != nullptr)
        m_animation->stop();
    // 0.25 gives 250 ms. Negative, infinite and NaN times give 0, which takes the bars straight to
    // their targets.
    const int milliseconds = std::isfinite(seconds) ? static_cast<int>(std::lround(std::max(seconds, 0.0) * 1000.0)) : 0;
    auto* group = new QParallelAnimationGroup(this);
    for (auto [bar, value] : {std::pair {across, x}, std::pair {down, y}}) {
        auto* glide = new QPropertyAnimation(bar, "value", group);
        glide->setDuration(milliseconds);
        // Starts from where the bar is now, so a glide that replaces another goes on from the
        // point reached.
        glide->setStartValue(bar->value());
        glide->setEndValue(value);
        group->addAnimation(glide);
    }
    // Held by a QPointer, which becomes null once the finished group has deleted itself.
    m_animation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- Rulers ----------------------------------------------------------------------------------

void ScoreWindowFollowing::setRulersShown(bool shown, int32_t unit)
{
    // Mouse tracking is cut off first, so no further moves reach rulers that are being removed.
    if (!shown) {
        m_pageView.setRulerTracking({});
        m_rulers.removeRulers();
        m_horizontalRuler->hide();
        m_verticalRuler->hide();
        redrawPages();
        return;
    }
    // Without a view state for the current page there is no client to measure, and the rulers stay
    // as they were.
    PageViewState* client = m_display.score().cPageView(m_display.cPage());
    if (client == nullptr)
        return;
    m_rulers.setSideBySide(m_display.multiPageDisplay());
    m_rulers.createRulers(*client, unit);
    m_horizontalRuler->show();
    m_verticalRuler->show();
    m_pageView.setRulerTracking([this](QPointF at, bool inside) { trackMouse(at, inside); });
    // Comes after createRulers, because placeRulers does nothing while m_rulers reports itself not
    // shown.
    placeRulers();
    redrawPages();
}

void ScoreWindowFollowing::trackMouse(QPointF widgetPoint, bool inside)
{
    if (!m_rulers.shown())
        return;
    // The count of line moves is compared before and after, so the ruler widgets are repainted
    // only when a tracking line really moved.
    const int32_t before = m_rulers.trackingLineMoves();
    int32_t page = -1;
    Point point;
    if (!inside || !m_pageView.pagePointAt(widgetPoint, page, point)) {
        m_rulers.updateRulers({0.0, 0.0});
    } else {
        // Side by side the horizontal ruler runs along the row: a point of
        // another page is counted from the rulers' page.
        const PageViewState* at = m_display.score().cPageView(page);
        const PageViewState* client = m_rulers.client();
        // With the pointer at x 50 on a page starting at 1200 and the rulers' page starting at
        // 600, the point becomes 650.
        if (m_rulers.sideBySide() && at != nullptr && client != nullptr && at != client)
            point.x += at->multiPageStartX() - client->multiPageStartX();
        m_rulers.updateRulers(point);
    }
    if (m_rulers.trackingLineMoves() != before) {
        m_horizontalRuler->update();
        m_verticalRuler->update();
    }
}

// ---- Playback cursor -------------------------------------------------------------------------

PlaybackCursorLayer* ScoreWindowFollowing::cursorLayer(int32_t page) const
{
    // The negative test comes first, since the cast would turn -1 into a huge index. A slot within
    // range can still be null.
    if (page < 0 || static_cast<std::size_t>(page) >= m_cursorLayers.size())
        return nullptr;
    return m_cursorLayers[static_cast<std::size_t>(page)].data();
}

void ScoreWindowFollowing::moveCursorLayer(int32_t page, const PlaybackCursor::Move& move)
{
    if (page < 0)
        return;
    PlaybackCursorLayer* layer = cursorLayer(page);
    if (move.frame.isEmpty()) {
        // Parked: only layers already made have anything to hide.
        if (layer != nullptr)
            layer->resetCursorRect();
        return;
    }
    if (layer == nullptr) {
        // Grows only as far as this page. If playback starts on page 4, slots 0 to 3 are left
        // null, which is why readers of the list test for null.
        if (m_cursorLayers.size() <= static_cast<std::size_t>(page))
            m_cursorLayers.resize(static_cast<std::size_t>(page) + 1);
        // The conversion asks the display for the page's place whenever the layer calls it, so it
        // uses the scale of that moment. The width and height are at least one pixel: a cursor 0.3
        // pixels wide would otherwise round to nothing.
        layer = new PlaybackCursorLayer(m_pageView, [this, page](const Rect& rect) {
            const Rect view = m_display.viewRectFromPage(page, rect);
            return QRect(qRound(view.x) + PageView::margin, qRound(view.y) + PageView::margin,
                std::max(1, qRound(view.width)), std::max(1, qRound(view.height)));
        });
        m_cursorLayers[static_cast<std::size_t>(page)] = layer;
    }
    // Each drawing pass of the page hands the cursor its place again; a
    // glide already under way to it goes on undisturbed.
    if (layer->isVisible() && layer->cursor().playbackCursor() == move.frame)
        return;
    layer->setPlayBackCursor(move.frame, 0.0f, 0.0f);
    layer->raise();
    // In single-page display only one page's cursor may show; side by side, the others are left
    // alone.
    if (!m_display.multiPageDisplay())
        parkOtherCursors(page);
}

void ScoreWindowFollowing::parkOtherCursors(int32_t page)
{
    for (std::size_t index = 0; index < m_cursorLayers.size(); ++index)
        if (static_cast<int32_t>(index) != page && m_cursorLayers[index] != nullptr
            && m_cursorLayers[index]->isVisible())
            m_cursorLayers[index]->resetCursorRect();
}

void ScoreWindowFollowing::pageChanged()
{
    // Done before the rulers' test, because cursors must be parked whether or not the rulers are
    // shown.
    if (!m_display.multiPageDisplay())
        parkOtherCursors(m_display.cPage());
    if (!m_rulers.shown())
        return;
    // If the new page has no view state, the rulers keep their previous client but are still
    // placed again.
    if (PageViewState* client = m_display.score().cPageView(m_display.cPage())) {
        m_rulers.setSideBySide(m_display.multiPageDisplay());
        m_rulers.updateRuler(*client);
    }
    placeRulers();
    redrawPages();
}

void ScoreWindowFollowing::placeRulers()
{
    if (!m_rulers.shown())
        return;
    // The viewport's geometry is in the scroll area's coordinates, the same ones its ruler
    // children are placed in. The vertical ruler starts below the horizontal one and is shorter by
    // that thickness, so they do not overlap.
    const QRect viewport = m_scrollArea.viewport()->geometry();
    m_horizontalRuler->setGeometry(viewport.x(), viewport.y(), viewport.width(), RulerWidget::thickness);
    m_verticalRuler->setGeometry(viewport.x(), viewport.y() + RulerWidget::thickness, RulerWidget::thickness,
        viewport.height() - RulerWidget::thickness);
    m_horizontalRuler->raise();
    m_verticalRuler->raise();
    setRulerOffsets();
}

// The mappings capture copies of the offsets and scale, so they go stale with any scroll, resize
// or zoom; this must run again after each. The two functions given to a ruler have to stay exact
// inverses.
void ScoreWindowFollowing::setRulerOffsets()
{
    const QRect viewport = m_scrollArea.viewport()->geometry();
    // Ruler pixels from the client page's points: the page's origin (its lower
    // left corner) is the rulers' zero.
    const int32_t page = m_display.cPage();
    const Rect frame = m_display.pageFrame(page);
    const double s = scale();
    // The frame is in pixels, and dividing by the scale gives points; a scale of zero or less is
    // replaced by 1.
    const double pageHeight = frame.height / (s > 0.0 ? s : 1.0);
    const QPoint corner = m_pageView.mapTo(&m_scrollArea, QPoint(0, 0)) - viewport.topLeft();
    const double left = corner.x() + PageView::margin + frame.x;
    const double top = corner.y() + PageView::margin + frame.y;
    const double startX = m_rulers.sideBySide() ? (m_rulers.client() != nullptr ? m_rulers.client()->multiPageStartX() : 0.0) : 0.0;
    // With left 40, scale 2 and startX 0, point 100 falls on pixel 240, and (240 - 40) / 2 leads
    // back to 100.
    m_horizontalRuler->setMapping([left, s, startX](double x) { return left + (x - startX) * s; },
        [left, s, startX](double pixels) { return (pixels - left) / s + startX; }, s);
    // Points count up from the page's bottom and pixels down from the ruler's own top, which lies
    // one thickness below the viewport's. With top 30, page height 800 and scale 0.5, point 600 is
    // at 30 + 200 * 0.5 = 130 in the viewport, less the thickness in the ruler.
    const double rulerTop = RulerWidget::thickness;
    m_verticalRuler->setMapping([top, s, pageHeight, rulerTop](double y) { return top + (pageHeight - y) * s - rulerTop; },
        [top, s, pageHeight, rulerTop](double pixels) { return pageHeight - (pixels + rulerTop - top) / s; }, s);
}

void ScoreWindowFollowing::redrawPages()
{
    m_pageView.redrawMarked();
}

// Only looks on: the event is passed to the base class and still reaches the watched widget.
bool ScoreWindowFollowing::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::LayoutRequest)
        placeRulers();
    return QObject::eventFilter(watched, event);
}

}  // namespace tessarel
