/*
 * Shows a text's code in a small frameless window whose arrow points at a place on the score page.
 * The constructor sizes the frame from the request, fills the editor, places the window and shows
 * it; later calls of attachToPoint move it. Both widgets are held by QPointer, so the methods can
 * tell when Qt has already destroyed them.
 */
#include "views/AttachedWindow.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

#include <cmath>

#include "interaction/display/PageDisplay.h"
#include "views/PageView.h"

namespace tessarel {

namespace {

    // The window's face: a dark rounded panel with the arrow on its left and
    // the title over the code.
    class AttachedWindowFrame : public QWidget {
    public:
        // With the Qt::Tool flag the parent is an owner and not a container: the frame is a window
        // of its own that goes away with the score window.
        AttachedWindowFrame(QWidget* parent, QString title)
            : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_title(std::move(title))
        {
            // Lets the score show through around the arrow and the rounded corners, which
            // paintEvent leaves unpainted.
            setAttribute(Qt::WA_TranslucentBackground);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const int arrow = AttachedWindow::arrowLength;
            // The half pixels keep the one-pixel outline inside the widget instead of half cut off
            // at its edge.
            const QRectF body(arrow, 0.5, width() - arrow - 0.5, height() - 1.0);
            QPainterPath outline;
            outline.addRoundedRect(body, 6.0, 6.0);
            QPainterPath tip;
            const double middle = height() / 2.0;
            tip.moveTo(0.0, middle);
            // The arrow's base lies one pixel inside the body, at 13 against the body's edge at
            // 12, so that united joins both shapes into one outline with no line between them.
            tip.lineTo(arrow + 1.0, middle - arrow * 0.8);
            tip.lineTo(arrow + 1.0, middle + arrow * 0.8);
            tip.closeSubpath();
            outline = outline.united(tip);
            painter.fillPath(outline, QColor(40, 40, 40, 235));
            painter.setPen(QPen(QColor(200, 200, 200), 1.0));
            painter.drawPath(outline);
            QFont font(QStringLiteral("Helvetica"));
            font.setPixelSize(11);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(Qt::white);
            const QRectF line(arrow + AttachedWindow::inset, 2.0, body.width() - 2 * AttachedWindow::inset,
                AttachedWindow::titleHeight);
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                painter.fontMetrics().elidedText(m_title, Qt::ElideRight, static_cast<int>(line.width())));
        }

    private:
        QString m_title;
    };

    constexpr int codeWidth = 234;

}  // namespace

AttachedWindow::AttachedWindow(PageView& pages, const AttachedEditorRequest& request)
    : m_pages(pages), m_title(QString::fromStdString(request.title))
{
    auto* frame = new AttachedWindowFrame(pages.window(), m_title);
    m_window = frame;
    const int viewHeight = static_cast<int>(std::ceil(request.viewHeight));
    // Around the code come the arrow, the title and an inset on each side: the width is 12 + 234 +
    // 20 = 266, and a view height of 100 gives 16 + 100 + 20 = 136.
    frame->resize(arrowLength + codeWidth + 2 * inset, titleHeight + viewHeight + 2 * inset);
    m_textView = new QPlainTextEdit(frame);
    m_textView->setObjectName(QStringLiteral("attachedCode"));
    m_textView->setGeometry(arrowLength + inset, titleHeight + inset, codeWidth, viewHeight);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.0);
    m_textView->setFont(font);
    m_textView->setPlainText(QString::fromStdString(request.code));
    // The frame must have its size by now, because the placement centres it by its height. Placing
    // it before show lets it appear at the right spot.
    attachToPoint(request.page, request.point, request.side);
    frame->show();
    frame->raise();
}

AttachedWindow::~AttachedWindow()
{
    // If the score window has already deleted the frame, the QPointer is null and the delete does
    // nothing. The text view is the frame's child and goes with it.
    delete m_window.data();
}

// The opener keeps a reference to the page view, which must outlive it and the windows it makes.
AttachedEditorOpener AttachedWindow::openerFor(PageView& pages)
{
    return [&pages](const AttachedEditorRequest& request) -> std::unique_ptr<AttachedEditor> {
        return std::make_unique<AttachedWindow>(pages, request);
    };
}

QWidget* AttachedWindow::window() const
{
    return m_window.data();
}

QPlainTextEdit* AttachedWindow::textView() const
{
    return m_textView.data();
}

std::string AttachedWindow::code() const
{
    return m_textView != nullptr ? m_textView->toPlainText().toStdString() : std::string();
}

void AttachedWindow::attachToPoint(int32_t page, Point point, int32_t side)
{
    PageDisplay* display = m_pages.display();
    if (m_window == nullptr || display == nullptr || page < 0)
        return;
    const Rect pixels = display->viewRectFromPage(page, {point.x, point.y, 0.0, 0.0});
    // The page's pixels are rounded to the nearest whole one and moved by the margin the page view
    // leaves around its pages.
    const QPoint local(static_cast<int>(std::lround(pixels.x)) + PageView::margin,
        static_cast<int>(std::lround(pixels.y)) + PageView::margin);
    m_attachedPoint = m_pages.mapToGlobal(local);
    // Only the right side is asked for; any other side takes it too.
    (void)side;
    const int gap = static_cast<int>(AttachedEditor::distance);
    // The arrow's tip is painted at half the window's height, so the window goes up by that half
    // to bring the tip level with the point: for a point at y 300 and a height of 136, the top is
    // at 232.
    QPoint topLeft(m_attachedPoint.x() + gap, m_attachedPoint.y() - m_window->height() / 2);
    // move takes screen coordinates for a window but the parent's for an embedded child, so only a
    // child needs the mapping.
    if (QWidget* parent = m_window->parentWidget(); parent != nullptr && !m_window->isWindow())
        topLeft = parent->mapFromGlobal(topLeft);
    m_window->move(topLeft);
}

void AttachedWindow::prepareEdit()
{
    if (m_window == nullptr || m_textView == nullptr)
        return;
    m_window->raise();
    m_window->activateWindow();
    m_textView->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = m_textView->textCursor();
    // The caret goes to the end so that typing continues the code.
    cursor.movePosition(QTextCursor::End);
    m_textView->setTextCursor(cursor);
}

// Only hides the window; the text stays readable through code() until the destructor deletes the
// widgets.
void AttachedWindow::close()
{
    if (m_window != nullptr)
        m_window->hide();
}

}  // namespace tessarel
