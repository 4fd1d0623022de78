/*
 * Shows the pages of a score in a scrollable widget and turns mouse, menu and drop events into
 * page coordinates. A press is offered to the possible takers in a fixed order; the one that
 * tracks it keeps its page in m_trackedPage, and later moves and the release are mapped to that
 * page even when the pointer has left it. Changes leave marked rectangles in the PageDisplay,
 * which redrawMarked() collects, so a handler that changes the score or selection ends with it.
 * Display pixels become widget pixels by adding the margin.
 */
#include "views/PageView.h"

#include "views/QtModifiers.h"

#include <cmath>

#include <QAction>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollArea>

#include "interaction/cursor/InsertionCursor.h"
#include "interaction/menus/EditMenus.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/tools/BPFMarkerDrag.h"
#include "interaction/tools/LayoutButtonDrag.h"
#include "interaction/tools/PageTools.h"
#include "document/follower/GFWDController.h"
#include "document/score/ScoreView.h"
#include "interaction/display/SelectionDisplay.h"
#include "model/pages/Page.h"
#include "interaction/drops/ScoreDrops.h"
#include "document/entry/EntryContext.h"
#include "model/text/LMGFwdText.h"
#include "model/text/LMText.h"
#include "views/AttachedWindow.h"
#include "views/PageTextEditor.h"
#include "views/VolumeSliderLayer.h"
#include "editing/commands/PictureEdits.h"
#include "model/graphics/LMImportSound.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/System.h"
#include "platform/Pasteboard.h"
#include "platform/qt/QtPainterCanvas.h"
#include "platform/qt/QtPictureReader.h"

namespace tessarel {

namespace {

// Rounds the corner down and the size up: a rectangle at 10.6 with a width of 20.2 starts at 10
// plus the margin and is 21 wide. Callers that repaint marked areas widen the result by one pixel.
QRect pageViewPixels(const Rect& rect)
{
    return QRect(static_cast<int>(std::floor(rect.x)) + PageView::margin,
        static_cast<int>(std::floor(rect.y)) + PageView::margin, static_cast<int>(std::ceil(rect.width)),
        static_cast<int>(std::ceil(rect.height)));
}

}  // namespace

PageView::PageView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    registerForDragging();
    m_textEditor = new PageTextEditor(this);
    m_volumeSliders = new VolumeSliderLayer(this);
    // Taking a knob opens one undo step for the whole drag; each move redraws the number.
    m_volumeSliders->setDragStarted([this](LMImportSound& sound) {
        if (m_score != nullptr)
            PictureEdits::recordVolumeChange(*m_score, sound);
    });
    m_volumeSliders->setMoved([this](LMImportSound&) { redrawMarked(); });
    // The page draws pictures through the program's reader; a view shown
    // without the application (tests, tools) brings the platform's own.
    if (PictureReader::installed() == nullptr)
        PictureReader::install(&QtPictureReader::shared());
    QPalette surround = palette();
    surround.setColor(QPalette::Window, QColor(0xb4, 0xb4, 0xb4));
    setPalette(surround);
    setFixedSize(sizeHint());
}

PageView::~PageView() = default;

// Order matters: typing ends while m_score is still the old one, then what was built on that score
// goes, and the geometry is worked out last from the new display.
void PageView::setDocument(ScoreView* score, PageDisplay* display, Drawer* drawer)
{
    // The typing ends while its score is still there.
    if (score != m_score)
        m_textEditor->end();
    // The tools and the marker drag were made from the previous score; a later press makes new
    // ones.
    m_tools.reset();
    m_bpfDrag.reset();
    m_trackedPage = -1;
    m_draggingBar = false;
    m_score = score;
    // A display is kept just together with a score, so code that has found m_display set may use
    // m_score without asking again.
    m_display = score != nullptr ? display : nullptr;
    m_drawer = drawer;
    refreshGeometry();
}

// The values are kept as well as passed on, because the tools do not exist before the first press
// that needs them and are dropped with each change of document. setSound() and setGridOn() work
// the same way.
void PageView::setObjectEntry(Chooser* chooser, InsertionCursor* cursor, StepEntry* stepEntry)
{
    m_chooser = chooser;
    m_cursor = cursor;
    m_stepEntry = stepEntry;
    if (m_tools != nullptr) {
        m_tools->setChooser(chooser);
        m_tools->setInsertionCursor(cursor);
        m_tools->setStepEntry(stepEntry);
    }
}

void PageView::setSound(ControlPointDrag::Sound sound)
{
    m_sound = std::move(sound);
    // Copied and not moved on, since tools made later take the sound from the member.
    if (m_tools != nullptr)
        m_tools->setSound(m_sound);
}

void PageView::setGridOn(bool on)
{
    m_gridOn = on;
    if (m_tools != nullptr)
        m_tools->setGridOn(on);
}

void PageView::setPageSize(QSizeF points)
{
    m_pageSize = points;
    refreshGeometry();
}

QSizeF PageView::pageSize() const
{
    // The stored size stands in until a display with pages is set; after that the current page
    // decides.
    if (m_display == nullptr || m_display->pageCount() == 0)
        return m_pageSize;
    const Page& page = *m_score->pageList()[static_cast<std::size_t>(m_display->cPage())];
    return QSizeF(page.pageWidth(), page.pageHeight());
}

QRect PageView::pageRect() const
{
    if (m_display == nullptr)
        return QRect(margin, margin, qRound(m_pageSize.width()), qRound(m_pageSize.height()));
    return pageRectOf(m_display->cPage());
}

QRect PageView::pageRectOf(int32_t page) const
{
    // Without a display there is one blank page, number 0; other numbers give an empty rectangle,
    // as does a page the display has no frame for.
    if (m_display == nullptr)
        return page == 0 ? pageRect() : QRect();
    const Rect frame = m_display->pageFrame(page);
    return frame.isEmpty() ? QRect() : pageViewPixels(frame);
}

QSize PageView::sizeHint() const
{
    if (m_display == nullptr)
        return QSize(qRound(m_pageSize.width()) + 2 * margin, qRound(m_pageSize.height()) + 2 * margin);
    const Size size = m_display->documentSize();
    return QSize(static_cast<int>(std::ceil(size.width)) + 2 * margin,
        static_cast<int>(std::ceil(size.height)) + 2 * margin);
}

void PageView::refreshGeometry()
{
    setFixedSize(sizeHint());
    // The whole widget is repainted below, so the marks waiting in the display are taken and
    // dropped; otherwise the next redrawMarked() would draw them a second time.
    if (m_display != nullptr)
        (void)m_display->takeViewInvalidations();
    update();
}

void PageView::redrawMarked()
{
    if (m_display == nullptr)
        return;
    for (const Rect& rect : m_display->takeViewInvalidations())
        // One pixel more on every side for the outline drawn just outside a page.
        update(pageViewPixels(rect).adjusted(-1, -1, 1, 1));
}

// Repaints the pages that meet the exposed area, each in its own coordinates, and then puts the
// volume sliders in place. Without a display or a drawer it draws one blank page with its outline.
void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    m_lastPainted.clear();
    if (m_display == nullptr || m_drawer == nullptr) {
        const QRect page = pageRect();
        painter.fillRect(page, Qt::white);
        painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.0));
        painter.setBrush(Qt::NoBrush);
        // The outline lies just outside the page: for a page from pixel 20 to 119 the lines fall
        // on 19 and 120.
        painter.drawRect(page.adjusted(-1, -1, 0, 0));
        return;
    }
    const QRect exposed = event->rect();
    // The exposed area in the display's pixels, widened by the outline's pixel.
    const Rect area {static_cast<double>(exposed.x() - margin - 1), static_cast<double>(exposed.y() - margin - 1),
        static_cast<double>(exposed.width() + 2), static_cast<double>(exposed.height() + 2)};
    // Two areas are told apart here: the exposed one, which must be drawn again, and the whole
    // part now on screen, which the drawing pass receives as well.
    const QRect shown = visibleRegion().boundingRect();
    const Rect visible {static_cast<double>(shown.x() - margin), static_cast<double>(shown.y() - margin),
        static_cast<double>(shown.width()), static_cast<double>(shown.height())};
    // When no page meets the area, first lies above last and the loop does not run.
    const auto [first, last] = m_display->pagesIn(area);
    for (int32_t page = first; page <= last; ++page) {
        const Rect frame = m_display->pageFrame(page);
        const double scale = m_display->viewScaleOf(page);
        const Page& drawn = *m_score->pageList()[static_cast<std::size_t>(page)];
        // Page points of the exposed part, so that only what it meets draws.
        const Rect update = m_display->pageRectFromView(page, area);
        const Rect inPage = m_display->pageRectFromView(page, visible);
        painter.save();
        // The move comes before the scaling because the frame is in pixels and the drawing in
        // points: with the frame at 100 and a scale of 2, point 10 lands at the margin plus 120.
        painter.translate(margin + frame.x, margin + frame.y);
        painter.scale(scale, scale);
        painter.fillRect(QRectF(0.0, 0.0, drawn.pageWidth(), drawn.pageHeight()), Qt::white);
        {
            // The inner block ends the canvas before the painter's state is restored.
            QtPainterCanvas canvas(painter, drawn.pageHeight(), true);
            // The freehand path belongs to the page the tools work on; the other pages receive
            // none.
            const bool scrawling = m_tools != nullptr && m_tools->pageNumber() == page;
            PageDrawingPass::Request request {page, update, inPage, page == m_display->cPage(),
                &m_display->selectionDisplay(), scrawling ? &m_tools->quickScrawlPath() : nullptr, m_cursor};
            request.remote = m_remote;
            request.playback = m_playback;
            request.rulers = m_rulers;
            m_pass.draw(*m_score, canvas, *m_drawer, request);
        }
        painter.restore();
        m_lastPainted.push_back(page);
    }
    // Run with each paint of a document, so the sliders follow scrolling, zooming and changes to
    // the score.
    placeVolumeSliders();
}

// Gathers the sound sliders of the pages in view and hands the layer the complete list each time.
// Without a score or pages the list is empty, and it is handed over all the same.
void PageView::placeVolumeSliders()
{
    std::vector<VolumeSliderLayer::Shown> shown;
    if (m_score != nullptr && m_display != nullptr && m_display->pageCount() > 0) {
        // The pages in view; a view not on screen yet takes its whole area.
        QRect view = visibleRegion().boundingRect();
        if (view.isEmpty())
            view = rect();
        const Rect area {static_cast<double>(view.x() - margin), static_cast<double>(view.y() - margin),
            static_cast<double>(view.width()), static_cast<double>(view.height())};
        const auto [first, last] = m_display->pagesIn(area);
        const MeasureMaster& master = m_score->measureMaster();
        // The second bound keeps the index inside the page list, whatever range the display gives.
        for (int32_t page = first; page <= last && page < static_cast<int32_t>(m_score->pageList().size()); ++page) {
            const Page& onPage = *m_score->pageList()[static_cast<std::size_t>(page)];
            const Rect frame = m_display->pageFrame(page);
            const double scale = m_display->viewScaleOf(page);
            for (const auto& system : onPage.systemList()) {
                // Both ends count: a system from measure 5 to 8 is searched in 5, 6, 7 and 8, in
                // each voice.
                for (int32_t measure = system->firstMeasure(); measure <= system->lastMeasure(); ++measure) {
                    for (int32_t voice = 0; voice < master.voiceCount(); ++voice) {
                        const Measure* home = master.measureAt(voice, measure);
                        if (home == nullptr)
                            continue;
                        for (const auto& image : home->noteList()) {
                            // The note list holds images of several kinds, and the cast picks out
                            // the sounds. A sound is passed over when it is lost, has no slider,
                            // or has its slider on another page.
                            auto* sound = dynamic_cast<LMImportSound*>(image.get());
                            if (sound == nullptr || sound->lost() || sound->volumeSlider() == nullptr
                                || sound->volumeSlider()->pageIndex() != page)
                                continue;
                            // Page points, y upwards, to the view's pixels.
                            const Rect slider = sound->volumeSlider()->frame();
                            const double left = margin + frame.x + slider.x * scale;
                            // The slider's y is its lower edge, counted from the foot of the page.
                            // On a page 800 high, a slider at 100 with a height of 50 has its top
                            // at 800 - 100 - 50 = 650 points from the head, which is 1300 pixels
                            // at a scale of 2.
                            const double top = margin + frame.y + (onPage.pageHeight() - slider.y - slider.height) * scale;
                            // At least 8 by 16 pixels, so that a slider can still be taken hold of
                            // when the page is shown very small.
                            shown.push_back({sound, QRect(qRound(left), qRound(top), std::max(8, qRound(slider.width * scale)),
                                                        std::max(16, qRound(slider.height * scale)))});
                        }
                    }
                }
            }
        }
    }
    m_volumeSliders->show(shown);
}

namespace {

// The tools read the program's one modifier mapping.
uint32_t pageViewModifiers(Qt::KeyboardModifiers keys)
{
    return QtModifiers::flagsOf(keys);
}

}  // namespace

// Sets page and point just when it returns true; on false the caller's values are untouched.
bool PageView::pagePointAt(QPointF widgetPoint, int32_t& page, Point& point) const
{
    if (m_display == nullptr || m_display->pageCount() == 0)
        return false;
    // A rectangle without size stands for the point: its corner maps to the same place although
    // page y runs upwards, where one with a height would give its other edge.
    const Rect probe {widgetPoint.x() - margin, widgetPoint.y() - margin, 0.0, 0.0};
    // The search uses an area of one pixel. Should it meet more than one page, the first is taken.
    const auto [first, last] = m_display->pagesIn({probe.x, probe.y, 1.0, 1.0});
    if (first > last)
        return false;
    page = first;
    const Rect inPage = m_display->pageRectFromView(page, probe);
    point = {inPage.x, inPage.y};
    return true;
}

// Scrolls while a drag runs past the visible part. Nothing happens when the whole widget is shown
// or the point is still in view; otherwise the nearest scroll area around the page brings the
// point in with 5 pixels to spare.
void PageView::checkScroll(QPointF widgetPoint)
{
    const QRect shown = visibleRegion().boundingRect();
    if (shown == rect() || shown.contains(widgetPoint.toPoint()))
        return;
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureVisible(qRound(widgetPoint.x()), qRound(widgetPoint.y()), 5, 5);
            return;
        }
    }
}

// Offers the press in order to a tool still tracking, the cursor bar, a library button, a layout
// button, a marker and last the current tool. The first to take it ends the search, so moving a
// step changes what wins where things overlap.
void PageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_score == nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press on the page ends the typing into a text.
    m_textEditor->end();
    // QWidget's own double-click handler calls mousePressEvent(), so the second click of a pair
    // can arrive here as well, and the event's type tells it apart.
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    // The slur, curve and freehand tools take further clicks on their page.
    if (m_tools != nullptr && m_tools->tracking()) {
        // Mapped by the page where the gesture began, not by the page under the pointer, so a
        // curve carried over the page's edge keeps its coordinates.
        const Rect probe {event->position().x() - margin, event->position().y() - margin, 0.0, 0.0};
        const Rect inPage = m_display->pageRectFromView(m_trackedPage, probe);
        m_tools->mouseDown({{inPage.x, inPage.y}, pageViewModifiers(event->modifiers()), doubleClick ? 2 : 1});
        followMouse();
        redrawMarked();
        return;
    }
    int32_t page = 0;
    Point point;
    if (!pagePointAt(event->position(), page, point))
        return;
    // A further press during a bar drag starts nothing.
    if (m_draggingBar)
        return;
    // The bar's own boxes come before any tool, and only the view follows a bar drag.
    if (cursorBarPressed(page, point))
        return;
    // Double clicks are left out because the first click has already toggled the window, and a
    // second toggle would undo it.
    if (!doubleClick && libraryButtonPressed(page, point)) {
        emit pressEnded();
        return;
    }
    if (layoutButtonPressed(page, point, pageViewModifiers(event->modifiers())))
        return;
    if (m_score != nullptr && !doubleClick) {
        // Made at the first press that gets this far and kept until the document changes.
        if (m_bpfDrag == nullptr)
            m_bpfDrag = std::make_unique<BPFMarkerDrag>(*m_score);
        if (m_bpfDrag->press(point, page)) {
            // A press may be finished at once, with nothing to follow. In that case pressEnded()
            // is sent here; otherwise the release sends it.
            m_trackedPage = m_bpfDrag->tracking() ? page : -1;
            redrawMarked();
            if (!m_bpfDrag->tracking())
                emit pressEnded();
            return;
        }
    }
    // The tools are made by the first press that nothing else took, and receive here all that the
    // setters have kept for them.
    if (m_tools == nullptr) {
        m_tools = std::make_unique<PageTools>(*m_score, *m_display, page);
        m_tools->setChooser(m_chooser);
        m_tools->setInsertionCursor(m_cursor);
        m_tools->setStepEntry(m_stepEntry);
        m_tools->setGridOn(m_gridOn);
        m_tools->setSound(m_sound);
    }
    m_tools->setPageNumber(page);
    m_trackedPage = page;
    // Noted before the tool acts, so that openNewText() can tell a text made by this click from
    // one that was already current.
    m_imageAtPress = m_score->entryContext().cImage();
    // Fixed at the press for the whole gesture, since the modifier keys may have changed by the
    // release. It uses the real keys, without the Shift that the link toggle may add below.
    m_trackedMode = PageTools::effectiveMode(m_score->whatFlag(), pageViewModifiers(event->modifiers()));
    // A new click of the select tool puts away the menus of the last selection.
    if (m_trackedMode == PageTools::Select)
        m_display->selectionDisplay().editMenus().resetEditMenu();
    uint32_t modifiers = pageViewModifiers(event->modifiers());
    // With the edit menu's link toggle on, plain clicks add to the selection as Shift-clicks do.
    if (m_display->selectionDisplay().editMenus().isShiftKeyDown(modifiers))
        modifiers |= MouseModifiers::shift;
    m_tools->mouseDown({point, modifiers, doubleClick ? 2 : 1});
    followMouse();
    redrawMarked();
    // The text tools make their text at the press.
    openNewText(page);
}

// Mouse tracking depends on the tools, the layout mode and the ruler tracking together, so this is
// called again after a change to the tools or the rulers.
void PageView::followMouse()
{
    // Moves without a button reach the page only while a gesture follows them,
    // or while the layout buttons take presses, where they show their cursor.
    const bool layoutMode = m_score != nullptr && m_score->shouldDrawButtons();
    setMouseTracking((m_tools != nullptr && m_tools->followsMouseMoved()) || layoutMode || m_rulerTracking != nullptr);
}

// Returns true when a button took the press, which stops the search in mousePressEvent(). A button
// that refuses the press returns false and leaves it to the next taker.
bool PageView::layoutButtonPressed(int32_t page, Point point, uint32_t modifiers)
{
    if (m_score == nullptr || !m_score->shouldDrawButtons() || page < 0
        || static_cast<std::size_t>(page) >= m_score->pageList().size())
        return false;
    LayoutButton* button = LayoutButtonDrag::buttonAt(*m_score->pageList()[static_cast<std::size_t>(page)], point);
    if (button == nullptr)
        return false;
    if (m_buttonDrag == nullptr)
        m_buttonDrag = std::make_unique<LayoutButtonDrag>(*m_score, m_display);
    if (!m_buttonDrag->press(*button, page, point, modifiers))
        return false;
    m_trackedPage = page;
    redrawMarked();
    // A press that starts no drag is complete here, so the tracked page is cleared and the end
    // reported without waiting for a release.
    if (!m_buttonDrag->tracking()) {
        m_trackedPage = -1;
        emit pressEnded();
    }
    return true;
}

void PageView::showLayoutButtonCursor(QPointF widgetPoint)
{
    int32_t page = 0;
    Point point;
    const bool over = m_score != nullptr && m_score->shouldDrawButtons()
        && pagePointAt(widgetPoint, page, point)
        && static_cast<std::size_t>(page) < m_score->pageList().size()
        && LayoutButtonDrag::buttonAt(*m_score->pageList()[static_cast<std::size_t>(page)], point) != nullptr;
    // Acts just on entering or leaving a button. If it ran at each move, the saved cursor would be
    // overwritten by the arrow and could not be put back.
    if (over == m_overLayoutButton)
        return;
    m_overLayoutButton = over;
    if (over) {
        m_cursorBeforeButton = cursor();
        setCursor(Qt::ArrowCursor);
    } else {
        setCursor(m_cursorBeforeButton);
    }
}

bool PageView::libraryButtonPressed(int32_t page, Point point)
{
    // The last text drawn lies on top.
    const auto& texts = m_score->textList();
    // Runs from the end of the list, so where buttons overlap the one on top is found.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        auto* group = dynamic_cast<LMGFwdText*>(it->get());
        const GFWDButton* button = group != nullptr ? group->gfwdButton() : nullptr;
        if (button == nullptr || button->pageView() != page || !button->contains(point))
            continue;
        // Held: closing redraws, which may reorder the list.
        const std::shared_ptr<LMText> held = *it;
        GFWDController* library = m_score->controller() != nullptr ? m_score->controller()->gfwdController() : nullptr;
        group->toggleWindow(AttachedWindow::openerFor(*this), library);
        redrawMarked();
        update();
        return true;
    }
    return false;
}

// Returns true when the press fell on one of the bar's boxes. If the bar is not dragging
// afterwards the click is already complete, and pressEnded() is sent at once.
bool PageView::cursorBarPressed(int32_t page, Point point)
{
    // The bar stands on the current page only.
    if (m_cursor == nullptr || page != m_display->cPage() || !m_cursor->checkVABox(point))
        return false;
    m_draggingBar = m_cursor->dragging();
    m_trackedPage = page;
    redrawMarked();
    if (!m_draggingBar)
        emit pressEnded();
    return true;
}

// The ruler tracking sees each move first. After that the running gesture takes it, asked in the
// order layout button, marker, cursor bar, tool, and a move without a gesture ends with the check
// of the cursor over layout buttons.
void PageView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_rulerTracking)
        m_rulerTracking(event->position(), true);
    if (m_buttonDrag != nullptr && m_buttonDrag->tracking() && m_display != nullptr) {
        const Rect probe {event->position().x() - margin, event->position().y() - margin, 0.0, 0.0};
        const Rect inPage = m_display->pageRectFromView(m_trackedPage, probe);
        m_buttonDrag->move({inPage.x, inPage.y}, pageViewModifiers(event->modifiers()));
        checkScroll(event->position());
        // Each step's area is drawn before the next step runs.
        QRegion stepArea;
        // The same areas that redrawMarked() would use, but joined and painted at once with
        // repaint(); update() could merge several steps into one paint.
        for (const Rect& rect : m_display->takeViewInvalidations())
            stepArea += pageViewPixels(rect).adjusted(-1, -1, 1, 1);
        if (!stepArea.isEmpty())
            repaint(stepArea);
        return;
    }
    if (m_bpfDrag != nullptr && m_bpfDrag->tracking() && m_display != nullptr) {
        const Rect probe {event->position().x() - margin, event->position().y() - margin, 0.0, 0.0};
        const Rect inPage = m_display->pageRectFromView(m_trackedPage, probe);
        m_bpfDrag->move({inPage.x, inPage.y});
        redrawMarked();
        return;
    }
    // With the left button held the cursor belongs to the gesture and is not switched.
    if (!(event->buttons() & Qt::LeftButton))
        showLayoutButtonCursor(event->position());
    if (m_draggingBar && m_display != nullptr) {
        const Rect probe {event->position().x() - margin, event->position().y() - margin, 0.0, 0.0};
        const Rect inPage = m_display->pageRectFromView(m_trackedPage, probe);
        Point point {inPage.x, inPage.y};
        m_cursor->checkPageBoundaries(*m_display, m_trackedPage, point);
        m_cursor->dragTo(point);
        checkScroll(event->position());
        redrawMarked();
        return;
    }
    if (m_tools == nullptr || !m_tools->tracking() || m_display == nullptr)
        return;
    const Rect probe {event->position().x() - margin, event->position().y() - margin, 0.0, 0.0};
    const Rect inPage = m_display->pageRectFromView(m_trackedPage, probe);
    m_tools->mouseDragged({{inPage.x, inPage.y}, pageViewModifiers(event->modifiers()), 1});
    checkScroll(event->position());
    redrawMarked();
}

// Asks the gestures in the same order as the moves. Each ending maps the point while m_trackedPage
// is still valid, clears the page when its tracking is over and then sends pressEnded().
void PageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_buttonDrag != nullptr && m_buttonDrag->tracking() && event->button() == Qt::LeftButton
        && m_display != nullptr) {
        const Rect probe {event->position().x() - margin, event->position().y() - margin, 0.0, 0.0};
        const Rect inPage = m_display->pageRectFromView(m_trackedPage, probe);
        m_buttonDrag->release({inPage.x, inPage.y}, pageViewModifiers(event->modifiers()));
        m_trackedPage = -1;
        followMouse();
        redrawMarked();
        emit pressEnded();
        return;
    }
    if (m_bpfDrag != nullptr && m_bpfDrag->tracking() && event->button() == Qt::LeftButton) {
        m_bpfDrag->release();
        m_trackedPage = -1;
        redrawMarked();
        emit pressEnded();
        return;
    }
    if (m_draggingBar && event->button() == Qt::LeftButton && m_display != nullptr) {
        const Rect probe {event->position().x() - margin, event->position().y() - margin, 0.0, 0.0};
        const Rect inPage = m_display->pageRectFromView(m_trackedPage, probe);
        m_cursor->endDrag({inPage.x, inPage.y});
        m_draggingBar = false;
        m_trackedPage = -1;
        redrawMarked();
        emit pressEnded();
        return;
    }
    if (event->button() != Qt::LeftButton || m_tools == nullptr || !m_tools->tracking() || m_display == nullptr)
        return;
    const Rect probe {event->position().x() - margin, event->position().y() - margin, 0.0, 0.0};
    const Rect inPage = m_display->pageRectFromView(m_trackedPage, probe);
    m_tools->mouseUp({{inPage.x, inPage.y}, pageViewModifiers(event->modifiers()), 1});
    // Kept for openNewText() below, as m_trackedPage may be cleared before then.
    const int32_t madeOnPage = m_trackedPage;
    // The slur, curve and freehand tools go on tracking over further clicks.
    if (!m_tools->tracking()) {
        // This settles, by the mode held since the press, whether an edit menu is wanted;
        // showEditMenus() below then brings the menu on screen to match.
        m_display->selectionDisplay().showEditMenuAfter(m_trackedMode, {inPage.x, inPage.y}, m_trackedPage);
        m_trackedPage = -1;
    }
    followMouse();
    redrawMarked();
    showEditMenus();
    emit pressEnded();
    // Last, once the window has taken the press's end: the keys go to the text.
    openNewText(madeOnPage);
}

void PageView::leaveEvent(QEvent* event)
{
    // The false flag says that the pointer is gone, so the empty point is not to be read as a
    // position.
    if (m_rulerTracking)
        m_rulerTracking({}, false);
    QWidget::leaveEvent(event);
}

void PageView::setRulerTracking(RulerTracking tracking)
{
    // An empty function turns the tracking off; followMouse() then drops the moves without a
    // button unless something else needs them.
    m_rulerTracking = std::move(tracking);
    followMouse();
}

// Kept as plain pointers and read at each paint, so the objects must stay alive until they are
// replaced here.
void PageView::setOverlays(const RemoteDisplay* remote, PlaybackFollowing* playback, const GuideRulers* rulers)
{
    m_remote = remote;
    m_playback = playback;
    m_rulers = rulers;
    update();
}

Rect PageView::documentUnscaledVisibleRect() const
{
    if (m_display == nullptr)
        return {};
    // The part of the widget on screen, given in points of the current page; edit menus are placed
    // inside it.
    const QRect shown = visibleRegion().boundingRect();
    const Rect visible {static_cast<double>(shown.x() - margin), static_cast<double>(shown.y() - margin),
        static_cast<double>(shown.width()), static_cast<double>(shown.height())};
    return m_display->pageRectFromView(m_display->cPage(), visible);
}

// Brings the popup into line with the state of the edit menus: closes it when none is due or the
// other kind is, and otherwise fills and places it. It can be called at any time, since it starts
// from that state and not from what was shown before.
void PageView::showEditMenus()
{
    EditMenus* menus = m_display != nullptr ? &m_display->selectionDisplay().editMenus() : nullptr;
    const bool shown = menus != nullptr && (menus->editMenuVisible() || menus->editMenu2Visible());
    // If both kinds are marked visible, the range menu wins.
    const QString name = shown && menus->editMenu2Visible() ? QStringLiteral("Range Edit Menu") : QStringLiteral("Edit Menu");
    // A menu of the same kind still up is moved and refilled: one menu per kind.
    if (m_editPopup != nullptr && (!shown || m_editPopup->objectName() != name || !m_editPopup->isVisible())) {
        m_editPopup->close();
        // Deleted once control is back in the event loop, so a popup still busy with a click is
        // not destroyed under it.
        m_editPopup->deleteLater();
        m_editPopup = nullptr;
    }
    if (!shown)
        return;
    QMenu* popup = m_editPopup != nullptr ? m_editPopup.data() : new QMenu(this);
    // Clearing deletes the popup's own actions and their connections with them, so filling it
    // again does not make an entry act twice.
    popup->clear();
    popup->setObjectName(name);
    for (const EditMenus::Entry& entry : menus->editMenu2Visible() ? EditMenus::editMenu2Entries()
                                                                     : EditMenus::editMenuEntries()) {
        QAction* action = popup->addAction(QString::fromUtf8(entry.title.data(), static_cast<qsizetype>(entry.title.size())));
        action->setData(entry.tag);
        action->setEnabled(menus->canPerform(entry.tag));
        if (entry.tag == EditMenus::linkTag) {
            action->setCheckable(true);
            action->setChecked(menus->editLinkOn());
        }
        // The tag and the kind of menu are copied for the closure, because by the time of the
        // click the entry is out of scope and the other menu may be showing.
        const int32_t tag = entry.tag;
        const bool range = menus->editMenu2Visible();
        connect(action, &QAction::triggered, this, [this, tag, range, title = action->text()] {
            if (m_display == nullptr)
                return;
            // The panel hands its button to the score, its delegate.
            const auto run = [this, tag, range] {
                // Looked up when the action runs, so it belongs to the display of that moment.
                EditMenus& score = m_display->selectionDisplay().editMenus();
                const EditMenuController* panel = range ? score.editMenu2() : score.editMenu();
                if (panel != nullptr)
                    panel->doAction(tag);
            };
            if (m_editMenuRoute)
                m_editMenuRoute(title, run);
            else
                run();
            // The marks are drawn right away, but the menu is renewed through the event queue:
            // showEditMenus() clears the popup, which would delete the action whose signal is
            // still running.
            redrawMarked();
            // The arrows bring the menu back where it stood; the others close it.
            QMetaObject::invokeMethod(this, [this] { showEditMenus(); }, Qt::QueuedConnection);
        });
    }
    const Rect beside = menus->lastEditMenuLocation();
    // Comes after the filling, since the popup's size depends on its entries. The place found is
    // stored in the menus, and placeEditMenu() reads it from there.
    menus->placeMenu(beside, documentUnscaledVisibleRect(), pageSizeOf(*popup));
    m_editPopup = popup;
    placeEditMenu(*popup);
}

// Turns the popup's pixels into points of the current page: 200 pixels at a scale of 2 count as
// 100 points.
Size PageView::pageSizeOf(const QMenu& popup) const
{
    const double scale = m_display != nullptr ? m_display->viewScaleOf(m_display->cPage()) : 1.0;
    const QSize size = popup.sizeHint();
    return {size.width() / scale, size.height() / scale};
}

void PageView::placeEditMenu(QMenu& popup)
{
    const EditMenus& menus = m_display->selectionDisplay().editMenus();
    // The frame's top left corner, where a menu is placed on screen.
    const Rect frame = m_display->viewRectFromPage(menus.lastEditMenuPage(), menus.placement().frame);
    const QPoint at(static_cast<int>(frame.x) + margin, static_cast<int>(frame.y) + margin);
    // A popup already on screen is moved; opening it again is needed just when it is hidden.
    if (popup.isVisible())
        popup.move(mapToGlobal(at));
    else
        popup.popup(mapToGlobal(at));
}

// Places the open menu again without filling it. Nothing happens when no popup exists.
void PageView::scaleEditMenu()
{
    if (m_display == nullptr || m_editPopup == nullptr)
        return;
    EditMenus& menus = m_display->selectionDisplay().editMenus();
    menus.scaleEditMenu(documentUnscaledVisibleRect(), pageSizeOf(*m_editPopup));
    placeEditMenu(*m_editPopup);
}

// ---- Drops ---------------------------------------------------------------------------------------------

namespace {

std::optional<std::vector<std::uint8_t>> pageViewDropBytes(const QMimeData& data, const QString& type)
{
    // A missing type gives no value at all, which differs from a type that is present with no
    // bytes.
    if (!data.hasFormat(type))
        return std::nullopt;
    const QByteArray bytes = data.data(type);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// What the toolkit's drag data offers a page, in the kinds a drop knows.
DropOffer pageViewDropOffer(const QMimeData& data)
{
    DropOffer offer;
    offer.colour = data.hasColor();
    // Addresses that are not local files are passed over.
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            offer.files.emplace_back(url.toLocalFile().toStdString());
    offer.rtfd = pageViewDropBytes(data, QStringLiteral("application/x-rtfd"));
    offer.rtf = pageViewDropBytes(data, QString::fromLatin1(Pasteboard::rtfType.data(),
                                            static_cast<qsizetype>(Pasteboard::rtfType.size())));
    // The general name for rich text is tried just when the pasteboard's own type gave nothing.
    if (!offer.rtf)
        offer.rtf = pageViewDropBytes(data, QStringLiteral("application/rtf"));
    // Qt also reports the addresses of dragged files as text, so text is taken just when there are
    // no files; otherwise a dropped file could arrive as its path, too.
    if (offer.files.empty() && data.hasText()) {
        const QByteArray text = data.text().toUtf8();
        offer.plainText = std::vector<std::uint8_t>(text.begin(), text.end());
    }
    // Each picture form in the drag is added, in the order the drag lists them.
    for (const QString& format : data.formats()) {
        if (format.startsWith(QStringLiteral("image/")) || format == QStringLiteral("application/pdf")
            || format == QStringLiteral("application/postscript")) {
            const QByteArray bytes = data.data(format);
            offer.pictures.emplace_back(bytes.begin(), bytes.end());
        }
    }
    return offer;
}

}  // namespace

void PageView::registerForDragging()
{
    // Files, colours, rich and plain text and picture data: Qt offers every
    // form of a drag to the one drop handler, which picks what it knows.
    setAcceptDrops(true);
}

std::vector<std::filesystem::path> PageView::scoreFilesIn(const QMimeData& data)
{
    std::vector<std::filesystem::path> files;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        // Judged by the ending after the last dot, in small letters: "Song.MID" counts as a MIDI
        // file. The contents are not looked at.
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        if (suffix == QStringLiteral("qv") || suffix == QStringLiteral("qvp") || suffix == QStringLiteral("musicxml")
            || suffix == QStringLiteral("mxl") || suffix == QStringLiteral("mid") || suffix == QStringLiteral("midi"))
            files.emplace_back(url.toLocalFile().toStdString());
    }
    return files;
}

void PageView::dragEnterEvent(QDragEnterEvent* event)
{
    // Score files are welcome even when no score is open, as long as an opener is set.
    if (m_scoreFileOpener && event->mimeData() != nullptr && !scoreFilesIn(*event->mimeData()).empty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    if (m_score == nullptr || event->mimeData() == nullptr) {
        event->ignore();
        return;
    }
    const ScoreDrops drops(*m_score, m_display, PictureReader::installed());
    // The offer is judged together with whether anything is selected; an answer of None refuses
    // the drag on entry.
    const auto operation = drops.dragOperationForDraggingInfo(pageViewDropOffer(*event->mimeData()), m_score->editList().empty());
    if (operation == ScoreDrops::Operation::None) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Checks just the position, as the contents were judged on entry. Other drags are refused between
// the pages and accepted again over a page, while score files are accepted anywhere.
void PageView::dragMoveEvent(QDragMoveEvent* event)
{
    int32_t page = 0;
    Point point;
    const bool scoreFiles = m_scoreFileOpener && event->mimeData() != nullptr && !scoreFilesIn(*event->mimeData()).empty();
    if (!scoreFiles && (m_score == nullptr || !pagePointAt(event->position(), page, point))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PageView::dropEvent(QDropEvent* event)
{
    // Score files open as scores, wherever they are dropped.
    if (m_scoreFileOpener && event->mimeData() != nullptr) {
        if (const auto files = scoreFilesIn(*event->mimeData()); !files.empty()) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
            m_scoreFileOpener(files);
            return;
        }
    }
    // Below zero means that the drop was refused. Zero means that it was handled but placed
    // nothing, and it is still accepted.
    if (event->mimeData() == nullptr || dropMimeData(*event->mimeData(), event->position()) < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Returns -1 without a score or off the pages, and otherwise the number of things placed.
int PageView::dropMimeData(const QMimeData& data, QPointF widgetPoint)
{
    // Cleared before the early return, so a refused drop does not leave the message of the one
    // before.
    m_lastDropMessage.clear();
    int32_t page = 0;
    Point point;
    if (m_score == nullptr || !pagePointAt(widgetPoint, page, point))
        return -1;
    ScoreDrops drops(*m_score, m_display, PictureReader::installed());
    const ScoreDrops::Outcome outcome = drops.concludeDragOperation(pageViewDropOffer(data), page, point);
    m_lastDropMessage = QString::fromStdString(outcome.message());
    if (!m_lastDropMessage.isEmpty()) {
        // Told without stopping the program: the drop has already done what it could.
        auto* box = new QMessageBox(QMessageBox::Warning, tr("Drop"), m_lastDropMessage, QMessageBox::Ok, this);
        // open() returns at once, so no one is left to delete the box; it deletes itself when
        // closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    if (outcome.bringsForward) {
        window()->raise();
        window()->activateWindow();
    }
    if (!outcome.placed.empty())
        redrawMarked();
    return static_cast<int>(outcome.placed.size());
}

// ---- Typing into texts -----------------------------------------------------------------------------

void PageView::beginTextEditing(const std::shared_ptr<LMText>& text, int32_t page)
{
    if (m_score == nullptr || m_display == nullptr || !text)
        return;
    // The editor ends any text it still has before it takes this one.
    m_textEditor->begin(*m_score, *m_display, text, page);
}

void PageView::openNewText(int32_t page)
{
    // A text tool's new text opens for typing at once.
    const bool textTool = m_trackedMode == PageTools::PageText || m_trackedMode == PageTools::MeasureText
        || m_trackedMode == PageTools::MaxText
        || (m_trackedMode >= PageTools::FwdText && m_trackedMode <= PageTools::KillFwdText);
    // Called after the press and again after the release, as a tool may make its text at either.
    // The current image must be a text, differ from the one noted at the press and not be open in
    // the editor already; the last test keeps the release from restarting what the press opened.
    // If the noted image is gone, lock() gives null, which never equals a text that was found.
    const auto made = std::dynamic_pointer_cast<LMText>(m_score->entryContext().cImage());
    if (!textTool || !made || made == m_imageAtPress.lock() || made.get() == m_textEditor->text())
        return;
    beginTextEditing(made, page);
}

void PageView::endTextEditing()
{
    m_textEditor->end();
}

}  // namespace tessarel
