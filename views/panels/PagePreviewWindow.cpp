/*
 * Shows the score's pages as plain child widgets on a grey, scrollable ground and draws them with
 * the print code. displayPreview rebuilds the widgets and keeps the score, drawer and display for
 * later; eventFilter then catches the widgets' paint events and paintPage draws the matching page.
 * A widget's index in m_pageViews is its page's index in the score, so both must keep the same
 * order.
 */
#include "views/panels/PagePreviewWindow.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "document/score/ScoreView.h"
#include "interaction/print/PrintCanvas.h"
#include "interaction/print/PrintHost.h"
#include "interaction/panels/PagePreviewLayout.h"
#include "model/pages/Page.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

PagePreviewWindow::PagePreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    // A floating window of the shell: bringing it to the front leaves the
    // score window under it the main one.
    setObjectName("previewWindow");
    setWindowTitle("Page Preview");
    m_previewView = new QWidget;
    m_previewView->setObjectName("previewView");
    m_previewView->setAutoFillBackground(true);
    QPalette grey = m_previewView->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    m_previewView->setPalette(grey);
    m_scroll = new QScrollArea;
    // The scroll area does not resize its widget by default, so the size set in displayPreview
    // holds and larger previews get scroll bars.
    m_scroll->setWidget(m_previewView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    resize(900, 640);
}

// Without a score or drawer the previous preview stays as it is and the window is not brought up.
void PagePreviewWindow::displayPreview(ScoreView* score, Drawer* drawer, PageDisplay* display)
{
    if (score == nullptr || drawer == nullptr)
        return;
    m_score = score;
    m_drawer = drawer;
    m_display = display;
    // Deleting a child also takes it off its parent, so m_previewView does not delete it a second
    // time.
    for (QWidget* view : m_pageViews)
        delete view;
    m_pageViews.clear();
    std::vector<Size> sizes;
    for (const std::shared_ptr<Page>& page : score->pageList())
        sizes.push_back({page->pageWidth(), page->pageHeight()});
    const PagePreviewLayout layout = PagePreviewLayout::displayPreview(sizes);
    m_previewView->resize(static_cast<int>(layout.previewSize.width), static_cast<int>(layout.previewSize.height));
    for (std::size_t page = 0; page < sizes.size(); ++page) {
        auto* view = new QWidget(m_previewView);
        view->setObjectName(QString("page%1").arg(page + 1));
        view->setGeometry(static_cast<int>(layout.pageOrigins[page].x), static_cast<int>(layout.pageOrigins[page].y),
            static_cast<int>(sizes[page].width), static_cast<int>(sizes[page].height));
        view->installEventFilter(this);
        // Children added to a parent that is already visible stay hidden until shown, which
        // matters when the preview is rebuilt in an open window.
        view->show();
        m_pageViews.push_back(view);
    }
    show();
    raise();
}

bool PagePreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        for (std::size_t page = 0; page < m_pageViews.size(); ++page) {
            if (m_pageViews[page] == watched) {
                paintPage(*m_pageViews[page], static_cast<int>(page));
                // Returning true keeps the widget's own paint handler from running; other events
                // pass through unchanged.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PagePreviewWindow::paintPage(QWidget& view, int page)
{
    QPainter painter(&view);
    painter.fillRect(view.rect(), Qt::white);
    // The score may have lost pages since the widgets were made; a widget past the end stays
    // white.
    if (m_score == nullptr || m_drawer == nullptr || page >= static_cast<int>(m_score->pageList().size()))
        return;
    // Drawn as the page prints: the print canvas leaves out what only the
    // screen shows (layout handles, buttons, timing labels, the cursor bar).
    const Page& drawn = *m_score->pageList()[static_cast<std::size_t>(page)];
    QtPainterCanvas canvas(painter, drawn.pageHeight(), false);
    FixedPrintHost host;
    PrintCanvas printed(*m_score, m_display, *m_drawer, host);
    // Print pages count from 1, so the widget at index 0 asks for page 1.
    printed.drawRect(canvas, printed.rectForPage(page + 1));
}

}  // namespace tessarel
