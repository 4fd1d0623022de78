/*
 * Stacks child palettes inside one thin frame and keeps at most one of them visible. The rules
 * object decides whether a palette may be added or jumped to, and the widget list follows it, so
 * an index means the same palette in both. Only the palette shown is fitted to the frame, on a
 * jump and on each resize.
 */
#include "views/panels/ModePaletteView.h"

#include <QPainter>
#include <QPen>

#include "views/panels/TaggedBoxView.h"

namespace tessarel {
namespace {

// The palettes sit inside the half-point frame.
constexpr int paletteInset = 1;

}  // namespace

ModePaletteView::ModePaletteView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("tempView");
    // It accepts focus and the first click, and is not opaque.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    resetCursorRects();
}

bool ModePaletteView::addView(QWidget* palette)
{
    // The null test comes first, so the rules never count a palette that the list does not hold.
    if (palette == nullptr || m_rules.addView() < 0)
        return false;
    palette->setParent(this);
    palette->hide();
    m_viewArray.push_back(palette);
    updateGeometry();
    return true;
}

void ModePaletteView::jumpViewTo(int index)
{
    // Read before the jump, which moves the rules on to the new index.
    const int shown = m_rules.currentView();
    if (!m_rules.jumpViewTo(index))
        return;
    if (QWidget* old = viewAt(shown))
        old->hide();
    QWidget* palette = viewAt(index);
    // Hidden palettes miss resizes, so this one is fitted before it appears.
    palette->setGeometry(rect().adjusted(paletteInset, paletteInset, -paletteInset, -paletteInset));
    palette->show();
}

QWidget* ModePaletteView::viewAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_viewArray.size()) ? m_viewArray[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

void ModePaletteView::resetCursorRects()
{
    setCursor(Qt::ArrowCursor);
}

QSize ModePaletteView::sizeHint() const
{
    // At least 40 by 24; a palette hinting 100 by 30 raises it to 102 by 32.
    QSize size(40, 24);
    for (const QWidget* palette : m_viewArray)
        size = size.expandedTo(palette->sizeHint() + QSize(2 * paletteInset, 2 * paletteInset));
    return size;
}

void ModePaletteView::resizeEvent(QResizeEvent*)
{
    if (QWidget* palette = viewAt(currentView()))
        palette->setGeometry(rect().adjusted(paletteInset, paletteInset, -paletteInset, -paletteInset));
}

void ModePaletteView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), TaggedBoxView::backgroundColor());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 0.5));
    // A 0.5 pen centred 0.25 inside covers 0 to 0.5, so none of the line is clipped.
    painter.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
}

}  // namespace tessarel
