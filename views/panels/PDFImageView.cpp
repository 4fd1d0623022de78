/*
 * Shows one slot's picture at its own size and passes clicks and dropped files on to the image
 * controller. A new picture goes through setPicture, which resizes the view before asking for a
 * repaint. A click does not set the selected state here: it asks the controller, and the red frame
 * follows makeSelected. Without a controller, clicks can still drag the picture, while dropped
 * files are ignored.
 */
#include "views/panels/PDFImageView.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QUrl>

#include "interaction/panels/ImageLibraryController.h"
#include "platform/qt/QtPainterCanvas.h"
#include "views/panels/DraggableScrollView.h"
#include "views/panels/ImageLibraryPanel.h"

namespace tessarel {

PDFImageView::PDFImageView(int tag, QWidget* parent) : QWidget(parent), m_tag(tag)
{
    setObjectName(QStringLiteral("imageLib%1").arg(tag));
    setAcceptDrops(true);
    // The first click in an inactive panel already selects.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // No picture is set yet, so this gives the empty slot its size.
    calcFrame();
}

void PDFImageView::setPicture(std::shared_ptr<const PictureImage> picture)
{
    m_picture = std::move(picture);
    calcFrame();
    update();
}

void PDFImageView::makeSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

void PDFImageView::calcFrame()
{
    const Size size = ImageLibraryController::calcFrame(m_picture.get());
    resize(static_cast<int>(size.width), static_cast<int>(size.height));
    // The view is flipped (y down): its top shows first.
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        // A scroll area's content sits inside its viewport, so the area is not the direct parent
        // and the walk goes up to the nearest one.
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureVisible(0, 0, 0, 0);
            break;
        }
    }
}

void PDFImageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (m_picture) {
        // Drawn at its natural size at the view's origin (bottom left, y up).
        QtPainterCanvas canvas(painter, height(), true);
        const PictureReader* reader = PictureReader::installed();
        const Rect frame {0.0, 0.0, m_picture->size().width, m_picture->size().height};
        // The vector form is preferred; the bitmap is asked for only when there is none, and with
        // neither the slot stays blank.
        if (const auto vector = m_picture->vectorPicture(reader))
            canvas.drawPicture(*vector, frame);
        else if (const auto bitmap = m_picture->bitmap(reader))
            canvas.drawImage(*bitmap, frame);
    }
    if (m_isSelected) {
        QRect shown = visibleRegion().boundingRect();
        shown.setHeight(shown.height() - 1);
        painter.setPen(QPen(Qt::red, 1.0));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the rectangle's size, so both sides are
        // shortened by 1: a visible part of 100 x 60 is drawn as 99 x 59 and stays inside.
        painter.drawRect(shown.adjusted(0, 0, -1, 0));
    }
}

// Selects first, then hands the press to the nearest draggable scroller. If that one has nothing
// to scroll, the search ends and the press gets the default handling.
void PDFImageView::mousePressEvent(QMouseEvent* event)
{
    if (m_imageController != nullptr)
        m_imageController->changeSelectionTo(this);
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* scroller = qobject_cast<DraggableScrollView*>(up)) {
            if (scroller->canScroll()) {
                scroller->dragDocumentWithMouseDown(event->globalPosition().toPoint());
                return;
            }
            break;
        }
    }
    QWidget::mousePressEvent(event);
}

void PDFImageView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasImage())
        event->acceptProposedAction();
}

void PDFImageView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasImage())
        event->acceptProposedAction();
}

// Web addresses pass the test on entering but are left out here, as only local files can be loaded
// by path.
void PDFImageView::dropEvent(QDropEvent* event)
{
    std::vector<std::filesystem::path> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.emplace_back(url.toLocalFile().toStdString());
    // Image data without file names is taken and nothing is loaded.
    event->acceptProposedAction();
    if (m_imageController != nullptr && !files.empty())
        m_imageController->dropFiles(m_tag, files);
}

}  // namespace tessarel
