/*
 * Paints page thumbnails with a marked rectangle and turns drags of that rectangle into scroll
 * positions of the score's window. Painting, dragging and scrolling share m_geometry: updateView
 * and setViewRect load it from the window, dragTo moves its rectangle, and scrollScore sends the
 * result back to the scroll bars. The score and its window are looked up again for each paint and
 * drag step, so either may disappear in between. Geometry and mouse points run y down while the
 * canvas runs y up, so shapes are flipped by the view's height just before drawing.
 */
#include "views/panels/OverviewPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <string>

#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "interaction/display/PageDisplay.h"
#include "model/pages/Page.h"
#include "platform/qt/QtPainterCanvas.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"

namespace tessarel {

namespace {

QRectF overviewQRect(const Rect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

OverView::OverView(MainScore mainScore, WindowOf windowOf, QWidget* parent)
    : QWidget(parent), m_mainScore(std::move(mainScore)), m_windowOf(std::move(windowOf))
{
    setObjectName(QStringLiteral("overView"));
    setMinimumSize(static_cast<int>(OverviewGeometry::viewSize.width),
        static_cast<int>(OverviewGeometry::viewSize.height));
}

QSize OverView::sizeHint() const
{
    return {static_cast<int>(OverviewGeometry::viewSize.width), static_cast<int>(OverviewGeometry::viewSize.height)};
}

// Returns a window only if it also has a display, which is why the helpers taking a ScoreWindow
// reference use display() without a test. An empty callback counts as no score or no window.
ScoreWindow* OverView::mainWindow() const
{
    ScoreView* score = m_mainScore ? m_mainScore() : nullptr;
    if (score == nullptr || !m_windowOf)
        return nullptr;
    ScoreWindow* window = m_windowOf(score);
    return window != nullptr && window->display() != nullptr ? window : nullptr;
}

// Turns the window's visible pixels into document points by taking off the origin page's position
// and dividing by the scale. With the page at x 20, scale 2 and a visible part from x 120, 400
// wide, the result starts at 50 and is 200 wide.
Rect OverView::visibleDocument(ScoreWindow& window) const
{
    PageDisplay& display = *window.display();
    // The strip's document starts at the first page, a single page at itself.
    const int32_t origin = display.multiPageDisplay() ? 0 : display.cPage();
    const Rect start = display.pageFrame(origin);
    const double scale = display.viewScaleOf(display.cPage());
    const QRect visible = window.visibleViewRect();
    // Written as a negated test so that NaN is refused along with zero and negative scales, before
    // the divisions below.
    if (!(scale > 0.0))
        return {};
    return {(visible.x() - start.x) / scale, (visible.y() - start.y) / scale, visible.width() / scale,
        visible.height() / scale};
}

// The distance from the first page's left edge to the current page's, in document points: frames
// at x 20 and 1320 with scale 2 give 650. A single page is its own origin, hence 0.
double OverView::multiPageStartX(ScoreWindow& window) const
{
    PageDisplay& display = *window.display();
    const double scale = display.viewScaleOf(display.cPage());
    if (!display.multiPageDisplay() || !(scale > 0.0))
        return 0.0;
    return (display.pageFrame(display.cPage()).x - display.pageFrame(0).x) / scale;
}

void OverView::setViewRect(ScoreWindow& window)
{
    const PageDisplay& display = *window.display();
    m_geometry.setViewRect(visibleDocument(window), display.multiPageDisplay(), display.cPage());
}

// Works on the score given, which need not be the one m_mainScore returns. If that score has no
// window with a display, the page sizes still change but the marked rectangle stays as it was.
void OverView::updateView(ScoreView* score)
{
    if (score == nullptr)
        return;
    const Rect& page = score->docRect();
    m_geometry.setScaleFrom({page.width, page.height});
    m_geometry.setPageRect({page.width, page.height});
    if (ScoreWindow* window = m_windowOf ? m_windowOf(score) : nullptr; window != nullptr && window->display())
        setViewRect(*window);
    repaint();
}

// Rectangles are placed by their lower edge once y runs up, so the height is taken off as well: in
// a view 200 high, y 30 with height 50 becomes 120.
Rect OverView::upwards(const Rect& rect) const
{
    return {rect.x, static_cast<double>(height()) - rect.y - rect.height, rect.width, rect.height};
}

// The order matters, as later steps paint over earlier ones: the white ground has to come before
// the outline, staves and number.
void OverView::drawScorePage(Canvas& canvas, Drawer& drawer, const ScoreView& score, int32_t page, const Rect& frame) const
{
    const Rect up = upwards(frame);
    canvas.setFillColor(Color::white());
    canvas.fillRect(up);
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(up);
    drawStaves(canvas, drawer, score, page, frame);
    displayPageNumber(canvas, drawer, page, frame);
}

void OverView::drawStaves(Canvas& canvas, Drawer& drawer, const ScoreView& score, int32_t page, const Rect& frame) const
{
    const auto& pages = score.pageList();
    // A page index outside the list, an empty entry or a frame without width draws no staves; the
    // page's ground and number are still drawn by drawScorePage.
    if (!(frame.width > 0.0) || page < 0 || static_cast<std::size_t>(page) >= pages.size() || !pages[static_cast<std::size_t>(page)])
        return;
    const double top = static_cast<double>(height());
    canvas.setStrokeColor(Color::black());
    // The bars come back y down inside the frame, so both ends are flipped here; points have no
    // height to take off, unlike in upwards.
    for (const auto& bar : m_geometry.staffBars(*pages[static_cast<std::size_t>(page)], frame, score.docRect().height))
        drawer.drawLineWithWidth(canvas, static_cast<float>(bar.from.x), static_cast<float>(top - bar.from.y),
            static_cast<float>(bar.to.x), static_cast<float>(top - bar.to.y), static_cast<float>(bar.width));
}

// Pages count from 0 inside and from 1 on the thumbnail. The width is measured in the same font
// that draws the number, so the position from pageNumberOrigin fits the text.
void OverView::displayPageNumber(Canvas& canvas, Drawer& drawer, int32_t page, const Rect& frame) const
{
    const std::string number = std::to_string(page + 1);
    const DrawerFont font = drawer.makeFont("Helvetica", static_cast<float>(m_geometry.fontSize()));
    const Point at = m_geometry.pageNumberOrigin(frame, Drawer::widthOfString(number, font));
    drawer.placeColouredCharAt(canvas, number, static_cast<float>(at.x),
        static_cast<float>(static_cast<double>(height()) - at.y), font, hollinColor);
}

// The grey ground comes first and is all that shows without a score or window. The tint must come
// last, since it multiplies with the colours already painted.
void OverView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0xd6, 0xd6, 0xd6));
    ScoreView* score = m_mainScore ? m_mainScore() : nullptr;
    ScoreWindow* window = mainWindow();
    if (score == nullptr || window == nullptr)
        return;
    const PageDisplay& display = *window->display();
    if (m_drawer != nullptr) {
        QtPainterCanvas canvas(painter, height(), true);
        for (const auto& thumbnail : m_geometry.thumbnails(display.multiPageDisplay(), display.cPage(),
                 static_cast<int32_t>(score->pageList().size())))
            drawScorePage(canvas, *m_drawer, *score, thumbnail.page, thumbnail.frame);
    }
    // The pages show through the tint, darkened.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    // Multiplying by this tint turns white paper into the tint itself and leaves black lines
    // black.
    painter.fillRect(overviewQRect(m_geometry.viewRect()),
        QColor::fromRgbF(middleCColor.red, middleCColor.green, middleCColor.blue, middleCColor.alpha));
}

// Remembers where inside the rectangle the press fell, so the rectangle keeps its place under the
// pointer: a press at (50, 40) on a rectangle at (30, 30) stores (20, 10). A press outside still
// starts a drag, but dragTo then ignores the moves.
void OverView::beginDrag(QPointF point)
{
    ScoreWindow* window = mainWindow();
    if (window == nullptr)
        return;
    m_dragging = true;
    window->display()->setDragOverview(true);
    const Rect& marked = m_geometry.viewRect();
    m_grabbed = marked.contains({point.x(), point.y()});
    m_grab = {point.x() - marked.x, point.y() - marked.y};
    m_last = point;
}

void OverView::dragTo(QPointF point)
{
    ScoreWindow* window = mainWindow();
    if (!m_dragging || !m_grabbed || window == nullptr || point == m_last)
        return;
    m_last = point;
    PageDisplay& display = *window->display();
    const bool sideBySide = display.multiPageDisplay();
    // The rectangle moves first; both the page turn and the scrolling below read its new position
    // from m_geometry.
    m_geometry.constrainRect({point.x(), point.y()}, m_grab, sideBySide);
    bool turned = false;
    if (sideBySide) {
        // A turn slides the pages and then reads the marked part back from the refreshed window.
        // Scrolling is skipped for that step, because the rectangle already follows the window.
        const int32_t turn = m_geometry.checkScroll(display.cPage(), display.pageCount());
        if (turn != 0) {
            display.multiPageSlide(turn);
            window->refresh();
            setViewRect(*window);
            turned = true;
        }
    }
    if (!turned)
        scrollScore(*window);
    repaint();
}

// The flags are cleared before the window is tested, so a window that went away during the drag
// cannot leave the view dragging.
void OverView::endDrag()
{
    ScoreWindow* window = mainWindow();
    m_dragging = false;
    m_grabbed = false;
    if (window == nullptr)
        return;
    window->display()->setDragOverview(false);
    // A click that missed the rectangle still brings the score back.
    scrollScore(*window);
}

// The reverse of visibleDocument: document points times the scale, plus the origin page's
// position. With target 50, scale 2 and the page at 20, the bar goes to 120 plus the margin.
// Scroll bars clamp values outside their range.
void OverView::scrollScore(ScoreWindow& window)
{
    PageDisplay& display = *window.display();
    const bool sideBySide = display.multiPageDisplay();
    const Point target = m_geometry.scrollTarget(sideBySide, multiPageStartX(window));
    const int32_t origin = sideBySide ? 0 : display.cPage();
    const Rect start = display.pageFrame(origin);
    const double scale = display.viewScaleOf(display.cPage());
    window.raise();
    window.activateWindow();
    window.scrollArea()->horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(start.x + target.x * scale)) + PageView::margin);
    window.scrollArea()->verticalScrollBar()->setValue(
        static_cast<int>(std::lround(start.y + target.y * scale)) + PageView::margin);
}

void OverView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        beginDrag(event->position());
}

void OverView::mouseMoveEvent(QMouseEvent* event)
{
    // Move events carry no single button, so the set of held buttons is tested here, unlike in
    // press and release.
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->position());
}

void OverView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        endDrag();
}

OverviewPanel::OverviewPanel(OverView::MainScore mainScore, OverView::WindowOf windowOf, QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Overview"));
    // The controller's overviewPanel, kept under its frame name.
    setObjectName(QStringLiteral("OverviewPanel"));
    // The panel is the view's parent, so Qt deletes the view with it.
    m_view = new OverView(std::move(mainScore), std::move(windowOf), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

}  // namespace tessarel
